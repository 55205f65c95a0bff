// Control bars in a frame: the layout the bars' sizes give, their borders, the status bar's
// indicators and message pane, the dialog bar's template, and the idle update of their commands.
#include "platform/mfc/bars.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "resources/ids.h"

#include "rect_text.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace drv = platform::testing;

namespace {

// A bar of a fixed thickness across its edge.
class CFixedBar : public CControlBar {
public:
    int m_thickness = 0;
    int m_updates = 0;
    BOOL Create(CWnd* parent, DWORD style, UINT id, int thickness) {
        m_thickness = thickness;
        return CreateBar(style, parent, id);
    }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override {
        CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
        (bHorz ? size.cy : size.cx) = m_thickness;
        return size;
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { ++m_updates; }
};

class CBarFrame : public CFrameWnd {
public:
    CString m_mode = "Edit mode";
    bool m_capsOff = false;

protected:
    void OnOpen() {}
    void OnUpdateMode(CCmdUI* ui) { ui->SetText(m_mode); }
    void OnUpdateCaps(CCmdUI* ui) { ui->Enable(!m_capsOff); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
ON_COMMAND(ID_FRAME_OPEN, OnOpen)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_MODE, OnUpdateMode)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateCaps)
END_MESSAGE_MAP()

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_MODE, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};

// A frame with a view, a status bar with four indicators, a dialog bar along the top and two
// fixed bars at the sides.
struct BarFrame {
    CBarFrame* frame = new CBarFrame;
    CStatusBar status;
    CDialogBar commands;
    CFixedBar left;
    CFixedBar right;
    CWnd* view = new CView;
    BarFrame() {
        EXPECT_TRUE(frame->Create(nullptr, "Bars", WS_POPUP, CRect(0, 0, 500, 300)));
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0),
                                 frame, AFX_IDW_PANE_FIRST));
        EXPECT_TRUE(status.Create(frame));
        EXPECT_TRUE(status.SetIndicators(kIndicators, 4));
        EXPECT_TRUE(commands.Create(frame, IDD_COMMAND_BAR, WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 5));
        EXPECT_TRUE(left.Create(frame, WS_VISIBLE | CBRS_LEFT, AFX_IDW_TOOLBAR + 6, 40));
        EXPECT_TRUE(right.Create(frame, WS_VISIBLE | CBRS_RIGHT | CBRS_BORDER_3D, AFX_IDW_TOOLBAR + 7, 24));
        frame->RecalcLayout();
    }
    ~BarFrame() {
        if (IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
};

TEST(ControlBars, TheBaseSizesAndTheInsideRectangleFollowStyleAndBorders) {
    struct Case {
        DWORD style;
        BOOL horz;
        CRect borders; // left, top, right, bottom
        CRect inside;  // of 0,0,100,40
    };
    const Case cases[] = {
        {CBRS_ALIGN_TOP, TRUE, {6, 2, 6, 2}, {6, 2, 94, 38}},
        {CBRS_TOP, TRUE, {6, 2, 6, 2}, {6, 2, 94, 37}},                     // a line below
        {CBRS_TOP | CBRS_BORDER_3D, TRUE, {6, 2, 6, 2}, {6, 2, 94, 36}},    // two lines
        {CBRS_LEFT | CBRS_BORDER_TOP, FALSE, {6, 2, 4, 1}, {2, 7, 98, 36}}, // turned for a vertical bar
        {CBRS_ALIGN_RIGHT | CBRS_BORDER_ANY, FALSE, {0, 0, 0, 0}, {1, 1, 99, 39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CFixedBar bar;
        bar.m_dwStyle = c.style;
        bar.SetBorders(c.borders.left, c.borders.top, c.borders.right, c.borders.bottom);
        CRect r(0, 0, 100, 40);
        bar.CalcInsideRect(r, c.horz);
        EXPECT_EQ(RectText(r), RectText(c.inside));
        EXPECT_EQ(RectText(bar.GetBorders()), RectText(c.borders));
    }
    CFixedBar bar;
    EXPECT_EQ(bar.CControlBar::CalcFixedLayout(TRUE, TRUE), CSize(32767, 0));
    EXPECT_EQ(bar.CControlBar::CalcFixedLayout(TRUE, FALSE), CSize(0, 32767));
    EXPECT_EQ(bar.CControlBar::CalcFixedLayout(FALSE, TRUE), CSize(0, 0));
    EXPECT_EQ(bar.CControlBar::CalcDynamicLayout(-1, LM_STRETCH), CSize(0, 32767));
}

TEST(ControlBars, TheFrameLayoutGivesEachBarItsStripAndTheViewTheRest) {
    BarFrame f;
    // Bar class, ids and styles: the bar bits live in m_dwStyle, not in the window.
    char cls[64] = {};
    GetClassNameA(f.left.m_hWnd, cls, sizeof cls);
    EXPECT_STREQ(cls, kAfxControlBarClass);
    EXPECT_EQ(f.status.GetDlgCtrlID(), static_cast<int>(AFX_IDW_STATUS_BAR));
    EXPECT_EQ(f.left.GetBarStyle(), CBRS_LEFT);
    EXPECT_EQ(f.left.GetStyle() & CBRS_ALL & ~WS_VISIBLE, 0u);
    EXPECT_TRUE(f.left.IsVisible());

    const int statusHeight = f.status.CalcFixedLayout(TRUE, TRUE).cy;
    EXPECT_EQ(statusHeight, 2 + 1 + 13 + 4); // top border, the bar's line, the text, pane edges
    const CSize dialog = f.commands.m_sizeDefault;
    EXPECT_GT(dialog.cy, 0);
    EXPECT_EQ(f.commands.CalcFixedLayout(TRUE, TRUE), CSize(32767, dialog.cy));
    EXPECT_EQ(f.commands.CalcFixedLayout(FALSE, TRUE), dialog);

    // Laid out newest first: right, left, the dialog bar, the status bar.
    const int bottom = 300 - statusHeight;
    struct Expect {
        CWnd* wnd;
        CRect rect;
    };
    auto check = [&](const std::vector<Expect>& expected) {
        for (const Expect& e : expected)
            EXPECT_EQ(ChildRectText(e.wnd), RectText(e.rect)) << e.wnd->GetDlgCtrlID();
    };
    check({{&f.right, {476, 0, 500, 300}},
           {&f.left, {0, 0, 40, 300}},
           {&f.commands, {40, 0, 476, dialog.cy}},
           {&f.status, {40, bottom, 476, 300}},
           {f.view, {40, dialog.cy, 476, bottom}}});

    // A hidden bar gives its room back.
    f.left.ShowWindow(SW_HIDE);
    f.frame->RecalcLayout();
    check({{&f.commands, {0, 0, 476, dialog.cy}}, {f.view, {0, dialog.cy, 476, bottom}}});

    // Asked without stretching, the bars answer what they need: the heights of the horizontal
    // bars add up, as do the widths of the vertical ones; the widest bar gives the width.
    CRect need;
    f.frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &need, nullptr, FALSE);
    EXPECT_EQ(need.Width(), std::max(dialog.cx, f.status.CalcFixedLayout(FALSE, TRUE).cx));
    EXPECT_EQ(need.Height(), dialog.cy + statusHeight);
}

TEST(ControlBars, TheStatusBarShowsIndicatorsPromptsAndIdleStates) {
    BarFrame f;
    EXPECT_EQ(f.status.GetCount(), 4);
    EXPECT_EQ(f.status.CommandToIndex(ID_INDICATOR_CAPS), 2);
    EXPECT_EQ(f.status.CommandToIndex(12345), -1);
    EXPECT_EQ(f.status.GetItemID(3), static_cast<UINT>(ID_INDICATOR_NUM));
    EXPECT_STREQ(f.status.GetPaneText(2), "CAP");
    EXPECT_EQ(f.status.GetPaneStyle(0), SBPS_STRETCH | SBPS_NOBORDERS);
    // The stretching pane takes what the others leave; the last one ends at the bar's end.
    RECT first, last;
    f.status.GetItemRect(0, &first);
    f.status.GetItemRect(3, &last);
    CRect client;
    f.status.GetClientRect(&client);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(last.right, client.right);
    EXPECT_GT(first.right - first.left, 200);

    // The frame's message bar is the status bar's first pane.
    EXPECT_EQ(f.frame->GetMessageBar(), &f.status);
    f.frame->SendMessage(WM_SETMESSAGESTRING, ID_FRAME_OPEN);
    EXPECT_STREQ(f.status.GetPaneText(0), "Opens a document");
    CString text;
    f.status.GetWindowText(text);
    EXPECT_STREQ(text, "Opens a document");

    // Idle updates reach visible bars only; a handler sets the text or disables a pane, panes
    // nobody answers for keep theirs.
    f.frame->m_mode = "Insert";
    f.frame->m_capsOff = true;
    f.frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_STREQ(f.status.GetPaneText(1), "Insert");
    EXPECT_TRUE(f.status.GetPaneStyle(2) & SBPS_DISABLED);
    EXPECT_FALSE(f.status.GetPaneStyle(3) & SBPS_DISABLED);
    EXPECT_EQ(f.left.m_updates, 1);
    f.left.ShowWindow(SW_HIDE);
    f.frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_EQ(f.left.m_updates, 1);
    // The dialog bar's buttons ask the frame: Open has a handler, Close none.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(f.commands.m_hWnd, ID_FRAME_OPEN)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(f.commands.m_hWnd, ID_PLAN_CLOSE)));

    f.frame->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    f.frame->m_mode = "Edit mode";
    f.frame->m_capsOff = false;
    f.frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    f.left.ShowWindow(SW_SHOW);
    f.frame->RecalcLayout();
    f.frame->ShowWindow(SW_SHOW);
    drv::PumpUntilIdle();
    EXPECT_STREQ(f.status.GetPaneText(0), "Ready");
    drv::SaveSnapshot(f.frame->m_hWnd, "mfc_frame_bars");
}

} // namespace
