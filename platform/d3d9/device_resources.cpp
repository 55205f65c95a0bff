// Resource creation, bindings (textures, targets, streams, indices, vertex formats) and the
// surface copies (UpdateSurface, UpdateTexture, GetRenderTargetData, StretchRect, ColorFill).
#include "platform/d3d9/device.h"

#include "platform/base/entry_guard.h"
#include "platform/d3d9/settings.h"
#include "platform/d3d9/vertex_format.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::d3d9 {
namespace {

// Zero needs its own test, because 0 & (0 - 1) is 0 as well and would otherwise pass. For 12 the
// mask gives 12 & 11 = 8, so it fails; for 16 it gives 16 & 15 = 0.
bool IsPow2(UINT v) {
    return v && !(v & (v - 1));
}

// Halves the larger side until it reaches 1, so the smaller side does not shorten the chain. A
// 256x64 texture goes 256, 128, 64, 32, 16, 8, 4, 2, 1 and gets 9 levels; a 1x1 texture gets 1.
UINT FullChain(UINT w, UINT h) {
    UINT levels = 1;
    for (UINT size = std::max(w, h); size > 1; size >>= 1)
        ++levels;
    return levels;
}

RECT WholeRect(const Surface& s) {
    return {0, 0, static_cast<LONG>(s.desc().Width), static_cast<LONG>(s.desc().Height)};
}

// Right and bottom are exclusive, so they may equal the surface size. Empty and inverted
// rectangles fail too, which leaves callers with a width and height of at least 1; StretchRect
// needs that when it divides by the destination size.
bool RectInside(const RECT& r, const Surface& s) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= static_cast<LONG>(s.desc().Width) && r.bottom <= static_cast<LONG>(s.desc().Height);
}

// Compressed formats are addressed in whole 4x4 blocks, so left and top must be multiples of 4.
// Right and bottom may instead end at the surface edge, which lets small mip levels through: on a
// 2x2 level a right edge of 2 is no multiple of 4 but equals the width.
bool BlockAligned(const RECT& r, const Surface& s) {
    if (s.format().blockSize == 1) return true;
    const auto ok = [](LONG v, UINT size) { return v % 4 == 0 || v == static_cast<LONG>(size); };
    return r.left % 4 == 0 && r.top % 4 == 0 && ok(r.right, s.desc().Width) && ok(r.bottom, s.desc().Height);
}

// Copies a rectangle between two surfaces of one format (block rows for DXT formats).
void CopyRect(Surface& src, const RECT& r, Surface& dst, LONG dx, LONG dy) {
    // Nothing is range-checked here. The caller must have tested both rectangles against their
    // surfaces and synced the CPU bytes, and the formats must match, because the row layout of src
    // is applied to dst as well.
    const FormatInfo& f = src.format();
    const UINT width = static_cast<UINT>(r.right - r.left), height = static_cast<UINT>(r.bottom - r.top);
    // For block formats these are the bytes of one row of blocks and the number of block rows. A
    // 16x8 DXT1 rectangle is 4 by 2 blocks of 8 bytes, so it moves as two copies of 32 bytes.
    const UINT rowBytes = RowBytes(f, width), rows = RowCount(f, height);
    for (UINT row = 0; row < rows; ++row) {
        // PixelAt is given pixel coordinates, so the row index has to be scaled by the block size:
        // block row 1 of a DXT surface starts at pixel row 4.
        const UINT step = f.blockSize;
        const BYTE* from = src.PixelAt(static_cast<UINT>(r.left), static_cast<UINT>(r.top) + row * step);
        BYTE* to = dst.PixelAt(static_cast<UINT>(dx), static_cast<UINT>(dy) + row * step);
        std::memmove(to, from, rowBytes);
    }
}

bool IsRenderTargetSurface(const Surface& s) {
    return (s.desc().Usage & D3DUSAGE_RENDERTARGET) != 0;
}

} // namespace

// Puts a surface, or null, into a binding slot and moves the device's internal reference along
// with it. The new surface is bound first, and the slot already holds it when the old one is
// released, so code that runs during the release cannot find the old pointer there.
void Device::BindSurface(Surface*& slot, Surface* value) {
    if (slot == value) return;
    if (value) value->BindInternal();
    Surface* old = std::exchange(slot, value);
    if (old) old->UnbindInternal();
}

// Empties the resource slots but leaves the other state, such as the FVF, the viewport and the
// render states, as it was. SetDefaultStates calls this first and then binds the back buffer and
// depth surface again.
void Device::UnbindAll() {
    for (auto& t : state_.textures)
        Bind<Texture>(t, nullptr);
    for (auto& s : state_.streams) {
        Bind<VertexBuffer>(s.buffer, nullptr);
        // Cleared along with the buffer, since GetStreamSource would otherwise go on reporting
        // them for an empty stream.
        s.offset = s.stride = 0;
    }
    Bind<IndexBuffer>(state_.indices, nullptr);
    Bind<VertexDeclaration>(state_.declaration, nullptr);
    for (auto& rt : state_.renderTargets)
        BindSurface(rt, nullptr);
    BindSurface(state_.depthStencil, nullptr);
}

bool Device::FormatAllowed(const std::vector<D3DFORMAT>& list, D3DFORMAT format) const {
    return std::find(list.begin(), list.end(), format) != list.end();
}

// Validates a request and resolves the level count in place: levels arrives as the caller asked
// for it, with 0 meaning a full chain, and on success holds the number to create. The power-of-two
// rule looks at the requested count, so it has to run before 0 is replaced.
HRESULT Device::CheckTextureRequest(UINT width, UINT height, UINT& levels, DWORD usage, D3DFORMAT format,
                                    D3DPOOL pool) const {
    const FormatInfo* info = FindFormat(format);
    if (width == 0 || height == 0 || !info || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    // The usage bits select the format list. Depth-stencil is tested first and decides if both
    // bits are set. A scratch texture with neither bit skips the lists; SetTexture refuses that
    // pool anyway.
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        if (!info->depth || !FormatAllowed(depthFormats_, format)) return D3DERR_INVALIDCALL;
    } else if (usage & D3DUSAGE_RENDERTARGET) {
        if (!FormatAllowed(renderTargetFormats_, format)) return D3DERR_INVALIDCALL;
    } else if (pool != D3DPOOL_SCRATCH && !FormatAllowed(textureFormats_, format)) {
        return D3DERR_INVALIDCALL;
    }
    // Direct3D 9 keeps textures the device renders into in the default pool, so the other pools
    // are refused for both usages.
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    // Scratch textures are exempt from the device's size limits, but the block and level checks
    // further down still apply to them.
    if (pool != D3DPOOL_SCRATCH) {
        if (width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight) return D3DERR_INVALIDCALL;
        // With the conditional cap, sizes that are not powers of two need exactly one requested
        // level. A 640x480 request with levels = 1 passes, while levels = 0 is refused, as 0 has
        // not yet been expanded and is not 1. Without that cap both are refused.
        if ((caps_.TextureCaps & D3DPTEXTURECAPS_POW2) && (!IsPow2(width) || !IsPow2(height)) &&
            !((caps_.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) && levels == 1))
            return D3DERR_INVALIDCALL;
        if ((caps_.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) && width != height) return D3DERR_INVALIDCALL;
    }
    // The top level must consist of whole blocks: a 64x30 DXT texture is refused because 30 % 4 is
    // 2. The smaller levels of the chain are not tested.
    if (info->blockSize > 1 && (width % 4 || height % 4)) return D3DERR_INVALIDCALL;
    const UINT full = FullChain(width, height);
    // Requests for 0 and 1 levels both end up as 1. UpdateTexture reads the same usage bit later:
    // it then copies the top level alone and has the texture generate the rest.
    if (usage & D3DUSAGE_AUTOGENMIPMAP) {
        if (pool == D3DPOOL_SYSTEMMEM || levels > 1) return D3DERR_INVALIDCALL;
        levels = 1; // the generated sublevels are not exposed
        return D3D_OK;
    }
    // For a 256x64 texture 0 becomes 9, a request for 9 passes and one for 10 is refused.
    if (levels == 0) levels = full;
    return levels > full ? D3DERR_INVALIDCALL : D3D_OK;
}

// Validates the request, offers it to OfferTextureRequest and then builds the texture. The check
// takes Levels by reference, so the offer and the constructor see the resolved count and not a 0.
// The output is cleared before these steps, so it stays null if one of them fails.
HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                              D3DPOOL Pool, IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) {
    std::lock_guard lock(mutex_);
    // Recorded before validation, so refused calls are logged too, with Levels as the caller
    // passed it.
    Record("CreateTexture", {ArgU(Width), ArgU(Height), ArgU(Levels), ArgU(Usage), ArgU(Format), ArgU(Pool)});
    // Sharing is refused outright instead of being ignored; the other creation methods that take a
    // shared handle do the same.
    if (!ppTexture || pSharedHandle) return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    HRESULT hr = CheckTextureRequest(Width, Height, Levels, Usage, Format, Pool);
    if (FAILED(hr)) return hr;
    hr = OfferTextureRequest({Width, Height, Levels, Usage, Format, Pool});
    if (FAILED(hr)) return hr;
    return platform::GuardEntry([&] {
        auto* texture = new Texture(this, Width, Height, Levels, Usage, Format, Pool);
        // The caller receives an external reference, whereas the binding slots work with internal
        // ones (see BindSurface).
        texture->AddRefExternal();
        *ppTexture = texture;
        return D3D_OK;
    });
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) {
    std::lock_guard lock(mutex_);
    Record("CreateVertexBuffer", {ArgU(Length), ArgU(Usage), ArgU(FVF), ArgU(Pool)});
    if (!ppVertexBuffer || pSharedHandle) return D3DERR_INVALIDCALL;
    *ppVertexBuffer = nullptr;
    // The pool values run default, managed, system memory, scratch, so this comparison shuts out
    // scratch and any larger number.
    if (Length == 0 || Pool > D3DPOOL_SYSTEMMEM || ((Usage & D3DUSAGE_DYNAMIC) && Pool == D3DPOOL_MANAGED))
        return D3DERR_INVALIDCALL;
    // A nonzero FVF must be a valid code, and the buffer must hold at least one such vertex. For a
    // position and a diffuse colour (12 + 4 bytes) a Length of 15 is refused and 16 passes. With
    // FVF 0 there is no vertex size to compare with.
    if (FVF != 0) {
        const UINT size = FvfVertexSize(FVF);
        if (size == 0 || Length < size) return D3DERR_INVALIDCALL;
    }
    return platform::GuardEntry([&] {
        auto* buffer = new VertexBuffer(this, Length, Usage, FVF, Pool);
        buffer->AddRefExternal();
        *ppVertexBuffer = buffer;
        return D3D_OK;
    });
}

HRESULT Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) {
    std::lock_guard lock(mutex_);
    Record("CreateIndexBuffer", {ArgU(Length), ArgU(Usage), ArgU(Format), ArgU(Pool)});
    if (!ppIndexBuffer || pSharedHandle) return D3DERR_INVALIDCALL;
    *ppIndexBuffer = nullptr;
    if (Length == 0 || (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32) || Pool > D3DPOOL_SYSTEMMEM ||
        ((Usage & D3DUSAGE_DYNAMIC) && Pool == D3DPOOL_MANAGED))
        return D3DERR_INVALIDCALL;
    // If the highest vertex index the device supports fits into 16 bits, it has no use for 32-bit
    // indices and the format is refused.
    if (Format == D3DFMT_INDEX32 && caps_.MaxVertexIndex <= 0xFFFF) return D3DERR_INVALIDCALL;
    return platform::GuardEntry([&] {
        auto* buffer = new IndexBuffer(this, Length, Usage, Format, Pool);
        buffer->AddRefExternal();
        *ppIndexBuffer = buffer;
        return D3D_OK;
    });
}

// Common end of CreateRenderTarget and CreateDepthStencilSurface, which call it with mutex_ held,
// after checking size and format and clearing the output. It checks the multisample request and
// builds the surface. usage must be exactly one of the two flags, because the surface kind is
// chosen by equality and not by a bit test.
HRESULT Device::NewTargetSurface(DWORD usage, UINT width, UINT height, D3DFORMAT format,
                                 D3DMULTISAMPLE_TYPE multiSample, DWORD quality, bool lockable,
                                 IDirect3DSurface9** out) {
    if (multiSample != D3DMULTISAMPLE_NONE) {
        const auto m = std::find_if(multiSample_.begin(), multiSample_.end(),
                                    [&](const MultiSampleSupport& s) { return s.type == multiSample; });
        // Quality counts from 0, so a type with qualityLevels = 4 accepts 0 to 3. A type that is
        // not in the device's list fails first, which keeps m from being dereferenced at the end
        // iterator.
        if (m == multiSample_.end() || quality >= m->qualityLevels) return D3DERR_INVALIDCALL;
    } else if (quality != 0) {
        return D3DERR_INVALIDCALL;
    }
    const D3DSURFACE_DESC desc{format,      D3DRTYPE_SURFACE, usage, D3DPOOL_DEFAULT,
                               multiSample, quality,          width, height};
    const Surface::Kind kind =
        usage == D3DUSAGE_DEPTHSTENCIL ? Surface::Kind::DepthStencil : Surface::Kind::RenderTarget;
    return platform::GuardEntry([&] {
        auto* surface = new Surface(this, kind, desc, lockable);
        surface->AddRefExternal();
        *out = surface;
        return D3D_OK;
    });
}

HRESULT Device::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                   DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                                   HANDLE* pSharedHandle) {
    std::lock_guard lock(mutex_);
    Record("CreateRenderTarget", {ArgU(Width), ArgU(Height), ArgU(Format), ArgU(MultiSample),
                                  ArgU(MultisampleQuality), ArgU(Lockable)});
    if (!ppSurface || pSharedHandle) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    // A multisampled target cannot be lockable, as several samples per pixel leave no plain rows
    // of pixels to hand out.
    if (Width == 0 || Height == 0 || Width > caps_.MaxTextureWidth || Height > caps_.MaxTextureHeight ||
        !FormatAllowed(renderTargetFormats_, Format) || (Lockable && MultiSample != D3DMULTISAMPLE_NONE))
        return D3DERR_INVALIDCALL;
    return NewTargetSurface(D3DUSAGE_RENDERTARGET, Width, Height, Format, MultiSample, MultisampleQuality,
                            Lockable != FALSE, ppSurface);
}

HRESULT Device::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                          D3DMULTISAMPLE_TYPE MultiSample, DWORD MultisampleQuality,
                                          BOOL Discard, IDirect3DSurface9** ppSurface,
                                          HANDLE* pSharedHandle) {
    std::lock_guard lock(mutex_);
    Record("CreateDepthStencilSurface", {ArgU(Width), ArgU(Height), ArgU(Format), ArgU(MultiSample),
                                         ArgU(MultisampleQuality), ArgU(Discard)});
    if (!ppSurface || pSharedHandle) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    const FormatInfo* info = FindFormat(Format);
    if (Width == 0 || Height == 0 || Width > caps_.MaxTextureWidth || Height > caps_.MaxTextureHeight ||
        !info || !info->depth || !FormatAllowed(depthFormats_, Format))
        return D3DERR_INVALIDCALL;
    // Whether a depth surface can be locked follows from its format and not from a parameter.
    const bool lockable = Format == D3DFMT_D16_LOCKABLE || Format == D3DFMT_D32F_LOCKABLE;
    return NewTargetSurface(D3DUSAGE_DEPTHSTENCIL, Width, Height, Format, MultiSample, MultisampleQuality,
                            lockable, ppSurface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
    std::lock_guard lock(mutex_);
    Record("CreateOffscreenPlainSurface", {ArgU(Width), ArgU(Height), ArgU(Format), ArgU(Pool)});
    if (!ppSurface || pSharedHandle) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    const FormatInfo* info = FindFormat(Format);
    // Managed lies between the permitted pools in the enumeration, so it needs a test of its own
    // beside the upper bound.
    if (Width == 0 || Height == 0 || !info || info->depth || Pool == D3DPOOL_MANAGED ||
        Pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    // Either list will do, so a system-memory surface can have a format that is a render target
    // but not a texture format. GetRenderTargetData needs this, as its destination must match the
    // target's format. Scratch surfaces skip the size limits and both lists.
    if (Pool != D3DPOOL_SCRATCH &&
        (Width > caps_.MaxTextureWidth || Height > caps_.MaxTextureHeight ||
         (!FormatAllowed(textureFormats_, Format) && !FormatAllowed(renderTargetFormats_, Format))))
        return D3DERR_INVALIDCALL;
    // Usage stays 0, so IsRenderTargetSurface is false for these surfaces. StretchRect therefore
    // refuses them as a colour destination, while ColorFill lets them in by their kind.
    const D3DSURFACE_DESC desc{Format, D3DRTYPE_SURFACE, 0, Pool, D3DMULTISAMPLE_NONE, 0, Width, Height};
    return platform::GuardEntry([&] {
        auto* surface = new Surface(this, Surface::Kind::OffscreenPlain, desc, true);
        surface->AddRefExternal();
        *ppSurface = surface;
        return D3D_OK;
    });
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                        IDirect3DVertexDeclaration9** ppDecl) {
    std::lock_guard lock(mutex_);
    Record("CreateVertexDeclaration", {ArgP(pVertexElements)});
    // The validity test has to come first, because the length and the element range below are
    // taken from the caller's array.
    if (!ppDecl || !DeclarationIsValid(pVertexElements)) return D3DERR_INVALIDCALL;
    const int n = DeclarationLength(pVertexElements);
    return platform::GuardEntry([&] {
        auto* declaration = new VertexDeclaration(this, {pVertexElements, pVertexElements + n});
        declaration->AddRefExternal();
        *ppDecl = declaration;
        return D3D_OK;
    });
}

// ---------------------------------------------------------------------------------------------
// Bindings

HRESULT Device::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) {
    std::lock_guard lock(mutex_);
    Record("SetRenderTarget", {ArgU(RenderTargetIndex), ArgP(pRenderTarget)});
    // The limit is the smaller of the slot array and the device cap, with a cap of 0 counted as 1:
    // index 0 then works and index 1 is refused.
    if (RenderTargetIndex >= std::min<DWORD>(kMaxRenderTargets, std::max<DWORD>(1, caps_.NumSimultaneousRTs)))
        return D3DERR_INVALIDCALL;
    Surface* surface = pRenderTarget ? AsSurface(pRenderTarget) : nullptr;
    // Refuses a pointer that AsSurface cannot resolve, a surface of another device and one without
    // target usage. This happens before the slot is touched, so a failed call leaves the old
    // binding in place; the other setters here work the same way.
    if (pRenderTarget && (!surface || surface->device() != this || !IsRenderTargetSurface(*surface)))
        return D3DERR_INVALIDCALL;
    // Target 0 cannot be emptied by a caller, while the higher slots accept null. SetViewport
    // takes its limits from target 0.
    if (RenderTargetIndex == 0 && !surface) return D3DERR_INVALIDCALL;
    BindSurface(state_.renderTargets[RenderTargetIndex], surface);
    // Setting target 0 sets the viewport and the scissor rectangle to the whole target.
    if (RenderTargetIndex == 0) ResetViewportAndScissor();
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) {
    std::lock_guard lock(mutex_);
    Record("GetRenderTarget", {ArgU(RenderTargetIndex)});
    // Tests the array size and not the device cap. SetRenderTarget does not fill slots beyond the
    // cap, so asking for one gives D3DERR_NOTFOUND and not an invalid call.
    if (!ppRenderTarget || RenderTargetIndex >= kMaxRenderTargets) return D3DERR_INVALIDCALL;
    *ppRenderTarget = state_.renderTargets[RenderTargetIndex];
    // An empty slot gives null together with this code. A bound surface is returned with an added
    // reference, which the caller has to release.
    if (!*ppRenderTarget) return D3DERR_NOTFOUND;
    (*ppRenderTarget)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) {
    std::lock_guard lock(mutex_);
    Record("SetDepthStencilSurface", {ArgP(pNewZStencil)});
    Surface* surface = pNewZStencil ? AsSurface(pNewZStencil) : nullptr;
    if (pNewZStencil &&
        (!surface || surface->device() != this || !(surface->desc().Usage & D3DUSAGE_DEPTHSTENCIL)))
        return D3DERR_INVALIDCALL;
    // Null detaches the depth surface. The viewport and scissor stay as they are, because they
    // follow render target 0.
    BindSurface(state_.depthStencil, surface);
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) {
    std::lock_guard lock(mutex_);
    Record("GetDepthStencilSurface", {});
    if (!ppZStencilSurface) return D3DERR_INVALIDCALL;
    *ppZStencilSurface = state_.depthStencil;
    if (!*ppZStencilSurface) return D3DERR_NOTFOUND;
    (*ppZStencilSurface)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
    std::lock_guard lock(mutex_);
    Record("SetTexture", {ArgU(Stage), ArgP(pTexture)});
    // Sampler numbers have a gap after 15, so the array is indexed by the packed slot, the same
    // one the sampler states use.
    const int slot = SamplerSlot(Stage);
    if (slot < 0) return D3DERR_INVALIDCALL;
    Texture* texture = pTexture ? AsTexture(pTexture) : nullptr;
    // Textures in system memory or scratch cannot be bound. System-memory contents reach a
    // bindable texture through UpdateTexture.
    if (pTexture && (!texture || texture->device() != this || texture->pool() == D3DPOOL_SYSTEMMEM ||
                     texture->pool() == D3DPOOL_SCRATCH))
        return D3DERR_INVALIDCALL;
    Bind(state_.textures[slot], texture);
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
    std::lock_guard lock(mutex_);
    Record("GetTexture", {ArgU(Stage)});
    const int slot = SamplerSlot(Stage);
    if (!ppTexture || slot < 0) return D3DERR_INVALIDCALL;
    *ppTexture = state_.textures[slot];
    // An empty stage is a success with a null result, where GetRenderTarget answers
    // D3DERR_NOTFOUND.
    if (*ppTexture) (*ppTexture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                UINT Stride) {
    std::lock_guard lock(mutex_);
    Record("SetStreamSource", {ArgU(StreamNumber), ArgP(pStreamData), ArgU(OffsetInBytes), ArgU(Stride)});
    if (StreamNumber >= std::min<UINT>(kStreamCount, caps_.MaxStreams) || Stride > caps_.MaxStreamStride)
        return D3DERR_INVALIDCALL;
    VertexBuffer* buffer = pStreamData ? AsVertexBuffer(pStreamData) : nullptr;
    if (pStreamData && (!buffer || buffer->device() != this)) return D3DERR_INVALIDCALL;
    StreamSource& s = state_.streams[StreamNumber];
    Bind(s.buffer, buffer);
    // Stored even when the buffer is null, so the values passed with a null buffer come back from
    // GetStreamSource.
    s.offset = OffsetInBytes;
    s.stride = Stride;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData,
                                UINT* pOffsetInBytes, UINT* pStride) {
    std::lock_guard lock(mutex_);
    Record("GetStreamSource", {ArgU(StreamNumber)});
    if (!ppStreamData || !pOffsetInBytes || !pStride || StreamNumber >= kStreamCount)
        return D3DERR_INVALIDCALL;
    const StreamSource& s = state_.streams[StreamNumber];
    *ppStreamData = s.buffer;
    if (s.buffer) s.buffer->AddRef();
    *pOffsetInBytes = s.offset;
    *pStride = s.stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
    std::lock_guard lock(mutex_);
    Record("SetIndices", {ArgP(pIndexData)});
    IndexBuffer* buffer = pIndexData ? AsIndexBuffer(pIndexData) : nullptr;
    if (pIndexData && (!buffer || buffer->device() != this)) return D3DERR_INVALIDCALL;
    Bind(state_.indices, buffer);
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** ppIndexData) {
    std::lock_guard lock(mutex_);
    Record("GetIndices", {});
    if (!ppIndexData) return D3DERR_INVALIDCALL;
    *ppIndexData = state_.indices;
    if (state_.indices) state_.indices->AddRef();
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD FVF) {
    return platform::GuardEntry([&]() -> HRESULT {
        std::lock_guard lock(mutex_);
        Record("SetFVF", {ArgU(FVF)});
        if (FVF != 0 && FvfVertexSize(FVF) == 0) return D3DERR_INVALIDCALL;
        // An explicit declaration would take precedence in GetVertexDeclaration, so it is dropped
        // when an FVF is set. FVF 0 is accepted and leaves the device with neither.
        Bind<VertexDeclaration>(state_.declaration, nullptr);
        state_.fvf = FVF;
        return D3D_OK;
    });
}

HRESULT Device::GetFVF(DWORD* pFVF) {
    std::lock_guard lock(mutex_);
    Record("GetFVF", {});
    if (!pFVF) return D3DERR_INVALIDCALL;
    *pFVF = state_.fvf;
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) {
    std::lock_guard lock(mutex_);
    Record("SetVertexDeclaration", {ArgP(pDecl)});
    VertexDeclaration* declaration = pDecl ? AsDeclaration(pDecl) : nullptr;
    if (pDecl && (!declaration || declaration->device() != this)) return D3DERR_INVALIDCALL;
    Bind(state_.declaration, declaration);
    // The counterpart of SetFVF: the code is taken from the declaration, so GetFVF agrees with
    // what is bound. Null clears both.
    state_.fvf = declaration ? declaration->fvf() : 0;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) {
    std::lock_guard lock(mutex_);
    Record("GetVertexDeclaration", {});
    if (!ppDecl) return D3DERR_INVALIDCALL;
    *ppDecl = nullptr;
    // A bound declaration wins, and the FVF is consulted when there is none. With neither set the
    // call succeeds and returns null.
    VertexDeclaration* declaration = state_.declaration;
    if (!declaration && state_.fvf != 0) {
        // After SetFVF the device answers with a declaration equivalent to the FVF.
        auto& cached = fvfDeclarations_[state_.fvf];
        // One declaration is built per FVF code and kept by an internal reference, so asking again
        // under the same FVF returns the same object.
        if (!cached) {
            std::vector<D3DVERTEXELEMENT9> elements;
            DeclarationFromFvf(state_.fvf, elements);
            cached = new VertexDeclaration(this, std::move(elements));
            cached->AddRefInternal();
        }
        declaration = cached;
    }
    if (declaration) {
        declaration->AddRef();
        *ppDecl = declaration;
    }
    return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* pShader) {
    std::lock_guard lock(mutex_);
    Record("SetVertexShader", {ArgP(pShader)});
    return pShader ? D3DERR_INVALIDCALL : D3D_OK; // no shader can be created here
}

// SetVertexShader accepts nothing but null, so null with a success code is the accurate answer.
// The pixel shader pair behaves the same way.
HRESULT Device::GetVertexShader(IDirect3DVertexShader9** ppShader) {
    std::lock_guard lock(mutex_);
    Record("GetVertexShader", {});
    if (!ppShader) return D3DERR_INVALIDCALL;
    *ppShader = nullptr;
    return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* pShader) {
    std::lock_guard lock(mutex_);
    Record("SetPixelShader", {ArgP(pShader)});
    return pShader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** ppShader) {
    std::lock_guard lock(mutex_);
    Record("GetPixelShader", {});
    if (!ppShader) return D3DERR_INVALIDCALL;
    *ppShader = nullptr;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Copies

HRESULT Device::UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                              IDirect3DSurface9* pDestinationSurface, const POINT* pDestPoint) {
    std::lock_guard lock(mutex_);
    Record("UpdateSurface",
           {ArgP(pSourceSurface), ArgP(pSourceRect), ArgP(pDestinationSurface), ArgP(pDestPoint)});
    Surface* src = AsSurface(pSourceSurface);
    Surface* dst = AsSurface(pDestinationSurface);
    if (!src || !dst || src->device() != this || dst->device() != this) return D3DERR_INVALIDCALL;
    // The copy goes from system memory to the default pool without conversion, scaling or
    // multisampling. A lock on either side is refused, since the application may be using those
    // bytes through it.
    if (src->desc().Pool != D3DPOOL_SYSTEMMEM || dst->desc().Pool != D3DPOOL_DEFAULT ||
        src->desc().Format != dst->desc().Format || src->format().depth ||
        src->desc().MultiSampleType != D3DMULTISAMPLE_NONE ||
        dst->desc().MultiSampleType != D3DMULTISAMPLE_NONE || src->locked() || dst->locked())
        return D3DERR_INVALIDCALL;
    const RECT r = pSourceRect ? *pSourceRect : WholeRect(*src);
    const LONG dx = pDestPoint ? pDestPoint->x : 0, dy = pDestPoint ? pDestPoint->y : 0;
    // The target takes its size from the source rectangle: (8,8)-(24,16) copied to the point (4,4)
    // covers (4,4)-(20,12).
    const RECT target{dx, dy, dx + (r.right - r.left), dy + (r.bottom - r.top)};
    // Both rectangles must be block-aligned, because CopyRect moves whole blocks. With dx = 2 a
    // DXT target would begin inside a block, so it is refused.
    if (!RectInside(r, *src) || !RectInside(target, *dst) || !BlockAligned(r, *src) ||
        !BlockAligned(target, *dst))
        return D3DERR_INVALIDCALL;
    // dst is synced as well as src, because the rectangle may cover just a part of it and the
    // remaining CPU bytes must be current too. The back end is told of the change after the copy,
    // when the bytes are final.
    backend_->SyncToCpu(*src);
    backend_->SyncToCpu(*dst);
    CopyRect(*src, r, *dst, dx, dy);
    if (dst->container()) dst->container()->MarkDirty();
    backend_->CpuBytesChanged(*dst, &target);
    return D3D_OK;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* pSourceTexture,
                              IDirect3DBaseTexture9* pDestinationTexture) {
    std::lock_guard lock(mutex_);
    Record("UpdateTexture", {ArgP(pSourceTexture), ArgP(pDestinationTexture)});
    Texture* src = AsTexture(pSourceTexture);
    Texture* dst = AsTexture(pDestinationTexture);
    if (!src || !dst || src->device() != this || dst->device() != this) return D3DERR_INVALIDCALL;
    if (src->pool() != D3DPOOL_SYSTEMMEM || dst->pool() != D3DPOOL_DEFAULT || src->format() != dst->format())
        return D3DERR_INVALIDCALL;
    // The source level of the destination's top size is copied down the chain.
    const D3DSURFACE_DESC& top = dst->level(0)->desc();
    // Finds where the destination starts in the source chain. For a 256x256 source with 9 levels
    // and a 64x64 destination with 7, first becomes 2, and levels 2 to 8 go to levels 0 to 6. If
    // no source level has the top size, the call fails.
    UINT first = 0;
    while (first < src->levelCount() &&
           (src->level(first)->desc().Width != top.Width || src->level(first)->desc().Height != top.Height))
        ++first;
    if (first == src->levelCount()) return D3DERR_INVALIDCALL;
    const bool autoGen = (dst->usage() & D3DUSAGE_AUTOGENMIPMAP) != 0;
    const UINT count = autoGen ? 1 : dst->levelCount();
    // first is below levelCount here, so the unsigned subtraction cannot wrap. In the example 9 -
    // 2 = 7 is enough; a source with 8 levels would leave 6 and be refused.
    if (src->levelCount() - first < count) return D3DERR_INVALIDCALL;
    // Locks are checked on all levels involved before the first copy, so a refused call leaves no
    // half-updated chain.
    for (UINT i = 0; i < count; ++i)
        if (src->level(first + i)->locked() || dst->level(i)->locked()) return D3DERR_INVALIDCALL;
    backend_->SyncToCpu(*src);
    backend_->SyncToCpu(*dst);
    for (UINT i = 0; i < count; ++i) {
        Surface* from = src->level(first + i);
        CopyRect(*from, WholeRect(*from), *dst->level(i), 0, 0);
    }
    // The sublevels are built from the new top level, so this follows the copy, and it precedes
    // the notification so that the back end is told about the finished chain.
    if (autoGen) dst->GenerateMipSubLevels();
    dst->MarkDirty();
    backend_->CpuBytesChanged(*dst, nullptr);
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) {
    std::lock_guard lock(mutex_);
    Record("GetRenderTargetData", {ArgP(pRenderTarget), ArgP(pDestSurface)});
    Surface* src = AsSurface(pRenderTarget);
    Surface* dst = AsSurface(pDestSurface);
    if (!src || !dst || src->device() != this || dst->device() != this) return D3DERR_INVALIDCALL;
    if (!IsRenderTargetSurface(*src) || src->desc().MultiSampleType != D3DMULTISAMPLE_NONE ||
        dst->desc().Pool != D3DPOOL_SYSTEMMEM || src->desc().Format != dst->desc().Format ||
        src->desc().Width != dst->desc().Width || src->desc().Height != dst->desc().Height || dst->locked())
        return D3DERR_INVALIDCALL;
    // dst needs no sync here, unlike in UpdateSurface, because the copy replaces all of it.
    backend_->SyncToCpu(*src);
    CopyRect(*src, WholeRect(*src), *dst, 0, 0);
    backend_->CpuBytesChanged(*dst, nullptr);
    return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                            IDirect3DSurface9* pDestSurface, const RECT* pDestRect,
                            D3DTEXTUREFILTERTYPE Filter) {
    std::lock_guard lock(mutex_);
    Record("StretchRect",
           {ArgP(pSourceSurface), ArgP(pSourceRect), ArgP(pDestSurface), ArgP(pDestRect), ArgU(Filter)});
    Surface* src = AsSurface(pSourceSurface);
    Surface* dst = AsSurface(pDestSurface);
    if (!src || !dst || src->device() != this || dst->device() != this || src == dst)
        return D3DERR_INVALIDCALL;
    if (src->desc().Pool != D3DPOOL_DEFAULT || dst->desc().Pool != D3DPOOL_DEFAULT || src->locked() ||
        dst->locked() || Filter > D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    const RECT sr = pSourceRect ? *pSourceRect : WholeRect(*src);
    const RECT dr = pDestRect ? *pDestRect : WholeRect(*dst);
    if (!RectInside(sr, *src) || !RectInside(dr, *dst)) return D3DERR_INVALIDCALL;
    if (src->format().depth || dst->format().depth) {
        // Depth copies: whole surfaces of one format and size, outside a scene.
        if (inScene_ || pSourceRect || pDestRect || src->desc().Format != dst->desc().Format ||
            src->desc().Width != dst->desc().Width || src->desc().Height != dst->desc().Height)
            return D3DERR_INVALIDCALL;
    } else {
        if (!IsRenderTargetSurface(*dst)) return D3DERR_INVALIDCALL;
        const bool same = src->desc().Format == dst->desc().Format;
        // Two different formats are allowed if both are colour formats, because the CPU path can
        // then convert each pixel through ARGB.
        if (!same && (!src->format().colour || !dst->format().colour)) return D3DERR_INVALIDCALL;
    }
    // The back end is asked first. If it returns false, the copy is done on the CPU bytes below.
    if (backend_->StretchRect(*src, sr, *dst, dr, Filter)) return D3D_OK;
    backend_->SyncToCpu(*src);
    backend_->SyncToCpu(*dst);
    const LONG sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    const LONG dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    // Equal size and format need no sampling, so whole rows are copied. Depth copies that reach
    // the CPU path end up here, since the checks above require whole surfaces of one format and
    // size.
    if (sw == dw && sh == dh && src->desc().Format == dst->desc().Format) {
        CopyRect(*src, sr, *dst, dr.left, dr.top);
    } else {
        // Point sampling at pixel centres; the filter only matters to a drawing back end.
        for (LONG y = 0; y < dh; ++y) {
            // Maps the centre of a destination row to a source row. Shrinking 4 rows to 2 reads
            // rows 1 and 3 (1 * 4 / 4 and 3 * 4 / 4); growing 2 rows to 4 reads 0, 0, 1, 1. The
            // quotient stays below sh, so reads remain inside the source rectangle, and the 64-bit
            // product leaves room for large surfaces.
            const LONG syy = sr.top + static_cast<LONG>((2 * y + 1) * static_cast<int64_t>(sh) / (2 * dh));
            for (LONG x = 0; x < dw; ++x) {
                const LONG sxx =
                    sr.left + static_cast<LONG>((2 * x + 1) * static_cast<int64_t>(sw) / (2 * dw));
                const BYTE* from = src->PixelAt(static_cast<UINT>(sxx), static_cast<UINT>(syy));
                BYTE* to = dst->PixelAt(static_cast<UINT>(dr.left + x), static_cast<UINT>(dr.top + y));
                // Pixels of the same format are copied as bytes, so they lose no precision on a
                // detour through ARGB.
                if (src->desc().Format == dst->desc().Format)
                    std::memcpy(to, from, src->format().blockBytes);
                else
                    WriteArgb(dst->desc().Format, ReadArgb(src->desc().Format, from), to);
            }
        }
    }
    if (dst->container()) dst->container()->MarkDirty();
    backend_->CpuBytesChanged(*dst, &dr);
    return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) {
    std::lock_guard lock(mutex_);
    Record("ColorFill", {ArgP(pSurface), ArgP(pRect), ArgU(color)});
    Surface* s = AsSurface(pSurface);
    if (!s || s->device() != this || s->desc().Pool != D3DPOOL_DEFAULT || s->format().depth || s->locked() ||
        !s->format().colour)
        return D3DERR_INVALIDCALL;
    // A plain offscreen surface has no target usage and is admitted by its kind. A level of an
    // ordinary texture is refused.
    if (!IsRenderTargetSurface(*s) && s->kind() != Surface::Kind::OffscreenPlain) return D3DERR_INVALIDCALL;
    const RECT r = pRect ? *pRect : WholeRect(*s);
    if (!RectInside(r, *s)) return D3DERR_INVALIDCALL;
    if (backend_->ColorFill(*s, r, color)) return D3D_OK;
    // The rectangle may leave part of the surface untouched, so the CPU bytes must be current
    // before the fill writes into them.
    backend_->SyncToCpu(*s);
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            WriteArgb(s->desc().Format, color, s->PixelAt(static_cast<UINT>(x), static_cast<UINT>(y)));
    if (s->container()) s->container()->MarkDirty();
    backend_->CpuBytesChanged(*s, &r);
    return D3D_OK;
}

} // namespace platform::d3d9
