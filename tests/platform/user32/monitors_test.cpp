/*
 * Checks the monitor queries against a known layout: enumeration, monitor info, and the choice of
 * a monitor for a rectangle or a window. Most tests first install three monitors through
 * SetThreeMonitors and then name the expected ones by MonitorHandle(index), where the index is the
 * position in that list. The first test installs nothing, so it needs the default layout in force
 * when it starts.
 */
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using platform::user32::MonitorConfig;
using platform::user32::MonitorHandle;

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Two 1920 x 1080 monitors side by side, the right one primary, and a 1280 x 1024 one below.
void SetThreeMonitors() {
    // Each entry is the monitor rectangle, its work area and the primary flag. Right and bottom
    // are exclusive, so the first two meet at x = 1920 without overlapping. The primary is at
    // index 1, so a result that merely takes the first monitor does not pass for the primary.
    platform::user32::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, false},
                                   {{1920, 0, 3840, 1080}, {}, true},
                                   {{0, 1080, 1280, 2104}, {}, false}});
}

TEST(Monitors, DefaultLayoutIsOnePrimaryFullHdMonitor) {
    struct Seen {
        std::vector<HMONITOR> monitors;
        std::vector<RECT> rects;
    } seen;
    // The callback must convert to a plain function pointer and so captures nothing; the results
    // travel through the LPARAM. Returning TRUE keeps the enumeration going.
    ASSERT_TRUE(EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR m, HDC, LPRECT r, LPARAM p) {
            reinterpret_cast<Seen*>(p)->monitors.push_back(m);
            reinterpret_cast<Seen*>(p)->rects.push_back(*r);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen)));
    ASSERT_EQ(seen.monitors.size(), 1u);
    EXPECT_EQ(seen.monitors[0], MonitorHandle(0));
    EXPECT_TRUE(Same(seen.rects[0], {0, 0, 1920, 1080}));
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(MonitorHandle(0), &info));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_TRUE(Same(info.rcWork, {0, 0, 1920, 1080}));
}

TEST(Monitors, InfoReportsRectWorkAreaPrimaryAndDeviceName) {
    SetThreeMonitors();
    MONITORINFOEXA ex{};
    // The larger cbSize is what asks for szDevice, and it must be set before the call.
    ex.cbSize = sizeof ex;
    ASSERT_TRUE(GetMonitorInfoA(MonitorHandle(0), reinterpret_cast<LPMONITORINFO>(&ex)));
    EXPECT_TRUE(Same(ex.rcMonitor, {0, 0, 1920, 1080}));
    EXPECT_TRUE(Same(ex.rcWork, {0, 0, 1920, 1040}));
    EXPECT_EQ(ex.dwFlags, 0u);
    // Device names count from one, so index 0 is DISPLAY1.
    EXPECT_STREQ(ex.szDevice, "\\\\.\\DISPLAY1");
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(MonitorHandle(1), &info));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_FALSE(GetMonitorInfoA(MonitorHandle(3), &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MONITOR_HANDLE);
    // The handle is valid here; 12 matches neither structure's size, and that alone must make the
    // call fail.
    info.cbSize = 12;
    EXPECT_FALSE(GetMonitorInfoA(MonitorHandle(1), &info));
}

TEST(Monitors, ClipRectangleLimitsTheEnumeration) {
    SetThreeMonitors();
    const RECT clip{1800, 1000, 2000, 1200};
    std::vector<RECT> rects;
    EnumDisplayMonitors(
        nullptr, &clip,
        [](HMONITOR, HDC, LPRECT r, LPARAM p) {
            reinterpret_cast<std::vector<RECT>*>(p)->push_back(*r);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&rects));
    // The monitor below lies left of the clip rectangle and is not met.
    ASSERT_EQ(rects.size(), 2u);
    // The callback gets the overlap with the clip, not the whole monitor: x 1800 to 1920 and y
    // 1000 to 1080 here.
    EXPECT_TRUE(Same(rects[0], {1800, 1000, 1920, 1080}));
    EXPECT_TRUE(Same(rects[1], {1920, 1000, 2000, 1080}));
}

TEST(Monitors, MonitorFromRectPicksTheLargestOverlapThenTheFlags) {
    SetThreeMonitors();
    // The flags matter only when nothing overlaps. The rectangle from 1800 to 2100 has 120 columns
    // on the left monitor and 180 on the right; the one from 1820 to 2020 has 100 on each.
    struct Case {
        RECT rect;
        DWORD flags;
        HMONITOR expected;
    };
    // clang-format off
    const Case cases[] = {
        {{100, 100, 200, 200}, MONITOR_DEFAULTTONULL, MonitorHandle(0)},
        {{1800, 0, 2100, 10}, MONITOR_DEFAULTTONULL, MonitorHandle(1)},     // more on the right
        {{1820, 0, 2020, 10}, MONITOR_DEFAULTTONULL, MonitorHandle(0)},     // equal: the first
        {{5000, 0, 5100, 10}, MONITOR_DEFAULTTONULL, nullptr},
        {{5000, 0, 5100, 10}, MONITOR_DEFAULTTOPRIMARY, MonitorHandle(1)},
        {{5000, 0, 5100, 10}, MONITOR_DEFAULTTONEAREST, MonitorHandle(1)},
        {{-50, 3000, -10, 3100}, MONITOR_DEFAULTTONEAREST, MonitorHandle(2)},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(MonitorFromRect(&c.rect, c.flags), c.expected)
            << c.rect.left << "," << c.rect.top << " flags " << c.flags;
}

LRESULT Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

TEST(Monitors, MonitorFromWindowUsesTheWindowRectangle) {
    SetThreeMonitors();
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "MonitorTestWindow";
    RegisterClassA(&wc);
    // The window covers y 1500 to 1700, wholly inside the lower monitor (1080 to 2104).
    HWND w = CreateWindowExA(0, "MonitorTestWindow", "", WS_POPUP, 100, 1500, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONULL), MonitorHandle(2));
    EXPECT_EQ(MonitorFromWindow(GetDesktopWindow(), MONITOR_DEFAULTTONULL), MonitorHandle(1));
    DestroyWindow(w);
}

TEST(Monitors, EmptyLayoutIsRefused) {
    platform::user32::SetMonitors({});
    EXPECT_EQ(platform::user32::Monitors().size(), 1u);
}

} // namespace
