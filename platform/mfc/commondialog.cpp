/*
 * Runs the system's open and save dialogs behind a CDialog-style object. The constructor fills
 * m_ofn, DoModal parks the object in the thread's m_pAlternateWndInit, and the hook AfxCommDlgProc
 * attaches it to the dialog's window. Notifications then reach OnNotify, which passes them to the
 * overridable handlers. The name getters all build on GetPathName, so they work both while the
 * dialog is up and after it closes.
 */
#include "platform/mfc/commondialog.h"

#include "platform/mfc/winapp.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

UINT_PTR CALLBACK AfxCommDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    // Binds on the first hook call; clearing the pointer keeps later windows of the thread from
    // being attached to the same object.
    if (state->m_pAlternateWndInit && !CWnd::FromHandlePermanent(hWnd)) {
        state->m_pAlternateWndInit->SubclassWindow(hWnd);
        state->m_pAlternateWndInit = nullptr;
    }
    if (message == WM_INITDIALOG) {
        auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
        // The result decides whether the system sets the default focus, as for any dialog
        // procedure.
        return dialog ? static_cast<UINT_PTR>(dialog->OnInitDialog()) : TRUE;
    }
    if (message == RegisterWindowMessageA(HELPMSGSTRINGA) ||
        (message == WM_COMMAND && LOWORD(wParam) == pshHelp && HIWORD(wParam) == BN_CLICKED)) {
        ::SendMessageA(hWnd, WM_COMMAND, IDHELP, 0);
        return 1;
    }
    (void)lParam;
    // Zero leaves the message to the dialog's default handling.
    return 0;
}

BEGIN_MESSAGE_MAP(CCommonDialog, CDialog)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CCommonDialog::CCommonDialog(CWnd* pParentWnd) {
    m_pParentWnd = pParentWnd;
}

// Only passes the message on; the hook is what calls OnInitDialog.
LRESULT CCommonDialog::HandleInitDialog(WPARAM, LPARAM) {
    return Default();
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
    m_nIDHelp = bOpenFileDialog ? AFX_IDD_FILEOPEN : AFX_IDD_FILESAVE;
    m_ofn.lStructSize = dwSize ? dwSize : sizeof(OPENFILENAMEA);
    // m_ofn points into this object, so a bytewise copy would still use the buffers of the first
    // one.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    // Only the pointer is kept: the caller's string must live until DoModal is done.
    m_ofn.lpstrDefExt = lpszDefExt;
    m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
    m_ofn.lpfnHook = AfxCommDlgProc;
    m_ofn.hInstance = AfxGetInstanceHandle();
    if (lpszFileName) std::snprintf(m_szFileName, sizeof m_szFileName, "%s", lpszFileName);
    if (lpszFilter) {
        // "|" separates the pairs; the record wants NULs, and one more at the end.
        m_filter.assign(lpszFilter, lpszFilter + std::strlen(lpszFilter));
        for (char& c : m_filter)
            if (c == '|') c = '\0';
        // "Text|*.txt" becomes Text, NUL, *.txt, NUL, NUL. m_filter must not change afterwards, as
        // m_ofn holds its data pointer.
        m_filter.push_back('\0');
        m_filter.push_back('\0');
        m_ofn.lpstrFilter = m_filter.data();
    }
}

INT_PTR CFileDialog::DoModal() {
    m_ofn.hwndOwner = PreModal();
    AfxUnhookWindowCreate(); // the system makes the windows; the hook binds this object
    // Remembered so that an owner that was already disabled stays so afterwards.
    const bool disabled = m_ofn.hwndOwner && ::IsWindowEnabled(m_ofn.hwndOwner);
    if (disabled) ::EnableWindow(m_ofn.hwndOwner, FALSE);
    HWND focus = ::GetFocus();
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    state->m_pAlternateWndInit = this;
    const BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
    // Still set if the hook never ran, for instance when the dialog failed to open.
    state->m_pAlternateWndInit = nullptr;
    // Enabled before the focus returns, since a disabled window can't take it.
    if (disabled) ::EnableWindow(m_ofn.hwndOwner, TRUE);
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    PostModal();
    // A failed call also gives IDCANCEL.
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
    if (m_hWnd) {
        char path[MAX_PATH] = {};
        // With OFN_EXPLORER the hook's window is a child of the real dialog, which is the one that
        // answers CDM_ messages.
        CWnd* dialog = GetParent();
        if (dialog && dialog->SendMessage(CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path)) > 0)
            return CString(path);
    }
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const {
    const std::string path = static_cast<LPCSTR>(GetPathName());
    const size_t slash = path.find_last_of("/\\");
    return CString(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
}

CString CFileDialog::GetFileExt() const {
    const std::string name = static_cast<LPCSTR>(GetFileName());
    const size_t dot = name.rfind('.');
    return CString(dot == std::string::npos ? "" : name.c_str() + dot + 1);
}

// Cuts at the last dot: "a.tar.gz" gives "a.tar"; without a dot rfind gives npos and the whole
// name stays.
CString CFileDialog::GetFileTitle() const {
    const std::string name = static_cast<LPCSTR>(GetFileName());
    return CString(name.substr(0, name.rfind('.')).c_str());
}

UINT CFileDialog::OnShareViolation(LPCSTR) {
    return 0;
}

// FALSE accepts the name and lets the dialog close; nonzero keeps it open.
BOOL CFileDialog::OnFileNameOK() {
    return FALSE;
}

void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The base class goes first, so a notification it handles never reaches the switch.
    if (CCommonDialog::OnNotify(wParam, lParam, pResult)) return TRUE;
    const auto* n = reinterpret_cast<const OFNOTIFYA*>(lParam);
    *pResult = 0;
    switch (n->hdr.code) {
    case CDN_INITDONE:
        OnInitDone();
        return TRUE;
    case CDN_SELCHANGE:
        OnFileNameChange();
        return TRUE;
    case CDN_FOLDERCHANGE:
        OnFolderChange();
        return TRUE;
    case CDN_TYPECHANGE:
        OnTypeChange();
        return TRUE;
    case CDN_SHAREVIOLATION:
        *pResult = static_cast<LRESULT>(OnShareViolation(n->pszFile));
        return TRUE;
    case CDN_FILEOK:
        *pResult = OnFileNameOK();
        return TRUE;
    case CDN_HELP:
        SendMessage(WM_COMMAND, IDHELP, 0);
        return TRUE;
    default:
        return FALSE;
    }
}
