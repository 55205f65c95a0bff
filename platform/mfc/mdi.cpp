/*
 * Runs the multiple-document windows: a client window inside the main frame keeps track of the
 * child frames, and the frame classes steer it by WM_MDI* messages. A request goes from a frame
 * method through SendMessageA to a CMDIClient handler, which changes the active child and notifies
 * the losing and the gaining child in turn. The notified child then puts its menu on the main
 * frame and tells its view. Creation and destruction of a child call the client object directly.
 * The active child, the maximised flag and the saved rectangles live in the client and have to
 * change together.
 */
#include "platform/mfc/mdi.h"

#include "platform/mfc/doctemplate.h"
#include "platform/mfc/winapp.h"

#include <vector>

namespace {

// The offset starts again after eight children, see NextCascade.
constexpr int kCascadeStep = 20;

// The MDI client: the active child, whether it is maximised, and the rectangles maximised
// children go back to.
class CMDIClient : public CWnd {
public:
    // Null while there is no active child; Activate and ChildGone are what change it.
    HWND m_active = nullptr;
    // Speaks for the active child, and means something only while m_active is not null.
    BOOL m_maximized = FALSE;

    // Lists the children from the top of the z-order down, so the first is the topmost. Child
    // windows without WS_EX_MDICHILD are passed over.
    std::vector<HWND> Children() const {
        std::vector<HWND> children;
        for (HWND w = ::GetWindow(m_hWnd, GW_CHILD); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT))
            if (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_MDICHILD) children.push_back(w);
        return children;
    }

    // Null when the client's parent is not a CMDIFrameWnd, so callers test the result.
    CMDIFrameWnd* Frame() const {
        return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    }

    void Activate(HWND child) {
        // Activating the active child again sends no messages and leaves the z-order alone.
        if (child == m_active) return;
        HWND old = m_active;
        const BOOL wasMaximized = m_maximized && old != nullptr && IsWindow(old);
        // Set before anything is sent, so a handler that asks for the active child already gets
        // the new one. It also makes Restore(old) leave m_maximized alone, since old is no longer
        // active.
        m_active = child;
        if (wasMaximized) Restore(old);
        // The loser hears first, then the gainer. Both get the same pair of handles, and each
        // compares lParam with its own to learn its role.
        if (old != nullptr && IsWindow(old))
            SendMessageA(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
        if (child != nullptr) {
            BringWindowToTop(child);
            // The maximised state passes from the old child to the new one.
            if (wasMaximized) Maximize(child);
            SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                         reinterpret_cast<LPARAM>(child));
        } else if (CMDIFrameWnd* frame = Frame()) {
            // No child gains activation here, so none would change the menu; null brings the
            // frame's default back.
            frame->OnUpdateFrameMenu(nullptr);
        }
    }

    void Maximize(HWND child) {
        // Without this test a second call would save the filled rectangle as the one to go back
        // to.
        if (GetWindowLongA(child, GWL_STYLE) & WS_MAXIMIZE) return;
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        // Saved before Fill resizes the child, and in client coordinates, which SetWindowPos
        // expects for a child window.
        m_restore.push_back({child, r});
        SetWindowLongA(child, GWL_STYLE, GetWindowLongA(child, GWL_STYLE) | WS_MAXIMIZE);
        // Set without checking which child this is, so the child has to be the active one already.
        m_maximized = TRUE;
        Fill(child);
    }

    void Restore(HWND child) {
        if (!(GetWindowLongA(child, GWL_STYLE) & WS_MAXIMIZE)) return;
        SetWindowLongA(child, GWL_STYLE, GetWindowLongA(child, GWL_STYLE) & ~WS_MAXIMIZE);
        for (auto it = m_restore.begin(); it != m_restore.end(); ++it)
            if (it->child == child) {
                // Copied first, because the erase invalidates the iterator.
                const RECT r = it->rect;
                m_restore.erase(it);
                ::SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
                break;
            }
        // Restoring a child that is not active says nothing about the active one.
        if (child == m_active) m_maximized = FALSE;
    }

    void Fill(HWND child) {
        // A client rectangle starts at 0, 0, so right and bottom serve as width and height.
        RECT r{};
        ::GetClientRect(m_hWnd, &r);
        ::SetWindowPos(child, nullptr, 0, 0, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Where a child made at CW_USEDEFAULT goes.
    RECT NextCascade() const {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        // Counts the children before the new one exists. With 3 children and a client of 800 by
        // 600 the step is 60 and the place {60, 60, 660, 510}; with 8 children the step is 0
        // again.
        const int step = kCascadeStep * static_cast<int>(Children().size() % 8);
        return {step, step, step + client.right * 3 / 4, step + client.bottom * 3 / 4};
    }

    // A child is going: another one (the next in z-order) becomes active.
    void ChildGone(HWND child) {
        // Drops the saved rectangle, so that a later window given the same handle value cannot
        // pick it up.
        for (auto it = m_restore.begin(); it != m_restore.end(); ++it)
            if (it->child == child) {
                m_restore.erase(it);
                break;
            }
        if (child != m_active) return;
        const BOOL maximized = m_maximized;
        // Cleared so that Activate sends nothing to the child being destroyed. Activate then sees
        // no old child and cannot pass on the maximised state, which is why it is remembered here
        // and applied after.
        m_active = nullptr;
        m_maximized = FALSE;
        // The child going is still among the client's windows during its WM_DESTROY, so it has to
        // be skipped.
        for (HWND next : Children())
            if (next != child) {
                Activate(next);
                if (maximized) Maximize(next);
                return;
            }
        if (CMDIFrameWnd* frame = Frame()) frame->OnUpdateFrameMenu(nullptr);
    }

protected:
    struct Saved {
        HWND child;
        RECT rect;
    };
    // Holds one entry per maximised child: Maximize adds it, Restore or ChildGone takes it out.
    std::vector<Saved> m_restore;

    LRESULT OnActivateChild(WPARAM wParam, LPARAM) {
        Activate(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    LRESULT OnGetActive(WPARAM, LPARAM lParam) {
        if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = m_active != nullptr && m_maximized;
        return reinterpret_cast<LRESULT>(m_active);
    }
    LRESULT OnMaximize(WPARAM wParam, LPARAM) {
        HWND child = reinterpret_cast<HWND>(wParam);
        // Maximize relies on the child being active. If the previous child was maximised, Activate
        // has already maximised this one and the next call returns at once.
        Activate(child);
        Maximize(child);
        return 0;
    }
    LRESULT OnRestore(WPARAM wParam, LPARAM) {
        Restore(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    // The bookkeeping follows from the destruction itself: the child's OnDestroy calls ChildGone,
    // which picks the next active child.
    LRESULT OnDestroyChild(WPARAM wParam, LPARAM) {
        ::DestroyWindow(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    LRESULT OnNext(WPARAM, LPARAM lParam) {
        std::vector<HWND> children = Children();
        // With fewer than two children there is nothing to switch to, and children[1] would not
        // exist.
        if (children.size() < 2) return 0;
        // Forward takes the bottom child to the top; backward sends the active one down.
        Activate(lParam != 0 ? children[1] : children.back());
        return 0;
    }
    // Returns the menu shown before the call. A zero wParam changes nothing and just reads it.
    LRESULT OnSetMenu(WPARAM wParam, LPARAM) {
        CMDIFrameWnd* frame = Frame();
        HMENU old = frame != nullptr ? ::GetMenu(frame->m_hWnd) : nullptr;
        if (frame != nullptr && wParam != 0) ::SetMenu(frame->m_hWnd, reinterpret_cast<HMENU>(wParam));
        return reinterpret_cast<LRESULT>(old);
    }
    void OnSize(UINT nType, int cx, int cy) {
        CWnd::OnSize(nType, cx, cy);
        // Keeps a maximised child as large as the client when the frame is resized.
        if (m_active != nullptr && m_maximized) Fill(m_active);
    }
    // The client is made with new in CreateClient and deletes itself once its window is gone.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMDIClient, CWnd)
ON_MESSAGE(WM_MDIACTIVATE, OnActivateChild)
ON_MESSAGE(WM_MDIGETACTIVE, OnGetActive)
ON_MESSAGE(WM_MDIMAXIMIZE, OnMaximize)
ON_MESSAGE(WM_MDIRESTORE, OnRestore)
ON_MESSAGE(WM_MDIDESTROY, OnDestroyChild)
ON_MESSAGE(WM_MDINEXT, OnNext)
ON_MESSAGE(WM_MDISETMENU, OnSetMenu)
ON_WM_SIZE()
END_MESSAGE_MAP()

CMDIClient* ClientOf(const CMDIFrameWnd* frame) {
    return frame != nullptr ? dynamic_cast<CMDIClient*>(CWnd::FromHandlePermanent(frame->m_hWndMDIClient))
                            : nullptr;
}

} // namespace

// --- CMDIFrameWnd

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
    // Read only after the base class has made the window and its menu. OnUpdateFrameMenu goes back
    // to this handle.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext*) {
    return CreateClient(lpcs, nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCTA, CMenu*) {
    auto* client = new CMDIClient;
    if (!client->CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                          CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST))
        return FALSE; // the client deleted itself
    m_hWndMDIClient = client->m_hWnd;
    return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    // Without a client no handler would fill *pbMaximized, so it is set here.
    if (m_hWndMDIClient == nullptr) {
        if (pbMaximized != nullptr) *pbMaximized = FALSE;
        return nullptr;
    }
    auto active = reinterpret_cast<HWND>(
        SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(pbMaximized)));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(active));
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->m_hWnd), 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext() {
    SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    return child != nullptr ? static_cast<CFrameWnd*>(child) : this;
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenu) {
    HMENU menu = hMenu != nullptr ? hMenu : m_hMenuDefault;
    // The comparison avoids setting the same menu again, for example when activation moves between
    // children that share one.
    if (::GetMenu(m_hWnd) != menu) ::SetMenu(m_hWnd, menu);
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator() {
    // A child without a table of its own falls back to the frame's.
    if (CMDIChildWnd* child = MDIGetActive(); child != nullptr && child->m_hAccelTable != nullptr)
        return child->m_hAccelTable;
    return m_hAccelTable;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Only a command the child does not handle goes on to the frame's own routing.
    if (CMDIChildWnd* child = MDIGetActive();
        child != nullptr && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The default menu is the frame's to destroy with it; a shared menu shown now is the template's.
void CMDIFrameWnd::OnDestroy() {
    // Destroying a window destroys the menu attached to it, so the default one has to be back in
    // place by then.
    if (m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
    CFrameWnd::OnDestroy();
}

// --- CMDIChildWnd

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_DESTROY()
ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
END_MESSAGE_MAP()

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    cs.style |= WS_CHILD;
    // Children() recognises a child frame by this style bit.
    cs.dwExStyle |= WS_EX_MDICHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    // If the main window is not a CMDIFrameWnd either, the cast gives null, ClientOf returns null
    // and Create fails.
    if (pParentWnd == nullptr && AfxGetApp() != nullptr)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd);
    CMDIClient* client = ClientOf(pParentWnd);
    if (client == nullptr) return FALSE;
    // A maximised child is restored before the new one comes.
    if (client->m_active != nullptr && client->m_maximized) client->Restore(client->m_active);
    // Only the left edge is tested for CW_USEDEFAULT; when it matches, the whole rectangle is
    // replaced.
    RECT place = rect;
    if (rect.left == CW_USEDEFAULT) place = client->NextCascade();
    m_strTitle = lpszWindowName != nullptr ? lpszWindowName : "";
    if (!CWnd::CreateEx(WS_EX_MDICHILD, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, place.left,
                        place.top, place.right - place.left, place.bottom - place.top, client->m_hWnd,
                        nullptr, pContext))
        return FALSE;
    // Needs the finished window, since Activate raises it and sends it WM_MDIACTIVATE.
    client->Activate(m_hWnd);
    // A child made maximised (PreCreateWindow may ask for it) fills the client as a maximised one.
    const LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    // The bit is taken off first because Maximize returns at once when it is set, and would
    // neither save the place nor fill the client.
    if (style & WS_MAXIMIZE) {
        SetWindowLongA(m_hWnd, GWL_STYLE, style & ~WS_MAXIMIZE);
        client->Maximize(m_hWnd);
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    if (pContext != nullptr)
        if (auto* doc = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate)) {
            // Has to be set before Create, which activates the child and so shows this menu on the
            // main frame.
            m_hMenuShared = doc->m_hMenuShared;
            m_hAccelTable = doc->m_hAccelTable;
        }
    return Create(nullptr, nullptr, dwDefaultStyle | WS_VISIBLE, rectDefault,
                  dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
    return CWnd::PreTranslateMessage(pMsg);
}

// The frame is two levels up: the child's parent is the client window, whose parent is the main
// frame.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    HWND client = ::GetParent(m_hWnd);
    return client != nullptr ? dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(client)))
                             : nullptr;
}

void CMDIChildWnd::MDIActivate() {
    SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize() {
    SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore() {
    SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIDestroy() {
    SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM wParam, LPARAM lParam) {
    auto* deactivate = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
    auto* activate = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
    // The same message reports gain and loss; this child is gaining when lParam is its own handle.
    OnMDIActivate(reinterpret_cast<HWND>(lParam) == m_hWnd, activate, deactivate);
    return 0;
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd*, CWnd*) {
    CMDIFrameWnd* frame = GetMDIFrame();
    if (frame == nullptr) return;
    // A child losing activation leaves the menu alone, as the next child sets its own, or the
    // client restores the default when none follows.
    if (bActivate) frame->OnUpdateFrameMenu(m_hMenuShared);
    if (CView* view = GetActiveView())
        view->OnActivateView(bActivate, bActivate ? view : nullptr, bActivate ? nullptr : view);
}

void CMDIChildWnd::OnDestroy() {
    // Runs while the window still has its parents, through which GetMDIFrame finds the client.
    if (CMDIClient* client = ClientOf(GetMDIFrame())) client->ChildGone(m_hWnd);
    CFrameWnd::OnDestroy();
}
