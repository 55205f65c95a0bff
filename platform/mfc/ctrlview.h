// Views that are common controls: the view's window is made with the control's class, and the
// control paints itself. GetListCtrl/GetTreeCtrl answer a wrapper bound to the view's window
// (the wrappers keep no state, so it is the view's window under the control's members).
#pragma once

#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/frame.h"

class CCtrlView : public CView {
    DECLARE_DYNAMIC(CCtrlView)

public:
    CCtrlView(LPCSTR lpszClass, DWORD dwStyle);
    CString m_strClass;
    DWORD m_dwDefaultStyle;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnDraw(CDC* pDC) override;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class CListView : public CCtrlView {
    DECLARE_DYNCREATE(CListView)

public:
    CListView();
    ~CListView() override;
    CListCtrl& GetListCtrl() const;

private:
    mutable CListCtrl m_control;
};

class CTreeView : public CCtrlView {
    DECLARE_DYNCREATE(CTreeView)

public:
    CTreeView();
    ~CTreeView() override;
    CTreeCtrl& GetTreeCtrl() const;

private:
    mutable CTreeCtrl m_control;
};
