/*
 * Hosts a focus bar that fills the dialog's whole client area. OnInitDialog creates the bar and
 * loads its items, OnSize keeps it fitted, and a registered message hands out the owner given to
 * the constructor.
 */
#include "framework/controls/toolbar/focusbar/external_focus_bar.h"

#include "framework/messages/registered_messages.h"

namespace fm = framework::messages;

namespace {
const UINT kFocusBarGetOwner = fm::Register(fm::kFocusBarGetOwner);
// The focus bar's window: top-aligned child, control style 0x800, the standard toolbar id.
constexpr DWORD kBarControlStyle = 0x800;
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP;
constexpr UINT kBarId = 0xE800;
} // namespace

BEGIN_MESSAGE_MAP(CQFExternalFocusBarDlg, CQFDialogImpl)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_REGISTERED_MESSAGE(kFocusBarGetOwner, OnGetOwner)
END_MESSAGE_MAP()

CQFExternalFocusBarDlg::CQFExternalFocusBarDlg(UINT templateId, uint32_t resourceId, CWnd* owner)
    : CQFDialogImpl(templateId), resourceId_(resourceId), owner_(owner) {}

CQFExternalFocusBarDlg::~CQFExternalFocusBarDlg() {
    // The window goes before the object, since its last messages still reach the bar.
    if (focusbar_ && focusbar_->m_hWnd) focusbar_->DestroyWindow();
    delete focusbar_;
    focusbar_ = nullptr;
}

LRESULT CQFExternalFocusBarDlg::GetOwnerDialog(CWnd** owner, LPARAM) {
    if (owner) *owner = owner_;
    return 0;
}

BOOL CQFExternalFocusBarDlg::OnInitDialog() {
    const BOOL result = CQFDialogImpl::OnInitDialog();
    focusbar_ = new CQFFocusbar;
    const RECT borders{0, 0, 0, 0};
    // When creation fails the bar object stays without a window, which FitBar and the destructor
    // both check for.
    if (focusbar_->CreateBar(this, kBarControlStyle, kBarStyle, borders, kBarId)) {
        focusbar_->LoadResource(resourceId_);
        FitBar();
        focusbar_->ShowWindow(SW_SHOW);
    }
    return result;
}

void CQFExternalFocusBarDlg::FitBar() {
    // WM_SIZE can arrive before OnInitDialog has made the bar.
    if (!focusbar_ || !focusbar_->m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    focusbar_->MoveWindow(&client, TRUE);
}

void CQFExternalFocusBarDlg::OnSize(UINT nType, int cx, int cy) {
    CQFDialogImpl::OnSize(nType, cx, cy);
    FitBar();
}

BOOL CQFExternalFocusBarDlg::OnEraseBkgnd(CDC*) {
    return TRUE;
}

LRESULT CQFExternalFocusBarDlg::OnGetOwner(WPARAM wParam, LPARAM lParam) {
    // wParam is an address to write to, so a message not sent with valid addresses is answered
    // with 1 and nothing is written.
    if (!fm::IsSentWithAddresses(kFocusBarGetOwner, wParam, lParam)) return 1;
    return GetOwnerDialog(reinterpret_cast<CWnd**>(wParam), 0);
}
