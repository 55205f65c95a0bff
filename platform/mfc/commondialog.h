// The common dialogs of the class library: CCommonDialog, the base of dialogs that the system
// shows (the object is bound to the hook's window while the dialog is open), and CFileDialog over
// GetOpenFileNameA / GetSaveFileNameA.
//
// DoModal of a common dialog: PreModal for the owner, the creation hook removed, the owner
// disabled while the dialog runs, the object registered as the thread's pending window
// (AfxGetThreadState()->m_pAlternateWndInit), the system call, then everything undone and
// PostModal. AfxCommDlgProc, the hook procedure, binds the hook's window to the pending object on
// the first message it sees, so that the object's message map takes the dialog's WM_NOTIFY.
#pragma once

#include "platform/comdlg32/commdlg.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/dialog.h"

#include <vector>

// The help ids of the standard open and save dialogs.
constexpr UINT AFX_IDD_FILEOPEN = 28676;
constexpr UINT AFX_IDD_FILESAVE = 28677;

// The hook of the common dialogs. WM_INITDIALOG calls the bound object's OnInitDialog and answers
// it; "commdlg_help" and WM_COMMAND from the help button (pshHelp, 1038) send the object
// WM_COMMAND IDHELP and answer 1; everything else answers 0 (the dialog goes on with it).
UINT_PTR CALLBACK AfxCommDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)

public:
    explicit CCommonDialog(CWnd* pParentWnd);

protected:
    // WM_INITDIALOG goes on to the hook, which calls OnInitDialog.
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)

public:
    // The filter's pairs are separated by "|" ("Text (*.txt)|*.txt|All files (*.*)|*.*||").
    // OFN_ENABLEHOOK and OFN_EXPLORER are always added; dwSize 0 means this build's record size.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0);

    OPENFILENAMEA m_ofn{};

    // IDOK when a file was chosen, IDCANCEL for a cancel or an error (CommDlgExtendedError).
    INT_PTR DoModal() override;

    // While the dialog is open: the file-name box's text as a full path (CDM_GETFILEPATH);
    // afterwards the chosen path.
    CString GetPathName() const;
    CString GetFileName() const;  // the name without its folder
    CString GetFileExt() const;   // after the name's last dot
    CString GetFileTitle() const; // the name without its extension

protected:
    BOOL m_bOpenFileDialog;

    // The notifications, from WM_NOTIFY after the message map's own entries.
    virtual UINT OnShareViolation(LPCSTR lpszPathName); // 0: the system's answer
    virtual BOOL OnFileNameOK();                        // TRUE refuses the name
    virtual void OnInitDone();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    virtual void OnTypeChange();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    std::vector<char> m_filter;
    char m_szFileName[MAX_PATH] = {};
    char m_szFileTitle[64] = {};
};
