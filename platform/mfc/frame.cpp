#include "platform/mfc/frame.h"

#include "platform/mfc/docking.h"
#include "platform/mfc/doctemplate.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr DWORD kDefaultViewStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;
constexpr DWORD_PTR kHelpBaseCommand = 0x10000;

// The first line of a string: a command's prompt (the rest is its tooltip), a frame's title.
CString FirstLine(const CString& text) {
    const int end = text.Find('\n');
    return end < 0 ? text : text.Left(end);
}

// The view in the first pane: the child AFX_IDW_PANE_FIRST, or inside a splitter there, its
// first pane (which has the same id).
CView* FirstPaneView(HWND parent) {
    HWND pane = ::GetDlgItem(parent, static_cast<int>(AFX_IDW_PANE_FIRST));
    if (pane == nullptr) return nullptr;
    if (auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pane))) return view;
    return FirstPaneView(pane);
}

} // namespace

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect) {
    HWND parent = GetParent(hWnd);
    RECT old{};
    GetWindowRect(hWnd, &old);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&old), 2);
    if (old.left == lpRect->left && old.top == lpRect->top && old.right == lpRect->right &&
        old.bottom == lpRect->bottom)
        return;
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
    const int cx = lpRect->right - lpRect->left;
    const int cy = lpRect->bottom - lpRect->top;
    if (lpLayout == nullptr)
        SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, cx, cy, flags);
    else if (lpLayout->hDWP != nullptr) // a query has no batch and moves nothing
        lpLayout->hDWP =
            DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top, cx, cy, flags);
}

void AfxRepositionBars(CWnd* pParent, UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags,
                       LPRECT lpRectParam, LPCRECT lpRectClient, BOOL bStretch) {
    AFX_SIZEPARENTPARAMS layout{};
    HWND leftOver = nullptr;
    layout.bStretch = bStretch;
    if (lpRectClient != nullptr)
        layout.rect = *lpRectClient;
    else
        pParent->GetClientRect(&layout.rect);
    if (nFlags != reposQuery) layout.hDWP = BeginDeferWindowPos(8);
    for (HWND child = GetWindow(pParent->m_hWnd, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const UINT id = static_cast<UINT>(GetDlgCtrlID(child));
        if (id == nIDLeftOver)
            leftOver = child;
        else if (id >= nIDFirst && id <= nIDLast && CWnd::FromHandlePermanent(child) != nullptr)
            SendMessageA(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (nFlags == reposQuery) {
        if (bStretch)
            *lpRectParam = layout.rect;
        else {
            // The smallest client area that holds the bars as they asked.
            lpRectParam->left = lpRectParam->top = 0;
            lpRectParam->right = layout.sizeTotal.cx;
            lpRectParam->bottom = layout.sizeTotal.cy;
        }
        return;
    }
    if (nFlags == reposExtra && lpRectParam != nullptr) {
        layout.rect.left += lpRectParam->left;
        layout.rect.top += lpRectParam->top;
        layout.rect.right -= lpRectParam->right;
        layout.rect.bottom -= lpRectParam->bottom;
    }
    if (leftOver != nullptr) {
        // An empty or inverted rest still gives the pane a proper rectangle.
        layout.rect.right = std::max(layout.rect.right, layout.rect.left);
        layout.rect.bottom = std::max(layout.rect.bottom, layout.rect.top);
        AfxRepositionWindow(&layout, leftOver, &layout.rect);
    }
    if (layout.hDWP != nullptr) EndDeferWindowPos(layout.hDWP);
}

BOOL platform::mfc::LoadResourceString(UINT nID, CString& rString) {
    char buffer[1024] = {};
    LPSTR block = MAKEINTRESOURCEA(static_cast<WORD>((nID >> 4) + 1));
    const int length = LoadStringA(AfxFindResourceHandle(block, RT_STRING), nID, buffer, sizeof buffer);
    rString = length > 0 ? buffer : "";
    return length > 0;
}

// --- CDocument

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

void CDocument::OnFileSave() {
    DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strPathName));
}

void CDocument::OnFileSaveAs() {
    DoSave(nullptr);
}

CDocument::~CDocument() {
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnOpenDocument(LPCSTR) {
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR) {
    return FALSE;
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
    if (lpszPathName == nullptr || *lpszPathName == '\0' || !OnSaveDocument(lpszPathName)) return FALSE;
    if (bReplace) SetPathName(lpszPathName);
    return TRUE;
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
    m_strTitle = lpszTitle != nullptr ? lpszTitle : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
    m_strPathName = lpszPathName;
    const char* name = lpszPathName;
    for (const char* p = lpszPathName; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    SetTitle(name);
    if (bAddToMRU && AfxGetApp() != nullptr) AfxGetApp()->AddToRecentFileList(lpszPathName);
}

void CDocument::AddView(CView* pView) {
    if (std::find(m_views.begin(), m_views.end(), pView) != m_views.end()) return;
    m_views.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end()) return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    for (CView* view : std::vector<CView*>(m_views))
        if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
}

// Frames showing the document are numbered 1, 2, ... in the order of its views while there is
// more than one of them; a single frame has no number.
void CDocument::UpdateFrameCounts() {
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame();
            frame != nullptr && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    int number = 1;
    for (CFrameWnd* frame : frames) {
        frame->m_nWindow = frames.size() > 1 ? number++ : 0;
        frame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::OnNewDocument() {
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) {
    return TRUE;
}

// A document nobody shows any more goes, unless it is told to stay.
void CDocument::OnChangedViewList() {
    if (m_views.empty() && m_bAutoDelete)
        delete this;
    else
        UpdateFrameCounts();
}

// --- CView

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::~CView() {
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const {
    for (CWnd* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) return frame;
    return nullptr;
}

// A bordered view shows the sunken client edge instead of a flat border.
BOOL CView::PreCreateWindow(CREATESTRUCTA& cs) {
    cs.style |= WS_CLIPSIBLINGS;
    if (cs.style & WS_BORDER) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return CWnd::PreCreateWindow(cs);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate(TRUE);
}

void CView::OnDraw(CDC*) {}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    if (bActivate && pActivateView == this && IsWindowVisible()) SetFocus();
}

int CView::OnCreate(LPCREATESTRUCTA lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (context != nullptr && context->m_pCurrentDoc != nullptr) context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    CDC* cdc = CDC::FromHandle(dc);
    OnPrepareDC(cdc);
    OnDraw(cdc);
    EndPaint(m_hWnd, &ps);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::PostNcDestroy() {
    delete this;
}

// --- CFrameWnd

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopupMessage)
ON_MESSAGE(WM_MENUSELECT, OnMenuSelectMessage)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() : m_pFloatingFrameClass(RUNTIME_CLASS(CMiniDockFrameWnd)) {}

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    m_strTitle = lpszWindowName != nullptr ? lpszWindowName : "";
    HMENU menu = nullptr;
    if (lpszMenuName != nullptr) {
        menu = LoadMenuA(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName);
        if (menu == nullptr) return FALSE;
    }
    const int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    const int height = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (!CWnd::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, width, height,
                        pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, menu, pContext)) {
        if (menu != nullptr) DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    LPSTR name = MAKEINTRESOURCEA(static_cast<WORD>(nIDResource));
    CString text;
    platform::mfc::LoadResourceString(nIDResource, text);
    text = FirstLine(text);
    HINSTANCE module = AfxFindResourceHandle(name, RT_MENU);
    const bool hasMenu = FindResourceA(module, name, RT_MENU) != nullptr;
    if (!Create(nullptr, text, dwDefaultStyle, rectDefault, pParentWnd, hasMenu ? name : nullptr, 0,
                pContext))
        return FALSE;
    LoadAccelTable(name);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCSTR lpszResourceName) {
    HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_ACCELERATOR);
    if (!FindResourceA(module, lpszResourceName, RT_ACCELERATOR)) return FALSE;
    m_hAccelTable = LoadAcceleratorsA(module, lpszResourceName);
    return m_hAccelTable != nullptr;
}

HACCEL CFrameWnd::GetDefaultAccelerator() {
    return m_hAccelTable;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    HACCEL accelerators = GetDefaultAccelerator();
    return accelerators != nullptr && ::TranslateAcceleratorA(m_hWnd, accelerators, pMsg);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || pPopupMenu == nullptr) return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue; // a separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A submenu: its first command decides, and it is never greyed for want of a handler.
            state.m_pSubMenu = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (state.m_pSubMenu == nullptr) continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // A handler may have added or taken items.
        const UINT count = pPopupMenu->GetMenuItemCount();
        if (count < state.m_nIndexMax) {
            state.m_nIndex -= state.m_nIndexMax - count;
            while (state.m_nIndex < count &&
                   pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
}

LRESULT CFrameWnd::OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam) {
    OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(static_cast<DWORD>(lParam)),
                    HIWORD(static_cast<DWORD>(lParam)));
    return 0;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
    if (nFlags == 0xFFFF && hSysMenu == nullptr) {
        // The menu is gone: the idle text again.
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
        SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
        return;
    }
    if (nFlags & (MF_POPUP | MF_SEPARATOR)) return;
    m_nIDTracking = nItemID;
    SendMessage(WM_SETMESSAGESTRING, nItemID);
}

LRESULT CFrameWnd::OnMenuSelectMessage(WPARAM wParam, LPARAM lParam) {
    OnMenuSelect(LOWORD(static_cast<DWORD_PTR>(wParam)), HIWORD(static_cast<DWORD_PTR>(wParam)),
                 reinterpret_cast<HMENU>(lParam));
    return 0;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    if (!OnCreateClient(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams))) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext* pContext) {
    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    if (view == nullptr) {
        delete object;
        return nullptr;
    }
    if (!view->Create(nullptr, nullptr, kDefaultViewStyle, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr; // the view deleted itself in PostNcDestroy
    return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
    if (m_bInRecalcLayout) return;
    m_bInRecalcLayout = TRUE;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, nullptr);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    if (old == pViewNew) return;
    m_pViewActive = nullptr;
    if (bNotify && old != nullptr) old->OnActivateView(FALSE, pViewNew, old);
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew != nullptr) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* view = GetActiveView();
    return view != nullptr ? view->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    if (GetActiveView() == nullptr)
        if (CView* view = FirstPaneView(m_hWnd)) SetActiveView(view, FALSE);
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (bMakeVisible) {
        ShowWindow(SW_SHOW);
        if (CView* view = GetActiveView()) view->OnActivateView(TRUE, view, view);
    }
    if (pDoc != nullptr) pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

// "Document - Frame", or "Document:2 - Frame" when the document has more than one frame.
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    if (!bAddToTitle || doc == nullptr) {
        SetWindowText(m_strTitle);
        return;
    }
    CString title = doc->GetTitle();
    if (m_nWindow > 0) {
        char number[16];
        snprintf(number, sizeof number, ":%d", m_nWindow);
        title += number;
    }
    if (!m_strTitle.IsEmpty()) title += CString(" - ") + m_strTitle;
    SetWindowText(title);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    CString text;
    platform::mfc::LoadResourceString(nID, text);
    rMessage = FirstLine(text);
}

CWnd* CFrameWnd::GetMessageBar() {
    return GetDlgItem(static_cast<int>(AFX_IDW_STATUS_BAR));
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    const UINT previous = m_nIDLastMessage;
    m_nIDLastMessage = static_cast<UINT>(wParam);
    CString text;
    if (lParam != 0)
        text = reinterpret_cast<LPCSTR>(lParam);
    else if (wParam != 0)
        GetMessageString(static_cast<UINT>(wParam), text);
    if (CWnd* bar = GetMessageBar()) bar->SetWindowText(text);
    m_nIDTracking = static_cast<UINT>(wParam);
    return previous;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam) {
    return SendMessage(WM_SETMESSAGESTRING, wParam != 0 ? wParam : AFX_IDS_IDLEMESSAGE, lParam);
}

// Help on the command being tracked (or the context lParam gives).
LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam) {
    DWORD_PTR context = static_cast<DWORD_PTR>(lParam);
    if (context == 0 && m_nIDTracking != 0 && m_nIDTracking != AFX_IDS_IDLEMESSAGE)
        context = kHelpBaseCommand + m_nIDTracking;
    if (context == 0 || AfxGetApp() == nullptr) return FALSE;
    AfxGetApp()->WinHelp(context);
    return TRUE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnDestroy() {
    m_pViewActive = nullptr;
    // The main window going ends the program's message loop.
    if (AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd == this) {
        ::PostQuitMessage(0);
        AfxGetApp()->m_pMainWnd = nullptr;
    }
    CWnd::OnDestroy();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CView* view = GetActiveView(); view != nullptr && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}
