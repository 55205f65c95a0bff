// Device lifetime, the implicit swap chain, the cooperative level, Reset and Present.
#include "platform/d3d9/device.h"

#include "platform/base/entry_guard.h"
#include "platform/d3d9/settings.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/user32/user32.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace platform::d3d9 {

// Uses the presentation parameters as given: CreateSwapChain takes sizes, formats and the buffer
// count straight from them. Caps, formats and the display mode come from the adapter entry.
Device::Device(Direct3D* direct3D, const AdapterConfig& adapter, UINT adapterIndex, D3DDEVTYPE type,
               HWND focusWindow, DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& params)
    : direct3D_(direct3D), adapter_(adapterIndex), type_(type), focusWindow_(focusWindow),
      behaviorFlags_(behaviorFlags), caps_(adapter.caps), displayMode_(adapter.displayMode),
      availableTextureMem_(adapter.availableTextureMem), textureFormats_(adapter.textureFormats),
      renderTargetFormats_(adapter.renderTargetFormats), depthFormats_(adapter.depthFormats),
      multiSample_(adapter.multiSample), params_(params) {
    // The adapter entry describes the adapter in general, so the fields that identify this
    // particular device are filled in here.
    caps_.DeviceType = type;
    caps_.AdapterOrdinal = adapterIndex;
    caps_.MasterAdapterOrdinal = adapterIndex;
    // With software vertex processing the device must not claim hardware transform and lighting,
    // so the bit is cleared and the other DevCaps bits stay.
    if (behaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) caps_.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    // The backend gets a partly built device: caps and parameters are set, but there are no
    // surfaces or default states yet.
    backend_ = MakeBackend(*this);
    // A constructor that throws gives back what it made; the destructor does not run.
    const platform::UndoOnThrow undo([this] { DestroySwapChain(); });
    CreateSwapChain();
    SetDefaultStates();
    // Comes after the swap chain and the default states, so that the device is not listed as live
    // before they exist.
    RegisterLiveDevice(this);
    direct3D_->AddRef(); // last, so that a throw above leaves no reference behind
}

// Teardown order matters: the device leaves the live list first, bindings go before the surfaces
// they refer to, and the backend outlives the surfaces. The reference to the Direct3D object is
// given back last.
Device::~Device() {
    UnregisterLiveDevice(this);
    UnbindAll();
    // Declarations cached per FVF code hold an internal reference, separate from the counts that
    // callers manage through Release.
    for (auto& [fvf, declaration] : fvfDeclarations_)
        declaration->ReleaseInternal();
    fvfDeclarations_.clear();
    DestroySwapChain();
    // By now the bindings, cached declarations and swap chain are gone, so a child left here would
    // keep a pointer to a dead device.
    assert(children_.empty());
    backend_.reset();
    direct3D_->Release();
}

void Device::Register(DeviceChild* child) {
    std::lock_guard lock(mutex_);
    children_.insert(child);
}

void Device::Unregister(DeviceChild* child) {
    std::lock_guard lock(mutex_);
    children_.erase(child);
}

bool Device::logging() const {
    return CallLogEnabled();
}

// Takes no lock itself: the methods here call it with mutex_ already held, which is what keeps
// log_ consistent with CallLogCopy and ClearCallLog. Calls are recorded before validation, so
// rejected ones appear too.
void Device::Record(const char* method, std::initializer_list<LoggedArg> args) {
    if (!logging()) return;
    log_.push_back({method, std::vector<LoggedArg>(args)});
}

// Returns a copy made under the lock, so the reader can walk it while further calls are being
// logged.
std::vector<LoggedCall> Device::CallLogCopy() {
    std::lock_guard lock(mutex_);
    return log_;
}

void Device::ClearCallLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

// ---------------------------------------------------------------------------------------------
// Swap chain

HRESULT Device::CreateSwapChain() {
    // One flag covers all back buffers; the depth surface below goes by its format instead.
    const bool lockable = (params_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    for (UINT i = 0; i < params_.BackBufferCount; ++i) {
        const D3DSURFACE_DESC desc{params_.BackBufferFormat, D3DRTYPE_SURFACE,
                                   D3DUSAGE_RENDERTARGET,    D3DPOOL_DEFAULT,
                                   params_.MultiSampleType,  params_.MultiSampleQuality,
                                   params_.BackBufferWidth,  params_.BackBufferHeight};
        backBuffers_.reserve(backBuffers_.size() + 1); // so that the new surface always lands in it
        backBuffers_.push_back(new Surface(this, Surface::Kind::BackBuffer, desc, lockable));
    }
    // Shares size and multisampling with the back buffers, as a depth surface must match the
    // target it is used with.
    if (params_.EnableAutoDepthStencil) {
        const D3DSURFACE_DESC desc{params_.AutoDepthStencilFormat, D3DRTYPE_SURFACE,
                                   D3DUSAGE_DEPTHSTENCIL,          D3DPOOL_DEFAULT,
                                   params_.MultiSampleType,        params_.MultiSampleQuality,
                                   params_.BackBufferWidth,        params_.BackBufferHeight};
        const bool lockableDepth = params_.AutoDepthStencilFormat == D3DFMT_D16_LOCKABLE ||
                                   params_.AutoDepthStencilFormat == D3DFMT_D32F_LOCKABLE;
        autoDepthStencil_ = new Surface(this, Surface::Kind::AutoDepthStencil, desc, lockableDepth);
    }
    // Failed allocations surface as exceptions, not as a result code, which is why the callers
    // here do not test the result.
    return D3D_OK;
}

void Device::DestroySwapChain() {
    // Surfaces are deleted outright, whatever their reference count. In Reset this comes after the
    // check that no held surface is left.
    for (Surface* s : backBuffers_)
        delete s;
    backBuffers_.clear();
    delete autoDepthStencil_;
    // With the list emptied and this pointer cleared, a second call does nothing, and after a
    // constructor failure it handles a half-built chain.
    autoDepthStencil_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Cooperative level, reset, present

HRESULT Device::TestCooperativeLevel() {
    std::lock_guard lock(mutex_);
    Record("TestCooperativeLevel", {});
    switch (level_) {
    case CooperativeLevel::Ok:
        return D3D_OK;
    case CooperativeLevel::Lost:
        return D3DERR_DEVICELOST;
    case CooperativeLevel::NotReset:
        return D3DERR_DEVICENOTRESET;
    }
    // Reached only if level_ holds a value outside the three enumerators.
    return D3D_OK;
}

// Runs in two phases: everything that can refuse the request comes first and leaves the swap chain
// and bindings alone, then the old state is torn down and rebuilt.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    std::lock_guard lock(mutex_);
    Record("Reset", {ArgP(pPresentationParameters)});
    if (!pPresentationParameters) return D3DERR_INVALIDCALL;
    // Like a null pointer, this returns before level_ is touched: a lost device stays lost and
    // does not move to NotReset.
    if (level_ == CooperativeLevel::Lost) return D3DERR_DEVICELOST;
    // Works on a copy, so the caller's structure stays unchanged if the reset is refused.
    D3DPRESENT_PARAMETERS params = *pPresentationParameters;
    HRESULT hr = direct3D_->ResolvePresentParameters(adapter_, type_, focusWindow_, params);
    if (SUCCEEDED(hr)) {
        // Resources in the default pool (and held swap-chain surfaces) must be released first.
        for (DeviceChild* child : children_)
            if (child->BlocksReset()) {
                // One blocking child is enough to refuse the reset, so the search stops at the
                // first.
                hr = D3DERR_INVALIDCALL;
                break;
            }
    }
    if (SUCCEEDED(hr)) hr = OfferDeviceRequest({true, adapter_, type_, behaviorFlags_, params});
    if (FAILED(hr)) {
        // After a refusal TestCooperativeLevel reports D3DERR_DEVICENOTRESET and Present fails
        // until a later Reset succeeds, even if the device was working before.
        level_ = CooperativeLevel::NotReset;
        return hr;
    }
    inScene_ = false;
    // Must come before the swap chain is destroyed, or the bindings would point to deleted
    // surfaces.
    UnbindAll();
    DestroySwapChain();
    // Stored before CreateSwapChain, which reads its sizes and formats from params_.
    params_ = params;
    *pPresentationParameters = params;
    CreateSwapChain();
    SetDefaultStates();
    level_ = CooperativeLevel::Ok;
    // Last, when the new parameters, surfaces and default states are in place.
    backend_->Reset(params_);
    return D3D_OK;
}

HRESULT Device::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                        const void* pDirtyRegion) {
    std::lock_guard lock(mutex_);
    Record("Present", {ArgP(pSourceRect), ArgP(pDestRect), ArgP(hDestWindowOverride), ArgP(pDirtyRegion)});
    // NotReset is reported as lost here as well; TestCooperativeLevel tells the two apart.
    if (level_ != CooperativeLevel::Ok) return D3DERR_DEVICELOST;
    // Rectangles are honoured for windowed swap chains only.
    if ((pSourceRect || pDestRect) && !params_.Windowed) return D3DERR_INVALIDCALL;
    // Rejects empty and inverted rectangles: left 10 with right 10 fails. Null entries are
    // skipped.
    for (const RECT* r : {pSourceRect, pDestRect})
        if (r && (r->left >= r->right || r->top >= r->bottom)) return D3DERR_INVALIDCALL;
    HWND window = hDestWindowOverride ? hDestWindowOverride : params_.hDeviceWindow;
    const HRESULT presented = backend_->Present(pSourceRect, pDestRect, window);
    // The window copy is an extra: its failure does not change the result, which comes from the
    // backend.
    if (SUCCEEDED(presented) && params_.Windowed) CopyToWindow(pSourceRect, pDestRect, window);
    return presented;
}

// A windowed frame is shown by copying it into the window's pixels, so that whatever paints or
// captures the window (a dialog saved as a picture) sees the 3D view. Only visible windows get a
// copy: a frame for a hidden or foreign window costs no read-back.
void Device::CopyToWindow(const RECT* source, const RECT* dest, HWND window) {
    // The back-buffer test covers a swap chain with a count of 0, which would make the access
    // below invalid.
    if (!window || !IsWindow(window) || !IsWindowVisible(window) || backBuffers_.empty()) return;
    Surface& back = *backBuffers_[0];
    const D3DSURFACE_DESC& desc = back.desc();
    // The copy below assumes 4 bytes per pixel in the layout of a 32-bit bitmap; other formats are
    // left out.
    if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8) return;
    RECT from = source ? *source : RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    // Clips the source to the surface: -10,0 to 100,50 on a 640x480 buffer becomes 0,0 to 100,50,
    // so 100 pixels wide. A rectangle wholly outside gives a size of zero or less and ends the
    // copy.
    from.left = std::max<LONG>(from.left, 0), from.top = std::max<LONG>(from.top, 0);
    from.right = std::min<LONG>(from.right, static_cast<LONG>(desc.Width));
    from.bottom = std::min<LONG>(from.bottom, static_cast<LONG>(desc.Height));
    const int width = from.right - from.left, height = from.bottom - from.top;
    if (width <= 0 || height <= 0) return;
    // Needed before PixelAt, so that the CPU copy holds what the backend drew.
    backend_->SyncToCpu(back);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows, as the surface holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return;
    // Goes row by row because the surface may space its rows differently; at 32 bits the bitmap's
    // rows have no padding, so they are exactly width * 4 bytes apart.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(y) * width * 4,
                    back.PixelAt(static_cast<UINT>(from.left), static_cast<UINT>(from.top + y)),
                    static_cast<size_t>(width) * 4);
    HDC dc = GetDC(window);
    HDC memory = dc ? CreateCompatibleDC(dc) : nullptr;
    if (memory) {
        // The old object is kept because a bitmap must be deselected before DeleteObject can free
        // it.
        HGDIOBJ old = SelectObject(memory, bitmap);
        const int x = dest ? dest->left : 0, y = dest ? dest->top : 0;
        // Scales only if the sizes differ: 640x480 into a 320x240 rectangle is stretched, while
        // without a destination the frame lands unscaled at 0,0.
        if (dest && (dest->right - dest->left != width || dest->bottom - dest->top != height))
            StretchBlt(dc, x, y, dest->right - dest->left, dest->bottom - dest->top, memory, 0, 0, width,
                       height, SRCCOPY);
        else
            BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (dc) ReleaseDC(window, dc);
    DeleteObject(bitmap);
}

HRESULT Device::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                              IDirect3DSurface9** ppBackBuffer) {
    std::lock_guard lock(mutex_);
    Record("GetBackBuffer", {ArgU(iSwapChain), ArgU(iBackBuffer), ArgU(Type)});
    if (!ppBackBuffer) return D3DERR_INVALIDCALL;
    *ppBackBuffer = nullptr;
    // There is just the implicit swap chain, number 0. The caller's pointer has already been set
    // to null, so a refusal leaves no stale value in it.
    if (iSwapChain != 0 || iBackBuffer >= backBuffers_.size() || Type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    backBuffers_[iBackBuffer]->AddRef();
    *ppBackBuffer = backBuffers_[iBackBuffer];
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Device information

UINT Device::GetAvailableTextureMem() {
    std::lock_guard lock(mutex_);
    Record("GetAvailableTextureMem", {});
    // Reported to the nearest megabyte, as the runtime does.
    constexpr UINT kMegabyte = 1024 * 1024;
    // Adding half a megabyte before the division rounds to nearest instead of down: 10,000,000
    // becomes 10,524,288, divides to 10 and gives 10,485,760.
    return (availableTextureMem_ + kMegabyte / 2) / kMegabyte * kMegabyte;
}

// Nothing is evicted; the call is logged and reported as successful.
HRESULT Device::EvictManagedResources() {
    std::lock_guard lock(mutex_);
    Record("EvictManagedResources", {});
    return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D9** ppD3D9) {
    std::lock_guard lock(mutex_);
    Record("GetDirect3D", {});
    if (!ppD3D9) return D3DERR_INVALIDCALL;
    // This reference belongs to the caller and is separate from the one the device took in its
    // constructor.
    direct3D_->AddRef();
    *ppD3D9 = direct3D_;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* pCaps) {
    std::lock_guard lock(mutex_);
    Record("GetDeviceCaps", {});
    if (!pCaps) return D3DERR_INVALIDCALL;
    *pCaps = caps_;
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) {
    std::lock_guard lock(mutex_);
    Record("GetDisplayMode", {ArgU(iSwapChain)});
    if (!pMode || iSwapChain != 0) return D3DERR_INVALIDCALL;
    *pMode = displayMode_;
    // A full-screen device sets the mode itself, so the back-buffer size replaces the stored
    // desktop mode; the remaining fields stay as stored.
    if (!params_.Windowed) {
        pMode->Width = params_.BackBufferWidth;
        pMode->Height = params_.BackBufferHeight;
        // A display mode has no alpha channel, so an A8R8G8B8 back buffer is reported as X8R8G8B8.
        pMode->Format =
            params_.BackBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_X8R8G8B8 : params_.BackBufferFormat;
    }
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) {
    std::lock_guard lock(mutex_);
    Record("GetCreationParameters", {});
    if (!pParameters) return D3DERR_INVALIDCALL;
    *pParameters = {adapter_, type_, focusWindow_, behaviorFlags_};
    return D3D_OK;
}

} // namespace platform::d3d9
