// CToolTipCtrl and CWnd's tooltip relay.
//
// The relay watches the mouse messages every loop of the thread takes from the queue (a
// WH_GETMESSAGE hook, so the application's loop, modal dialogs, RunModalLoop and the test driver's
// pump all pass through it). For a message over a window with EnableToolTips (the nearest such
// window from the message's window up through its parents), that window's OnToolHitTest is asked;
// a new hit replaces the thread tooltip's one tool, and the message is relayed to the tooltip,
// which shows after its initial delay and asks TTN_NEEDTEXT of the tool's window.
#include "platform/mfc/commctrl_wrappers.h"

#include "platform/mfc/tooltip_manager.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/seams.h"
#include "platform/win32/threads.h"

#include <cstdlib>
#include <memory>

// --- CToolTipCtrl

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    platform::mfc::EnsureCommonControls();
    return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, 0, 0, 0, 0,
                          pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
}

void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) {
    ti = TOOLINFO{};
    ti.cbSize = sizeof ti;
    HWND w = pWnd ? pWnd->m_hWnd : nullptr;
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(w);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(w);
    } else {
        ti.hwnd = w;
        ti.uId = nIDTool;
    }
}

namespace {
BOOL AddToolInfo(CToolTipCtrl& tip, TOOLINFO& ti, CWnd* pWnd, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    if (!pWnd || !pWnd->m_hWnd) return FALSE;
    if (lpRectTool) {
        ti.rect = *lpRectTool;
    } else if (nIDTool != 0) {
        ::GetClientRect(pWnd->m_hWnd, &ti.rect);
    }
    return static_cast<BOOL>(tip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}
LPSTR ResourceText(UINT nIDText) {
    return reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(nIDText));
}
} // namespace

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPSTR>(lpszText);
    return AddToolInfo(*this, ti, pWnd, lpRectTool, nIDTool);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = ResourceText(nIDText);
    return AddToolInfo(*this, ti, pWnd, lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = ResourceText(nIDText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
    if (!lpRect) return;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
    FillInToolInfo(ToolInfo, pWnd, nIDTool);
    return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&ToolInfo)));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    constexpr int kSize = 1024;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = str.GetBuffer(kSize);
    SendMessage(TTM_GETTEXT, kSize, reinterpret_cast<LPARAM>(&ti));
    str.ReleaseBuffer();
}

int CToolTipCtrl::GetToolCount() const {
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT));
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}

void CToolTipCtrl::Activate(BOOL bActivate) {
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate));
}

void CToolTipCtrl::Pop() {
    SendMessage(TTM_POP);
}

void CToolTipCtrl::SetDelayTime(UINT nDelay) {
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(static_cast<WORD>(nDelay), 0));
}

void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
    SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(static_cast<WORD>(iTime), 0));
}

int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const {
    return static_cast<int>(SendMessage(TTM_GETDELAYTIME, dwDuration));
}

int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth));
}

// --- The relay

namespace {

struct RelayState {
    _AFX_THREAD_STATE afx;
    HHOOK hook = nullptr;
    bool filtering = false;
    ~RelayState() {
        // At thread end the window maps may be gone already: let go of the window unseen.
        if (afx.m_pToolTip) afx.m_pToolTip->m_hWnd = nullptr;
        delete afx.m_pToolTip;
    }
};

void ResetRelay();

RelayState& Relay() {
    thread_local RelayState state;
    static const bool registered = (platform::testing::RegisterReset(ResetRelay), true);
    (void)registered;
    return state;
}

void ResetRelay() {
    RelayState& s = Relay();
    if (s.hook) UnhookWindowsHookEx(s.hook);
    s.hook = nullptr;
    if (CToolTipCtrl* tip = s.afx.m_pToolTip) {
        // The test's windows are gone without messages.
        tip->Detach();
        delete tip;
    }
    s.afx = _AFX_THREAD_STATE{};
}

bool IsMouseMessage(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_NCMOUSEMOVE ||
           message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN || message == WM_NCMBUTTONDOWN ||
           message == WM_MOUSELEAVE;
}
bool IsClientMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL;
}

// The nearest window from w up through its parents whose object asks for tooltips.
CWnd* ToolOwner(HWND w) {
    while (w) {
        CWnd* object = CWnd::FromHandlePermanent(w);
        if (object && (object->m_nFlags & WF_TOOLTIPS)) return object;
        if (!(::GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) return nullptr;
        w = ::GetParent(w);
    }
    return nullptr;
}

// The message's point in the client coordinates of to.
POINT PointIn(const MSG& msg, HWND to) {
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (IsClientMouseMessage(msg.message)) {
        ::MapWindowPoints(msg.hwnd, to, &p, 1);
    } else if (msg.message == WM_MOUSEWHEEL || (msg.message >= WM_NCMOUSEMOVE && msg.message <= 0x00A9)) {
        ::ScreenToClient(to, &p);
    } else {
        ::GetCursorPos(&p);
        ::ScreenToClient(to, &p);
    }
    return p;
}

bool SameTool(const TOOLINFO& a, const TOOLINFO& b) {
    return a.hwnd == b.hwnd && a.uId == b.uId && a.rect.left == b.rect.left && a.rect.top == b.rect.top &&
           a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom;
}

void FreeToolText(TOOLINFO& ti) {
    // Texts an override of OnToolHitTest gave are the relay's to free (strdup).
    if (ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACK && reinterpret_cast<UINT_PTR>(ti.lpszText) > 0xFFFF)
        std::free(ti.lpszText);
    ti.lpszText = nullptr;
}

void DropLastTool(RelayState& s) {
    if (s.afx.m_nLastHit != -1 && s.afx.m_pToolTip && s.afx.m_pToolTip->m_hWnd)
        s.afx.m_pToolTip->SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&s.afx.m_lastInfo));
    s.afx.m_nLastHit = -1;
    s.afx.m_lastInfo = TOOLINFO{};
}

CToolTipCtrl* ToolTipFor(RelayState& s, CWnd* owner) {
    CToolTipCtrl*& tip = s.afx.m_pToolTip;
    if (tip && tip->m_hWnd && s.afx.m_hWndToolOwner == owner->m_hWnd) return tip;
    // A tooltip of another window (or one destroyed with its owner) is made again for this one.
    if (tip) {
        DropLastTool(s);
        if (tip->m_hWnd) tip->DestroyWindow();
        delete tip;
    }
    tip = nullptr;
    s.afx.m_nLastHit = -1;
    s.afx.m_lastInfo = TOOLINFO{};
    s.afx.m_hWndToolOwner = nullptr;
    // The application's tooltip manager decides the class and look of the thread's tooltip.
    if (!CTooltipManager::CreateToolTip(tip, owner, AFX_TOOLTIP_TYPE_DEFAULT)) return nullptr;
    s.afx.m_hWndToolOwner = owner->m_hWnd;
    return tip;
}

void FilterToolTipMessage(RelayState& s, const MSG& msg) {
    if (!msg.hwnd || !IsMouseMessage(msg.message)) return;
    if (s.afx.m_pToolTip && msg.hwnd == s.afx.m_pToolTip->m_hWnd) return;
    CWnd* owner = ToolOwner(msg.hwnd);
    if (!owner) {
        DropLastTool(s);
        return;
    }
    CToolTipCtrl* tip = ToolTipFor(s, owner);
    if (!tip) return;
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    const INT_PTR hit = owner->OnToolHitTest(CPoint(PointIn(msg, owner->m_hWnd)), &ti);
    if (!tip->m_hWnd) {
        FreeToolText(ti);
        return;
    }
    if (hit != -1 && !ti.hwnd) ti.hwnd = owner->m_hWnd;
    if (hit != s.afx.m_nLastHit || (hit != -1 && !SameTool(ti, s.afx.m_lastInfo))) {
        DropLastTool(s);
        if (hit != -1) {
            if (!ti.lpszText) ti.lpszText = LPSTR_TEXTCALLBACK;
            tip->SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
            s.afx.m_nLastHit = hit;
            s.afx.m_lastInfo = ti;
            s.afx.m_lastInfo.lpszText = nullptr;
        }
    }
    FreeToolText(ti);
    // The tooltip finds its tool by the window the message is for: the tool's own window for a
    // window tool, else the window whose rectangle it is.
    MSG relayed = msg;
    if (s.afx.m_nLastHit != -1) {
        const TOOLINFO& tool = s.afx.m_lastInfo;
        relayed.hwnd = (tool.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.uId) : tool.hwnd;
        const POINT p = PointIn(msg, relayed.hwnd);
        relayed.message = IsClientMouseMessage(msg.message) ? msg.message : WM_MOUSEMOVE;
        relayed.lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    tip->RelayEvent(&relayed);
}

LRESULT CALLBACK RelayHook(int code, WPARAM wParam, LPARAM lParam) {
    RelayState& s = Relay();
    // Only messages taken off the queue (not peeked at), one at a time: a hit test that pumps
    // does not relay its own messages into the one being relayed.
    if (code == HC_ACTION && (wParam & PM_REMOVE) && lParam && !s.filtering) {
        s.filtering = true;
        FilterToolTipMessage(s, *reinterpret_cast<const MSG*>(lParam));
        s.filtering = false;
    }
    return CallNextHookEx(s.hook, code, wParam, lParam);
}

} // namespace

_AFX_THREAD_STATE* AfxGetThreadState() {
    return &Relay().afx;
}

namespace platform::mfc {
void InstallToolTipRelay() {
    RelayState& s = Relay();
    if (!s.hook) s.hook = SetWindowsHookExA(WH_GETMESSAGE, &RelayHook, nullptr, GetCurrentThreadId());
}
} // namespace platform::mfc
