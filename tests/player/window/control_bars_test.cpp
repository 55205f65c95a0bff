// The control bars and the download panel of a control in the test host: the window tree painted
// with its scroll bars, zoom buttons and animation slider, scrolling, the switch of command 32779,
// the panel while a status is shown (wide, narrow and covering the client), its "Cancel", the
// container's drawing of a control with nothing to show and the smoothing notice.
#include "platform/comctl32/commctrl.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/standard_controls.h"
#include "platform/win32/message_box.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using playertest::TestHost;
using ControlBarsTest = playertest::HostTest;

// Checks the control's child windows by their visibility, their rectangles and the pixels painted
// around them. The tests with bars load the house and switch HideControls off, because it starts
// on; an animated object is imitated by a table entry instead of being loaded. Input goes in as
// window messages such as WM_HSCROLL and WM_COMMAND, and the result is read back from the bars,
// the player's properties or the control class. The download panel is driven by a status record
// that is initialised, shown, advanced and removed in that order. Two tests have no window and let
// the control draw into a memory bitmap.
constexpr COLORREF kBack = 0xC0C0C0;

// Lists the direct children in their z-order, so comparing two lists notices a reordering as well
// as a new or missing window.
std::vector<HWND> ChildrenOf(HWND window) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// GetWindowRect answers in screen coordinates; both corners are converted so the result can be
// compared with client sizes such as 400 by 300.
RECT ClientRectOf(HWND child, HWND parent) {
    RECT r{};
    GetWindowRect(child, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(parent, &a);
    ScreenToClient(parent, &b);
    return {a.x, a.y, b.x, b.y};
}

// Makes the current object an animated entry of the control's table (as an animated object's
// load leaves it) and lets the control show its animation controls.
void MakeCurrentObjectAnimated(player::CPreviewCtrl* control) {
    const int32_t id = control->Objects().Allocate();
    player::ObjectEntry* entry = control->Objects().Find(id);
    entry->animation.hasAnimation = true;
    entry->animation.startTime = 0;
    // With a start of 0 and an end of 5 seconds, one of the slider's 100 steps is worth 0.05
    // seconds.
    entry->animation.endTime = 5;
    // UpdateAnimationControls is given no id, so the entry has to be the current one before the
    // call.
    control->Objects().current = id;
    control->UpdateAnimationControls();
}

TEST_F(ControlBarsTest, TheWindowTreeShowsScrollBarsZoomButtonsAndTheSliderOfAnAnimatedObject) {
    // Registers the common control classes, the slider's and the progress bar's among them, before
    // the host brings up a control that creates such children.
    InitCommonControls();
    TestHost host(400, 300);
    ShowHouse(host);
    player::CPreviewCtrl* control = host.Control();
    // A reference, not a copy: the handles read through it later are the control's present ones.
    const player::CPreviewCtrl::ChildWindows& c = control->Children();
    ASSERT_NE(c.horizontal, nullptr);
    ASSERT_NE(c.slider, nullptr);
    // HideControls starts on: no bars.
    EXPECT_FALSE(IsWindowVisible(c.horizontal));
    ASSERT_EQ(host.Player()->put_HideControls(VARIANT_FALSE), S_OK);
    MakeCurrentObjectAnimated(control);
    const platform::testing::Image shot = host.Paint();
    platform::testing::SaveImage(shot, "player_control_bars");
    HWND window = host.Window();

    // The expected layout is worked out from the system's scroll bar sizes, so it holds for any
    // metrics. With 17 pixels for both, the horizontal bar would start at 283 and end at 366.
    const int sx = GetSystemMetrics(SM_CXVSCROLL), sy = GetSystemMetrics(SM_CYHSCROLL);
    for (HWND child :
         {c.horizontal, c.vertical, c.zoomIn, c.fit, c.zoomOut, c.startAnimation, c.stopAnimation, c.slider})
        EXPECT_TRUE(IsWindowVisible(child));
    const RECT h = ClientRectOf(c.horizontal, window), v = ClientRectOf(c.vertical, window);
    EXPECT_EQ(h.bottom, 300);
    EXPECT_EQ(h.top, 300 - sy);
    EXPECT_EQ(h.right, 400 - 2 * sx); // "-" and "a" at its end
    EXPECT_EQ(v.right, 400);
    const RECT slider = ClientRectOf(c.slider, window), zoomIn = ClientRectOf(c.zoomIn, window);
    EXPECT_EQ(slider.bottom, h.top) << "the animation row lies above the horizontal bar";
    EXPECT_EQ(zoomIn.bottom, slider.top) << "\"+\" ends the vertical bar above the row";
    EXPECT_EQ(v.bottom, zoomIn.top);
    EXPECT_EQ(SendMessageA(c.slider, TBM_GETPOS, 0, 0), 0);
    // The slider sets the animation time: 40 of 100 over 0 to 5 seconds.
    SendMessageA(c.slider, TBM_SETPOS, TRUE, 40);
    // TBM_SETPOS moves the thumb without telling the parent, so the message a user's drag would
    // cause is sent by hand, with the slider's handle to tell it from the scroll bar.
    SendMessageA(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), reinterpret_cast<LPARAM>(c.slider));
    EXPECT_FLOAT_EQ(control->Objects().Find(control->Objects().current)->animation.currentTime, 2.0f);
    // Setting a time by hand does not start the animation: it can be started, and there is nothing
    // to stop.
    EXPECT_TRUE(IsWindowEnabled(c.startAnimation));
    EXPECT_FALSE(IsWindowEnabled(c.stopAnimation));
    // Room for three characters and the terminator; a longer caption would be cut but still differ
    // from "a".
    char text[4] = {};
    GetWindowTextA(c.fit, text, sizeof text);
    EXPECT_STREQ(text, "a");
    // The scene stays inside the 3D area; the bars are drawn over the edges.
    EXPECT_NE(shot.ColorAt(5, 300 - sy / 2), shot.ColorAt(200, 100));

    // A second creation while the bars exist makes nothing new.
    const std::vector<HWND> before = ChildrenOf(window);
    RECT client{0, 0, 400, 300};
    control->CreateChildControls(client);
    EXPECT_EQ(ChildrenOf(window), before);

    // Command 32779 twice leaves HideControls as it was; once hides every bar.
    SendMessageA(window, WM_COMMAND, player::CPreviewCtrl::kCommandToggleControlBars, 0);
    // Starts as the opposite of the expected value, so a call that wrote nothing would fail the
    // check.
    VARIANT_BOOL hidden = VARIANT_FALSE;
    host.Player()->get_HideControls(&hidden);
    EXPECT_EQ(hidden, VARIANT_TRUE);
    // One window from each group is enough here: a scroll bar, a zoom button and the animation
    // row.
    for (HWND child : {c.horizontal, c.zoomIn, c.slider})
        EXPECT_FALSE(IsWindowVisible(child));
    SendMessageA(window, WM_COMMAND, player::CPreviewCtrl::kCommandToggleControlBars, 0);
    host.Player()->get_HideControls(&hidden);
    EXPECT_EQ(hidden, VARIANT_FALSE);
    EXPECT_TRUE(IsWindowVisible(c.horizontal));
}

// Removing the objects takes the animation row away again and gives the 3D area its height back.
TEST_F(ControlBarsTest, RemovingTheAnimatedObjectHidesTheAnimationControls) {
    InitCommonControls();
    TestHost host(400, 300);
    ShowHouse(host);
    player::CPreviewCtrl* control = host.Control();
    ASSERT_EQ(host.Player()->put_HideControls(VARIANT_FALSE), S_OK);
    host.Paint();
    const player::CPreviewCtrl::ChildWindows& c = control->Children();
    // Kept by value as the measure from before the animation row; the row shortens the vertical
    // bar from below, and deleting the objects must bring back exactly this bottom.
    const RECT without = ClientRectOf(c.vertical, host.Window());
    MakeCurrentObjectAnimated(control);
    host.Paint();
    ASSERT_TRUE(IsWindowVisible(c.slider));
    EXPECT_LT(ClientRectOf(c.vertical, host.Window()).bottom, without.bottom);
    ASSERT_EQ(host.Player()->DeleteAllObjects(), S_OK);
    host.Paint();
    // The three must be disabled as well as hidden.
    for (HWND child : {c.startAnimation, c.stopAnimation, c.slider}) {
        EXPECT_FALSE(IsWindowVisible(child));
        EXPECT_FALSE(IsWindowEnabled(child));
    }
    EXPECT_EQ(ClientRectOf(c.vertical, host.Window()).bottom, without.bottom);
}

// HideControls is left at its initial state, on, which must win over the current object having an
// animation.
TEST_F(ControlBarsTest, WithHideControlsAnAnimatedObjectShowsNoAnimationControls) {
    InitCommonControls();
    TestHost host(300, 200);
    ShowHouse(host);
    player::CPreviewCtrl* control = host.Control();
    MakeCurrentObjectAnimated(control);
    for (HWND child :
         {control->Children().startAnimation, control->Children().stopAnimation, control->Children().slider})
        EXPECT_FALSE(IsWindowVisible(child));
}

TEST_F(ControlBarsTest, ScrollingPansTheViewAndTheThumbStaysWhereItWasPut) {
    InitCommonControls();
    TestHost host(400, 300);
    ShowHouse(host);
    ASSERT_EQ(host.Player()->put_HideControls(VARIANT_FALSE), S_OK);
    ASSERT_EQ(host.Player()->put_Zoom(2.0f), S_OK); // half the first view window: room to scroll
    host.Paint();
    player::CPreviewCtrl* control = host.Control();
    HWND window = host.Window();
    for (HWND bar : {control->Children().horizontal, control->Children().vertical}) {
        SCROLLINFO info{};
        // GetScrollInfo needs the structure's size filled in before the call.
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        // SB_CTL, because the bars are windows of their own and not the scroll bars of the
        // control's frame.
        ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
        const UINT message = bar == control->Children().horizontal ? WM_HSCROLL : WM_VSCROLL;
        float panBefore = 0, panAfter = 0;
        // Picks the pan that belongs to the bar under test: X for the horizontal one, Y for the
        // vertical one.
        auto pan = [&](float* out) {
            message == WM_HSCROLL ? host.Player()->get_PanX(out) : host.Player()->get_PanY(out);
        };
        pan(&panBefore);
        // Line down moves one step; the position the bar then shows is the one asked for.
        for (const auto& [code, expected] :
             {std::pair{SB_LINEDOWN, info.nPos + 1}, std::pair{SB_TOP, 0}, std::pair{SB_LINEUP, 0}}) {
            // The same codes serve both bars, as SB_LINEDOWN, SB_TOP and SB_LINEUP have the values
            // of SB_LINERIGHT, SB_LEFT and SB_LINELEFT. From a position of 50 the thumb would go
            // to 51, then to 0, and the last step up must stay at 0 and not become negative.
            SendMessageA(window, message, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(bar));
            SCROLLINFO after{};
            after.cbSize = sizeof after;
            after.fMask = SIF_ALL;
            GetScrollInfo(bar, SB_CTL, &after);
            EXPECT_EQ(after.nPos, expected)
                << message << " code " << code << " page " << after.nPage << " max " << after.nMax;
        }
        // Read after all three steps, with the thumb at 0, so the whole way from the starting
        // position to the end is compared and not a single line step.
        pan(&panAfter);
        EXPECT_NE(panAfter, panBefore) << message;
    }
}

TEST_F(ControlBarsTest, TheDownloadPanelShowsTheStatusWithProgressAndCancel) {
    InitCommonControls();
    TestHost host(400, 300);
    player::CPreviewCtrl* control = host.Control();
    host.Paint();
    // The control keeps hold of the record it shows: the click on "Cancel" below names no record,
    // yet changes this one. It therefore has to live until RemoveStatus.
    player::StatusRecord record;
    control->InitStatus(record, 150, 146, 0);
    control->ShowStatusText(record, "Loading 3D geometry: 12345 Byte of 40000 Byte");
    control->ShowStatus(record);
    control->UpdateProgress(record, 30, 30, 0);
    const platform::testing::Image shot = host.Paint();
    platform::testing::SaveImage(shot, "player_download_panel");
    const player::CPreviewCtrl::ChildWindows& c = control->Children();
    EXPECT_TRUE(control->PanelShown());
    // The client is 400 wide, more than the 280 the wide panel needs, so the panel neither narrows
    // nor covers it.
    EXPECT_FALSE(control->PanelFull());
    EXPECT_TRUE(control->PanelInformationDrawn());
    for (HWND child : {c.link, c.progress, c.cancel})
        EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(SendMessageA(c.progress, PBM_GETPOS, 0, 0), 30);
    const RECT panel = control->PanelRect();
    // The panel is not centred: around the middle at 200 it reaches from 60 to 310, 250 pixels in
    // all.
    EXPECT_EQ(panel.left, 200 - 140);
    EXPECT_EQ(panel.right, 200 + 110);
    // Back colour around the panel, its black frame, white inside.
    EXPECT_EQ(shot.ColorAt(panel.left - 3, panel.top + 5), kBack);
    // The left edge belongs to the rectangle, so this column is the frame itself, while three
    // pixels further out the back colour must show.
    EXPECT_EQ(shot.ColorAt(panel.left, panel.top + 5), 0u);
    EXPECT_EQ(shot.ColorAt(panel.right - 3, panel.top + 3), 0xFFFFFFu);

    // "Cancel" aborts the status: its text becomes "Process aborted...".
    SendMessageA(c.cancel, BM_CLICK, 0, 0);
    // SendMessage returns only when the click has been handled, so the record can be checked
    // without pumping messages.
    EXPECT_TRUE(record.abort);
    EXPECT_EQ(record.text, "Process aborted...");
    // A false result is how a caller reporting progress learns that the user has cancelled.
    EXPECT_FALSE(control->UpdateProgress(record, 40, 40, 0));
    // Takes the progress bar and the button away; the panel itself stays until there are objects
    // to show.
    control->RemoveStatus(record, true);
    EXPECT_FALSE(IsWindowVisible(c.progress));
    EXPECT_FALSE(IsWindowVisible(c.cancel));

    // Objects shown: the panel goes.
    ShowHouse(host);
    EXPECT_FALSE(control->PanelShown());
    EXPECT_FALSE(IsWindowVisible(c.link));
}

TEST_F(ControlBarsTest, ANarrowClientShowsNoInformationTextAndAPanelThatDoesNotFitCoversTheClient) {
    InitCommonControls();
    // The widths sit on the limits. At 249 the panel turns narrow. At 250 it is wide, but its left
    // edge would be 125 - 140 = -15, so it covers the client. At 280 the edge is exactly 0 and it
    // fits. At 120 even the narrow 134 is too much.
    struct Case {
        int width, height;
        bool narrow, full;
    };
    // The wide frame (140 left and 110 right of the centre) needs 280 pixels; the narrow one 134.
    for (const Case k : {Case{249, 200, true, false}, Case{250, 200, false, true},
                         Case{280, 200, false, false}, Case{120, 80, true, true}}) {
        TestHost host(k.width, k.height);
        player::CPreviewCtrl* control = host.Control();
        const platform::testing::Image shot = host.Paint();
        EXPECT_EQ(control->PanelNarrow(), k.narrow) << k.width;
        EXPECT_EQ(control->PanelFull(), k.full) << k.width;
        // The text depends on the narrow form alone: at width 250 the panel covers the client and
        // still draws it.
        EXPECT_EQ(control->PanelInformationDrawn(), !k.narrow) << k.width;
        const RECT panel = control->PanelRect();
        if (k.full) {
            // Neither the back colour bands nor the picture: white inside the frame.
            EXPECT_EQ(panel.right - panel.left, k.width);
            EXPECT_EQ(shot.ColorAt(k.width / 2, k.height / 2), 0xFFFFFFu);
            platform::testing::SaveImage(shot, "player_panel_full");
        } else {
            EXPECT_EQ(panel.right - panel.left, k.narrow ? 134 : 250);
            // At width 280 the panel starts at column 0, so this pixel shows the back colour only
            // because it lies above the panel.
            EXPECT_EQ(shot.ColorAt(1, 1), kBack);
        }
    }
}

TEST_F(ControlBarsTest, AContainerDrawingAControlWithNothingToShowGetsAWhiteRectangle) {
    auto control = playertest::NewControl();
    IViewObject* view = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)), S_OK);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(40, 30, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 40, 30};
    // The bitmap is made red first, so white pixels afterwards can only come from Draw.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    const RECTL bounds{0, 0, 40, 30};
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0),
              S_OK);
    EXPECT_EQ(GetPixel(dc, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    // The last pixel inside 40 by 30; together with the first one it shows that the fill reaches
    // opposite corners of the bounds.
    EXPECT_EQ(GetPixel(dc, 39, 29) & 0xFFFFFF, 0xFFFFFFu);
    // A bitmap must not be deleted while it is selected into a device context, so the old one goes
    // back in first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // Gives back the reference that QueryInterface added.
    view->Release();
}

TEST_F(ControlBarsTest, APrintedPageWithoutAnObjectShowsThePanelPictureCentred) {
    auto control = playertest::NewControl();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(300, 200, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    playertest::Ctrl(control)->DrawForPrinting(dc, RECT{0, 0, 300, 200},
                                               player::CPreviewCtrl::kOwnPrintScale);
    // White near the corner shows the empty page around the picture; the check after it needs
    // another colour in the middle.
    EXPECT_EQ(GetPixel(dc, 2, 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(GetPixel(dc, 150, 100) & 0xFFFFFF, 0xFFFFFFu) << "the picture's cube in the middle";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(ControlBarsTest, SmoothingSwitchedOnTwiceShowsOneNoticeAndOffShowsNone) {
    TestHost host(200, 150);
    host.Paint();
    // Counts by caption over all recorded message boxes. The record may hold earlier calls, so the
    // test compares with a count taken beforehand and not with a fixed number.
    auto notices = [] {
        size_t n = 0;
        for (const auto& call : platform::testing::MessageBoxCalls())
            n += call.caption == "wq5 player notice";
        return n;
    };
    // Switched off first so that the next call is a real change; the count is taken after it, so
    // only later notices matter.
    host.Player()->put_Filter(VARIANT_FALSE);
    const size_t before = notices();
    host.Player()->put_Filter(VARIANT_TRUE);
    host.Player()->put_Filter(VARIANT_TRUE);
    // The second call finds smoothing already on and must add nothing.
    EXPECT_EQ(notices(), before + 1);
    EXPECT_EQ(platform::testing::MessageBoxCalls().back().text,
              "The smoothed display unfortunately can only be activated after a restart of the wq5 player.");
    host.Player()->put_Filter(VARIANT_FALSE);
    EXPECT_EQ(notices(), before + 1);
}

TEST_F(ControlBarsTest, MagnifierAndWheelSwitchesAndTheMagnifierZoom) {
    auto control = playertest::NewControl();
    float zoom = 0;
    EXPECT_EQ(control->GetMagnifierZoom(&zoom), S_OK);
    EXPECT_FLOAT_EQ(zoom, 2.0f);
    // A missing result pointer is answered with an error code and not written through.
    EXPECT_EQ(control->GetMagnifierZoom(nullptr), E_POINTER);
    // The same control seen through its class: the switches are set through the interface and read
    // back here.
    player::CPreviewCtrl* c = playertest::Ctrl(control);
    EXPECT_TRUE(c->MagnifierAllowed());
    EXPECT_TRUE(c->MouseWheelAllowed());
    EXPECT_EQ(control->AllowMagnifier(VARIANT_FALSE), S_OK);
    EXPECT_EQ(control->AllowMouseWheel(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(c->MagnifierAllowed());
    EXPECT_FALSE(c->MouseWheelAllowed());
    control->AllowMouseWheel(VARIANT_TRUE);
    EXPECT_TRUE(c->MouseWheelAllowed());
}

} // namespace
