#include "platform/mfc/wnd.h"

#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/handle_maps.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/std_controls.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/seams.h"
#include "platform/user32/seams.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"

#include <vector>

namespace platform::mfc {

namespace {

struct WindowThreadState {
    ThreadMaps maps;
    CWnd* pWndInit = nullptr; // the object the next created window is bound to
    HHOOK hook = nullptr;
    MSG current{}; // the message being handled (Default, ReflectLastMsg)
};

void ResetWindowState();

WindowThreadState& State() {
    thread_local WindowThreadState state;
    static const bool registered = (platform::testing::RegisterReset(ResetWindowState), true);
    (void)registered;
    return state;
}

template <class Map, class Release> void DropTemporaries(Map& map, Release release) {
    auto temporary = std::move(map.temporary);
    map.temporary.clear();
    for (auto& [handle, object] : temporary)
        if (object) release(*object);
}

void DropAll(ThreadMaps& m) {
    DropTemporaries(m.windows, [](CWnd& w) { w.m_hWnd = nullptr; });
    DropTemporaries(m.dcs, [](CDC& d) { d.m_hDC = d.m_hAttribDC = nullptr; });
    DropTemporaries(m.gdiObjects, [](CGdiObject& g) { g.m_hObject = nullptr; });
    DropTemporaries(m.menus, [](CMenu& menu) { menu.m_hMenu = nullptr; });
    DropTemporaries(m.imageLists, [](CImageList& l) { l.m_hImageList = nullptr; });
}

void ResetWindowState() {
    // Windows are gone without messages after a test: forget the bindings, leave the objects to
    // their owners.
    WindowThreadState& s = State();
    DropAll(s.maps);
    for (auto& [h, w] : s.maps.windows.permanent)
        w->m_hWnd = nullptr;
    s.maps.windows.permanent.clear();
    s.maps.dcs.permanent.clear();
    s.maps.gdiObjects.permanent.clear();
    s.maps.menus.permanent.clear();
    for (auto& [h, l] : s.maps.imageLists.permanent)
        l->m_hImageList = nullptr;
    s.maps.imageLists.permanent.clear();
    if (s.hook) UnhookWindowsHookEx(s.hook);
    s.hook = nullptr;
    s.pWndInit = nullptr;
}

} // namespace

ThreadMaps& Maps() {
    return State().maps;
}

void DeleteTempMaps() {
    DropAll(State().maps);
}

} // namespace platform::mfc

using platform::mfc::State;

// --- Creation hook: binds the first window made after AfxHookWindowCreate to its object.

struct WindowCreationHook {
    static LRESULT Proc(int code, WPARAM wParam, LPARAM lParam) {
        auto& s = State();
        if (code == HCBT_CREATEWND && s.pWndInit) {
            CWnd* pWnd = s.pWndInit;
            s.pWndInit = nullptr;
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            pWnd->Attach(hWnd);
            pWnd->PreSubclassWindow();
            auto old = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
            if (old != &AfxWndProc && old != &DefWindowProcA) pWnd->m_pfnSuper = old;
        }
        return CallNextHookEx(s.hook, code, wParam, lParam);
    }
};

void AfxHookWindowCreate(CWnd* pWnd) {
    auto& s = State();
    if (!s.hook) s.hook = SetWindowsHookExA(WH_CBT, &WindowCreationHook::Proc, nullptr, GetCurrentThreadId());
    s.pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate() {
    auto& s = State();
    if (s.hook) {
        UnhookWindowsHookEx(s.hook);
        s.hook = nullptr;
    }
    if (s.pWndInit) {
        s.pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

// --- The window procedure

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    auto& s = State();
    const MSG saved = s.current;
    s.current = MSG{hWnd, nMsg, wParam, lParam, 0, {0, 0}};
    const LRESULT result = pWnd->WindowProc(nMsg, wParam, lParam);
    // A derived WM_NCDESTROY handler that did not pass it on still lets the object go.
    if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) pWnd->CWnd::OnNcDestroy();
    State().current = saved;
    return result;
}

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd) return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// --- CWnd

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_CTLCOLOR()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

CWnd::~CWnd() {
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        // Destroying from the destructor: the object is already being deleted, so PostNcDestroy
        // must not run again.
        HWND h = m_hWnd;
        Detach();
        ::SetWindowLongPtrA(h, GWLP_WNDPROC,
                            reinterpret_cast<LONG_PTR>(m_pfnSuper ? m_pfnSuper : &DefWindowProcA));
        ::DestroyWindow(h);
    }
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    return platform::mfc::Maps().windows.Find(hWnd, [](HWND h) {
        char cls[32] = {};
        GetClassNameA(h, cls, sizeof cls);
        // A scroll bar's or common control's temporary object is of its wrapper class, as handlers
        // and callers (GetHeaderCtrl, a cast of GetDlgItem) expect one.
        std::unique_ptr<CWnd> w = platform::mfc::MakeControlObject(cls);
        if (!w && lstrcmpiA(cls, "ScrollBar") == 0) w = std::make_unique<CScrollBar>();
        if (!w) w = std::make_unique<CWnd>();
        w->m_hWnd = h;
        return w;
    });
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    return hWnd ? platform::mfc::Maps().windows.Permanent(hWnd) : nullptr;
}

BOOL CWnd::Attach(HWND hWndNew) {
    if (m_hWnd || !platform::mfc::Maps().windows.Bind(hWndNew, this, [](CWnd& w) { w.m_hWnd = nullptr; }))
        return FALSE;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    platform::mfc::Maps().windows.Unbind(h, this);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc) m_pfnSuper = old == &DefWindowProcA ? nullptr : old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent) return FALSE;
    HWND control = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd) return nullptr;
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(m_pfnSuper ? m_pfnSuper : &DefWindowProcA));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    (void)cs;
    return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    if (m_hWnd) return FALSE;
    CREATESTRUCTA cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    if (!cs.lpszClass) {
        // Windows of no class of their own get the framework's plain one.
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &DefWindowProcA;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = "AfxWnd";
        if (!AfxRegisterClass(&wc)) return FALSE;
        cs.lpszClass = wc.lpszClassName;
    }
    AfxHookWindowCreate(this);
    HWND hWnd =
        ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                          cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    // A failed creation has already run WM_NCDESTROY (and PostNcDestroy) when the window was made.
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

void CWnd::OnNcDestroy() {
    // The main window going (a dialog's as a frame's) ends the program's message loop.
    for (CWinThread* thread : {static_cast<CWinThread*>(AfxGetApp()), AfxGetThread()})
        if (thread != nullptr && thread->m_pMainWnd == this) {
            ::PostQuitMessage(0);
            thread->m_pMainWnd = nullptr;
        }
    HWND h = m_hWnd;
    const auto proc = ::GetWindowLongPtrA(h, GWLP_WNDPROC);
    Default();
    // Give the window its own procedure back unless somebody subclassed it over us meanwhile.
    if (::IsWindow(h) && ::GetWindowLongPtrA(h, GWLP_WNDPROC) == proc)
        ::SetWindowLongPtrA(h, GWLP_WNDPROC,
                            reinterpret_cast<LONG_PTR>(m_pfnSuper ? m_pfnSuper : &DefWindowProcA));
    m_pfnSuper = nullptr;
    Detach();
    PostNcDestroy(); // may delete this
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::EnableToolTips(BOOL bEnable) {
    const BOOL old = (m_nFlags & WF_TOOLTIPS) != 0;
    if (bEnable) {
        m_nFlags |= WF_TOOLTIPS;
        platform::mfc::InstallToolTipRelay();
    } else {
        m_nFlags &= ~WF_TOOLTIPS;
    }
    return old;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    if (!child || child == m_hWnd) return -1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = reinterpret_cast<UINT_PTR>(child);
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return ::GetDlgCtrlID(child);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG& m = State().current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

const MSG* CWnd::GetCurrentMessage() {
    return &State().current;
}

namespace {

bool IsCtlColor(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

// Calls a window-message entry; answers FALSE for signatures that are not window messages.
BOOL DispatchWindowMessage(CWnd* self, const AFX_MSGMAP_ENTRY* e, UINT message, WPARAM wParam, LPARAM lParam,
                           LRESULT* pResult) {
    CCmdTarget* t = self;
    const AfxMessageHandler& pfn = e->pfn;
    LRESULT r = 0;
    const auto lo = static_cast<UINT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
    const auto hi = static_cast<UINT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
    switch (e->nSig) {
    case AfxSig_vv:
        (t->*pfn.vv)();
        break;
    case AfxSig_lwl:
        r = (t->*pfn.lwl)(wParam, lParam);
        break;
    case AfxSig_is:
        r = (t->*pfn.is)(reinterpret_cast<LPCREATESTRUCTA>(lParam));
        break;
    case AfxSig_vwii:
        (t->*pfn.vwii)(static_cast<UINT>(wParam), static_cast<int>(lo), static_cast<int>(hi));
        break;
    case AfxSig_vii:
        (t->*pfn.vii)(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case AfxSig_vwp:
        (t->*pfn.vwp)(static_cast<UINT>(wParam), CPoint(lParam));
        break;
    case AfxSig_vwww:
        (t->*pfn.vwww)(static_cast<UINT>(wParam), lo, hi);
        break;
    case AfxSig_vW: {
        // WM_CAPTURECHANGED names the new owner in lParam; the focus messages the other window in wParam.
        HWND other =
            reinterpret_cast<HWND>(message == WM_CAPTURECHANGED ? lParam : static_cast<LPARAM>(wParam));
        (t->*pfn.vW)(CWnd::FromHandle(other));
        break;
    }
    case AfxSig_vWp:
        (t->*pfn.vWp)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam));
        break;
    case AfxSig_vwWb:
        (t->*pfn.vwWb)(LOWORD(static_cast<DWORD_PTR>(wParam)),
                       CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                       HIWORD(static_cast<DWORD_PTR>(wParam)));
        break;
    case AfxSig_vt:
        (t->*pfn.vt)(static_cast<UINT_PTR>(wParam));
        break;
    case AfxSig_bD:
        r = (t->*pfn.bD)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_hDWw:
        r = reinterpret_cast<LRESULT>((t->*pfn.hDWw)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                     CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                                                     message - WM_CTLCOLORMSGBOX));
        break;
    case AfxSig_hDw: {
        auto* ctl = reinterpret_cast<AFX_CTLCOLOR*>(lParam);
        r = reinterpret_cast<LRESULT>((t->*pfn.hDw)(CDC::FromHandle(ctl->hDC), ctl->nCtlType));
        break;
    }
    case AfxSig_vwwS: {
        CWnd* bar = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
        (t->*pfn.vwwS)(LOWORD(static_cast<DWORD_PTR>(wParam)), HIWORD(static_cast<DWORD_PTR>(wParam)),
                       dynamic_cast<CScrollBar*>(bar));
        break;
    }
    case AfxSig_vww:
        (t->*pfn.vww)(LOWORD(static_cast<DWORD_PTR>(wParam)), HIWORD(static_cast<DWORD_PTR>(wParam)));
        break;
    case AfxSig_vbw:
        (t->*pfn.vbw)(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case AfxSig_vb:
        (t->*pfn.vb)(static_cast<BOOL>(wParam));
        break;
    case AfxSig_vPOS:
        (t->*pfn.vPOS)(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case AfxSig_viSS:
        (t->*pfn.viSS)(static_cast<int>(wParam), reinterpret_cast<STYLESTRUCT*>(lParam));
        break;
    case AfxSig_vMMI:
        (t->*pfn.vMMI)(reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case AfxSig_vbNCC:
        (t->*pfn.vbNCC)(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        break;
    case AfxSig_lp:
        r = (t->*pfn.lp)(CPoint(lParam));
        break;
    case AfxSig_bWww:
        r = (t->*pfn.bWww)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), lo, hi);
        break;
    case AfxSig_wv:
        r = static_cast<LRESULT>((t->*pfn.wv)());
        break;
    case AfxSig_vOWNER:
        (t->*pfn.vOWNER)(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        r = TRUE;
        break;
    case AfxSig_vMEASURE:
        (t->*pfn.vMEASURE)(static_cast<int>(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        r = TRUE;
        break;
    case AfxSig_bwsp:
        r = (t->*pfn.bwsp)(LOWORD(static_cast<DWORD_PTR>(wParam)), static_cast<short>(HIWORD(wParam)),
                           CPoint(lParam));
        break;
    default:
        return FALSE;
    }
    *pResult = r;
    return TRUE;
}

} // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        if (pResult) *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
        if (!nmhdr || !OnNotify(wParam, lParam, &result)) return FALSE;
        if (pResult) *pResult = result;
        return TRUE;
    }
    // The colour messages share one entry (WM_CTLCOLOR) with the control type as argument.
    const UINT lookup = IsCtlColor(message) ? WM_CTLCOLOR : message;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), lookup, 0, 0);
    if (!e && (message == WM_COMPAREITEM || message == WM_DELETEITEM) && lParam) {
        // An owner-drawn list's items are compared and let go of by the list's own object.
        HWND item = message == WM_COMPAREITEM ? reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem
                                              : reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem;
        if (!item || !ReflectLastMsg(item, &result)) return FALSE;
        if (pResult) *pResult = result;
        return TRUE;
    }
    if (!e) return FALSE;
    if (!DispatchWindowMessage(this, e, message, wParam, lParam, &result)) return FALSE;
    if (pResult) *pResult = result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(static_cast<DWORD_PTR>(wParam));
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(static_cast<DWORD_PTR>(wParam));
    if (hWndCtrl) {
        // The control answers its own notification first.
        if (ReflectLastMsg(hWndCtrl)) return TRUE;
    } else {
        // A menu or accelerator command of a disabled item is not carried out.
        struct Probe : CCmdUI {
            BOOL enabled = TRUE;
            void Enable(BOOL bOn) override {
                enabled = bOn;
                m_bEnableChanged = TRUE;
            }
            void SetCheck(int) override {}
            void SetText(LPCSTR) override {}
        } probe;
        probe.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        if (!probe.enabled) return TRUE;
        nCode = CN_COMMAND;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    (void)wParam;
    auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
    if (nmhdr->hwndFrom && ReflectLastMsg(nmhdr->hwndFrom, pResult)) return TRUE;
    AFX_NOTIFY notify{pResult, nmhdr};
    const UINT code = nmhdr->code;
    // A tooltip tells its tool (an id, or a window) in idFrom; its handlers are entered with the
    // tooltip's own id (a pop-up's: 0) or a range, and read the tool from the record.
    char cls[32] = {};
    if (nmhdr->hwndFrom) ::GetClassNameA(nmhdr->hwndFrom, cls, sizeof cls);
    const UINT id = lstrcmpiA(cls, TOOLTIPS_CLASS) == 0 ? static_cast<UINT>(::GetDlgCtrlID(nmhdr->hwndFrom))
                                                        : static_cast<UINT>(nmhdr->idFrom);
    return OnCmdMsg(id, static_cast<int>(MAKELONG(LOWORD(code), WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child) return FALSE;
    const MSG m = State().current;
    return child->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT local = 0;
    if (!pResult) pResult = &local;
    switch (message) {
    case WM_COMMAND: {
        const int code = HIWORD(static_cast<DWORD_PTR>(wParam));
        return OnCmdMsg(0, static_cast<int>(MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr);
    }
    case WM_NOTIFY: {
        auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify{pResult, nmhdr};
        return OnCmdMsg(0, static_cast<int>(MAKELONG(LOWORD(nmhdr->code), WM_REFLECT_BASE + WM_NOTIFY)),
                        &notify, nullptr);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
        break;
    }
    if (IsCtlColor(message)) {
        AFX_CTLCOLOR ctl{m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
        LRESULT brush = 0;
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        if (!e || !DispatchWindowMessage(this, e, WM_REFLECT_BASE + WM_CTLCOLOR, 0,
                                         reinterpret_cast<LPARAM>(&ctl), &brush))
            return FALSE;
        // A null brush leaves the colours to the parent.
        if (!brush) return FALSE;
        *pResult = brush;
        return TRUE;
    }
    return FALSE;
}

// --- Default handlers

int CWnd::OnCreate(LPCREATESTRUCTA) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnNcPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    Default();
}
void CWnd::OnStyleChanged(int, STYLESTRUCT*) {
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnNcMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnNcLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnNcLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnNcRButtonDown(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseLeave() {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
    LRESULT result = 0;
    if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &result)) return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    const MSG& m = State().current;
    if (m.lParam && ReflectLastMsg(reinterpret_cast<HWND>(m.lParam))) return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    const MSG& m = State().current;
    if (m.lParam && ReflectLastMsg(reinterpret_cast<HWND>(m.lParam))) return;
    Default();
}

void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* lpDrawItemStruct) {
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        if (CMenu* menu =
                platform::mfc::Maps().menus.Permanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem))) {
            menu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else if (ReflectLastMsg(lpDrawItemStruct->hwndItem)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT* lpMeasureItemStruct) {
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // The message names only the item: the menu object that holds it measures it.
        for (const auto& [hMenu, menu] : platform::mfc::Maps().menus.permanent) {
            const int n = ::GetMenuItemCount(hMenu);
            for (int i = 0; i < n; ++i) {
                if (::GetMenuItemID(hMenu, i) == lpMeasureItemStruct->itemID) {
                    menu->MeasureItem(lpMeasureItemStruct);
                    return;
                }
            }
        }
    } else if (ReflectLastMsg(::GetDlgItem(m_hWnd, nIDCtl))) {
        return;
    }
    Default();
}

// --- Modal state

int CWnd::RunModalLoop(DWORD dwFlags) {
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    m_nModalResult = -1;
    HWND parent = ::GetParent(m_hWnd);
    platform::user32::NotifyModalLoop({MSGF_DIALOGBOX, m_hWnd});
    BOOL idle = TRUE;
    LONG idleCount = 0;
    MSG msg;
    while (ContinueModal()) {
        while (idle && ContinueModal() && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (dwFlags & MLF_SHOWONIDLE) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                dwFlags &= ~MLF_SHOWONIDLE;
            }
            if (!(dwFlags & MLF_NOIDLEMSG) && parent && idleCount == 0)
                ::SendMessageA(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = FALSE;
        }
        if (!ContinueModal()) break;
        if (!AfxPumpMessage()) {
            ::PostQuitMessage(0); // the loop ends, the quit is left for the outer one
            break;
        }
        idle = TRUE;
        idleCount = 0;
    }
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() {
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0); // wakes a loop waiting for messages
    }
}

// --- Hierarchy

CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}
int CWnd::SetDlgCtrlID(int nID) {
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID));
}
CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}
CWnd* CWnd::GetOwner() const {
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}
CWnd* CWnd::GetTopLevelParent() const {
    return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}
CWnd* CWnd::GetWindow(UINT nCmd) const {
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}
CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT nFlags) const {
    return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags));
}
BOOL CWnd::IsChild(const CWnd* pWnd) const {
    return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            if (CWnd* w = FromHandlePermanent(child)) AfxCallWndProc(w, child, message, wParam, lParam);
        } else {
            ::SendMessageA(child, message, wParam, lParam);
        }
        if (bDeep && ::GetWindow(child, GW_CHILD)) {
            CWnd walker;
            walker.m_hWnd = child;
            walker.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            walker.m_hWnd = nullptr;
        }
    }
}

// --- Style and geometry

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}

namespace {
BOOL ModifyLong(HWND h, int index, DWORD remove, DWORD add, UINT flags) {
    const auto old = static_cast<DWORD>(::GetWindowLongA(h, index));
    const DWORD now = (old & ~remove) | add;
    if (now == old) return FALSE;
    ::SetWindowLongA(h, index, static_cast<LONG>(now));
    if (flags)
        ::SetWindowPos(h, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               bRepaint);
}
BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
void CWnd::GetWindowRect(LPRECT lpRect) const {
    ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    ::ClientToScreen(m_hWnd, lpPoint);
}
void CWnd::ClientToScreen(LPRECT lpRect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    ::ScreenToClient(m_hWnd, lpPoint);
}
void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    (void)nAdjustType;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, GetExStyle());
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    RECT area{};
    HWND around = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
    const bool child = (GetStyle() & WS_CHILD) != 0;
    if (!around) around = child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    if (child) {
        ::GetClientRect(::GetParent(m_hWnd), &area);
        if (around != ::GetParent(m_hWnd) && around) {
            ::GetWindowRect(around, &area);
            ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&area), 2);
        }
    } else if (around && ::IsWindowVisible(around) && !::IsIconic(around)) {
        ::GetWindowRect(around, &area);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    CRect me;
    GetWindowRect(&me);
    if (child) ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&me), 2);
    int x = area.left + (area.right - area.left - me.Width()) / 2;
    int y = area.top + (area.bottom - area.top - me.Height()) / 2;
    // It stays inside what holds it: the parent's client area, or the work area of the monitor
    // it is centred on (the top left corner first when it is larger).
    RECT bounds{};
    if (child) {
        ::GetClientRect(::GetParent(m_hWnd), &bounds);
    } else {
        const RECT at{x, y, x + me.Width(), y + me.Height()};
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ::GetMonitorInfoA(::MonitorFromRect(&at, MONITOR_DEFAULTTONEAREST), &info);
        bounds = info.rcWork;
    }
    if (x + me.Width() > bounds.right) x = bounds.right - me.Width();
    if (x < bounds.left) x = bounds.left;
    if (y + me.Height() > bounds.bottom) y = bounds.bottom - me.Height();
    if (y < bounds.top) y = bounds.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Painting

void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect) {
    ::ValidateRect(m_hWnd, lpRect);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}
CDC* CWnd::GetDC() {
    return CDC::FromHandle(::GetDC(m_hWnd));
}
CDC* CWnd::GetWindowDC() {
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}
int CWnd::ReleaseDC(CDC* pDC) {
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

// --- Text, font, menu

void CWnd::SetWindowText(LPCSTR lpszString) {
    ::SetWindowTextA(m_hWnd, lpszString);
}
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const {
    const int n = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(n), n + 1);
    rString.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLengthA(m_hWnd);
}
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}
CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}
CMenu* CWnd::GetMenu() const {
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}
BOOL CWnd::SetMenu(CMenu* pMenu) {
    return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr);
}

// --- Dialog items

void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) {
    ::SetDlgItemTextA(m_hWnd, nID, lpszString);
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
    rString.Empty();
    HWND item = ::GetDlgItem(m_hWnd, nID);
    if (!item) return 0;
    const int n = ::GetWindowTextLengthA(item);
    ::GetWindowTextA(item, rString.GetBufferSetLength(n), n + 1);
    rString.ReleaseBuffer();
    return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}
UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id)) return id;
    return 0;
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    CCmdUI state;
    CWnd temp; // stands for controls nobody wraps, without entering the handle map
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* control = FromHandlePermanent(child);
        if (control) {
            // The control answers for itself first (only its own map: no routing).
            state.m_pOther = control;
            state.m_nID = 0;
            if (control->CWnd::OnCmdMsg(0, kReflectedUpdateQuery, &state, nullptr)) continue;
        }
        temp.m_hWnd = child;
        state.m_pOther = control ? control : &temp;
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
        // Only push buttons and check boxes are disabled for want of a handler, never other kinds.
        BOOL disable = bDisableIfNoHndler;
        if (disable && !(::SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) disable = FALSE;
        state.DoUpdate(pTarget, disable);
    }
    temp.m_hWnd = nullptr;
}

// --- Timers, input, messages

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    return ::KillTimer(m_hWnd, nIDEvent);
}
CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}
CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}
CWnd* CWnd::SetActiveWindow() {
    return FromHandle(::SetActiveWindow(m_hWnd));
}
CWnd* CWnd::GetActiveWindow() {
    return FromHandle(::GetActiveWindow());
}
BOOL CWnd::SetForegroundWindow() {
    return ::SetForegroundWindow(m_hWnd);
}
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
