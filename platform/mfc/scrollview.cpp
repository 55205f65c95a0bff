// Scroll views: scroll sizes, the window's scroll bars and the moved screen origin.
#include "platform/mfc/scrollview.h"

#include "platform/mfc/gdi_objects.h"
#include "platform/user32/standard_controls.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

// Sizes are kept in device units with negative totals raised to 0. A page or line step of 0 or
// less is derived: a total of 1000 by 500 with the defaults gives pages of 100 by 50 and lines of
// 10 by 5. Lines never fall below 1, so a line step always moves. Before the window exists the
// values are only stored, and a later OnSize applies them to the bars.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    m_nMapMode = nMapMode;
    m_totalDev = CSize(std::max<LONG>(sizeTotal.cx, 0), std::max<LONG>(sizeTotal.cy, 0));
    m_pageDev = sizePage;
    if (m_pageDev.cx <= 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy <= 0) m_pageDev.cy = m_totalDev.cy / 10;
    m_lineDev = sizeLine;
    if (m_lineDev.cx <= 0) m_lineDev.cx = std::max<LONG>(m_pageDev.cx / 10, 1);
    if (m_lineDev.cy <= 0) m_lineDev.cy = std::max<LONG>(m_pageDev.cy / 10, 1);
    if (m_hWnd) UpdateBars();
}

// Hands back the steps as resolved by SetScrollSizes, so defaulted ones come out as the computed
// values.
void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

// The window's scroll bars hold the position; no member mirrors it.
CPoint CScrollView::GetScrollPosition() const {
    if (!m_hWnd) return CPoint(0, 0);
    return CPoint(::GetScrollPos(m_hWnd, SB_HORZ), ::GetScrollPos(m_hWnd, SB_VERT));
}

void CScrollView::ScrollToPosition(POINT pt) {
    if (!m_hWnd) return;
    const CPoint before = GetScrollPosition();
    ::SetScrollPos(m_hWnd, SB_HORZ, pt.x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, pt.y, TRUE);
    // SetScrollPos clamps to the bar's range, so the position is read back, and a request that
    // moves nothing causes no repaint.
    if (GetScrollPosition() != before) Invalidate();
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    if (pDC && !pInfo && !pDC->IsPrinting()) {
        const CPoint at = GetScrollPosition();
        // A negative origin shifts content up and left: at scroll position 300, content row 300
        // lands on client row 0. Printing keeps its own origin, whatever the window is scrolled
        // to.
        pDC->SetViewportOrg(-at.x, -at.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

// A bar shows while the content is larger than the client area; the client area shrinks by the
// other bar when that one shows.
void CScrollView::UpdateBars() {
    if (!m_hWnd || m_nMapMode == 0) return;
    CRect client;
    GetClientRect(&client);
    LONG width = client.Width(), height = client.Height();
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
    // Visible bars are added back first, so the decision starts from the bar-free area and does
    // not depend on which bars show now.
    if (style & WS_VSCROLL) width += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) height += ::GetSystemMetrics(SM_CYHSCROLL);
    // One bar can force the other. With 17-pixel bars, a bar-free area of 200 by 200 and content
    // of 190 by 250, the vertical bar is needed, the width drops to 183, and 190 no longer fits,
    // so the horizontal bar shows too.
    bool horz = m_totalDev.cx > width, vert = m_totalDev.cy > height;
    if (horz) height -= ::GetSystemMetrics(SM_CYHSCROLL);
    if (!vert && m_totalDev.cy > height) vert = true;
    if (vert) width -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (!horz && m_totalDev.cx > width) {
        horz = true;
        height -= ::GetSystemMetrics(SM_CYHSCROLL);
    }
    const auto set = [&](int bar, bool show, LONG total, LONG page) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        // The range is inclusive and the page is the visible extent, not the m_pageDev step. A
        // total of 1000 with 300 visible gives a maximum of 999 and a last reachable position of
        // 700. An empty range hides the bar.
        info.nMax = show ? static_cast<int>(total - 1) : 0;
        info.nPage = show ? static_cast<UINT>(std::max<LONG>(page, 0)) : 0;
        ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
        // Without this reset, OnPrepareDC could still shift content that now fits.
        if (!show) ::SetScrollPos(m_hWnd, bar, 0, TRUE);
    };
    set(SB_HORZ, horz, m_totalDev.cx, width);
    set(SB_VERT, vert, m_totalDev.cy, height);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::Scroll(int bar, UINT code, UINT thumb) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, bar, &info)) return;
    const LONG line = bar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    const LONG page = bar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
    int pos = info.nPos;
    switch (code) {
    case SB_LINEUP:
        pos -= static_cast<int>(line);
        break;
    case SB_LINEDOWN:
        pos += static_cast<int>(line);
        break;
    case SB_PAGEUP:
        pos -= static_cast<int>(page);
        break;
    case SB_PAGEDOWN:
        pos += static_cast<int>(page);
        break;
    case SB_TOP:
        pos = info.nMin;
        break;
    case SB_BOTTOM:
        // This is past the last reachable position; the clamp in SetScrollPos brings it back, from
        // 999 to 700 in a range of 0 to 999 with a page of 300.
        pos = info.nMax;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = static_cast<int>(thumb);
        break;
    default:
        return;
    }
    const int before = info.nPos;
    ::SetScrollPos(m_hWnd, bar, pos, TRUE); // clamped to the range
    if (::GetScrollPos(m_hWnd, bar) != before) Invalidate();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // A non-null pScrollBar means a scroll bar control sent the message, not the window's own bar,
    // so the view stays put.
    if (!pScrollBar) Scroll(SB_HORZ, nSBCode, nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (!pScrollBar) Scroll(SB_VERT, nSBCode, nPos);
}
