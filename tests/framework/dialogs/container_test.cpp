// The dialog container: pages, the state block, band layout and scrolling, the messages between
// container, caption bars and pages, the caption bar itself, and the shared images and trackers.
#include "framework/controls/dlg_expand_button.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/messages/registered_messages.h"
#include "platform/base/little_endian.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/frame.h"
#include "platform/system_modules/htmlhelp.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "platform/win32/registry.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/framework/dialogs/resources/ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fm = framework::messages;
namespace pt = platform::testing;

namespace {

// Drives the dialog container and its caption bars through window messages and checks the page
// records, the window positions and the messages sent to the parent. One fixture puts a container
// into a host that records what it receives, with recording pages inside; a second gives a lone
// caption bar a recording parent and the shared images. Several notifications come through the
// queue, so tests pump it before they count them and clear the log to count only what follows.
// Some container calls take a page's id and others its position: the page with id 1 is at position
// 0.
const UINT kLayoutEnabled = fm::Register(fm::kLayoutEnabled);
const UINT kSizeChanged = fm::Register(fm::kSizeChanged);
const UINT kRecvPropsChanged = fm::Register(fm::kRecvPropsChanged);
const UINT kIsDialogContainer = fm::Register(fm::kIsDialogContainer);
const UINT kSetBandVisible = fm::Register(fm::kSetBandVisible);

using B = CQFDlgExpandButton;

// A window that logs what it is sent or posted.
class Recorder : public CWnd {
public:
    struct Entry {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Entry> log;
    int Count(UINT message) const {
        int n = 0;
        for (const Entry& e : log)
            n += e.message == message;
        return n;
    }
    // Returns the newest entry for the message, or null if there is none, hence the ASSERT_NE
    // before a use. The pointer goes into log and may go stale as soon as another message is
    // logged or the log is cleared.
    const Entry* Last(UINT message) const {
        for (auto e = log.rbegin(); e != log.rend(); ++e)
            if (e->message == message) return &*e;
        return nullptr;
    }

protected:
    // Logs before it handles, so the order of entries is the order of arrival. The range 1210 to
    // 1226 and the second test cannot both match: registered messages start at 0xC000 and
    // WM_COMMAND is 0x0111, so nothing is logged twice.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 1210 && message <= 1226) log.push_back({message, wParam, lParam});
        if (message == kLayoutEnabled || message == kSizeChanged || message == kRecvPropsChanged ||
            message == WM_COMMAND)
            log.push_back({message, wParam, lParam});
        if (message == 1221) { // the caption menu's query
            // lParam carries the address of a CString the asker wants filled. An empty menuTitle
            // leaves that string as it was, and the returned bits say what the menu may offer.
            if (lParam && !menuTitle.IsEmpty()) *reinterpret_cast<CString*>(lParam) = menuTitle;
            return menuAnswer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

public:
    LRESULT menuAnswer = 0;
    CString menuTitle;
};

// A page window of a given size that logs its messages; the container deletes it.
class Page : public Recorder {};

class Container : public dlgtest::RunningApp {
protected:
    Container() {
        host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
    }
    // The container's window goes first, while its host still exists, and the object after it. A
    // test that has already reset the container skips this part.
    ~Container() override {
        if (container) {
            container->DestroyWindow();
            container.reset();
        }
        host.DestroyWindow();
    }
    void Make(int width, int height, bool accordion = false) {
        container = std::make_unique<CQFDialogContainer>(false);
        const CRect rect(0, 0, width, height);
        ASSERT_TRUE(container->Create(&host, &rect, WS_CHILD | WS_VISIBLE, 7));
        container->SetAccordion(accordion);
    }
    // Creates a page at (5, 7), where it stays until a layout moves it. The height passed in
    // becomes the page's minimum: a page made 50 high cannot be set to 10 later.
    Page* AddPage(int id, int height, uint32_t flags = 0, int width = 200) {
        auto* page = new Page;
        page->CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 5, 7, width, height, container->m_hWnd,
                       nullptr);
        EXPECT_TRUE(container->AddDialog(id, page, flags, nullptr, 0));
        return page;
    }
    void Resize(int width, int height) {
        container->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    int Caption() const { return container->CaptionHeight(); }

    Recorder host;
    std::unique_ptr<CQFDialogContainer> container;
};

// A frame as a page (a hierarchy viewer's panes are frames) deletes itself with its window; the
// container destroyed with it in place must not delete it a second time.
TEST_F(Container, AFramePageGoesWithItsWindowWhenTheContainerIsDestroyed) {
    Make(300, 400);
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 80), container.get()));
    ASSERT_TRUE(container->AddDialog(1, frame, 0, nullptr, 0));
    Page* plain = AddPage(2, 40);
    ASSERT_TRUE(plain);
    container->DestroyWindow(); // the frame deleted itself; the plain page is deleted by the container
    container.reset();
}

TEST_F(Container, PagesAreShownHiddenExpandedAndRemoved) {
    Make(300, 400, true);
    EXPECT_EQ(Caption(), 22); // the height of the caption band picture
    // The host passes the message on to the default handling and gives 0, whereas a container
    // answers 42; that is how a window can be recognised as a container.
    EXPECT_EQ(host.SendMessage(kIsDialogContainer, 0, 0), 0);
    EXPECT_EQ(container->SendMessage(kIsDialogContainer, 0, 0), 42);

    Page* first = AddPage(1, 60);
    Page* hidden = AddPage(2, 40, qfpage::kAddHidden);
    // Asked by id, while GetPageFlags, IsPageExpanded and GetPage take a position: id 2 is
    // position 1.
    EXPECT_FALSE(container->IsDialogShown(2, true));
    EXPECT_EQ(container->GetPageFlags(1) & qfpage::kAddHidden, 0u); // the bit itself is not kept
    EXPECT_FALSE(::IsWindowVisible(hidden->m_hWnd));
    EXPECT_TRUE(container->ShowDialog(2, true));
    EXPECT_TRUE(container->IsDialogShown(2, true));

    // Accordion: the first page is open, so the next one arrives collapsed; opening it closes the
    // first.
    Page* third = AddPage(3, 50);
    EXPECT_TRUE(container->IsPageExpanded(0));
    EXPECT_FALSE(container->IsPageExpanded(2));
    EXPECT_TRUE(container->ExpandDialog(3, true));
    EXPECT_TRUE(container->IsPageExpanded(2));
    EXPECT_FALSE(container->IsPageExpanded(0));
    EXPECT_FALSE(container->GetPage(0)->header->IsExpanded());

    // Heights never go below the page's own.
    container->SetDialogHeight(3, 10);
    // The request for 10 is raised to the minimum, 50, the height the page window was created
    // with.
    EXPECT_EQ(container->GetPage(2)->height, container->GetMinHeight(3));
    EXPECT_EQ(container->GetMinHeight(3), 50);

    // A window the container does not hold: nothing changes.
    Page stranger;
    stranger.CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, host.m_hWnd, nullptr);
    EXPECT_EQ(container->SendMessage(kSetBandVisible, 0, reinterpret_cast<LPARAM>(stranger.m_hWnd)), 0);
    EXPECT_FALSE(container->RemoveDialog(&stranger));
    EXPECT_EQ(container->GetPageCount(), 3);

    // Removing gives the window back, still a child of the container.
    EXPECT_TRUE(container->RemoveDialog(first));
    EXPECT_EQ(container->IndexOfWnd(first), -1);
    EXPECT_TRUE(::IsWindow(first->m_hWnd));
    EXPECT_EQ(::GetParent(first->m_hWnd), container->m_hWnd);
    // Positions close up after a removal: the third page moves from 2 to 1.
    EXPECT_EQ(container->IndexOfWnd(third), 1);
    // After RemoveDialog the page belongs to the caller again, who has to destroy the window and
    // delete the object; the pages left in the container are deleted by it.
    first->DestroyWindow();
    delete first;
    stranger.DestroyWindow();
}

// A page that comes into view grows from its centre for 40 ms, unless the user turned window
// animation off: then it is simply shown. (The switch is read once per process, so each test
// sets it before the first page shows.)
void SetWindowAnimationOverride(DWORD overridden) {
    CQFWinApp* app = GetQFApp();
    ASSERT_NE(app, nullptr);
    const std::string key = std::string("Software\\") + app->GetCompanyName() + "\\kelvora Engine";
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(handle, "OverrideWindowAnimation", 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&overridden), sizeof overridden);
    RegCloseKey(handle);
}

TEST_F(Container, APageComingIntoViewGrowsFromItsCentre) {
    SetWindowAnimationOverride(0);
    Make(300, 400);
    Page* page = AddPage(1, 60, qfpage::kAddHidden);
    ASSERT_FALSE(::IsWindowVisible(page->m_hWnd));
    ASSERT_TRUE(container->ShowDialog(1, true));
    EXPECT_TRUE(::IsWindowVisible(page->m_hWnd));
    const auto animations = platform::user32::Animations();
    const auto shown = std::find_if(animations.begin(), animations.end(),
                                    [&](const auto& a) { return a.window == page->m_hWnd; });
    ASSERT_NE(shown, animations.end());
    EXPECT_EQ(shown->flags, static_cast<DWORD>(AW_ACTIVATE | AW_CENTER));
    EXPECT_EQ(shown->time, 40u);
}

TEST_F(Container, WithWindowAnimationOffAPageIsShownPlainly) {
    SetWindowAnimationOverride(1);
    Make(300, 400);
    Page* page = AddPage(1, 60, qfpage::kAddHidden);
    ASSERT_TRUE(container->ShowDialog(1, true));
    EXPECT_TRUE(::IsWindowVisible(page->m_hWnd));
    for (const auto& a : platform::user32::Animations())
        EXPECT_NE(a.window, page->m_hWnd);
}

// The block is a 4-byte version followed by 16 bytes for each page: id, expanded, height and
// expanded height, each a little-endian 32-bit value. Three pages make 4 + 3 * 16 = 52 bytes.
TEST_F(Container, StateBlockSavesAndRestoresWhatItKnows) {
    Make(300, 400);
    AddPage(10, 60, qfpage::kResizable);
    AddPage(20, 40);
    AddPage(30, 50, qfpage::kResizable);
    EXPECT_EQ(container->GetStateSize(), 52);
    std::vector<uint8_t> block(52);
    EXPECT_FALSE(container->SaveState(block.data(), 51));
    EXPECT_TRUE(container->SaveState(block.data(), 52));
    EXPECT_EQ(platform::base::LoadU32(block.data()), 1u);
    // The second entry starts at byte 4 + 16 = 20 and begins with the id of the second page.
    EXPECT_EQ(platform::base::LoadU32(block.data() + 4 + 16), 20u);

    // A hand-made block: page 10 collapsed with heights, an id the container lacks, page 30 with
    // a height below its minimum.
    auto entry = [](std::vector<uint8_t>& b, uint32_t id, uint32_t expanded, uint32_t height, uint32_t open) {
        const size_t at = b.size();
        b.resize(at + 16);
        platform::base::StoreU32(b.data() + at, id);
        platform::base::StoreU32(b.data() + at + 4, expanded);
        platform::base::StoreU32(b.data() + at + 8, height);
        platform::base::StoreU32(b.data() + at + 12, open);
    };
    std::vector<uint8_t> made(4);
    platform::base::StoreU32(made.data(), 1);
    entry(made, 10, 0, 90, 95);
    entry(made, 99, 0, 5, 5);
    // 0xFFFFFFF0 is -16 as a signed number, and the open height of 20 is too low as well; both
    // must come back as 50. The unknown id 99 before it shows that the restore skips an entry and
    // goes on with the next.
    entry(made, 30, 0, 0xFFFFFFF0u, 20);
    ASSERT_TRUE(container->RestoreState(made.data(), static_cast<int>(made.size())));
    const QFPageRecord* ten = container->GetPage(0);
    EXPECT_FALSE(ten->expanded);
    EXPECT_EQ(ten->height, 90);
    EXPECT_EQ(ten->expandedHeight, 95);
    EXPECT_FALSE(ten->header->IsExpanded());
    EXPECT_EQ(container->GetPage(2)->height, 50); // never below the minimum
    EXPECT_EQ(container->GetPage(2)->expandedHeight, 50);
    EXPECT_TRUE(container->IsPageExpanded(1)); // not in the block

    // Another version or a block too short: nothing changes.
    const int before = ten->height;
    // Version 2 and, at byte 8, the expanded field of page 10 set to 1. If the block were read in
    // spite of its version, that page would open and be noticed.
    std::vector<uint8_t> other = made;
    platform::base::StoreU32(other.data(), 2);
    platform::base::StoreU32(other.data() + 8, 1);
    EXPECT_FALSE(container->RestoreState(other.data(), static_cast<int>(other.size())));
    EXPECT_FALSE(container->RestoreState(made.data(), 3));
    EXPECT_FALSE(container->IsPageExpanded(0));
    EXPECT_EQ(ten->height, before);
}

TEST_F(Container, SpareHeightGoesToResizablePages) {
    Make(300, 0);
    AddPage(1, 100, qfpage::kResizable);
    AddPage(2, 100, qfpage::kResizable);
    // The two captions and two pages of 100 take 2 * 22 + 200 = 244, and 101 is left over. It is
    // split 51 and 50, the odd pixel going to the first page; the content is then exactly as high
    // as the client, 345, so no scroll bar is needed.
    Resize(300, 2 * Caption() + 200 + 101);
    EXPECT_EQ(container->GetPage(0)->height, 151);
    EXPECT_EQ(container->GetPage(1)->height, 150);
    EXPECT_FALSE(container->IsScrollBarShown());
}

TEST_F(Container, ShrinkingLeavesAPageAtItsMinimumAlone) {
    Make(300, 0);
    AddPage(1, 100, qfpage::kResizable);
    AddPage(2, 50, qfpage::kResizable);
    // Set after the pages are in, so page 2 is 100 above its minimum of 50 while page 1 sits
    // exactly at its own.
    container->SetDialogHeight(2, 150);
    Resize(300, 2 * Caption() + 250);
    ASSERT_EQ(container->GetPage(1)->height, 150);
    // 30 pixels less than before. The first page has nothing to give, so the second bears the
    // whole loss and goes from 150 to 120; sharing it evenly would push the first page below 100.
    Resize(300, 2 * Caption() + 220);
    EXPECT_EQ(container->GetPage(0)->height, 100);
    EXPECT_EQ(container->GetPage(1)->height, 120);
}

TEST_F(Container, ContentTallerThanTheClientScrolls) {
    Make(300, 200);
    // Caption and page together make 250, so two of them give a content of 500 in a client of 200.
    AddPage(1, 250 - Caption());
    AddPage(2, 250 - Caption());
    EXPECT_EQ(container->ContentHeight(), 500);
    EXPECT_TRUE(container->IsScrollBarShown());
    EXPECT_TRUE(::IsWindowVisible(container->ScrollBar().m_hWnd));
    container->SendMessage(WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(container->ScrollBar().m_hWnd));
    // The furthest position is content less client, 500 - 200 = 300. One line up then takes off a
    // caption height, 22, and leaves 278.
    EXPECT_EQ(container->ScrollPos(), 300);
    container->SendMessage(WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(container->ScrollBar().m_hWnd));
    EXPECT_EQ(container->ScrollPos(), 300 - Caption());
    // Another sender's scroll is not the container's.
    container->SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(container->ScrollPos(), 300 - Caption());
    // The second page's dialog sits under its caption, moved up by the scroll position.
    CRect r;
    container->GetPage(1)->wnd->GetWindowRect(&r);
    container->ScreenToClient(&r);
    // The second caption starts at 250 and its dialog at 272; scrolled by 278, the dialog's top is
    // at -6, just above the client.
    EXPECT_EQ(r.top, 250 + Caption() - container->ScrollPos());
    // Growing past the content brings the position back to 0 and the bar goes.
    Resize(300, 600);
    EXPECT_EQ(container->ScrollPos(), 0);
    EXPECT_FALSE(container->IsScrollBarShown());
}

TEST_F(Container, AClientWithoutWidthOrTooTallMovesNothing) {
    // A client with no width and one 32761 high both make the layout give up before it touches a
    // page, so the page stays where AddPage created it.
    for (const CSize size : {CSize(0, 300), CSize(300, 32761)}) {
        Make(size.cx, size.cy);
        Page* page = AddPage(1, 60);
        CRect r;
        page->GetWindowRect(&r);
        container->ScreenToClient(&r);
        EXPECT_EQ(r.TopLeft(), CPoint(5, 7)) << size.cx;
        container->DestroyWindow();
        container.reset();
    }
}

TEST_F(Container, ASingleVisiblePageHasNoExpandButton) {
    Make(300, 400);
    AddPage(1, 60);
    EXPECT_EQ(container->GetPage(0)->header->VisibleButtons() & B::kExpand, 0u);
    // The expand button depends on how many pages are visible, so adding the second page also
    // changes the caption of the first.
    AddPage(2, 60);
    EXPECT_NE(container->GetPage(0)->header->VisibleButtons() & B::kExpand, 0u);
    EXPECT_NE(container->GetPage(1)->header->VisibleButtons() & B::kExpand, 0u);
    // Frozen captions never get it.
    AddPage(3, 60, qfpage::kFrozenCaption);
    EXPECT_EQ(container->GetPage(2)->header->VisibleButtons() & B::kExpand, 0u);
    EXPECT_TRUE(container->GetPage(2)->header->IsFrozen());
}

TEST_F(Container, BandDragStopsAtTheMinimumAndEndsWithTheCapture) {
    Make(300, 200);
    AddPage(1, 60, qfpage::kResizable);
    AddPage(2, 100);
    QFPageRecord* page = container->GetPage(0);
    // The tracker under a layout lock shows the height it asks for.
    container->EnableLayout(false);
    {
        // The drag starts at the lower edge of the page, y = 0 + 22 + 60 = 82. Moving to 162 is 80
        // further down and makes the page 140 high; moving to 10 would make it -12 and stops at
        // the minimum, 60. The inner block ends the tracker's life, which gives the capture back.
        CMouseScrollTrackerSizeBand tracker(container.get(), 0, page->top + Caption() + page->height, page);
        EXPECT_EQ(::GetCapture(), container->m_hWnd);
        EXPECT_TRUE(tracker.Track(0, page->top + Caption() + 140));
        EXPECT_EQ(page->height, 140);
        EXPECT_EQ(container->GetPage(1)->top, Caption() + 140);
        tracker.Track(0, 10);
        EXPECT_EQ(page->height, 60);
        EXPECT_EQ(page->expandedHeight, 60);
    }
    EXPECT_EQ(::GetCapture(), nullptr);
    container->EnableLayout(true);

    // A press on the band starts a drag; the capture going to another window ends it.
    const int band = page->top + Caption() + page->height - container->ScrollPos();
    container->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, band));
    ASSERT_NE(container->Tracker(), nullptr);
    EXPECT_EQ(::GetCapture(), container->m_hWnd);
    ::SetCapture(host.m_hWnd);
    // Moving the capture to the host sent the container a WM_CAPTURECHANGED, which must drop the
    // tracker.
    EXPECT_EQ(container->Tracker(), nullptr);
    ::ReleaseCapture();

    // Destroying the container mid-drag gives the capture back.
    container->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, band));
    // The value of band is still right for the second press, as the first drag ended without a
    // mouse move.
    ASSERT_NE(container->Tracker(), nullptr);
    container->DestroyWindow();
    EXPECT_EQ(::GetCapture(), nullptr);
    container.reset();
}

// The lock is a counter. After two locks and one release the layout still waits, and the second
// release lets it run once for everything that changed meanwhile.
TEST_F(Container, LayoutLocksNestAndCatchUpOnce) {
    Make(300, 400);
    AddPage(1, 60);
    pt::PumpUntilIdle();
    host.log.clear();
    container->EnableLayout(false);
    container->EnableLayout(false);
    AddPage(2, 60);
    container->EnableLayout(true);
    pt::PumpUntilIdle();
    EXPECT_EQ(host.Count(kSizeChanged), 0);
    container->EnableLayout(true);
    container->EnableLayout(true); // never below 0
    pt::PumpUntilIdle();
    // Still 1 after the surplus release: it neither reports a size nor announces the layout again.
    EXPECT_EQ(host.Count(kSizeChanged), 1);
    EXPECT_EQ(host.Count(kLayoutEnabled), 1);
}

TEST_F(Container, ToggleBFollowsTheFlagsAndTheCaption) {
    Make(300, 400);
    Page* page = AddPage(1, 60, qfpage::kToggleBOn);
    const CQFDlgExpandButton* caption = container->GetPage(0)->header;
    EXPECT_NE(caption->VisibleButtons() & B::kToggleB, 0u);
    EXPECT_TRUE(caption->ToggleBState());
    // Message 1215 carries the new state in wParam and the page's position in lParam.
    container->SendMessage(1215, 0, 0);
    // On and off are two separate bits, so turning one off must also set the other; comparing
    // under the mask of both checks that.
    EXPECT_EQ(container->GetPageFlags(0) & (qfpage::kToggleBOn | qfpage::kToggleBOff), qfpage::kToggleBOff);
    pt::PumpUntilIdle();
    ASSERT_NE(page->Last(kRecvPropsChanged), nullptr);
    EXPECT_EQ(page->Last(kRecvPropsChanged)->wParam, 0u);
    // An index out of range changes nothing.
    container->SendMessage(1215, 1, 5);
    EXPECT_EQ(container->GetPageFlags(0) & qfpage::kToggleBOn, 0u);
}

TEST_F(Container, CaptionClicksCollapseAndExpandTheirPages) {
    Make(300, 400);
    AddPage(1, 60);
    AddPage(2, 60);
    CQFDlgExpandButton* caption = container->GetPage(0)->header;
    pt::PumpUntilIdle();
    const CRect button = caption->ButtonRect(B::kExpand);
    ASSERT_FALSE(button.IsRectEmpty());
    pt::Click(caption->m_hWnd, button.CenterPoint());
    EXPECT_FALSE(container->IsPageExpanded(0));
    EXPECT_FALSE(::IsWindowVisible(container->GetPage(0)->wnd->m_hWnd));
    // With the first page collapsed only its caption remains above the second, so that one moves
    // up to 22.
    EXPECT_EQ(container->GetPage(1)->top, Caption());
    pt::Click(caption->m_hWnd, CPoint(40, Caption() / 2));
    EXPECT_TRUE(container->IsPageExpanded(0));
}

TEST_F(Container, WarmRepaintsBuildNothingAgain) {
    host.SetWindowPos(nullptr, 0, 0, 1920, 1080, SWP_NOZORDER | SWP_NOMOVE);
    Make(1920, 1080);
    std::vector<CQFDialogImpl*> pages;
    for (int i = 0; i < 20; ++i) {
        auto* page = new CQFDialogImpl(IDD_CPAGE);
        page->Create(IDD_CPAGE, container.get());
        ASSERT_TRUE(container->AddDialog(IDD_CPAGE, page, 0, nullptr, 0));
        pages.push_back(page);
    }
    // RDW_UPDATENOW paints before RedrawWindow returns, and pumping then handles what is still in
    // the queue.
    auto repaint = [&] {
        host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        pt::PumpUntilIdle();
    };
    auto captionBuilds = [&] {
        int sum = 0;
        for (int i = 0; i < container->GetPageCount(); ++i)
            sum += container->GetPage(i)->header->BitmapBuilds();
        return sum;
    };
    // The first repaint fills the caches and the counts taken after it are the baseline; only
    // growth beyond them means that something was drawn anew.
    repaint();
    const int captions = captionBuilds(), backgrounds = framework::dialogs::testing::BackgroundBuilds();
    const int own = container->BackgroundBuilds();
    EXPECT_GE(captions, 10); // the captions in view
    for (int i = 0; i < 3; ++i)
        repaint();
    EXPECT_EQ(captionBuilds(), captions);
    EXPECT_EQ(framework::dialogs::testing::BackgroundBuilds(), backgrounds);
    EXPECT_EQ(container->BackgroundBuilds(), own);
    // A resize builds the container's background once more.
    Resize(1900, 1080);
    repaint();
    repaint();
    EXPECT_EQ(container->BackgroundBuilds(), own + 1);
}

// A framework page with or without a big version, or itself one.
class FramedPage : public CQFDialogImpl {
public:
    // The alternate argument marks the page as being itself a big version, set before its window
    // exists and before the container looks at it.
    FramedPage(bool big, bool alternate) : CQFDialogImpl(IDD_CPAGE), big_(big) {
        SetAlternateVersion(alternate);
    }
    bool HasBigAlternateVersion() override { return big_; }

private:
    bool big_;
};

TEST_F(Container, PagesWithABigVersionGetTheFramedLook) {
    Make(300, 400);
    struct Case {
        bool big, alternate;
        uint32_t flag;
    };
    int id = 100;
    // Flag 0x800 is set only for a page that has a big version and is not one itself. The case
    // {true, true} matters: a test of HasBigAlternateVersion alone would frame the big version as
    // well.
    for (const Case& c : {Case{true, false, 0x800}, Case{true, true, 0}, Case{false, false, 0}}) {
        SCOPED_TRACE(id);
        auto* page = new FramedPage(c.big, c.alternate);
        ASSERT_TRUE(page->Create(IDD_CPAGE, container.get()));
        ASSERT_TRUE(container->AddDialog(id, page, 0, nullptr, 0));
        EXPECT_EQ(container->GetDialogFlagsByWnd(page) & 0x800, c.flag);
        // Application option 325 is off: no big-version button either way.
        QFPageRecord* record = container->GetPage(id - 100);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->header, nullptr);
        EXPECT_EQ(record->header->VisibleButtons() & B::kAlternate, 0u);
        ++id;
    }
    Page* plain = AddPage(id, 40);
    EXPECT_EQ(container->GetDialogFlagsByWnd(plain) & 0x800, 0u);
}

TEST_F(Container, HelpOnAPageItemShowsTheFirstLineOfItsString) {
    Make(300, 400);
    auto* page = new FramedPage(false, false);
    ASSERT_TRUE(page->Create(IDD_CPAGE, container.get()));
    ASSERT_TRUE(container->AddDialog(1, page, 0, nullptr, 0));
    HWND item = ::GetWindow(page->m_hWnd, GW_CHILD);
    ASSERT_NE(item, nullptr);
    namespace sm = platform::system_modules;
    struct Case {
        DWORD_PTR contextId;
        int type;
        LRESULT handled;
        const char* text;
    };
    // Help is handled only if the item is a window and its context id names a string. The last
    // case has a good id but asks for a menu item, so it is not handled either.
    for (const Case& c : {Case{IDD_CPAGE_LIGHT, HELPINFO_WINDOW, TRUE, "Lighting"},
                          Case{4999, HELPINFO_WINDOW, FALSE, nullptr}, // no such string
                          Case{0, HELPINFO_WINDOW, FALSE, nullptr},
                          Case{IDD_CPAGE_LIGHT, HELPINFO_MENUITEM, FALSE, nullptr}}) {
        SCOPED_TRACE(c.contextId);
        // The calls pile up over the cases, so each case is measured against the count before it.
        const size_t calls = sm::HtmlHelpCalls().size();
        HELPINFO info{sizeof(HELPINFO), c.type, 0, item, c.contextId, POINT{120, 80}};
        EXPECT_EQ(::SendMessageA(page->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), c.handled);
        const std::vector<sm::HelpCall> after = sm::HtmlHelpCalls();
        if (!c.text) {
            EXPECT_EQ(after.size(), calls);
            continue;
        }
        ASSERT_EQ(after.size(), calls + 1);
        EXPECT_EQ(after.back().command, HH_DISPLAY_TEXT_POPUP);
        EXPECT_EQ(after.back().popupText, c.text);
        EXPECT_EQ(after.back().popupPoint.x, 120);
        EXPECT_EQ(after.back().popupPoint.y, 80);
    }
}

// --- The caption bar on its own

class CaptionBar : public dlgtest::RunningApp {
protected:
    // Images, fonts and cookie are set before Create, so the bar has them at its first painting.
    // The cookie 7 comes back as lParam of its messages, by which a parent with several bars can
    // tell them apart.
    CaptionBar() {
        parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr);
        set = ContainerImageSet::Acquire();
        bar.SetImages(ImagesOf(set).data());
        font = std::make_unique<Gdiplus::Font>(u"Tahoma", 8.0f);
        bold = std::make_unique<Gdiplus::Font>(u"Tahoma", 8.0f, Gdiplus::FontStyleBold);
        bar.SetFonts(font.get(), bold.get());
        bar.SetCookie(7);
    }
    // The bar uses pictures of the shared set, so it goes before Release gives up the reference
    // taken by Acquire.
    ~CaptionBar() override {
        bar.DestroyWindow();
        parent.DestroyWindow();
        ContainerImageSet::Release();
    }
    static std::vector<Gdiplus::Image*> ImagesOf(ContainerImageSet* s) {
        std::vector<Gdiplus::Image*> images;
        // Slots 0 to 40 are for captions; the set's slot 41 is the container's background and is
        // left out.
        for (int i = 0; i < 41; ++i)
            images.push_back(s->Slot(i));
        return images;
    }
    void Create(int width) {
        bar.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, width, 22), &parent, 52004);
    }
    Recorder parent;
    ContainerImageSet* set = nullptr;
    std::unique_ptr<Gdiplus::Font> font, bold;
    // Declared after the fonts and so destroyed before them, as it was given plain pointers to
    // both.
    CQFDlgExpandButton bar;
};

TEST_F(CaptionBar, ClicksOnTheBarAndItsButtonsTellTheParent) {
    Create(300);
    bar.SetTitleId(IDD_CPAGE);
    EXPECT_EQ(bar.Caption(), "Surface");
    // Collapse: 1210 with 0 and the cookie.
    pt::Click(bar.m_hWnd, bar.ButtonRect(B::kExpand).CenterPoint());
    ASSERT_NE(parent.Last(1210), nullptr);
    EXPECT_EQ(parent.Last(1210)->wParam, 0u);
    EXPECT_EQ(parent.Last(1210)->lParam, 7);
    EXPECT_FALSE(bar.IsExpanded());
    // A click elsewhere on a collapsed bar expands it.
    parent.log.clear();
    pt::Click(bar.m_hWnd, CPoint(60, 11));
    EXPECT_TRUE(bar.IsExpanded());
    ASSERT_NE(parent.Last(1210), nullptr);
    EXPECT_EQ(parent.Last(1210)->wParam, 1u);
    EXPECT_EQ(parent.Count(1211), 1);
    // ... and on an expanded one does nothing.
    parent.log.clear();
    pt::Click(bar.m_hWnd, CPoint(60, 11));
    EXPECT_TRUE(parent.log.empty());
    // A frozen bar takes no clicks.
    bar.Freeze();
    pt::Click(bar.m_hWnd, CPoint(60, 11));
    EXPECT_TRUE(parent.log.empty());
    // Frozen, the bar has no expand button, and ButtonRect reports a button that is not there as
    // an empty rectangle.
    EXPECT_TRUE(bar.ButtonRect(B::kExpand).IsRectEmpty());
}

TEST_F(CaptionBar, TooltipsAndHelpNameTheButtonUnderThePoint) {
    Create(300);
    bar.SetTitleId(IDD_CPAGE);
    const CRect expand = bar.ButtonRect(B::kExpand);
    TOOLINFO info{};
    // The result is the button's place in the order in which presses are tested, counted from 1,
    // and -1 means no tip. The text is the second line of the button's string, allocated for the
    // caller, who frees it with free.
    EXPECT_EQ(bar.OnToolHitTest(expand.CenterPoint(), &info), 6); // the sixth in the press order
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, "Closes the page"); // the second line
    EXPECT_EQ(CRect(info.rect), expand);
    std::free(info.lpszText);
    EXPECT_EQ(bar.OnToolHitTest(CPoint(40, 11), nullptr), -1); // no button there
    EXPECT_EQ(bar.HelpIdAt(expand.CenterPoint()), 3205u);
    EXPECT_EQ(bar.HelpIdAt(CPoint(40, 11)), static_cast<UINT>(IDD_CPAGE));
    bar.SetExpanded(false);
    EXPECT_EQ(bar.OnToolHitTest(expand.CenterPoint(), nullptr), -1); // 3205 has no string here
    bar.Freeze();
    TOOLINFO frozen{};
    // On a frozen bar the whole client area has one tip with the number 1, so a point without a
    // button gets it too.
    EXPECT_EQ(bar.OnToolHitTest(CPoint(40, 11), &frozen), 1);
    ASSERT_NE(frozen.lpszText, nullptr);
    EXPECT_STREQ(frozen.lpszText, "This page always stays open"); // no second line: the whole
    CRect client;
    bar.GetClientRect(&client);
    EXPECT_EQ(CRect(frozen.rect), client);
    std::free(frozen.lpszText);
}

TEST_F(CaptionBar, TabsScrollWithinTheStripAndClearDownToPageZero) {
    Create(160);
    for (const char* text : {"First page", "Second page", "Third page", "Fourth page"})
        bar.AddTextTab(text, 100);
    bar.SelectTab(0);
    ::SendMessageA(bar.m_hWnd, WM_SIZE, 0, MAKELPARAM(160, 22));
    pt::PumpUntilIdle();
    // Scroll buttons appear only when the tabs do not fit, so this checks that 160 pixels are too
    // few for the four.
    ASSERT_FALSE(bar.ButtonRect(B::kScrollLeft).IsRectEmpty());
    parent.log.clear();
    pt::Click(bar.m_hWnd, bar.ButtonRect(B::kScrollLeft).CenterPoint());
    EXPECT_EQ(bar.SelectedTab(), 0);
    EXPECT_EQ(parent.Count(1211), 0);
    pt::Click(bar.m_hWnd, bar.ButtonRect(B::kScrollRight).CenterPoint());
    EXPECT_EQ(bar.SelectedTab(), 1);
    EXPECT_EQ(parent.Count(1211), 1);
    // Five more clicks with only two tabs left: the selection goes from 1 to 3 and stays there.
    for (int i = 0; i < 5; ++i)
        pt::Click(bar.m_hWnd, bar.ButtonRect(B::kScrollRight).CenterPoint());
    EXPECT_EQ(bar.SelectedTab(), 3);
    EXPECT_GT(bar.FirstVisibleTab(), 0);

    // A bar without a window is enough for the list of tabs. Removing the last tab also removes a
    // tab for page 0 that is then left alone, so "none" goes with "page" and nothing stays
    // selected; in the second round the tab left over has page 5 and stays.
    CQFDlgExpandButton strip;
    strip.AddTextTab("none", 0);
    strip.AddTextTab("page", 12);
    strip.RemoveLastTab();
    EXPECT_TRUE(strip.Tabs().empty());
    EXPECT_EQ(strip.SelectedTab(), -1);
    strip.AddTextTab("one", 5);
    strip.AddTextTab("two", 6);
    strip.RemoveLastTab();
    ASSERT_EQ(strip.Tabs().size(), 1u); // a real page stays
    EXPECT_EQ(strip.SelectedTab(), 0);
}

TEST_F(CaptionBar, PaintsIntoItsCachedBitmapOnceUntilSomethingChanges) {
    Create(300);
    bar.SetTitleId(IDD_CPAGE);
    pt::PumpUntilIdle();
    // The count of bitmaps drawn so far. Invalidating alone only copies the kept bitmap to the
    // screen; a changed state has one new bitmap drawn.
    const int first = bar.BitmapBuilds();
    EXPECT_GE(first, 1);
    for (int i = 0; i < 3; ++i) {
        bar.InvalidateRect(nullptr, TRUE);
        pt::PumpUntilIdle();
    }
    EXPECT_EQ(bar.BitmapBuilds(), first);
    bar.SetExpanded(false);
    pt::PumpUntilIdle();
    EXPECT_EQ(bar.BitmapBuilds(), first + 1);
    bar.SetExpanded(false); // no change
    pt::PumpUntilIdle();
    EXPECT_EQ(bar.BitmapBuilds(), first + 1);
}

TEST_F(CaptionBar, StatesAsPictures) {
    parent.SetWindowPos(nullptr, 0, 0, 320, 5 * 26, SWP_NOZORDER | SWP_NOMOVE);
    std::vector<std::unique_ptr<CQFDlgExpandButton>> bars;
    // Puts a bar into a row of its own, 22 high at every 26 pixels from 4, so row 4 starts at 4 +
    // 4 * 26 = 108. The setup call comes before Create, so the first picture already shows the
    // wanted state.
    auto add = [&](int row, auto setup) {
        auto b = std::make_unique<CQFDlgExpandButton>();
        b->SetImages(ImagesOf(set).data());
        b->SetFonts(font.get(), bold.get());
        b->SetTitleId(IDD_CPAGE_LIGHT);
        setup(*b);
        b->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(4, 4 + row * 26, 316, 26 + row * 26),
                  &parent, 52004);
        bars.push_back(std::move(b));
    };
    add(0, [](CQFDlgExpandButton&) {});
    add(1, [](CQFDlgExpandButton& b) { b.SetExpanded(false); });
    add(2, [](CQFDlgExpandButton& b) {
        b.SetVisibleButtons(B::kHelp | B::kExpand | B::kToggleB | B::kProps | B::kDefaults);
        b.SetToggleBState(true);
    });
    add(3, [](CQFDlgExpandButton& b) {
        for (const char* t : {"Surface", "Lighting", "Geometry", "Export", "Textures"})
            b.AddTextTab(t, 1);
        b.SelectTab(1);
    });
    add(4, [](CQFDlgExpandButton& b) { b.Freeze(); });
    const pt::Image shot = pt::Snapshot(parent.m_hWnd);
    pt::SaveImage(shot, "caption_bar_states");
    // Expanded and collapsed bands differ; the frozen one is grey.
    EXPECT_NE(shot.ColorAt(100, 4 + 11), shot.ColorAt(100, 30 + 11));
    // The sample is at y = 4 + 104 + 11 = 119, the middle of the frozen bar. Grey is judged by
    // equal red and green.
    const COLORREF frozen = shot.ColorAt(100, 4 + 4 * 26 + 11);
    EXPECT_EQ(GetRValue(frozen), GetGValue(frozen));
    // The windows go while the fonts and images they draw with still exist.
    for (auto& b : bars)
        b->DestroyWindow();
}

// The caption menu as the user sees it: item texts by command, with a star for a check mark.
std::map<UINT, std::string> MenuItems(HMENU menu) {
    std::map<UINT, std::string> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        char text[256] = {};
        ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const bool checked = (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0;
        // A separator has id 0 and a submenu gives -1, so neither gets into the map.
        if (id != 0 && id != static_cast<UINT>(-1)) items[id] = std::string(checked ? "*" : "") + text;
    }
    return items;
}

TEST_F(CaptionBar, TheMenuOffersWhatTheBarShowsAndRunsItsCommands) {
    Create(300);
    bar.SetTitleId(IDD_CPAGE);
    bar.SetVisibleButtons(B::kHelp | B::kExpand | B::kToggleB);
    bar.SetToggleBState(true);
    bool pictured = false;
    // Opens the context menu, picks the command choose and returns the items as they stood at that
    // moment; 0 closes the menu without a command. The hook is removed before the locals it
    // captures go out of scope, and the queue is pumped so that posted messages are in the
    // parent's log on return.
    auto open = [&](UINT choose) {
        std::map<UINT, std::string> seen;
        pt::OnMenu([&](const platform::user32::MenuTrack& t) {
            seen = MenuItems(t.menu);
            if (!pictured) pt::SaveImage(pt::Snapshot(t.popup), "caption_bar_menu");
            pictured = true;
            return choose;
        });
        POINT screen{20, 10};
        ::ClientToScreen(bar.m_hWnd, &screen);
        ::SendMessageA(bar.m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar.m_hWnd),
                       MAKELPARAM(screen.x, screen.y));
        pt::OnMenu(nullptr);
        pt::PumpUntilIdle();
        return seen;
    };
    using Items = std::map<UINT, std::string>;
    // The parent offers nothing: no frame help, no arrangement, one-open unchecked; toggle A,
    // properties and the other buttons are not on the bar, so their items go.
    EXPECT_EQ(open(0), (Items{{3206, "Collapse this page"},
                              {3212, "*Apply changes at once"},
                              {3238, "Only one page open at a time"},
                              {3241, "Expand all pages"},
                              {3204, "Help on \"Surface\""},
                              {9, "Help on dialog containers"}}));
    ASSERT_NE(parent.Last(1221), nullptr); // asked with the title id, nothing else happened
    EXPECT_EQ(parent.Last(1221)->wParam, static_cast<WPARAM>(IDD_CPAGE));
    // The query is the one thing logged: closing the menu without a choice sends the parent
    // nothing more.
    EXPECT_EQ(parent.log.size(), 1u);

    // The collapse item collapses, and then reads as expand.
    open(3206);
    ASSERT_NE(parent.Last(1210), nullptr);
    EXPECT_EQ(parent.Last(1210)->wParam, 0u);
    EXPECT_EQ(parent.Last(1210)->lParam, 7);
    EXPECT_EQ(open(0).at(3206), "Expand this page");

    // The parent's answer: frame help with its title, one-open checked, arrangement offered.
    parent.menuAnswer = B::kOfferFrameHelp | B::kCheckAccordion | B::kOfferArrange;
    parent.menuTitle = "Tools";
    const Items offered = open(0);
    EXPECT_EQ(offered.at(3239), "Help on \"Tools\"");
    EXPECT_EQ(offered.at(3238), "*Only one page open at a time");
    EXPECT_EQ(offered.count(3245), 1u);
    struct Case {
        UINT command;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Each row gives a menu command and the message it has to send to the parent. 3238 and 3212
    // pass the bar's cookie 7 in lParam, the others pass 0.
    for (const Case& c : {Case{3238, 1222, 0, 7}, Case{3239, 1223, 0, 0}, Case{3241, 1224, 0, 0},
                          Case{3245, WM_COMMAND, 3245, 0}, Case{3212, 1215, 0, 7}}) {
        SCOPED_TRACE(c.command);
        parent.log.clear();
        open(c.command);
        ASSERT_NE(parent.Last(c.message), nullptr);
        EXPECT_EQ(parent.Last(c.message)->wParam, c.wParam);
        EXPECT_EQ(parent.Last(c.message)->lParam, c.lParam);
    }
    // The last case chose 3212, which turned the toggle off; that is also why its message had
    // wParam 0.
    EXPECT_FALSE(bar.ToggleBState());

    // Help items: the page's help from its item, topic 3240 from the general one.
    app_.helpCalls.clear();
    open(3204);
    open(9);
    using Calls = std::vector<std::pair<DWORD_PTR, UINT>>;
    EXPECT_EQ(app_.helpCalls, (Calls{{IDD_CPAGE, 1}, {3240, 1}}));

    // A frozen bar keeps no page commands; a bar without title has no page help.
    bar.Freeze();
    const Items frozen = open(0);
    for (UINT gone : {3238u, 3241u, 3245u, 3206u})
        EXPECT_EQ(frozen.count(gone), 0u) << gone;
    bar.SetTitleId(0);
    EXPECT_EQ(open(0).count(3204), 0u);
}

TEST_F(CaptionBar, InTabModeTheFrameHelpItemNamesTheCaptionAndAsksForTheArrangement) {
    Create(300);
    bar.SetTitleId(IDD_CPAGE);
    for (const char* t : {"Surface", "Lighting"})
        bar.AddTextTab(t, 1);
    parent.menuAnswer = B::kOfferFrameHelp;
    std::map<UINT, std::string> seen;
    // The menu is opened below with the point (-1, -1), which is what Windows sends when it is
    // asked for by the keyboard.
    pt::OnMenu([&](const platform::user32::MenuTrack& t) {
        seen = MenuItems(t.menu);
        return 3239u;
    });
    ::SendMessageA(bar.m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar.m_hWnd), MAKELPARAM(-1, -1));
    pt::OnMenu(nullptr);
    pt::PumpUntilIdle();
    EXPECT_EQ(seen.at(3239), "Help on \"Surface\"");
    EXPECT_EQ(seen.at(3204), "Help on"); // no argument: the quoted placeholder goes
    ASSERT_NE(parent.Last(WM_COMMAND), nullptr);
    // With tabs, item 3239 sends the command 3245, the one the arrangement item sends otherwise,
    // and not 1223.
    EXPECT_EQ(parent.Last(WM_COMMAND)->wParam, 3245u);
    EXPECT_EQ(parent.Count(1223), 0);
}

TEST_F(CaptionBar, HelpRequestsNameTheButtonUnderThePointer) {
    Create(300);
    bar.SetTitleId(IDD_CPAGE);
    const CRect expand = bar.ButtonRect(B::kExpand);
    struct Case {
        CPoint at;
        UINT helpId;
    };
    for (const Case& c : {Case{expand.CenterPoint(), 3205}, Case{CPoint(40, 11), IDD_CPAGE}}) {
        SCOPED_TRACE(c.helpId);
        // This request takes client coordinates, whereas WM_HELP carries the mouse position in
        // screen coordinates, so the point is converted before HELPINFO is filled.
        EXPECT_EQ(static_cast<UINT>(::SendMessageA(bar.m_hWnd, 0x0366, 0, MAKELPARAM(c.at.x, c.at.y))),
                  c.helpId);
        POINT screen = c.at;
        ::ClientToScreen(bar.m_hWnd, &screen);
        HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 52004, bar.m_hWnd, 0, screen};
        app_.helpCalls.clear();
        EXPECT_EQ(::SendMessageA(bar.m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
        using Calls = std::vector<std::pair<DWORD_PTR, UINT>>;
        EXPECT_EQ(app_.helpCalls, (Calls{{c.helpId, 1}}));
    }
}

TEST_F(CaptionBar, APressShowsThePressedPictureAtOnceAndTheReleaseTakesItBack) {
    Create(300);
    bar.SetTitleId(IDD_CPAGE);
    pt::PumpUntilIdle();
    const CRect help = bar.ButtonRect(B::kHelp);
    const pt::Image before = pt::Snapshot(parent.m_hWnd);
    // Counts drawn bitmaps: the press must add exactly one and the release another. No queue is
    // pumped between the messages and the checks, so a bar that only invalidated itself would
    // still show the old count.
    const int builds = bar.BitmapBuilds();
    // Painted while the message is handled, before any queue is pumped.
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM(help.CenterPoint().x, help.CenterPoint().y));
    EXPECT_EQ(bar.BitmapBuilds(), builds + 1);
    EXPECT_EQ(bar.PressedButton(), static_cast<uint32_t>(B::kHelp));
    const pt::Image pressed = pt::Snapshot(parent.m_hWnd);
    int differing = 0;
    for (int y = help.top; y < help.bottom; ++y)
        for (int x = help.left; x < help.right; ++x)
            differing += before.At(x, y) != pressed.At(x, y);
    EXPECT_GT(differing, 0);
    ::SendMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(help.CenterPoint().x, help.CenterPoint().y));
    EXPECT_EQ(bar.BitmapBuilds(), builds + 2);
    const pt::Image after = pt::Snapshot(parent.m_hWnd);
    for (int y = help.top; y < help.bottom; ++y)
        for (int x = help.left; x < help.right; ++x)
            ASSERT_EQ(before.At(x, y), after.At(x, y)) << x << "," << y;
}

// --- Shared images and trackers

TEST_F(Container, ContainersShareOneImageSet) {
    // The set exists only while a container does; one left behind by an earlier test would spoil
    // the counts.
    ASSERT_EQ(ContainerImageSet::Current(), nullptr);
    {
        CQFDialogContainer one(false), two(true);
        ASSERT_NE(ContainerImageSet::Current(), nullptr);
        EXPECT_EQ(ContainerImageSet::Current()->References(), 2);
        EXPECT_EQ(one.HeaderImage(0), two.HeaderImage(0));
        EXPECT_NE(one.HeaderImage(0), nullptr);
        EXPECT_TRUE(two.IsTabbed());
        EXPECT_EQ(one.DropTargetMode(), 1);
        EXPECT_EQ(one.CaptionMargins().x, 3);
        EXPECT_EQ(one.ScrollBar().m_hWnd, nullptr);
        EXPECT_EQ(one.GetPageCount(), 0);
        for (int i = 0; i < 41; ++i)
            EXPECT_NE(one.HeaderImage(i), nullptr) << i;
        EXPECT_NE(one.BackgroundTile(), nullptr);
    }
    EXPECT_EQ(ContainerImageSet::Current(), nullptr);
    CQFDialogContainer third(false);
    EXPECT_EQ(ContainerImageSet::Current()->References(), 1);
}

// The set asks for its pictures in a fixed order and puts each into its slot, a missing picture
// of slots 2, 4 and 18 replaced by a second request for its fallback. Every picture here is one
// pixel high and as wide as its number less 3000, so a slot shows which picture it holds.
TEST_F(Container, TheImageSetAsksInItsOrderAndFillsTheSlotsOfTheTable) {
    ASSERT_EQ(ContainerImageSet::Current(), nullptr);
    std::vector<uint32_t> asked;
    // Answers the requests of the set, notes each id and hands over a new bitmap. For 3205 it is
    // 205 pixels wide; null for 3242 and 3244 forces the fallbacks of slots 2 and 18.
    app_.images = [&](uint32_t id) -> Gdiplus::Image* {
        asked.push_back(id);
        if (id == 3242 || id == 3244) return nullptr; // missing: their fallbacks stand in
        return new Gdiplus::Bitmap(static_cast<INT>(id - 3000), 1, Gdiplus::PixelFormat32bppARGB);
    };
    // 42 slots and two fallbacks make 44 requests: 26 listed here, 15 from the first loop and 3
    // from the second. Each missing number is followed at once by its fallback, 3242 by 3200 and
    // 3244 by 3208; 3243 is found, so slot 4 asks for no other.
    std::vector<uint32_t> order = {3200, 3242, 3200, 3201, 3243, 3203, 3202, 3204, 3218,
                                   3212, 3213, 3211, 3216, 3205, 3206, 3207, 3217, 3208,
                                   3244, 3208, 3214, 3215, 3219, 3220, 3221, 3222};
    for (uint32_t id = 3223; id <= 3237; ++id)
        order.push_back(id);
    for (uint32_t id : {3560u, 3561u, 3248u})
        order.push_back(id);
    // What each slot must hold, in the order of the slots, which is not the order of the requests.
    // 3200 and 3208 appear twice because of the fallbacks.
    const uint32_t slots[42] = {3200, 3200, 3201, 3243, 3203, 3202, 3222, 3213, 3211, 3216, 3204,
                                3218, 3205, 3206, 3207, 3217, 3208, 3208, 3214, 3215, 3219, 3220,
                                3221, 3212, 3223, 3224, 3225, 3226, 3227, 3228, 3229, 3230, 3231,
                                3232, 3233, 3234, 3235, 3236, 3237, 3560, 3561, 3248};
    {
        CQFDialogContainer container(false);
        EXPECT_EQ(asked, order);
        ContainerImageSet* set = ContainerImageSet::Current();
        ASSERT_NE(set, nullptr);
        for (int i = 0; i < 42; ++i) {
            ASSERT_NE(set->Slot(i), nullptr) << "slot " << i + 1;
            EXPECT_EQ(set->Slot(i)->GetWidth() + 3000, slots[i]) << "slot " << i + 1;
        }
        // Asking twice for 3200 gave two objects, so the set can delete the picture of each slot
        // without deleting one twice.
        EXPECT_NE(set->Slot(0), set->Slot(1)) << "the fallback is a picture of its own";
        for (int i = 0; i < 41; ++i)
            EXPECT_EQ(container.HeaderImage(i), set->Slot(i)) << i;
        EXPECT_EQ(container.BackgroundTile(), set->Slot(41));
        // The caption bar finds its buttons' pictures in those slots.
        EXPECT_EQ(container.HeaderImage(CQFDlgExpandButton::kHelpImage)->GetWidth(), 204u);
        EXPECT_EQ(container.HeaderImage(CQFDlgExpandButton::kCollapseImage)->GetWidth(), 222u);
        EXPECT_EQ(container.HeaderImage(CQFDlgExpandButton::kPropsPressed)->GetWidth(), 208u);
        EXPECT_EQ(container.HeaderImage(CQFDlgExpandButton::kButton4Image)->GetWidth(), 214u);
    }
    EXPECT_EQ(ContainerImageSet::Current(), nullptr);
    // The function captures asked by reference and must not outlive it.
    app_.images = nullptr;
}

TEST_F(Container, SizeBandTrackerGrabsBelowThePageEdge) {
    CQFDialogContainer detached(false);
    QFPageRecord page;
    page.top = 100;
    page.height = 40;
    // 150 less the page's top 100 and height 40 leaves 10, the distance between the pointer and
    // the page's edge. It works on a container without a window.
    CMouseScrollTrackerSizeBand tracker(&detached, 0, 150, &page);
    EXPECT_EQ(tracker.GrabOffset(), 10);
}

class UniformSkin : public dlgtest::RunningApp {
protected:
    UniformSkin() : RunningApp(WQ5_UNIFORM_SKIN) {}
};

TEST_F(UniformSkin, AMissingCollapsedBandFallsBackToItsOwnCopyOfTheBand) {
    {
        CQFDialogContainer container(false);
        Gdiplus::Image* band = container.HeaderImage(0);
        Gdiplus::Image* collapsed = container.HeaderImage(1);
        ASSERT_NE(band, nullptr);
        ASSERT_NE(collapsed, nullptr);
        // Two objects of equal width: the collapsed slot has its own copy of the band's picture,
        // since both slots are deleted.
        EXPECT_NE(band, collapsed);
        EXPECT_EQ(band->GetWidth(), collapsed->GetWidth());
        EXPECT_EQ(container.HeaderImage(2), nullptr); // 3201 is missing, and so is its fallback
    }
    EXPECT_EQ(ContainerImageSet::Current(), nullptr); // both deleted, once each
}

} // namespace
