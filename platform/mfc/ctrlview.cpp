/*
 * Makes a view's window directly from a common control's class by substituting the class and style
 * at creation, and leaves painting to the control. The list and tree views lend their wrapper the
 * view's handle and take it back on destruction.
 */
#include "platform/mfc/ctrlview.h"

#include "platform/comctl32/commctrl.h"

IMPLEMENT_DYNAMIC(CCtrlView, CView)
IMPLEMENT_DYNCREATE(CListView, CCtrlView)
IMPLEMENT_DYNCREATE(CTreeView, CCtrlView)

BEGIN_MESSAGE_MAP(CCtrlView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView(LPCSTR lpszClass, DWORD dwStyle) : m_strClass(lpszClass), m_dwDefaultStyle(dwStyle) {}

BOOL CCtrlView::PreCreateWindow(CREATESTRUCTA& cs) {
    // The control's class must be registered before a window can be made from it.
    platform::mfc::EnsureCommonControls();
    cs.lpszClass = m_strClass;
    cs.style |= m_dwDefaultStyle;
    return CView::PreCreateWindow(cs);
}

void CCtrlView::OnDraw(CDC*) {}

// The control paints itself.
void CCtrlView::OnPaint() {
    Default();
}

CListView::CListView() : CCtrlView(WC_LISTVIEWA, LVS_REPORT) {}

// The wrapper must not destroy the view's window.
CListView::~CListView() {
    m_control.m_hWnd = nullptr;
}

CListCtrl& CListView::GetListCtrl() const {
    // Copied on each call, so the wrapper follows the view's current window.
    m_control.m_hWnd = m_hWnd;
    return m_control;
}

CTreeView::CTreeView() : CCtrlView(WC_TREEVIEWA, TVS_HASLINES) {}

CTreeView::~CTreeView() {
    m_control.m_hWnd = nullptr;
}

CTreeCtrl& CTreeView::GetTreeCtrl() const {
    m_control.m_hWnd = m_hWnd;
    return m_control;
}
