// The multiple-document frames. The main frame's client area is the MDI client window (id
// AFX_IDW_PANE_FIRST, laid out like a view), whose children are the child frames. The client
// answers the WM_MDI* messages: it keeps the active child (and whether it is maximised), tells
// children WM_MDIACTIVATE (wParam: the one losing activation, lParam: the one gaining it) and
// shows the active child's shared menu on the main frame (the frame's own menu without a child).
//
// A maximised child fills the client area; a new child is made after the maximised one is
// restored. Children made at CW_USEDEFAULT are cascaded 20 pixels apart at three quarters of the
// client area.
#pragma once

#include "platform/mfc/frame.h"

constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_MDISETMENU = 0x0230;

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)

public:
    HWND m_hWndMDIClient = nullptr;
    // The frame's own menu, shown while no child is active.
    HMENU m_hMenuDefault = nullptr;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    virtual BOOL CreateClient(LPCREATESTRUCTA lpCreateStruct, CMenu* pWindowMenu);

    // The active child; *pbMaximized tells whether it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDINext();
    CFrameWnd* GetActiveFrame() override;

    // Shows hMenu (the default menu when null) as the frame's menu.
    virtual void OnUpdateFrameMenu(HMENU hMenu);
    // The active child sees commands first.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The active child's accelerators (its document template's) while there is one.
    HACCEL GetDefaultAccelerator() override;

protected:
    BOOL OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext* pContext) override;
    void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)

public:
    // The child of pParentWnd's MDI client (the application's main window when null).
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                        const RECT& rect = CRect(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0),
                        CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Takes the shared menu and accelerators of the context's template.
    BOOL LoadFrame(UINT nIDResource,
                   DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // The main frame translates the keys of its children.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    void MDIDestroy();

    HMENU m_hMenuShared = nullptr;

protected:
    void OnDestroy();
    LRESULT OnMDIActivateMessage(WPARAM wParam, LPARAM lParam);
    virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    DECLARE_MESSAGE_MAP()
};
