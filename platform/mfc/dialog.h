// CDialog over the dialog manager, its data exchange (DoDataExchange with the DDX_ calls), and the
// wrappers of the "Button" and "Static" controls.
//
// The dialog's template is found along the resource chain (AfxFindResourceHandle). DoModal runs
// the dialog manager's modal loop, so keys reach the dialog as the dialog manager routes them; the
// window is bound to the object while it is made, so WM_INITDIALOG reaches OnInitDialog through
// the message map and IDOK/IDCANCEL reach OnOK/OnCancel.
#pragma once

#include "platform/mfc/exceptions.h"
#include "platform/mfc/wnd.h"

class CDialog;

// Thrown by CDataExchange::Fail: the user has been told what is wrong.
class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)

public:
    CUserException() : CSimpleException("") {}
};
[[noreturn]] void AfxThrowUserException();

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate; // TRUE: controls to members
    CWnd* m_pDlgWnd;
    HWND m_idLastControl = nullptr;

    // The control's window (remembered as the one to focus on failure); throws when the dialog
    // has no such control.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }
    // Focuses the last control prepared and throws CUserException.
    [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A whole decimal number; anything else tells the user "Please enter an integer." and fails.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
// A number; anything else tells the user "Please enter a number." and fails.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// 0, 1 or 2 (a check box's state).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked button in the group that starts at nIDC (-1 for none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Subclasses the control with rControl the first time.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Validation (only when saving): fails with a message outside the range.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    LPCSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

    // Modeless.
    BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // Modal: the result EndDialog gave, -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    // Exchanges the members with the controls; FALSE when a value did not validate.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Centre on the owner unless the dialog was placed (DS_ABSALIGN / a non-zero position).
    BOOL CheckAutoCenter();

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;

    // A modeless dialog's keyboard navigation (IsDialogMessage).
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The steps around a modal dialog that other code shows (the common dialogs): PreModal
    // answers the owner window (the parent, else the main window) and sets the creation hook for
    // this object; PostModal removes the hook and lets go of a window still bound.
    HWND PreModal();
    void PostModal();

protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    HINSTANCE FindTemplate(LPCSTR name) const;
    HWND OwnerWindow() const;
    DECLARE_MESSAGE_MAP()
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

public:
    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    // Owner-drawn buttons (BS_OWNERDRAW) draw here, through the parent's WM_DRAWITEM.
    virtual void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
};
