// The IDirect3D9 object: adapter enumeration, format checks and device creation.
#include "platform/base/entry_guard.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/formats.h"
#include "platform/d3d9/settings.h"

#include <algorithm>

namespace platform::d3d9 {
namespace {

// The format lists are unsorted as far as this code knows, so lookup is a linear scan, and an
// empty list supports nothing.
bool Contains(const std::vector<D3DFORMAT>& list, D3DFORMAT f) {
    return std::find(list.begin(), list.end(), f) != list.end();
}

// This mask isolates the vertex processing bits so that CreateDevice can test that exactly one of
// them is set.
constexpr DWORD kVertexProcessingFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                         D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                         D3DCREATE_MIXED_VERTEXPROCESSING;

} // namespace

Direct3D::Direct3D(std::vector<AdapterConfig> adapters) : adapters_(std::move(adapters)) {}

// Turns an ordinal into its configuration, or null when out of range; the public methods rely on
// that null for their bounds check. The pointer refers to an element of adapters_, so it stays
// good only while that vector is neither resized nor destroyed.
const AdapterConfig* Direct3D::adapter(UINT index) const {
    return index < adapters_.size() ? &adapters_[index] : nullptr;
}

// Callers report a missing type as D3DERR_NOTAVAILABLE, and keep D3DERR_INVALIDCALL for a bad
// adapter ordinal or bad arguments.
bool Direct3D::TypeSupported(const AdapterConfig& a, D3DDEVTYPE type) const {
    return std::find(a.deviceTypes.begin(), a.deviceTypes.end(), type) != a.deviceTypes.end();
}

UINT Direct3D::GetAdapterCount() {
    return static_cast<UINT>(adapters_.size());
}

HRESULT Direct3D::GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) {
    const AdapterConfig* a = adapter(Adapter);
    if (!a || !pIdentifier) return D3DERR_INVALIDCALL;
    *pIdentifier = a->identifier;
    return D3D_OK;
}

// Gives the bound for the Mode argument of EnumAdapterModes. Both compare formats exactly, so the
// two must keep the same filter. A bad ordinal yields 0, as this signature has no error code.
UINT Direct3D::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) {
    const AdapterConfig* a = adapter(Adapter);
    if (!a) return 0;
    return static_cast<UINT>(std::count_if(a->modes.begin(), a->modes.end(),
                                           [&](const D3DDISPLAYMODE& m) { return m.Format == Format; }));
}

HRESULT Direct3D::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) {
    const AdapterConfig* a = adapter(Adapter);
    if (!a || !pMode) return D3DERR_INVALIDCALL;
    // Counts only modes of the requested format, so Mode is a position among the matches and not
    // in the whole list. With formats X8R8G8B8, R5G6B5, X8R8G8B8, asking for X8R8G8B8 and Mode 1
    // returns the third entry.
    UINT index = 0;
    for (const D3DDISPLAYMODE& m : a->modes) {
        if (m.Format != Format) continue;
        if (index++ == Mode) {
            *pMode = m;
            return D3D_OK;
        }
    }
    // Reaching the end means Mode is at or past the number of matches, which is how a caller's
    // enumeration loop learns to stop.
    return D3DERR_INVALIDCALL;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
    const AdapterConfig* a = adapter(Adapter);
    if (!a || !pMode) return D3DERR_INVALIDCALL;
    *pMode = a->displayMode;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat,
                                  D3DFORMAT BackBufferFormat, BOOL bWindowed) {
    const AdapterConfig* a = adapter(Adapter);
    if (!a) return D3DERR_INVALIDCALL;
    if (!TypeSupported(*a, DevType)) return D3DERR_NOTAVAILABLE;
    if (!IsDisplayFormat(AdapterFormat) || !Contains(a->displayFormats, AdapterFormat))
        return D3DERR_NOTAVAILABLE;
    // A window shares the desktop, so its adapter format has to equal the current display mode;
    // full screen may name another supported display format.
    if (bWindowed && AdapterFormat != a->displayMode.Format) return D3DERR_NOTAVAILABLE;
    // An unknown back buffer format means "use the desktop's" and makes sense only in a window.
    // ResolvePresentParameters applies the same rule.
    if (BackBufferFormat == D3DFMT_UNKNOWN) return bWindowed ? D3D_OK : D3DERR_INVALIDCALL;
    return BackBufferMatchesDisplay(AdapterFormat, BackBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Picks the list to search from the usage first and the resource type second: depth usage, then
// render target usage, then plain surfaces, then everything else as a texture.
HRESULT Direct3D::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                    D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
    const AdapterConfig* a = adapter(Adapter);
    if (!a) return D3DERR_INVALIDCALL;
    if (!TypeSupported(*a, DeviceType) || !Contains(a->displayFormats, AdapterFormat))
        return D3DERR_NOTAVAILABLE;
    // Depth usage is settled here by the depth list alone, so neither the resource type nor the
    // mipmap check below affects it.
    if (Usage & D3DUSAGE_DEPTHSTENCIL)
        return Contains(a->depthFormats, CheckFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (Usage & D3DUSAGE_RENDERTARGET) {
        if (!Contains(a->renderTargetFormats, CheckFormat)) return D3DERR_NOTAVAILABLE;
    } else if (RType == D3DRTYPE_SURFACE) {
        // A plain surface needs no sampling or rendering ability in particular, so a format from
        // either list will do.
        if (!Contains(a->textureFormats, CheckFormat) && !Contains(a->renderTargetFormats, CheckFormat))
            return D3DERR_NOTAVAILABLE;
    } else if (!Contains(a->textureFormats, CheckFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    // D3DOK_NOAUTOGEN is a success code: the format is usable, but its mip levels will not be
    // generated. Callers testing with SUCCEEDED see it as supported.
    if ((Usage & D3DUSAGE_AUTOGENMIPMAP) && !(a->caps.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP))
        return D3DOK_NOAUTOGEN;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat,
                                             BOOL Windowed, D3DMULTISAMPLE_TYPE MultiSampleType,
                                             DWORD* pQualityLevels) {
    const AdapterConfig* a = adapter(Adapter);
    if (!a || MultiSampleType > D3DMULTISAMPLE_16_SAMPLES || MultiSampleType < 0) return D3DERR_INVALIDCALL;
    if (!TypeSupported(*a, DeviceType)) return D3DERR_NOTAVAILABLE;
    if (!FindFormat(SurfaceFormat)) return D3DERR_NOTAVAILABLE;
    // Cleared before the search so that an unsupported sample type reports 0 levels. The failures
    // above return earlier and leave the caller's value untouched.
    if (pQualityLevels) *pQualityLevels = 0;
    if (MultiSampleType == D3DMULTISAMPLE_NONE) {
        if (pQualityLevels) *pQualityLevels = 1;
        return D3D_OK;
    }
    for (const MultiSampleSupport& m : a->multiSample) {
        if (m.type != MultiSampleType) continue;
        // A supported type has at least quality level 0, so a configured count of 0 is reported as
        // 1. ResolvePresentParameters uses the same minimum when it checks MultiSampleQuality;
        // keep the two in step.
        if (pQualityLevels) *pQualityLevels = std::max<DWORD>(1, m.qualityLevels);
        return D3D_OK;
    }
    return D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                         D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) {
    const AdapterConfig* a = adapter(Adapter);
    if (!a) return D3DERR_INVALIDCALL;
    if (!TypeSupported(*a, DeviceType) || !Contains(a->displayFormats, AdapterFormat))
        return D3DERR_NOTAVAILABLE;
    const FormatInfo* rt = FindFormat(RenderTargetFormat);
    // The formats are judged separately: the target must be a known colour format and the other
    // must be in the adapter's depth list. Nothing compares the two with each other.
    if (!rt || rt->depth || !Contains(a->depthFormats, DepthStencilFormat)) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
    const AdapterConfig* a = adapter(Adapter);
    if (!a || !pCaps) return D3DERR_INVALIDCALL;
    if (!TypeSupported(*a, DeviceType)) return D3DERR_NOTAVAILABLE;
    *pCaps = a->caps;
    // The stored caps are per adapter, so the fields that depend on the request are filled in on
    // the copy. Each adapter is reported as its own master.
    pCaps->DeviceType = DeviceType;
    pCaps->AdapterOrdinal = Adapter;
    pCaps->MasterAdapterOrdinal = Adapter;
    return D3D_OK;
}

HMONITOR Direct3D::GetAdapterMonitor(UINT Adapter) {
    const AdapterConfig* a = adapter(Adapter);
    return a ? a->monitor : nullptr;
}

// Validates the presentation parameters and fills in their defaults in place. An error can leave p
// partly changed, so callers should pass a copy, as CreateDevice does.
HRESULT Direct3D::ResolvePresentParameters(UINT index, D3DDEVTYPE type, HWND focusWindow,
                                           D3DPRESENT_PARAMETERS& p) const {
    const AdapterConfig* a = adapter(index);
    if (!a) return D3DERR_INVALIDCALL;
    // D3DSWAPEFFECT_DISCARD is 1, so a zero-filled structure with no swap effect chosen is
    // rejected here.
    if (p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
    if (p.BackBufferCount > D3DPRESENT_BACK_BUFFERS_MAX) return D3DERR_INVALIDCALL;
    if (p.SwapEffect == D3DSWAPEFFECT_COPY && p.BackBufferCount > 1) return D3DERR_INVALIDCALL;
    // Zero back buffers means one. A copy swap chain may therefore ask for 0 or 1, and both end up
    // as 1.
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    if (p.Windowed) {
        if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = a->displayMode.Format;
        // Only a dimension left at zero is replaced. With width 800, height 0 and a client area of
        // 1024x768, the result is 800x768.
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
            UINT w = a->displayMode.Width, h = a->displayMode.Height;
            // The device window takes precedence over the focus window. If no client size can be
            // obtained, the display mode's size stays in place as the default.
            HWND window = p.hDeviceWindow ? p.hDeviceWindow : focusWindow;
            UINT cw = 0, ch = 0;
            if (WindowClientSize(window, cw, ch)) w = cw, h = ch;
            // A window without client area still gets a one-pixel back buffer.
            if (p.BackBufferWidth == 0) p.BackBufferWidth = std::max(1u, w);
            if (p.BackBufferHeight == 0) p.BackBufferHeight = std::max(1u, h);
        }
        if (p.FullScreen_RefreshRateInHz != 0) return D3DERR_INVALIDCALL;
        if (!TypeSupported(*a, type) || !BackBufferMatchesDisplay(a->displayMode.Format, p.BackBufferFormat))
            return D3DERR_NOTAVAILABLE;
    } else {
        if (!focusWindow || p.BackBufferFormat == D3DFMT_UNKNOWN) return D3DERR_INVALIDCALL;
        // Full screen gets no size defaults: width and height must equal those of a listed mode
        // whose format suits the back buffer.
        const auto mode = std::find_if(a->modes.begin(), a->modes.end(), [&](const D3DDISPLAYMODE& m) {
            return m.Width == p.BackBufferWidth && m.Height == p.BackBufferHeight &&
                   BackBufferMatchesDisplay(m.Format, p.BackBufferFormat);
        });
        if (mode == a->modes.end()) return D3DERR_INVALIDCALL;
        if (!TypeSupported(*a, type)) return D3DERR_NOTAVAILABLE;
    }
    // Both branches have settled the back buffer format by now, so this check covers the format
    // taken from the desktop as well as one given by the caller.
    const FormatInfo* bb = FindFormat(p.BackBufferFormat);
    if (!bb || bb->depth || !Contains(a->renderTargetFormats, p.BackBufferFormat)) return D3DERR_INVALIDCALL;
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE) {
        // Multisampling requires the discard swap effect and a back buffer that is not lockable.
        if (p.SwapEffect != D3DSWAPEFFECT_DISCARD || (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER))
            return D3DERR_INVALIDCALL;
        const auto m = std::find_if(a->multiSample.begin(), a->multiSample.end(),
                                    [&](const MultiSampleSupport& s) { return s.type == p.MultiSampleType; });
        // Quality is a zero-based index below the level count: with 4 levels, 0 to 3 pass, and
        // with a configured 0 only quality 0 does.
        if (m == a->multiSample.end() || p.MultiSampleQuality >= std::max<DWORD>(1, m->qualityLevels))
            return D3DERR_INVALIDCALL;
    } else if (p.MultiSampleQuality != 0) {
        return D3DERR_INVALIDCALL;
    }
    if (p.EnableAutoDepthStencil) {
        const FormatInfo* ds = FindFormat(p.AutoDepthStencilFormat);
        if (!ds || !ds->depth || !Contains(a->depthFormats, p.AutoDepthStencilFormat))
            return D3DERR_INVALIDCALL;
    }
    // Render targets are bounded by the texture size limit, as drivers do.
    if (p.BackBufferWidth > a->caps.MaxTextureWidth || p.BackBufferHeight > a->caps.MaxTextureHeight)
        return D3DERR_OUTOFVIDEOMEMORY;
    return D3D_OK;
}

// Checks the arguments and behaviour flags, resolves the parameters, offers the request, and only
// then builds the device. The output pointer is nulled early, so later failures leave it null.
HRESULT Direct3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                               D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice9** ppReturnedDeviceInterface) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!ppReturnedDeviceInterface || !pPresentationParameters) return D3DERR_INVALIDCALL;
        *ppReturnedDeviceInterface = nullptr;
        const AdapterConfig* a = adapter(Adapter);
        if (!a) return D3DERR_INVALIDCALL;
        const DWORD vp = BehaviorFlags & kVertexProcessingFlags;
        // Comparing against each single flag rejects both none and combinations: software (0x20)
        // with hardware (0x40) gives 0x60, which matches nothing.
        if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
            vp != D3DCREATE_MIXED_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        if (!TypeSupported(*a, DeviceType)) return D3DERR_NOTAVAILABLE;
        if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && !(a->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
            return D3DERR_INVALIDCALL;
        if ((BehaviorFlags & D3DCREATE_PUREDEVICE) && !(a->caps.DevCaps & D3DDEVCAPS_PUREDEVICE))
            return D3DERR_INVALIDCALL;

        // Working on a copy keeps the caller's structure unchanged if resolving or the offer
        // fails.
        D3DPRESENT_PARAMETERS params = *pPresentationParameters;
        HRESULT hr = ResolvePresentParameters(Adapter, DeviceType, hFocusWindow, params);
        if (FAILED(hr)) return hr;
        // The offer comes after resolving, so it carries final sizes and formats, and a failure
        // code from it stops creation.
        hr = OfferDeviceRequest({false, Adapter, DeviceType, BehaviorFlags, params});
        if (FAILED(hr)) return hr;
        // As on Windows, the resolved values are written back into the caller's parameters.
        *pPresentationParameters = params;
        *ppReturnedDeviceInterface =
            new Device(this, *a, Adapter, DeviceType, hFocusWindow, BehaviorFlags, params);
        return D3D_OK;
    });
}

} // namespace platform::d3d9

IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion) {
    return platform::GuardEntry<IDirect3D9*>(nullptr, nullptr, [&]() -> IDirect3D9* {
        using namespace platform::d3d9;
        // The debug runtime's flag (top bit) is accepted with the version.
        if ((SDKVersion & 0x7fffffff) != D3D_SDK_VERSION || !Direct3DAvailable()) return nullptr;
        return new Direct3D(Adapters());
    });
}
