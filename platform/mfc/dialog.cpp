/*
 * Runs dialogs through the system's dialog manager and moves values between their controls and the
 * object's members. Creation is bracketed by AfxHookWindowCreate and AfxUnhookWindowCreate, so the
 * new window is bound to the object in time for WM_INITDIALOG to arrive through the message map.
 * UpdateData makes a CDataExchange and calls DoDataExchange, whose DDX_ and DDV_ calls share its
 * direction flag and last prepared control. A bad value ends in Fail, which throws CUserException;
 * UpdateData turns that into FALSE, and OnOK then keeps the dialog open.
 */
#include "platform/mfc/dialog.h"

#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/winapp.h"

#include <cerrno>
#include <cstdlib>
#include <string>

IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)

void AfxThrowUserException() {
    // Thrown as a pointer to a heap object, so whoever catches it must call Delete, as UpdateData
    // does.
    throw new CUserException;
}

// --- Data exchange

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (!control) AfxThrowNotSupportedException(); // a map naming a control the template lacks
    m_idLastControl = control;
    return control;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl) {
        ::SetFocus(m_idLastControl);
        // An edit gets its whole text selected, ready to be typed over.
        constexpr UINT kSelectText = 0x00B1; // EM_SETSEL, a no-op for controls that are not edits
        ::SendMessageA(m_idLastControl, kSelectText, 0, -1);
    }
    AfxThrowUserException();
}

namespace {

CString ControlText(HWND control) {
    CString text;
    // The length leaves out the terminator, so the call below is given n + 1. ReleaseBuffer then
    // trims to what was really copied, as the reported length may exceed the text.
    const int n = ::GetWindowTextLengthA(control);
    ::GetWindowTextA(control, text.GetBufferSetLength(n), n + 1);
    text.ReleaseBuffer();
    return text;
}

// The whole text as a number of the range; blanks around it are allowed.
bool ParseInteger(const CString& text, long long lo, long long hi, long long* out) {
    const char* s = text;
    while (*s == ' ' || *s == '\t')
        ++s;
    if (!*s) return false;
    char* end = nullptr;
    // strtoll sets errno only on failure, so an old ERANGE has to be cleared first.
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    if (end == s || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // The check on *end rejects trailing text: " 42 " gives 42, while "42x" stops at x and fails.
    // "3000000000" fits long long but fails against the int range; the UINT range accepts it.
    if (*end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ControlText(control);
    } else {
        ::SetWindowTextA(control, value);
    }
}

namespace {
// Serves both int and UINT: long long holds both ranges, so a typed -1 is refused for UINT instead
// of wrapping to 4294967295. Fail does not return, so value keeps its old content when the text is
// refused.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi, UINT prompt) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseInteger(ControlText(control), lo, hi, &v)) {
            AfxMessageBox(prompt, MB_ICONWARNING);
            pDX->Fail();
        }
        value = static_cast<T>(v);
    } else {
        ::SetWindowTextA(control, std::to_string(value).c_str());
    }
}
} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    ExchangeInteger(pDX, nIDC, value, INT32_MIN, INT32_MAX, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    ExchangeInteger(pDX, nIDC, value, 0, UINT32_MAX, AFX_IDP_PARSE_UINT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const CString text = ControlText(control);
        const char* s = text;
        char* end = nullptr;
        const double v = std::strtod(s, &end);
        while (end && (*end == ' ' || *end == '\t'))
            ++end;
        // Without a number strtod leaves end at s, which also catches an empty box. Anything but
        // blanks after the number is refused too, so "1.5 " passes and "1.5x" does not.
        if (end == s || *end) {
            AfxMessageBox(AFX_IDP_PARSE_REAL, MB_ICONWARNING);
            pDX->Fail();
        }
        value = v;
    } else {
        CString text;
        // Fifteen significant digits show 0.1 as "0.1"; seventeen would show 0.10000000000000001.
        text.Format("%.15g", value);
        ::SetWindowTextA(control, text);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    } else {
        // A value out of range shows unchecked rather than an odd state.
        const int state = value >= 0 && value <= 2 ? value : 0;
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(state), 0);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) value = -1;
    // The group: the radio buttons from this one up to the next WS_GROUP.
    int index = 0;
    // Walks the sibling windows in order, counting radio buttons only: with a label between the
    // first and second button, checking the second still gives 1. The starting control may carry
    // WS_GROUP itself, hence the h != control test. When loading, a value of -1 matches no index
    // and clears the group.
    for (HWND h = control; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h != control && (::GetWindowLongA(h, GWL_STYLE) & WS_GROUP)) break;
        if (!(::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessageA(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // DoDataExchange runs on each UpdateData, in both directions, so a control already bound must
    // be skipped.
    if (rControl.m_hWnd) return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(control)) AfxThrowNotSupportedException();
}

// Belongs straight after the DDX_ call for the same control, because Fail focuses the control
// prepared last. Both limits are themselves allowed.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    CString text;
    text.Format("Please enter an integer between %d and %d.", minVal, maxVal);
    AfxMessageBox(text, MB_ICONWARNING, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (!pDX->m_bSaveAndValidate || value.GetLength() <= nChars) return;
    CString text;
    text.Format("Please enter no more than %d characters.", nChars);
    AfxMessageBox(text, MB_ICONWARNING, AFX_IDP_PARSE_STRING_SIZE);
    pDX->Fail();
}

// --- CDialog

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MakeIntResource(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

// Only the pointer is kept, so the name must stay valid until the dialog has been made.
CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

HINSTANCE CDialog::FindTemplate(LPCSTR name) const {
    return AfxFindResourceHandle(name, RT_DIALOG);
}

HWND CDialog::OwnerWindow() const {
    if (m_pParentWnd) return m_pParentWnd->m_hWnd;
    CWnd* main = AfxGetMainWnd();
    // A dialog that is itself the main window must not become its own owner.
    return main && main != this ? main->m_hWnd : nullptr;
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    if (pParentWnd) m_pParentWnd = pParentWnd;
    m_lpszTemplateName = lpszTemplateName;
    platform::mfc::EnsureCommonControls(); // templates name the common controls by class
    // Set before the call because WM_INITDIALOG is sent while the dialog is being made, and
    // removed afterwards even on failure, so that a later window is not bound to this object.
    AfxHookWindowCreate(this);
    HWND h =
        ::CreateDialogParamA(FindTemplate(lpszTemplateName), lpszTemplateName, OwnerWindow(), nullptr, 0);
    AfxUnhookWindowCreate();
    return h != nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    if (m_nIDHelp == 0) m_nIDHelp = nIDTemplate;
    return Create(MakeIntResource(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd) {
    if (pParentWnd) m_pParentWnd = pParentWnd;
    platform::mfc::EnsureCommonControls();
    AfxHookWindowCreate(this);
    HWND h =
        ::CreateDialogIndirectParamA(AfxGetInstanceHandle(), lpDialogTemplate, OwnerWindow(), nullptr, 0);
    AfxUnhookWindowCreate();
    return h != nullptr;
}

HWND CDialog::PreModal() {
    platform::mfc::EnsureCommonControls();
    AfxHookWindowCreate(this);
    return OwnerWindow();
}

void CDialog::PostModal() {
    AfxUnhookWindowCreate();
    // The loop destroyed the window; an object still bound (a failed creation) lets go of it.
    if (m_hWnd) Detach();
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd || !m_lpszTemplateName) return -1;
    HWND owner = PreModal();
    const INT_PTR result =
        ::DialogBoxParamA(FindTemplate(m_lpszTemplateName), m_lpszTemplateName, owner, nullptr, 0);
    PostModal();
    return result;
}

void CDialog::EndDialog(int nResult) {
    EndModalLoop(nResult); // a dialog run by RunModalLoop ends that loop too
    ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    // Controls the data map names get their values; a failure here is the map's fault, not the
    // user's, so it is not reported again.
    UpdateData(FALSE);
    // TRUE lets the dialog manager set the initial focus; an override that has set the focus
    // itself returns FALSE.
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

// The exchange stops at the first failure, so members handled earlier in DoDataExchange already
// have their new values. Only CUserException is caught here; exceptions of other kinds go on to
// the caller.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::CheckAutoCenter() {
    // A template that places the dialog itself (DS_CENTER is done by the dialog manager, an
    // absolute or non-zero position is the designer's) is left where it is.
    const DWORD style = GetStyle();
    if (style & (DS_CENTER | DS_ABSALIGN)) return FALSE;
    return TRUE;
}

void CDialog::NextDlgCtrl() const {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}
void CDialog::PrevDlgCtrl() const {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    // The final 1 marks wParam as a window handle; with 0, as in the two methods above, it is a
    // direction.
    if (pWndCtrl) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::SetDefID(UINT nID) {
    ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0);
}
DWORD CDialog::GetDefID() const {
    // The low word is the button's id and the high word DC_HASDEFID; the result is 0 when there is
    // no default button.
    return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0));
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // The dialog manager's modal loop does its own IsDialogMessage and never comes here; modeless
    // dialogs and RunModalLoop need it.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd)
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return FALSE;
}

// --- CButton, CStatic

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
int CButton::GetCheck() const {
    return static_cast<int>(SendMessage(BM_GETCHECK));
}
void CButton::SetCheck(int nCheck) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}
UINT CButton::GetState() const {
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}
void CButton::SetState(BOOL bHighlight) {
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight));
}
UINT CButton::GetButtonStyle() const {
    // The low 16 bits hold the control's own styles, the BS_ values; the high ones are the general
    // WS_ styles.
    return GetStyle() & 0xFFFF;
}
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    SendMessage(BM_SETSTYLE, nStyle, bRedraw);
}
void CButton::DrawItem(DRAWITEMSTRUCT*) {}

// The system sends WM_DRAWITEM to the parent, and it reaches the button here as a child
// notification. TRUE reports it as handled; other messages go to the base class.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}
