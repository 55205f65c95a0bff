// The system class "button", window texts, the foreground window and visibility.
#include "platform/user32/user32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every length here leaves out the terminating NUL, while the buffer size includes it. The second
// text has 11 characters, so a buffer of 8 takes 7 of them plus the NUL, "Trovia.".
TEST(WindowText, AButtonKeepsItsTextAndHandsItOutWithinTheBuffer) {
    const HWND button = CreateWindowExA(0, "BUTTON", "Trovia", WS_POPUP | WS_VISIBLE | BS_FLAT, 10, 20, 150,
                                        40, GetDesktopWindow(), nullptr, nullptr, nullptr);
    ASSERT_NE(button, nullptr) << "the system class exists without registration";
    char text[16] = "?";
    EXPECT_EQ(GetWindowTextA(button, text, sizeof text), 6);
    EXPECT_STREQ(text, "Trovia");
    EXPECT_TRUE(SetWindowTextA(button, "Trovia....."));
    EXPECT_EQ(GetWindowTextA(button, text, 8), 7) << "cut to the buffer";
    EXPECT_STREQ(text, "Trovia.");
    // The length message reports the whole stored text, so the cut above shortened only the copy.
    EXPECT_EQ(SendMessageA(button, WM_GETTEXTLENGTH, 0, 0), 11);
    EXPECT_EQ(GetWindowTextA(button, text, 0), 0);
    // A handle that names no window gives 0 and leaves an empty string in place of the "Trovia."
    // copied before.
    EXPECT_EQ(GetWindowTextA(reinterpret_cast<HWND>(0x4), text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    DestroyWindow(button);
}

TEST(WindowText, TheForegroundWindowAndVisibilityFollowTheCalls) {
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    const HWND a =
        CreateWindowExA(0, "button", "a", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(IsWindowVisible(a));
    // ShowWindow answers whether the window was visible before the call, not whether the call
    // worked, so the first show is FALSE and the later hide is TRUE.
    EXPECT_FALSE(ShowWindow(a, SW_SHOW)) << "was hidden";
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_TRUE(UpdateWindow(a));
    EXPECT_TRUE(SetForegroundWindow(a));
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_TRUE(ShowWindow(a, SW_HIDE)) << "was visible";
    EXPECT_FALSE(IsWindowVisible(a));
    EXPECT_FALSE(SetForegroundWindow(reinterpret_cast<HWND>(0x4)));
    DestroyWindow(a);
    EXPECT_EQ(GetForegroundWindow(), nullptr) << "a destroyed window is not the foreground";
    EXPECT_FALSE(UpdateWindow(a));
}

} // namespace
