/*
 * Lays out, paints and updates the bars along a frame's edges: a common base, a status bar made of
 * panes and a bar built from a dialog template. During layout the parent sends WM_SIZEPARENT with
 * a shared rectangle; each visible, aligned bar asks its own size calculation for a size, cuts a
 * slice off the rectangle and leaves the rest to the next bar. On idle, visible bars ask their
 * owner frame for command states, which the status bar turns into pane styles and text. Mouse and
 * key messages go to the dock context while a drag is under way.
 */
#include "platform/mfc/bars.h"

#include "platform/mfc/docking.h"

#include "platform/gdi/gdi.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/resources.h"

#include <algorithm>

namespace {

// Stands for "as long as there is room": OnSizeParent cuts it to the rectangle that is left.
constexpr int kStretch = 32767;
// A status pane: a one-pixel sunken edge and two pixels of room on each side of its text, and
// two pixels between panes.
constexpr int kPaneMargin = 3;
constexpr int kPaneGap = 2;

BOOL RegisterBarClass() {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kAfxControlBarClass;
    return AfxRegisterClass(&wc);
}

// Thickness of one border line. Size calculation, inset and drawing all take it from here, so they
// agree on where the inside of a bar begins.
int BorderWidth(DWORD style) {
    return (style & CBRS_BORDER_3D) ? 2 : 1;
}

// The update query of a status pane: enabling shows its text, checking pops it out.
class CStatusCmdUI : public CCmdUI {
public:
    // Must be set before DoUpdate runs, since the overrides use it unchecked.
    CStatusBar* m_pBar = nullptr;
    // The disabled bit is cleared first and put back if needed, so the pane's other style bits
    // survive. An unchanged style ends in SetPaneStyle without a repaint, which keeps repeated
    // idle updates cheap.
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        const UINT style = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_DISABLED;
        m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), bOn ? style : style | SBPS_DISABLED);
    }
    // Any nonzero check state pops the pane out, the indeterminate one included.
    void SetCheck(int nCheck) override {
        const UINT style = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_POPOUT;
        m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), nCheck != 0 ? style | SBPS_POPOUT : style);
    }
    void SetText(LPCSTR lpszText) override { m_pBar->SetPaneText(static_cast<int>(m_nIndex), lpszText); }
};

} // namespace

// --- CControlBar

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CControlBar::CreateBar(DWORD dwStyle, CWnd* pParentWnd, UINT nID, LPCSTR lpszClass) {
    if (lpszClass == nullptr) {
        if (!RegisterBarClass()) return FALSE;
        lpszClass = kAfxControlBarClass;
    }
    // The CBRS bits describe the bar and stay in this field; they are masked out of the window
    // style below, where the same bit positions would mean something else to the window system.
    m_dwStyle = dwStyle & CBRS_ALL;
    // Stays null when the parent is not a frame, so users of the dock site have to test it.
    m_pDockSite = dynamic_cast<CFrameWnd*>(pParentWnd);
    const DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS;
    // The window starts empty; a later layout pass gives it its place.
    return CWnd::CreateEx(0, lpszClass, nullptr, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

// Repaints but does not lay out: a changed alignment or border takes effect on the bar's room when
// the parent next sends WM_SIZEPARENT.
void CControlBar::SetBarStyle(DWORD dwStyle) {
    if (m_dwStyle == dwStyle) return;
    m_dwStyle = dwStyle & CBRS_ALL;
    if (m_hWnd != nullptr) Invalidate();
}

// The four margins are named for a horizontal bar; CalcInsideRect turns them for a vertical one.
// Nothing is repainted or laid out here.
void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

// The base bar has no thickness of its own: stretched horizontally it gives (32767, 0),
// unstretched (0, 0). Derived bars supply the missing side.
CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    return {bStretch && bHorz ? kStretch : 0, bStretch && !bHorz ? kStretch : 0};
}

// The wanted length is ignored: only the stretch and horizontal bits reach the fixed layout.
CSize CControlBar::CalcDynamicLayout(int, DWORD dwMode) {
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

// Takes off the border lines first, then the margins. The line bits name real window edges and so
// do not turn with the bar.
void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    const int line = BorderWidth(m_dwStyle);
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += line;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += line;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= line;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= line;
    if (bHorz) {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        // On a vertical bar the margins turn with it: a left margin of 6 and a top margin of 2
        // become 6 pixels off the top and 2 off the left.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

CControlBar::~CControlBar() {
    // A bar whose object goes before its window leaves its dock bar too.
    if (m_pDockBar != nullptr && m_hWnd != nullptr) m_pDockBar->RemoveControlBar(this);
    // The bar owns its dock context; deleting a null one does nothing.
    delete m_pDockContext;
}

BOOL CControlBar::IsFloating() const {
    return m_pDockBar != nullptr && m_pDockBar->m_bFloating;
}

// Outside a drag the message takes its normal way. During one the point is converted to screen
// coordinates, the form in which the dock context receives every position from these handlers.
void CControlBar::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pDockContext == nullptr || !m_pDockContext->m_bTracking) return CWnd::OnMouseMove(nFlags, point);
    ClientToScreen(&point);
    m_pDockContext->Move(point);
}

void CControlBar::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pDockContext == nullptr || !m_pDockContext->m_bTracking) return CWnd::OnLButtonUp(nFlags, point);
    ClientToScreen(&point);
    m_pDockContext->EndDrag(point);
}

void CControlBar::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_pDockContext != nullptr && m_pDockContext->m_bTracking && nChar == VK_ESCAPE)
        return m_pDockContext->CancelDrag();
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Reads the bar's own style bit, not whether it can be seen on screen, so a shown bar in a frame
// that is still hidden already gets its room.
BOOL CControlBar::IsVisible() const {
    return (GetStyle() & WS_VISIBLE) != 0;
}

// A hidden bar takes no room; a visible one its size along its edge, cut to what is left.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    // The structure is shared by the bars of one layout pass, so the order in which they are asked
    // decides which lies further out. From a rectangle of 800 by 600, a stretched bottom bar 20
    // high asks for 32767 by 20, is cut to 800 by 20, lands at y 580 and leaves a height of 580.
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (!IsVisible() || (m_dwStyle & CBRS_ALIGN_ANY) == 0) return 0;
    const BOOL horz = IsHorz();
    DWORD mode = horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK;
    if (layout->bStretch) mode |= LM_STRETCH;
    CSize size = (m_dwStyle & CBRS_SIZE_DYNAMIC) ? CalcDynamicLayout(-1, mode)
                                                 : CalcFixedLayout(layout->bStretch, horz);
    // A copy of the free rectangle, taken before the shared one shrinks below.
    CRect rect = layout->rect;
    // The lower bound of 0 matters when earlier bars have used up the room and the width or height
    // left is negative.
    size.cx = std::max(0, std::min<int>(size.cx, rect.Width()));
    size.cy = std::max(0, std::min<int>(size.cy, rect.Height()));
    if (horz) {
        // Thicknesses add up across the stacked bars, while along the edge the longest bar counts.
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
        if (m_dwStyle & CBRS_ALIGN_TOP)
            layout->rect.top += size.cy;
        else {
            rect.top = rect.bottom - size.cy;
            layout->rect.bottom -= size.cy;
        }
    } else {
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
        if (m_dwStyle & CBRS_ALIGN_LEFT)
            layout->rect.left += size.cx;
        else {
            rect.left = rect.right - size.cx;
            layout->rect.right -= size.cx;
        }
    }
    // Only the corner at the bar's edge is settled so far; the opposite one follows from the size,
    // so an unstretched bar keeps its own length.
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    AfxRepositionWindow(layout, m_hWnd, &rect);
    return 0;
}

// The frame that owns the bar decides its commands' states.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (!IsVisible()) return 0;
    CFrameWnd* target = dynamic_cast<CFrameWnd*>(GetOwner());
    // An owner that is not a frame cannot answer, so the frame found at creation stands in. With
    // neither, the update is skipped.
    if (target == nullptr) target = m_pDockSite;
    if (target != nullptr) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

// Draws the lines and also shrinks rect to what lies inside them, so callers that still need the
// full area pass a copy.
void CControlBar::DrawBorders(CDC* pDC, CRect& rect) {
    HDC dc = pDC->GetSafeHdc();
    const int line = BorderWidth(m_dwStyle);
    HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    // Takes the rectangle by value: moving it for the highlight leaves the caller's untouched.
    auto edge = [&](DWORD bit, RECT r) {
        if (!(m_dwStyle & bit)) return;
        FillRect(dc, &r, shadow);
        if (line == 2) {
            // The 3-D border's inner line is the highlight.
            if (bit == CBRS_BORDER_LEFT || bit == CBRS_BORDER_RIGHT)
                r.left += 1, r.right += 1;
            else
                r.top += 1, r.bottom += 1;
            FillRect(dc, &r, light);
        }
    };
    edge(CBRS_BORDER_TOP, {rect.left, rect.top, rect.right, rect.top + 1});
    // Starts a full line width from the edge so both lines fit: on a 3-D bar 20 high the shadow is
    // row 18 and the highlight row 19.
    edge(CBRS_BORDER_BOTTOM, {rect.left, rect.bottom - line, rect.right, rect.bottom - line + 1});
    edge(CBRS_BORDER_LEFT, {rect.left, rect.top, rect.left + 1, rect.bottom});
    edge(CBRS_BORDER_RIGHT, {rect.right - line, rect.top, rect.right - line + 1, rect.bottom});
    // Shrinks after all four edges are drawn, because each of them is measured from the full
    // rectangle.
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += line;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += line;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= line;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= line;
}

BOOL CControlBar::OnEraseBkgnd(CDC*) {
    return TRUE; // OnPaint fills the whole bar
}

void CControlBar::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    CRect rect;
    GetClientRect(&rect);
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    DrawBorders(CDC::FromHandle(dc), rect);
    EndPaint(m_hWnd, &ps);
}

void CControlBar::PostNcDestroy() {
    // A bar that goes leaves its dock bar, which would otherwise lay out a freed bar.
    if (m_pDockBar != nullptr) m_pDockBar->RemoveControlBar(this);
    // Has to stay last: no member may be touched once the object is gone.
    if (m_bAutoDelete) delete this;
}

// --- CStatusBar

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_PAINT()
ON_WM_SIZE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() {
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 0;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!CreateBar(dwStyle, pParentWnd, nID)) return FALSE;
    // Measured on the screen with the font that OnPaint and TextWidth also select; the bar's
    // height and its panes are built on this value.
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    m_cyText = tm.tmHeight;
    return TRUE;
}

int CStatusBar::TextWidth(const CString& text) const {
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size.cx;
}

// Replaces all panes. Bad arguments return before the old ones are cleared, while a count of 0
// empties the bar.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0 || (nIDCount > 0 && lpIDArray == nullptr)) return FALSE;
    m_panes.clear();
    bool stretched = false;
    BOOL ok = TRUE;
    for (int i = 0; i < nIDCount; ++i) {
        Pane pane{lpIDArray[i], SBPS_NORMAL, 0, CString()};
        if (pane.nID == ID_SEPARATOR) {
            // The first separator becomes the borderless stretching pane. Later ones stay normal
            // panes with a text width of 0, thus 6 pixels wide.
            if (!stretched) pane.nStyle = SBPS_STRETCH | SBPS_NOBORDERS;
            stretched = true;
        } else {
            // A missing string makes the result FALSE, but the pane is still added, so pane
            // numbers keep matching the caller's array.
            if (!platform::mfc::LoadResourceString(pane.nID, pane.strText))
                ok = FALSE; // an indicator without its string stays empty
            pane.cxText = TextWidth(pane.strText);
        }
        m_panes.push_back(pane);
    }
    if (m_hWnd != nullptr) Invalidate();
    return ok;
}

// Computes the pane rectangles from the client width alone. With a width of 800, no side insets, a
// stretching pane and text widths of 30 and 40, the fixed part is 36 + 46 + 4 = 86; the panes run
// 0 to 714, 716 to 752 and 754 to 800.
std::vector<CRect> CStatusBar::Layout(int cxClient) const {
    std::vector<CRect> rects;
    CRect inside(0, 0, cxClient, m_cyTopBorder + m_cyText + 2 * kPaneMargin - 2 + m_cyBottomBorder);
    CalcInsideRect(inside, TRUE);
    int fixed = 0;
    for (const Pane& pane : m_panes)
        if (!(pane.nStyle & SBPS_STRETCH)) fixed += pane.cxText + 2 * kPaneMargin;
    fixed += kPaneGap * std::max(0, static_cast<int>(m_panes.size()) - 1);
    // Falls to 0 on a bar too narrow for its fixed panes, which then run past the right edge. Each
    // stretching pane is given this whole remainder.
    const int stretch = std::max(0, inside.Width() - fixed);
    int x = inside.left;
    for (const Pane& pane : m_panes) {
        const int width = (pane.nStyle & SBPS_STRETCH) ? stretch : pane.cxText + 2 * kPaneMargin;
        rects.emplace_back(x, inside.top, x + width, inside.bottom);
        x += width + kPaneGap;
    }
    return rects;
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL) {
    // For a text height of 13, the constructor's margins and no border lines this is 2 + 13 + 6 -
    // 2 + 0 = 19.
    CSize size(0, m_cyTopBorder + m_cyText + 2 * kPaneMargin - 2 + m_cyBottomBorder);
    if (m_dwStyle & CBRS_BORDER_TOP) size.cy += BorderWidth(m_dwStyle);
    if (m_dwStyle & CBRS_BORDER_BOTTOM) size.cy += BorderWidth(m_dwStyle);
    if (bStretch)
        size.cx = kStretch;
    else
        for (const Pane& pane : m_panes)
            size.cx += pane.cxText + 2 * kPaneMargin + kPaneGap;
    return size;
}

// Gives the first match, so searching for ID_SEPARATOR finds the leftmost separator; -1 means no
// pane has the ID.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind) return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

// The rectangle is in client coordinates and worked out afresh on each call; a bad index leaves it
// empty.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    *lpRect = {};
    if (nIndex < 0 || nIndex >= GetCount()) return;
    CRect client;
    GetClientRect(&client);
    *lpRect = Layout(client.Width())[static_cast<size_t>(nIndex)];
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const {
    rString = GetPaneText(nIndex);
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].strText : CString();
}

// Null text counts as empty. The pane keeps the width it had, however long the new text is.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    CString text = lpszNewText != nullptr ? lpszNewText : "";
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    // Idle updates may set the same text again and again; stopping here avoids a repaint each
    // time.
    if (pane.strText == text) return TRUE;
    pane.strText = text;
    if (bUpdate && m_hWnd != nullptr) {
        RECT r;
        GetItemRect(nIndex, &r);
        InvalidateRect(&r, TRUE);
    }
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

// The width is that of the text alone, since Layout adds the margins. The whole bar is repainted
// because panes further right may move.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    m_panes[static_cast<size_t>(nIndex)].nID = nID;
    m_panes[static_cast<size_t>(nIndex)].nStyle = nStyle;
    m_panes[static_cast<size_t>(nIndex)].cxText = std::max(0, cxWidth);
    if (m_hWnd != nullptr) Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[static_cast<size_t>(nIndex)].nStyle == nStyle) return;
    m_panes[static_cast<size_t>(nIndex)].nStyle = nStyle;
    if (m_hWnd != nullptr) Invalidate();
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    CStatusCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (size_t i = 0; i < m_panes.size(); ++i) {
        // Separators carry no command, so no handler is asked about them.
        if (m_panes[i].nID == ID_SEPARATOR) continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[i].nID;
        state.DoUpdate(pTarget, FALSE); // indicators nobody answers for keep their text
    }
}

void CStatusBar::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    CRect client;
    GetClientRect(&client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // DrawBorders shrinks this copy; Layout below starts from the full client width and makes its
    // own inset.
    CRect rest = client;
    DrawBorders(CDC::FromHandle(dc), rest);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const std::vector<CRect> rects = Layout(client.Width());
    for (size_t i = 0; i < m_panes.size(); ++i) {
        CRect r = rects[i];
        if (!(m_panes[i].nStyle & SBPS_NOBORDERS))
            DrawEdge(dc, &r, (m_panes[i].nStyle & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        // A disabled pane keeps its edge and loses its text, so an indicator that is off shows as
        // an empty box.
        if (m_panes[i].nStyle & SBPS_DISABLED) continue;
        r.left += kPaneMargin;
        // One pixel less than on the left: a text 30 wide in its pane of 36 gets 31 pixels to be
        // drawn in.
        r.right -= kPaneMargin - 1;
        DrawTextA(dc, m_panes[i].strText, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    EndPaint(m_hWnd, &ps);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    Invalidate(); // the stretching pane moves the ones after it
}

// The window's text is the first pane's: the frame's message bar writes there.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
    if (m_panes.empty()) return FALSE;
    SetPaneText(0, reinterpret_cast<LPCSTR>(lParam));
    return TRUE;
}

// The buffer size includes the closing NUL: "Ready" with a size of 5 is copied as "Read" and the
// result is 4. Without panes the text is empty.
LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
    auto* buffer = reinterpret_cast<char*>(lParam);
    const int size = static_cast<int>(wParam);
    if (buffer == nullptr || size <= 0) return 0;
    const CString text = GetPaneText(0);
    const int n = std::min(size - 1, text.GetLength());
    std::copy_n(static_cast<LPCSTR>(text), n, buffer);
    buffer[n] = '\0';
    return n;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
    return GetPaneText(0).GetLength();
}

// --- CDialogBar

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {
INT_PTR DialogBarProc(HWND, UINT, WPARAM, LPARAM) {
    // FALSE leaves every message to the dialog manager's default handling.
    return FALSE;
}
} // namespace

CDialogBar::CDialogBar() {
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID) {
    // The template makes the window here, not CreateBar, so the bar style and dock site have to be
    // set by hand.
    m_dwStyle = nStyle & CBRS_ALL;
    m_pDockSite = dynamic_cast<CFrameWnd*>(pParentWnd);
    HINSTANCE module = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HWND hWnd = CreateDialogParamA(module, lpszTemplateName,
                                   pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, &DialogBarProc, 0);
    if (hWnd == nullptr) return FALSE;
    // Without the subclassing no object would be tied to the new window, so it is destroyed before
    // the failure is reported.
    if (!SubclassWindow(hWnd)) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    SetDlgCtrlID(static_cast<int>(nID));
    CRect rect;
    GetWindowRect(&rect);
    // The size the template produced is kept as the bar's natural size, which CalcFixedLayout
    // returns.
    m_sizeDefault = CSize(rect.Width(), rect.Height());
    ShowWindow((nStyle & WS_VISIBLE) ? SW_SHOWNOACTIVATE : SW_HIDE);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (!bStretch) return m_sizeDefault;
    return bHorz ? CSize(kStretch, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, kStretch);
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // Passes the flag on, unlike the status bar, so controls without a handler can be disabled.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
