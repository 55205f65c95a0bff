// CWnd: a C++ object bound to a window. The binding lives in the thread's handle maps: a
// permanent entry for an object that owns the window (created through Create/CreateEx, or
// attached or subclassed), a temporary one for an object FromHandle makes for a window nobody
// wraps (deleted at idle time, so never keep its pointer).
//
// A window created through CWnd is subclassed with AfxWndProc while it is made (a WH_CBT hook
// catches its first message), so the object's message map sees WM_NCCREATE and WM_CREATE;
// messages no entry handles go to the procedure the window had (the class's, or DefWindowProcA).
// On WM_NCDESTROY the object lets go of the window and PostNcDestroy runs, where self-deleting
// windows delete themselves.
//
// Child notifications are offered to the child's own object first (reflection): WM_COMMAND,
// WM_NOTIFY, WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM and control scroll messages arrive at the
// control as WM_REFLECT_BASE + message (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT,
// ON_WM_CTLCOLOR_REFLECT, ...), then at the parent's map.
#pragma once

#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/geometry.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/menus.h"
#include "platform/user32/user32.h"

class CDC;
class CFont;
class CMenu;
class CScrollBar;
struct TOOLINFOA;
using TOOLINFO = TOOLINFOA;

// What a reflected WM_CTLCOLOR* hands the control.
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    UINT nCtlType; // CTLCOLOR_*
};
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// CWnd::m_nFlags
constexpr UINT WF_TOOLTIPS = 0x0001;
constexpr UINT WF_TEMPCHILD = 0x0002;
constexpr UINT WF_MODALLOOP = 0x0004;
constexpr UINT WF_CONTINUEMODAL = 0x0008;

// RunModalLoop flags
constexpr DWORD MLF_NOIDLEMSG = 0x0001;  // no WM_ENTERIDLE to the parent
constexpr DWORD MLF_NOKICKIDLE = 0x0002; // no WM_KICKIDLE to the window
constexpr DWORD MLF_SHOWONIDLE = 0x0004; // shows the window when the queue first runs dry

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// The next window created on this thread is bound to pWnd (CreateEx does this around the
// creating call).
void AfxHookWindowCreate(CWnd* pWnd);
// TRUE when the hooked window was made (the hook is gone either way).
BOOL AfxUnhookWindowCreate();

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)

public:
    CWnd() = default;
    // A window still bound to the object is destroyed with it.
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    UINT m_nFlags = 0;
    int m_nModalResult = -1;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    bool operator==(const CWnd& other) const { return other.m_hWnd == m_hWnd; }

    // --- Handle maps
    // The object bound to the window, or a temporary one; null for a null handle.
    static CWnd* FromHandle(HWND hWnd);
    // Only an object bound for good (Create, Attach, Subclass); null otherwise.
    static CWnd* FromHandlePermanent(HWND hWnd);
    // Binds the object to a window without changing its procedure.
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Binds and routes the window's messages through this object's map (the old procedure
    // handles what the map leaves).
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // --- Creation and destruction
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x,
                          int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    // --- The message path
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, passed to DefWindowProc.
    LRESULT Default();
    static const MSG* GetCurrentMessage();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification the parent reflects to this control; TRUE when the control handled it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Offers the current message to the permanent object of hWndChild.
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // --- Tooltips: with EnableToolTips, mouse messages over the window and its children are
    // relayed to the thread's tooltip control (commctrl_wrappers.h); OnToolHitTest is asked at each
    // and a new hit becomes the tooltip's one tool. The base answers the id of the child control
    // under the point (-1 for none) and fills pTI with that child as the tool (TTF_IDISHWND) and
    // the text asked with TTN_NEEDTEXT. A text an override puts in pTI is malloc'd (strdup); the
    // relay frees it.
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;

    // --- Modal state: the window's own loop (messages through PreTranslateMessage, WM_KICKIDLE to
    // the window while the queue is empty, WM_ENTERIDLE to its parent) until EndModalLoop; the
    // answer is EndModalLoop's result. The test driver's modal script is told as the loop starts.
    int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // --- Hierarchy
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* ChildWindowFromPoint(POINT point, UINT nFlags = 0) const;
    BOOL IsChild(const CWnd* pWnd) const;
    // Sends to every child (every descendant with bDeep), permanent objects only with bOnlyPerm.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);

    // --- Style and geometry
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // Removes then adds the bits; nFlags (SWP_*) also moves the frame with SWP_FRAMECHANGED.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL ShowWindow(int nCmdShow);
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    // The window rectangle that gives the client rectangle *lpClientRect.
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);
    // Centres on the owner (or pAlternateOwner, or the work area).
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    // --- Painting
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);

    // --- Text, font, menu
    void SetWindowText(LPCSTR lpszString);
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);

    // --- Dialog items
    void SetDlgItemText(int nID, LPCSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    // The id of the checked button among first..last, 0 when none is.
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // The idle update of the child controls: each asks pTarget for its command's state; controls
    // answer the reflected query themselves first. Controls nobody answers for are disabled with
    // bDisableIfNoHndler.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // --- Timers, input, messages
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

protected:
    // The procedure the window had before AfxWndProc; null for DefWindowProcA.
    WNDPROC m_pfnSuper = nullptr;
    virtual void PostNcDestroy();
    virtual void PreSubclassWindow();

    // Default handlers (each passes the message on to Default()).
    int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    void OnDestroy();
    void OnNcDestroy();
    void OnPaint();
    void OnNcPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnMove(int x, int y);
    void OnTimer(UINT_PTR nIDEvent);
    void OnClose();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnEnable(BOOL bEnable);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    void OnStyleChanged(int nStyleType, STYLESTRUCT* lpStyleStruct);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnRButtonDblClk(UINT nFlags, CPoint point);
    void OnMButtonDown(UINT nFlags, CPoint point);
    void OnMButtonUp(UINT nFlags, CPoint point);
    void OnMButtonDblClk(UINT nFlags, CPoint point);
    void OnNcMouseMove(UINT nHitTest, CPoint point);
    void OnNcLButtonDown(UINT nHitTest, CPoint point);
    void OnNcLButtonUp(UINT nHitTest, CPoint point);
    void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    void OnNcRButtonDown(UINT nHitTest, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnMouseLeave();
    void OnCaptureChanged(CWnd* pWnd);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    UINT OnGetDlgCode();
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    // These reflect to the control first (its WM_REFLECT_BASE entry), then take the default.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT* lpDrawItemStruct);
    void OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT* lpMeasureItemStruct);

    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
    friend struct WindowCreationHook;
    DECLARE_MESSAGE_MAP()
};

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

namespace platform::mfc {
// Deletes the thread's temporary window, DC and GDI objects (idle time).
void DeleteTempMaps();
} // namespace platform::mfc

// --- Window message entries
#define WQ5_WM(msg, sig, fn) WQ5_ENTRY(msg, 0, 0, 0, sig, &ThisClass::fn)
#define ON_WM_CREATE() WQ5_WM(WM_CREATE, is, OnCreate)
#define ON_WM_DESTROY() WQ5_WM(WM_DESTROY, vv, OnDestroy)
#define ON_WM_NCDESTROY() WQ5_WM(WM_NCDESTROY, vv, OnNcDestroy)
#define ON_WM_PAINT() WQ5_WM(WM_PAINT, vv, OnPaint)
#define ON_WM_NCPAINT() WQ5_WM(WM_NCPAINT, vv, OnNcPaint)
#define ON_WM_ERASEBKGND() WQ5_WM(WM_ERASEBKGND, bD, OnEraseBkgnd)
#define ON_WM_SIZE() WQ5_WM(WM_SIZE, vwii, OnSize)
#define ON_WM_MOVE() WQ5_WM(WM_MOVE, vii, OnMove)
#define ON_WM_TIMER() WQ5_WM(WM_TIMER, vt, OnTimer)
#define ON_WM_CLOSE() WQ5_WM(WM_CLOSE, vv, OnClose)
#define ON_WM_SHOWWINDOW() WQ5_WM(WM_SHOWWINDOW, vbw, OnShowWindow)
#define ON_WM_ENABLE() WQ5_WM(WM_ENABLE, vb, OnEnable)
#define ON_WM_ACTIVATE() WQ5_WM(WM_ACTIVATE, vwWb, OnActivate)
#define ON_WM_WINDOWPOSCHANGING() WQ5_WM(WM_WINDOWPOSCHANGING, vPOS, OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() WQ5_WM(WM_WINDOWPOSCHANGED, vPOS, OnWindowPosChanged)
#define ON_WM_STYLECHANGED() WQ5_WM(WM_STYLECHANGED, viSS, OnStyleChanged)
#define ON_WM_GETMINMAXINFO() WQ5_WM(WM_GETMINMAXINFO, vMMI, OnGetMinMaxInfo)
#define ON_WM_NCCALCSIZE() WQ5_WM(WM_NCCALCSIZE, vbNCC, OnNcCalcSize)
#define ON_WM_NCHITTEST() WQ5_WM(WM_NCHITTEST, lp, OnNcHitTest)
#define ON_WM_SETCURSOR() WQ5_WM(WM_SETCURSOR, bWww, OnSetCursor)
#define WQ5_WM_MOUSE(msg, fn) WQ5_WM(msg, vwp, fn)
#define ON_WM_MOUSEMOVE() WQ5_WM_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() WQ5_WM_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() WQ5_WM_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() WQ5_WM_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() WQ5_WM_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() WQ5_WM_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() WQ5_WM_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() WQ5_WM_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() WQ5_WM_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() WQ5_WM_MOUSE(WM_MBUTTONDBLCLK, OnMButtonDblClk)
// Non-client mouse messages: the hit-test code and the point in screen coordinates.
#define ON_WM_NCMOUSEMOVE() WQ5_WM_MOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() WQ5_WM_MOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() WQ5_WM_MOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() WQ5_WM_MOUSE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() WQ5_WM_MOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_MOUSEWHEEL() WQ5_WM(WM_MOUSEWHEEL, bwsp, OnMouseWheel)
#define ON_WM_MOUSELEAVE() WQ5_WM(WM_MOUSELEAVE, vv, OnMouseLeave)
#define ON_WM_CAPTURECHANGED() WQ5_WM(WM_CAPTURECHANGED, vW, OnCaptureChanged)
#define ON_WM_KEYDOWN() WQ5_WM(WM_KEYDOWN, vwww, OnKeyDown)
#define ON_WM_KEYUP() WQ5_WM(WM_KEYUP, vwww, OnKeyUp)
#define ON_WM_CHAR() WQ5_WM(WM_CHAR, vwww, OnChar)
#define ON_WM_SETFOCUS() WQ5_WM(WM_SETFOCUS, vW, OnSetFocus)
#define ON_WM_KILLFOCUS() WQ5_WM(WM_KILLFOCUS, vW, OnKillFocus)
#define ON_WM_GETDLGCODE() WQ5_WM(WM_GETDLGCODE, wv, OnGetDlgCode)
#define ON_WM_CONTEXTMENU() WQ5_WM(WM_CONTEXTMENU, vWp, OnContextMenu)
#define ON_WM_CTLCOLOR() WQ5_WM(WM_CTLCOLOR, hDWw, OnCtlColor)
#define ON_WM_HSCROLL() WQ5_WM(WM_HSCROLL, vwwS, OnHScroll)
#define ON_WM_VSCROLL() WQ5_WM(WM_VSCROLL, vwwS, OnVScroll)
#define ON_WM_DRAWITEM() WQ5_WM(WM_DRAWITEM, vOWNER, OnDrawItem)
#define ON_WM_MEASUREITEM() WQ5_WM(WM_MEASUREITEM, vMEASURE, OnMeasureItem)
// Reflected to the control: its own colours and scroll codes.
#define ON_WM_CTLCOLOR_REFLECT() WQ5_WM(WM_CTLCOLOR + WM_REFLECT_BASE, hDw, CtlColor)
#define ON_WM_HSCROLL_REFLECT() WQ5_WM(WM_HSCROLL + WM_REFLECT_BASE, vww, HScroll)
#define ON_WM_VSCROLL_REFLECT() WQ5_WM(WM_VSCROLL + WM_REFLECT_BASE, vww, VScroll)
