// Textures and images: decoding image bytes, textures from GDI bitmaps and pixel arrays, bump maps,
// the average colour, transparency, bitmaps of textures and saved images.
#include "engine/render/all_globals.h"
#include "engine/scene/blob_stream.h"
#include "engine/scene/texture.h"
#include "platform/base/little_endian.h"
#include "platform/com/com_ptr.h"
#include "platform/d3d9/formats.h"
#include "platform/gdi/dib.h"
#include "platform/gdiplus/decode_at_least.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

using platform::com::ComPtr;

namespace {

using Gdiplus::Bitmap;

// Moves pictures between encoded bytes, GDI bitmaps, pixel arrays, Direct3D textures and GDI+
// bitmaps. On the way in, most paths build a BMP in memory and let D3DX make the texture from it,
// so that D3DX does the scaling, mip levels and format conversion; the raw copy format skips that
// step when it can. On the way out, the kept file bytes are preferred and the locked texels are
// the fallback. Pixels matching the colour key carry a special alpha value, which the transparency
// test and saving take into account. ReadLock guards the reading of texels throughout.
constexpr DWORD kBmpV4FileHeaderSize = kBitmapFileHeaderSize + kBitmapV4HeaderSize;     // 122
constexpr DWORD kBmpInfoFileHeaderSize = kBitmapFileHeaderSize + kBitmapInfoHeaderSize; // 54
constexpr DWORD kPaletteBytes = 256 * sizeof(RGBQUAD);
// A BMP stores its file size in 32 bits, so larger images are refused before anything is
// allocated.
constexpr DWORD kMaxBmpSize = std::numeric_limits<DWORD>::max();

// The engine's caps on texture sizes (0: none known).
void MaxTextureSize(UINT& width, UINT& height) {
    const AllGlobals_* engine = CurrentEngine();
    width = engine ? engine->devices.maxTextureWidth : 0;
    height = engine ? engine->devices.maxTextureHeight : 0;
}

// A limit of 0 means no cap: 4096 with limit 2048 gives 2048, with limit 0 it stays 4096.
UINT Capped(UINT wanted, UINT limit) {
    return limit ? std::min(wanted, limit) : wanted;
}

// A 32-bit bit-field BMP of width x height pixels (122-byte header), its rows bottom-up when
// bottomUp is set. Null when it would not fit a BMP's 32-bit size.
std::unique_ptr<BYTE[]> NewArgbBmp(UINT width, UINT height, bool bottomUp, DWORD* size, BYTE** pixels) {
    // Computed in 64 bits, because width * height * 4 can overflow 32 bits; 256 x 256 pixels give
    // 262144 + 122 = 262266 bytes.
    const uint64_t total = uint64_t{width} * height * 4 + kBmpV4FileHeaderSize;
    // The header stores both dimensions as signed LONGs, and the height may be negated. size and
    // pixels are left unset on failure.
    if (total > kMaxBmpSize || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return nullptr;
    std::unique_ptr<BYTE[]> bmp(new BYTE[total]());
    BITMAPFILEHEADER file{};
    file.bfType = kBitmapFileType;
    file.bfSize = static_cast<DWORD>(total);
    file.bfOffBits = kBmpV4FileHeaderSize;
    BITMAPV4HEADER info{};
    info.bV4Size = kBitmapV4HeaderSize;
    info.bV4Width = static_cast<LONG>(width);
    // In a BMP a positive height means that the first stored row is the bottom one, a negative
    // height that it is the top one.
    info.bV4Height = bottomUp ? static_cast<LONG>(height) : -static_cast<LONG>(height);
    info.bV4Planes = 1;
    info.bV4BitCount = 32;
    // The explicit masks declare the top byte of each pixel as alpha, which a plain BI_RGB header
    // does not do.
    info.bV4V4Compression = BI_BITFIELDS;
    info.bV4RedMask = 0x00FF0000;
    info.bV4GreenMask = 0x0000FF00;
    info.bV4BlueMask = 0x000000FF;
    info.bV4AlphaMask = 0xFF000000;
    platform::gdi::StoreBitmapV4Header(platform::gdi::StoreBitmapFileHeader(bmp.get(), file), info);
    *size = static_cast<DWORD>(total);
    *pixels = bmp.get() + kBmpV4FileHeaderSize;
    return bmp;
}

// Copies rows of 32-bit pixels, giving those of exactly the colour key the mark alpha.
void CopyMarkingColorKey(const BYTE* from, BYTE* to, UINT width, D3DCOLOR colorKey) {
    // The comparison covers all 32 bits, alpha included. With key 0xFFFF00FF an opaque magenta
    // pixel becomes 0xFEFF00FF, while 0x80FF00FF is copied unchanged.
    for (UINT x = 0; x < width; ++x, from += 4, to += 4) {
        const D3DCOLOR pixel = platform::base::LoadU32(from);
        std::memcpy(to, from, 4);
        if (pixel == colorKey) to[3] = kColorKeyAlpha;
    }
}

// GDI+'s bitmap of image bytes, or null when GDI+ cannot read them.
std::unique_ptr<Bitmap> DecodeWithGdiplus(const BYTE* data, DWORD size) {
    // The stream is reference counted: it is created with new and given up with Release, not
    // delete.
    auto* stream = new CSimpleBlobStream(data, size, 0);
    std::unique_ptr<Bitmap> bitmap(Bitmap::FromStream(stream));
    stream->Release();
    // FromStream can return an object even when decoding failed, so the status decides.
    if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) bitmap.reset();
    return bitmap;
}

// An image squeezed or stretched to width x height (the aspect ratio is not kept).
std::unique_ptr<Bitmap> Resized(Bitmap& image, UINT width, UINT height) {
    // The target has an alpha channel whatever the source format, so transparency survives the
    // resize.
    auto resized = std::make_unique<Bitmap>(static_cast<INT>(width), static_cast<INT>(height),
                                            Gdiplus::PixelFormat32bppARGB);
    if (resized->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Graphics graphics(resized.get());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
    if (graphics.DrawImage(&image, 0, 0, static_cast<INT>(width), static_cast<INT>(height)) != Gdiplus::Ok)
        return nullptr;
    return resized;
}

// The GDI+ pixel format of a texture format that bitmaps and saved images can take, else 0.
Gdiplus::PixelFormat BitmapFormatOf(D3DFORMAT format) {
    // Each pair has the same memory layout in Direct3D and GDI+, which is what lets callers copy
    // rows byte for byte or wrap them without conversion. Matching only the channel names would
    // not be enough for a new pair.
    switch (format) {
    case D3DFMT_R8G8B8:
        return Gdiplus::PixelFormat24bppRGB;
    case D3DFMT_A8R8G8B8:
        return Gdiplus::PixelFormat32bppARGB;
    case D3DFMT_X8R8G8B8:
        return Gdiplus::PixelFormat32bppRGB;
    case D3DFMT_R5G6B5:
        return Gdiplus::PixelFormat16bppRGB565;
    case D3DFMT_X1R5G5B5:
        return Gdiplus::PixelFormat16bppRGB555;
    case D3DFMT_A1R5G5B5:
        return Gdiplus::PixelFormat16bppARGB1555;
    // Compressed, palette and other formats end here, and the callers turn the 0 into E_FAIL.
    default:
        return 0;
    }
}

// Level 0 of a texture locked for reading, unlocked at the end of the scope.
class ReadLock {
public:
    // Accepts a null texture. desc and rect may be used only once ok() returns true, because
    // either call can fail and leave them zeroed or partly filled.
    ReadLock(IDirect3DTexture9* texture, UINT level) : texture_(texture), level_(level) {
        if (texture_ && SUCCEEDED(texture_->GetLevelDesc(level_, &desc)) &&
            SUCCEEDED(texture_->LockRect(level_, &rect, nullptr, D3DLOCK_READONLY)))
            locked_ = true;
    }
    ~ReadLock() {
        if (locked_) texture_->UnlockRect(level_);
    }
    // A copy would unlock the same level a second time.
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    bool ok() const { return locked_; }
    // Rows are Pitch bytes apart, which can be more than the width in bytes.
    const BYTE* Row(UINT y) const {
        return static_cast<const BYTE*>(rect.pBits) + static_cast<size_t>(y) * rect.Pitch;
    }

    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT rect{};

private:
    // No reference is taken, so the texture must outlive the lock.
    IDirect3DTexture9* texture_;
    UINT level_;
    bool locked_ = false;
};

// A bitmap holding its own copy of a locked level.
std::unique_ptr<Bitmap> BitmapOfLevel(const ReadLock& lock, Gdiplus::PixelFormat format) {
    // The caller must have checked lock.ok(), and format must be the one BitmapFormatOf gives for
    // the locked level.
    const auto width = static_cast<INT>(lock.desc.Width);
    const auto height = static_cast<INT>(lock.desc.Height);
    auto bitmap = std::make_unique<Bitmap>(width, height, format);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::BitmapData data{};
    Gdiplus::Rect all(0, 0, width, height);
    // Locked in the format it was created with, so the bytes written need no conversion.
    if (bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, format, &data) != Gdiplus::Ok) return nullptr;
    // The two strides can be padded differently; the smaller one keeps the copy inside both rows.
    // GDI+ strides can be negative, hence the absolute value here and the signed row offset below.
    const size_t rowBytes =
        std::min<size_t>(static_cast<size_t>(lock.rect.Pitch), static_cast<size_t>(std::abs(data.Stride)));
    for (INT y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    lock.Row(static_cast<UINT>(y)), rowBytes);
    bitmap->UnlockBits(&data);
    return bitmap;
}

// The bytes still belong to the texture's entry and must not be freed. size is written only when
// bytes are returned.
const BYTE* KeptFileBytes(const Texture_& texture, DWORD* size) {
    if (!texture.entry || !texture.entry->data || texture.entry->size == 0) return nullptr;
    *size = texture.entry->size;
    return texture.entry->data;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Decoding image bytes

namespace {
// Atomic, so that a decoder can be set while another thread is loading an image.
std::atomic<TextureImageDecoder> g_extraDecoder{nullptr};
} // namespace

// Passing null removes the extra decoder. A load that has already read the old pointer still calls
// it.
void SetTextureImageDecoder(TextureImageDecoder decoder) {
    g_extraDecoder = decoder;
}

// Tries three decoders in turn: GDI+, the registered extra decoder, then D3DX itself. An image
// from either of the first two is capped, copied into a 32-bit BMP with its keyed pixels marked,
// and given to D3DX, so all three paths end in the same library call.
HRESULT CreateTextureFromImageData(IDirect3DDevice9* device, const BYTE* data, DWORD size,
                                   const TextureOptions& options, DWORD usage, D3DPOOL pool,
                                   D3DXIMAGE_INFO* info, PALETTEENTRY* palette, IDirect3DTexture9** texture,
                                   BYTE flipRows, float* horizontalResolution, float* verticalResolution,
                                   BYTE* rowsFlipped) {
    // The outputs get their defaults before any check, so the early failures leave them defined.
    if (texture) *texture = nullptr;
    if (rowsFlipped) *rowsFlipped = 0;
    if (horizontalResolution) *horizontalResolution = kDefaultImageResolution;
    if (verticalResolution) *verticalResolution = kDefaultImageResolution;
    if (!texture || !data || size == 0) return E_FAIL;

    // Decoded no larger than the texture it becomes where the decoder can scale (JPEG); the
    // picture's own size is what the texture reports.
    UINT maxWidth = 0, maxHeight = 0;
    MaxTextureSize(maxWidth, maxHeight);
    UINT w = 0, h = 0;
    std::unique_ptr<Bitmap> image(
        platform::gdiplus::DecodeBitmapAtLeast(data, size, maxWidth, maxHeight, &w, &h));
    if (image && image->GetLastStatus() != Gdiplus::Ok) image.reset();
    // The pointer is read once into a local, so a change by another thread cannot come between the
    // test and the call.
    if (!image)
        if (const TextureImageDecoder extra = g_extraDecoder; extra) {
            image.reset(extra(data, size));
            if (image && image->GetLastStatus() != Gdiplus::Ok) image.reset();
            // This decoder reports no separate original size, so the size of its bitmap counts as
            // the picture's own.
            if (image) w = image->GetWidth(), h = image->GetHeight();
        }
    if (!image) {
        // D3DX gets the untouched bytes here and so applies the colour key itself. No flip happens
        // on this path: rowsFlipped stays 0 and the resolutions keep their defaults.
        const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
            device, data, size, static_cast<UINT>(options.width), static_cast<UINT>(options.height),
            static_cast<UINT>(options.mipLevels), usage, options.format, pool,
            static_cast<DWORD>(options.filter), static_cast<DWORD>(options.mipFilter), options.colorKey, info,
            palette, texture);
        // Any result other than D3D_OK is reduced to E_FAIL, while the BMP path at the end passes
        // D3DX's own code on.
        return hr == D3D_OK ? S_OK : E_FAIL;
    }
    if (horizontalResolution) *horizontalResolution = image->GetHorizontalResolution();
    if (verticalResolution) *verticalResolution = image->GetVerticalResolution();

    // Each side is capped separately, so the proportions can change: 4096 x 1024 under a cap of
    // 2048 becomes 2048 x 1024.
    const UINT cappedWidth = Capped(w, maxWidth), cappedHeight = Capped(h, maxHeight);
    // The decoder may return more pixels than the cap allows, as it scales only where it can; the
    // resize brings the image to the exact size.
    if (image->GetWidth() != cappedWidth || image->GetHeight() != cappedHeight) {
        image = Resized(*image, cappedWidth, cappedHeight);
        if (!image) return E_FAIL;
    }
    const UINT width = image->GetWidth();
    const UINT height = image->GetHeight();
    Gdiplus::BitmapData locked{};
    Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    // GDI+ converts to 32-bit ARGB during the lock, so the copy loop has a single layout to
    // handle.
    if (image->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &locked) !=
        Gdiplus::Ok)
        return E_FAIL;

    DWORD bmpSize = 0;
    BYTE* pixels = nullptr;
    std::unique_ptr<BYTE[]> bmp = NewArgbBmp(width, height, flipRows != 0, &bmpSize, &pixels);
    if (!bmp) {
        // The locked bits are given back before the return destroys the image.
        image->UnlockBits(&locked);
        return E_FAIL;
    }
    // Tells the caller that the texture's rows no longer run in the file's order; GetBitmap tests
    // the texture's flag of that name before using the file bytes.
    if (rowsFlipped) *rowsFlipped = flipRows;
    // Rows go in in their order; a bottom-up header is what turns them.
    for (UINT y = 0; y < height; ++y)
        CopyMarkingColorKey(static_cast<const BYTE*>(locked.Scan0) +
                                static_cast<ptrdiff_t>(y) * locked.Stride,
                            pixels + static_cast<size_t>(y) * width * 4, width, options.colorKey);
    // The decoded image goes before the texture is made from its copy: a large picture is held at
    // full size once at a time, not twice.
    image->UnlockBits(&locked);
    image.reset();
    // The colour key argument is 0, which turns off D3DX's own keying: the matching pixels already
    // carry their mark, and D3DX would replace them with transparent black.
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        device, bmp.get(), bmpSize, static_cast<UINT>(options.width), static_cast<UINT>(options.height),
        static_cast<UINT>(options.mipLevels), usage, options.format, pool, static_cast<DWORD>(options.filter),
        static_cast<DWORD>(options.mipFilter), 0, info, palette, texture);
    // D3DX reports the size of the BMP, which may have been capped. A picture 4096 wide under a
    // cap of 2048 is still reported as 4096.
    if (info) {
        info->Width = w;
        info->Height = h;
    }
    return hr;
}

// ---------------------------------------------------------------------------------------------
// Bitmaps and pixels

namespace {

// The raw copy: rows of rowBytes straight into a one-level managed texture; null when the texture
// cannot be made.
IDirect3DTexture9* RawCopyTexture(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  const BYTE* rows, size_t rowBytes, ptrdiff_t stride) {
    // The smart pointer releases the texture if the lock fails; Detach passes the reference to the
    // caller on success.
    ComPtr<IDirect3DTexture9> texture;
    if (!device || FAILED(device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED,
                                                texture.ReleaseAndGetAddressOf(), nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return nullptr;
    // Source and texture rows can be spaced differently, so they are copied one at a time.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    rows + static_cast<ptrdiff_t>(y) * stride, rowBytes);
    texture->UnlockRect(0);
    return texture.Detach();
}

// A texture without load entry, named by the source name when one is given.
Texture_* NewUnloadedTexture(IDirect3DTexture9* texture, const D3DXIMAGE_INFO* info, const char* sourceName) {
    // Without an entry there are no kept file bytes, so GetBitmap and SaveTextureImage work from
    // the texels of such a texture.
    auto* made = new Texture_(nullptr, texture, info, 0, 0, 0);
    if (sourceName) made->SetReferenceName(sourceName);
    return made;
}

// Leaves out untouched on failure; both callers have set it to null by then.
HRESULT CreateFromBmp(AllGlobals_& engine, const BYTE* bmp, DWORD size, UINT width, UINT height,
                      const TextureOptions& options, D3DFORMAT format, const char* sourceName,
                      Texture_** out) {
    UINT maxWidth = 0, maxHeight = 0;
    MaxTextureSize(maxWidth, maxHeight);
    // A zero option means the image's own size, and the cap applies to either: option 0 with a
    // width of 300 and no known limit gives 300.
    const UINT w = Capped(options.width ? static_cast<UINT>(options.width) : width, maxWidth);
    const UINT h = Capped(options.height ? static_cast<UINT>(options.height) : height, maxHeight);
    ComPtr<IDirect3DTexture9> texture;
    D3DXIMAGE_INFO info{};
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        engine.MainDevice(), bmp, size, w, h, static_cast<UINT>(options.mipLevels), 0, format,
        D3DPOOL_MANAGED, static_cast<DWORD>(options.filter), static_cast<DWORD>(options.mipFilter), 0, &info,
        nullptr, texture.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    *out = NewUnloadedTexture(texture.Detach(), &info, sourceName);
    return S_OK;
}

struct DeleteDc {
    void operator()(HDC dc) const { DeleteDC(dc); }
};

} // namespace

// Draws the bitmap into a 32-bit DIB section, whatever its own depth, and then either copies those
// pixels straight into a texture or wraps them in a BMP for CreateFromBmp.
HRESULT CreateTextureFromBitmapHandle(HBITMAP bitmap, const TextureOptions* options, Texture_** out,
                                      const char* sourceName) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!bitmap || !out) return E_INVALIDARG;
    *out = nullptr;
    const TextureOptions& o = options ? *options : kDefaultTextureOptions;
    BITMAP info{};
    // GetObjectA returns 0 for a handle that is not a valid GDI object.
    if (GetObjectA(bitmap, sizeof info, &info) == 0) return E_INVALIDARG;
    const UINT width = static_cast<UINT>(std::abs(info.bmWidth));
    const UINT height = static_cast<UINT>(std::abs(info.bmHeight));
    // This check is what makes the 32-bit size computed further down fit.
    if (width == 0 || height == 0 || uint64_t{width} * height * 4 + kBmpInfoFileHeaderSize > kMaxBmpSize)
        return E_INVALIDARG;

    // A 32-bit top-down copy of the bitmap.
    BITMAPINFO header{};
    header.bmiHeader.biSize = kBitmapInfoHeaderSize;
    header.bmiHeader.biWidth = static_cast<LONG>(width);
    // Negative for top-down rows. The same header later goes into the BMP, so the pixels can be
    // copied there in one block.
    header.bmiHeader.biHeight = -static_cast<LONG>(height);
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // bits points into memory owned by the DIB section and is valid only until dib is deleted.
    HBITMAP dib = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) return E_FAIL;
    {
        // The inner scope deletes both device contexts before the DIB is used and deleted.
        std::unique_ptr<std::remove_pointer_t<HDC>, DeleteDc> from(CreateCompatibleDC(nullptr));
        std::unique_ptr<std::remove_pointer_t<HDC>, DeleteDc> to(CreateCompatibleDC(nullptr));
        HGDIOBJ oldFrom = SelectObject(from.get(), bitmap);
        HGDIOBJ oldTo = SelectObject(to.get(), dib);
        BitBlt(to.get(), 0, 0, static_cast<int>(width), static_cast<int>(height), from.get(), 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a device context, so the old
        // objects go back first.
        SelectObject(from.get(), oldFrom);
        SelectObject(to.get(), oldTo);
    }
    const size_t rowBytes = size_t{width} * 4;
    D3DFORMAT format = o.format;
    // The raw copy keeps the bitmap's own size and makes a single level; the size, mip and filter
    // options play no part in it.
    if (format == kRawCopyFormat) {
        if (IDirect3DTexture9* raw =
                RawCopyTexture(engine->MainDevice(), width, height, D3DFMT_X8R8G8B8,
                               static_cast<const BYTE*>(bits), rowBytes, static_cast<ptrdiff_t>(rowBytes))) {
            DeleteObject(dib);
            *out = new Texture_(nullptr, raw, nullptr, 0, 0, 0);
            return S_OK;
        }
        // If the raw texture cannot be made, the request falls back to the BMP path, and D3DX
        // takes the format from the file.
        format = D3DFMT_UNKNOWN;
    }
    const DWORD size = static_cast<DWORD>(kBmpInfoFileHeaderSize + rowBytes * height);
    std::unique_ptr<BYTE[]> bmp(new BYTE[size]());
    BITMAPFILEHEADER file{};
    file.bfType = kBitmapFileType;
    file.bfSize = size;
    file.bfOffBits = kBmpInfoFileHeaderSize;
    BYTE* end = platform::gdi::StoreBitmapInfoHeader(platform::gdi::StoreBitmapFileHeader(bmp.get(), file),
                                                     header.bmiHeader);
    std::memcpy(end, bits, rowBytes * height);
    // Must follow the memcpy, which still reads the DIB's memory.
    DeleteObject(dib);
    return CreateFromBmp(*engine, bmp.get(), size, width, height, o, format, sourceName, out);
}

// With a palette each pixel is a one-byte index, without one it is four bytes in the order blue,
// green, red, alpha. Rows are expected tightly packed and top-down in both cases.
HRESULT CreateTextureFromPixels(const BYTE* pixels, const RGBQUAD* palette, UINT width, UINT height,
                                const TextureOptions* options, Texture_** out, const char* sourceName) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!pixels || width == 0 || height == 0 || !out) return E_INVALIDARG;
    *out = nullptr;
    const TextureOptions& o = options ? *options : kDefaultTextureOptions;
    const size_t rowBytes = palette ? size_t{width} : size_t{width} * 4;
    // BMP rows are padded to a multiple of four bytes: an 8-bit row 5 pixels wide takes 8. Rows of
    // four-byte pixels need no padding.
    const size_t stride = palette ? platform::gdi::DibStride(width, 8) : rowBytes;
    // The headers take 54 + 1024 = 1078 bytes with a palette and 122 without.
    const uint64_t total =
        uint64_t{stride} * height + (palette ? kBmpInfoFileHeaderSize + kPaletteBytes : kBmpV4FileHeaderSize);
    if (total > kMaxBmpSize || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return E_INVALIDARG;

    D3DFORMAT format = o.format;
    if (format == kRawCopyFormat) {
        if (IDirect3DTexture9* raw =
                RawCopyTexture(engine->MainDevice(), width, height, palette ? D3DFMT_P8 : D3DFMT_A8R8G8B8,
                               pixels, rowBytes, static_cast<ptrdiff_t>(rowBytes))) {
            *out = new Texture_(nullptr, raw, nullptr, 0, 0, 0);
            return S_OK;
        }
        format = D3DFMT_UNKNOWN;
    }
    if (palette) {
        // An 8-bit top-down BMP with its palette, decoded as image bytes.
        const auto size = static_cast<DWORD>(total);
        // Zeroed on allocation, which also fills the padding at the row ends.
        std::unique_ptr<BYTE[]> bmp(new BYTE[size]());
        BITMAPFILEHEADER file{};
        file.bfType = kBitmapFileType;
        file.bfSize = size;
        file.bfOffBits = kBmpInfoFileHeaderSize + kPaletteBytes;
        BITMAPINFOHEADER header{};
        header.biSize = kBitmapInfoHeaderSize;
        header.biWidth = static_cast<LONG>(width);
        header.biHeight = -static_cast<LONG>(height);
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biCompression = BI_RGB;
        BYTE* at = platform::gdi::StoreBitmapInfoHeader(platform::gdi::StoreBitmapFileHeader(bmp.get(), file),
                                                        header);
        // The palette must hold 256 entries, since they are all read however few the pixels use.
        for (int i = 0; i < 256; ++i)
            at = platform::gdi::StoreRgbQuad(at, palette[i]);
        // Source rows are rowBytes apart and BMP rows stride apart, so one block copy would shift
        // the picture for widths that are not a multiple of four.
        for (UINT y = 0; y < height; ++y)
            std::memcpy(at + static_cast<size_t>(y) * stride, pixels + static_cast<size_t>(y) * rowBytes,
                        rowBytes);
        // The options are copied because the format may have been replaced after a failed raw
        // copy, and the caller's structure is const.
        TextureOptions decodeOptions = o;
        decodeOptions.format = format;
        ComPtr<IDirect3DTexture9> texture;
        D3DXIMAGE_INFO info{};
        // Going through the image decoder turns the indices into 32-bit colours, so the colour key
        // is compared with the palette's colours and not with the indices.
        const HRESULT hr = CreateTextureFromImageData(
            engine->MainDevice(), bmp.get(), size, decodeOptions, 0, D3DPOOL_MANAGED, &info, nullptr,
            texture.ReleaseAndGetAddressOf(), 0, nullptr, nullptr, nullptr);
        if (FAILED(hr)) return hr;
        *out = NewUnloadedTexture(texture.Detach(), &info, sourceName);
        return S_OK;
    }
    DWORD size = 0;
    BYTE* to = nullptr;
    std::unique_ptr<BYTE[]> bmp = NewArgbBmp(width, height, false, &size, &to);
    if (!bmp) return E_INVALIDARG;
    // Both sides are packed four-byte rows, so rowBytes serves as the stride of each.
    for (UINT y = 0; y < height; ++y)
        CopyMarkingColorKey(pixels + static_cast<size_t>(y) * rowBytes,
                            to + static_cast<size_t>(y) * rowBytes, width, o.colorKey);
    return CreateFromBmp(*engine, bmp.get(), size, width, height, o, format, sourceName, out);
}

// ---------------------------------------------------------------------------------------------
// Bump maps

HRESULT GetBumpTexture(Texture_* texture, Texture_** out, D3DFORMAT format) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!texture || !out) return E_INVALIDARG;
    *out = nullptr;
    // A bump map that already exists is shared, with one more reference for this caller.
    if (texture->bumpTexture) {
        texture->bumpTexture->AddRef();
        *out = texture->bumpTexture;
        return S_OK;
    }
    // Held until the function returns, because heightAt reads the source for each texel written.
    ReadLock source(texture->DefaultTexture(), 0);
    // Heights are the first byte of 32-bit texels; other layouts have no such byte.
    const auto* layout = platform::d3d9::FindFormat(source.desc.Format);
    // A block size of 1 rules out compressed formats, whose bytes do not belong to single texels.
    if (!source.ok() || !layout || layout->blockSize != 1 || layout->blockBytes != 4) return E_FAIL;
    const UINT width = source.desc.Width;
    const UINT height = source.desc.Height;
    ComPtr<IDirect3DTexture9> bump;
    IDirect3DDevice9* device = engine->MainDevice();
    if (!device || FAILED(device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED,
                                                bump.ReleaseAndGetAddressOf(), nullptr)))
        return E_FAIL;
    D3DLOCKED_RECT to{};
    if (FAILED(bump->LockRect(0, &to, nullptr, 0))) return E_FAIL;
    // Returned as int so that the differences below can be negative.
    auto heightAt = [&](UINT x, UINT y) {
        return static_cast<int>(source.Row(y)[static_cast<size_t>(x) * 4]);
    };
    for (UINT y = 0; y < height; ++y) {
        BYTE* row = static_cast<BYTE*>(to.pBits) + static_cast<size_t>(y) * to.Pitch;
        // Neighbours wrap round the edges, so the slopes stay continuous when the texture is
        // tiled.
        const UINT up = y == 0 ? height - 1 : y - 1;
        const UINT down = y + 1 == height ? 0 : y + 1;
        for (UINT x = 0; x < width; ++x) {
            const UINT left = x == 0 ? width - 1 : x - 1;
            const UINT right = x + 1 == width ? 0 : x + 1;
            // The slope is left minus right: heights 100 and 60 give 40, the reverse gives -40,
            // which is stored as the two's complement byte 216.
            const int du = heightAt(left, y) - heightAt(right, y);
            const int dv = heightAt(x, up) - heightAt(x, down);
            // Two levels only: a height of 200 gives 10, a height of 128 gives 127.
            const int luminance = heightAt(x, y) > 128 ? 10 : 127;
            switch (format) {
            case D3DFMT_V8U8:
                row[x * 2] = static_cast<BYTE>(du);
                row[x * 2 + 1] = static_cast<BYTE>(dv);
                break;
            case D3DFMT_L6V5U5: {
                // du takes bits 0 to 4, dv bits 5 to 9 and luminance bits 10 to 15. With du = 40,
                // dv = -40 and luminance 127 the fields are 5, 27 and 31, so the word is 0x7F65.
                const auto word =
                    static_cast<WORD>(((du >> 3) & 31) | ((dv >> 3) & 31) << 5 | (luminance / 4) << 10);
                // The low byte goes first, the order Direct3D uses for 16-bit texels.
                row[x * 2] = static_cast<BYTE>(word);
                row[x * 2 + 1] = static_cast<BYTE>(word >> 8);
                break;
            }
            case D3DFMT_X8L8V8U8:
                row[x * 4] = static_cast<BYTE>(du);
                row[x * 4 + 1] = static_cast<BYTE>(dv);
                row[x * 4 + 2] = static_cast<BYTE>(luminance);
                row[x * 4 + 3] = 0;
                break;
            default:
                break;
            }
        }
    }
    bump->UnlockRect(0);
    auto* made = new Texture_(nullptr, bump.Detach(), texture->sourceInfo.get(), 0, 0, 0);
    // The source's pointer to its bump map adds no reference, while the bump map's pointer to its
    // source is counted below. Counting both ways would keep the two alive for ever.
    texture->bumpTexture = made;
    made->bumpSource = texture;
    texture->AddRef();
    *out = made;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Measuring the texels

HRESULT Texture_::GetAverageColor(float* red, float* green, float* blue, float* alpha) {
    // The result is cached. A failure leaves the flag clear, so the next call tries again, and the
    // outputs are then not written.
    if (!averageColorValid) {
        std::fill(std::begin(averageColor), std::end(averageColor), 0.0f);
        IDirect3DTexture9* texture = DefaultTexture();
        if (!texture) return E_FAIL;
        // The last mip level is the smallest, so few texels need reading; a texture with one level
        // is read in full.
        ReadLock lock(texture, texture->GetLevelCount() - 1);
        if (!lock.ok()) return E_FAIL;
        // Bits of red, green, blue and alpha (0: not averaged), and where each channel sits.
        struct Layout {
            int bytes;
            int bits[4];
            int shift[4];
        };
        Layout layout{};
        switch (lock.desc.Format) {
        case D3DFMT_R8G8B8:
            layout = {3, {8, 8, 8, 0}, {16, 8, 0, 0}};
            break;
        case D3DFMT_A8R8G8B8:
            layout = {4, {8, 8, 8, 8}, {16, 8, 0, 24}};
            break;
        case D3DFMT_X8R8G8B8:
            layout = {4, {8, 8, 8, 0}, {16, 8, 0, 0}};
            break;
        case D3DFMT_R5G6B5:
            layout = {2, {5, 6, 5, 0}, {11, 5, 0, 0}};
            break;
        case D3DFMT_X1R5G5B5:
            layout = {2, {5, 5, 5, 0}, {10, 5, 0, 0}};
            break;
        case D3DFMT_A1R5G5B5:
            layout = {2, {5, 5, 5, 1}, {10, 5, 0, 15}};
            break;
        default:
            // Compressed, palette and all other formats not listed have no average here.
            return E_FAIL;
        }
        // 64-bit sums, since 32 bits would overflow after about 16.8 million texels of value 255.
        uint64_t sums[4] = {};
        for (UINT y = 0; y < lock.desc.Height; ++y) {
            const BYTE* texel = lock.Row(y);
            for (UINT x = 0; x < lock.desc.Width; ++x, texel += layout.bytes) {
                // The bytes are joined with the lowest first, which makes the shifts of the layout
                // table apply to all texel sizes.
                uint32_t value = 0;
                for (int b = 0; b < layout.bytes; ++b)
                    value |= static_cast<uint32_t>(texel[b]) << (8 * b);
                for (int c = 0; c < 4; ++c)
                    if (layout.bits[c]) sums[c] += (value >> layout.shift[c]) & ((1u << layout.bits[c]) - 1);
            }
        }
        const double count = double(lock.desc.Width) * lock.desc.Height;
        // Dividing by the channel's largest value brings the average into 0 to 1: a 5-bit red of
        // 31 gives 1.0. A channel without bits stays 0, so X8R8G8B8 reports an alpha of 0.
        for (int c = 0; c < 4; ++c)
            if (layout.bits[c] && count > 0)
                averageColor[c] =
                    static_cast<float>(double(sums[c]) / count / double((1u << layout.bits[c]) - 1));
        averageColorValid = 1;
    }
    if (red) *red = averageColor[0];
    if (green) *green = averageColor[1];
    if (blue) *blue = averageColor[2];
    if (alpha) *alpha = averageColor[3];
    return S_OK;
}

bool Texture_::HasTransparentTexels() const {
    ReadLock lock(DefaultTexture(), 0);
    // A texture that cannot be locked counts as opaque, as do formats without alpha.
    if (!lock.ok()) return false;
    const D3DFORMAT format = lock.desc.Format;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_A1R5G5B5) return false;
    for (UINT y = 0; y < lock.desc.Height; ++y) {
        const BYTE* row = lock.Row(y);
        // In the 16-bit format alpha is the top bit of the second byte. In the 32-bit format 253
        // counts as transparent, 254 and 255 do not. The search stops at the first hit, and
        // leaving the scope unlocks the texture.
        for (UINT x = 0; x < lock.desc.Width; ++x) {
            // Colour-keyed texels (alpha 254) count as opaque.
            if (format == D3DFMT_A8R8G8B8 ? row[x * 4 + 3] < kColorKeyAlpha : !(row[x * 2 + 1] & 0x80))
                return true;
        }
    }
    return false;
}

// On success the caller owns the bitmap and must delete it.
HRESULT Texture_::GetBitmap(Gdiplus::Bitmap** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    DWORD size = 0;
    // The file's picture is used only when the texture's rows were not flipped, since the two
    // would otherwise be upside down to each other. Bytes that GDI+ cannot read lead on to the
    // texels.
    if (const BYTE* bytes = KeptFileBytes(*this, &size); bytes && !rowsFlipped) {
        if (std::unique_ptr<Bitmap> file = DecodeWithGdiplus(bytes, size)) {
            *out = file.release();
            return S_OK;
        }
    }
    ReadLock lock(DefaultTexture(), 0);
    if (!lock.ok()) return E_FAIL;
    const Gdiplus::PixelFormat format = BitmapFormatOf(lock.desc.Format);
    if (!format) return E_FAIL;
    std::unique_ptr<Bitmap> bitmap = BitmapOfLevel(lock, format);
    if (!bitmap) return E_FAIL;
    *out = bitmap.release();
    return S_OK;
}

HRESULT GetTextureBitmap(Texture_* texture, Gdiplus::Bitmap** bitmap) {
    if (!StartedEngine()) return E_FAIL;
    if (!texture || !bitmap) return E_INVALIDARG;
    return texture->GetBitmap(bitmap);
}

// ---------------------------------------------------------------------------------------------
// Saving

int FindImageEncoder(const WCHAR* mimeType, CLSID* clsid) {
    // Returns the encoder's index, or -1 when nothing matches or GDI+ reports an error; clsid is
    // written only on a match.
    if (!mimeType) return -1;
    UINT count = 0, size = 0;
    if (Gdiplus::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 || size == 0) return -1;
    // size exceeds count structures, because the strings they point to lie in the same block. The
    // buffer must therefore live until the comparison is done.
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return -1;
    const std::u16string_view wanted(mimeType);
    for (UINT i = 0; i < count; ++i) {
        // The comparison is exact and case sensitive, so "image/PNG" does not match "image/png".
        if (!codecs[i].MimeType || wanted != std::u16string_view(codecs[i].MimeType)) continue;
        if (clsid) *clsid = codecs[i].Clsid;
        return static_cast<int>(i);
    }
    return -1;
}

HRESULT SaveTextureImage(Texture_* texture, const char* fileName, const char* mimeType) {
    if (!StartedEngine()) return E_FAIL;
    if (!texture || !fileName || !mimeType) return E_INVALIDARG;
    CLSID encoder{};
    const std::u16string mime = platform::win32::CodePageToUtf16(CP_ACP, mimeType);
    // Looked up first, so an unknown type fails before any image is decoded or texture locked.
    if (FindImageEncoder(mime.c_str(), &encoder) < 0) return E_FAIL;

    std::unique_ptr<Bitmap> image;
    std::vector<BYTE> copy;
    DWORD size = 0;
    if (const BYTE* bytes = KeptFileBytes(*texture, &size)) image = DecodeWithGdiplus(bytes, size);
    if (!image) {
        // Prefers the device data used last and falls back to the default data; with neither, the
        // null texture makes the lock below fail.
        DeviceSpecificDataContainer_* data =
            texture->lastData ? texture->lastData : texture->defaultData.get();
        IDirect3DTexture9* d3dTexture =
            data ? static_cast<DeviceSpecificTextureData_*>(data)->texture : nullptr;
        ReadLock lock(d3dTexture, 0);
        if (!lock.ok()) return E_FAIL;
        const Gdiplus::PixelFormat format = BitmapFormatOf(lock.desc.Format);
        if (!format) return E_FAIL;
        const auto pitch = static_cast<size_t>(lock.rect.Pitch);
        // The texels are copied with their padding, because the lock is read-only and the alpha
        // values may be changed below.
        copy.assign(lock.Row(0), lock.Row(0) + pitch * lock.desc.Height);
        if (lock.desc.Format == D3DFMT_A8R8G8B8) {
            // The colour-key mark is the engine's: the file gets the opaque texel it was read as.
            for (UINT y = 0; y < lock.desc.Height; ++y)
                for (UINT x = 0; x < lock.desc.Width; ++x) {
                    // A mark of 254 becomes 255; other alpha values are saved as they are.
                    BYTE& alpha = copy[y * pitch + x * 4 + 3];
                    if (alpha == kColorKeyAlpha) alpha = 255;
                }
        }
        // This constructor does not copy the pixels, so copy must stay in place and unchanged
        // until Save has finished.
        image =
            std::make_unique<Bitmap>(static_cast<INT>(lock.desc.Width), static_cast<INT>(lock.desc.Height),
                                     static_cast<INT>(pitch), format, copy.data());
        if (image->GetLastStatus() != Gdiplus::Ok) return E_FAIL;
    }
    const std::u16string file = platform::win32::CodePageToUtf16(CP_ACP, fileName);
    return image->Save(file.c_str(), &encoder, nullptr) == Gdiplus::Ok ? S_OK : E_FAIL;
}
