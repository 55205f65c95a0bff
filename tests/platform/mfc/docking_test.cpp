// Docking: dock bars along the frame's edges, bars docked, floated in a mini frame and dragged
// by the test driver from one edge to another or into the open.
#include "platform/mfc/docking.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "rect_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drv = platform::testing;

namespace {

// A bar of 120 x 30 lying along a horizontal edge, 30 x 120 along a vertical one.
class CToolBarLike : public CControlBar {
public:
    BOOL Create(CWnd* parent, UINT id) { return CreateBar(WS_VISIBLE | CBRS_TOP, parent, id); }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override {
        CSize size = bHorz ? CSize(120, 30) : CSize(30, 120);
        if (bStretch) (bHorz ? size.cx : size.cy) = 32767;
        return size;
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

struct DockFrame {
    CFrameWnd* frame = new CFrameWnd;
    CWnd* view = new CView;
    CToolBarLike bar;
    DockFrame() {
        EXPECT_TRUE(frame->Create(nullptr, "Dock", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 500)));
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame,
                                 AFX_IDW_PANE_FIRST));
        EXPECT_TRUE(bar.Create(frame, AFX_IDW_TOOLBAR));
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    }
    ~DockFrame() {
        drv::PumpUntilIdle();
        if (IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
    CDockBar* Dock(UINT id) const {
        return dynamic_cast<CDockBar*>(
            CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, static_cast<int>(id))));
    }
    // Drags the bar from its own corner to a point of the frame's client area.
    void DragTo(POINT to) {
        drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            if (loop.kind == MSGF_DOCKDRAG) drv::Drag(frame->m_hWnd, {5, 5}, to);
        });
        CPoint start(5, 5);
        bar.ClientToScreen(&start);
        bar.m_pDockContext->StartDrag(start);
        drv::OnModalLoop(nullptr);
    }
};

TEST(Docking, DockBarsTakeTheSizesTheirBarsAsk) {
    DockFrame f;
    for (UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
        ASSERT_NE(f.Dock(id), nullptr) << id;
    EXPECT_EQ(f.bar.GetParent(), f.Dock(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(f.bar.m_pDockBar, f.Dock(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(f.bar.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
    EXPECT_FALSE(f.bar.IsFloating());
    // The left dock bar is as wide as its bar asks; the empty ones take nothing.
    EXPECT_EQ(ChildRectText(f.Dock(AFX_IDW_DOCKBAR_LEFT)), "0,0,30,400");
    EXPECT_EQ(ChildRectText(&f.bar), "0,0,30,120");
    EXPECT_EQ(ChildRectText(f.view), "30,0,600,400");
    EXPECT_EQ(f.Dock(AFX_IDW_DOCKBAR_TOP)->CalcFixedLayout(TRUE, TRUE), CSize(0, 0));

    // Docked without a dock bar named: the first edge the bar allows (the top).
    f.frame->DockControlBar(&f.bar);
    EXPECT_EQ(f.bar.GetParent(), f.Dock(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(ChildRectText(f.Dock(AFX_IDW_DOCKBAR_TOP)), "0,0,600,30");
    EXPECT_EQ(ChildRectText(&f.bar), "0,0,120,30");
    EXPECT_EQ(ChildRectText(f.view), "0,30,600,400");
    EXPECT_EQ(f.Dock(AFX_IDW_DOCKBAR_LEFT)->GetDockedCount(), 0);
}

TEST(Docking, TheDriverDragsABarToTheTopAndIntoTheOpen) {
    DockFrame f;
    f.DragTo({300, 5}); // near the top edge
    EXPECT_EQ(f.bar.GetParent(), f.Dock(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(f.bar.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_TOP);
    EXPECT_EQ(ChildRectText(&f.bar), "0,0,120,30");
    EXPECT_EQ(ChildRectText(f.view), "0,30,600,400");
    EXPECT_EQ(GetCapture(), nullptr);

    f.DragTo({300, 200}); // the middle: a mini frame at the drop point
    ASSERT_TRUE(f.bar.IsFloating());
    auto* mini = dynamic_cast<CMiniDockFrameWnd*>(f.bar.m_pDockBar->GetParent());
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->m_wndDockBar.GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_FLOAT));
    CRect client;
    mini->GetClientRect(&client);
    EXPECT_EQ(RectText(client), "0,0,120,30"); // what the bar's CalcFixedLayout asks
    CRect window;
    mini->GetWindowRect(&window);
    EXPECT_EQ(window.left, 100 + 300);
    EXPECT_EQ(window.top, 100 + 200);
    EXPECT_TRUE(mini->IsWindowVisible());
    EXPECT_EQ(ChildRectText(f.view), "0,0,600,400"); // every dock bar is empty again

    // Docked again, the empty mini frame goes.
    HWND miniWindow = mini->m_hWnd;
    f.frame->DockControlBar(&f.bar, AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_FALSE(IsWindow(miniWindow));
    EXPECT_EQ(ChildRectText(f.Dock(AFX_IDW_DOCKBAR_RIGHT)), "570,0,600,400");
    EXPECT_FALSE(f.bar.IsFloating());
}

TEST(Docking, ABarDocksOnlyAtTheEdgesItAllows) {
    DockFrame f;
    f.bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    f.DragTo({300, 5}); // the top is not allowed: it floats there
    EXPECT_TRUE(f.bar.IsFloating());
    f.frame->DockControlBar(&f.bar); // the first allowed edge
    EXPECT_EQ(f.bar.GetParent(), f.Dock(AFX_IDW_DOCKBAR_LEFT));
}

// Docked with a rectangle, a bar keeps its place along the row: it goes before bars that lie
// further along and is laid out no nearer the start than the rectangle; a bar docked without one
// joins the end of the row.
TEST(Docking, ABarDockedWithARectangleKeepsItsPlaceAlongTheRow) {
    DockFrame f;
    CToolBarLike second, third;
    for (CToolBarLike* bar : {&second, &third}) {
        ASSERT_TRUE(bar->Create(f.frame, AFX_IDW_TOOLBAR + 1));
        bar->EnableDocking(CBRS_ALIGN_ANY);
    }
    // The frame's client area starts at (100, 100) on the screen, and so does the top dock bar.
    const CRect at200(300, 100, 420, 130), at50(150, 100, 270, 130);
    f.frame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, &at200);
    f.frame->DockControlBar(&third, AFX_IDW_DOCKBAR_TOP, &at50);
    f.frame->DockControlBar(&f.bar, AFX_IDW_DOCKBAR_TOP);
    CDockBar* top = f.Dock(AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(top->m_arrBars, (std::vector<CControlBar*>{&third, &second, &f.bar}));
    EXPECT_EQ(ChildRectText(&third), "50,0,170,30");
    EXPECT_EQ(ChildRectText(&second), "200,0,320,30");
    EXPECT_EQ(ChildRectText(&f.bar), "320,0,440,30") << "after the placed bars";

    // Placed again further along than a wider neighbour allows: it waits behind it.
    const CRect at60(160, 100, 280, 130);
    f.frame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, &at60);
    EXPECT_EQ(top->m_arrBars, (std::vector<CControlBar*>{&third, &second, &f.bar}));
    EXPECT_EQ(ChildRectText(&second), "170,0,290,30");
    // A rectangle before the dock bar's start counts as its start.
    const CRect before(0, 0, 120, 30);
    f.frame->DockControlBar(&f.bar, AFX_IDW_DOCKBAR_TOP, &before);
    EXPECT_EQ(top->m_arrBars.front(), &f.bar);
    EXPECT_EQ(ChildRectText(&f.bar), "0,0,120,30");

    // A vertical dock bar places by the top: the left dock bar starts below the top one's row.
    CRect left;
    f.Dock(AFX_IDW_DOCKBAR_LEFT)->GetWindowRect(&left);
    const CRect down(left.left, left.top + 90, left.left + 30, left.top + 210);
    f.frame->DockControlBar(&third, AFX_IDW_DOCKBAR_LEFT, &down);
    EXPECT_EQ(ChildRectText(&third), "0,90,30,210");
    // Docked elsewhere and back without a rectangle, the old place is forgotten.
    f.frame->DockControlBar(&third, AFX_IDW_DOCKBAR_RIGHT);
    f.frame->DockControlBar(&third, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(ChildRectText(&third), "0,0,30,120");
}

} // namespace
