// Back buffers: their creation, their parts, and the tiling of their area by the default device.
#include "engine/render/back_buffer.h"

#include "engine/render/all_globals.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

RECT Moved(RECT r, int32_t dx, int32_t dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

// Both corners converted; a window that went away leaves them as they were.
RECT ScreenToClientRect(HWND window, const RECT& r) {
    POINT a{r.left, r.top};
    POINT b{r.right, r.bottom};
    ScreenToClient(window, &a);
    ScreenToClient(window, &b);
    return {a.x, a.y, b.x, b.y};
}

// Frees the GDI region when its holder goes out of scope, also on an early return or an exception;
// unique_ptr does not call it for a null handle.
struct RegionDeleter {
    void operator()(HRGN region) const { DeleteObject(region); }
};
using Region = std::unique_ptr<std::remove_pointer_t<HRGN>, RegionDeleter>;

Region RectRegion(const RECT& r) {
    return Region(CreateRectRgnIndirect(&r));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// BackBufferPart_

BackBufferPart_::BackBufferPart_(Device_* device, const RECT& rect, BackBuffer_* owner, int32_t x, int32_t y)
    : device(device), owner(owner), tileRect(rect),
      screenRect(Moved(rect, x, y)), sourceRect{0, 0, rect.right - rect.left, rect.bottom - rect.top},
      destRect(ScreenToClientRect(owner ? owner->window : nullptr, screenRect)), originX(x), originY(y) {
    // The part draws from the origin of the device's back buffer wherever it lies in its tile: a
    // tile rectangle (100, 50, 500, 350) gives a source and a viewport of 400 by 300 at (0, 0).
    // The constructor's rectangles build on each other in declaration order, so screenRect must
    // stay declared before destRect.
    viewport = {0,    0,   static_cast<DWORD>(sourceRect.right), static_cast<DWORD>(sourceRect.bottom),
                0.0f, 1.0f};
}

BackBufferPart_::~BackBufferPart_() {
    // The texture is the one thing a part owns; the device and the owner are plain pointers and
    // are left alone.
    if (backgroundTexture) backgroundTexture->Release();
}

// ---------------------------------------------------------------------------------------------
// BackBuffer_

BackBuffer_::BackBuffer_(HWND window, int32_t* result) : window(window) {
    *result = kBackBufferEngineNotStarted;
    // Comes before the guard: if the list cannot grow, nothing has been listed and there is
    // nothing to undo.
    Register();
    // A constructor left by an exception runs no destructor: the engine must not keep it listed.
    const platform::UndoOnThrow unregister([this] { Unregister(); });
    PlaceOnWindow(result);
}

BackBuffer_::BackBuffer_(HWND window, BackBuffer_* sharedTarget, int32_t* result) : window(window) {
    *result = kBackBufferEngineNotStarted;
    Register();
    // The reference is taken before the parts are built, because BuildParts reads the device from
    // the shared target's parts.
    if (sharedTarget) {
        ++sharedTarget->refCount;
        shared = sharedTarget;
    }
    // Runs while the members are still alive, so an exception from PlaceOnWindow gives back the
    // list entry, the parts and the reference together.
    const platform::UndoOnThrow undo([this] {
        Unregister();
        ReleaseShared();
    });
    PlaceOnWindow(result);
}

void BackBuffer_::PlaceOnWindow(int32_t* result) {
    // The result keeps the value the constructor set, kBackBufferEngineNotStarted.
    if (!StartedEngine()) return;
    RECT client;
    if (!GetClientRect(window, &client)) {
        *result = kBackBufferNoClientRect;
        return;
    }
    // Client coordinates start at (0, 0), so an 800 by 600 client area whose corner is at (100,
    // 50) on the screen becomes (100, 50, 900, 650).
    POINT a{client.left, client.top};
    POINT b{client.right, client.bottom};
    ClientToScreen(window, &a);
    ClientToScreen(window, &b);
    screenRect = {a.x, a.y, b.x, b.y};
    // May leave no parts, for instance for a window wholly off the desktop; the creation still
    // counts as successful.
    BuildParts();
    *result = kBackBufferCreated;
}

BackBuffer_::BackBuffer_(HWND window, HMONITOR monitor, int32_t* result) : window(window), monitor(monitor) {
    *result = kBackBufferEngineNotStarted;
    Register();
    // A constructor left by an exception runs no destructor: the engine must not keep it listed.
    const platform::UndoOnThrow unregister([this] { Unregister(); });
    AllGlobals_* engine = StartedEngine();
    if (!engine) return;
    // Points into the engine's list and is used only below, before anything here could change that
    // list.
    const MonitorRecord* found = nullptr;
    for (const MonitorRecord& m : engine->devices.monitors)
        if (m.monitor == monitor) {
            found = &m;
            break;
        }
    if (!found) {
        *result = kBackBufferUnknownMonitor;
        return;
    }
    // The area is the listed monitor rectangle; the window only serves to convert the parts'
    // rectangles to client coordinates.
    screenRect = found->rect;
    BuildParts();
    *result = kBackBufferCreated;
}

// Parts go first, then the reference, whose release may delete the shared target and, through its
// own destructor, the target that one shares.
BackBuffer_::~BackBuffer_() {
    Unregister();
    ReleaseShared();
}

// Not through QVReleaseBackBuffer: a back buffer may be deleted after the engine stopped.
void BackBuffer_::ReleaseShared() {
    BackBuffer_* target = shared;
    // Cleared before the count drops, so a second call finds null and does not release the same
    // reference twice.
    shared = nullptr;
    if (target && --target->refCount == 0) delete target;
}

void BackBuffer_::Unregister() {
    DeleteParts();
    // Erasing a pointer that is not listed does nothing, so this also suits a back buffer made
    // while there was no engine.
    if (AllGlobals_* engine = CurrentEngine()) std::erase(engine->backBuffers, this);
}

void BackBuffer_::Register() {
    if (AllGlobals_* engine = CurrentEngine()) engine->backBuffers.push_back(this);
}

void BackBuffer_::DeleteParts() {
    for (BackBufferPart_* part : parts)
        delete part;
    parts.clear();
}

// Starts from nothing each time, so pointers to earlier parts are invalid after the call, and each
// early return below leaves the back buffer without parts.
void BackBuffer_::BuildParts() {
    DeleteParts();
    // Held until the list has taken it, so that a list that cannot grow does not lose the part.
    const auto addPart = [this](Device_* device, RECT area, int32_t x, int32_t y) {
        std::unique_ptr<BackBufferPart_> part(new BackBufferPart_(device, area, this, x, y));
        parts.push_back(part.get());
        part.release();
    };
    AllGlobals_* engine = CurrentEngine();
    if (!engine) return;
    AllDevices_& devices = engine->devices;

    // A full-screen device on this monitor covers it with one part and no tiling. The origin is
    // (0, 0), so tileRect and screenRect are equal. Without such a device the monitor is tiled
    // like a window.
    if (monitor) {
        for (Device_* device : devices.queue.devices)
            if (!device->presentParameters.Windowed && devices.direct3D &&
                devices.direct3D->GetAdapterMonitor(device->adapter) == monitor) {
                addPart(device, device->area, 0, 0);
                return;
            }
    }

    Device_* device = devices.defaultDevice;
    // Only the first part is asked; a shared target without parts leaves the default device in
    // place.
    if (shared && !shared->parts.empty()) device = shared->parts.front()->device;
    if (!device || !devices.desktopRegion) return;
    const RECT& area = device->area;
    // Widened before subtracting, so that extreme coordinates cannot overflow.
    const int64_t tileWidth = int64_t{area.right} - area.left;
    const int64_t tileHeight = int64_t{area.bottom} - area.top;
    // A device without a positive area cannot tile anything (the walk below would not advance).
    if (tileWidth <= 0 || tileHeight <= 0) return;

    Region visible = RectRegion(screenRect);
    // Clips the area to the union of the monitors, so that nothing off the desktop gets a part.
    const int visibleKind = CombineRgn(visible.get(), visible.get(), devices.desktopRegion, RGN_AND);
    if (visibleKind == ERROR || visibleKind == NULLREGION) return;
    RECT box;
    // The walk starts at the corner of the visible region, not of the window, so a part of the
    // window hanging off the left or top edge costs no tiles.
    GetRgnBox(visible.get(), &box);
    const Region tile = RectRegion(area);
    // CombineRgn needs an existing region to write into; this empty one is reused for every tile.
    const Region piece = RectRegion({0, 0, 0, 0});
    // With a visible box (0, 0, 2500, 1000) and a device area (0, 0, 1920, 1080) there is one row,
    // with x at 0 and 1920; the second tile yields the rectangle (0, 0, 580, 1000) with origin
    // 1920. The 64-bit counters can step past the box without overflowing.
    for (int64_t y = box.top; y < box.bottom; y += tileHeight)
        for (int64_t x = box.left; x < box.right; x += tileWidth) {
            const auto ox = static_cast<int32_t>(x);
            const auto oy = static_cast<int32_t>(y);
            // The region is moved into tile coordinates for the intersection and moved back
            // afterwards, since the next tile needs it in screen coordinates.
            OffsetRgn(visible.get(), -ox, -oy);
            const int kind = CombineRgn(piece.get(), visible.get(), tile.get(), RGN_AND);
            OffsetRgn(visible.get(), ox, oy);
            // A tile that meets nothing visible matches neither branch and gets no part.
            if (kind == SIMPLEREGION) {
                RECT r;
                GetRgnBox(piece.get(), &r);
                addPart(device, r, ox, oy);
            } else if (kind == COMPLEXREGION) {
                // One part per rectangle, in the order of the region's data.
                const DWORD bytes = GetRegionData(piece.get(), 0, nullptr);
                // The first call only asks for the size and returns 0 on failure; too few bytes
                // for a header means the tile is skipped.
                if (bytes < sizeof(RGNDATAHEADER)) continue;
                std::vector<BYTE> data(bytes);
                if (GetRegionData(piece.get(), bytes, reinterpret_cast<RGNDATA*>(data.data())) != bytes)
                    continue;
                RGNDATAHEADER header;
                std::memcpy(&header, data.data(), sizeof header);
                // Bounded by what the buffer can hold as well as by the header: 64 bytes less the
                // 32 of the header leave room for two rectangles of 16.
                const size_t count = std::min<size_t>(header.nCount, (bytes - sizeof header) / sizeof(RECT));
                for (size_t i = 0; i < count; ++i) {
                    RECT r;
                    std::memcpy(&r, data.data() + sizeof header + i * sizeof r, sizeof r);
                    addPart(device, r, ox, oy);
                }
            }
        }
}

// ---------------------------------------------------------------------------------------------
// Flat interface

namespace {

// The argument types select the constructor: a window alone, with a shared target, or with a
// monitor. The address of the code is passed last in each case.
template <class... Args> HRESULT Create(BackBuffer_** out, int32_t* result, Args... args) {
    if (!StartedEngine()) return E_FAIL;
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Not new (std::nothrow): the back buffer's own lists allocate too.
    return platform::GuardEntry([&] {
        int32_t code = kBackBufferEngineNotStarted;
        std::unique_ptr<BackBuffer_> made(new BackBuffer_(args..., &code));
        // Written for a failed creation too, so the caller learns the reason behind E_FAIL. It
        // stays untouched when the engine is not started, out is null or an exception is thrown.
        if (result) *result = code;
        // The holder still owns the object here and deletes it, which also takes it off the
        // engine's list.
        if (code != kBackBufferCreated) return E_FAIL;
        *out = made.release();
        return S_OK;
    });
}

} // namespace

HRESULT CreateBackBuffer(HWND window, BackBuffer_** backBuffer, int32_t* result) {
    return Create(backBuffer, result, window);
}

HRESULT CreateSharedBackBuffer(HWND window, BackBuffer_* shared, BackBuffer_** backBuffer, int32_t* result) {
    // Checked ahead of the lookup, which needs the engine's list; without a started engine the
    // answer is E_FAIL even for a null target.
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    // Looked up before it is touched: a stale pointer is refused, not followed.
    if (!shared || std::find(engine->backBuffers.begin(), engine->backBuffers.end(), shared) ==
                       engine->backBuffers.end())
        return E_INVALIDARG;
    return Create(backBuffer, result, window, shared);
}

HRESULT CreateMonitorBackBuffer(HWND window, HMONITOR monitor, BackBuffer_** backBuffer, int32_t* result) {
    return Create(backBuffer, result, window, monitor);
}

HRESULT GetBackBufferSize(const BackBuffer_* backBuffer, int32_t* width, int32_t* height) {
    if (!StartedEngine()) return E_FAIL;
    if (!backBuffer || !width || !height) return E_INVALIDARG;
    *width = backBuffer->screenRect.right - backBuffer->screenRect.left;
    *height = backBuffer->screenRect.bottom - backBuffer->screenRect.top;
    return S_OK;
}

HRESULT QVBackBufferAddRef(BackBuffer_* backBuffer) {
    if (!StartedEngine()) return E_FAIL;
    if (backBuffer) ++backBuffer->refCount;
    return S_OK;
}

HRESULT QVReleaseBackBuffer(BackBuffer_** backBuffer) {
    if (!StartedEngine()) return E_FAIL;
    if (!backBuffer) return E_INVALIDARG;
    // From a count of 2 the object survives with 1, yet the caller's pointer is nulled all the
    // same. A back buffer that others share lives on until the last of them releases it.
    if (*backBuffer && --(*backBuffer)->refCount == 0) delete *backBuffer;
    *backBuffer = nullptr;
    return S_OK;
}
