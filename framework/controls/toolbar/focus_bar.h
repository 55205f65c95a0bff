// The focus bar: a framework toolbar beside a framework dialog whose items stand for the dialog's
// fields. An item's command is the id of a dialog control; clicking it focuses the control (edit
// fields, combo boxes) or toggles it (check boxes, radio buttons), and the item mirrors the
// control's enabled and checked state and a combo box's text. Painting, layout, hit testing and
// item flags are the toolbar's; only command UI and the mouse are the focus bar's own.
#pragma once

#include "framework/controls/toolbar/qf_toolbar.h"

#include <cstdint>
#include <vector>

class CQFFocusbar : public CQFToolbar {
    DECLARE_DYNAMIC(CQFFocusbar)

public:
    // The kinds of controls an item can stand for (masks).
    enum ControlKind : int32_t {
        kNoControl = 0,
        kEditField = 1,
        kCheckBox = 2,
        kRadioButton = 4,
        kComboBox = 8
    };

    // One entry per item: the dialog control with the item's command id, its kind and whether it
    // was enabled at the last command-UI pass.
    struct ControlEntry {
        HWND control = nullptr;
        int32_t kind = kNoControl;
        bool enabled = false;
    };

    CQFFocusbar();
    ~CQFFocusbar() override;

    // The dialog whose controls the items stand for (not owned); without one the parent window
    // is taken at the first click or mouse move.
    void SetDialog(CWnd* dialog) { dialog_ = dialog; }
    CWnd* Dialog() const { return dialog_; }

    // Builds the table when the item count changed; false without a dialog window.
    bool RefreshControlTable();
    int32_t GetControlKind(int index);
    bool IsControlKind(int index, int32_t mask) { return (GetControlKind(index) & mask) != 0; }
    // The command-UI pass: items of enabled controls are enabled, those of disabled ones disabled,
    // items without a control are updated against the target; then the dialog's states are
    // taken over.
    void UpdateCommandUI(CCmdTarget* target, BOOL disableIfNoHandler);
    // Takes over the check states of check boxes and radio buttons and the texts of combo boxes,
    // except between a press on the bar and its release.
    void SyncFromControls();
    void SetSyncAllowed(bool allowed) { syncAllowed_ = allowed; }

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    void UpdateItems(CCmdTarget* target, BOOL disableIfNoHandler) override;
    // Items without a control post their commands to the dialog.
    CWnd* GetCommandTarget() override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;

    // State read by tests.
    bool TableValid() const { return tableValid_; }
    bool OverEnabledControl() const { return overEnabledControl_; }
    bool SyncAllowed() const { return syncAllowed_; }
    const std::vector<ControlEntry>& ControlTable() const { return table_; }

protected:
    // Step one of every mouse message: without a valid table, the dialog (or the parent) is
    // bound and a command-UI pass runs against the main window.
    void EnsureTable();
    // The kind of a window: edit, radio answer, check box, combo box, in that order.
    static int32_t KindOf(HWND control);
    HWND DialogControl(uint32_t id) const;
    // Whether the item at the client point stands for a control enabled at the last pass.
    bool IsOverEnabledControl(POINT client) const;
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    std::vector<ControlEntry> table_;
    bool overEnabledControl_ = false;
    bool syncAllowed_ = true;
    bool tableValid_ = false;
    CWnd* dialog_ = nullptr;
    HCURSOR itemCursor_ = nullptr;
};
