// The selector floater and its sub-property floater: the list of buttons that picks the shown
// sub-property dialog, the list toggle, sizing, placing the sub-property floater under the
// selector floater, and hiding both once they have nothing left to show.
#include "framework/dialogs/selector_floater.h"

#include "framework/controls/qf_button.h"
#include "framework/dialogs/multi_dialog_container.h"
#include "framework/messages/registered_messages.h"
#include "framework/util/drawing_helpers.h"

#include <algorithm>

namespace fm = framework::messages;

namespace {

const UINT kSizeChanged = fm::Register(fm::kSizeChanged);
constexpr UINT kListFaceString = 2193;
constexpr UINT kListFontString = 2192;
constexpr UINT kToggleStyle = 0x1000000B; // visible, owner drawn
// Both floaters wait this long after a size change before checking whether they are empty.
constexpr int kHideDelayMs = 75;

// Members such as the toggle exist before and after their windows do, so the handle has to be
// tested and not just the pointer.
bool Has(CWnd* window) {
    return window && window->m_hWnd;
}

// A frame whose container shows nothing any more hides and forgets its title.
bool HideWhenEmpty(CQFDlgContFloatFrmBase& frame) {
    if (frame.Container().HasVisibleContent()) return false;
    frame.ShowWindow(SW_HIDE);
    // RefreshSize sets a title only while the caption is empty, so clearing it lets the next
    // dialog name the frame.
    frame.TitleBar().SetOverrideCaption("");
    frame.SetWindowText("");
    return true;
}

} // namespace

// --- CQFDialogSubPropFloater

IMPLEMENT_DYNAMIC(CQFDialogSubPropFloater, CQFDlgContFloatFrmBase)

BEGIN_MESSAGE_MAP(CQFDialogSubPropFloater, CQFDlgContFloatFrmBase)
ON_WM_TIMER()
ON_REGISTERED_MESSAGE(kSizeChanged, OnSizeChanged)
END_MESSAGE_MAP()

LRESULT CQFDialogSubPropFloater::OnSizeChanged(WPARAM wParam, LPARAM lParam) {
    // Setting a timer again under the same id restarts it, so a burst of size changes ends in a
    // single check, 75 ms after the last one. The new size itself is handled at once.
    SetTimer(kHideTimer, kHideDelayMs, nullptr);
    return OnNewSize(wParam, lParam);
}

void CQFDialogSubPropFloater::OnTimer(UINT_PTR id) {
    if (id != kHideTimer) {
        CQFDlgContFloatFrmBase::OnTimer(id);
        return;
    }
    // Windows timers repeat until they are killed; this one is meant to fire once per burst.
    KillTimer(kHideTimer);
    HideWhenEmpty(*this);
}

// --- CQFDialogSelectorFloater

IMPLEMENT_DYNAMIC(CQFDialogSelectorFloater, CQFDlgContFloatFrmBase)

BEGIN_MESSAGE_MAP(CQFDialogSelectorFloater, CQFDlgContFloatFrmBase)
ON_WM_TIMER()
ON_MESSAGE(1213, OnTitleClose)
ON_REGISTERED_MESSAGE(kSizeChanged, OnSizeChanged)
END_MESSAGE_MAP()

CQFDialogSelectorFloater::CQFDialogSelectorFloater(CQFMultiDlgContainer* owner)
    : CQFDlgContFloatFrmBase(true, 0), owner_(owner) {}

CQFDialogSelectorFloater::~CQFDialogSelectorFloater() {
    // The list buttons go before the font they were given, and the frame's own window goes last,
    // because the toggle and the list buttons are its children. The handle tests also cover a
    // Create that stopped halfway.
    DeleteListButtons();
    listFont_.DeleteObject();
    if (Has(&toggle_)) toggle_.DestroyWindow();
    if (Has(&subProp_)) subProp_.DestroyWindow();
    if (m_hWnd) DestroyWindow();
}

BOOL CQFDialogSelectorFloater::Create(CWnd* parent, CQFFloaterOwnerIF* floaterOwner) {
    // Both frames start from the same 100 by 100 rectangle; RefreshSize and PlaceSubProp move or
    // size them later.
    const CRect rect(150, 150, 250, 250);
    if (!CQFDlgContFloatFrmBase::Create(parent, floaterOwner, rect, true)) return FALSE;
    if (!subProp_.Create(parent, floaterOwner, rect, false)) return FALSE;
    subProp_.Container().SetAccordion(true);
    // A member of this frame, never deleted with its window (not even by a failed creation).
    toggle_.SetAutoDelete(false);
    // The toggle starts with no size. Its pictures must be loaded before SizeToImage can use them,
    // and PlaceChildren comes last because PlaceContainer reads the toggle's size.
    if (!toggle_.Create("", kToggleStyle | WS_CHILD, CRect(0, 0, 0, 0), this, kToggleId)) return FALSE;
    LoadToggleImages();
    toggle_.SizeToImage(true);
    persistence::util::CreateFontFromSpec(kListFaceString, kListFontString, listFont_);
    PlaceChildren();
    return TRUE;
}

// Normal, pressed and disabled pictures follow one another.
void CQFDialogSelectorFloater::LoadToggleImages() {
    // Gives 3394 to 3396 with the list closed and 3397 to 3399 with it open, so listExpanded_ has
    // to be up to date before the call.
    const UINT first = ToggleImage();
    toggle_.LoadImages(first, first + 1, first + 2);
}

void CQFDialogSelectorFloater::ShowSelectorFloaters() {
    ShowFloater(true);
    if (subPropOpen_) {
        // Moved before it is shown, so that it does not appear at its old position first.
        PlaceSubProp();
        subProp_.ShowFloater(true);
    }
}

CQFDialogContainer* CQFDialogSelectorFloater::FindContainer(int id) {
    if (Has(&container_) && container_.HasDialog(id)) return &container_;
    if (Has(&subProp_.Container()) && subProp_.Container().HasDialog(id)) return &subProp_.Container();
    return nullptr;
}

CQFDialogContainer* CQFDialogSelectorFloater::FindContainer(CWnd* window) {
    if (!Has(window)) return nullptr;
    if (Has(&container_) && container_.HasDialogWnd(window->m_hWnd)) return &container_;
    if (Has(&subProp_.Container()) && subProp_.Container().HasDialogWnd(window->m_hWnd))
        return &subProp_.Container();
    return nullptr;
}

// Only addresses are compared, so null or a container of some other frame is allowed and gives
// null.
CQFDlgContFloatFrmBase* CQFDialogSelectorFloater::FrameOf(CQFDialogContainer* container) {
    if (container == &container_) return this;
    if (container == &subProp_.Container()) return &subProp_;
    return nullptr;
}

void CQFDialogSelectorFloater::OnDialogAdded(int placement, CWnd*, int titleId) {
    if (placement == CQFMultiDlgContainer::kSelectorFloater) {
        // Title and size are set first, so the frame is already right when it appears.
        RefreshSize(titleId);
        if (!Has(this) || !IsWindowVisible()) ShowSelectorFloaters();
    } else if (placement == CQFMultiDlgContainer::kSubProperty) {
        RebuildList();
    }
}

void CQFDialogSelectorFloater::DeleteListButtons() {
    for (CQFButton* button : listButtons_) {
        if (Has(button)) button->DestroyWindow();
        // Auto deletion is switched off for these buttons, so destroying the window leaves the
        // object, which has to be deleted here.
        delete button;
    }
    listButtons_.clear();
}

void CQFDialogSelectorFloater::RebuildList() {
    DeleteListButtons();
    CRect client;
    GetClientRect(&client);
    const int header = container_.CaptionHeight();
    std::vector<QFPageRecord>& pages = subProp_.Container().m_pages;
    // The ids 5000 to 5255 allow 256 buttons; pages beyond that get none.
    for (size_t i = 0; i < pages.size() && i <= kLastListId - kFirstListId; ++i) {
        const QFPageRecord& page = pages[i];
        // A page without a title id falls back to the low 16 bits of its own id: 0x20015 gives
        // 0x15.
        const UINT titleId = static_cast<UINT>(page.titleId ? page.titleId : (page.id & 0xFFFF));
        auto* button = new CQFButton;
        button->SetAutoDelete(false);
        // Rows are 22 apart and 20 high, leaving a gap of 2. With a header of 20, the third row
        // starts at 20 + 4 + 44 = 68.
        const int top = header + 4 + kRowStep * static_cast<int>(i);
        // With the list closed the buttons are created hidden, and ToggleList shows them later.
        const DWORD style = WS_CHILD | (listExpanded_ ? WS_VISIBLE : 0);
        if (!button->Create(TitleFieldOfString(titleId).c_str(), style,
                            CRect(client.Width() - kListWidth, top, client.Width(), top + kRowHeight), this,
                            kFirstListId + static_cast<UINT>(i))) {
            // A button that failed is left out of the list. The others keep the right page,
            // because their ids come from the page index and not from their place in listButtons_.
            delete button;
            continue;
        }
        if (listFont_.m_hObject) button->SetFont(&listFont_);
        listButtons_.push_back(button);
    }
    // A rebuild drops the earlier choice: the first page is selected, which also shows the
    // sub-property floater.
    if (!pages.empty()) Select(0);
}

// Lines the sub-property floater up with this frame's left edge, two caption heights below it: a
// bottom at 400 and a caption of 20 give 440.
void CQFDialogSelectorFloater::PlaceSubProp() {
    if (!Has(&subProp_)) return;
    CRect window;
    GetWindowRect(&window);
    // The frames are popups: window positions are on the screen.
    subProp_.SetWindowPos(nullptr, window.left, window.bottom + 2 * container_.CaptionHeight(), 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQFDialogSelectorFloater::Select(int index) {
    CQFDialogContainer& sub = subProp_.Container();
    // An index out of range changes nothing, not even subPropOpen_.
    if (index < 0 || index >= sub.GetPageCount()) return;
    subPropOpen_ = true;
    // Layout stays off while the pages are switched one by one, and is turned on again before the
    // scrolling and sizing that need the final set of pages.
    sub.EnableLayout(false);
    for (int i = 0; i < sub.GetPageCount(); ++i)
        if (i != index) sub.SetPageVisible(i, false);
    sub.SetPageVisible(index, true);
    // The one page shown is open: a collapsed sole page would show nothing but its caption.
    sub.ExpandPage(index, true);
    sub.EnableLayout(true);
    sub.ScrollToPage(index);
    subProp_.UpdateLayout(false);
    PlaceSubProp();
    subProp_.ShowFloater(true);
}

void CQFDialogSelectorFloater::ToggleList() {
    // The flag changes first, because the pictures, the buttons' visibility and the new width are
    // all taken from it.
    listExpanded_ = !listExpanded_;
    if (Has(&toggle_)) {
        LoadToggleImages();
        toggle_.Invalidate();
    }
    for (CQFButton* button : listButtons_)
        if (Has(button)) button->ShowWindow(listExpanded_ ? SW_SHOWNA : SW_HIDE);
    // A title id of 0 leaves the title as it is and only adjusts the size.
    RefreshSize(0);
}

void CQFDialogSelectorFloater::RefreshSize(int titleId) {
    // The first dialog names the frame; later ones leave the title alone until HideWhenEmpty has
    // cleared it.
    if (titleId && TitleBar().Caption().IsEmpty()) {
        if (container_.m_pages.size() == 1) container_.m_pages[0].flags |= qfpage::kSoleWithoutCaption;
        const CString title(TitleFieldOfString(static_cast<UINT>(titleId)).c_str());
        TitleBar().SetOverrideCaption(title);
        SetWindowText(title);
    }
    RECT rect;
    CalcContentRect(&rect);
    // The limit covers the whole desktop over all monitors, less 10 pixels: on a desktop 1920
    // wide, a content width of 2000 is cut to 1910.
    const int mostWide = ::GetSystemMetrics(SM_CXVIRTUALSCREEN) - 10;
    const int mostHigh = ::GetSystemMetrics(SM_CYVIRTUALSCREEN) - 10;
    // SetWindowPos sends its size messages before it returns, so the flag is up just while they
    // are handled.
    sizeFlag_ = true;
    SetWindowPos(nullptr, 0, 0, std::min<int>(rect.right - rect.left, mostWide),
                 std::min<int>(rect.bottom - rect.top, mostHigh), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    sizeFlag_ = false;
    // The bottom edge may have moved, and the sub-property floater hangs below it.
    if (subPropOpen_) PlaceSubProp();
}

void CQFDialogSelectorFloater::CalcContentRect(RECT* rect) {
    CRect toggle;
    if (Has(&toggle_)) toggle_.GetWindowRect(&toggle);
    // PlaceContainer divides the width up again with the same parts, so both must change together.
    // Content of 300, a toggle of 16, the gap of 2 and the open list of 150 give 468.
    int width = container_.GetContentWidth(true, false) + toggle.Width() + 2;
    if (listExpanded_) width += kListWidth;
    *rect =
        RECT{0, 0, std::max(width, UserWidth()), container_.CaptionHeight() + container_.GetContentHeight()};
    ::AdjustWindowRectEx(rect, GetStyle(), FALSE, GetExStyle());
}

// Divides the width from the right: the list if open, the toggle, a gap of 2, and the rest for the
// container. With 468 and a toggle of 16, the list starts at 318, the toggle at 302, and the
// container gets 300. The lower bounds of 0 prevent negative sizes in a narrow frame.
void CQFDialogSelectorFloater::PlaceContainer(int x, int y, int width, int height) {
    const int list = listExpanded_ ? kListWidth : 0;
    CRect toggle;
    if (Has(&toggle_)) {
        toggle_.GetWindowRect(&toggle);
        const int tx = std::max(0, width - list - toggle.Width());
        const int ty = y + std::max(0, (height - toggle.Height()) / 2) + 2;
        toggle_.SetWindowPos(nullptr, tx, ty, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int rest = std::max(0, width - list - toggle.Width() - 2);
    CQFDlgContFloatFrmBase::PlaceContainer(x, y, rest, std::max(0, height - 2));
    // Hidden rows are placed too, so they are in position when the list opens.
    for (size_t i = 0; i < listButtons_.size(); ++i)
        if (Has(listButtons_[i]))
            listButtons_[i]->SetWindowPos(nullptr, width - kListWidth, y + 4 + kRowStep * static_cast<int>(i),
                                          kListWidth, kRowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CQFDialogSelectorFloater::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == kToggleId) {
        ToggleList();
        return TRUE;
    }
    if (id >= kFirstListId && id <= kLastListId) {
        // The id carries the page index: 5003 selects page 3.
        Select(static_cast<int>(id - kFirstListId));
        return TRUE;
    }
    return CQFDlgContFloatFrmBase::OnCommand(wParam, lParam);
}

void CQFDialogSelectorFloater::CloseFloaters() {
    // The frames are only hidden and subPropOpen_ is kept, so ShowSelectorFloaters brings back
    // both if both were open.
    ShowFloater(false);
    subProp_.ShowFloater(false);
}

LRESULT CQFDialogSelectorFloater::OnTitleClose(WPARAM, LPARAM) {
    CloseFloaters();
    return 0;
}

LRESULT CQFDialogSelectorFloater::OnSizeChanged(WPARAM wParam, LPARAM lParam) {
    // The sub-property floater uses the same timer id, which does not clash because timer ids
    // belong to a window.
    SetTimer(kHideTimer, kHideDelayMs, nullptr);
    return OnNewSize(wParam, lParam);
}

void CQFDialogSelectorFloater::OnTimer(UINT_PTR id) {
    if (id != kHideTimer) {
        CQFDlgContFloatFrmBase::OnTimer(id);
        return;
    }
    KillTimer(kHideTimer);
    // Once the selector floater is empty, the sub-property floater must not return with it the
    // next time it is shown.
    if (HideWhenEmpty(*this)) subPropOpen_ = false;
}
