// CQFDialogBase: placement and item helpers.
#include "framework/dialogs/qf_dialog.h"

#include "framework/messages/registered_messages.h"
#include "framework/util/drawing_helpers.h"
#include "platform/mfc/winapp.h"

#include <algorithm>

namespace fm = framework::messages;

namespace {

const UINT kIsDialogImpl = fm::Register(fm::kIsDialogImpl);

constexpr char kPlacementSection[] = "dlgPosDflt";
constexpr char kPlacementX[] = "dblClkX";
constexpr char kPlacementY[] = "dblClkY";

} // namespace

// The window is asked about itself: a CQFDialogImpl answers with its own handle, while a window
// that does not know the message normally answers 0. FromHandlePermanent finds only windows that
// already have a lasting CWnd, so the result is null otherwise and never a temporary wrapper.
CWnd* GetDialogImplFromWnd(HWND window) {
    if (!window) return nullptr;
    const LRESULT answer = ::SendMessageA(window, kIsDialogImpl, 0, 0);
    return answer ? CWnd::FromHandlePermanent(reinterpret_cast<HWND>(answer)) : nullptr;
}

IMPLEMENT_DYNAMIC(CQFDialogBase, CDialog)

BEGIN_MESSAGE_MAP(CQFDialogBase, CDialog)
ON_MESSAGE(WM_INITDIALOG, OnInitDialogMessage)
END_MESSAGE_MAP()

CQFDialogBase::CQFDialogBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// The flag is up only while the handler runs, so work that has to wait for its end can test it and
// be picked up in OnInitDialogDone. Placement comes last, when the handler has settled the
// dialog's size.
LRESULT CQFDialogBase::OnInitDialogMessage(WPARAM wParam, LPARAM lParam) {
    inInitDialog_ = true;
    const LRESULT result = HandleInitDialog(wParam, lParam);
    inInitDialog_ = false;
    // The handler may have destroyed the window, so the handle is tested again here and before
    // centring.
    if (m_hWnd) OnInitDialogDone();
    // As MFC does after WM_INITDIALOG: pop-ups ask where to go.
    if (m_hWnd && !(GetStyle() & WS_CHILD) && CheckAutoCenter()) CenterWindow();
    return result;
}

void CQFDialogBase::AutoPosition() {
    if (CheckAutoCenter()) CenterWindow();
}

// TRUE asks the caller to centre the dialog. The cursor, main window and remembered modes move the
// dialog right here and answer FALSE, so calling this is not a mere query.
BOOL CQFDialogBase::CheckAutoCenter() {
    switch (m_placementMode) {
    case kPlaceCentred:
        return TRUE;
    case kPlaceTemplate:
        return FALSE;
    case kPlaceAtCursor: {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        MoveTo(cursor.x, cursor.y, true);
        return FALSE;
    }
    case kPlaceAtMainWnd: {
        // Without a main window the dialog stays where it is and is still not centred.
        if (CWnd* main = persistence::util::GetAppMainWnd(); main && main->m_hWnd) {
            CRect frame;
            main->GetWindowRect(&frame);
            MoveTo(frame.left, frame.top, true);
        }
        return FALSE;
    }
    case kPlaceRemembered: {
        CWinApp* app = AfxGetApp();
        // The default of -1 marks an entry that was never stored; a missing application object
        // gives the same value.
        const int x = app ? static_cast<int>(app->GetProfileInt(kPlacementSection, kPlacementX, -1)) : -1;
        const int y = app ? static_cast<int>(app->GetProfileInt(kPlacementSection, kPlacementY, -1)) : -1;
        // Both coordinates must be zero or more, otherwise the dialog is centred.
        if (x >= 0 && y >= 0) {
            MoveTo(x, y, true);
            return FALSE;
        }
        return TRUE;
    }
    default:
        return CDialog::CheckAutoCenter();
    }
}

void CQFDialogBase::FitRectToMonitor(RECT& rect) {
    // The monitor of the top-left corner decides, as the dialog opens from there.
    RECT corner{rect.left, rect.top, rect.left + 1, rect.top + 1};
    // The nearest monitor is taken when the corner lies on none, so a position off every screen
    // still leads to a visible one.
    HMONITOR monitor = ::MonitorFromRect(&corner, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // On failure the rectangle keeps its requested position.
    if (!monitor || !::GetMonitorInfoA(monitor, &info)) return;
    ClampRectInto(rect, info.rcWork);
}

// Shifts the rectangle without resizing it. The left and top tests come second so that those edges
// win when it is too large. With bounds 0 to 1000, a rectangle from 900 to 1200 moves to 700 to
// 1000; one that is 1200 wide ends at 0 to 1200.
void CQFDialogBase::ClampRectInto(RECT& rect, const RECT& bounds) {
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (rect.right > bounds.right) rect.left = bounds.right - width;
    if (rect.left < bounds.left) rect.left = bounds.left;
    if (rect.bottom > bounds.bottom) rect.top = bounds.bottom - height;
    if (rect.top < bounds.top) rect.top = bounds.top;
    // The far edges are rebuilt from the size taken at the start, as only left and top were moved
    // above.
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
}

void CQFDialogBase::MoveTo(int x, int y, bool fit) {
    CRect frame;
    GetWindowRect(&frame);
    RECT moved{x, y, x + frame.Width(), y + frame.Height()};
    // A child window is positioned in its parent's client coordinates, which cannot be compared
    // with a monitor's work area.
    if (fit && !(GetStyle() & WS_CHILD)) FitRectToMonitor(moved);
    SetWindowPos(nullptr, moved.left, moved.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Has to run while the window still exists, as the position is read from it. The other placement
// modes store nothing.
void CQFDialogBase::SaveWindowPosition(int) {
    if (m_placementMode != kPlaceRemembered || !m_hWnd) return;
    CWinApp* app = AfxGetApp();
    if (!app) return;
    CRect frame;
    GetWindowRect(&frame);
    app->WriteProfileInt(kPlacementSection, kPlacementX, frame.left);
    app->WriteProfileInt(kPlacementSection, kPlacementY, frame.top);
}

void CQFDialogBase::GetItemHandle(UINT controlId, HWND* window) {
    if (!window) return;
    CWnd* item = GetItemWnd(controlId);
    *window = item ? item->m_hWnd : nullptr;
}

// The provider comes first; the dialog's own child is used when the provider has no such item or
// its item has no live window.
CWnd* CQFDialogBase::GetItemWnd(UINT controlId) {
    if (itemProvider_) {
        if (CQFDialogItemIF* item = itemProvider_->GetProvidedItem(controlId)) {
            if (CWnd* window = item->GetWnd(); window && window->m_hWnd) return window;
        }
    }
    return m_hWnd ? GetDlgItem(static_cast<int>(controlId)) : nullptr;
}

void CQFDialogBase::SetItemText(UINT controlId, const char* text) {
    SetWindowTextIfChanged(GetItemWnd(controlId), text);
}

void CQFDialogBase::ShowItem(UINT controlId, bool show) {
    ShowItemCmd(controlId, show ? SW_SHOW : SW_HIDE);
}

bool CQFDialogBase::ShowItemCmd(UINT controlId, int showCommand) {
    // A provider that reports the item as handled ends the call, so the window is not shown or
    // hidden a second time.
    if (itemProvider_ && itemProvider_->ShowProvidedItem(controlId, showCommand)) return true;
    CWnd* item = GetItemWnd(controlId);
    if (!item || !item->m_hWnd) return false;
    item->ShowWindow(showCommand);
    return true;
}

void CQFDialogBase::EnableItem(UINT controlId, bool enable) {
    if (CWnd* item = GetItemWnd(controlId); item && item->m_hWnd) item->EnableWindow(enable);
}

LRESULT CQFDialogBase::SendItemMessage(UINT controlId, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* item = GetItemWnd(controlId);
    // A missing item gives 0, which a caller cannot tell from a real answer of 0.
    return item && item->m_hWnd ? ::SendMessageA(item->m_hWnd, message, wParam, lParam) : 0;
}

// Null returns the item helpers to the dialog's own children.
void CQFDialogBase::SetItemProvider(CQFItemProviderIF* provider) {
    itemProvider_ = provider;
}

bool CQFDialogBase::IsDialogShown() {
    // With a provider its answer alone counts, whatever the window's own visibility.
    if (itemProvider_) return itemProvider_->IsDialogVisible(this);
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

// Comparing first spares the control a repaint when the text is the same. Null text counts as
// empty.
void CQFDialogBase::SetWindowTextIfChanged(CWnd* window, const char* text) {
    if (!window || !window->m_hWnd) return;
    CString current;
    window->GetWindowText(current);
    if (current == (text ? text : "")) return;
    window->SetWindowText(text ? text : "");
    HWND parent = ::GetParent(window->m_hWnd);
    // The parent repaints the area behind the control too, so a control that lets its parent show
    // through does not keep traces of the old text.
    if (parent && ::IsWindowVisible(window->m_hWnd)) {
        RECT area;
        ::GetWindowRect(window->m_hWnd, &area);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&area), 2);
        ::InvalidateRect(parent, &area, FALSE);
    }
}

// Acts only when this very window has the focus. OnInitDialog calls it before an item is disabled,
// hidden or destroyed, so that the keyboard focus is not left on a dead item.
void CQFDialogBase::MoveFocusFrom(CWnd* window) {
    if (!window || !window->m_hWnd || ::GetFocus() != window->m_hWnd) return;
    HWND parent = ::GetParent(window->m_hWnd);
    if (!parent) return;
    // The search wraps round and can come back to the same window when there is no other tab stop.
    if (HWND next = ::GetNextDlgTabItem(parent, window->m_hWnd, FALSE); next && next != window->m_hWnd)
        ::SetFocus(next);
}

// The result is in client coordinates. EnumChildWindows visits nested descendants as well as
// direct children. With no window or no matching child the rectangle is all zeros.
RECT CQFDialogBase::GetChildrenRect(bool includeHidden) {
    struct Walk {
        HWND dialog;
        bool includeHidden;
        RECT united;
        bool any;
    } walk{m_hWnd, includeHidden, {0, 0, 0, 0}, false};
    if (!m_hWnd) return walk.united;
    ::EnumChildWindows(
        m_hWnd,
        [](HWND child, LPARAM data) -> BOOL {
            // A callback for Windows cannot capture, so the running state travels through the
            // LPARAM.
            auto* w = reinterpret_cast<Walk*>(data);
            if (!w->includeHidden && !::IsWindowVisible(child)) return TRUE;
            RECT r;
            ::GetWindowRect(child, &r);
            ::MapWindowPoints(nullptr, w->dialog, reinterpret_cast<LPPOINT>(&r), 2);
            // The first rectangle replaces the zero start value. Merging with it would pull in the
            // origin: a lone child from 10 to 50 would give 0 to 50.
            if (!w->any) {
                w->united = r;
            } else {
                w->united.left = std::min(w->united.left, r.left);
                w->united.top = std::min(w->united.top, r.top);
                w->united.right = std::max(w->united.right, r.right);
                w->united.bottom = std::max(w->united.bottom, r.bottom);
            }
            w->any = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.united;
}
