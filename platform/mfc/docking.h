// Docking: a frame that enables docking gets a dock bar along each edge it allows (ids
// AFX_IDW_DOCKBAR_TOP .. AFX_IDW_DOCKBAR_BOTTOM). A dock bar is itself a control bar: it lays its
// bars out in one row (or column) and answers their summed fixed sizes, so a dock bar without
// bars takes no room. A floating bar lives in the dock bar AFX_IDW_DOCKBAR_FLOAT of a mini frame
// (the frame's m_pFloatingFrameClass), sized to the bar's own fixed layout.
#pragma once

#include "platform/mfc/bars.h"

#include <map>
#include <vector>

constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)

public:
    explicit CDockBar(BOOL bFloating = FALSE);
    BOOL m_bFloating;
    std::vector<CControlBar*> m_arrBars;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    // Without a rectangle the bar joins the end of the row. With one (screen coordinates) it
    // keeps that place along the row: it goes before the bars further along (by the place they
    // asked for, or where they lie when they asked for none) and is laid out no nearer the start
    // than the rectangle's left (top for a vertical dock bar). A floating dock bar ignores the
    // rectangle.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    BOOL RemoveControlBar(CControlBar* pBar);
    int GetDockedCount() const { return static_cast<int>(m_arrBars.size()); }

    // Horizontal: the bars' widths added up (32767 when stretched) by the tallest; vertical the
    // other way round. Hidden bars count for nothing.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    void LayoutBars();

protected:
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // Where along the row each bar docked with a rectangle asked to be, in client coordinates.
    std::map<const CControlBar*, int> m_placed;
};

// The modal loop a bar's drag is told to the test driver as.
constexpr int MSGF_DOCKDRAG = 0x1001;
// How near an edge of the frame's client area a dropped bar must be to dock there.
constexpr int kDockSnapDistance = 20;

// A bar's drag: StartDrag takes the mouse (its loop is told to the modal script) until the
// button goes up or Escape is pressed. Dropped within kDockSnapDistance of an edge of the dock
// site's client area whose dock bar the bar may use, the bar docks there; anywhere else it floats
// with the mini frame's corner at the drop point.
class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext() = default;
    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    BOOL m_bTracking = FALSE;
    CPoint m_ptLast;

    virtual void StartDrag(CPoint pt); // screen coordinates
    void Move(CPoint pt);
    void EndDrag(CPoint pt);
    void CancelDrag();
};

class CMiniDockFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)

public:
    CMiniDockFrameWnd();
    CDockBar m_wndDockBar;
    // A tool window owned by pParent holding the floating dock bar.
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    // Sizes the window so that its client area is what the floating bar asks.
    virtual void RecalcLayout(BOOL bNotify = TRUE);

protected:
    void PostNcDestroy() override;
};
