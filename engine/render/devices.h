// The engine's Direct3D 9 layer: Direct3D loaded at run time, the monitors and adapters, and one
// windowed device per usable adapter (and a full-screen one when asked), made on the device thread.
#pragma once

#include "engine/render/device_queue.h"
#include "engine/render/engine_api.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/stage_validation.h"
#include "platform/gdi/region.h"
#include "platform/user32/user32.h"

#include <vector>

// The registered message through which engines of other processes are asked to give up their
// back buffers, and the answer of a window whose process runs the engine.
constexpr char kSuspendGraphicsMessageName[] = "wmQornVisSuspendGraphicsDev";
constexpr LRESULT kSuspendGraphicsAnswer = 42;
UINT SuspendGraphicsMessage();

// Back-buffer sizes tried, in order, when the display-mode size cannot be had.
struct BackBufferSize {
    UINT width;
    UINT height;
};
constexpr BackBufferSize kFallbackBackBufferSizes[] = {{1280, 1024}, {1024, 768}, {800, 600}, {640, 480}};

constexpr int32_t kDeviceStatusNoDirect3D = -1;
constexpr int32_t kDeviceStatusIncomplete = -2;
constexpr int32_t kDeviceStatusComplete = 0;

struct MonitorRecord {
    RECT rect; // virtual-screen coordinates
    HMONITOR monitor;
};

// A working record of the construction, one per usable adapter.
struct AdapterRecord {
    UINT adapter;
    UINT width; // current display mode, or the fallback size creation fell back to
    UINT height;
    RECT monitorRect;
    D3DFORMAT displayFormat;
    D3DFORMAT depthFormat;
    D3DDEVTYPE deviceType;
    D3DCAPS9 caps;
    UINT displayWidth; // the display mode as read
    UINT displayHeight;
};

class Device_ {
public:
    Device_() = default;
    // Does not touch the Direct3D device (it is released on the device thread).
    virtual ~Device_() = default;

    IDirect3DDevice9* d3dDevice = nullptr; // null after RequestReleaseAll
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DPRESENT_PARAMETERS presentParameters{}; // every reset uses them
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    UINT adapter = 0;
    D3DMULTISAMPLE_TYPE wantedMultiSample = D3DMULTISAMPLE_NONE;
    // Left and top: the monitor's corner; right and bottom: the monitor's edges at creation, then
    // the back-buffer size whenever creation fell back to a fixed size or a resize set one.
    RECT area{};
    StageValidationTable materialSetupCache{};
    BYTE needsResize = 0;
    UINT lightSlotsInUse = 0;    // device light slots the previous part switched on
    DeviceEffectData effectData; // the fixed-function replacement effect's techniques
    // Lockable capture surfaces kept between scene renderings (making, clearing and uploading new
    // ones for every tile cost more than drawing it); default-pool, so released before any reset.
    struct SpareCapture {
        IDirect3DSurface9* target = nullptr;
        IDirect3DSurface9* depth = nullptr;
        bool inUse = false;
    };
    static constexpr size_t kSpareCaptures = 4; // a tiled picture has at most four tile sizes
    SpareCapture spareCaptures[kSpareCaptures]{};
    size_t nextSpareCapture = 0;
    void ReleaseSpareCaptures();
};

class AllDevices_ {
public:
    // Never throws: the outcome is in status and initialised.
    explicit AllDevices_(const EngineStartParams& params);
    // Releases the devices on the device thread, then ends it.
    virtual ~AllDevices_();
    AllDevices_(const AllDevices_&) = delete;
    AllDevices_& operator=(const AllDevices_&) = delete;

    // Sends the suspend message to the windows of other processes.
    static void BroadcastSuspend();

    UINT maxBackBufferWidth = 0;
    UINT maxBackBufferHeight = 0;
    UINT maxTextureWidth = 0;
    UINT maxTextureHeight = 0;
    UINT maxTextureBlendStages = 0;
    Device_* defaultDevice = nullptr;
    DeviceRequestQueue queue;
    BYTE hasNvidiaAdapter = 0;
    IDirect3D9* direct3D = nullptr;
    int32_t status = kDeviceStatusNoDirect3D;
    BYTE initialised = 0;
    HMODULE d3d9Module = nullptr;
    HRGN desktopRegion = nullptr;
    std::vector<MonitorRecord> monitors;
    int32_t maxSimultaneousTextures = 0;
    int32_t maxActiveLights = 0; // -1 when the chosen adapter processes vertices in software
    int32_t fullScreenDeviceCount = 0;

private:
    void Create(const EngineStartParams& params);
    bool CreateDevices(const EngineStartParams& params, std::vector<AdapterRecord>& records, size_t chosen,
                       D3DMULTISAMPLE_TYPE multiSample);
};

// Sizes the device's back buffer to the window's client area (the display size without a window),
// falling back to the fixed sizes; false when every size failed. Runs on the device thread.
bool ResizeDevice(Device_& device, HWND window);

// Vendor id of the adapters that the light-buffer computation treats apart.
constexpr DWORD kNvidiaVendorId = 0x10DE;
