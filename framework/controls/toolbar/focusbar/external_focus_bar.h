// The external focus bar dialog: the small popup that holds a framework dialog's focus bar and
// that the dialog's focus bar grip places beside the dialog, shows and hides. The bar fills the
// dialog's whole client area.
#pragma once

#include "framework/controls/toolbar/focus_bar.h"
#include "framework/dialogs/qf_dialog.h"

#include <cstdint>

class CQFExternalFocusBarDlg : public CQFDialogImpl {
public:
    // templateId: the dialog's own template; resourceId: the focus bar's QFTOOLBAR resource;
    // owner: the framework dialog whose fields the bar stands for (not owned).
    CQFExternalFocusBarDlg(UINT templateId, uint32_t resourceId, CWnd* owner);
    ~CQFExternalFocusBarDlg() override;

    // Writes the owner dialog; 0.
    virtual LRESULT GetOwnerDialog(CWnd** owner, LPARAM unused);

    CQFFocusbar* Focusbar() const { return focusbar_; }
    uint32_t ResourceId() const { return resourceId_; }

    BOOL OnInitDialog() override;

protected:
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    // "EFBGetOwner" (wParam a CWnd**): answered only when sent from this process.
    LRESULT OnGetOwner(WPARAM wParam, LPARAM lParam);
    void FitBar();
    DECLARE_MESSAGE_MAP()

    CQFFocusbar* focusbar_ = nullptr;
    uint32_t resourceId_ = 0;
    CWnd* owner_ = nullptr;
};
