#include "platform/user32/user32.h"

#include <gtest/gtest.h>

namespace {

HWND Make(const char* cls, DWORD style, int x, int y, HWND parent) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    return CreateWindowExA(0, cls, "", style, x, y, 100, 50, parent, nullptr, nullptr, nullptr);
}

TEST(Coordinates, ClientAndScreenOfTopLevelAndChildWindows) {
    HWND top = Make("CoordTop", WS_POPUP, 200, 300, nullptr);
    HWND child = Make("CoordChild", WS_CHILD, 10, 20, top);
    struct Case {
        HWND window;
        POINT client, screen;
    };
    for (const Case& c : {Case{top, {5, 6}, {205, 306}}, Case{child, {5, 6}, {215, 326}},
                          Case{child, {-20, 0}, {190, 320}}}) {
        POINT p = c.client;
        ASSERT_TRUE(ClientToScreen(c.window, &p));
        EXPECT_EQ(p.x, c.screen.x);
        EXPECT_EQ(p.y, c.screen.y);
        ASSERT_TRUE(ScreenToClient(c.window, &p));
        EXPECT_EQ(p.x, c.client.x);
        EXPECT_EQ(p.y, c.client.y);
    }
    POINT p{1, 2};
    DestroyWindow(top);
    EXPECT_FALSE(ClientToScreen(child, &p)) << "destroyed with its parent";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(p.x, 1);
    EXPECT_FALSE(ScreenToClient(GetDesktopWindow(), nullptr));
}

TEST(Coordinates, MapWindowPointsBetweenWindowsAndTheScreen) {
    HWND top = Make("MapTop", WS_POPUP, 200, 300, nullptr);
    HWND child = Make("MapChild", WS_CHILD, 10, 20, top);
    HWND grandChild = Make("MapGrandChild", WS_CHILD, 3, 4, child);
    HWND sibling = Make("MapSibling", WS_CHILD, 50, 5, top);
    struct Case {
        HWND from, to;
        LONG dx, dy;
    };
    for (const Case& c : {Case{child, top, 10, 20}, Case{top, child, -10, -20}, Case{grandChild, top, 13, 24},
                          Case{child, sibling, -40, 15}, Case{nullptr, child, -210, -320},
                          Case{grandChild, nullptr, 213, 324}, Case{child, child, 0, 0}}) {
        POINT points[2] = {{1, 2}, {-5, 7}};
        SetLastError(ERROR_INVALID_FUNCTION);
        const int shift = MapWindowPoints(c.from, c.to, points, 2);
        EXPECT_EQ(static_cast<SHORT>(LOWORD(static_cast<DWORD>(shift))), c.dx);
        EXPECT_EQ(static_cast<SHORT>(HIWORD(static_cast<DWORD>(shift))), c.dy);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(points[0].x, 1 + c.dx);
        EXPECT_EQ(points[0].y, 2 + c.dy);
        EXPECT_EQ(points[1].x, -5 + c.dx);
        EXPECT_EQ(points[1].y, 7 + c.dy);
    }
    POINT p{1, 2};
    DestroyWindow(sibling);
    EXPECT_EQ(MapWindowPoints(child, sibling, &p, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(p.x, 1) << "points are left alone on failure";
    EXPECT_EQ(MapWindowPoints(child, top, nullptr, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    DestroyWindow(top);
}

} // namespace
