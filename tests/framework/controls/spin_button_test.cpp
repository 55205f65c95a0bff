// The spin of the numeric fields: which picture and frame it shows, steps handed to the buddy
// without moving the position, and its pictures from the language library on screen.
#include "framework/app/qf_winapp.h"
#include "framework/controls/spin_button.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/modules.h"

#include <gtest/gtest.h>

namespace drv = platform::testing;

namespace {

const UINT kSpinUpDown = framework::messages::Register(framework::messages::kSpinButtonUpDown);

TEST(SpinButton, PictureAndFrameChoice) {
    struct Pick {
        bool disabled, down, inside, upper;
        int index;
    };
    for (const Pick& p : {Pick{true, true, true, true, 0}, Pick{false, true, true, true, 3},
                          Pick{false, true, false, false, 2}, Pick{false, false, true, true, 4},
                          Pick{false, false, true, false, 5}, Pick{false, false, false, true, 1}})
        EXPECT_EQ(CQFSpinButtonCtrl::PictureIndex(p.disabled, p.down, p.inside, p.upper), p.index);
    // Pictures 22 high with 4 frames: 22 and 21 use the last frame, every pixel lower the one
    // before, and what is taller or lower than the frames serve the last again.
    const std::pair<int, int> frames[] = {{22, 3}, {21, 3}, {20, 2}, {19, 1}, {18, 0}, {17, 3}, {40, 3}};
    for (const auto& [height, frame] : frames)
        EXPECT_EQ(CQFSpinButtonCtrl::FrameFor(22, 4, height), frame) << height;
}

class CBuddy : public CWnd {
public:
    int steps = 0, delta = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kSpinUpDown) {
            ++steps;
            delta = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CSpinApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
};

struct SpinWindow {
    CSpinApp app;
    HMODULE language = LoadLibraryA(WQ5_LANGUAGE_1033);
    CWnd parent;
    CBuddy buddy;
    CQFSpinButtonCtrl* spin = nullptr;

    SpinWindow() {
        InitCommonControls();
        AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(language));
        parent.CreateEx(0, nullptr, "Spin", WS_POPUP | WS_VISIBLE, 0, 0, 120, 60, nullptr, nullptr);
        buddy.CreateEx(0, "EDIT", "5", WS_CHILD | WS_VISIBLE, 10, 10, 60, 22, parent.m_hWnd, nullptr);
    }
    // A spin of the height beside the buddy (or beside another window), made by the pictures'
    // constructor after the language library is in place.
    void AddSpin(int height, HWND buddyWindow) {
        HWND window = ::CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, 72, 10,
                                        14, height, parent.m_hWnd, nullptr, nullptr, nullptr);
        ::SendMessageA(window, UDM_SETRANGE32, 0, 100);
        ::SendMessageA(window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddyWindow), 0);
        spin = new CQFSpinButtonCtrl;
        EXPECT_TRUE(spin->SubclassSpin(window));
    }
    ~SpinWindow() {
        parent.DestroyWindow();
        AfxSetResourceHandle(nullptr);
        FreeLibrary(language);
    }
};

TEST(SpinButton, StepsGoToTheBuddyAndThePositionStays) {
    SpinWindow w;
    w.AddSpin(22, w.buddy.m_hWnd);
    const LONG style = ::GetWindowLongA(w.spin->m_hWnd, GWL_STYLE);
    EXPECT_EQ(style & UDS_SETBUDDYINT, 0);
    EXPECT_NE(style & UDS_ARROWKEYS, 0);
    EXPECT_EQ(w.spin->GetBuddy(), &w.buddy);
    const LRESULT before = ::SendMessageA(w.spin->m_hWnd, UDM_GETPOS32, 0, 0);
    drv::Click(w.spin->m_hWnd, {7, 4});
    drv::Click(w.spin->m_hWnd, {7, 18});
    EXPECT_EQ(w.buddy.steps, 2);
    EXPECT_EQ(w.buddy.delta, -1);
    EXPECT_EQ(::SendMessageA(w.spin->m_hWnd, UDM_GETPOS32, 0, 0), before);
}

TEST(SpinButton, WithoutBuddyAStepDoesNothing) {
    SpinWindow w;
    w.AddSpin(22, nullptr);
    drv::Click(w.spin->m_hWnd, {7, 4});
    EXPECT_EQ(w.buddy.steps, 0);
}

TEST(SpinButton, PicturesFollowTheEnabledState) {
    SpinWindow w;
    w.AddSpin(22, w.buddy.m_hWnd);
    drv::MoveMouse(w.parent.m_hWnd, {110, 55});
    drv::PumpUntilIdle();
    const drv::Image normal = drv::Snapshot(w.parent.m_hWnd);
    drv::SaveSnapshot(w.parent.m_hWnd, "spin_normal");
    w.spin->EnableWindow(FALSE);
    drv::PumpUntilIdle();
    const drv::Image disabled = drv::Snapshot(w.parent.m_hWnd);
    drv::SaveSnapshot(w.parent.m_hWnd, "spin_disabled");
    // The arrows: dark when enabled, grey when disabled.
    const auto dark = [](uint32_t argb) { return (argb & 0xFF) < 100; };
    bool normalDark = false, disabledDark = false;
    for (int y = 10; y < 32; ++y)
        for (int x = 72; x < 86; ++x) {
            normalDark |= dark(normal.At(x, y));
            disabledDark |= dark(disabled.At(x, y));
        }
    EXPECT_TRUE(normalDark);
    EXPECT_FALSE(disabledDark);
}

} // namespace
