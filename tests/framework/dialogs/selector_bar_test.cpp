// The selector bar with its frame: opening and closing groups, the quick reopening of a group
// whose dialog came back, remembered sizes and their chunk, the drop marks of floaters, the
// buttons and arrows in a window, and the frame's edges, time-out and Escape.
#include "framework/dialogs/dialog_container_bar.h"
#include "framework/dialogs/float_frame.h"
#include "framework/dialogs/selector_bar.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "tests/framework/dialogs/resources/ids.h"
#include "tests/framework/dialogs/selector_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace fm = framework::messages;
namespace pt = platform::testing;
namespace fdt = framework::dialogs::testing;

namespace {

const UINT kFrameOnClosed = fm::Register(fm::kSelectorFrameOnClosed);
const UINT kFloatDropMark = fm::Register(fm::kFloatDropMark);
const UINT kFloatDropUnmark = fm::Register(fm::kFloatDropUnmark);
const UINT kFloatDropTarget = fm::Register(fm::kFloatDropTarget);

// The test makes the bar, not the constructor, so it can set features or the time-out first,
// choose a docked or floating bar, and build several in one loop. Whatever bar points to at the
// end belongs to the fixture.
class SelectorBar : public seltest::AppWithFrame {
protected:
    // Runs before the base destructor, so the bar's window goes while the main frame and the
    // application still exist. A test that deletes its bar must set the pointer to null, or the
    // bar would be deleted twice.
    ~SelectorBar() override {
        if (bar) {
            if (bar->m_hWnd) bar->DestroyWindow();
            delete bar;
        }
        // Tests set this to 0 or 1; putting -1 back keeps either value from reaching the next
        // test.
        fdt::SetTabsTimeoutEnabled(-1);
    }
    // A style of 0 keeps the bar's own. Another value replaces the whole style, since the first
    // mask removes all 32 bits, and it is set before Create so that the window is made with it. A
    // failed ASSERT leaves this helper but not the calling test.
    void Make(DWORD style = 0) {
        bar = new CQFDialogContainerSelectorBar;
        if (style) bar->ModifyBarStyle(0xFFFFFFFF, style);
        ASSERT_TRUE(bar->Create(frame_, 0xE81B));
        frame_->RecalcLayout();
    }
    // The page starts as a child of the main frame and is handed to the bar. Once a page has been
    // detached or removed from the bar, the test has to destroy and delete it itself through this
    // pointer.
    seltest::Page* Add(int id, uint32_t flags = 0, int minWidth = 0) {
        seltest::Page* page = MakePage(frame_, 220, 120, minWidth);
        EXPECT_TRUE(bar->AddDialog(id, page, flags, 0));
        return page;
    }
    CQFSelectorFrame* Frame() { return bar->Frame(); }
    bool FrameShown() { return Frame() && Frame()->IsWindowVisible(); }
    // Paints first because painting places the buttons: rcButton could otherwise be out of date
    // after a group was added or hidden. The point is in the bar's client coordinates; the index
    // is not checked.
    POINT ButtonCentre(int group) {
        bar->Paint(nullptr);
        const CRect r(bar->Groups()[static_cast<size_t>(group)].rcButton);
        return r.CenterPoint();
    }
    // The cursor far from the bar and the frame, the focus on the main frame.
    void LeaveFrame() {
        pt::MoveMouse(frame_->m_hWnd, {700, 600});
        frame_->SetFocus();
    }

    CQFDialogContainerSelectorBar* bar = nullptr;
};

// A closed group's page records are in the bar, an open group's are in the frame's container. The
// container's count therefore goes to 1 and back to 0, and the group gets back the same window it
// gave away.
TEST_F(SelectorBar, GroupsOpenInTheFrameAndComeBackWhenItCloses) {
    Make();
    seltest::Page* materials = Add(IDS_SEL_MATERIALS);
    Add(IDS_SEL_VIEWS);
    ASSERT_EQ(bar->GetGroupCount(), 2);
    EXPECT_EQ(bar->Groups()[0].caption, CString("Materials")); // the first line
    EXPECT_EQ(bar->Groups()[0].captionId, IDS_SEL_MATERIALS);
    EXPECT_EQ(materials->GetParent(), &Frame()->Container());
    EXPECT_FALSE(materials->IsWindowVisible());
    EXPECT_FALSE(Frame()->HasTemplate());

    bar->ShowGroup(0, true, true);
    EXPECT_EQ(bar->GetCurrentGroup(), 0);
    EXPECT_TRUE(FrameShown());
    EXPECT_EQ(Frame()->Container().GetPageCount(), 1);
    EXPECT_TRUE(bar->IsDialogShown(IDS_SEL_MATERIALS));
    EXPECT_FALSE(bar->IsDialogShown(IDS_SEL_VIEWS));

    bar->ShowGroup(1, true, true); // the other group: the first goes back first
    EXPECT_EQ(bar->GetCurrentGroup(), 1);
    EXPECT_EQ(bar->Groups()[0].pages.size(), 1u);
    EXPECT_EQ(bar->Groups()[0].pages[0].wnd, materials);
    EXPECT_EQ(bar->CloseFrame(false, 0, true), 1);
    EXPECT_EQ(bar->GetCurrentGroup(), -1);
    EXPECT_FALSE(FrameShown());
    EXPECT_EQ(Frame()->Container().GetPageCount(), 0);
}

// Detaching the open group's page closes the frame. Attaching a new window under the same id opens
// it again if less than 750 ms have passed: at 749 it reopens, at 750 it does not.
TEST_F(SelectorBar, AttachingSoonAfterTheCloseReopensTheGroup) {
    struct Case {
        uint32_t after;
        bool reopens;
    };
    for (const Case& c : {Case{749, true}, Case{750, false}}) {
        Make();
        Add(IDS_SEL_MATERIALS);
        Add(IDS_SEL_VIEWS);
        pt::SetTicks(100000);
        bar->ShowGroup(0, true, true);
        // The page's window goes away: the frame closes for its id.
        CWnd* former = bar->DetachDialog(IDS_SEL_MATERIALS);
        ASSERT_NE(former, nullptr);
        EXPECT_EQ(bar->GetCurrentGroup(), -1);
        // The group's one page has no window now, so its button goes. Attaching brings the button
        // back in both cases, reopened or not.
        EXPECT_FALSE(bar->Groups()[0].visible);
        pt::AdvanceTicks(c.after);
        seltest::Page* again = MakePage(frame_, 220, 120);
        EXPECT_TRUE(bar->AttachDialog(IDS_SEL_MATERIALS, again, 0, 0, 0));
        EXPECT_EQ(bar->GetCurrentGroup(), c.reopens ? 0 : -1) << c.after;
        EXPECT_EQ(FrameShown(), c.reopens) << c.after;
        EXPECT_TRUE(bar->Groups()[0].visible);
        former->DestroyWindow();
        delete former;
        bar->DestroyWindow();
        delete bar;
        bar = nullptr;
    }
}

// Feature 18 turns the remembering of sizes on and 19 adds positions. Without 18 nothing is
// recorded and SaveState returns false, leaving the chunk empty; with 18 alone both coordinates
// are -1.
TEST_F(SelectorBar, SizesAndPositionsAreKeptByTheFeatures) {
    struct Case {
        std::set<int32_t> features;
        bool sizes;
        bool positions;
    };
    for (const Case& c : {Case{{}, false, false}, Case{{18}, true, false}, Case{{18, 19}, true, true}}) {
        app_.features = c.features;
        Make();
        Add(IDS_SEL_MATERIALS);
        bar->ShowGroup(0, true, true);
        CRect shown;
        Frame()->GetWindowRect(&shown);
        bar->CloseFrame(false, 0, true);
        std::vector<uint8_t> chunk;
        EXPECT_EQ(bar->SaveState(&chunk), c.sizes);
        if (!c.sizes) {
            EXPECT_TRUE(chunk.empty());
            EXPECT_TRUE(bar->SavedSizes().empty());
        } else {
            ASSERT_EQ(bar->SavedSizes().size(), 1u);
            const QFSelectorSavedSize& s = bar->SavedSizes()[0];
            EXPECT_EQ(s.id, IDS_SEL_MATERIALS);
            EXPECT_EQ(s.cx, shown.Width());
            EXPECT_EQ(s.cy, shown.Height());
            if (c.positions) {
                // Positions are saved relative to the main frame's client area: with its origin at
                // screen (100, 80), a frame at (130, 200) is saved as (30, 120).
                POINT p = shown.TopLeft();
                frame_->ScreenToClient(&p);
                EXPECT_EQ(s.x, p.x);
                EXPECT_EQ(s.y, p.y);
            } else {
                EXPECT_EQ(s.x, -1);
                EXPECT_EQ(s.y, -1);
            }
            // A 20-byte header and one 12-byte record of id, width and height. The size is the
            // same with positions on, because the record does not hold them.
            EXPECT_EQ(chunk.size(), 32u);
        }
        bar->DestroyWindow();
        delete bar;
        bar = nullptr;
    }
}

TEST_F(SelectorBar, ARejectedChunkLeavesTheSavedSizes) {
    app_.features = {18};
    Make();
    Add(IDS_SEL_MATERIALS);
    bar->ShowGroup(0, true, true);
    bar->CloseFrame(false, 0, true);
    ASSERT_EQ(bar->SavedSizes().size(), 1u);
    const int cx = bar->SavedSizes()[0].cx;
    // One record announced, one record's bytes short.
    std::vector<uint8_t> cut(20, 0);
    // Byte 19 is the low byte of the big-endian record count, so the header announces two records.
    // They need 20 + 2 * 12 = 44 bytes and the chunk has 32; the one complete record must not be
    // taken either.
    cut[19] = 2;
    cut.resize(20 + 12, 1);
    EXPECT_FALSE(bar->RestoreState(cut.size(), cut.data()));
    ASSERT_EQ(bar->SavedSizes().size(), 1u);
    EXPECT_EQ(bar->SavedSizes()[0].cx, cx);

    QFSelectorState state;
    state.sizes = {{IDS_SEL_MATERIALS, -1, -1, 333, 222}};
    std::vector<uint8_t> good;
    WriteSelectorChunk(state, &good);
    // A good chunk is applied to the groups already in the bar, and the next opening gives the
    // whole frame window, borders included, the restored size.
    EXPECT_TRUE(bar->RestoreState(good.size(), good.data()));
    EXPECT_EQ(bar->Groups()[0].cx, 333); // every group recomputed
    EXPECT_EQ(bar->Groups()[0].cy, 222);
    bar->ShowGroup(0, true, true);
    CRect r;
    Frame()->GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(333, 222));
}

TEST_F(SelectorBar, ClickingTheOpenGroupsButtonClosesItAndOpensNothing) {
    Make();
    Add(IDS_SEL_MATERIALS);
    Add(IDS_SEL_VIEWS);
    const POINT first = ButtonCentre(0);
    pt::Click(bar->m_hWnd, first);
    pt::PumpUntilIdle();
    ASSERT_EQ(bar->GetCurrentGroup(), 0);
    EXPECT_TRUE(FrameShown());
    // While the cursor is over the open group's button, the frame's time-out close is ignored
    // (the click will toggle the group); a close that is not a time-out is not.
    pt::MoveMouse(bar->m_hWnd, first);
    // The 1 marks the close as a time-out. If the bar obeyed it here, the group would already be
    // closed when the click arrives, and the click would open it again.
    bar->SendMessage(kFrameOnClosed, 1, reinterpret_cast<LPARAM>(Frame()->m_hWnd));
    EXPECT_EQ(bar->GetCurrentGroup(), 0);
    pt::AdvanceClock(::GetDoubleClickTime() + 1); // a second press, not a double click
    pt::Click(bar->m_hWnd, first);
    pt::PumpUntilIdle();
    EXPECT_EQ(bar->GetCurrentGroup(), -1);
    EXPECT_FALSE(FrameShown());
    pt::Click(bar->m_hWnd, ButtonCentre(1));
    pt::PumpUntilIdle();
    EXPECT_EQ(bar->GetCurrentGroup(), 1);
}

TEST_F(SelectorBar, TabsJoinTheirAnchorsPageAndARemovedTabDissolvesTheGroup) {
    Make();
    seltest::Page* materials = Add(IDS_SEL_MATERIALS);
    Add(IDS_SEL_VIEWS);
    EXPECT_FALSE(bar->AddDialogAsTab(4999, IDS_SEL_LAYERS, nullptr, 0, 0));
    seltest::Page* layers = MakePage(frame_, 220, 120);
    // The anchor's record turns into a tab group: one record with two tabs. The new tab gets no
    // button of its own, so there are still two groups.
    ASSERT_TRUE(bar->AddDialogAsTab(IDS_SEL_MATERIALS, IDS_SEL_LAYERS, layers, 0, 0));
    ASSERT_EQ(bar->GetGroupCount(), 2);
    // A reference into the bar's own records. ShowGroup moves them to the frame's container, so it
    // must not be used after that call; the later checks fetch the record anew.
    const QFPageRecord& group = bar->Groups()[0].pages[0];
    ASSERT_EQ(group.tabs.size(), 2u);
    EXPECT_EQ(group.tabs[0].id, IDS_SEL_MATERIALS); // the old page first
    EXPECT_EQ(group.tabs[1].id, IDS_SEL_LAYERS);
    EXPECT_EQ(bar->Groups()[0].caption, CString("Materials"));
    EXPECT_TRUE(bar->ContainsDialog(layers));

    bar->ShowGroup(0, true, true);
    ASSERT_EQ(Frame()->Container().GetPageCount(), 1);
    EXPECT_EQ(Frame()->Container().GetPage(0)->tabs.size(), 2u);
    bar->CloseFrame(false, 0, true);

    // With one tab left the record becomes a plain page again: tabs is empty and wnd is the
    // remaining page. Removing that page too empties the group, and its button goes with it.
    EXPECT_TRUE(bar->RemoveDialog(layers));
    EXPECT_TRUE(bar->Groups()[0].pages[0].tabs.empty());
    EXPECT_EQ(bar->Groups()[0].pages[0].wnd, materials);
    EXPECT_TRUE(bar->RemoveDialog(materials));
    EXPECT_EQ(bar->GetGroupCount(), 1); // the emptied group goes
    layers->DestroyWindow();
    delete layers;
    materials->DestroyWindow();
    delete materials;
}

TEST_F(SelectorBar, AFrameDroppedOnTheBarBecomesOneGroup) {
    Make();
    std::vector<QFPageRecord> pages(2);
    pages[0].id = IDS_SEL_LAYERS;
    pages[1].id = IDS_SEL_CAMERAS;
    pages[0].flags = pages[1].flags = qfpage::kStandardBand;
    // The call moves the records out of the vector. The group takes the frame's caption, not the
    // title of its first page, and is marked with fixedCaption; the frame's size becomes the
    // group's.
    bar->TakeFramePages(pages, "Dropped frame", SIZE{300, 200});
    EXPECT_TRUE(pages.empty());
    ASSERT_EQ(bar->GetGroupCount(), 1);
    const QFSelectorGroup& g = bar->Groups()[0];
    EXPECT_EQ(g.caption, CString("Dropped frame"));
    EXPECT_TRUE(g.fixedCaption);
    EXPECT_TRUE(g.standard);
    EXPECT_EQ(g.cx, 300);
    EXPECT_EQ(g.cy, 200);
    std::vector<QFPageRecord> copied;
    CString caption;
    EXPECT_TRUE(bar->GetGroup(0, &copied, &caption));
    EXPECT_EQ(copied.size(), 2u);
    EXPECT_EQ(caption, CString("Dropped frame"));
    EXPECT_FALSE(bar->GetGroup(1, &copied, &caption));
}

TEST_F(SelectorBar, DropMarkThenUnmarkLeavesTheGroups) {
    Make();
    Add(IDS_SEL_MATERIALS);
    Add(IDS_SEL_VIEWS);
    EXPECT_EQ(bar->SendMessage(kFloatDropTarget, 1, 0), 1);
    EXPECT_EQ(bar->SendMessage(kFloatDropTarget, 0, 0), 0);
    RECT mark{5, 5, 5, 5};
    const auto markParam = reinterpret_cast<WPARAM>(&mark);
    const auto caption = reinterpret_cast<LPARAM>("Floating pages");
    EXPECT_EQ(bar->SendMessage(kFloatDropMark, markParam, caption), 0); // not sent with its addresses
    EXPECT_EQ(bar->GetGroupCount(), 2);
    // Through SendWithAddresses the same pointers are accepted. The bar writes its own window
    // rectangle, in screen coordinates, into mark and adds an empty group with the floater's
    // caption, which the unmark message takes away again.
    EXPECT_EQ(framework::messages::SendWithAddresses(bar->m_hWnd, kFloatDropMark, markParam, caption), 2014);
    CRect window;
    bar->GetWindowRect(&window);
    EXPECT_EQ(CRect(mark), window);
    ASSERT_EQ(bar->GetGroupCount(), 3);
    EXPECT_EQ(bar->Groups()[2].caption, CString("Floating pages"));
    EXPECT_TRUE(bar->Groups()[2].pages.empty());
    EXPECT_EQ(bar->SendMessage(kFloatDropUnmark, 0, 0), 0);
    ASSERT_EQ(bar->GetGroupCount(), 2);
    EXPECT_EQ(bar->Groups()[0].captionId, IDS_SEL_MATERIALS);
    EXPECT_EQ(bar->Groups()[1].captionId, IDS_SEL_VIEWS);
}

// An application that switches drops on the selector bar off: no floater may drop there, and the
// bar keeps no owner to hand dragged-off groups to.
TEST_F(SelectorBar, AnApplicationCanTurnDropsOnTheBarOff) {
    Make();
    struct Owner : CQFFloaterOwnerIF {
        void RemoveFloater(CQFDlgContFloatFrmBase*) override {}
        void AddFloater(CQFDlgContFloatFrmBase*) override {}
        void ReturnPages(CQFDlgContFloatFrmBase*, std::vector<QFPageRecord>&, bool, POINT) override {}
        void HideOtherFramesOfGroup(CQFDlgContFloatFrmBase*) override {}
        bool FindCommandButton(UINT, RECT*, DWORD*, RECT*) override { return false; }
    } owner;
    app_.selectorDrops = false;
    EXPECT_EQ(bar->SendMessage(kFloatDropTarget, 1, 0), 0);
    bar->SetOwner(&owner);
    // SetOwner has no effect while drops are off, so turning them on later is not enough: the
    // owner has to be set again, as below.
    EXPECT_EQ(bar->m_pOwner, nullptr);
    app_.selectorDrops = true;
    EXPECT_EQ(bar->SendMessage(kFloatDropTarget, 1, 0), 1);
    bar->SetOwner(&owner);
    EXPECT_EQ(bar->m_pOwner, &owner);
}

TEST_F(SelectorBar, ButtonsFollowTheirPagesAndTooManyScrollByWholeButtons) {
    Make();
    // The sample text gives the bar its measures: its width is the shortest unshrunk button, and
    // its height plus 4 is the bar's thickness.
    EXPECT_EQ(bar->MinButtonLength(), bar->MeasureCaption(kSelectorSampleText).cx);
    EXPECT_EQ(bar->Thickness(), bar->MeasureCaption(kSelectorSampleText).cy + 4);
    Add(IDS_SEL_VIEWS);
    Add(IDS_SEL_LIGHTS);
    bar->Paint(nullptr);
    EXPECT_EQ(bar->Groups()[0].length, bar->MinButtonLength()); // "Views" is narrower than the sample
    EXPECT_GT(bar->Groups()[1].length, bar->MinButtonLength());
    EXPECT_TRUE(bar->ShowDialog(IDS_SEL_VIEWS, false));
    EXPECT_FALSE(bar->Groups()[0].visible);
    bar->Paint(nullptr);
    EXPECT_EQ(bar->HitTestGroup(ButtonCentre(1).x, ButtonCentre(1).y), 1);
    EXPECT_EQ(bar->Groups()[1].rcButton.top, 1); // the hidden group takes no room

    // More buttons than the bar holds even at their shortest: the down arrow scrolls by one.
    for (int i = 0; i < 12; ++i)
        Add(IDS_SEL_CAMERAS);
    // Thirteen buttons are visible by now, Lights and the twelve just added, and the window
    // becomes only 400 high.
    frame_->SetWindowPos(nullptr, 0, 0, 900, 400, SWP_NOMOVE | SWP_NOZORDER);
    frame_->RecalcLayout();
    bar->Paint(nullptr);
    ASSERT_TRUE(bar->MoreBelow());
    CRect client;
    bar->GetClientRect(&client);
    // The down arrow is at the lower end of the bar. Group 0 is hidden, so group 1 is the first
    // button drawn, and scrolling by one brings the top of group 2 to the start.
    pt::Click(bar->m_hWnd, {client.CenterPoint().x, client.bottom - 2});
    EXPECT_EQ(bar->Scroll(), bar->Groups()[2].rcButton.top); // the second button drawn comes first
    bar->Paint(nullptr);
}

TEST_F(SelectorBar, AHorizontalBarNeverShowsArrows) {
    // This style makes the bar horizontal. More buttons than brought up the arrow in the test
    // above give neither an arrow nor a scroll position here.
    Make(CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS);
    for (int i = 0; i < 20; ++i)
        Add(IDS_SEL_LIGHTS);
    bar->Paint(nullptr);
    EXPECT_FALSE(bar->MoreBelow());
    EXPECT_EQ(bar->Scroll(), 0);
}

TEST_F(SelectorBar, FrameWithoutResizablePagesHasNoEdges) {
    Make();
    Add(IDS_SEL_MATERIALS);
    bar->ShowGroup(0, true, true);
    CRect client;
    Frame()->GetClientRect(&client);
    for (const POINT p : {POINT{0, 40}, POINT{client.right - 1, 40}, POINT{40, client.bottom - 1}})
        EXPECT_EQ(Frame()->EdgesAt(p), 0);
    Frame()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 40));
    EXPECT_EQ(Frame()->EdgesHeld(), 0);
    EXPECT_NE(::GetCapture(), Frame()->m_hWnd);
}

TEST_F(SelectorBar, DraggingTheLeftEdgeStopsAtTheMinimumWidth) {
    Make();
    Add(IDS_SEL_MATERIALS, qfpage::kResizable, 200);
    bar->ShowGroup(0, true, true);
    ASSERT_TRUE(Frame()->SizableSideways());
    ASSERT_TRUE(Frame()->SizableDownwards());
    CRect window, client;
    Frame()->GetWindowRect(&window);
    Frame()->GetClientRect(&client);
    const int nonClient = window.Width() - client.Width();
    EXPECT_EQ(Frame()->EdgesAt({1, 40}), CQFSelectorFrame::kLeft);
    EXPECT_EQ(Frame()->EdgesAt({1, client.bottom - 1}), CQFSelectorFrame::kLeft | CQFSelectorFrame::kBottom);
    Frame()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 40));
    EXPECT_EQ(Frame()->EdgesHeld(), CQFSelectorFrame::kLeft);
    EXPECT_EQ(::GetCapture(), Frame()->m_hWnd);
    // The pointer goes 599 to the right, which would shrink the frame far below its minimum. The
    // width stops at the page's 200 plus the measured borders plus 6 that the frame needs besides
    // the page.
    Frame()->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(600, 40));
    Frame()->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 200 + nonClient + 6);
    Frame()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(600, 40));
    EXPECT_EQ(Frame()->EdgesHeld(), 0);
    Frame()->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 200 + nonClient + 6);
}

TEST_F(SelectorBar, FrameClosesAfterEightIdleTicksAndReentryRestartsTheCount) {
    fdt::SetTabsTimeoutEnabled(1);
    Make();
    Add(IDS_SEL_MATERIALS);
    bar->ShowGroup(0, true, true);
    Frame()->KillTimer(CQFSelectorFrame::kCloseTimer); // only timer 134 counts here
    LeaveFrame();
    bar->StartFrameTimeout();
    pt::AdvanceClock(500);
    EXPECT_EQ(Frame()->IdleTicks(), 5);
    // Back in the frame: the count starts over.
    CRect r;
    Frame()->GetClientRect(&r);
    pt::MoveMouse(Frame()->m_hWnd, r.CenterPoint());
    // One 100 ms tick with the cursor inside sets the count to 0. The timer keeps running
    // meanwhile, so the second absence is counted without another call of StartFrameTimeout.
    pt::AdvanceClock(100);
    EXPECT_EQ(Frame()->IdleTicks(), 0);
    LeaveFrame();
    // Seven ticks stop just short of the limit; the 100 ms after them bring the eighth, which
    // closes the frame.
    pt::AdvanceClock(700);
    EXPECT_TRUE(FrameShown());
    EXPECT_EQ(Frame()->IdleTicks(), 7);
    pt::AdvanceClock(100);
    EXPECT_FALSE(FrameShown());
    EXPECT_EQ(bar->GetCurrentGroup(), -1);
}

TEST_F(SelectorBar, WithTheTimeOutSwitchedOffTimer133NeverCloses) {
    fdt::SetTabsTimeoutEnabled(0);
    Make();
    Add(IDS_SEL_MATERIALS);
    bar->ShowGroup(0, true, true);
    bar->StartFrameTimeout(); // does nothing with the setting off
    // Started by hand to show that the tick itself obeys the setting: 3000 ms are 30 ticks, far
    // more than the eight that would close the frame, and none is counted.
    Frame()->SetTimer(CQFSelectorFrame::kCloseTimer, 100, nullptr);
    LeaveFrame();
    pt::AdvanceClock(3000);
    EXPECT_TRUE(FrameShown());
    EXPECT_EQ(Frame()->IdleTicks(), 0);
}

TEST_F(SelectorBar, EscapeInsideTheFrameAsksTheBarToClose) {
    Make();
    seltest::Page* page = Add(IDS_SEL_MATERIALS);
    const POINT button = ButtonCentre(0);
    bar->ShowGroup(0, true, true);
    pt::MoveMouse(bar->m_hWnd, button); // not a time-out: the cursor over the button does not matter
    // The key is addressed to the page, as when the focus is inside the frame. PreTranslateMessage
    // sees it first and returns TRUE, so the page does not get it.
    MSG msg{page->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(Frame()->PreTranslateMessage(&msg));
    EXPECT_EQ(bar->GetCurrentGroup(), -1);
    EXPECT_FALSE(FrameShown());
}

// Floaters of the picture below; nothing is asked of their owner there.
class QuietOwner : public CQFFloaterOwnerIF {
public:
    void RemoveFloater(CQFDlgContFloatFrmBase*) override {}
    void AddFloater(CQFDlgContFloatFrmBase*) override {}
    void ReturnPages(CQFDlgContFloatFrmBase*, std::vector<QFPageRecord>&, bool, POINT) override {}
    void HideOtherFramesOfGroup(CQFDlgContFloatFrmBase*) override {}
    bool FindCommandButton(UINT, RECT*, DWORD*, RECT*) override { return false; }
};

// The main frame with the docked container bar at the right holding two pages, two floaters (the
// second holding a tab group), the selector bar of six groups at the left and the frame of one
// group open next to its button.
TEST_F(SelectorBar, TheMainFrameWithBothBarsFloatersAndAnOpenGroupIsDrawn) {
    Make();
    for (int id : {IDS_SEL_MATERIALS, IDS_SEL_LIGHTS, IDS_SEL_VIEWS, IDS_SEL_EXPORT, IDS_SEL_LAYERS,
                   IDS_SEL_CAMERAS}) {
        seltest::Page* page = MakePage(frame_, 240, 150);
        page->SetWindowText("Page contents");
        EXPECT_TRUE(bar->AddDialog(id, page, id == IDS_SEL_VIEWS ? qfpage::kStandardBand : 0, 0));
    }
    auto* docked = new CQFDlgContBar(2090);
    ASSERT_TRUE(docked->Create(frame_, 7, 0x56000000));
    for (int id : {IDS_SEL_SURFACES, IDS_SEL_EXPORT}) {
        seltest::Page* page = MakePage(docked->Container(), 200, 90);
        page->SetWindowText("Docked page");
        EXPECT_TRUE(docked->AddDialog(id, page, 0, nullptr, 0));
    }
    QuietOwner owner;
    std::vector<CQFDlgContFloatFrame*> floaters;
    // The first round makes a floater with two separate pages, the second one with two tabs in a
    // single record. The floaters vector is still empty in the first round and serves as the
    // switch.
    for (const POINT at : {POINT{330, 90}, POINT{330, 330}}) {
        auto* floater = new CQFDlgContFloatFrame;
        ASSERT_TRUE(floater->Create(frame_, &owner, CRect(at.x, at.y, at.x + 240, at.y + 200), true));
        CQFDialogContainer& c = floater->Container();
        c.SetAccordion(false);
        seltest::Page* first = MakePage(&c, 220, 70);
        first->SetWindowText(floaters.empty() ? "Floating page" : "First tab");
        c.AddDialog(floaters.empty() ? IDS_SEL_LAYERS : IDS_SEL_LIGHTS, first, 0, nullptr, 0);
        seltest::Page* second = MakePage(&c, 220, 70);
        second->SetWindowText(floaters.empty() ? "Second floating page" : "Second tab");
        if (floaters.empty())
            c.AddDialog(IDS_SEL_CAMERAS, second, 0, nullptr, 0);
        else
            EXPECT_TRUE(c.AddDialogAsTab(IDS_SEL_LIGHTS, IDS_SEL_VIEWS, second, 0, nullptr, 0));
        floater->UpdateLayout(false);
        floater->ShowWindow(SW_SHOWNA);
        floaters.push_back(floater);
    }
    ASSERT_EQ(floaters[1]->Container().m_pages.size(), 1u);
    ASSERT_EQ(floaters[1]->Container().m_pages[0].tabs.size(), 2u);
    ASSERT_NE(floaters[1]->Container().m_pages[0].header, nullptr);
    // The bars need their final places before the group opens, because the frame is placed beside
    // its button.
    frame_->RecalcLayout();
    bar->ShowGroup(1, true, true);
    pt::PumpUntilIdle();
    ASSERT_TRUE(FrameShown());
    ASSERT_TRUE(docked->IsBarVisible());

    const pt::Image screen = pt::Snapshot(nullptr);
    pt::SaveImage(screen, "selector_bar_floaters_and_frame");
    // The tab group, with no tab ever selected, shows its first tab and its tab strip: the other
    // tab's page is out of sight and does not cover the strip.
    const QFPageRecord& group = floaters[1]->Container().m_pages[0];
    EXPECT_EQ(group.wnd, group.tabs[0].wnd);
    EXPECT_FALSE(group.tabs[1].wnd->IsWindowVisible());
    CRect strip;
    group.header->GetWindowRect(&strip);
    // Compares a pixel of the strip with one 40 below it, in the page area. If the second tab's
    // page covered the strip, the two could have the same colour.
    EXPECT_NE(screen.ColorAt(strip.left + 3, strip.top + 3),
              screen.ColorAt(strip.left + 3, strip.bottom + 40));
    // A button's fill (string 2199) just inside its outline, and the frame beside the second button.
    CRect button(bar->Groups()[0].rcButton);
    bar->ClientToScreen(&button);
    EXPECT_EQ(screen.ColorAt(button.left + 2, button.top + 2), RGB(226, 230, 238));
    CRect frameRect, second(bar->Groups()[1].rcButton);
    Frame()->GetWindowRect(&frameRect);
    bar->ClientToScreen(&second);
    // The open frame stands 2 pixels to the right of its button and starts 2 below the button's
    // top, both in screen coordinates.
    EXPECT_EQ(frameRect.left, second.right + 2);
    EXPECT_EQ(frameRect.top, second.top + 2);
    for (CQFDlgContFloatFrame* floater : floaters) {
        // The floaters were given the address of owner, a local of this test, so they must go
        // before it does.
        floater->DestroyWindow();
        delete floater;
    }
    docked->DestroyWindow();
    delete docked;
}

} // namespace

namespace {

class FloatingSelectorBar : public SelectorBar {
protected:
    // Floating is set before Create because the window is made as a popup for it. No RecalcLayout
    // follows: the bar sizes and places itself instead of taking a place in the main frame's
    // layout.
    void MakeFloating() {
        bar = new CQFDialogContainerSelectorBar;
        bar->SetFloating(true);
        ASSERT_TRUE(bar->Create(frame_, 0xE81B));
    }
};

// Floating, the bar is a popup that sizes itself to its buttons (never shrinking them), sits at the
// main window's client corner + (5, 5) and hides while no group has a button.
TEST_F(FloatingSelectorBar, SizesItselfToItsButtonsAtTheCornerAndHidesWithoutGroups) {
    MakeFloating();
    ASSERT_EQ(frame_->GetDlgItem(0xE900), nullptr); // no pane: the main window's client area counts
    Add(IDS_SEL_MATERIALS);
    Add(IDS_SEL_LIGHTS);
    pt::PumpUntilIdle();
    ASSERT_TRUE(bar->IsWindowVisible());
    EXPECT_NE(bar->GetStyle() & WS_POPUP, 0u);
    // Rebuilds the expected size: 1 before the first button, then each button's length plus 4.
    // Lengths of 140 and 210 would give 1 + 144 + 214 = 359.
    int total = 1, high = 0;
    for (const QFSelectorGroup& g : bar->Groups()) {
        EXPECT_EQ(g.length, SelectorButtonLength(bar->MeasureCaption(g.caption).cx, bar->MinButtonLength()));
        total += g.length + 4;
        high = std::max(high, static_cast<int>(bar->MeasureCaption(g.caption).cy));
    }
    CRect client;
    bar->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(high + 4, total)); // a vertical bar: the transposed size
    CPoint corner(5, 5);
    frame_->ClientToScreen(&corner);
    CRect window;
    bar->GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), corner);

    EXPECT_TRUE(bar->ShowDialog(IDS_SEL_MATERIALS, false));
    EXPECT_TRUE(bar->ShowDialog(IDS_SEL_LIGHTS, false));
    pt::PumpUntilIdle();
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_TRUE(bar->ShowDialog(IDS_SEL_LIGHTS, true));
    pt::PumpUntilIdle();
    EXPECT_TRUE(bar->IsWindowVisible());
}

} // namespace

// A button's tooltip is its caption over its rectangle; the open group's button and a point beside
// the buttons give none.
TEST_F(SelectorBar, TooltipsNameTheButtonUnderThePointer) {
    Make();
    Add(IDS_SEL_MATERIALS);
    Add(IDS_SEL_LIGHTS);
    const POINT second = ButtonCentre(1);
    TOOLINFO info{};
    // The result is the group's index plus 1, so the first button gives 1, and -1 means no button.
    EXPECT_EQ(bar->OnToolHitTest(second, &info), 2);
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_EQ(CString(info.lpszText), bar->Groups()[1].caption);
    EXPECT_EQ(CRect(info.rect), CRect(bar->Groups()[1].rcButton));
    EXPECT_EQ(info.hwnd, bar->m_hWnd);
    EXPECT_EQ(info.uFlags, 0x40000000u);
    // The text is a copy made for the caller, who has to free it.
    free(info.lpszText);

    CRect client;
    bar->GetClientRect(&client);
    EXPECT_EQ(bar->OnToolHitTest(CPoint(client.CenterPoint().x, client.bottom - 2), nullptr), -1);
    bar->ShowGroup(1, true, true);
    pt::PumpUntilIdle();
    ASSERT_TRUE(FrameShown());
    // The open group's button gives no tooltip, while the other button still answers, as the next
    // line shows.
    EXPECT_EQ(bar->OnToolHitTest(second, nullptr), -1); // the open group
    EXPECT_EQ(bar->OnToolHitTest(ButtonCentre(0), nullptr), 1);
}
