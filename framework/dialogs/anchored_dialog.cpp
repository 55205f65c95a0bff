// CQFDialogWithChildren, CQFDialogWithClient and CQFDialogAndContainer.
#include "framework/dialogs/anchored_dialog.h"

#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

#include <algorithm>
#include <cstring>

namespace {

// WM_SETICON's wParam for the big icon.
constexpr WPARAM kIconBig = 1;

// One edge by its mode, from the client range at attachment (a0, a1) to the current (b0, b1).
LONG MoveEdge(LONG edge, int32_t mode, LONG a0, LONG a1, LONG b0, LONG b1) {
    // Each mode adds the shift of one reference point, so the edge keeps its distance from it.
    // When a width of 400 grows to 500, an edge at 100 stays there in mode 0, moves to 150 in mode
    // 2 (250 - 200) and to 200 in mode 3.
    switch (mode) {
    case 1:
        return edge + (b0 - a0);
    case 2:
        return edge + ((b0 + b1) / 2 - (a0 + a1) / 2);
    case 3:
        return edge + (b1 - a1);
    default:
        return edge;
    }
}

} // namespace

// --- ChildAnchor

ChildAnchor::ChildAnchor(UINT id, const AnchorModes& anchorModes) : modes(anchorModes), controlId(id) {}

ChildAnchor::ChildAnchor(CWnd* child, const AnchorModes& anchorModes) : modes(anchorModes), window(child) {
    // Without a window there is nothing to measure: rect stays empty and dialog null, which is
    // what OnSize tests to skip an anchor.
    if (!child || !child->m_hWnd) return;
    HWND parent = ::GetParent(child->m_hWnd);
    ::GetWindowRect(child->m_hWnd, &rect);
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect.left));
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect.right));
    // This lets a window anchored after OnInitDialog take part in OnSize; an anchor added by
    // control id that late keeps a null dialog and is skipped.
    dialog = CWnd::FromHandle(parent);
    ::GetClientRect(parent, &clientAtAttach);
}

// Edges are computed from the rectangle at attachment, not from where the control stands now, so
// rounding in the centre mode cannot build up over many resizes. Left 0 with right 3 stretches: a
// control from 10 to 390 in a width of 400 spans 10 to 490 at 500.
bool ChildAnchor::Place(const RECT& client, RECT* placed) const {
    const RECT& a = clientAtAttach;
    RECT r = rect;
    r.left = MoveEdge(rect.left, modes.left, a.left, a.right, client.left, client.right);
    r.right = MoveEdge(rect.right, modes.right, a.left, a.right, client.left, client.right);
    r.top = MoveEdge(rect.top, modes.top, a.top, a.bottom, client.top, client.bottom);
    r.bottom = MoveEdge(rect.bottom, modes.bottom, a.top, a.bottom, client.top, client.bottom);
    *placed = r;
    return true;
}

bool ChildAnchor::Differs(HWND control, const RECT& placed) {
    RECT now;
    ::GetWindowRect(control, &now);
    HWND parent = ::GetParent(control);
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&now.left));
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&now.right));
    // RECT is four LONGs without padding, so comparing bytes compares the coordinates.
    return std::memcmp(&now, &placed, sizeof now) != 0;
}

// --- CQFDialogWithChildren

IMPLEMENT_DYNAMIC(CQFDialogWithChildren, CQFDialogImpl)

BEGIN_MESSAGE_MAP(CQFDialogWithChildren, CQFDialogImpl)
ON_WM_SIZE()
END_MESSAGE_MAP()

CQFDialogWithChildren::CQFDialogWithChildren(UINT templateId, CWnd* parent, CQBScope* scope,
                                             UINT backgroundId, UINT leftStripId, UINT overlayId)
    : CQFDialogImpl(templateId, parent, scope, backgroundId, leftStripId, overlayId),
      anchors_(new std::vector<ChildAnchor>) {}

CQFDialogWithChildren::~CQFDialogWithChildren() {
    delete anchors_;
}

void CQFDialogWithChildren::AddAnchor(UINT controlId, const AnchorModes& modes) {
    anchors_->emplace_back(controlId, modes);
}

void CQFDialogWithChildren::AddAnchor(CWnd* window, const AnchorModes& modes) {
    anchors_->emplace_back(window, modes);
}

// AddAnchors runs first so that the loop finds its anchors. An anchor by id is measured here; one
// by window keeps the rectangle from its constructor but takes this client area as its reference,
// so the two must belong to the same dialog size.
BOOL CQFDialogWithChildren::OnInitDialog() {
    AddAnchors();
    CRect client;
    GetClientRect(&client);
    for (ChildAnchor& anchor : *anchors_) {
        anchor.dialog = this;
        anchor.clientAtAttach = client;
        if (!anchor.window)
            if (CWnd* item = GetDlgItem(static_cast<int>(anchor.controlId))) {
                item->GetWindowRect(&anchor.rect);
                ScreenToClient(&anchor.rect);
            }
    }
    CQFDialogImpl::OnInitDialog();
    return TRUE;
}

void CQFDialogWithChildren::OnSize(UINT nType, int cx, int cy) {
    CQFDialogImpl::OnSize(nType, cx, cy);
    // A minimised dialog has no useful size to arrange controls in, so they keep their places
    // until it is restored.
    if (cx == 0 || cy == 0 || (nType != SIZE_RESTORED && nType != SIZE_MAXIMIZED) || anchors_->empty())
        return;
    HDWP batch = ::BeginDeferWindowPos(static_cast<int>(anchors_->size()));
    if (!batch) return;
    CRect client;
    GetClientRect(&client);
    for (const ChildAnchor& anchor : *anchors_) {
        if (!anchor.dialog) continue;
        HWND control =
            anchor.window ? anchor.window->m_hWnd : ::GetDlgItem(m_hWnd, static_cast<int>(anchor.controlId));
        if (!control) continue;
        RECT placed;
        // Back at the size of attachment the control goes back to its own rectangle, so a
        // dialog restored to that size shows its first layout again.
        if (!anchor.Place(client, &placed) || !ChildAnchor::Differs(control, placed)) continue;
        // DeferWindowPos may hand back a different handle, so the result has to replace batch.
        // Null means the batch failed, and EndDeferWindowPos is then not called.
        batch = ::DeferWindowPos(batch, control, nullptr, placed.left, placed.top, placed.right - placed.left,
                                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (batch) ::EndDeferWindowPos(batch);
}

// --- CQFDialogWithClient

IMPLEMENT_DYNAMIC(CQFDialogWithClient, CQFDialogWithChildren)

BOOL CQFDialogWithClient::OnInitDialog() {
    CQFDialogWithChildren::OnInitDialog();
    CRect rect;
    GetClientRect(&rect);
    if (const UINT placeholder = GetClientPlaceholderId())
        if (CWnd* item = GetDlgItem(static_cast<int>(placeholder))) {
            // The placeholder's place is read while its window still exists. Without a
            // placeholder, rect stays the whole client area.
            item->GetWindowRect(&rect);
            ScreenToClient(&rect);
            item->DestroyWindow();
        }
    AnchorModes modes;
    // The window has to stand at its first place when CreateClient returns, because the anchor
    // captures its rectangle here. If modes is left untouched, all four edges stay fixed.
    if (CreateClient(rect, &client_, &modes) && client_) AddAnchor(client_, modes);
    return TRUE;
}

// --- CQFDialogAndContainer

IMPLEMENT_DYNAMIC(CQFDialogAndContainer, CQFDialogImpl)

BEGIN_MESSAGE_MAP(CQFDialogAndContainer, CQFDialogImpl)
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_PAINT()
END_MESSAGE_MAP()

CQFDialogAndContainer::CQFDialogAndContainer(UINT templateId, CWnd* parent, CQBScope* scope,
                                             UINT backgroundId, UINT leftStripId, UINT overlayId,
                                             uint32_t paintFlags)
    : CQFDialogImpl(templateId, parent, scope, backgroundId, leftStripId, overlayId),
      paintFlags_(paintFlags) {}

// In a host, the old part is removed before the pointer is replaced; the new one is not added to
// the host here. The old window is not destroyed.
void CQFDialogAndContainer::SetMainPart(CWnd* window, int value) {
    if (state_ == kInHost && host_ && host_->GetContainerWnd() && host_->GetContainerWnd()->m_hWnd &&
        mainPart_)
        host_->RemoveDialog(mainPart_);
    mainPart_ = window;
    mainValue_ = value;
    LayoutParts();
}

void CQFDialogAndContainer::SetContainerPart(CQFDialogContainer* container, int value, uint32_t sideFlags) {
    if (state_ == kInHost && host_ && host_->GetContainerWnd() && host_->GetContainerWnd()->m_hWnd &&
        containerPart_)
        host_->RemoveDialog(containerPart_);
    containerPart_ = container;
    containerValue_ = value;
    sideFlags_ = sideFlags;
    LayoutParts();
}

void CQFDialogAndContainer::SetPartMargins(int left, int top, int right, int bottom) {
    margins_[0] = left;
    margins_[1] = top;
    margins_[2] = right;
    margins_[3] = bottom;
    LayoutParts();
}

// Opens only from kClosed; in any other state it returns 3 without creating a window.
INT_PTR CQFDialogAndContainer::DoModal() {
    if (state_ != kClosed) return 3;
    return CDialog::DoModal();
}

void CQFDialogAndContainer::TakePartsOut() {
    if (state_ != kInHost) return;
    if (host_ && host_->GetContainerWnd() && host_->GetContainerWnd()->m_hWnd) {
        // With a container part, the main part sits inside it and is taken out there first; only
        // then does the container part leave the host. Without one, the main part is directly in
        // the host.
        if (containerPart_) {
            containerPart_->RemoveDialog(mainPart_);
            host_->RemoveDialog(containerPart_);
        } else {
            host_->RemoveDialog(mainPart_);
        }
    }
    // The hooks are given the state the parts were shown in, so state_ is reset only after them.
    DestroyContainerPart(state_);
    DestroyMainPart(state_);
    state_ = kClosed;
}

BOOL CQFDialogAndContainer::DestroyWindow() {
    if (state_ == kInHost) {
        TakePartsOut();
    } else {
        DestroyContainerPart(state_);
        DestroyMainPart(state_);
    }
    state_ = kClosed;
    // The next OnInitDialog then records a fresh layout; the old entries hold handles of windows
    // that are about to go.
    recorded_ = false;
    initialising_ = false;
    return CWnd::DestroyWindow();
}

BOOL CQFDialogAndContainer::OnInitDialog() {
    CQFDialogImpl::OnInitDialog();
    HMODULE holder = AfxFindResourceHandle(MAKEINTRESOURCEA(2008), RT_GROUP_ICON);
    icon_ = ::LoadIconA(holder, MAKEINTRESOURCEA(2008));
    if (icon_) SendMessage(WM_SETICON, kIconBig, reinterpret_cast<LPARAM>(icon_));
    state_ = kOwnDialog;
    // Setters called from the two hooks lay out the parts at once; the flag holds back
    // OnPartsLaidOut until both hooks have run. state_ is set earlier because LayoutParts works
    // only in kOwnDialog.
    initialising_ = true;
    CreateMainPart(0, 0, 1);
    CreateContainerPart(nullptr, 1);
    initialising_ = false;
    LayoutParts();
    // Recording waits until the parts exist, so that RecordLayout can recognise their windows and
    // leave them to LayoutParts.
    if (!recorded_) {
        CRect client;
        GetClientRect(&client);
        RecordLayout(client.Width(), client.Height());
    }
    return TRUE;
}

// The given size becomes the minimum for OnSizeParts. A control starting beyond the middle follows
// the far edge: in 400 by 300, one at 250, 100 gets follow 2 and moves to 350, 100 when the width
// becomes 500. One at exactly 200 stays.
void CQFDialogAndContainer::RecordLayout(int width, int height) {
    minWidth_ = width;
    minHeight_ = height;
    recorded_ = true;
    layout_.clear();
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if ((mainPart_ && child == mainPart_->m_hWnd) || (containerPart_ && child == containerPart_->m_hWnd))
            continue;
        CRect r;
        ::GetWindowRect(child, &r);
        ScreenToClient(&r);
        uint32_t follow = 0;
        if (r.left > width / 2) follow |= 2;
        if (r.top > height / 2) follow |= 8;
        layout_.push_back({child, r.left, r.top, r.Width(), r.Height(), follow});
    }
}

void CQFDialogAndContainer::OnSizeParts(UINT type, int width, int height) {
    // Size messages sent while the dialog is being created arrive before there is a layout to
    // move.
    if (!recorded_) return;
    // Below the recorded size the offsets stay 0 instead of turning negative, so the controls keep
    // their first places.
    width = std::max(width, minWidth_);
    height = std::max(height, minHeight_);
    CQFDialogImpl::OnSize(type, width, height);
    for (const Recorded& r : layout_) {
        if (!::IsWindow(r.window)) continue;
        const int x = r.left + ((r.follow & 2) ? width - minWidth_ : 0);
        const int y = r.top + ((r.follow & 8) ? height - minHeight_ : 0);
        ::MoveWindow(r.window, x, y, r.width, r.height, TRUE);
    }
    LayoutParts();
}

void CQFDialogAndContainer::OnShowParts(WPARAM, LPARAM) {
    if (state_ != kClosed) return;
    Default();
    LayoutParts();
}

// Needs both parts and the dialog's own window. With no margins and a client width of 1000, side
// flag 1 puts the container part at 0 to 300 and the main part at 300 to 1000; flag 2 gives 700 to
// 1000 and 0 to 700. Flag 1 wins when both are set.
void CQFDialogAndContainer::LayoutParts() {
    if (!mainPart_ || !containerPart_ || !m_hWnd || state_ != kOwnDialog) return;
    CRect client;
    GetClientRect(&client);
    const int top = margins_[1], bottom = client.bottom - margins_[3];
    CRect part, main;
    if (sideFlags_ & 1) {
        part.SetRect(margins_[0], top, kContainerWidth, bottom);
        main.SetRect(kContainerWidth, top, client.right - margins_[2], bottom);
    } else if (sideFlags_ & 2) {
        part.SetRect(client.right - margins_[2] - kContainerWidth, top, client.right - margins_[2], bottom);
        main.SetRect(margins_[0], top, part.left, bottom);
    } else {
        return;
    }
    if (containerPart_->m_hWnd) containerPart_->MoveWindow(&part, TRUE);
    if (mainPart_->m_hWnd) mainPart_->MoveWindow(&main, TRUE);
    if (!initialising_) OnPartsLaidOut();
}

void CQFDialogAndContainer::OnSize(UINT nType, int cx, int cy) {
    OnSizeParts(nType, cx, cy);
}

void CQFDialogAndContainer::OnShowWindow(BOOL bShow, UINT nStatus) {
    OnShowParts(static_cast<WPARAM>(bShow), static_cast<LPARAM>(nStatus));
}

void CQFDialogAndContainer::OnPaint() {
    // Constructed before the flag test because CPaintDC validates the update region; without that,
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!(paintFlags_ & 1)) return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    Gdiplus::Bitmap composed(client.Width(), client.Height(), Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics canvas(&composed);
        CRect screen = client;
        ClientToScreen(&screen);
        DrawChildBackground(&canvas, &screen);
    }
    // Alternate filling leaves out areas enclosed twice, so a part's rectangle inside the client
    // rectangle becomes a hole and the background is not painted over that part. Flag 2 cuts out
    // the main part, flag 4 the container part.
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    path.AddRectangle(
        Gdiplus::RectF(0, 0, static_cast<float>(client.Width()), static_cast<float>(client.Height())));
    auto hole = [&](CWnd* part) {
        if (!part || !part->m_hWnd) return;
        CRect r;
        part->GetWindowRect(&r);
        ScreenToClient(&r);
        path.AddRectangle(Gdiplus::RectF(static_cast<float>(r.left), static_cast<float>(r.top),
                                         static_cast<float>(r.Width()), static_cast<float>(r.Height())));
    };
    if (paintFlags_ & 2) hole(mainPart_);
    if (paintFlags_ & 4) hole(containerPart_);
    Gdiplus::TextureBrush texture(&composed);
    Gdiplus::Graphics graphics(dc.m_hDC);
    graphics.FillPath(&texture, &path);
}
