// Moving a window by its caption and sizing it by its frame: the modal loop that follows the
// pointer while the button is held (the pointer's moves are injected as the loop starts), what the
// window is told, Escape, and the limits.
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

namespace drv = platform::testing;
using platform::user32::InjectMouseButton;
using platform::user32::InjectMouseMove;

std::vector<UINT> g_told;
RECT g_lastMoving{};
POINT g_minimum{200, 150};

LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
        g_told.push_back(m);
        break;
    case WM_MOVING:
    case WM_SIZING:
        g_told.push_back(m);
        g_lastMoving = *reinterpret_cast<RECT*>(lp);
        break;
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = g_minimum;
        return 0;
    default:
        break;
    }
    return DefWindowProcA(w, m, wp, lp);
}

class MoveSize : public ::testing::Test {
protected:
    void SetUp() override {
        g_told.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "MoveSizeTest";
        ASSERT_TRUE(RegisterClassA(&wc));
        window_ = CreateWindowExA(0, "MoveSizeTest", "Moved", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 400,
                                  300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        drv::PumpUntilIdle();
    }
    void TearDown() override {
        drv::OnModalLoop(nullptr);
        DestroyWindow(window_);
    }

    // Presses at `at` (screen), and while the loop runs moves through `path` and releases (or
    // does what `then` does instead of the release).
    void PressAndMove(POINT at, std::vector<POINT> path, std::function<void()> then = nullptr) {
        drv::OnModalLoop([path, then, at](const platform::user32::ModalLoop& loop) {
            if (loop.kind != MSGF_MOVE && loop.kind != MSGF_SIZE) return;
            POINT last = at;
            for (POINT p : path)
                InjectMouseMove(last = p);
            if (then)
                then();
            else
                InjectMouseButton(0, false, last);
        });
        InjectMouseMove(at);
        drv::PumpUntilIdle();
        InjectMouseButton(0, true, at);
        drv::PumpUntilIdle();
        drv::OnModalLoop(nullptr);
    }
    RECT Rect() const {
        RECT r;
        GetWindowRect(window_, &r);
        return r;
    }
    POINT Caption() const {
        const RECT r = Rect();
        return {r.left + 60, r.top + GetSystemMetrics(SM_CYFRAME) + 6};
    }

    HWND window_ = nullptr;
};

TEST_F(MoveSize, TheCaptionMovesTheWindowWithThePointer) {
    const POINT c = Caption();
    PressAndMove(c, {{c.x + 40, c.y + 10}, {c.x + 120, c.y + 70}});
    const RECT r = Rect();
    EXPECT_EQ(r.left, 300 + 120);
    EXPECT_EQ(r.top, 200 + 70);
    EXPECT_EQ(r.right - r.left, 400);
    ASSERT_GE(g_told.size(), 3u);
    EXPECT_EQ(g_told.front(), static_cast<UINT>(WM_ENTERSIZEMOVE));
    EXPECT_EQ(g_told.back(), static_cast<UINT>(WM_EXITSIZEMOVE));
    EXPECT_EQ(g_told[1], static_cast<UINT>(WM_MOVING));
    EXPECT_EQ(g_lastMoving.left, 420);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MoveSize, EscapePutsTheWindowBack) {
    const POINT c = Caption();
    PressAndMove(c, {{c.x + 90, c.y + 90}}, [] {
        platform::user32::InjectKey(VK_ESCAPE, true);
        platform::user32::InjectKey(VK_ESCAPE, false);
    });
    EXPECT_EQ(Rect().left, 300);
    EXPECT_EQ(Rect().top, 200);
    // The button goes up after the loop; nothing moves then.
    InjectMouseButton(0, false, {c.x + 90, c.y + 90});
    drv::PumpUntilIdle();
    EXPECT_EQ(Rect().left, 300);
}

TEST_F(MoveSize, ThePointerStaysOnTheWorkAreaSoTheCaptionCanBeReachedAgain) {
    platform::user32::SetMonitors({{{0, 0, 1600, 1000}, {0, 0, 1600, 960}, true}});
    const POINT c = Caption();
    PressAndMove(c, {{-500, -400}});
    EXPECT_EQ(Rect().left, 300 - c.x);
    EXPECT_EQ(Rect().top, 200 - c.y);
    // The grabbed point ends on the last pixel of the work area (above the task bar's place).
    const RECT first = Rect();
    const POINT d = Caption();
    PressAndMove(d, {{3000, 3000}});
    EXPECT_EQ(Rect().left, first.left + 1599 - d.x);
    EXPECT_EQ(Rect().top, first.top + 959 - d.y);
}

TEST_F(MoveSize, TheFrameSizesTheWindowDownToItsMinimum) {
    // The bottom right corner: the size follows the pointer, the top left corner stays.
    const RECT r = Rect();
    const POINT corner{r.right - 2, r.bottom - 2};
    PressAndMove(corner, {{corner.x + 50, corner.y + 30}});
    EXPECT_EQ(Rect().right - Rect().left, 450);
    EXPECT_EQ(Rect().bottom - Rect().top, 330);
    EXPECT_EQ(Rect().left, 300);
    EXPECT_EQ(g_told[1], static_cast<UINT>(WM_SIZING));
    // The left edge: far to the right stops at the minimum width, the right edge stays.
    const RECT s = Rect();
    const POINT left{s.left + 1, (s.top + s.bottom) / 2};
    PressAndMove(left, {{s.right + 300, left.y}});
    EXPECT_EQ(Rect().right, s.right);
    EXPECT_EQ(Rect().right - Rect().left, g_minimum.x);
    EXPECT_EQ(Rect().bottom - Rect().top, 330);
}

TEST_F(MoveSize, AMaximisedWindowAndOneWithoutSizingFrameStay) {
    ShowWindow(window_, SW_MAXIMIZE);
    drv::PumpUntilIdle();
    const RECT before = Rect();
    const POINT c{before.left + 200, before.top + GetSystemMetrics(SM_CYFRAME) + 6};
    PressAndMove(c, {{c.x + 100, c.y + 100}});
    EXPECT_EQ(Rect().left, before.left);
    ShowWindow(window_, SW_RESTORE);
    SetWindowLongA(window_, GWL_STYLE, GetWindowLongA(window_, GWL_STYLE) & ~WS_THICKFRAME);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    drv::PumpUntilIdle();
    const RECT r = Rect();
    PressAndMove({r.right - 1, r.bottom - 1}, {{r.right + 80, r.bottom + 80}});
    EXPECT_EQ(Rect().right - Rect().left, r.right - r.left);
}

} // namespace
