// The presenter under Xvfb: a top-level window shows as an X window with its pixels, and a click
// sent through X reaches its window procedure.
#include "platform/testing/driver/driver.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would change the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

std::vector<UINT> g_messages;
std::vector<LPARAM> g_points;

LRESULT Painted(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) {
        g_messages.push_back(m);
        g_points.push_back(lp);
    }
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r;
        GetClientRect(w, &r);
        for (LONG y = 0; y < r.bottom; y += 10) {
            RECT band{0, y, r.right, y + 10};
            HBRUSH b = CreateSolidBrush(RGB(static_cast<BYTE>(y), 80, static_cast<BYTE>(255 - y)));
            FillRect(dc, &band, b);
            DeleteObject(b);
        }
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 10, 10, "On the display", 14);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

TEST(Presenter, AWindowShowsOnTheDisplayAndTakesItsClicks) {
    wq5::test::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(platform::user32::SetPresenterDisplay(server.display().c_str()));
    WNDCLASSA wc{};
    wc.lpfnWndProc = Painted;
    wc.lpszClassName = "PresenterTest";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND w = CreateWindowExA(0, "PresenterTest", "X", WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 120, 240, 160,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    const platform::testing::Image snapshot = platform::testing::Snapshot(w);
    platform::user32::FlushPresenter();
    ASSERT_NE(platform::user32::PresentedWindow(w), 0u);

    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    XImage* shot = XGetImage(x, DefaultRootWindow(x), 100, 120, 240, 160, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    size_t differ = 0;
    for (int py = 0; py < 160; ++py)
        for (int px = 0; px < 240; ++px)
            differ += (XGetPixel(shot, px, py) & 0xFFFFFF) != (snapshot.At(px, py) & 0xFFFFFF);
    XDestroyImage(shot);
    EXPECT_EQ(differ, 0u);

    // A click through the X server, as a user's would come.
    g_messages.clear();
    XTestFakeMotionEvent(x, -1, 160, 170, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_messages.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        platform::testing::PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(g_messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // At the point in the client area (inside the one-pixel border).
    EXPECT_EQ(GET_X_LPARAM(g_points[0]), 160 - 100 - 1);
    EXPECT_EQ(GET_Y_LPARAM(g_points[0]), 170 - 120 - 1);

    // Hidden, the X window goes from the display.
    ShowWindow(w, SW_HIDE);
    platform::user32::FlushPresenter();
    XWindowAttributes a{};
    XGetWindowAttributes(x, platform::user32::PresentedWindow(w), &a);
    EXPECT_EQ(a.map_state, IsUnmapped);
    XCloseDisplay(x);
    DestroyWindow(w);
    platform::user32::SetPresenterDisplay(nullptr);
}

// A test's message box on a display is still answered by its script or the seam: a person is
// not there to answer it.
TEST(Presenter, ATestsMessageBoxOnTheDisplayIsAnsweredForIt) {
    wq5::test::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(platform::user32::SetPresenterDisplay(server.display().c_str()));
    EXPECT_EQ(MessageBoxA(nullptr, "Shown", "On the display", MB_YESNO | MB_DEFBUTTON2), IDNO);
    platform::user32::SetPresenterDisplay(nullptr);
}

} // namespace
