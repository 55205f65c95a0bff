// Textures from image file bytes: D3DXCreateTextureFromFileInMemory(Ex) and
// D3DXGetImageInfoFromFileInMemory.
#include "platform/d3dx9/image_file.h"

#include "platform/base/entry_guard.h"
#include "platform/com/com_ptr.h"
#include "platform/d3d9/formats.h"
#include "platform/d3dx9/d3dx9mesh.h"

#include <cstring>
#include <utility>

namespace platform::d3dx9 {
namespace {

using platform::com::ComPtr;
using platform::d3d9::FindFormat;

// Formats whose texels this layer can write.
bool Writable(D3DFORMAT format) {
    // DXT formats go through EncodeDxt and the others through WriteArgb, which needs a colour
    // format. WriteLevel uses FindFormat's result unchecked and relies on this test having passed.
    if (IsDxt(format)) return true;
    const auto* info = FindFormat(format);
    return info && info->colour;
}

bool ResolveFilter(DWORD filter, DWORD fallback, DWORD* out) {
    // The default replaces the whole value, flags included. Otherwise the flags above the low byte
    // are kept in the result, and just the low byte is checked. A filter of 0 is refused, as
    // D3DX_FILTER_NONE is 1.
    if (filter == D3DX_DEFAULT) filter = fallback;
    const DWORD kind = filter & 0xff;
    *out = filter;
    return kind >= D3DX_FILTER_NONE && kind <= D3DX_FILTER_BOX;
}

void WriteLevel(D3DFORMAT format, const Pixels& p, const D3DLOCKED_RECT& locked) {
    BYTE* bits = static_cast<BYTE*>(locked.pBits);
    if (IsDxt(format)) {
        EncodeDxt(format, p, bits, static_cast<size_t>(locked.Pitch));
        return;
    }
    const UINT bytes = FindFormat(format)->blockBytes;
    for (UINT y = 0; y < p.height; ++y) {
        BYTE* row = bits + static_cast<size_t>(y) * locked.Pitch;
        for (UINT x = 0; x < p.width; ++x) {
            std::memset(row + static_cast<size_t>(x) * bytes, 0xff, bytes); // unused bits set
            platform::d3d9::WriteArgb(format, p.at(x, y), row + static_cast<size_t>(x) * bytes);
        }
    }
}

// The file's own bytes of a level, row by row.
void CopyStored(D3DFORMAT format, const StoredLevel& level, UINT width, UINT height,
                const D3DLOCKED_RECT& locked) {
    const auto* info = FindFormat(format);
    const size_t rowBytes = platform::d3d9::RowBytes(*info, width);
    const UINT rows = platform::d3d9::RowCount(*info, height);
    // Rows in the file follow each other without padding, while rows of the locked level are Pitch
    // bytes apart, so a single block copy would shift the rows whenever the two differ.
    for (UINT r = 0; r < rows; ++r)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<size_t>(r) * locked.Pitch,
                    level.bytes + r * rowBytes, rowBytes);
}

// Turns texels equal to the key into transparent black; true when any was.
bool ApplyColorKey(Pixels& p, D3DCOLOR key) {
    // A key of 0 means no keying. Otherwise all four channels must match, alpha included.
    if (key == 0) return false;
    bool any = false;
    for (D3DCOLOR& c : p.argb)
        if (c == key) c = 0, any = true;
    return any;
}

HRESULT Fill(IDirect3DTexture9* texture, D3DFORMAT format, DecodedImage& image,
             const std::vector<bool>& keyed, DWORD filter, DWORD mipFilter) {
    // Holds the pixels of the level above, from which a level missing in the file is made. Each
    // level therefore has to be finished before the next one starts.
    Pixels previous;
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        // Sizes are compared with the texture's, which may have been rounded. A 100 x 60 file in a
        // 128 x 64 texture has its first level resampled with `filter`, and the 64 x 32 level is
        // made from that result with `mipFilter`, even if the file has a 50 x 30 level.
        texture->GetLevelDesc(level, &desc);
        // A level the file has at this size is taken as it is; others come from the level above.
        const bool fromFile = level < image.levels.size() && image.levels[level].width == desc.Width &&
                              image.levels[level].height == desc.Height;
        Pixels current;
        // A level of the file is taken over, not copied: the file's pixels are not needed again
        // (a level made from it reads the level above, which `previous` holds).
        if (fromFile)
            current = std::move(image.levels[level]);
        else if (level == 0)
            current = Resample(image.levels[0], desc.Width, desc.Height, filter);
        else
            current = Resample(previous, desc.Width, desc.Height, mipFilter);

        D3DLOCKED_RECT locked{};
        if (FAILED(texture->LockRect(level, &locked, nullptr, 0))) return D3DERR_INVALIDCALL;
        // The file's own bytes spare a decoding and encoding round, which would lose quality with
        // DXT. They need the same format, and a level without keyed texels, because the stored
        // bytes still contain the key colour. `keyed` has one entry per image level, so fromFile
        // also keeps its index in range.
        if (fromFile && level < image.stored.size() && image.storedFormat == format && !keyed[level])
            CopyStored(format, image.stored[level], desc.Width, desc.Height, locked);
        else
            WriteLevel(format, current, locked);
        texture->UnlockRect(level);
        // Done after writing, since the move empties `current`. It applies to levels copied from
        // stored bytes too, so a following level can be made from their decoded pixels.
        previous = std::move(current);
    }
    return D3D_OK;
}

} // namespace
} // namespace platform::d3dx9

using namespace platform::d3dx9;

HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize,
                                                D3DXIMAGE_INFO* pSrcInfo) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!pSrcData || SrcDataSize == 0) return D3DERR_INVALIDCALL;
        DecodedImage image;
        const HRESULT hr =
            DecodeImageFile(static_cast<const BYTE*>(pSrcData), SrcDataSize, DecodeMode::Info, &image);
        // pSrcInfo may be null, in which case the call just reports whether the data can be
        // decoded.
        if (SUCCEEDED(hr) && pSrcInfo) *pSrcInfo = image.info;
        return hr;
    });
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                                   UINT SrcDataSize, UINT Width, UINT Height, UINT MipLevels,
                                                   DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                                   DWORD MipFilter, D3DCOLOR ColorKey,
                                                   D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY*,
                                                   IDirect3DTexture9** ppTexture) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!ppTexture) return D3DERR_INVALIDCALL;
        *ppTexture = nullptr;
        if (!pDevice || !pSrcData || SrcDataSize == 0) return D3DERR_INVALIDCALL;
        DWORD filter = 0, mipFilter = 0;
        // Filters are checked before decoding, so a bad argument costs no work on the image.
        if (!ResolveFilter(Filter, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, &filter) ||
            !ResolveFilter(MipFilter, D3DX_FILTER_BOX, &mipFilter))
            return D3DERR_INVALIDCALL;

        DecodedImage image;
        HRESULT hr =
            DecodeImageFile(static_cast<const BYTE*>(pSrcData), SrcDataSize, DecodeMode::Pixels, &image);
        if (FAILED(hr)) return hr;
        // Keying comes before any resampling, as blending would mix the key colour into its
        // neighbours and those texels would no longer match. The results line up with image.levels
        // by index.
        std::vector<bool> keyed;
        for (Pixels& level : image.levels)
            keyed.push_back(ApplyColorKey(level, ColorKey));

        // These values are resolved to the image's size here, because D3DXCheckTextureRequirements
        // would turn D3DX_DEFAULT into 256.
        const auto fromImage = [](UINT v) {
            return v == 0 || v == D3DX_DEFAULT || v == D3DX_DEFAULT_NONPOW2 || v == D3DX_FROM_FILE;
        };
        UINT width = fromImage(Width) ? image.info.Width : Width;
        UINT height = fromImage(Height) ? image.info.Height : Height;
        // A count of 0 makes D3DXCheckTextureRequirements choose the full chain for the final
        // size.
        UINT levels = MipLevels == D3DX_FROM_FILE ? image.info.MipLevels
                      : MipLevels == D3DX_DEFAULT ? 0
                                                  : MipLevels;
        D3DFORMAT format = Format;
        if (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE)
            format = Writable(image.info.Format) ? image.info.Format : D3DFMT_A8R8G8B8;
        // May change size, level count and format. On a device limited to powers of two, 300 x 200
        // with a full chain becomes 512 x 256 with 10 levels.
        hr = D3DXCheckTextureRequirements(pDevice, &width, &height, &levels, Usage, &format, Pool);
        if (FAILED(hr)) return hr;
        // Tested after the call above, which may have replaced the format or left an unsupported
        // one in place.
        if (!Writable(format)) return D3DERR_NOTAVAILABLE;

        ComPtr<IDirect3DTexture9> texture;
        hr = pDevice->CreateTexture(width, height, levels, Usage, format, Pool,
                                    texture.ReleaseAndGetAddressOf(), nullptr);
        if (FAILED(hr)) return hr;
        // Textures that cannot be locked are filled through a system-memory copy.
        D3DLOCKED_RECT probe{};
        const bool lockable = SUCCEEDED(texture->LockRect(0, &probe, nullptr, D3DLOCK_READONLY));
        if (lockable) {
            // The lock was just a test and must be undone, because Fill locks each level itself.
            texture->UnlockRect(0);
            hr = Fill(texture.Get(), format, image, keyed, filter, mipFilter);
        } else {
            ComPtr<IDirect3DTexture9> staging;
            // UpdateTexture copies from system memory to a default-pool texture of the same
            // format. The level count is read from the texture, so that both have the same chain.
            hr = pDevice->CreateTexture(width, height, texture->GetLevelCount(), 0, format, D3DPOOL_SYSTEMMEM,
                                        staging.ReleaseAndGetAddressOf(), nullptr);
            if (SUCCEEDED(hr)) hr = Fill(staging.Get(), format, image, keyed, filter, mipFilter);
            if (SUCCEEDED(hr)) hr = pDevice->UpdateTexture(staging.Get(), texture.Get());
        }
        if (FAILED(hr)) return hr;
        // Written on success only. Fill has moved pixels out of image.levels, but image.info is
        // untouched.
        if (pSrcInfo) *pSrcInfo = image.info;
        *ppTexture = texture.Detach();
        return D3D_OK;
    });
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                                 UINT SrcDataSize, IDirect3DTexture9** ppTexture) {
    // The defaults give the image's own size, adjusted to the device, with a full mip chain, the
    // image's format where it can be written, the managed pool and no colour key.
    return D3DXCreateTextureFromFileInMemoryEx(pDevice, pSrcData, SrcDataSize, D3DX_DEFAULT, D3DX_DEFAULT,
                                               D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                               D3DX_DEFAULT, 0, nullptr, nullptr, ppTexture);
}
