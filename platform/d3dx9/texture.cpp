// D3DXCheckTextureRequirements, D3DXCreateTexture and D3DXLoadSurfaceFromSurface.
#include "platform/d3dx9/d3dx9tex.h"

#include "platform/base/entry_guard.h"
#include "platform/d3d9/formats.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using platform::d3d9::FindFormat;
using platform::d3d9::FormatInfo;
using platform::d3d9::ReadArgb;
using platform::d3d9::WriteArgb;

// Returns v itself if it is a power of two: 256 stays 256, 300 becomes 512 and 0 becomes 1. The
// upper bound stops the loop at the top bit, where another shift would give 0 and the loop would
// not end.
UINT NextPow2(UINT v) {
    UINT p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}

UINT FullChain(UINT w, UINT h) {
    UINT levels = 1;
    // Halves the larger side until it reaches 1, since the smaller side stays at 1 once it gets
    // there. For 256 x 64 that is eight halvings, so nine levels.
    for (UINT size = std::max(w, h); size > 1; size >>= 1)
        ++levels;
    return levels;
}

bool Supported(IDirect3DDevice9* device, DWORD usage, D3DFORMAT format) {
    // GetDirect3D hands out a counted reference, which is released below once the format has been
    // checked.
    IDirect3D9* d3d = nullptr;
    if (FAILED(device->GetDirect3D(&d3d))) return false;
    D3DDEVICE_CREATION_PARAMETERS cp{};
    D3DDISPLAYMODE mode{};
    device->GetCreationParameters(&cp);
    device->GetDisplayMode(0, &mode);
    // The check is made against the current display format of the device's own adapter. Just the
    // render target and depth-stencil bits of the usage are passed on, so other usage flags do not
    // influence the answer.
    const HRESULT hr = d3d->CheckDeviceFormat(cp.AdapterOrdinal, cp.DeviceType, mode.Format,
                                              usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL),
                                              D3DRTYPE_TEXTURE, format);
    d3d->Release();
    return SUCCEEDED(hr);
}

// Formats to try in place of one the device lacks, nearest first.
std::vector<D3DFORMAT> Substitutes(D3DFORMAT f) {
    // The order matters, because D3DXCheckTextureRequirements takes the first entry the device
    // supports. A list may contain the requested format itself, which does no harm, as it has just
    // been refused.
    switch (f) {
    case D3DFMT_UNKNOWN:
        return {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
    case D3DFMT_R8G8B8:
    case D3DFMT_X8B8G8R8:
        return {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    case D3DFMT_A8B8G8R8:
        return {D3DFMT_A8R8G8B8};
    case D3DFMT_X8R8G8B8:
        return {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5};
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
        return {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return {D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8};
    case D3DFMT_L8:
    case D3DFMT_A8L8:
    case D3DFMT_P8:
        return {D3DFMT_A8L8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    default:
        return {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
    }
}

// A readable copy of a surface: the surface itself, or a system-memory copy of a render target.
class Readable {
public:
    // The surface is used without taking a reference, so the caller must keep it alive as long as
    // this object. If both the lock and the copy fail, target_ stays null and ok() is false.
    explicit Readable(IDirect3DSurface9* s) : surface_(s) {
        surface_->GetDesc(&desc_);
        if (SUCCEEDED(surface_->LockRect(&locked_, nullptr, D3DLOCK_READONLY))) {
            target_ = surface_;
            return;
        }
        IDirect3DDevice9* device = nullptr;
        if (FAILED(surface_->GetDevice(&device))) return;
        // GetRenderTargetData needs a system-memory surface of the same size and format, so both
        // come from the source's description.
        if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc_.Width, desc_.Height, desc_.Format,
                                                          D3DPOOL_SYSTEMMEM, &copy_, nullptr)) &&
            SUCCEEDED(device->GetRenderTargetData(surface_, copy_)) &&
            SUCCEEDED(copy_->LockRect(&locked_, nullptr, D3DLOCK_READONLY)))
            target_ = copy_;
        device->Release();
    }
    ~Readable() {
        // Unlocking comes first, because target_ may be copy_ and must not be used after its
        // release.
        if (target_) target_->UnlockRect();
        if (copy_) copy_->Release();
    }
    bool ok() const { return target_ != nullptr; }
    const D3DSURFACE_DESC& desc() const { return desc_; }
    // y counts from the top of the whole surface and is not checked. It may be called only while
    // ok() is true and for rows inside desc().
    const BYTE* Row(UINT y) const {
        return static_cast<const BYTE*>(locked_.pBits) + static_cast<size_t>(y) * locked_.Pitch;
    }

private:
    IDirect3DSurface9* surface_;
    IDirect3DSurface9* copy_ = nullptr;
    IDirect3DSurface9* target_ = nullptr;
    D3DSURFACE_DESC desc_{};
    D3DLOCKED_RECT locked_{};
};

// Empty and reversed rectangles are refused too, so widths and heights taken from an accepted
// rectangle are at least 1 and can be divided by.
bool InsideOf(const RECT& r, const D3DSURFACE_DESC& d) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= static_cast<LONG>(d.Width) && r.bottom <= static_cast<LONG>(d.Height);
}

} // namespace

HRESULT WINAPI D3DXCheckTextureRequirements(IDirect3DDevice9* pDevice, UINT* pWidth, UINT* pHeight,
                                            UINT* pNumMipLevels, DWORD Usage, D3DFORMAT* pFormat,
                                            D3DPOOL Pool) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!pDevice) return D3DERR_INVALIDCALL;
        D3DCAPS9 caps{};
        pDevice->GetDeviceCaps(&caps);
        const bool pow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
        UINT w = pWidth ? *pWidth : 256, h = pHeight ? *pHeight : 256;
        // Set by either dimension and then valid for both: one D3DX_DEFAULT_NONPOW2 stops the
        // rounding of width and height alike.
        bool keepSize = false;
        for (UINT* v : {&w, &h}) {
            if (*v == D3DX_DEFAULT_NONPOW2)
                *v = 256, keepSize = true;
            else if (*v == D3DX_DEFAULT)
                *v = 256;
            else if (*v == 0)
                *v = 1;
        }
        // A missing count is treated as one level, which matters for the conditional case below. A
        // count of 0 asks for a full chain and so does not qualify as single-level.
        UINT levels = pNumMipLevels ? *pNumMipLevels : 1;
        if (pow2 && !keepSize) {
            // Conditional support allows other sizes for single-level textures only.
            const bool conditional = (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) && levels == 1;
            if (!conditional) w = NextPow2(w), h = NextPow2(h);
        }
        // A limit of 0 in the caps is taken as no limit. The clamp follows the rounding, so a size
        // rounded up past the limit is brought back to it.
        w = std::min<UINT>(w, caps.MaxTextureWidth ? caps.MaxTextureWidth : w);
        h = std::min<UINT>(h, caps.MaxTextureHeight ? caps.MaxTextureHeight : h);
        if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) w = h = std::max(w, h);
        if (pWidth) *pWidth = w;
        if (pHeight) *pHeight = h;
        // This has to follow all changes of size, as the chain length depends on the final one. A
        // request for 20 levels at 256 x 64 becomes 9.
        if (pNumMipLevels) {
            if (Usage & D3DUSAGE_AUTOGENMIPMAP)
                levels = 1;
            else if (levels == 0 || levels == D3DX_DEFAULT)
                levels = FullChain(w, h);
            else
                levels = std::min(levels, FullChain(w, h));
            // Comes last so that it overrides each of the choices above on a device without
            // mipmaps.
            if (!(caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP)) levels = 1;
            *pNumMipLevels = levels;
        }
        // Scratch textures are not bound by what the device supports, so their format is left
        // alone.
        if (pFormat && Pool != D3DPOOL_SCRATCH &&
            (*pFormat == D3DFMT_UNKNOWN || !Supported(pDevice, Usage, *pFormat))) {
            // If no substitute is supported either, the format stays as requested and the call
            // still succeeds. The caller then learns the outcome from CreateTexture.
            for (D3DFORMAT f : Substitutes(*pFormat))
                if (Supported(pDevice, Usage, f)) {
                    *pFormat = f;
                    break;
                }
        }
        return D3D_OK;
    });
}

HRESULT WINAPI D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels,
                                 DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!ppTexture) return D3DERR_INVALIDCALL;
        *ppTexture = nullptr;
        // The parameters are by-value copies, so adjusting them in place does not reach the
        // caller. This call also refuses a null device, which is why pDevice can be used below
        // without its own check.
        const HRESULT hr =
            D3DXCheckTextureRequirements(pDevice, &Width, &Height, &MipLevels, Usage, &Format, Pool);
        if (FAILED(hr)) return hr;
        return pDevice->CreateTexture(Width, Height, MipLevels, Usage, Format, Pool, ppTexture, nullptr);
    });
}

HRESULT WINAPI D3DXLoadSurfaceFromSurface(IDirect3DSurface9* pDestSurface, const PALETTEENTRY*,
                                          const RECT* pDestRect, IDirect3DSurface9* pSrcSurface,
                                          const PALETTEENTRY*, const RECT* pSrcRect, DWORD Filter,
                                          D3DCOLOR ColorKey) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!pDestSurface || !pSrcSurface) return D3DERR_INVALIDCALL;
        // Holds the source lock, or the locked copy, until the function returns, on each path.
        Readable src(pSrcSurface);
        if (!src.ok()) return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC dd{};
        pDestSurface->GetDesc(&dd);
        const D3DSURFACE_DESC& sd = src.desc();
        const RECT sr =
            pSrcRect ? *pSrcRect : RECT{0, 0, static_cast<LONG>(sd.Width), static_cast<LONG>(sd.Height)};
        const RECT dr =
            pDestRect ? *pDestRect : RECT{0, 0, static_cast<LONG>(dd.Width), static_cast<LONG>(dd.Height)};
        if (!InsideOf(sr, sd) || !InsideOf(dr, dd)) return D3DERR_INVALIDCALL;
        const FormatInfo* sf = FindFormat(sd.Format);
        const FormatInfo* df = FindFormat(dd.Format);
        // The loops address single pixels by multiplying with blockBytes, which does not work for
        // formats that pack several pixels into a block.
        if (!sf || !df || sf->blockSize > 1 || df->blockSize > 1) return D3DERR_INVALIDCALL;
        // The low byte selects the kind of filter. Flags in the higher bits are dropped.
        const DWORD filter = Filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : (Filter & 0xFF);
        if (filter < D3DX_FILTER_NONE || filter > D3DX_FILTER_BOX) return D3DERR_INVALIDCALL;
        const LONG sw = sr.right - sr.left, sh = sr.bottom - sr.top, dw = dr.right - dr.left,
                   dh = dr.bottom - dr.top;
        // Raw bytes can be copied if nothing has to be converted, keyed or scaled.
        // D3DX_FILTER_NONE qualifies at different sizes too, because it crops or pads and does not
        // scale.
        const bool verbatim =
            sd.Format == dd.Format && ColorKey == 0 && (filter == D3DX_FILTER_NONE || (sw == dw && sh == dh));
        // Everything else passes through ReadArgb and WriteArgb, so both formats must be colour
        // formats. Other formats can still be copied verbatim.
        if (!verbatim && (!sf->colour || !df->colour)) return D3DERR_INVALIDCALL;

        // The destination: the surface itself, or a system-memory surface moved in by UpdateSurface.
        IDirect3DSurface9* target = pDestSurface;
        IDirect3DSurface9* staging = nullptr;
        D3DLOCKED_RECT locked{};
        // Locking just the destination rectangle makes pBits point at its top left pixel. The
        // staging surface has exactly that rectangle's size, so the loops below can count from 0
        // in both cases.
        if (FAILED(pDestSurface->LockRect(&locked, &dr, 0))) {
            IDirect3DDevice9* device = nullptr;
            pDestSurface->GetDevice(&device);
            const HRESULT hr =
                device->CreateOffscreenPlainSurface(static_cast<UINT>(dw), static_cast<UINT>(dh), dd.Format,
                                                    D3DPOOL_SYSTEMMEM, &staging, nullptr);
            device->Release();
            if (FAILED(hr) || FAILED(staging->LockRect(&locked, nullptr, 0))) {
                if (staging) staging->Release();
                return D3DERR_INVALIDCALL;
            }
            target = staging;
        }
        BYTE* out = static_cast<BYTE*>(locked.pBits);
        const UINT sbpp = sf->blockBytes, dbpp = df->blockBytes;
        // Coordinates are relative to the source rectangle. The key is compared with all four
        // channels, so 0xFFFF00FF matches opaque magenta but not a half-transparent one. A match
        // becomes transparent black, and a key of 0 switches keying off.
        const auto pixel = [&](LONG x, LONG y) -> D3DCOLOR {
            const D3DCOLOR c = ReadArgb(sd.Format, src.Row(static_cast<UINT>(sr.top + y)) +
                                                       static_cast<size_t>(sr.left + x) * sbpp);
            return ColorKey != 0 && c == ColorKey ? 0 : c;
        };
        for (LONG y = 0; y < dh; ++y) {
            BYTE* row = out + static_cast<size_t>(y) * locked.Pitch;
            for (LONG x = 0; x < dw; ++x) {
                BYTE* to = row + static_cast<size_t>(x) * dbpp;
                if (filter == D3DX_FILTER_NONE) {
                    // Without scaling, the part of the destination beyond the source is cleared.
                    // With a 4 x 4 source and an 8 x 8 destination, pixel (5,1) becomes zero.
                    if (x >= sw || y >= sh) {
                        if (df->colour)
                            WriteArgb(dd.Format, 0, to);
                        else
                            std::memset(to, 0, dbpp);
                    } else if (verbatim) {
                        std::memcpy(to,
                                    src.Row(static_cast<UINT>(sr.top + y)) +
                                        static_cast<size_t>(sr.left + x) * sbpp,
                                    sbpp);
                    } else {
                        WriteArgb(dd.Format, pixel(x, y), to);
                    }
                    continue;
                }
                // Source footprint of this destination pixel.
                const LONG x0 = static_cast<LONG>(static_cast<int64_t>(x) * sw / dw);
                const LONG y0 = static_cast<LONG>(static_cast<int64_t>(y) * sh / dh);
                // With a scaling filter, verbatim implies equal sizes, so x0 equals x and y0
                // equals y.
                if (verbatim) {
                    std::memcpy(to,
                                src.Row(static_cast<UINT>(sr.top + y0)) +
                                    static_cast<size_t>(sr.left + x0) * sbpp,
                                sbpp);
                    continue;
                }
                if (filter == D3DX_FILTER_POINT) {
                    // Picks the source pixel under the centre of the destination pixel. Going from
                    // 8 to 4 pixels, x = 1 gives 3 * 8 / 8 = 3. Since 2x + 1 is less than 2 * dw,
                    // the result stays below sw.
                    const LONG px = static_cast<LONG>((2 * static_cast<int64_t>(x) + 1) * sw / (2 * dw));
                    const LONG py = static_cast<LONG>((2 * static_cast<int64_t>(y) + 1) * sh / (2 * dh));
                    WriteArgb(dd.Format, pixel(px, py), to);
                    continue;
                }
                // The end is exclusive. Shrinking 8 to 4, x = 1 covers 2 and 3. Enlarging 4 to 8,
                // x = 2 gives a start of 1 and a computed end of 12 / 8 = 1, so the maximum raises
                // it to 2. Without it the footprint would be empty and n would be 0 in the
                // division below.
                const LONG x1 = std::max(x0 + 1, static_cast<LONG>((static_cast<int64_t>(x) + 1) * sw / dw));
                const LONG y1 = std::max(y0 + 1, static_cast<LONG>((static_cast<int64_t>(y) + 1) * sh / dh));
                // The remaining filter kinds all take this plain average, in which each pixel of
                // the footprint has the same weight and the four channels are summed separately.
                uint64_t sum[4] = {0, 0, 0, 0}, n = 0;
                for (LONG yy = y0; yy < y1; ++yy)
                    for (LONG xx = x0; xx < x1; ++xx, ++n) {
                        const D3DCOLOR c = pixel(xx, yy);
                        for (int k = 0; k < 4; ++k)
                            sum[k] += (c >> (8 * k)) & 0xff;
                    }
                // Adding n / 2 rounds to nearest instead of down: values 10 and 11 sum to 21, and
                // (21 + 1) / 2 gives 11.
                D3DCOLOR c = 0;
                for (int k = 0; k < 4; ++k)
                    c |= static_cast<D3DCOLOR>((sum[k] + n / 2) / n) << (8 * k);
                WriteArgb(dd.Format, c, to);
            }
        }
        // The staging surface must be unlocked before UpdateSurface can read it.
        target->UnlockRect();
        HRESULT hr = D3D_OK;
        if (staging) {
            IDirect3DDevice9* device = nullptr;
            pDestSurface->GetDevice(&device);
            // The staging surface holds nothing but the destination rectangle, so all of it is
            // copied to that rectangle's top left corner.
            const POINT at{dr.left, dr.top};
            hr = device->UpdateSurface(staging, nullptr, pDestSurface, &at);
            device->Release();
            staging->Release();
        }
        return hr;
    });
}
