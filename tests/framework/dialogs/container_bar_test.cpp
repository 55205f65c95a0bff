// The docked container bar: its width, when it shows and hides, edge dragging, the toolbar
// configuration switching it off, and the deferred delete of message 1174.
#include "framework/controls/toolbar/toolbar_manager.h"
#include "framework/dialogs/dialog_container_bar.h"
#include "framework/messages/registered_messages.h"
#include "framework/toolbars/toolbar_manager.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/selector_fixture.h"

#include <gtest/gtest.h>

namespace pt = platform::testing;

namespace {

class ContainerBar : public seltest::AppWithFrame {
protected:
    ~ContainerBar() override {
        if (bar) {
            if (bar->m_hWnd) bar->DestroyWindow();
            delete bar;
        }
        SetToolBarManager(nullptr);
    }
    void Make(int preferredWidth = -1) {
        app_.dockedWidth = preferredWidth;
        bar = new CQFDlgContBar(2090);
        ASSERT_TRUE(bar->Create(frame_, 7, 0x56000000));
    }
    seltest::Page* Add(int id) {
        seltest::Page* page = MakePage(bar->Container(), 180, 90);
        EXPECT_TRUE(bar->AddDialog(id, page, 0, nullptr, 0));
        return page;
    }
    int FixedWidth() { return bar->CalcFixedLayout(FALSE, FALSE).cx; }

    CQFDlgContBar* bar = nullptr;
};

TEST_F(ContainerBar, WidthFollowsTheFirstDialogAndTheBarShowsOnlyWithPages) {
    Make();
    EXPECT_EQ(dynamic_cast<seltest::FixedWidthContainer*>(bar->Container()), nullptr); // the bar's own
    EXPECT_EQ(FixedWidth(), 0); // no pages: the remembered width, nothing at start
    EXPECT_EQ(bar->CalcFixedLayout(TRUE, TRUE), CSize(32767, 200));
    bar->ShowBar(false);
    seltest::Page* page = Add(1);
    EXPECT_TRUE(bar->IsBarVisible());
    const int preferred = bar->Container()->GetContentWidth(true, false);
    ASSERT_GE(preferred, CQFDlgContBar::kMinWidth);
    EXPECT_EQ(FixedWidth(), preferred);
    EXPECT_EQ(bar->RememberedWidth(), preferred);
    EXPECT_EQ(bar->CalcFixedLayout(TRUE, FALSE), CSize(preferred, 32767));

    EXPECT_FALSE(bar->RemoveDialog(nullptr));
    EXPECT_TRUE(bar->RemoveDialog(page));
    EXPECT_FALSE(bar->IsBarVisible());
    page->DestroyWindow();
    delete page;
}

TEST_F(ContainerBar, NarrowPreferredWidthIsRaisedAndAskedAgain) {
    Make(12);
    EXPECT_NE(dynamic_cast<seltest::FixedWidthContainer*>(bar->Container()), nullptr); // the application's
    Add(1);
    EXPECT_EQ(FixedWidth(), 30);
    EXPECT_EQ(bar->RememberedWidth(), 0);
    EXPECT_EQ(bar->CalcFixedLayout(TRUE, FALSE), CSize(30, 32767));
}

TEST_F(ContainerBar, DraggingTheEdgeNeverGoesBelowTheMinimum) {
    Make(200);
    Add(1);
    ASSERT_EQ(FixedWidth(), 200);
    // A press on the 3-pixel strip (hit-test code 0) starts sizing; the bar is aligned right, so
    // its strip is on the left and moving left widens it.
    EXPECT_TRUE(bar->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(bar->m_hWnd),
                                 MAKELPARAM(HTNOWHERE, WM_LBUTTONDOWN)));
    EXPECT_TRUE(bar->IsSizing());
    EXPECT_EQ(::GetCapture(), bar->m_hWnd);
    struct Move {
        int x;
        int width;
    };
    for (const Move& m : {Move{-40, 240}, Move{50, 190}, Move{500, 30}, Move{10, 30}, Move{-5, 35}}) {
        bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(static_cast<short>(m.x)), 0));
        EXPECT_EQ(bar->RememberedWidth(), m.width) << m.x;
    }
    bar->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(bar->IsSizing());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(FixedWidth(), 35);
}

TEST_F(ContainerBar, BarSwitchedOffInTheConfigurationStaysHidden) {
    CQFToolBarManager manager;
    SetToolBarManager(&manager);
    ASSERT_TRUE(manager.AddToolbar(2090, QFToolbarResource{}));
    manager.SetBarVisible(2090, false);
    Make();
    bar->ShowBar(false);
    Add(1);
    Add(2);
    EXPECT_FALSE(bar->IsBarVisible());
    manager.SetBarVisible(2090, true);
    Add(3);
    EXPECT_TRUE(bar->IsBarVisible());
}

TEST_F(ContainerBar, ContainerChangesUpdateTheBarAfterTheTimer) {
    Make();
    seltest::Page* page = Add(1);
    ASSERT_TRUE(bar->IsBarVisible());
    // The page is hidden behind the bar's back; the container's size message brings the bar up
    // to date 75 ms later.
    bar->Container()->ShowDialog(1, false);
    bar->SendMessage(framework::messages::Register(framework::messages::kSizeChanged), 0, 0);
    EXPECT_TRUE(bar->IsBarVisible());
    pt::AdvanceClock(80);
    EXPECT_FALSE(bar->IsBarVisible());
    (void)page;
}

// An object that tells when it is deleted.
class Tracked : public CObject {
public:
    explicit Tracked(bool* deleted) : deleted_(deleted) {}
    ~Tracked() override { *deleted_ = true; }

private:
    bool* deleted_;
};

TEST_F(ContainerBar, Message1174DeletesOnlyWhatTheBarQueued) {
    Make();
    bool strangerDeleted = false, queuedDeleted = false;
    auto* stranger = new Tracked(&strangerDeleted);
    bar->PostMessage(CQFDlgContBar::kDeleteQueued, 0, reinterpret_cast<LPARAM>(stranger));
    pt::PumpUntilIdle();
    EXPECT_FALSE(strangerDeleted);
    delete stranger;

    auto* queued = new Tracked(&queuedDeleted);
    bar->QueueDelete(queued);
    EXPECT_FALSE(queuedDeleted); // not before the current message is done
    pt::PumpUntilIdle();
    EXPECT_TRUE(queuedDeleted);
    // The same address again is no longer queued: nothing is deleted twice.
    bar->SendMessage(CQFDlgContBar::kDeleteQueued, 0, reinterpret_cast<LPARAM>(queued));
}

} // namespace
