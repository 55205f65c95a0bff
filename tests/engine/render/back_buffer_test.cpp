/*
 * Starts the engine on a simulated desktop, creates back buffers for windows, monitors and other
 * back buffers, and compares the parts they are cut into with rectangles worked out by hand. The
 * fixture sets up the monitors, starts the engine and stops it after the test body. Back buffers
 * have to be released in between, because their owning pointer does nothing without a running
 * engine. Reference counts and the engine's list of back buffers show how long a shared target
 * lives.
 */
#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "platform/user32/seams.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Found by argument lookup: RECT lives in the global namespace.
static bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lets a failed comparison print the four edges of a rectangle instead of its raw bytes.
[[maybe_unused]] static std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

using platform::user32::MonitorHandle;

// The same area in three coordinate systems. The screen rectangle is on the desktop, the
// destination is relative to the window's corner, and the tile is moved to the device's corner,
// with the origin as its desktop position. A window at x = -200 that is visible from 0 to 200 has
// screen 0 to 200, destination 200 to 400, tile 0 to 200 and origin 0.
struct ExpectedPart {
    RECT tile;
    RECT screen;
    RECT dest;
    POINT origin;
};

// A popup has no border or caption, so its client area, and with it the back buffer, is as large
// as the size asked for. The class is registered on each call; a repeat fails and leaves the first
// registration in use.
HWND Window(int x, int y, int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "BackBufferTest";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "BackBufferTest", "", WS_POPUP, x, y, width, height, nullptr, nullptr, nullptr,
                           nullptr);
}

// The argument is a copy, so the release entry can null it through its address. After the engine
// has stopped nothing is released, so a test that stops the engine itself drops its back buffers
// first.
struct BackBufferReleaser {
    void operator()(BackBuffer_* b) const {
        if (StartedEngine()) QVReleaseBackBuffer(&b);
    }
};
using BackBufferPtr = std::unique_ptr<BackBuffer_, BackBufferReleaser>;

// A desktop of two monitors and the default device on the first, 1920 x 1080 at the origin.
class BackBuffers : public ::testing::Test {
protected:
    // The monitors have to be in place before the engine starts, since the devices take their
    // areas from them. The last check pins the default device to 1920 x 1080, the tile size from
    // which the expected parts are worked out.
    void Start(std::vector<platform::user32::MonitorConfig> monitors, BYTE fullScreen = 0) {
        platform::user32::SetMonitors(std::move(monitors));
        EngineStartParams params;
        InitEngineParams(&params);
        params.addFullScreenDevices = fullScreen;
        ASSERT_EQ(InitEngine(&params), S_OK);
        engine = CurrentEngine();
        ASSERT_NE(engine->devices.defaultDevice, nullptr);
        ASSERT_EQ(engine->devices.defaultDevice->area, (RECT{0, 0, 1920, 1080}));
    }
    // The monitors touch at x = 1920 and have equal heights, so the visible desktop is one
    // rectangle of 3840 x 1080.
    void SideBySide(BYTE fullScreen = 0) {
        Start({{{0, 0, 1920, 1080}, {}, true}, {{1920, 0, 3840, 1080}, {}, false}}, fullScreen);
    }
    // Runs after the locals of the test body are gone, so owned back buffers are released while
    // the engine still runs.
    void TearDown() override { wq5test::StopEngine(); }

    // The 99 is no expected answer, so a creation that leaves the result unwritten is noticed.
    BackBufferPtr Make(HWND window) {
        BackBuffer_* b = nullptr;
        int32_t result = 99;
        EXPECT_EQ(CreateBackBuffer(window, &b, &result), S_OK);
        EXPECT_EQ(result, kBackBufferCreated);
        return BackBufferPtr(b);
    }
    AllGlobals_* engine = nullptr;
};

// Parts come from clipping the window to the desktop and then cutting the rest into pieces of the
// device's size. The 2500 wide window gives pieces of 1920 and 580; the one from y = -500 to 1500
// keeps rows 0 to 1080, which are rows 500 to 1580 of the window.
TEST_F(BackBuffers, TilesOverTheVisibleDesktop) {
    struct Case {
        const char* what;
        RECT window; // screen position and size
        std::vector<ExpectedPart> parts;
    };
    const Case cases[] = {
        {"inside the primary monitor",
         {100, 50, 400, 250},
         {{{0, 0, 300, 200}, {100, 50, 400, 250}, {0, 0, 300, 200}, {100, 50}}}},
        {"wider than the device: two tiles in one row",
         {0, 100, 2500, 400},
         {{{0, 0, 1920, 300}, {0, 100, 1920, 400}, {0, 0, 1920, 300}, {0, 100}},
          {{0, 0, 580, 300}, {1920, 100, 2500, 400}, {1920, 0, 2500, 300}, {1920, 100}}}},
        {"half outside the desktop on the left",
         {-200, 0, 200, 300},
         {{{0, 0, 200, 300}, {0, 0, 200, 300}, {200, 0, 400, 300}, {0, 0}}}},
        {"reaching below the desktop",
         {3000, 1000, 3100, 1200},
         {{{0, 0, 100, 80}, {3000, 1000, 3100, 1080}, {0, 0, 100, 80}, {3000, 1000}}}},
        {"reaching above and below the desktop",
         {10, -500, 110, 1500},
         {{{0, 0, 100, 1080}, {10, 0, 110, 1080}, {0, 500, 100, 1580}, {10, 0}}}},
        {"entirely off the desktop", {4000, 0, 4100, 100}, {}},
    };
    SideBySide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT& w = c.window;
        HWND window = Window(w.left, w.top, w.right - w.left, w.bottom - w.top);
        BackBufferPtr b = Make(window);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->screenRect, w);
        // Stops before the loop below would index parts that are not there.
        ASSERT_EQ(b->parts.size(), c.parts.size());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            SCOPED_TRACE(i);
            const BackBufferPart_& p = *b->parts[i];
            const ExpectedPart& e = c.parts[i];
            EXPECT_EQ(p.device, engine->devices.defaultDevice);
            EXPECT_EQ(p.owner, b.get());
            EXPECT_EQ(p.tileRect, e.tile);
            EXPECT_EQ(p.screenRect, e.screen);
            EXPECT_EQ(p.destRect, e.dest);
            EXPECT_EQ(p.originX, e.origin.x);
            EXPECT_EQ(p.originY, e.origin.y);
            // Source and viewport start at the device's corner and take the tile's size, so the
            // second tile of the wide window has a source of 580 x 300 although it lies at x =
            // 1920 on the desktop.
            const LONG width = e.tile.right - e.tile.left, height = e.tile.bottom - e.tile.top;
            EXPECT_EQ(p.sourceRect, (RECT{0, 0, width, height}));
            EXPECT_EQ(p.viewport.X, 0u);
            EXPECT_EQ(p.viewport.Width, static_cast<DWORD>(width));
            EXPECT_EQ(p.viewport.Height, static_cast<DWORD>(height));
            EXPECT_EQ(p.viewport.MaxZ, 1.0f);
            EXPECT_EQ(p.busy, 0);
            EXPECT_EQ(p.backgroundTexture, nullptr);
        }
        // The back buffer lives until the end of the iteration and is thus released after its
        // window is gone.
        DestroyWindow(window);
    }
}

TEST_F(BackBuffers, AnLShapedVisibleAreaGivesOnePartPerRectangle) {
    // The second monitor is lower than the first: a window over the corner sees an L.
    Start({{{0, 0, 1920, 1080}, {}, true}, {{1920, 0, 3840, 600}, {}, false}});
    // The window spans 1800 to 2000 by 500 to 700, and the right monitor ends at y = 600. That
    // leaves an upper band of 200 x 100 and a lower one of 120 x 100. The upper band crosses x =
    // 1920 uncut: parts are bounded by the device's size, not by monitor edges.
    HWND window = Window(1800, 500, 200, 200);
    BackBufferPtr b = Make(window);
    ASSERT_EQ(b->parts.size(), 2u);
    EXPECT_EQ(b->parts[0]->screenRect, (RECT{1800, 500, 2000, 600}));
    EXPECT_EQ(b->parts[0]->tileRect, (RECT{0, 0, 200, 100}));
    EXPECT_EQ(b->parts[1]->screenRect, (RECT{1800, 600, 1920, 700}));
    EXPECT_EQ(b->parts[1]->destRect, (RECT{0, 100, 120, 200}));
    EXPECT_EQ(b->parts[1]->sourceRect, (RECT{0, 0, 120, 100}));
}

TEST_F(BackBuffers, ADeviceWithoutAreaTilesNothing) {
    SideBySide();
    HWND window = Window(0, 0, 100, 100);
    BackBufferPtr b = Make(window);
    ASSERT_EQ(b->parts.size(), 1u);
    // A device sized on another monitor keeps that monitor's corner with the back buffer's size.
    for (RECT area : {RECT{1920, 0, 800, 600}, RECT{0, 0, 0, 1080}, RECT{0, 0, 1920, 0}}) {
        // The first area has a width of 800 - 1920 = -1120, the others a width or height of zero.
        // A step of zero or less could not advance across the window, so the list has to come out
        // empty.
        engine->devices.defaultDevice->area = area;
        b->BuildParts();
        EXPECT_TRUE(b->parts.empty()) << area;
    }
    engine->devices.defaultDevice->area = {0, 0, 1920, 1080};
    b->BuildParts();
    EXPECT_EQ(b->parts.size(), 1u) << "rebuilt from the devices as they are now";
}

TEST_F(BackBuffers, MonitorBackBuffers) {
    SideBySide(1);
    // The small window does not limit the result: the back buffer takes the monitor's rectangle.
    HWND window = Window(0, 0, 10, 10);
    BackBuffer_* raw = nullptr;
    int32_t result = 0;
    // The first monitor has a full-screen device: one part of that device's area.
    ASSERT_EQ(CreateMonitorBackBuffer(window, MonitorHandle(0), &raw, &result), S_OK);
    BackBufferPtr full(raw);
    EXPECT_EQ(full->monitor, MonitorHandle(0));
    EXPECT_EQ(full->screenRect, (RECT{0, 0, 1920, 1080}));
    ASSERT_EQ(full->parts.size(), 1u);
    const Device_* device = full->parts[0]->device;
    // Tells the full-screen device from the windowed default device, which has the same area.
    EXPECT_FALSE(device->presentParameters.Windowed);
    EXPECT_EQ(full->parts[0]->tileRect, device->area);
    EXPECT_EQ(full->parts[0]->originX, 0);

    // The second monitor has no device of its own: tiled by the default device.
    ASSERT_EQ(CreateMonitorBackBuffer(window, MonitorHandle(1), &raw, &result), S_OK);
    BackBufferPtr tiled(raw);
    ASSERT_EQ(tiled->parts.size(), 1u);
    EXPECT_EQ(tiled->parts[0]->device, engine->devices.defaultDevice);
    EXPECT_EQ(tiled->parts[0]->screenRect, (RECT{1920, 0, 3840, 1080}));

    // Any non-null address will do here; it is there to show that the failed creation nulls the
    // output.
    raw = reinterpret_cast<BackBuffer_*>(&result);
    EXPECT_EQ(CreateMonitorBackBuffer(window, MonitorHandle(5), &raw, &result), E_FAIL);
    EXPECT_EQ(result, kBackBufferUnknownMonitor);
    EXPECT_EQ(raw, nullptr);
}

// A shared back buffer is a window back buffer drawn by the device of its target, which it keeps
// alive: the target released first stays until the back buffer sharing it goes.
TEST_F(BackBuffers, ASharedBackBufferDrawsWithItsTargetsDeviceAndKeepsItAlive) {
    // Full-screen devices are needed so that the target's device differs from the default one;
    // otherwise the shared part could not show where its device came from.
    SideBySide(1);
    HWND window = Window(10, 10, 300, 200);
    BackBuffer_* raw = nullptr;
    int32_t result = 99;
    ASSERT_EQ(CreateMonitorBackBuffer(window, MonitorHandle(0), &raw, &result), S_OK);
    // Held as plain pointers because the order of the two releases is what is tested.
    BackBuffer_* full = raw;
    const Device_* fullDevice = full->parts.at(0)->device;
    ASSERT_NE(fullDevice, engine->devices.defaultDevice);

    ASSERT_EQ(CreateSharedBackBuffer(window, full, &raw, &result), S_OK);
    EXPECT_EQ(result, kBackBufferCreated);
    BackBuffer_* shared = raw;
    EXPECT_EQ(shared->shared, full);
    // Only the device comes from the target; the monitor stays null and the rectangle is that of
    // the window.
    EXPECT_EQ(shared->monitor, nullptr);
    EXPECT_EQ(shared->screenRect, (RECT{10, 10, 310, 210}));
    ASSERT_EQ(shared->parts.size(), 1u);
    EXPECT_EQ(shared->parts[0]->device, fullDevice);
    EXPECT_EQ(shared->parts[0]->destRect, (RECT{0, 0, 300, 200}));
    // One reference from the creation and one from the back buffer that shares it.
    EXPECT_EQ(full->refCount, 2);

    // A window target (and one without parts) gives the default device.
    BackBufferPtr own = Make(window);
    ASSERT_EQ(CreateSharedBackBuffer(window, own.get(), &raw, &result), S_OK);
    BackBufferPtr onDefault(raw);
    EXPECT_EQ(onDefault->parts.at(0)->device, engine->devices.defaultDevice);
    HWND away = Window(-5000, -5000, 100, 100);
    BackBufferPtr partless = Make(away);
    ASSERT_TRUE(partless->parts.empty());
    ASSERT_EQ(CreateSharedBackBuffer(window, partless.get(), &raw, &result), S_OK);
    BackBufferPtr fromPartless(raw);
    EXPECT_EQ(fromPartless->parts.at(0)->device, engine->devices.defaultDevice);

    ASSERT_EQ(QVReleaseBackBuffer(&full), S_OK);
    // Taken after the target's own reference is gone, while the sharing one still keeps it in the
    // list. The next release therefore removes two entries.
    const size_t listed = engine->backBuffers.size();
    EXPECT_EQ(shared->shared->refCount, 1) << "the target stays while it is shared";
    ASSERT_EQ(QVReleaseBackBuffer(&shared), S_OK);
    EXPECT_EQ(engine->backBuffers.size(), listed - 2) << "the last reference takes the target with it";

    // A null or stale target is refused without being followed; a window that cannot be read
    // fails as CreateBackBuffer and leaves the target's count as it was.
    raw = reinterpret_cast<BackBuffer_*>(&result);
    EXPECT_EQ(CreateSharedBackBuffer(window, nullptr, &raw, &result), E_INVALIDARG);
    BackBuffer_* stale = reinterpret_cast<BackBuffer_*>(&window);
    EXPECT_EQ(CreateSharedBackBuffer(window, stale, &raw, &result), E_INVALIDARG);
    EXPECT_EQ(CreateSharedBackBuffer(window, own.get(), nullptr, &result), E_INVALIDARG);
    HWND gone = Window(0, 0, 10, 10);
    DestroyWindow(gone);
    raw = reinterpret_cast<BackBuffer_*>(&result);
    EXPECT_EQ(CreateSharedBackBuffer(gone, own.get(), &raw, &result), E_FAIL);
    EXPECT_EQ(result, kBackBufferNoClientRect);
    EXPECT_EQ(raw, nullptr);
    // The two are the creation's reference and that of onDefault; the refused calls above added
    // none.
    EXPECT_EQ(own->refCount, 2) << "only the back buffer that shares it holds a reference";
    onDefault.reset();
    EXPECT_EQ(own->refCount, 1);

    fromPartless.reset();
    partless.reset();
    own.reset();
    wq5test::StopEngine();
    // The same stale target gave E_INVALIDARG with an engine, so the missing engine is noticed
    // before the target is looked at.
    EXPECT_EQ(CreateSharedBackBuffer(window, stale, &raw, &result), E_FAIL);
}

TEST_F(BackBuffers, CreationFailuresAndFlatEntries) {
    SideBySide();
    HWND window = Window(10, 10, 300, 200);
    BackBuffer_* raw = reinterpret_cast<BackBuffer_*>(&window);
    int32_t result = 0;
    HWND gone = Window(0, 0, 10, 10);
    DestroyWindow(gone);
    EXPECT_EQ(CreateBackBuffer(gone, &raw, &result), E_FAIL);
    EXPECT_EQ(result, kBackBufferNoClientRect);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(CreateBackBuffer(window, nullptr, &result), E_INVALIDARG);

    // The result pointer may be null, unlike the output pointer in the call before.
    ASSERT_EQ(CreateBackBuffer(window, &raw, nullptr), S_OK);
    // The size stays that of the window at creation.
    MoveWindow(window, 0, 0, 640, 480, TRUE);
    int32_t width = 0, height = 0;
    ASSERT_EQ(GetBackBufferSize(raw, &width, &height), S_OK);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(GetBackBufferSize(raw, nullptr, &height), E_INVALIDARG);

    EXPECT_EQ(QVBackBufferAddRef(raw), S_OK);
    EXPECT_EQ(QVBackBufferAddRef(nullptr), S_OK);
    // Releasing nulls the variable passed in, not other copies: raw stays usable with the one
    // reference left.
    BackBuffer_* second = raw;
    EXPECT_EQ(QVReleaseBackBuffer(&second), S_OK);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(raw->refCount, 1);
    EXPECT_EQ(QVReleaseBackBuffer(&raw), S_OK);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(QVReleaseBackBuffer(&raw), S_OK) << "a null back buffer is accepted";
    EXPECT_EQ(QVReleaseBackBuffer(nullptr), E_INVALIDARG);

    wq5test::StopEngine();
    // The pointer is null by now, and both calls answer E_FAIL for want of an engine.
    EXPECT_EQ(CreateBackBuffer(window, &raw, &result), E_FAIL);
    EXPECT_EQ(GetBackBufferSize(raw, &width, &height), E_FAIL);
}

} // namespace
