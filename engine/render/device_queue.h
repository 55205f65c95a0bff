// The device thread: every Direct3D call that creates, resets or releases a device runs on it.
// A poster fills a request on its own stack, hands it over and blocks until it is done; one
// request is in flight at a time.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/win32/sync.h"

#include <vector>

class Device_;
class DeviceRequestQueue;

struct CreateDeviceArgs {
    IDirect3D9* direct3D;
    UINT adapter;
    D3DDEVTYPE deviceType;
    HWND focusWindow;
    DWORD behaviorFlags;
    D3DPRESENT_PARAMETERS* presentParameters;
    IDirect3DDevice9** outDevice;
};

constexpr int32_t RequestCreateDevice = 0;
constexpr int32_t RequestSuspendAll = 1;
constexpr int32_t RequestResetDevice = 2;
constexpr int32_t RequestResizeDevice = 3;
constexpr int32_t RequestReleaseAll = 4;
constexpr int32_t RequestQuit = 5;

struct DeviceRequest {
    Device_* device;
    HWND window;
    CreateDeviceArgs* createArgs;
    int32_t type;
    BYTE suspend;
    HRESULT result;
};

// The thread object: runs the queue's requests until it is told to quit; deleted when its thread
// ends.
class CD3DResetThread {
public:
    explicit CD3DResetThread(DeviceRequestQueue* queue) : queue_(queue) {}
    virtual ~CD3DResetThread() = default;
    virtual DWORD Run();

private:
    DeviceRequestQueue* queue_;
};

class DeviceRequestQueue {
public:
    // Starts the thread and returns when it waits for its first request.
    DeviceRequestQueue();
    // Tells the thread to quit and waits until it has ended.
    ~DeviceRequestQueue();
    DeviceRequestQueue(const DeviceRequestQueue&) = delete;
    DeviceRequestQueue& operator=(const DeviceRequestQueue&) = delete;

    // The request's result. Waits without time-out; E_FAIL when the thread does not run (it could
    // not be started, or ended), so that a poster never waits for a thread that is gone.
    HRESULT Post(DeviceRequest& request);
    HRESULT PostCreateDevice(CreateDeviceArgs& args);
    HRESULT PostResetDevice(Device_* device);
    HRESULT PostResizeDevice(Device_* device, HWND window);
    HRESULT PostSuspendAll();
    HRESULT PostReleaseAll();

    // The id of the device thread (0 when it does not run).
    DWORD ThreadId() const { return threadId_; }

    std::vector<Device_*> devices; // creation order; the Device_ objects belong to AllDevices_
    CRITICAL_SECTION lock;
    HANDLE requestEvent = nullptr;
    HANDLE doneEvent = nullptr;
    HANDLE threadHandle = nullptr;
    DeviceRequest* current = nullptr;

private:
    friend class CD3DResetThread;
    void Execute(DeviceRequest& request);
    // Waits for doneEvent; false when the thread ended instead.
    bool WaitDone();

    DWORD threadId_ = 0;
};
