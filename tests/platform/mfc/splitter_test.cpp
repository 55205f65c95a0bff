// The static splitter: pane ids, the layout from ideal and minimum sizes, nested splitters and
// views made with the frame's document.
#include "platform/mfc/splitter.h"

#include "rect_text.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string PaneRect(CSplitterWnd& s, int row, int col) {
    CWnd* pane = s.GetPane(row, col);
    if (pane == nullptr) return "none";
    if (!pane->IsWindowVisible()) return "hidden";
    CRect r;
    pane->GetWindowRect(&r);
    s.ScreenToClient(&r);
    return RectText(r);
}

class CPaneView : public CView {
    DECLARE_DYNCREATE(CPaneView)
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

struct Host {
    CFrameWnd* frame = new CFrameWnd;
    Host() { EXPECT_TRUE(frame->Create(nullptr, "Split", WS_POPUP | WS_VISIBLE, CRect(0, 0, 407, 307))); }
    ~Host() { frame->DestroyWindow(); }
};

TEST(Splitter, PanesTakeTheirIdealSizesAndTheLastOneTheRest) {
    struct Case {
        SIZE first;                     // the ideal size given to pane 0,0
        int minCol, minRow;             // minimum of the first column and row
        std::vector<std::string> panes; // 0,0  0,1  1,0  1,1
    };
    // The splitter is 407 x 307: 7 pixels go to each bar.
    const Case cases[] = {
        {{100, 50}, 0, 0, {"0,0,100,50", "107,0,407,50", "0,57,100,307", "107,57,407,307"}},
        {{0, 0}, 0, 0, {"hidden", "hidden", "hidden", "0,0,407,307"}},
        // Ideal sizes past the splitter are cut; the last row and column then have nothing.
        {{500, 400}, 0, 0, {"0,0,407,307", "hidden", "hidden", "hidden"}},
        // Below its minimum a column is hidden and the next one starts at the edge.
        {{30, 50}, 40, 0, {"hidden", "0,0,407,50", "hidden", "0,57,407,307"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panes[0]);
        Host h;
        CSplitterWnd split;
        ASSERT_TRUE(split.CreateStatic(h.frame, 2, 2));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                ASSERT_TRUE(split.CreateView(row, col, RUNTIME_CLASS(CPaneView),
                                             row + col == 0 ? c.first : SIZE{0, 0}, nullptr));
        // Later views gave column 1 and row 1 their own (zero) ideals; put the first ones back.
        split.SetColumnInfo(0, c.first.cx, c.minCol);
        split.SetRowInfo(0, c.first.cy, c.minRow);
        split.RecalcLayout();
        const std::vector<std::string> got = {PaneRect(split, 0, 0), PaneRect(split, 0, 1),
                                              PaneRect(split, 1, 0), PaneRect(split, 1, 1)};
        EXPECT_EQ(got, c.panes);
        EXPECT_EQ(split.GetPane(0, 1)->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST) + 1);
        EXPECT_EQ(split.GetPane(1, 0)->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST) + 16);
        split.DestroyWindow();
    }
}

TEST(Splitter, ANestedSplitterIsAPaneAndViewsJoinTheDocument) {
    Host h;
    CDocument* doc = new CDocument;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    CSplitterWnd outer, inner;
    ASSERT_TRUE(outer.CreateStatic(h.frame, 1, 2));
    EXPECT_FALSE(outer.CreateStatic(h.frame, 0, 2)); // refused before any window is made
    ASSERT_TRUE(outer.CreateView(0, 0, RUNTIME_CLASS(CPaneView), {150, 0}, &context));
    EXPECT_FALSE(outer.CreateView(0, 0, RUNTIME_CLASS(CPaneView), {150, 0}, &context)); // taken
    EXPECT_FALSE(outer.CreateView(1, 0, RUNTIME_CLASS(CPaneView), {150, 0}, &context)); // no such row
    ASSERT_TRUE(inner.CreateStatic(&outer, 2, 1, WS_CHILD | WS_VISIBLE, outer.IdFromRowCol(0, 1)));
    ASSERT_TRUE(inner.CreateView(0, 0, RUNTIME_CLASS(CPaneView), {0, 100}, &context));
    ASSERT_TRUE(inner.CreateView(1, 0, RUNTIME_CLASS(CPaneView), {0, 0}, &context));
    outer.RecalcLayout();
    EXPECT_EQ(PaneRect(outer, 0, 1), "157,0,407,307");
    EXPECT_EQ(PaneRect(inner, 0, 0), "0,0,250,100");
    EXPECT_EQ(PaneRect(inner, 1, 0), "0,107,250,307");
    int cur = 0, min = 0;
    inner.GetRowInfo(1, cur, min);
    EXPECT_EQ(cur, 200);
    EXPECT_EQ(doc->GetViews().size(), 3u);
    // The frame lays the outer splitter out as its pane; a new size reaches the inner panes.
    h.frame->SetWindowPos(nullptr, 0, 0, 307, 207, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(PaneRect(inner, 1, 0), "0,107,150,207");
    outer.DestroyWindow(); // the views go, and the document with the last of them
}

} // namespace
