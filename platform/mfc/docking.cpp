/*
 * Keeps control bars either in a row along a frame's edge or alone in a small floating window, and
 * moves them between the two by mouse. CDockContext runs the drag and, on the drop, calls the
 * frame's DockControlBar or FloatControlBar. Both end in CDockBar::DockControlBar, which takes the
 * bar out of its former dock bar before listing it, so no bar is listed twice. The list m_arrBars
 * and the asked-for places in m_placed drive LayoutBars. The frame recalculates its own layout
 * after each successful move, because its dock bars may have grown or shrunk.
 */
#include "platform/mfc/docking.h"

#include "platform/user32/seams.h"

#include <algorithm>

namespace {

// The dock bars in the order a bar looks for a place, with the alignment each takes.
struct DockSide {
    UINT id;
    DWORD align;
};
constexpr DockSide kSides[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
};

// Looks among the frame's child windows by id. The result is null when there is no such child or
// when the child is not a CDockBar, and callers use that to test whether a side has a dock bar.
CDockBar* DockBarOf(CFrameWnd* frame, UINT id) {
    return dynamic_cast<CDockBar*>(
        CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, static_cast<int>(id))));
}

} // namespace

// --- CDockBar

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) {
    SetBorders(0, 0, 0, 0);
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateBar(dwStyle | WS_CLIPCHILDREN, pParentWnd, nID);
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
    // The old dock bar lets go first: RemoveControlBar clears m_pDockBar and closes the gap there.
    // Done later, it would wipe out the m_pDockBar set below.
    if (pBar->m_pDockBar != nullptr && pBar->m_pDockBar != this) pBar->m_pDockBar->RemoveControlBar(pBar);
    // The rectangle is in screen coordinates, so it can only be used once this dock bar has a
    // window to measure against.
    if (lpRect != nullptr && !m_bFloating && m_hWnd != nullptr) {
        CRect mine;
        GetWindowRect(&mine);
        // With the dock bar's left at 100, a rectangle at 250 asks for place 150; one at 60 would
        // give -40 and is held at 0.
        const int at = std::max(0, IsHorz() ? static_cast<int>(lpRect->left - mine.left)
                                            : static_cast<int>(lpRect->top - mine.top));
        // A bar moved within its own dock bar leaves the list before the search, so it is not
        // compared with itself and does not end up listed twice. The comparison below is strict,
        // so a bar asking for the same place as another goes after it.
        std::erase(m_arrBars, pBar);
        m_placed[pBar] = at;
        // Before the first bar further along the row: the place it asked for, or where it lies
        // now when it asked for none.
        const auto further = std::find_if(m_arrBars.begin(), m_arrBars.end(), [&](CControlBar* bar) {
            if (const auto placed = m_placed.find(bar); placed != m_placed.end()) return placed->second > at;
            CRect r;
            bar->GetWindowRect(&r);
            return (IsHorz() ? r.left - mine.left : r.top - mine.top) > at;
        });
        m_arrBars.insert(further, pBar);
    } else if (std::find(m_arrBars.begin(), m_arrBars.end(), pBar) == m_arrBars.end()) {
        // Reached only for a bar that is not listed yet. One already here and docked again without
        // a rectangle keeps both its position and its asked-for place.
        m_placed.erase(pBar);
        m_arrBars.push_back(pBar);
    }
    // The owner, the style and the parent are all set before LayoutBars, which positions the bar
    // in its parent's client coordinates.
    pBar->m_pDockBar = this;
    // The bar takes the dock bar's edge; a floating one keeps the orientation it had.
    const DWORD align = m_bFloating ? (pBar->m_dwStyle & CBRS_ALIGN_ANY) : (m_dwStyle & CBRS_ALIGN_ANY);
    pBar->m_dwStyle =
        (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align | (m_bFloating ? CBRS_FLOATING : 0);
    pBar->SetParent(this);
    LayoutBars();
}

// Only forgets the bar: its window is neither destroyed nor given another parent, which is left to
// the caller. FALSE means the bar was not in this dock bar and nothing changed.
BOOL CDockBar::RemoveControlBar(CControlBar* pBar) {
    auto it = std::find(m_arrBars.begin(), m_arrBars.end(), pBar);
    if (it == m_arrBars.end()) return FALSE;
    m_arrBars.erase(it);
    m_placed.erase(pBar);
    pBar->m_pDockBar = nullptr;
    LayoutBars();
    return TRUE;
}

// Two visible bars of 100 by 26 and 60 by 30 give 160 by 30 when horizontal. The bars are asked
// for their unstretched size, since bStretch concerns the dock bar alone.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CSize size;
    bool any = false;
    for (CControlBar* bar : m_arrBars) {
        if (!bar->IsVisible()) continue;
        any = true;
        const CSize one = bar->CalcFixedLayout(FALSE, bHorz);
        if (bHorz) {
            size.cx += one.cx;
            size.cy = std::max(size.cy, one.cy);
        } else {
            size.cy += one.cy;
            size.cx = std::max(size.cx, one.cx);
        }
    }
    // Without a visible bar the size stays 0 by 0 even when stretched, so an empty dock bar takes
    // no room.
    if (any && bStretch) (bHorz ? size.cx : size.cy) = 32767;
    return size;
}

// One row (or column) from the start, each bar at its own fixed size across the dock bar.
void CDockBar::LayoutBars() {
    // Bars can be listed before the window exists; they are then placed by a later call, such as
    // the one from OnSize.
    if (m_hWnd == nullptr) return;
    const BOOL horz = m_bFloating ? TRUE : IsHorz();
    int at = 0;
    for (CControlBar* bar : m_arrBars) {
        if (!bar->IsVisible()) continue;
        // A floating dock bar has no edge to follow, so the bar's own orientation decides.
        const BOOL barHorz = m_bFloating ? bar->IsHorz() : horz;
        const CSize one = bar->CalcFixedLayout(FALSE, barHorz);
        // An asked-for place can push a bar further along but never back over its neighbour. After
        // a bar 100 wide, one that asked for 150 lies at 150 and leaves a gap of 50, while one
        // that asked for 80 lies at 100.
        if (const auto placed = m_placed.find(bar); placed != m_placed.end())
            at = std::max(at, placed->second);
        if (barHorz)
            bar->SetWindowPos(nullptr, at, 0, one.cx, one.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        else
            bar->SetWindowPos(nullptr, 0, at, one.cx, one.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        at += barHorz ? one.cx : one.cy;
    }
}

void CDockBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    LayoutBars();
}

// --- CMiniDockFrameWnd

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CWnd)

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

// The window starts hidden and without size; RecalcLayout sizes it once a bar is inside. FALSE can
// also mean that the window exists but its dock bar does not, so the caller has to look at m_hWnd
// before giving up.
BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
    if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0,
                        pParent != nullptr ? pParent->m_hWnd : nullptr, nullptr))
        return FALSE;
    return m_wndDockBar.Create(this, WS_VISIBLE | (dwBarStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT);
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
    // The first bar alone sets the size; with no bar the client area is empty.
    CControlBar* bar = m_wndDockBar.m_arrBars.empty() ? nullptr : m_wndDockBar.m_arrBars.front();
    const CSize size = bar != nullptr ? bar->CalcFixedLayout(FALSE, bar->IsHorz()) : CSize();
    CRect rect(0, 0, size.cx, size.cy);
    // Turns the wanted client area into the outer window size, adding the caption and borders.
    CalcWindowRect(&rect);
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndDockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndDockBar.LayoutBars();
}

// The object lives exactly as long as its window, so it must come from new, and DestroyWindow is
// the way to free it. The embedded dock bar goes with it.
void CMiniDockFrameWnd::PostNcDestroy() {
    delete this;
}

// --- The frame's side

void CControlBar::EnableDocking(DWORD dwDockStyle) {
    // Can be called again: the allowed edges are replaced, while an existing drag context and dock
    // site are kept.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    if (m_pDockContext == nullptr) m_pDockContext = new CDockContext(this);
    // When the parent is not a frame the site stays null, and StartDrag then does nothing.
    if (m_pDockSite == nullptr) m_pDockSite = dynamic_cast<CFrameWnd*>(GetParent());
}

// --- CDockContext

CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar), m_pDockSite(pBar->m_pDockSite) {}

void CDockContext::StartDrag(CPoint pt) {
    // Read afresh for each drag, because the context is constructed before EnableDocking has set
    // the bar's site, and docking or floating can change it.
    m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == nullptr || m_bTracking) return;
    m_bTracking = TRUE;
    m_ptLast = pt;
    m_pBar->SetCapture();
    m_pBar->SetFocus();
    platform::user32::NotifyModalLoop({MSGF_DOCKDRAG, m_pBar->m_hWnd});
    MSG msg;
    // Runs until EndDrag or CancelDrag, called while a message is being dispatched, clears
    // m_bTracking, or until WM_QUIT makes GetMessageA return zero.
    while (m_bTracking && GetMessageA(&msg, nullptr, 0, 0)) {
        // Escape is consumed here and does not reach the focused window.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            CancelDrag();
            break;
        }
        DispatchMessageA(&msg);
        // EndDrag also gives up the capture, but it clears m_bTracking first, so a normal drop is
        // not mistaken for a lost mouse.
        if (GetCapture() != m_pBar->m_hWnd && m_bTracking) CancelDrag(); // someone else took the mouse
    }
    // This loop has taken WM_QUIT off the queue, so it is posted again for the outer message loop,
    // which would otherwise keep running.
    if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
}

void CDockContext::Move(CPoint pt) {
    m_ptLast = pt;
}

void CDockContext::EndDrag(CPoint pt) {
    m_ptLast = pt;
    // Cleared before the capture is released, since ReleaseCapture sends a message to the window
    // losing it and the drag should already count as over.
    m_bTracking = FALSE;
    ReleaseCapture();
    CRect client;
    m_pDockSite->GetClientRect(&client);
    CPoint at = pt;
    m_pDockSite->ScreenToClient(&at);
    struct Edge {
        int distance;
        UINT id;
        DWORD align;
    };
    // Distances inward from each edge, negative outside the client area. In a client area of 800
    // by 600 a drop at (790, 300) is 300 from the top and bottom, 790 from the left and 10 from
    // the right, so only the right edge is in reach.
    const Edge edges[] = {
        {at.y - client.top, AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
        {client.bottom - at.y, AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
        {at.x - client.left, AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
        {client.right - at.x, AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
    };
    const Edge* nearest = nullptr;
    // An edge counts from distance 0 up to, but not including, kDockSnapDistance. On a tie the
    // earlier entry stays: at (5, 5) the top wins over the left when the bar allows both.
    for (const Edge& e : edges)
        if ((m_pBar->m_dwDockStyle & e.align) && e.distance >= 0 && e.distance < kDockSnapDistance &&
            DockBarOf(m_pDockSite, e.id) != nullptr && (nearest == nullptr || e.distance < nearest->distance))
            nearest = &e;
    // The drop point only chooses the edge. No rectangle is passed, so a newly docked bar joins
    // the end of the row.
    if (nearest != nullptr)
        m_pDockSite->DockControlBar(m_pBar, nearest->id);
    else
        m_pDockSite->FloatControlBar(m_pBar, pt, m_pBar->IsHorz() ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
}

// The bar stays where it was, as nothing is moved before the drop. The capture is released only if
// this bar still holds it, so another window's capture is left alone.
void CDockContext::CancelDrag() {
    m_bTracking = FALSE;
    if (GetCapture() == m_pBar->m_hWnd) ReleaseCapture();
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
    // Made right, left, bottom, top: laid out newest first, the top and bottom ones span the frame.
    for (int i = 3; i >= 0; --i) {
        // Sides that already have a dock bar are skipped, so a second call only adds missing ones.
        if (!(dwDockStyle & kSides[i].align) || DockBarOf(this, kSides[i].id) != nullptr) continue;
        auto* dock = new CDockBar;
        // The pointer is not kept here; later calls find the dock bar again through its id.
        dock->m_bAutoDelete = TRUE;
        if (!dock->Create(this, WS_VISIBLE | kSides[i].align, kSides[i].id)) delete dock;
    }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    // An id given by the caller is used without checking the bar's allowed edges. If the id is 0
    // or has no dock bar, the first side in kSides that the bar allows and the frame has is taken:
    // a bar allowing left and right goes left, or right if the frame has no left one.
    CDockBar* dock = nDockBarID != 0 ? DockBarOf(this, nDockBarID) : nullptr;
    for (const DockSide& side : kSides)
        if (dock == nullptr && (pBar->m_dwDockStyle & side.align)) dock = DockBarOf(this, side.id);
    if (dock == nullptr) return;
    // Remembered now because docking overwrites m_pDockBar. The old mini frame may only be
    // destroyed after the bar has its new parent, or the bar's window would be destroyed along
    // with it.
    CDockBar* old = pBar->m_pDockBar;
    dock->DockControlBar(pBar, lpRect);
    // A mini frame left empty goes.
    if (old != nullptr && old->m_bFloating && old->m_arrBars.empty()) old->GetParent()->DestroyWindow();
    pBar->m_pDockSite = this;
    RecalcLayout();
}

// Always makes a new mini frame, even for a bar that already floats; the old one is destroyed once
// it is empty. If no mini frame can be made, the bar stays where it is.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    CObject* object = m_pFloatingFrameClass != nullptr ? m_pFloatingFrameClass->CreateObject() : nullptr;
    auto* mini = dynamic_cast<CMiniDockFrameWnd*>(object);
    if (mini == nullptr) {
        delete object;
        return;
    }
    if (!mini->Create(this, dwStyle)) {
        // Here the window exists but its dock bar failed; destroying the window also frees the
        // object through PostNcDestroy.
        if (mini->m_hWnd != nullptr) mini->DestroyWindow();
        return;
    }
    CDockBar* old = pBar->m_pDockBar;
    // Must come before docking, because a floating dock bar keeps the alignment it finds on the
    // bar.
    pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | (dwStyle & CBRS_ALIGN_ANY);
    mini->m_wndDockBar.DockControlBar(pBar);
    if (old != nullptr && old->m_bFloating && old->m_arrBars.empty()) old->GetParent()->DestroyWindow();
    pBar->m_pDockSite = this;
    // Moved first, then sized, and shown last, so the window does not appear at the wrong place or
    // without size.
    mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    mini->RecalcLayout();
    mini->ShowWindow(SW_SHOWNOACTIVATE);
    RecalcLayout();
}
