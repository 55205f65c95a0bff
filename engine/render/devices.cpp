// The Direct3D 9 layer of the engine: loading Direct3D, monitors, adapters, device creation with
// its fallbacks, resizing, and the suspend broadcast to engines in other processes.
#include "engine/render/devices.h"

#include "platform/win32/modules.h"
#include "platform/win32/threads.h"

#include <algorithm>

namespace {

using Direct3DCreate9Fn = IDirect3D9* (*)(UINT);

// The Direct3D 9 layer stands in for the system's "d3d9.dll"; the engine reaches it by name.
const bool g_direct3DModuleRegistered = [] {
    platform::win32::RegisterLinkedModule("d3d9",
                                          {platform::win32::Export("Direct3DCreate9", &Direct3DCreate9)});
    return true;
}();

// In order of preference: Create keeps the first type that passes its tests for an adapter.
constexpr D3DDEVTYPE kDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
// Stencil formats first; D32 before D16.
constexpr D3DFORMAT kDepthFormats[] = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1, D3DFMT_D32, D3DFMT_D16};
constexpr int kHighestMultiSampleType = D3DMULTISAMPLE_16_SAMPLES;
constexpr DWORD kMinHardwareLights = 8;

// data is the address of the list to fill. Returning TRUE keeps the enumeration going to the next
// monitor.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT rect, LPARAM data) {
    reinterpret_cast<std::vector<MonitorRecord>*>(data)->push_back({*rect, monitor});
    return TRUE;
}

// A format must both exist as a depth surface and work with a render target in the display format,
// which is the format CreateDevices gives the back buffer. out is left unchanged when none fits.
bool FindDepthFormat(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT& out) {
    for (D3DFORMAT f : kDepthFormats)
        if (SUCCEEDED(
                d3d->CheckDeviceFormat(adapter, type, display, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, f)) &&
            SUCCEEDED(d3d->CheckDepthStencilMatch(adapter, type, display, display, f))) {
            out = f;
            return true;
        }
    return false;
}

// The first of these decides: a HAL device, an A8R8G8B8 desktop, an X8R8G8B8 desktop, more
// simultaneous textures.
bool Better(const AdapterRecord& r, const AdapterRecord& choice) {
    if (r.deviceType == D3DDEVTYPE_HAL && choice.deviceType != D3DDEVTYPE_HAL) return true;
    if (r.displayFormat == D3DFMT_A8R8G8B8 && choice.displayFormat != D3DFMT_A8R8G8B8) return true;
    if (r.displayFormat == D3DFMT_X8R8G8B8 && choice.displayFormat != D3DFMT_X8R8G8B8) return true;
    // Strictly more, so between equal adapters the earlier choice stays.
    return r.caps.MaxSimultaneousTextures > choice.caps.MaxSimultaneousTextures;
}

// Hardware processing needs both the capability and enough lights: an adapter that transforms in
// hardware but lights only 4 at once is treated as software, one with 8 is not.
bool SoftwareVertexProcessing(const D3DCAPS9& caps) {
    return !(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) || caps.MaxActiveLights < kMinHardwareLights;
}

// Lowered until the adapter takes it: a type of 2 falls to 0 (there is no type 1 to fall to),
// any other type by one.
D3DMULTISAMPLE_TYPE LowerMultiSample(D3DMULTISAMPLE_TYPE type) {
    // From 4 the steps are 3, 2, 0. The caller must stop at D3DMULTISAMPLE_NONE, from which the
    // subtraction would leave the valid range.
    return type == D3DMULTISAMPLE_2_SAMPLES ? D3DMULTISAMPLE_NONE
                                            : static_cast<D3DMULTISAMPLE_TYPE>(type - 1);
}

} // namespace

UINT SuspendGraphicsMessage() {
    // Registered on the first call and kept. Windows gives every process that registers the same
    // name the same number, which lets engines in different processes understand each other.
    static const UINT message = RegisterWindowMessageA(kSuspendGraphicsMessageName);
    return message;
}

AllDevices_::AllDevices_(const EngineStartParams& params) {
    (void)g_direct3DModuleRegistered;
    Create(params);
}

// Runs in stages and returns at the first one that fails. Whatever was acquired by then stays in
// the members for the destructor to release.
void AllDevices_::Create(const EngineStartParams& params) {
    // Devices are created only on the device thread, so without it nothing is loaded.
    if (!queue.ThreadId()) return;
    d3d9Module = LoadLibraryA("d3d9.dll");
    if (!d3d9Module) return;
    const auto create = reinterpret_cast<Direct3DCreate9Fn>(GetProcAddress(d3d9Module, "Direct3DCreate9"));
    if (!create) {
        FreeLibrary(d3d9Module);
        // Nulled so that the destructor does not free the module a second time.
        d3d9Module = nullptr;
        return;
    }
    direct3D = create(D3D_SDK_VERSION);
    if (!direct3D) return;
    // From here on an early return leaves this status; it becomes complete only after all devices
    // exist.
    status = kDeviceStatusIncomplete;

    const UINT adapterCount = direct3D->GetAdapterCount();
    if (adapterCount == 0) return;

    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    // CombineRgn needs an existing region as its target, so the union starts from an empty one.
    // Monitors of different heights give a region that is not a rectangle, and back buffers are
    // clipped to that shape rather than to its bounding box.
    desktopRegion = CreateRectRgn(0, 0, 0, 0);
    for (const MonitorRecord& m : monitors) {
        HRGN r = CreateRectRgnIndirect(&m.rect);
        CombineRgn(desktopRegion, desktopRegion, r, RGN_OR);
        DeleteObject(r);
    }

    std::vector<AdapterRecord> records;
    for (UINT adapter = 0; adapter < adapterCount; ++adapter) {
        D3DDISPLAYMODE mode{};
        // A skipped adapter leaves no record, so positions in records can differ from adapter
        // numbers; each record carries its own number.
        if (FAILED(direct3D->GetAdapterDisplayMode(adapter, &mode))) continue;
        MONITORINFO info{};
        // GetMonitorInfoA checks the size field and fails when it is not set.
        info.cbSize = sizeof info;
        RECT monitorRect{0, 0, static_cast<LONG>(mode.Width), static_cast<LONG>(mode.Height)};
        // Without a known monitor the adapter's desktop is taken to start at the origin.
        if (GetMonitorInfoA(direct3D->GetAdapterMonitor(adapter), &info)) monitorRect = info.rcMonitor;
        for (D3DDEVTYPE type : kDeviceTypes) {
            // Fresh for each type, so capabilities or a depth format found for a refused type do
            // not leak into the next.
            AdapterRecord r{};
            if (FAILED(direct3D->CheckDeviceType(adapter, type, mode.Format, mode.Format, TRUE)) ||
                !FindDepthFormat(direct3D, adapter, type, mode.Format, r.depthFormat) ||
                FAILED(direct3D->GetDeviceCaps(adapter, type, &r.caps)))
                continue;
            r.adapter = adapter;
            // The two pairs start equal, but the fallback sizes in CreateDevices may lower width
            // and height, while the display size keeps the desktop's.
            r.width = r.displayWidth = mode.Width;
            r.height = r.displayHeight = mode.Height;
            r.monitorRect = monitorRect;
            r.displayFormat = mode.Format;
            r.deviceType = type;
            // These limits are the highest over all usable adapters, not those of the chosen one.
            maxTextureWidth = std::max<UINT>(maxTextureWidth, r.caps.MaxTextureWidth);
            maxTextureHeight = std::max<UINT>(maxTextureHeight, r.caps.MaxTextureHeight);
            maxTextureBlendStages = std::max<UINT>(maxTextureBlendStages, r.caps.MaxTextureBlendStages);
            records.push_back(r);
            // The first type that passes is enough, so an adapter has at most one record.
            break;
        }
    }
    if (records.empty()) return;

    // An index into records, not an adapter number; CreateDevices compares it with its own index
    // to find the default device.
    size_t chosen = 0;
    for (size_t i = 1; i < records.size(); ++i)
        if (Better(records[i], records[chosen])) chosen = i;

    // Every device shares the lowest type that every adapter accepts; a wanted type outside the
    // types Direct3D knows is taken as the nearest one.
    auto multiSample =
        static_cast<D3DMULTISAMPLE_TYPE>(std::clamp(params.multiSampleType, 0, kHighestMultiSampleType));
    // Each adapter starts from what the previous one left, so the type only goes down: if 4 is
    // wanted and the first adapter refuses 4 and 3 but takes 2, the second is asked about 2.
    // D3DMULTISAMPLE_NONE ends the loop without a query.
    for (const AdapterRecord& r : records)
        while (multiSample != D3DMULTISAMPLE_NONE &&
               FAILED(direct3D->CheckDeviceMultiSampleType(r.adapter, D3DDEVTYPE_HAL, r.displayFormat, TRUE,
                                                           multiSample, nullptr)))
            multiSample = LowerMultiSample(multiSample);

    // Devices created before a failure stay in the queue's list, and the destructor releases them.
    if (!CreateDevices(params, records, chosen, multiSample)) return;
    status = kDeviceStatusComplete;
    initialised = 1;
}

// Makes one windowed device per record and then, if asked for, one full-screen device per record.
// It stops at the first device that cannot be created at all. multiSample is a copy, so lowering
// it affects the rest of this call and nothing else.
bool AllDevices_::CreateDevices(const EngineStartParams& params, std::vector<AdapterRecord>& records,
                                size_t chosen, D3DMULTISAMPLE_TYPE multiSample) {
    const HWND desktop = GetDesktopWindow();
    for (int pass = 0; pass < (params.addFullScreenDevices ? 2 : 1); ++pass) {
        const bool fullScreen = pass == 1;
        for (size_t index = 0; index < records.size(); ++index) {
            // A reference on purpose: a size lowered by the fallbacks is kept in the record, and
            // the full-screen pass starts from it.
            AdapterRecord& r = records[index];
            D3DPRESENT_PARAMETERS p{};
            p.BackBufferFormat = r.displayFormat;
            p.BackBufferCount = 1;
            p.MultiSampleType = fullScreen ? D3DMULTISAMPLE_NONE : multiSample;
            p.MultiSampleQuality = 0;
            p.SwapEffect = D3DSWAPEFFECT_DISCARD;
            p.hDeviceWindow = desktop;
            p.Windowed = fullScreen ? FALSE : TRUE;
            p.EnableAutoDepthStencil = TRUE;
            p.AutoDepthStencilFormat = r.depthFormat;
            p.Flags = 0;
            p.FullScreen_RefreshRateInHz = 0;
            p.PresentationInterval = fullScreen ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_DEFAULT;

            // Mixed processing lets a device switch between hardware and software vertices later;
            // an adapter below the limits gets software only.
            DWORD flags = SoftwareVertexProcessing(r.caps) ? D3DCREATE_SOFTWARE_VERTEXPROCESSING
                                                           : D3DCREATE_MIXED_VERTEXPROCESSING;
            if (params.preserveFpu) flags |= D3DCREATE_FPU_PRESERVE;
            // Direct3D then does its own locking, which matters because resets and releases come
            // from the device thread.
            flags |= D3DCREATE_MULTITHREADED;
            D3DADAPTER_IDENTIFIER9 identifier{};
            if (SUCCEEDED(direct3D->GetAdapterIdentifier(r.adapter, 0, &identifier)) &&
                identifier.VendorId == kNvidiaVendorId)
                hasNvidiaAdapter = 1;

            IDirect3DDevice9* d3dDevice = nullptr;
            auto attempt = [&](UINT width, UINT height) {
                p.BackBufferWidth = width;
                p.BackBufferHeight = height;
                // CreateDevice may write the values it really used into the parameters. They are
                // taken over only after success, so a failed attempt does not spoil the next one's
                // input.
                D3DPRESENT_PARAMETERS used = p;
                CreateDeviceArgs args{direct3D, r.adapter, r.deviceType, desktop, flags, &used, &d3dDevice};
                if (FAILED(queue.PostCreateDevice(args)) || !d3dDevice) return false;
                p = used;
                return true;
            };
            bool created = false;
            bool zeroSize = false;
            if (params.createTinyBackBuffers) {
                created = attempt(1, 1);
                // Remembers that 1 by 1 is only a placeholder and not a real size.
                zeroSize = created;
            } else {
                // The attempts go from best to worst: the full size, the full size after other
                // engines were asked to suspend, the same without antialiasing, the fallback
                // sizes, and finally 1 by 1.
                created = attempt(r.width, r.height);
                if (!created) {
                    // Engines in other processes may hold the video memory this device needs, so
                    // they are asked to let go before the same size is tried again.
                    BroadcastSuspend();
                    created = attempt(r.width, r.height);
                }
                if (!created && p.MultiSampleType != D3DMULTISAMPLE_NONE) {
                    // Without antialiasing from here on, for this device and every later one.
                    p.MultiSampleType = D3DMULTISAMPLE_NONE;
                    multiSample = D3DMULTISAMPLE_NONE;
                    BroadcastSuspend();
                    created = attempt(r.width, r.height);
                }
                for (const BackBufferSize& size : kFallbackBackBufferSizes) {
                    // Tested ahead of each size, so a device created earlier skips the whole table
                    // and keeps the record unchanged.
                    if (created) break;
                    // The record follows the size being tried, because the device's area and the
                    // reported maximum back buffer size are taken from it below.
                    r.width = size.width;
                    r.height = size.height;
                    r.monitorRect.right = static_cast<LONG>(size.width);
                    r.monitorRect.bottom = static_cast<LONG>(size.height);
                    created = attempt(size.width, size.height);
                }
                if (!created) {
                    created = attempt(1, 1);
                    zeroSize = created;
                }
            }
            if (!created) return false;

            auto* device = new Device_;
            device->d3dDevice = d3dDevice;
            device->deviceType = r.deviceType;
            device->presentParameters = p;
            // A placeholder is stored as size 0, which sets needsResize below; the device has to
            // be resized before it has a real back buffer.
            if (zeroSize) {
                device->presentParameters.BackBufferWidth = 0;
                device->presentParameters.BackBufferHeight = 0;
            }
            device->displayWidth = static_cast<int32_t>(r.displayWidth);
            device->displayHeight = static_cast<int32_t>(r.displayHeight);
            device->adapter = r.adapter;
            // Holds the type in use after any lowering above, not the one asked for at the start.
            device->wantedMultiSample = p.MultiSampleType;
            device->area = r.monitorRect;
            device->needsResize = (device->presentParameters.BackBufferWidth == 0 ||
                                   device->presentParameters.BackBufferHeight == 0)
                                      ? 1
                                      : 0;
            // Listed only once it is complete, as the device thread walks this list for suspend
            // and release requests. Windowed devices come before full-screen ones.
            queue.devices.push_back(device);

            if (fullScreen) {
                ++fullScreenDeviceCount;
            } else if (index == chosen) {
                // Set in the windowed pass only, so the default device is never a full-screen one.
                defaultDevice = device;
                maxBackBufferWidth = r.width;
                maxBackBufferHeight = r.height;
                maxSimultaneousTextures = static_cast<int32_t>(r.caps.MaxSimultaneousTextures);
                // The value is -1 when vertices are processed in software, otherwise the
                // hardware's count, which is then at least kMinHardwareLights.
                maxActiveLights =
                    SoftwareVertexProcessing(r.caps) ? -1 : static_cast<int32_t>(r.caps.MaxActiveLights);
            }
        }
    }
    return true;
}

AllDevices_::~AllDevices_() {
    // The Direct3D devices are released on the device thread while their Device_ objects still
    // exist, since the request walks the list and writes to each entry.
    queue.PostReleaseAll();
    for (Device_* device : queue.devices)
        delete device;
    queue.devices.clear();
    // The interface goes after the devices made from it and before the module that holds its code.
    if (direct3D) direct3D->Release();
    if (d3d9Module) FreeLibrary(d3d9Module);
    if (desktopRegion) DeleteObject(desktopRegion);
    // The monitor list goes with the members; the queue's destruction ends the device thread.
}

void AllDevices_::BroadcastSuspend() {
    const UINT message = SuspendGraphicsMessage();
    EnumWindows(
        [](HWND window, LPARAM lParam) -> BOOL {
            // The callbacks capture nothing, as Windows requires plain functions, so the message
            // number travels in the parameter.
            const UINT msg = static_cast<UINT>(lParam);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            // This process's own windows are left out, so the engine does not suspend itself.
            if (process == GetCurrentProcessId()) return TRUE;
            // SendMessageA waits for the other process to answer. A top-level window that gives
            // the expected answer has handled the request, and its children are not asked.
            if (SendMessageA(window, msg, 0, 0) == kSuspendGraphicsAnswer) return TRUE;
            EnumChildWindows(
                window,
                [](HWND child, LPARAM childParam) -> BOOL {
                    // Becomes FALSE at the first child that answers, which ends the search within
                    // this top-level window; the outer enumeration goes on with the next one.
                    return SendMessageA(child, static_cast<UINT>(childParam), 0, 0) != kSuspendGraphicsAnswer;
                },
                lParam);
            return TRUE;
        },
        static_cast<LPARAM>(message));
}

void Device_::ReleaseSpareCaptures() {
    for (SpareCapture& spare : spareCaptures) {
        if (spare.target) spare.target->Release();
        if (spare.depth) spare.depth->Release();
        // Emptied after the release, so a repeated call finds nulls and does nothing.
        spare = SpareCapture{};
    }
    nextSpareCapture = 0;
}

// Belongs on the device thread, since it resets the device; other code reaches it through
// PostResizeDevice.
bool ResizeDevice(Device_& device, HWND window) {
    if (!device.d3dDevice) return false;
    // The display size is the default when there is no window or its client area cannot be read.
    // Negative values are cut to 0, as the unsigned cast would turn them into huge sizes.
    UINT width = static_cast<UINT>(std::max(device.displayWidth, 0));
    UINT height = static_cast<UINT>(std::max(device.displayHeight, 0));
    RECT client;
    if (window && GetClientRect(window, &client)) {
        width = static_cast<UINT>(std::max<LONG>(client.right - client.left, 0));
        height = static_cast<UINT>(std::max<LONG>(client.bottom - client.top, 0));
    }
    auto attempt = [&device](UINT w, UINT h) {
        // The size and the area are stored before the reset, so after a failure they hold the last
        // size tried. The left and top of the area do not change. BuildParts tiles by this area,
        // so back buffers need their parts rebuilt afterwards.
        device.presentParameters.BackBufferWidth = w;
        device.presentParameters.BackBufferHeight = h;
        device.area.right = static_cast<LONG>(w);
        device.area.bottom = static_cast<LONG>(h);
        return SUCCEEDED(device.d3dDevice->Reset(&device.presentParameters));
    };
    if (attempt(width, height)) return true;
    // Tried in table order; the first size the device accepts is kept, even if it is smaller than
    // the window, which is then covered by several tiles.
    for (const BackBufferSize& size : kFallbackBackBufferSizes)
        if (attempt(size.width, size.height)) return true;
    return false;
}
