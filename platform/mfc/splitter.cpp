/*
 * Divides a window into a fixed grid of child panes with gaps between them. CreateStatic sets up
 * the grid and must come first, since the row and column settings and CreateView check their
 * indexes against it. Panes are not stored: they are looked up by the child id computed from row
 * and column. Size changes and new views lead to RecalcLayout, which shares out height and width
 * through Distribute, then moves, shows or hides the panes in one batch. The gaps are painted as
 * plain background.
 */
#include "platform/mfc/splitter.h"

#include "platform/gdi/gdi.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    if (pParentWnd == nullptr || nRows < 1 || nCols < 1 || nRows > kMaxRowCol || nCols > kMaxRowCol)
        return FALSE;
    // The tables are filled before the window is created, because creation can already send
    // WM_SIZE and so reach RecalcLayout. Assigning fresh entries also drops any earlier row and
    // column settings.
    m_rows.assign(static_cast<size_t>(nRows), RowColInfo{});
    m_cols.assign(static_cast<size_t>(nCols), RowColInfo{});
    CRect rect;
    pParentWnd->GetClientRect(&rect);
    // WS_CLIPCHILDREN keeps the fill in OnPaint, which covers the whole client area, from painting
    // over the panes.
    return CWnd::CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount() || pViewClass == nullptr ||
        GetPane(row, col) != nullptr)
        return FALSE;
    // The ideal size belongs to the whole column and row, so a later view in the same column or
    // row replaces the value set by an earlier one.
    m_cols[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    m_rows[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    CObject* object = pViewClass->CreateObject();
    // The runtime class may create any CObject; one that is not a CWnd is deleted here, since
    // nothing else owns it yet.
    auto* view = dynamic_cast<CWnd*>(object);
    if (view == nullptr) {
        delete object;
        return FALSE;
    }
    // The pane starts with an empty rectangle and gets its real place from RecalcLayout below.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), pContext))
        return FALSE; // the view deleted itself
    if (m_hWnd != nullptr) RecalcLayout();
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
    return pane != nullptr ? CWnd::FromHandle(pane) : nullptr;
}

// Changes the settings but keeps the current size; the panes move only at the next RecalcLayout. A
// row out of range is ignored.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (row >= 0 && row < GetRowCount())
        m_rows[static_cast<size_t>(row)] = {cyMin, cyIdeal, m_rows[static_cast<size_t>(row)].nCurSize};
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    if (col >= 0 && col < GetColumnCount())
        m_cols[static_cast<size_t>(col)] = {cxMin, cxIdeal, m_cols[static_cast<size_t>(col)].nCurSize};
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    cyCur = cyMin = 0;
    if (row >= 0 && row < GetRowCount()) {
        cyCur = m_rows[static_cast<size_t>(row)].nCurSize;
        cyMin = m_rows[static_cast<size_t>(row)].nMinSize;
    }
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    cxCur = cxMin = 0;
    if (col >= 0 && col < GetColumnCount()) {
        cxCur = m_cols[static_cast<size_t>(col)].nCurSize;
        cxMin = m_cols[static_cast<size_t>(col)].nMinSize;
    }
}

// Gives each entry its ideal size in order and the last one whatever is left. With a total of 300,
// a gap of 5 and ideals of 100 and 150 before the last, the sizes are 100, 150 and 40.
void CSplitterWnd::Distribute(std::vector<RowColInfo>& info, int total, int gap) {
    int left = total;
    for (size_t i = 0; i < info.size(); ++i) {
        const bool last = i + 1 == info.size();
        int size = last ? left : std::min(info[i].nIdealSize, left);
        // An entry that cannot have its minimum collapses to 0 instead of being squeezed: a
        // remainder of 40 against a minimum of 50 gives 0. It then takes no gap, and its space
        // stays available to later entries.
        if (size < info[i].nMinSize || size < 0) size = 0;
        info[i].nCurSize = size;
        if (size > 0) left -= size + gap;
        // The gap can exceed what remains, for example 100 left, size 100 and gap 5 give -5, so
        // the remainder is held at 0.
        left = std::max(left, 0);
    }
}

void CSplitterWnd::RecalcLayout() {
    CRect client;
    GetClientRect(&client);
    Distribute(m_rows, client.Height(), m_cySplitterGap);
    Distribute(m_cols, client.Width(), m_cxSplitterGap);
    HDWP batch = BeginDeferWindowPos(GetRowCount() * GetColumnCount());
    int y = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        const int cy = m_rows[static_cast<size_t>(row)].nCurSize;
        int x = 0;
        for (int col = 0; col < GetColumnCount(); ++col) {
            const int cx = m_cols[static_cast<size_t>(col)].nCurSize;
            // A cell without a view is skipped but still takes up its space, so the other panes
            // keep their places.
            if (HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col))) {
                // A pane in a collapsed row or column is hidden, and shown again once a later
                // layout gives it room.
                const bool shown = cx > 0 && cy > 0;
                batch =
                    DeferWindowPos(batch, pane, nullptr, x, y, cx, cy,
                                   SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
            }
            // Must follow the same rule as Distribute, no gap after a collapsed entry, or the
            // panes would drift from the computed sizes.
            if (cx > 0) x += cx + m_cxSplitterGap;
        }
        if (cy > 0) y += cy + m_cySplitterGap;
    }
    EndDeferWindowPos(batch);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

// The bars between panes are the splitter's own face.
void CSplitterWnd::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    CRect client;
    GetClientRect(&client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(m_hWnd, &ps);
}

void CSplitterWnd::PostNcDestroy() {
    // Splitters are members of their frames; the frame's object owns them.
}
