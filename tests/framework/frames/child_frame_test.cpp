// Child frames: maximised first documents, layouts that keep the views whose cookies are still
// wanted, the caption's mark, full view and command help.
#include "framework/frames/child_frame.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/frames/frame_fixture.h"
#include "tests/framework/frames/resources/ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace frametest {
namespace {

namespace pt = platform::testing;

// Tests on a main frame with the layout cookies behaviour switched on. They compare views by
// pointer as well as by cookie, to tell a view that was kept from a new one with the same cookie.
class ChildFrames : public Frames {
protected:
    ChildFrames() {
        // Set before the main frame is adopted, so that it holds from the first child frame on.
        app_.behaviours.push_back(CQFChildFrame::kBehaviourLayoutCookies);
        Adopt(new CQFMainFrame);
    }
    // The views of a frame with their cookies, wherever they sit below it.
    static std::set<std::pair<CookieView*, uint32_t>> Views(CWnd* frame) {
        std::set<std::pair<CookieView*, uint32_t>> views;
        // A std::function, because the lambda calls itself for the windows below.
        std::function<void(HWND)> walk = [&](HWND parent) {
            for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                // FromHandlePermanent gives null for a window without a permanent CWnd, and the
                // cast then gives null too. Splitters are not collected either, but the walk still
                // goes down into them.
                if (auto* view = dynamic_cast<CookieView*>(CWnd::FromHandlePermanent(child)))
                    views.emplace(view, view->cookie);
                walk(child);
            }
        };
        walk(frame->m_hWnd);
        return views;
    }
};

TEST_F(ChildFrames, TheFirstDocumentOpensMaximisedAndANewOneRestoresTheMaximisedChildFirst) {
    CQFMultiDocTemplate* plans = Template();
    CQFChildFrame* first = Open(plans);
    ASSERT_TRUE(first);
    EXPECT_TRUE(::IsZoomed(first->m_hWnd));
    BOOL maximised = FALSE;
    EXPECT_EQ(frame_->MDIGetActive(&maximised), first);
    EXPECT_TRUE(maximised);
    // It covers the MDI client's client area.
    RECT client{}, child{};
    ::GetClientRect(frame_->m_hWndMDIClient, &client);
    ::GetWindowRect(first->m_hWnd, &child);
    // At least as large, not equal: a maximised child's window may reach beyond the client area by
    // its borders.
    EXPECT_GE(child.right - child.left, client.right - client.left);
    EXPECT_GE(child.bottom - child.top, client.bottom - client.top);

    CQFChildFrame* second = Open(plans);
    ASSERT_TRUE(second);
    // Opening the second document restores the first, and the second does not open maximised
    // either.
    EXPECT_FALSE(::IsZoomed(first->m_hWnd));
    EXPECT_FALSE(::IsZoomed(second->m_hWnd));
    EXPECT_EQ(frame_->MDIGetActive(), second);
}

TEST_F(ChildFrames, ALayoutChangeKeepsTheViewsWhoseCookiesAreStillWantedAndDestroysTheOthers) {
    CQFChildFrame* frame = Open(Template());
    ASSERT_TRUE(frame);
    // Two columns and two rows need four cookies, which are handed out row by row.
    ASSERT_TRUE(frame->ApplyLayout(false, 2, 2, 0, 0, {1, 2, 3, 4}));
    pt::PumpUntilIdle(); // the cookies are posted to the new views
    pt::SaveSnapshot(frame_->m_hWnd, "frames_child_layout_2x2");
    // The four panes share the client area: no pane is empty or overlaps another.
    RECT panes[4]{};
    for (int i = 0; i < 4; ++i) {
        // Pane i is row i / 2 and column i % 2, so 1 lies to the right of 0 and 2 below it.
        CWnd* pane = frame->MainSplitter().GetPane(i / 2, i % 2);
        ASSERT_TRUE(pane);
        ::GetWindowRect(pane->m_hWnd, &panes[i]);
        EXPECT_GT(panes[i].right - panes[i].left, 50) << i;
        EXPECT_GT(panes[i].bottom - panes[i].top, 50) << i;
    }
    EXPECT_LE(panes[0].right, panes[1].left);
    EXPECT_LE(panes[0].bottom, panes[2].top);
    auto before = Views(frame);
    ASSERT_EQ(before.size(), 4u);
    std::set<uint32_t> cookies;
    for (auto& [view, cookie] : before)
        cookies.insert(cookie);
    EXPECT_EQ(cookies, (std::set<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(CookieView::alive, 4); // the document's first view went with the first layout
    // Kept as pointers, so that the next layout can be checked for the very same view objects.
    CookieView* two = nullptr;
    CookieView* four = nullptr;
    for (auto& [view, cookie] : before) {
        if (cookie == 2) two = view;
        if (cookie == 4) four = view;
    }
    // The cookies come in a new order: the view with 4 moves from the lower right to the left
    // pane, and those with 1 and 3 are no longer wanted.
    ASSERT_TRUE(frame->ApplyLayout(false, 2, 1, 0, 0, {4, 2}));
    pt::PumpUntilIdle();
    auto after = Views(frame);
    EXPECT_EQ(after, (std::set<std::pair<CookieView*, uint32_t>>{{four, 4}, {two, 2}}));
    EXPECT_EQ(CookieView::alive, 2);
    // Views kept during the change must all have been placed or destroyed by now.
    EXPECT_EQ(frame->PooledViews(), 0u);
    // Filled row by row: the first cookie takes the left pane.
    EXPECT_EQ(frame->MainSplitter().GetPane(0, 0), four);
    EXPECT_EQ(frame->MainSplitter().GetPane(0, 1), two);
    ASSERT_TRUE(frame->GetActiveView());
    EXPECT_TRUE(frame->GetActiveView() == four || frame->GetActiveView() == two);
}

TEST_F(ChildFrames, TwoPartsOfGridsAndBackToASingleView) {
    CQFChildFrame* frame = Open(Template());
    ASSERT_TRUE(frame);
    // Side by side: a 2 x 1 grid on the left, a single view on the right.
    ASSERT_TRUE(frame->ApplyLayout(true, 1, 2, 1, 1, {5, 6, 7}));
    pt::PumpUntilIdle();
    EXPECT_EQ(Views(frame).size(), 3u);
    ASSERT_TRUE(frame->FirstSplitter().m_hWnd);
    EXPECT_EQ(frame->FirstSplitter().GetRowCount(), 2);
    // A part with a single view gets no splitter of its own; its view sits directly in a pane of
    // the main splitter.
    EXPECT_FALSE(frame->SecondSplitter().m_hWnd);
    RECT left{}, right{};
    ::GetWindowRect(frame->FirstSplitter().m_hWnd, &left);
    ::GetWindowRect(frame->MainSplitter().GetPane(0, 1)->m_hWnd, &right);
    EXPECT_LE(left.right, right.left);

    // No cookies and no grids: the active view alone, a direct child of the frame.
    CView* active = frame->GetActiveView();
    ASSERT_TRUE(active);
    ASSERT_TRUE(frame->ApplyLayout(false, 0, 0, 0, 0, {}));
    EXPECT_EQ(frame->GetActiveView(), active);
    EXPECT_EQ(active->GetParent(), frame);
    // MFC gives the space left in a frame to the child with this ID, so a view moved out of a
    // splitter needs it to fill the frame.
    EXPECT_EQ(active->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    EXPECT_FALSE(frame->MainSplitter().m_hWnd);
    // The other two views are destroyed, not just hidden.
    EXPECT_EQ(CookieView::alive, 1);
}

TEST_F(ChildFrames, ATemplateWithoutALayoutChangesNothing) {
    CQFMultiDocTemplate* plain = Template();
    CQFChildFrame* frame = Open(plain);
    ASSERT_TRUE(frame);
    CView* view = frame->GetActiveView();
    ASSERT_TRUE(view);
    // False means that there was no layout to apply; the view and its parent stay as they were.
    EXPECT_FALSE(frame->ApplyTemplateLayout(plain));
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(view->GetParent(), frame);
    EXPECT_FALSE(frame->MainSplitter().m_hWnd);

    QFSplitLayout layout;
    layout.cols1 = 2;
    layout.rows1 = 1;
    layout.cookies = {8, 9};
    // Set while the frame is already open: the template's layout is read when it is applied, not
    // when the frame is created.
    plain->SetLayout(layout);
    EXPECT_TRUE(frame->ApplyTemplateLayout(plain));
    pt::PumpUntilIdle();
    EXPECT_EQ(Views(frame).size(), 2u);
}

TEST_F(ChildFrames, TheCaptionShowsTheHelpStringsMarkOnlyWhenItHasASecondOrThirdLine) {
    struct Case {
        uint32_t helpId;
        const char* caption;
    };
    // The caption takes the last line as its mark: the second of two, the third of three. A
    // one-line string gives the title alone, without braces.
    for (const Case& c :
         {Case{IDS_TEST_FRAME_ONE_LINE, "Site"}, Case{IDS_TEST_FRAME_TWO_LINES, "Site {Plan view}"},
          Case{IDS_TEST_FRAME_THREE_LINES, "Site {Section}"}}) {
        CQFMultiDocTemplate* docTemplate = Template(c.helpId);
        Doc* document = nullptr;
        CQFChildFrame* frame = Open(docTemplate, &document);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->m_nIDHelp, c.helpId);
        document->SetTitle("Site");
        // Called directly, so the caption is up to date without waiting for idle time.
        frame->OnUpdateFrameTitle(TRUE);
        CString text;
        frame->GetWindowText(text);
        EXPECT_EQ(std::string(text), c.caption);
    }
}

TEST_F(ChildFrames, CommandHelpAsksForTheFramesHelpIdAndFullViewGivesTheViewBack) {
    CQFChildFrame* frame = Open(Template(IDS_TEST_FRAME_TWO_LINES));
    ASSERT_TRUE(frame);
    // With lParam 0 the frame gives its own help ID; a value in lParam, as 4321 below, is passed
    // on instead. The result 1 tells the sender that the message was handled.
    EXPECT_EQ(frame->SendMessage(WM_COMMANDHELP, 0, 0), 1);
    ASSERT_FALSE(app_.helpCalls.empty());
    EXPECT_EQ(app_.helpCalls.back(), std::make_pair(static_cast<DWORD_PTR>(IDS_TEST_FRAME_TWO_LINES), 1u));
    EXPECT_EQ(frame->SendMessage(WM_COMMANDHELP, 0, 4321), 1);
    EXPECT_EQ(app_.helpCalls.back(), std::make_pair(static_cast<DWORD_PTR>(4321), 1u));

    ASSERT_TRUE(frame->ApplyLayout(false, 1, 2, 0, 0, {1, 2}));
    CView* active = frame->GetActiveView();
    ASSERT_TRUE(active);
    // Full view makes the view a child of the frame itself, so its place in the splitter is noted
    // here to check that it returns there.
    CWnd* pane = active->GetParent();
    frame->SetFullView(true);
    EXPECT_EQ(active->GetParent(), frame);
    // The splitter is hidden but not destroyed, and can take the view back.
    EXPECT_FALSE(frame->MainSplitter().IsWindowVisible());
    RECT client{}, shown{};
    frame->GetClientRect(&client);
    ::GetClientRect(active->m_hWnd, &shown);
    EXPECT_EQ(shown.right, client.right);
    frame->SetFullView(false);
    EXPECT_EQ(active->GetParent(), pane);
    EXPECT_TRUE(active->IsWindowVisible());
}

// Both the behaviour and the feature are set, and the three-line help string no longer supplies
// the mark: "Section" does not appear in either mode.
TEST_F(ChildFrames, WithBehaviour232AndFeature84TheMarkTellsOnlyThatEasyModeIsOff) {
    app_.behaviours.push_back(CQFChildFrame::kBehaviourEasyMark);
    app_.features.push_back(CQFChildFrame::kFeatureEasyMark);
    Doc* document = nullptr;
    CQFChildFrame* frame = Open(Template(IDS_TEST_FRAME_THREE_LINES), &document);
    ASSERT_TRUE(frame);
    document->SetTitle("Site");
    // The same frame is titled twice, so the second pass also proves that the mark goes away when
    // easy mode comes on.
    for (const bool easy : {false, true}) {
        app_.easy = easy;
        frame->OnUpdateFrameTitle(TRUE);
        CString text;
        frame->GetWindowText(text);
        EXPECT_EQ(std::string(text), easy ? "Site" : "Site {Professional mode}");
    }
}

} // namespace
} // namespace frametest
