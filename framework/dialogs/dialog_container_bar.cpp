/*
 * Keeps a docked bar in step with the dialog container inside it. Several forwarded operations
 * end, on success, in UpdateVisibility, which compares the container's visible page count with the
 * bar's state, shows or hides the bar and has the frame lay itself out again; container messages
 * reach the same method through a short timer. That layout calls CalcFixedLayout, whose width
 * comes from m_nWidth. Dragging the edge strip writes the same field, and zero in it lets the
 * container propose a width.
 */
#include "framework/dialogs/dialog_container_bar.h"

#include "framework/app/qf_winapp.h"
#include "framework/controls/toolbar/toolbar_manager.h"
#include "framework/messages/registered_messages.h"
#include "framework/toolbars/toolbar_manager.h"
#include "platform/gdi/draw.h"
#include "platform/mfc/gdi_objects.h"

#include <algorithm>

namespace fm = framework::messages;

namespace {
// ON_REGISTERED_MESSAGE stores the address of the id, so both ids must be variables; their values
// are known only at run time.
const UINT kSizeChanged = fm::Register(fm::kSizeChanged);
const UINT kLayoutEnabled = fm::Register(fm::kLayoutEnabled);
} // namespace

IMPLEMENT_DYNAMIC(CQFDlgContBar, CControlBar)

BEGIN_MESSAGE_MAP(CQFDlgContBar, CControlBar)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SIZE()
ON_WM_TIMER()
ON_REGISTERED_MESSAGE(kSizeChanged, OnContainerChanged)
ON_REGISTERED_MESSAGE(kLayoutEnabled, OnContainerChanged)
ON_MESSAGE(CQFDlgContBar::kDeleteQueued, OnDeleteQueued)
END_MESSAGE_MAP()

CQFDlgContBar::CQFDlgContBar(int barId) : m_nBarId(barId) {}

// The container's window goes before its object. Objects still in queued_ are freed here, because
// messages posted to a destroyed window are not delivered.
CQFDlgContBar::~CQFDlgContBar() {
    if (m_pContainer && m_pContainer->m_hWnd) m_pContainer->DestroyWindow();
    delete m_pContainer;
    for (CObject* object : queued_)
        delete object;
}

BOOL CQFDlgContBar::Create(CWnd* parent, UINT containerId, DWORD containerStyle) {
    if (!CreateBar(CBRS_ALIGN_RIGHT | WS_CHILD | WS_VISIBLE, parent, 1)) return FALSE;
    // AlignedLeft reads this member, so it decides the side of the sizing strip and the direction
    // in which a drag widens the bar.
    m_dwStyle = CBRS_ALIGN_RIGHT;
    SetWindowText("QFDlgContBar");
    if (!m_pContainer) {
        CQFWinApp* app = GetQFApp();
        m_pContainer = app ? app->CreateDockedDialogContainer() : nullptr;
        if (!m_pContainer) m_pContainer = new CQFDialogContainer(false);
    }
    // An empty rectangle is enough, because OnSize fits the container to the client area.
    const CRect empty(0, 0, 0, 0);
    return m_pContainer->Create(this, &empty, containerStyle, containerId);
}

CSize CQFDlgContBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    int width = m_nWidth;
    const bool hasPages = m_pContainer && m_pContainer->GetPageCount() > 0;
    const bool unlocked = m_pContainer && m_pContainer->LayoutLockCount() == 0;
    if (unlocked && m_nWidth == 0 && hasPages) width = m_pContainer->GetContentWidth(true, false);
    // A width raised to the minimum is not remembered: the next layout asks the container again.
    bool raised = false;
    // With m_nWidth 0 and a content width of 20, the bar gets 30 and m_nWidth stays 0; a later
    // content width of 180 is then picked up and kept. A locked container with m_nWidth 0 also
    // gets 30, without being asked.
    if (hasPages && width < kMinWidth) {
        m_nWidth = 0;
        width = kMinWidth;
        raised = true;
    }
    if (hasPages && unlocked && m_nWidth == 0 && !raised) m_nWidth = width;
    if (bStretch) return bHorz ? CSize(32767, 200) : CSize(width, 32767);
    return {width, 200};
}

bool CQFDlgContBar::Visibly(bool done) {
    if (!done) return false;
    UpdateVisibility(false);
    return true;
}

bool CQFDlgContBar::AddedVisibly(bool done) {
    if (!done) return false;
    // The first page is laid out before UpdateVisibility can trigger a frame layout that asks for
    // the content width.
    if (m_pContainer->GetPageCount() == 1) m_pContainer->ForceLayout();
    UpdateVisibility(false);
    return true;
}

bool CQFDlgContBar::AddDialog(int id, CWnd* window, uint32_t flags, void* placement, int titleId) {
    // Forgets the remembered width, even one the user dragged, so that the next layout can measure
    // the content with the new page.
    m_nWidth = 0;
    return AddedVisibly(m_pContainer->AddDialog(id, window, flags, placement, titleId));
}

bool CQFDlgContBar::InsertDialog(int position, int id, CWnd* window, uint32_t flags, void* placement,
                                 int titleId) {
    m_nWidth = 0;
    return AddedVisibly(m_pContainer->InsertDialog(position, id, window, flags, placement, titleId));
}

bool CQFDlgContBar::IsSwitchedOff() const {
    if (m_nBarId == 0) return false;
    // Only a bar the manager knows can be switched off in its configuration.
    auto* manager = dynamic_cast<CQFToolBarManager*>(GetToolBarManager());
    if (!manager) return false;
    const QFToolbarEntry* entry = manager->FindToolbar(static_cast<uint32_t>(m_nBarId));
    return entry && !manager->IsBarVisible(static_cast<uint32_t>(m_nBarId));
}

void CQFDlgContBar::RecalcFrame(bool topLevel) {
    CWnd* wnd = GetParent();
    CFrameWnd* frame = nullptr;
    while (wnd) {
        if (auto* f = dynamic_cast<CFrameWnd*>(wnd)) {
            // Each frame found replaces the previous one, so with topLevel the outermost frame
            // wins; otherwise the nearest one does.
            frame = f;
            if (!topLevel) break;
        }
        wnd = wnd->GetParent();
    }
    if (frame) frame->RecalcLayout(TRUE);
}

void CQFDlgContBar::UpdateVisibility(bool force) {
    if (!m_pContainer || m_pContainer->LayoutLockCount() != 0) return;
    CRect containerRect(0, 0, 0, 0);
    // Measured before the bar is shown or hidden, since the tests below need the width the
    // container had until now.
    if (m_pContainer->m_hWnd) m_pContainer->GetWindowRect(&containerRect);
    if (m_pContainer->GetVisiblePageCount() > 0) {
        // A bar switched off in the manager is left as it is, even when force is set.
        if (IsSwitchedOff()) return;
        if (!IsBarVisible()) {
            ShowBar(true);
            RecalcFrame(false);
            return;
        }
        if (containerRect.Width() == 0) force = true;
    } else if (IsBarVisible()) {
        ShowBar(false);
        // A container 200 pixels wide leaves a gap, so the frame must lay out again; one of width
        // 0 took no room.
        if (containerRect.Width() >= 1) force = true;
    }
    if (force) RecalcFrame(false);
}

void CQFDlgContBar::QueueDelete(CObject* object) {
    if (!object) return;
    // Listed before posting, because OnDeleteQueued ignores pointers it cannot find here.
    queued_.push_back(object);
    PostMessage(kDeleteQueued, 0, reinterpret_cast<LPARAM>(object));
}

void CQFDlgContBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    if (!lpncsp) return;
    // rgrc[0] enters as the window rectangle and leaves as the client area. Docked right, a window
    // from 100 to 300 gets a client area from 103 to 300; the clamp keeps a very narrow bar from
    // turning inside out.
    RECT& r = lpncsp->rgrc[0];
    if (AlignedLeft())
        r.right = std::max(r.left, r.right - kEdge);
    else
        r.left = std::min(r.right, r.left + kEdge);
}

void CQFDlgContBar::OnNcPaint() {
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    CRect strip(0, 0, kEdge, window.Height());
    if (AlignedLeft()) strip.OffsetRect(window.Width() - kEdge, 0);
    DrawEdge(dc.GetSafeHdc(), &strip, EDGE_RAISED, BF_LEFT);
    DrawEdge(dc.GetSafeHdc(), &strip, EDGE_RAISED, BF_RIGHT);
}

BOOL CQFDlgContBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // The strip cut off in OnNcCalcSize has no hit code of its own and reports HTNOWHERE, which
    // marks it as the sizing edge.
    if (nHitTest != HTNOWHERE) return CControlBar::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
    if (message == WM_LBUTTONDOWN) {
        // Without the capture, moves and the button release outside the bar would not arrive here.
        SetCapture();
        m_bSizing = true;
    }
    return TRUE;
}

void CQFDlgContBar::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bSizing) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
        int width = m_nWidth;
        if (AlignedLeft()) {
            CRect client;
            GetClientRect(&client);
            const int offset = point.x - client.right;
            if (offset > 0 || width + offset > 0) width += offset;
        } else {
            // Client x is negative left of the bar: width 200 and x -15 give 215.
            width = m_nWidth - point.x;
        }
        width = std::max(width, kMinWidth);
        if (width != m_nWidth) {
            m_nWidth = width;
            RecalcFrame(true);
        }
    }
    CControlBar::OnMouseMove(nFlags, point);
}

void CQFDlgContBar::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_bSizing) {
        CControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    ::ReleaseCapture();
    m_bSizing = false;
}

void CQFDlgContBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    if (m_pContainer && m_pContainer->m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_pContainer->MoveWindow(&client);
    }
}

LRESULT CQFDlgContBar::OnContainerChanged(WPARAM, LPARAM) {
    // Restarting the timer merges bursts: messages at 0, 30 and 60 ms lead to one update at about
    // 135 ms.
    KillTimer(kVisibilityTimer);
    SetTimer(kVisibilityTimer, 75, nullptr);
    return 0;
}

void CQFDlgContBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kVisibilityTimer) {
        CControlBar::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kVisibilityTimer);
    UpdateVisibility(false);
}

LRESULT CQFDlgContBar::OnDeleteQueued(WPARAM, LPARAM lParam) {
    // Anyone can post this message: only an object this bar queued itself is deleted.
    auto* object = reinterpret_cast<CObject*>(lParam);
    auto it = std::find(queued_.begin(), queued_.end(), object);
    if (it == queued_.end()) return 0;
    queued_.erase(it);
    delete object;
    return 0;
}
