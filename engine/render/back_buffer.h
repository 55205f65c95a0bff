// Back buffers: the engine's render target for a window (or a monitor). A back buffer owns no
// Direct3D surface; it cuts its area on the screen into parts, each drawn through the back buffer
// of one device and presented into its rectangle of the window. A window larger than the device's
// back buffer is covered by several tiles; only the part of the window on the desktop gets parts.
#pragma once

#include "engine/render/devices.h"

#include <vector>

class BackBuffer_;

// One viewport of a back buffer, drawn by one device at the top-left corner of its back buffer.
class BackBufferPart_ {
public:
    // rect is in tile coordinates, (x, y) the tile's origin on the virtual screen.
    BackBufferPart_(Device_* device, const RECT& rect, BackBuffer_* owner, int32_t x, int32_t y);
    virtual ~BackBufferPart_();
    BackBufferPart_(const BackBufferPart_&) = delete;
    BackBufferPart_& operator=(const BackBufferPart_&) = delete;

    // The renderer draws the background of translucent mirrors into it; owned.
    IDirect3DTexture9* backgroundTexture = nullptr;
    Device_* device;
    BackBuffer_* owner;
    RECT tileRect;
    RECT screenRect; // tileRect moved by the origin
    RECT sourceRect; // (0, 0, width, height): the area of the device's back buffer it uses
    RECT destRect;   // screenRect in the client coordinates of the owner's window
    int32_t originX;
    int32_t originY;
    D3DVIEWPORT9 viewport;
    BYTE busy = 0; // set by the renderer while it draws the part
};

// Creation results.
constexpr int32_t kBackBufferCreated = 0;
constexpr int32_t kBackBufferEngineNotStarted = -1;
constexpr int32_t kBackBufferUnknownMonitor = -3;
constexpr int32_t kBackBufferNoClientRect = -8;

class BackBuffer_ {
public:
    // A window back buffer; result receives the creation result.
    BackBuffer_(HWND window, int32_t* result);
    // A monitor back buffer.
    BackBuffer_(HWND window, HMONITOR monitor, int32_t* result);
    // A window back buffer drawn by the device of another back buffer, which it holds a
    // reference to while it lives.
    BackBuffer_(HWND window, BackBuffer_* shared, int32_t* result);
    virtual ~BackBuffer_();
    BackBuffer_(const BackBuffer_&) = delete;
    BackBuffer_& operator=(const BackBuffer_&) = delete;

    // Recomputes the parts from the current devices; the renderer calls it after devices were
    // resized.
    void BuildParts();

    LONG refCount = 1;
    HWND window;
    HMONITOR monitor = nullptr;    // null for a window back buffer
    BackBuffer_* shared = nullptr; // the target whose device draws this one; one reference held
    RECT screenRect{};             // virtual-screen coordinates, fixed at creation
    std::vector<BackBufferPart_*> parts;

private:
    void DeleteParts();
    void Register();
    // Reads the window's client area into screenRect and builds the parts.
    void PlaceOnWindow(int32_t* result);
    void ReleaseShared();
    // Deletes the parts and takes the back buffer off the engine's list.
    void Unregister();
};

// --- Flat interface: E_FAIL before the engine is started, E_INVALIDARG for a missing required
// pointer.

// A back buffer for the window's client area at this moment; result (optional) receives the
// creation result. E_FAIL and no object when it is not kBackBufferCreated.
HRESULT CreateBackBuffer(HWND window, BackBuffer_** backBuffer, int32_t* result);
// A back buffer for the window drawn by the device that draws the shared target (its first part's
// device; the default device when it has no parts), for views that must draw on one device. The
// new back buffer holds a reference to the shared target. E_INVALIDARG when the shared target is
// null or not a back buffer of the running engine; other failures as CreateBackBuffer.
HRESULT CreateSharedBackBuffer(HWND window, BackBuffer_* shared, BackBuffer_** backBuffer, int32_t* result);
// A back buffer for a monitor of the engine's monitor list, drawn by that monitor's full-screen
// device when there is one.
HRESULT CreateMonitorBackBuffer(HWND window, HMONITOR monitor, BackBuffer_** backBuffer, int32_t* result);
// The size of the area at creation.
HRESULT GetBackBufferSize(const BackBuffer_* backBuffer, int32_t* width, int32_t* height);
// Adds a reference; null is accepted.
HRESULT QVBackBufferAddRef(BackBuffer_* backBuffer);
// Drops one reference (the back buffer is deleted at 0) and nulls the pointer.
HRESULT QVReleaseBackBuffer(BackBuffer_** backBuffer);
