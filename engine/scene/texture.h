// Textures: loaded parts that own one Direct3D 9 texture per rendering device, made from a colour,
// a file name through the loader table, image bytes, a GDI bitmap or a pixel array, cached by
// name, with their alternative files, derived bump maps, average colour and saved images.
//
// Image bytes are decoded by GDI+ wherever it reads them and handed to D3DX as an in-memory BMP;
// D3DX decodes what GDI+ cannot. A texel whose colour equals the colour key is stored with alpha
// 254 (kColorKeyAlpha): picking, the alpha test and the transparency tests rely on that mark.
#pragma once

#include "engine/scene/device_data.h"
#include "engine/scene/loaded_part.h"
#include "platform/d3dx9/d3dx9tex.h"
#include "platform/gdi/gdi.h"

#include <memory>
#include <utility>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

// The alpha of a colour-keyed texel.
constexpr BYTE kColorKeyAlpha = 254;
// The format value "QVFQ" selects the raw copy of bitmap and pixel textures.
constexpr D3DFORMAT kRawCopyFormat = static_cast<D3DFORMAT>(0x51465651);
// Resolution of images that GDI+ did not read.
constexpr float kDefaultImageResolution = 72.0f;

struct TextureOptions {
    int32_t width;     // 0: the image's
    int32_t height;    // 0: the image's
    int32_t mipLevels; // 0: a full chain
    D3DFORMAT format;
    int32_t filter; // D3DX filters
    int32_t mipFilter;
    D3DCOLOR colorKey; // A8R8G8B8
};
static_assert(sizeof(TextureOptions) == 28);

// Used wherever options are null.
constexpr TextureOptions kDefaultTextureOptions{0,
                                                0,
                                                0,
                                                D3DFMT_A8R8G8B8,
                                                static_cast<int32_t>(D3DX_FILTER_BOX),
                                                static_cast<int32_t>(D3DX_FILTER_BOX),
                                                0xFF000000};

class Texture_;

class DeviceSpecificTextureData_ final : public DeviceSpecificDataContainer_ {
public:
    // Takes the caller's reference of the texture (which may be null).
    DeviceSpecificTextureData_(IDirect3DDevice9* device, IDirect3DTexture9* texture, Texture_* owner)
        : DeviceSpecificDataContainer_(device), texture(texture), owner(owner) {}
    void Apply(RenderRequest*, MirrorContext*) override {}
    ~DeviceSpecificTextureData_() override {
        if (texture) texture->Release();
    }

    IDirect3DTexture9* texture;
    Texture_* owner;
};

class Texture_ : public LoadedPart_, public DeviceSpecificDataHandler_ {
public:
    // With an entry the texture is attached to it and the load notification runs. The caller's
    // reference of the Direct3D texture passes to the main device's data; the image description is
    // copied.
    Texture_(LoadEntry* entry, IDirect3DTexture9* texture, const D3DXIMAGE_INFO* sourceInfo,
             float horizontalResolution, float verticalResolution, BYTE rowsFlipped);
    void DropDeviceData() override { ReleaseOtherDeviceData(); }
    ~Texture_() override;
    // A copy of the main device's texture on a further device.
    DeviceSpecificDataContainer_* CreateDeviceData(IDirect3DDevice9* device) override;

    // The last reference of a derived bump texture lets go of its source at once; every other
    // release is the base's (which may keep the texture in the release cache).
    HRESULT Release();

    // The main device's texture, or null.
    IDirect3DTexture9* DefaultTexture() const;
    // Each output optional; S_OK, or E_FAIL for a format other than 20 to 25, no texture or a
    // failed lock.
    HRESULT GetAverageColor(float* red, float* green, float* blue, float* alpha);
    // The size of the image the texture was made from; E_FAIL without one.
    HRESULT GetSourceImageSize(UINT* width, UINT* height) const;
    // Whether any texel is transparent (colour-keyed texels count as opaque).
    bool HasTransparentTexels() const;
    // A new bitmap of the image: the file's own while its bytes are kept and the rows were not
    // turned, else the texels with colour-keyed ones at alpha 254.
    HRESULT GetBitmap(Gdiplus::Bitmap** bitmap);

    std::unique_ptr<D3DXIMAGE_INFO> sourceInfo;              // width and height before any reduction
    Texture_* bumpTexture = nullptr;                         // derived from this one; no reference
    Texture_* bumpSource = nullptr;                          // in a derived texture; one reference
    std::vector<std::pair<Texture_*, int32_t>> alternatives; // one reference each, with category
    BYTE noEmbed = 0;
    BYTE rowsFlipped = 0;
    BYTE averageColorValid = 0;
    float averageColor[4] = {}; // red, green, blue, alpha
    float horizontalResolution = 0;
    float verticalResolution = 0;
};

// Drops a reference one part holds on a texture. While the engine tears down, a texture the
// loader table holds is left to the table, which destroys it itself.
void ReleaseHeldTexture(Texture_* texture);
// The texture of a loaded part of the texture kind.
inline Texture_* AsTexture(LoadedPart_* part) {
    return static_cast<Texture_*>(part);
}

// A decoder of picture formats that GDI+ does not read, tried on bytes GDI+ refused before D3DX is:
// a new bitmap of the bytes, or null when they are not its format. A layer above the engine that
// holds such a codec sets it (the conversions: JPEG-2000 code streams, which object files embed,
// also as texture files); null, the default, takes none.
using TextureImageDecoder = Gdiplus::Bitmap* (*)(const BYTE* data, DWORD size);
void SetTextureImageDecoder(TextureImageDecoder decoder);

// --- Decoding image bytes (behind LoadTextureEx, CreateTextureFromMemoryEx and the paletted
// pixel path). Outputs other than the texture are optional. The D3DX result; E_FAIL when GDI+ read
// the image but its pixels could not be had, or when D3DX could not read bytes GDI+ refused.
HRESULT CreateTextureFromImageData(IDirect3DDevice9* device, const BYTE* data, DWORD size,
                                   const TextureOptions& options, DWORD usage, D3DPOOL pool,
                                   D3DXIMAGE_INFO* info, PALETTEENTRY* palette, IDirect3DTexture9** texture,
                                   BYTE flipRows, float* horizontalResolution, float* verticalResolution,
                                   BYTE* rowsFlipped);

// --- Flat interface. E_FAIL before the engine is started, E_INVALIDARG for a missing required
// pointer. Texture outputs carry one reference, released with QVReleaseTexture.

// A 1 x 1 texture of one COLORREF colour (red in the low byte) with alpha 255. A name makes it a
// cached entry with alternatives. The output is left alone on failure.
HRESULT CreateColorTextureEx(COLORREF color, Texture_** texture, const char* name, BOOL isAlternative);
HRESULT CreateColorTexture(COLORREF color, Texture_** texture, const char* name);
// By name through the loader table, cached by name; E_FAIL for " " and for names no loader finds.
HRESULT LoadTextureEx(const char* name, const TextureOptions* options, Texture_** texture,
                      BOOL isAlternative);
HRESULT LoadTexture(const char* name, const TextureOptions* options, Texture_** texture);
// From image file bytes; with a name the bytes are cached like a loaded file.
HRESULT CreateTextureFromMemoryEx(const BYTE* data, DWORD size, const TextureOptions* options,
                                  Texture_** texture, const char* name, BYTE flipRows, BOOL isAlternative);
HRESULT CreateTextureFromMemory(const BYTE* data, DWORD size, const TextureOptions* options,
                                Texture_** texture, const char* name);
// CreateTextureFromMemoryEx that turns the rows of 8-bit BMP files upside down.
HRESULT CreateTextureFromFileData(const BYTE* data, DWORD size, const TextureOptions* options,
                                  Texture_** texture, const char* name);
// From a GDI bitmap; the source name becomes the texture's reference name.
HRESULT CreateTextureFromBitmapHandle(HBITMAP bitmap, const TextureOptions* options, Texture_** texture,
                                      const char* sourceName);
// From top-down pixels: with a palette (256 RGBQUAD entries) one byte per pixel, else B, G, R, A bytes.
HRESULT CreateTextureFromPixels(const BYTE* pixels, const RGBQUAD* palette, UINT width, UINT height,
                                const TextureOptions* options, Texture_** texture, const char* sourceName);
HRESULT QVReleaseTexture(Texture_** texture);
// Adds a reference; a null part is accepted. The same body serves every kind of part.
HRESULT QVTextureAddRef(LoadedPart_* part);

// The texture kind's default file loader: registered once at engine start without folders.
HRESULT RegisterTextureFileLoader(const char* paths, BOOL recurse);
HRESULT UnregisterTextureFileLoader();
// Its ";"-separated search paths and recurse flag; E_FAIL when it is not registered. The same text
// changes nothing (the flag neither); null clears the paths.
HRESULT SetTextureSearchPaths(const char* paths, BOOL recurse);
// Its current folder (upper case; null clears it); nothing without the loader.
HRESULT SetCurrentTextureFolder(const char* folder);

HRESULT GetTextureNoEmbed(Texture_* texture, BYTE* noEmbed);
HRESULT SetTextureNoEmbed(Texture_* texture, BYTE noEmbed);
HRESULT GetTextureFlipped(Texture_* texture, BYTE* flipped);
HRESULT GetTextureAlphaState(Texture_* texture, BYTE* hasTransparentTexels);
// The bump map derived from a height texture (its first byte per 32-bit texel) in D3DFMT_V8U8,
// D3DFMT_L6V5U5 or D3DFMT_X8L8V8U8; a texture asked again gives the first one made, whatever the
// format. E_FAIL for a source whose texels are not 32 bits.
HRESULT GetBumpTexture(Texture_* texture, Texture_** bump, D3DFORMAT format);
// Writes the texture's image with the GDI+ encoder of the MIME type (for example "image/png").
// Colour-keyed texels are written as the opaque texels they were read as.
HRESULT SaveTextureImage(Texture_* texture, const char* fileName, const char* mimeType);
// A new GDI+ bitmap of the texture's image (Texture_::GetBitmap); the caller deletes it.
HRESULT GetTextureBitmap(Texture_* texture, Gdiplus::Bitmap** bitmap);
// The index of the GDI+ encoder of exactly this MIME type and its class id; -1 when there is none.
int FindImageEncoder(const WCHAR* mimeType, CLSID* clsid);
