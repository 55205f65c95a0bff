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

} // namespace
