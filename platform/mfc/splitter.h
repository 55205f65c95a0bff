// A static splitter: a grid of panes (views or nested splitters) with ids AFX_IDW_PANE_FIRST +
// row * 16 + column. Each row and column has an ideal and a minimum size; every row and column
// but the last gets its ideal size (cut to what is left), the last the rest, with a 7-pixel bar
// between them. A row or column cut below its minimum is hidden and takes no bar.
#pragma once

#include "platform/mfc/frame.h"

#include <vector>

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)

public:
    static constexpr int kMaxRowCol = 16;
    int m_cxSplitterGap = 7;
    int m_cySplitterGap = 7;

    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    // sizeInit becomes the ideal width of the column and height of the row.
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                            CCreateContext* pContext);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
    int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    CWnd* GetPane(int row, int col) const;

    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    // The current and minimum sizes.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;

    virtual void RecalcLayout();

protected:
    struct RowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };
    std::vector<RowColInfo> m_rows;
    std::vector<RowColInfo> m_cols;

    static void Distribute(std::vector<RowColInfo>& info, int total, int gap);
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
};
