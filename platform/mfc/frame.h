// Frames, documents and views.
//
// A frame lays out its children with RepositionBars: each child whose id is in the bar range is
// sent WM_SIZEPARENT and takes its strip of the remaining rectangle (a control bar); the child
// with the left-over id (the view, AFX_IDW_PANE_FIRST) gets what is left. Commands reach the
// active view first, then its document, then the frame, then the application.
//
// The frame shows a command's prompt (the first line of the string with the command's id) in its
// message bar (the child AFX_IDW_STATUS_BAR) on WM_SETMESSAGESTRING, and the idle text
// (AFX_IDS_IDLEMESSAGE) again on WM_POPMESSAGESTRING.
#pragma once

#include "platform/mfc/wnd.h"

#include <vector>

class CDocument;
class CView;
class CFrameWnd;
class CControlBar;
struct CPrintInfo;
class CPreviewView;

constexpr UINT WM_SIZEPARENT = 0x0361;

// Window ids of the frame's parts.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
// The string shown while no command is tracked.
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;

// RepositionBars modes.
enum : UINT { reposDefault = 0, reposQuery = 1, reposExtra = 2 };

// What WM_SIZEPARENT hands each bar: the rectangle still free (the bar takes its strip off it),
// what the bars need together (sizeTotal, from 0), and whether bars stretch to the frame.
struct AFX_SIZEPARENTPARAMS {
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};

// Moves a child as part of a layout (through the batch when there is one).
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);

// Lays out the children of pParent: bars in nIDFirst..nIDLast first, then the child nIDLeftOver
// in what is left. reposQuery only answers the left-over rectangle in *lpRectParam; reposExtra
// keeps the borders *lpRectParam gives around the left-over child. lpRectClient replaces the
// client rectangle.
void AfxRepositionBars(CWnd* pParent, UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver,
                       UINT nFlags = reposDefault, LPRECT lpRectParam = nullptr,
                       LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);

namespace platform::mfc {
// The string with the id, found along the resource chain; FALSE (and empty) when there is none.
BOOL LoadResourceString(UINT nID, CString& rString);
} // namespace platform::mfc

// What a frame hands the views it makes.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
    CView* m_pLastView = nullptr;
    class CDocTemplate* m_pNewDocTemplate = nullptr;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument() = default;
    // The views are left to their windows; they forget the document.
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // The title becomes the path's file name.
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    // Calls OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    // Renames every frame that shows the document.
    virtual void UpdateFrameCounts();

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    // The stand-in has no serialisation: the base writes nothing and answers FALSE.
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    // Saves to the path (no file dialog in the base: FALSE without one); with bReplace the path
    // becomes the document's.
    virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
    // Empties the document; the base has nothing to empty.
    virtual void DeleteContents() {}
    virtual void OnChangedViewList();
    // Whether the frame may close while it shows the document; the base agrees.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);

    class CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bAutoDelete = TRUE;

    // The Save command (ID_FILE_SAVE): to the document's path, or asking for one when it has none;
    // Save As (ID_FILE_SAVE_AS) always asks.
    void OnFileSave();
    void OnFileSaveAs();

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;
    DECLARE_MESSAGE_MAP()
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Commands the view leaves go to its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnDraw(CDC* pDC);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    // Before OnDraw, for the screen (pInfo null) and for every printed page (view_print.h).
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // The print command (ID_FILE_PRINT) and its steps (view_print.h).
    void OnFilePrint();
    // The preview command (ID_FILE_PRINT_PREVIEW, print_preview.h).
    void OnFilePrintPreview();

protected:
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The preview closes: OnEndPrinting, then the frame is restored (print_preview.h).
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    CDocument* m_pDocument = nullptr;
    friend class CDocument;
    friend class CPreviewView;

    int OnCreate(LPCREATESTRUCTA lpcs);
    void OnDestroy();
    void OnPaint();
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    // Views are owned by their windows.
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    // --- Docking (docking.h): dock bars along the edges dwDockStyle allows, bars docked at
    // one of them (the first their own style allows when nDockBarID is 0; at lpRect along it, in
    // screen coordinates, when given) or floating in a mini frame of m_pFloatingFrameClass with
    // its corner at point (screen).
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000 /* CBRS_ALIGN_TOP */);
    const CRuntimeClass* m_pFloatingFrameClass;

    CRect rectDefault{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = CRect(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0), CWnd* pParentWnd = nullptr,
                LPCSTR lpszMenuName = nullptr, DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Creates the frame with the menu, the accelerators and the title (the first line of the
    // string) of the resource id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // The accelerator table of the resource (along the resource chain); FALSE without one.
    BOOL LoadAccelTable(LPCSTR lpszResourceName);
    // The table the frame's keys are translated with (its own).
    virtual HACCEL GetDefaultAccelerator();
    // Keys that are accelerators become their commands.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A popup of the frame's menu about to open: every item is enabled, checked and named by its
    // command's update handler; with m_bAutoMenuEnable a command nobody handles is greyed.
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    // The selected menu item's prompt shows in the message bar, the idle text once the menu goes.
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    HACCEL m_hAccelTable = nullptr;
    BOOL m_bAutoMenuEnable = TRUE;

    // Lays out the bars and the view; bNotify is kept for the callers that pass it.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags = reposDefault,
                        LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE) {
        AfxRepositionBars(this, nIDFirst, nIDLast, nIDLeftOver, nFlags, lpRectParam, lpRectClient, bStretch);
    }

    virtual CView* GetActiveView() const { return m_pViewActive; }
    virtual void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Sends WM_INITIALUPDATE to the views, activates the first and shows the frame.
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    // The prompt of a command: the first line of its string.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    // The window that shows prompts: the status bar child.
    virtual CWnd* GetMessageBar();
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;
    // The frame's help context (its resource id, or what its template gives).
    UINT m_nIDHelp = 0;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    // Makes the view of the context as the pane AFX_IDW_PANE_FIRST.
    virtual BOOL OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    void PostNcDestroy() override;

    CView* m_pViewActive = nullptr;
    CString m_strTitle;
    int m_nWindow = -1;
    BOOL m_bInRecalcLayout = FALSE;
    friend class CDocument;

    int OnCreate(LPCREATESTRUCTA lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMenuSelectMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
