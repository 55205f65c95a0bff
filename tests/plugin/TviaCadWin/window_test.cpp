// The calling thread's main window and bringing a window to the front.
#include "platform/user32/seams.h"
#include "plugin/TviaCadWin/TviaCadWin.h"

#include <gtest/gtest.h>

namespace {

using namespace TviaCadWin;

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "TviaCadWinMain";
        RegisterClassA(&wc);
    }
    HWND Make(DWORD style, HWND owner = nullptr) {
        HWND w = CreateWindowExA(0, "TviaCadWinMain", "w", WS_POPUP | style, 0, 0, 100, 100, owner, nullptr,
                                 nullptr, nullptr);
        made_.push_back(w);
        return w;
    }
    void TearDown() override {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            DestroyWindow(*it);
    }
    std::vector<HWND> made_;
};

TEST_F(MainWindow, TheFirstVisibleWindowWithoutOwnerIsTheMainWindow) {
    EXPECT_EQ(getApplicationMainWindow(), nullptr);
    HWND hidden = Make(0);
    HWND owned = Make(WS_VISIBLE, hidden);
    EXPECT_EQ(getApplicationMainWindow(), nullptr) << "an owned visible window is no main window";
    (void)owned;
    HWND main = Make(WS_VISIBLE);
    EXPECT_EQ(getApplicationMainWindow(), main);
}

TEST_F(MainWindow, AMinimisedWindowIsRestoredBeforeItComesToTheFront) {
    EXPECT_FALSE(setApplicationForegroundWindow(nullptr));
    EXPECT_TRUE(platform::user32::KeybdEvents().empty()) << "a null window sends no key events";
    HWND window = Make(WS_VISIBLE);
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(window));
    EXPECT_TRUE(setApplicationForegroundWindow(window));
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(GetForegroundWindow(), window);
    const auto keys = platform::user32::KeybdEvents();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].virtualKey, VK_SHIFT);
    EXPECT_EQ(keys[0].flags, 0u);
    EXPECT_EQ(keys[1].flags, KEYEVENTF_KEYUP);
}

} // namespace
