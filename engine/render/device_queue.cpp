// The device thread and its request queue.
#include "engine/render/device_queue.h"

#include "engine/render/devices.h"
#include "platform/win32/threads.h"

namespace {

// Once the thread has started, its object belongs to this function; the queue must not delete it.
DWORD ThreadProc(LPVOID parameter) {
    auto* thread = static_cast<CD3DResetThread*>(parameter);
    const DWORD code = thread->Run();
    delete thread; // the thread object goes with its thread
    return code;
}

} // namespace

DWORD CD3DResetThread::Run() {
    for (;;) {
        // Serves two purposes: on the first pass it tells the constructor that the thread runs, on
        // later passes it tells the poster that the request just executed is finished.
        SetEvent(queue_->doneEvent);
        // A failed wait ends the thread; posters notice through the thread handle in WaitDone.
        if (WaitForSingleObject(queue_->requestEvent, INFINITE) != WAIT_OBJECT_0) return 1;
        // The request lives on the poster's stack and must not be touched once doneEvent is set.
        DeviceRequest& request = *queue_->current;
        if (request.type == RequestQuit) {
            // Leaving the loop skips the signal at its top, so the quit request is answered here.
            SetEvent(queue_->doneEvent);
            return 0;
        }
        queue_->Execute(request);
    }
}

DeviceRequestQueue::DeviceRequestQueue() {
    InitCriticalSectionWithSpin(&lock);
    // Both events reset themselves when a wait succeeds, so each signal releases one wait and need
    // not be cleared.
    requestEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    doneEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // With threadHandle still null, Post refuses every request and ThreadId returns 0.
    if (!requestEvent || !doneEvent) return;
    auto* thread = new CD3DResetThread(this);
    threadHandle = CreateThread(nullptr, 0, ThreadProc, thread, 0, &threadId_);
    if (!threadHandle) {
        delete thread;
        threadId_ = 0;
        return;
    }
    // Consumes the start signal. Left pending, it would make the first Post return before its
    // request had run.
    if (!WaitDone()) threadId_ = 0;
}

DeviceRequestQueue::~DeviceRequestQueue() {
    if (threadHandle) {
        DeviceRequest quit{nullptr, nullptr, nullptr, RequestQuit, 0, S_OK};
        Post(quit);
        // The thread uses the events and this object, so it must have ended before they are closed
        // and destroyed.
        WaitForSingleObject(threadHandle, INFINITE);
        CloseHandle(threadHandle);
    }
    if (requestEvent) CloseHandle(requestEvent);
    if (doneEvent) CloseHandle(doneEvent);
    DeleteCriticalSection(&lock);
}

bool DeviceRequestQueue::WaitDone() {
    // When both are signalled, the lower index is reported. A quit request therefore counts as
    // done even if the thread has already ended.
    const HANDLE waits[2] = {doneEvent, threadHandle};
    return WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
}

// Must not be called on the device thread, which would then wait for itself forever.
HRESULT DeviceRequestQueue::Post(DeviceRequest& request) {
    if (!threadHandle) return E_FAIL;
    // Held until the answer is in, because there is a single current pointer and a single pair of
    // events for all posters.
    EnterCriticalSection(&lock);
    request.result = S_OK;
    current = &request;
    SetEvent(requestEvent);
    const bool done = WaitDone();
    current = nullptr;
    LeaveCriticalSection(&lock);
    return done ? request.result : E_FAIL;
}

// The arguments may be locals of the caller, since the call does not return before the device
// thread is done with them or has ended.
HRESULT DeviceRequestQueue::PostCreateDevice(CreateDeviceArgs& args) {
    DeviceRequest r{nullptr, nullptr, &args, RequestCreateDevice, 0, S_OK};
    return Post(r);
}

HRESULT DeviceRequestQueue::PostResetDevice(Device_* device) {
    DeviceRequest r{device, nullptr, nullptr, RequestResetDevice, 0, S_OK};
    return Post(r);
}

HRESULT DeviceRequestQueue::PostResizeDevice(Device_* device, HWND window) {
    DeviceRequest r{device, window, nullptr, RequestResizeDevice, 0, S_OK};
    return Post(r);
}

HRESULT DeviceRequestQueue::PostSuspendAll() {
    DeviceRequest r{nullptr, nullptr, nullptr, RequestSuspendAll, 1, S_OK};
    return Post(r);
}

HRESULT DeviceRequestQueue::PostReleaseAll() {
    DeviceRequest r{nullptr, nullptr, nullptr, RequestReleaseAll, 0, S_OK};
    return Post(r);
}

void DeviceRequestQueue::Execute(DeviceRequest& request) {
    // Every request but creation resets or releases devices, which the spare captures must not
    // outlive.
    if (request.type != RequestCreateDevice) {
        // A request that names a device concerns that one alone; one without a device concerns the
        // whole list.
        if (request.device)
            request.device->ReleaseSpareCaptures();
        else
            for (Device_* device : devices)
                device->ReleaseSpareCaptures();
    }
    switch (request.type) {
    case RequestCreateDevice: {
        // Creation does not add to the device list; the poster does that after it has received the
        // device.
        const CreateDeviceArgs& a = *request.createArgs;
        request.result = a.direct3D->CreateDevice(a.adapter, a.deviceType, a.focusWindow, a.behaviorFlags,
                                                  a.presentParameters, a.outDevice);
        break;
    }
    case RequestSuspendAll:
        for (Device_* device : devices) {
            // Set also for an entry without a Direct3D device, before that entry is skipped.
            device->needsResize = 1;
            if (!device->d3dDevice) continue;
            device->d3dDevice->TestCooperativeLevel();
            // Works on a copy, so the zero sizes and whatever Reset writes back do not reach the
            // device's stored parameters.
            D3DPRESENT_PARAMETERS parameters = device->presentParameters;
            parameters.BackBufferWidth = 0;
            parameters.BackBufferHeight = 0;
            device->d3dDevice->Reset(&parameters);
        }
        // The outcome of the single resets is not reported.
        request.result = S_OK;
        break;
    case RequestResetDevice:
        request.result = request.device && request.device->d3dDevice
                             ? request.device->d3dDevice->Reset(&request.device->presentParameters)
                             : E_FAIL;
        break;
    case RequestResizeDevice:
        request.result = request.device && ResizeDevice(*request.device, request.window) ? S_OK : E_FAIL;
        break;
    case RequestReleaseAll:
        for (Device_* device : devices)
            if (device->d3dDevice) {
                device->d3dDevice->Release();
                // Nulled so that a repeated request does not release twice and a later reset or
                // resize yields E_FAIL.
                device->d3dDevice = nullptr;
            }
        request.result = S_OK;
        break;
    default:
        request.result = E_INVALIDARG;
        break;
    }
}
