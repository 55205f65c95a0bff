// CQFContainerDlg, CTempContainerDlg and CQFWizardDlg.
#include "framework/dialogs/container_dialog.h"

#include "framework/app/qf_winapp.h"
#include "framework/controls/check_box.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/checked_format.h"
#include "framework/resources/resource_ids.h"
#include "framework/util/drawing_helpers.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

#include <algorithm>
#include <string>

namespace fm = framework::messages;

namespace {

// WM_SETICON's wParam for the big icon.
constexpr WPARAM kIconBig = 1;

const UINT kAdjustContainer = fm::Register(fm::kAdjustContainer);
const UINT kBandDropped = fm::Register(fm::kBandDropped);
const UINT kBarStateChanged = fm::Register(fm::kBarStateChanged);
const UINT kDialogSpecialKey = fm::Register(fm::kDialogSpecialKey);
const UINT kDlgOkToClose = fm::Register(fm::kDlgOkToClose);
const UINT kGetExplorerDropInterface = fm::Register(fm::kGetExplorerDropInterface);
const UINT kUpdateWizard = fm::Register(fm::kUpdateWizard);
const UINT kMakeFirstCurrent = fm::Register(fm::kMakeFirstCurrent);

constexpr UINT kHelpContext = 1;

CString LoadText(UINT id) {
    char text[1024] = {};
    ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING), id, text, sizeof text);
    return CString(text);
}

bool CtrlDown() {
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

} // namespace

// --- CQFContainerDlg

IMPLEMENT_DYNAMIC(CQFContainerDlg, CQFDialogImpl)

BEGIN_MESSAGE_MAP(CQFContainerDlg, CQFDialogImpl)
ON_WM_SIZE()
ON_REGISTERED_MESSAGE(kAdjustContainer, OnAdjustContainer)
ON_REGISTERED_MESSAGE(kBandDropped, OnBandDropped)
ON_REGISTERED_MESSAGE(kBarStateChanged, OnBarStateChanged)
ON_REGISTERED_MESSAGE(kDialogSpecialKey, OnSpecialKey)
ON_COMMAND(IDHELP, OnHelp)
ON_COMMAND(CQFContainerDlg::kLeadingControl, OnLeading)
END_MESSAGE_MAP()

CQFContainerDlg::CQFContainerDlg(UINT templateId, CWnd* parent, bool tabbed)
    : CQFDialogImpl(templateId, parent, nullptr, 1, 0, 0), container_(tabbed) {}

CQFContainerDlg::~CQFContainerDlg() = default;

void CQFContainerDlg::SetTitleFromString(UINT stringId) {
    m_nIDHelp = stringId;
    const CString text = LoadText(stringId);
    if (text.IsEmpty()) return;
    const int feed = text.Find('\n');
    if (feed < 0) {
        SetWindowText(text);
        return;
    }
    CString second = text.Mid(feed + 1);
    if (const int next = second.Find('\n'); next >= 0) second = second.Left(next);
    SetWindowText(second);
}

CQFDialogContainerFloatIF* CQFContainerDlg::GetFloatHandler() {
    CWnd* main = persistence::util::GetAppMainWnd();
    if (!main || !main->m_hWnd) return nullptr;
    // The answer is an address: the main frame gives it only to this process's own sends.
    return reinterpret_cast<CQFDialogContainerFloatIF*>(
        fm::SendWithAddresses(main->m_hWnd, kGetExplorerDropInterface, 0, 0));
}

bool CQFContainerDlg::IsPageInSequence(CWnd*) {
    return true;
}

bool CQFContainerDlg::RequestAdjust(bool keepPosition, bool forceLayout) {
    if (!m_hWnd) return false;
    PostMessage(kAdjustContainer, keepPosition ? 1 : 0, forceLayout ? 1 : 0);
    return true;
}

BOOL CQFContainerDlg::OnInitDialog() {
    const BOOL base = CQFDialogImpl::OnInitDialog();
    HMODULE holder = AfxFindResourceHandle(MAKEINTRESOURCEA(2008), RT_GROUP_ICON);
    if (HICON icon = ::LoadIconA(holder, MAKEINTRESOURCEA(2008)))
        SendMessage(WM_SETICON, kIconBig, reinterpret_cast<LPARAM>(icon));
    CRect client;
    GetClientRect(&client);
    container_.Create(this, &client, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0);
    if (CQFDialogContainerFloatIF* handler = GetFloatHandler()) container_.SetFloatHandler(handler);
    AddPages();
    LoadContainerState();
    CollectButtonRow();
    SetupSinglePage();
    if (!row_.empty()) {
        const int m = bottomMargin_;
        container_.SetWindowPos(nullptr, m, m, client.Width() - m, client.Height() - 2 * m - rowHeight_,
                                SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        container_.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE);
    }
    (void)base;
    const bool single = container_.GetPageCount() == 1 && container_.GetPage(0)->tabs.empty();
    return single ? FALSE : TRUE;
}

void CQFContainerDlg::CollectButtonRow() {
    row_.clear();
    CRect client;
    GetClientRect(&client);
    LONG left = client.right, top = client.bottom, right = 0, bottom = 0;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == container_.m_hWnd) continue;
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (!IsButtonRowControl(id)) continue;
        CRect r;
        ::GetWindowRect(child, &r);
        ScreenToClient(&r);
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
        row_.push_back({id, r.left, r.top});
    }
    if (row_.empty()) return;
    rowHeight_ = bottom - top;
    rowWidth_ = right - left;
    bottomMargin_ = client.bottom - bottom;
    for (RowControl& c : row_) {
        c.x -= left;
        c.y -= top;
    }
}

void CQFContainerDlg::LayoutRow(int, int) {
    CRect client;
    GetClientRect(&client);
    if (row_.empty()) {
        if (container_.m_hWnd)
            container_.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                                    SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const int rowTop = client.bottom - bottomMargin_ - rowHeight_;
    const int gap = bottomMargin_ >= 8 ? 4 : bottomMargin_ / 2;
    int x = client.Width() / 2 - rowWidth_ / 2;
    bool packed = false;
    if (HasLeadingControl())
        if (CWnd* leading = GetDlgItem(kLeadingControl)) {
            CRect r;
            leading->GetWindowRect(&r);
            ScreenToClient(&r);
            const int e = r.right;
            if (x <= e) {
                x = (client.Width() - e - 4) / 2 - rowWidth_ / 2;
                if (x <= e) x = e + gap;
                if (x + rowWidth_ >= client.Width()) {
                    packed = true;
                    int sum = 0;
                    for (const RowControl& c : row_) {
                        CRect cr;
                        GetDlgItem(c.id)->GetWindowRect(&cr);
                        sum += cr.Width() + gap;
                    }
                    if (x + sum > client.Width()) x -= gap;
                }
            }
            leading->SetWindowPos(nullptr, r.left, rowTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            leading->ShowWindow(SW_SHOW);
        }
    int running = x;
    for (const RowControl& c : row_) {
        CWnd* item = GetDlgItem(c.id);
        if (!item) continue;
        if (packed) {
            CRect cr;
            item->GetWindowRect(&cr);
            item->SetWindowPos(nullptr, running, rowTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            running += cr.Width() + gap;
        } else {
            item->SetWindowPos(nullptr, x + c.x, rowTop + c.y, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        item->InvalidateRect(nullptr, TRUE);
    }
    if (container_.m_hWnd) {
        container_.SetWindowPos(nullptr, client.left, client.top, client.Width(),
                                client.Height() - 2 * bottomMargin_ - rowHeight_,
                                SWP_NOZORDER | SWP_NOACTIVATE);
        container_.InvalidateRect(nullptr, TRUE);
    }
    if (!adjusting_) resized_ = true;
}

void CQFContainerDlg::OnSize(UINT nType, int cx, int cy) {
    CQFDialogImpl::OnSize(nType, cx, cy);
    if (nType == SIZE_MINIMIZED) return;
    LayoutRow(cx, cy);
}

LRESULT CQFContainerDlg::OnAdjustContainer(WPARAM keepPosition, LPARAM forceLayout) {
    if (!container_.m_hWnd) return 1;
    CRect now;
    container_.GetWindowRect(&now);
    const int wantedHeight =
        UseMaxPageHeight() ? container_.GetMaxPageHeight() : container_.GetContentHeight();
    // Never narrower than the button row: pages narrower than the row would push buttons out of
    // the dialog, where nobody can press them.
    const int wantedWidth =
        std::max(container_.GetIdealWidth(), row_.empty() ? 0 : rowWidth_ + 2 * bottomMargin_);
    if (wantedWidth == now.Width() && wantedHeight == now.Height()) {
        if (forceLayout) container_.ForceLayout();
        return 1;
    }
    int dw = wantedWidth - now.Width(), dh = wantedHeight - now.Height();
    if (keepPosition && dw < 0) dw = 0;
    CRect frame;
    GetWindowRect(&frame);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoA(::MonitorFromRect(CRect(frame.TopLeft(), CSize(1, 1)), MONITOR_DEFAULTTONEAREST),
                          &info)) {
        const CRect work(info.rcWork);
        if (frame.Height() + dh > work.Height()) {
            dh = work.Height() - frame.Height();
            dw += container_.GetScrollBarWidth();
        }
        if (frame.Width() + dw > work.Width()) dw = work.Width() - frame.Width();
    }
    if (GetStyle() & WS_CHILD) {
        if (CWnd* parent = GetParent()) parent->ScreenToClient(&frame);
    }
    if (dw == 0 && dh == 0) {
        container_.ForceLayout();
        return 1;
    }
    adjusting_ = true;
    SetWindowPos(nullptr, frame.left - dw / 2, frame.top - dh / 2, frame.Width() + dw, frame.Height() + dh,
                 SWP_NOZORDER | SWP_NOACTIVATE | (keepPosition ? SWP_NOMOVE : 0));
    adjusting_ = false;
    // The row moved with the new size: everything is painted again, buttons included.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (!keepPosition && !(GetStyle() & WS_CHILD))
        AutoPosition();
    else if (forceLayout)
        container_.ForceLayout();
    return 1;
}

LRESULT CQFContainerDlg::OnBandDropped(WPARAM, LPARAM) {
    RequestAdjust(true, false);
    return 1;
}

LRESULT CQFContainerDlg::OnBarStateChanged(WPARAM, LPARAM) {
    RequestAdjust(resized_, true);
    return 1;
}

void CQFContainerDlg::FocusPage(CWnd* from, bool backwards) {
    if (!container_.FocusNextPage(from, backwards)) SetFocus();
}

BOOL CQFContainerDlg::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && CtrlDown()) {
        FocusPage(nullptr, (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
        return TRUE;
    }
    return CQFDialogImpl::PreTranslateMessage(msg);
}

LRESULT CQFContainerDlg::OnSpecialKey(WPARAM key, LPARAM) {
    HWND focus = ::GetFocus();
    const LRESULT code = focus ? ::SendMessageA(focus, WM_GETDLGCODE, 0, 0) : 0;
    if (key == VK_RETURN) {
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) return 0;
        for (const RowControl& c : row_) {
            CWnd* item = GetDlgItem(c.id);
            if (!item || LOWORD(item->GetStyle()) != BS_DEFPUSHBUTTON) continue;
            if (c.id == IDOK) {
                OnOK();
                return fm::kSpecialKeyTaken;
            }
            if (c.id == IDCANCEL) {
                OnCancel();
                return fm::kSpecialKeyTaken;
            }
            return 0;
        }
        return 0;
    }
    if (key == VK_ESCAPE) {
        if (code & DLGC_UNDEFPUSHBUTTON) return 0;
        OnCancel();
        return fm::kSpecialKeyTaken;
    }
    if (key == VK_TAB && CtrlDown()) {
        FocusPage(CWnd::FromHandle(focus), (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
        return fm::kSpecialKeyTaken;
    }
    return 0;
}

void CQFContainerDlg::OnOK() {
    const LRESULT answer =
        container_.m_hWnd ? container_.SendMessage(kDlgOkToClose, 1, reinterpret_cast<LPARAM>(this)) : 1;
    if (answer != 0 && answer != 1) return;
    SaveContainerState();
    SaveWindowPosition(1);
    CQFDialogImpl::OnOK();
}

void CQFContainerDlg::OnCancel() {
    SaveContainerState();
    SaveWindowPosition(2);
    CQFDialogImpl::OnCancel();
}

void CQFContainerDlg::OnHelp() {
    OnHelpCommand();
}

void CQFContainerDlg::OnLeading() {
    OnLeadingCommand();
}

void CQFContainerDlg::SetupSinglePage() {
    const int visible = container_.GetVisiblePageCount();
    const QFPageRecord* first = container_.GetPage(0);
    if (visible > 1 || (first && !first->tabs.empty())) {
        for (int i = 0; i < container_.GetPageCount(); ++i)
            container_.SetPageFlags(i, container_.GetPageFlags(i) & ~qfpage::kSoleWithoutCaption);
        return;
    }
    if (visible != 1) return;
    const int index = container_.GetFirstVisiblePage();
    container_.SetPageFlags(index, container_.GetPageFlags(index) | qfpage::kSoleWithoutCaption);
    QFPageRecord* page = container_.GetPage(index);
    SetTitleFromString(LOWORD(page->id));
    m_nIDHelp = static_cast<UINT>(page->titleId);
    if (page->wnd && page->wnd->m_hWnd) page->wnd->SetFocus();
}

// --- CTempContainerDlg

CTempContainerDlg::CTempContainerDlg(UINT titleId, PageList* pages, CWnd* parent)
    : CQFContainerDlg(2005, parent, false), pages_(pages), titleId_(titleId) {}

void CTempContainerDlg::AddPages() {
    const CString title = LoadText(titleId_);
    if (!title.IsEmpty()) SetWindowText(title);
    if (!pages_ || pages_->empty()) return;
    const auto& first = pages_->front();
    container_.AddDialog(first.second, first.first, 0, nullptr, 0);
    for (size_t i = 1; i < pages_->size(); ++i)
        container_.AddDialogAsTab(first.second, (*pages_)[i].second, (*pages_)[i].first, 0, nullptr, 0);
    RequestAdjust(false, false);
}

INT_PTR RunTempContainerDialog(UINT titleId, CTempContainerDlg::PageList* pages, CWnd* parent) {
    CTempContainerDlg dialog(titleId, pages, parent);
    return dialog.DoModal();
}

// --- CQFWizardDlg

IMPLEMENT_DYNAMIC(CQFWizardDlg, CQFContainerDlg)

BEGIN_MESSAGE_MAP(CQFWizardDlg, CQFContainerDlg)
ON_COMMAND(CQFWizardDlg::kBack, OnBack)
ON_COMMAND(CQFWizardDlg::kNext, OnNext)
ON_COMMAND(CQFWizardDlg::kFinish, OnFinish)
ON_COMMAND(IDHELP, OnWizardHelp)
ON_REGISTERED_MESSAGE(kUpdateWizard, OnUpdateWizard)
ON_REGISTERED_MESSAGE(kMakeFirstCurrent, OnMakeFirstCurrent)
END_MESSAGE_MAP()

namespace {
// The application's container mode for wizards: none in this program.
bool DefaultContainerModeTabbed() {
    return false;
}
} // namespace

CQFWizardDlg::CQFWizardDlg(CWnd* parent, CQBScope* scope, bool tabbed)
    : CQFContainerDlg(kTemplate, parent, tabbed || DefaultContainerModeTabbed()) {
    if (scope) {
        scope->AddRef();
        wizardScope_ = scope;
    } else {
        wizardScope_ = GetDefaultScope();
    }
}

CQFWizardDlg::~CQFWizardDlg() {
    if (wizardScope_) wizardScope_->Release();
}

UINT CQFWizardDlg::GetCurrentPageHelpId() {
    if (!wizardMode_ || !current_) return 0;
    auto* page = dynamic_cast<CDialog*>(current_);
    return page ? page->m_nIDHelp : 0;
}

std::vector<CWnd*> CQFWizardDlg::Sequence() {
    std::vector<CWnd*> pages;
    for (int i = 0; i < container_.GetPageCount(); ++i) {
        CWnd* page = container_.GetPageWnd(i);
        if (page && (i == 0 || IsPageInSequence(page))) pages.push_back(page);
    }
    return pages;
}

CWnd* CQFWizardDlg::NextPage(CWnd* page) {
    if (!page) return container_.GetPageWnd(0);
    bool after = false;
    for (int i = 0; i < container_.GetPageCount(); ++i) {
        CWnd* w = container_.GetPageWnd(i);
        if (after && w && IsPageInSequence(w)) return w;
        if (w == page) after = true;
    }
    return nullptr;
}

CWnd* CQFWizardDlg::PrevPage(CWnd* page) {
    if (container_.GetPageCount() == 1) return nullptr;
    const int at = container_.IndexOfWnd(page);
    if (at <= 0) return nullptr;
    for (int i = at - 1; i >= 0; --i) {
        CWnd* w = container_.GetPageWnd(i);
        if (w && (i == 0 || IsPageInSequence(w))) return w;
    }
    return nullptr;
}

void CQFWizardDlg::GoToPage(CWnd* page, int direction) {
    if (!wizardMode_) return;
    if (current_) {
        container_.ShowDialog(container_.GetIdOfWnd(current_), false);
        if (auto* impl = dynamic_cast<CQFDialogImpl*>(current_)) impl->OnPageDeactivated(direction);
    } else if (page) {
        for (int i = 0; i < container_.GetPageCount(); ++i)
            container_.SetPageVisible(i, false);
    }
    current_ = page;
    OnBeforePageChange();
    UpdateTitle();
    if (current_) {
        container_.ShowDialog(container_.GetIdOfWnd(current_), true);
        if (auto* impl = dynamic_cast<CQFDialogImpl*>(current_)) impl->OnPageActivated(direction);
    }
    UpdateButtons();
    // Another page shows: the whole dialog paints again, the button row with it.
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (current_) OnPageChanged();
}

void CQFWizardDlg::SetButtonState(UINT id, bool enabledAllowed, bool visibleAllowed) {
    CWnd* button = GetDlgItem(id);
    if (!button) return;
    bool enabled = false, visible = false;
    if (current_) {
        auto* impl = dynamic_cast<CQFDialogImpl*>(current_);
        if (impl && impl->QueryCommandState(id, &enabled, &visible)) {
            enabled = enabled && enabledAllowed;
            visible = visible && visibleAllowed;
        } else {
            enabled = visible = false;
        }
    }
    if (!enabled || !visible) MoveFocusFrom(button);
    button->EnableWindow(enabled);
    button->ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

void CQFWizardDlg::UpdateButtons() {
    if (!wizardMode_) return;
    SetButtonState(kShowAgain, true, true);
    SetButtonState(kFinish, true, true);
    SetButtonState(kNext, current_ && NextPage(current_) != nullptr, true);
    SetButtonState(kBack, current_ && PrevPage(current_) != nullptr, true);
    for (CWnd* page : Sequence()) {
        const int id = container_.GetIdOfWnd(page);
        if (container_.IsDialogShown(id, true) != (page == current_))
            container_.ShowDialog(id, page == current_);
    }
}

void CQFWizardDlg::UpdateTitle() {
    if (!wizardMode_ || !current_) return;
    CString title = LoadText(LOWORD(container_.GetIdOfWnd(current_)));
    if (title.IsEmpty()) return;
    // The page's title is the string's first line, as its caption shows it.
    if (const int feed = title.Find('\n'); feed >= 0) title = title.Left(feed);
    const std::vector<CWnd*> pages = Sequence();
    const auto at = std::find(pages.begin(), pages.end(), current_);
    const int index = static_cast<int>(at - pages.begin());
    const int count = static_cast<int>(pages.size());
    // A translation whose placeholders do not fit shows the built-in text.
    const std::string position = framework::resources::FormatChecked(
        LoadText(IDS_WIZARD_POSITION).GetString(), "%d of %d",
        {framework::resources::Arg(index + 1), framework::resources::Arg(count)});
    SetWindowText(title + " (" + position.c_str() + ")");
}

void CQFWizardDlg::SetTitleFromString(UINT stringId) {
    if (wizardMode_) {
        m_nIDHelp = stringId;
        return;
    }
    CQFContainerDlg::SetTitleFromString(stringId);
}

CQFDialogContainerFloatIF* CQFWizardDlg::GetFloatHandler() {
    return wizardMode_ ? nullptr : CQFContainerDlg::GetFloatHandler();
}

BOOL CQFWizardDlg::OnInitDialog() {
    if (auto* page = dynamic_cast<CDialog*>(current_)) m_nIDHelp = page->m_nIDHelp;
    const BOOL answer = CQFContainerDlg::OnInitDialog();
    if (auto* page = dynamic_cast<CDialog*>(current_)) m_nIDHelp = page->m_nIDHelp;
    if (wizardMode_) {
        container_.SetDropTargetMode(0);
        if (bool* flag = GetShowAgainFlag()) {
            auto* box = new CQFCheckBox(flag, nullptr, nullptr, false, false, true);
            AddControl(box, kShowAgain, nullptr, 0);
            box->SubclassDlgItem(kShowAgain, this);
            ::SendMessageA(box->m_hWnd, BM_SETCHECK, *flag ? BST_UNCHECKED : BST_CHECKED, 0);
        } else if (CWnd* item = GetDlgItem(kShowAgain)) {
            item->DestroyWindow();
        }
        UpdateWindow();
        GoToPage(NextPage(nullptr), 0);
    }
    SetupSinglePage();
    RequestAdjust(false, false);
    return answer;
}

void CQFWizardDlg::StoreShowAgain() {
    if (!wizardMode_) return;
    bool* flag = GetShowAgainFlag();
    CWnd* box = GetDlgItem(kShowAgain);
    if (flag && box) *flag = ::SendMessageA(box->m_hWnd, BM_GETCHECK, 0, 0) != BST_CHECKED;
}

void CQFWizardDlg::OnOK() {
    StoreShowAgain();
    CQFContainerDlg::OnOK();
}

void CQFWizardDlg::OnBack() {
    CWnd* target = PrevPage(current_);
    auto* impl = dynamic_cast<CQFDialogImpl*>(current_);
    if (impl && target && impl->CanGoBack()) GoToPage(target, 1);
}

void CQFWizardDlg::OnNext() {
    auto* impl = dynamic_cast<CQFDialogImpl*>(current_);
    if (impl && impl->NextFinishes()) {
        OnFinish();
        return;
    }
    CWnd* target = NextPage(current_);
    if (impl && target && impl->CanGoNext()) GoToPage(target, 0);
}

void CQFWizardDlg::OnFinish() {
    auto* impl = dynamic_cast<CQFDialogImpl*>(current_);
    if (!CanFinishWizard() || !impl || !impl->CanFinish()) return;
    // Finish closes like OK: the current page validates and every page must agree, so a refusing
    // page keeps the wizard open instead of losing its input.
    if (!impl->ValidateControls()) return;
    const LRESULT answer = container_.SendMessage(kDlgOkToClose, 1, reinterpret_cast<LPARAM>(this));
    if (answer != 0 && answer != 1) return;
    // The wizard's own controls (the show-again box) check as OK would; the template has no OK
    // button, so the dialog ends here rather than through the base's OK.
    if (!ValidateControls()) return;
    StoreShowAgain();
    SaveContainerState();
    CDialog::OnOK();
}

void CQFWizardDlg::OnWizardHelp() {
    if (!wizardMode_) {
        OnHelpCommand();
        return;
    }
    if (CWinApp* app = AfxGetApp()) app->WinHelp(GetCurrentPageHelpId(), kHelpContext);
}

LRESULT CQFWizardDlg::OnUpdateWizard(WPARAM wParam, LPARAM) {
    UpdateButtons();
    if (wParam) UpdateTitle();
    return 1;
}

LRESULT CQFWizardDlg::OnMakeFirstCurrent(WPARAM, LPARAM) {
    UpdateWindow();
    GoToPage(NextPage(nullptr), 0);
    return 1;
}
