// A view whose content is larger than its window: the scroll sizes give the content's total size,
// a page and a line step in device units (MM_TEXT only); the window's own scroll bars show while
// the content does not fit, and OnPrepareDC moves the screen DC's origin by the scroll position.
#pragma once

#include "platform/mfc/frame.h"

// The one mapping mode of scroll views: device units.
constexpr int MM_TEXT = 1;

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)

public:
    CScrollView() = default;

    static const SIZE sizeDefault; // page a tenth of the total, line a tenth of the page

    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CSize GetTotalSize() const { return m_totalDev; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    CPoint GetScrollPosition() const;
    void ScrollToPosition(POINT pt);

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

protected:
    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

    int m_nMapMode = 0; // 0 until SetScrollSizes
    CSize m_totalDev, m_pageDev, m_lineDev;

private:
    void UpdateBars();
    void Scroll(int bar, UINT code, UINT thumb);
};
