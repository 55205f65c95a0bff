/*
 * Drives an open selector frame through its window messages. Mouse messages go through EdgesAt to
 * ResizeToPoint, with m_nEdgesHeld linking the press, the moves and the release. Timer ticks ask
 * IsFrameInUse and count up in m_nIdleTicks until Close is reached. Close leaves the decision to
 * the owner bar and hides the frame itself when there is no bar window. UpdateFrameStyle has to
 * run after the container's pages change, because the edge tests, the margins and the minimum
 * sizes all read the fields it sets.
 */
#include "framework/dialogs/selector_frame.h"

#include "framework/controls/qf_edit.h"
#include "framework/dialogs/multi_dialog_container.h"
#include "framework/dialogs/selector_bar.h"
#include "framework/messages/registered_messages.h"
#include "framework/util/drawing_helpers.h"
#include "platform/mfc/winapp.h"

#include <algorithm>
#include <string>

namespace fm = framework::messages;
using persistence::util::GetAppMainWnd;

namespace {

const UINT kSelectorFrameOnClosed = fm::Register(fm::kSelectorFrameOnClosed);
const UINT kDialogSpecialKey = fm::Register(fm::kDialogSpecialKey);
const UINT kGetPreviewOwner = fm::Register(fm::kGetPreviewOwner);
const UINT kFocusBarGetOwner = fm::Register(fm::kFocusBarGetOwner);

constexpr UINT kTitleClose = 1213;
constexpr UINT kTitleFloatOut = 1216;
constexpr UINT kTitleBarId = 1;
constexpr uint32_t kButtonClose = 0x004;
constexpr uint32_t kButtonFloatOut = 0x040;

// A negative value means no override, 0 forces the timeout off and a positive value forces it on.
int tabsTimeoutOverride = -1;

bool CursorIn(HWND window) {
    POINT cursor;
    CRect r;
    return ::GetCursorPos(&cursor) && ::GetWindowRect(window, &r) && r.PtInRect(cursor);
}

// GetParent yields the owner for an owned popup, so popups opened from inside the ancestor count
// as well. A null window answers false.
bool IsAncestorOrSelf(HWND ancestor, HWND window) {
    for (HWND w = window; w; w = ::GetParent(w))
        if (w == ancestor) return true;
    return false;
}

} // namespace

bool GetTabsTimeoutEnabled() {
    if (tabsTimeoutOverride >= 0) return tabsTimeoutOverride != 0;
    static const bool enabled = [] {
        CWinApp* app = AfxGetApp();
        // Without an application object the timeout counts as enabled, and the static keeps that
        // answer too.
        return !app || app->GetProfileInt("Explorer", "TabsTimeoutEnabled", 1) != 0;
    }();
    return enabled;
}

namespace framework::dialogs::testing {
void SetTabsTimeoutEnabled(int enabled) {
    tabsTimeoutOverride = enabled;
}
} // namespace framework::dialogs::testing

IMPLEMENT_DYNAMIC(CQFSelectorFrame, CQFDlgContFloatFrmBase)

BEGIN_MESSAGE_MAP(CQFSelectorFrame, CQFDlgContFloatFrmBase)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_MESSAGE(kTitleClose, OnTitleClose)
ON_MESSAGE(kTitleFloatOut, OnTitleFloatOut)
ON_WM_DESTROY()
ON_REGISTERED_MESSAGE(kDialogSpecialKey, OnSpecialKey)
END_MESSAGE_MAP()

CQFSelectorFrame::CQFSelectorFrame(bool tabbedContainer, UINT templateId)
    : CQFDlgContFloatFrmBase(tabbedContainer, templateId) {}

void CQFSelectorFrame::SetupTitleBar(Gdiplus::Font* bold, Gdiplus::Font* thin) {
    // The float-out button needs both an owner container and permission from CanFloatOut.
    titleBar_.SetVisibleButtons(owner_ && CanFloatOut() ? kButtonClose | kButtonFloatOut : kButtonClose);
    titleBar_.SetFonts(thin, bold);
}

// Restarts the idle period from zero. With eight ticks needed, the fast timer closes an unused
// frame after about 0.8 seconds (8 * 100 ms) and the slow one after about 4 seconds.
void CQFSelectorFrame::StartCloseTimer(bool fast) {
    if (!m_hWnd) return;
    KillTimer(kCloseTimer);
    m_nIdleTicks = 0;
    if (GetTabsTimeoutEnabled()) SetTimer(kCloseTimer, fast ? 100 : 500, nullptr);
}

// Stops both timers and clears the shared count, so the next showing begins with a full idle
// period.
void CQFSelectorFrame::PrepareClose() {
    if (!m_hWnd) return;
    m_nIdleTicks = 0;
    KillTimer(kCloseTimer);
    KillTimer(kLeaveTimer);
}

// With a live bar window the call is synchronous and returns the bar's answer; wParam 1 tells it
// that the timeout, not the user, asked. The frame does not hide itself on that path.
int CQFSelectorFrame::Close(bool byTimeout) {
    if (m_pOwnerBar) {
        CWnd* bar = m_pOwnerBar->GetBarWnd();
        if (bar && bar->m_hWnd)
            return static_cast<int>(bar->SendMessage(kSelectorFrameOnClosed, byTimeout ? 1 : 0,
                                                     reinterpret_cast<LPARAM>(m_hWnd)));
    }
    if (m_hWnd) ShowWindow(SW_HIDE);
    PrepareClose();
    return 0;
}

void CQFSelectorFrame::UpdateFrameStyle() {
    m_bSizableSideways = container_.m_hWnd && container_.HasStretchedResizablePage();
    m_bSizableDownwards = container_.m_hWnd && container_.HasResizablePage();
    // The frame keeps its dialog frame: its own edges are sized below.
    if (m_hWnd) ModifyStyle(WS_THICKFRAME, WS_DLGFRAME, SWP_FRAMECHANGED);
    // A drag in progress ends here, since the edge being held may no longer be sizable.
    m_nEdgesHeld = 0;
    // Without a container window the minimums are -1, and ResizeToPoint ignores a minimum that is
    // not above 0.
    m_nMinHeight = container_.m_hWnd ? container_.GetMinHeightSum() : -1;
    m_nMinWidth = container_.m_hWnd ? container_.GetMinWidthSum() : -1;
}

void CQFSelectorFrame::OnDragFinished() {
    if (m_pOwnerBar) m_pOwnerBar->KeepFramePosition();
}

// Leaves a strip of kEdge pixels uncovered at each sizable edge, so the mouse reaches the frame
// there and not the container. A sideways sizable frame given width 200 places the container 3
// pixels further right and 194 wide.
void CQFSelectorFrame::PlaceContainer(int x, int y, int width, int height) {
    if (m_bSizableSideways) {
        x += kEdge;
        width -= 2 * kEdge;
    }
    if (m_bSizableDownwards) height -= kEdge;
    CQFDlgContFloatFrmBase::PlaceContainer(x, y, std::max(0, width), std::max(0, height));
}

// Adds the margins that PlaceContainer takes away; the two must stay in step or the container gets
// a size other than the one it asked for.
void CQFSelectorFrame::CalcContentRect(RECT* rect) {
    CQFDlgContFloatFrmBase::CalcContentRect(rect);
    if (m_bSizableSideways) rect->right += 2 * kEdge;
    if (m_bSizableDownwards) rect->bottom += kEdge;
}

void CQFSelectorFrame::OnOK() {
    if (m_pOwnerBar) m_pOwnerBar->CloseFrameNow();
}

void CQFSelectorFrame::OnCancel() {
    if (m_pOwnerBar) m_pOwnerBar->CloseFrameNow();
}

BOOL CQFSelectorFrame::PreTranslateMessage(MSG* pMsg) {
    // The target window is checked so that Escape pressed outside this frame is left alone.
    // Returning TRUE ends the handling of the key here.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && IsAncestorOrSelf(m_hWnd, pMsg->hwnd)) {
        Close(false);
        return TRUE;
    }
    return CQFDlgContFloatFrmBase::PreTranslateMessage(pMsg);
}

// Takes client coordinates and may combine bits at a corner. In a client area 200 wide, x up to 3
// is the left edge and x from 197 on is the right one.
int CQFSelectorFrame::EdgesAt(CPoint point) const {
    if (!m_bSizableSideways && !m_bSizableDownwards) return 0;
    CRect client;
    GetClientRect(&client);
    int edges = 0;
    if (m_bSizableSideways) {
        if (point.x <= kEdge) edges |= kLeft;
        if (point.x >= client.Width() - kEdge) edges |= kRight;
    }
    if (m_bSizableDownwards && point.y >= client.Height() - kEdge) edges |= kBottom;
    return edges;
}

void CQFSelectorFrame::ResizeToPoint(CPoint point) {
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The minimums describe the content, so the non-client part is added before they are compared
    // with the window's size.
    const int ncWidth = window.Width() - client.Width();
    const int ncHeight = window.Height() - client.Height();
    CRect r = window;
    if (m_nEdgesHeld & kLeft) {
        // Client x is measured from the left edge, so it is itself the distance to move. At the
        // minimum the left side is recomputed from the right, which keeps the opposite edge still.
        r.left += point.x;
        if (m_nMinWidth > 0 && r.Width() < m_nMinWidth + ncWidth + 6)
            r.left = r.right - (m_nMinWidth + ncWidth + 6);
    }
    if (m_nEdgesHeld & kBottom) {
        POINT bottom{0, point.y};
        ClientToScreen(&bottom);
        // The pointer's screen position plus the distance from the client bottom to the window
        // bottom, so the lower border stays below the pointer.
        r.bottom = bottom.y + (window.bottom - [&] {
                       POINT p{0, client.bottom};
                       ClientToScreen(&p);
                       return p.y;
                   }());
        const int least = container_.CaptionHeight() + m_nMinHeight + ncHeight + 4;
        if (m_nMinHeight > 0 && r.Height() < least) r.bottom = r.top + least;
    }
    if (m_nEdgesHeld & kRight) {
        // Moves by the overshoot: x 210 in a client area 200 wide adds 10 pixels.
        r.right += point.x - client.Width();
        if (m_nMinWidth > 0 && r.Width() < ncWidth + m_nMinWidth + 6)
            r.right = r.left + ncWidth + m_nMinWidth + 6;
    }
    Invalidate(TRUE);
    MoveWindow(&r);
}

void CQFSelectorFrame::OnMouseMove(UINT nFlags, CPoint point) {
    CQFDlgContFloatFrmBase::OnMouseMove(nFlags, point);
    // During a drag the held edges decide the cursor, because the pointer may have left the edge
    // strip.
    const int edges = m_nEdgesHeld ? m_nEdgesHeld : EdgesAt(point);
    LPCSTR cursor = nullptr;
    if ((edges & kBottom) && (edges & kLeft))
        cursor = IDC_SIZENESW;
    else if ((edges & kBottom) && (edges & kRight))
        cursor = IDC_SIZENWSE;
    else if (edges & kBottom)
        cursor = IDC_SIZENS;
    else if (edges & (kLeft | kRight))
        cursor = IDC_SIZEWE;
    if (cursor) ::SetCursor(::LoadCursorA(nullptr, cursor));
    if (m_nEdgesHeld) ResizeToPoint(point);
}

void CQFSelectorFrame::OnLButtonDown(UINT nFlags, CPoint point) {
    CQFDialogImpl::OnLButtonDown(nFlags, point);
    // Any capture the handler above left with the frame is dropped first; it is taken again for an
    // edge drag.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    const int edges = EdgesAt(point);
    if (edges) {
        SetCapture();
        m_nEdgesHeld = edges;
    }
}

void CQFSelectorFrame::OnLButtonUp(UINT nFlags, CPoint point) {
    CQFDlgContFloatFrmBase::OnLButtonUp(nFlags, point);
    if (!m_nEdgesHeld) return;
    // The last resize must come before the edges are cleared, since ResizeToPoint reads them.
    ResizeToPoint(point);
    m_nEdgesHeld = 0;
    ::ReleaseCapture();
    if (CWnd* main = GetAppMainWnd(); main && main->m_hWnd) main->SetFocus();
}

void CQFSelectorFrame::OnClose() {
    Close(false);
}

bool CQFSelectorFrame::IsFrameInUse(CWnd* frame) {
    if (!frame || !frame->m_hWnd) return false;
    // Any capture held in this thread keeps the frame open, even if it belongs to another window.
    if (::GetCapture()) return true;
    if (CursorIn(frame->m_hWnd)) return true;
    HWND w = ::GetFocus();
    while (w) {
        if (w == frame->m_hWnd) return true;
        // Both answers carry window addresses: only windows of this process are asked.
        if (fm::IsWindowOfThisProcess(w)) {
            const LRESULT preview = ::SendMessageA(w, kGetPreviewOwner, 0, 0);
            if (preview) {
                auto* owner = reinterpret_cast<CWnd*>(preview);
                if (owner->m_hWnd == frame->m_hWnd) return true;
                // The walk continues above the preview's owner, so a preview window outside the
                // frame's parent chain is still traced back to it.
                w = ::GetParent(owner->m_hWnd);
                continue;
            }
            // Starts as null because a zero result alone does not prove that an owner was filled
            // in.
            CWnd* focusOwner = nullptr;
            if (fm::SendWithAddresses(w, kFocusBarGetOwner, reinterpret_cast<WPARAM>(&focusOwner), 0) == 0 &&
                focusOwner && focusOwner->m_hWnd) {
                if (CursorIn(focusOwner->m_hWnd) || IsAncestorOrSelf(frame->m_hWnd, focusOwner->m_hWnd))
                    return true;
            }
        }
        w = ::GetParent(w);
    }
    return false;
}

void CQFSelectorFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kCloseTimer && nIDEvent != kLeaveTimer) {
        CQFDlgContFloatFrmBase::OnTimer(nIDEvent);
        return;
    }
    // The setting switches off kCloseTimer but not kLeaveTimer. One tick in use clears the count,
    // so the idle ticks must be consecutive.
    if ((nIDEvent == kCloseTimer && !GetTabsTimeoutEnabled()) || IsFrameInUse(this)) {
        m_nIdleTicks = 0;
        return;
    }
    if (++m_nIdleTicks >= kIdleTicksToClose) {
        m_nIdleTicks = 0;
        KillTimer(kLeaveTimer);
        Close(true);
    }
}

LRESULT CQFSelectorFrame::OnTitleClose(WPARAM, LPARAM) {
    Close(false);
    if (CWnd* main = GetAppMainWnd(); main && main->m_hWnd) main->SetFocus();
    return 0;
}

LRESULT CQFSelectorFrame::OnTitleFloatOut(WPARAM, LPARAM) {
    // The multi-dialog container, which owns the floaters, turns the open entry into one here.
    auto* multi = dynamic_cast<CQFMultiDlgContainer*>(owner_);
    // The cast also gives null when there is no owner, and then the command does nothing.
    if (!multi) return 0;
    CRect window;
    GetWindowRect(&window);
    multi->FloatSelectorEntry(window);
    return 0;
}

void CQFSelectorFrame::OnDestroy() {
    if (!m_bClosing) {
        // Set before Close so that a nested call cannot report the closing twice. The bar is told
        // while the window handle still exists.
        m_bClosing = true;
        Close(false);
    }
    CQFDlgContFloatFrmBase::OnDestroy();
}

LRESULT CQFSelectorFrame::OnSpecialKey(WPARAM wParam, LPARAM) {
    if (wParam == VK_ESCAPE) return OnTitleClose(0, 0);
    if (wParam == VK_RETURN)
        if (auto* edit = dynamic_cast<CQFEdit*>(CWnd::FromHandlePermanent(::GetFocus())))
            edit->NotifyChange(false);
    return 0;
}
