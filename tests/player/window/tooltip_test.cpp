// The control's tooltip over the house: the name a sink gives the subobject under the pointer
// shows after the timeout beside the pointer, in the tooltip colours, and goes with the next
// subobject, a key or a timeout of -1.
#include "platform/gdi/draw.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"

#include <gtest/gtest.h>

namespace {

using playertest::TestHost;
class ToolTipTest : public playertest::HostTest {
protected:
    struct HouseWithSink;
};

// The house in a 320 x 240 host, a sink on its events answering `reply` for the subobject under
// the pointer, and the pointer at the middle of the control.
struct ToolTipTest::HouseWithSink {
    HouseWithSink(ToolTipTest& test, const char16_t* reply) {
        test.ShowHouse(host);
        window = host.Window();
        control = host.Control();
        sink.Attach(new playertest::EventSink("sink", &events));
        if (reply) sink->reply = reply;
        cookie = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink.Get());
        ClientToScreen(window, &pointer);
        SetCursorPos(pointer.x, pointer.y);
    }
    TestHost host{320, 240};
    std::vector<playertest::Received> events;
    platform::com::ComPtr<playertest::EventSink> sink;
    DWORD cookie = 0;
    HWND window = nullptr;
    player::CPreviewCtrl* control = nullptr;
    POINT pointer{160, 120};
};

// The part of the screen that shows the window and what lies up to `margin` pixels around it.
platform::testing::Image ScreenAround(HWND window, int margin) {
    const platform::testing::Image screen = platform::testing::Snapshot(nullptr);
    RECT r{};
    GetWindowRect(window, &r);
    platform::testing::Image part;
    const int x0 = std::max<int>(0, r.left - margin), y0 = std::max<int>(0, r.top - margin);
    const int x1 = std::min<int>(screen.width, r.right + margin),
              y1 = std::min<int>(screen.height, r.bottom + margin);
    part.width = x1 - x0;
    part.height = y1 - y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            part.pixels.push_back(screen.At(x, y));
    return part;
}

TEST_F(ToolTipTest, TheSinksNameShowsBesideThePointerAfterTheTimeoutAndGoesWithTheNextChange) {
    HouseWithSink house(*this, u"Front wall");
    auto& [host, events, sink, cookie, window, control, pointer] = house;
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    ASSERT_TRUE(control->HoverText().has_value());
    EXPECT_EQ(*control->HoverText(), "Front wall");
    EXPECT_FALSE(control->ToolTipShown()) << "it waits for the timeout";
    EXPECT_TRUE(KillTimer(window, player::CPreviewCtrl::kTimerToolTip)) << "the timeout runs";

    // The timeout: a popup of the text's size 12 pixels right of and 10 above the pointer.
    SendMessageA(window, WM_TIMER, player::CPreviewCtrl::kTimerToolTip, 0);
    ASSERT_TRUE(control->ToolTipShown());
    HWND tip = control->ToolTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(GetWindow(tip, GW_OWNER), GetAncestor(window, GA_ROOT)) << "owned by the control's frame";
    RECT r{};
    GetWindowRect(tip, &r);
    const SIZE text = player::MeasureToolTipText("Front wall");
    EXPECT_EQ(r.left, pointer.x + 12);
    EXPECT_EQ(r.top, pointer.y - 10);
    EXPECT_EQ(r.right - r.left, text.cx + 4);
    EXPECT_EQ(r.bottom - r.top, text.cy + 4);
    EXPECT_NE(GetActiveWindow(), tip) << "showing it activates nothing";
    EXPECT_EQ(GetCapture(), window);
    const platform::testing::Image shot = ScreenAround(window, 0);
    platform::testing::SaveImage(shot, "player_tooltip");
    RECT w{};
    GetWindowRect(window, &w);
    // The corner inside the tooltip's inset is the tooltip background.
    EXPECT_EQ(shot.ColorAt(r.left - w.left + 1, r.top - w.top + 1), GetSysColor(COLOR_INFOBK));

    // The same subobject keeps it; another one (nothing) takes it and the hover text away.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(161, 121));
    EXPECT_TRUE(control->ToolTipShown());
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_FALSE(control->ToolTipShown());
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_FALSE(control->HoverText().has_value());
    EXPECT_NE(GetCapture(), window);

    // Back over the house and shown; a key hides it.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    SendMessageA(window, WM_TIMER, player::CPreviewCtrl::kTimerToolTip, 0);
    ASSERT_TRUE(control->ToolTipShown());
    SendMessageA(window, WM_KEYDOWN, 'Q', 0);
    EXPECT_FALSE(control->ToolTipShown());
    // So does a key the container hands on from its own message loop.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    SendMessageA(window, WM_TIMER, player::CPreviewCtrl::kTimerToolTip, 0);
    ASSERT_TRUE(control->ToolTipShown());
    SetFocus(window);
    MSG key{window, WM_KEYDOWN, 'Q', 0, 0, {}};
    EXPECT_EQ(control->TranslateAccelerator(&key), S_OK);
    EXPECT_FALSE(control->ToolTipShown());

    // With the pointer outside the control the timeout shows nothing.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    SetCursorPos(pointer.x + 2000, pointer.y);
    SendMessageA(window, WM_TIMER, player::CPreviewCtrl::kTimerToolTip, 0);
    EXPECT_FALSE(control->ToolTipShown());
    SetCursorPos(pointer.x, pointer.y);

    // TooltipTimeout -1: no tooltip is timed at all.
    ASSERT_EQ(host.Player()->put_TooltipTimeout(-1), S_OK);
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    EXPECT_FALSE(KillTimer(window, player::CPreviewCtrl::kTimerToolTip));
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
}

TEST_F(ToolTipTest, WithoutANameNothingShowsAndTheHostsSlotShowsItAgain) {
    HouseWithSink house(*this, nullptr);
    auto& [host, events, sink, cookie, window, control, pointer] = house;
    // Without a name there is no hover text and nothing is timed.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    EXPECT_FALSE(control->HoverText().has_value());
    EXPECT_FALSE(KillTimer(window, player::CPreviewCtrl::kTimerToolTip));
    SendMessageA(window, WM_TIMER, player::CPreviewCtrl::kTimerToolTip, 0);
    EXPECT_FALSE(control->ToolTipShown());
    // A name: shown; nothing under the pointer: no name, no timer.
    sink->reply = u"Roof";
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    SendMessageA(window, WM_TIMER, player::CPreviewCtrl::kTimerToolTip, 0);
    ASSERT_TRUE(control->ToolTipShown());
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)); // nothing: no name, no timer
    EXPECT_FALSE(KillTimer(window, player::CPreviewCtrl::kTimerToolTip));
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    SendMessageA(window, WM_TIMER, player::CPreviewCtrl::kTimerToolTip, 0);
    ASSERT_TRUE(control->ToolTipShown());
    // The host's slot shows the same tooltip again.
    ASSERT_EQ(host.Private()->ShowToolTip(), S_OK);
    EXPECT_TRUE(control->ToolTipShown());
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
}

} // namespace
