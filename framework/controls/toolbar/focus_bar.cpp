/*
 * Keeps toolbar items in step with the dialog controls whose ids they carry as commands.
 * UpdateCommandUI records each matched control in table_, which runs parallel to items_, and
 * SyncFromControls then copies check states and combo texts to the items. A mouse press changes
 * only the item's flags, and the release carries the result to the control. Between the two
 * syncAllowed_ is off, so that a pass in the meantime cannot undo the pending state. The mouse
 * handlers call EnsureTable first, because they depend on the table.
 */
#include "framework/controls/toolbar/focus_bar.h"

#include "framework/app/qf_winapp.h"
#include "framework/controls/check_box.h"
#include "framework/controls/qf_combo.h"
#include "framework/controls/qf_edit.h"
#include "framework/controls/toolbar/toolbar_internal.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/mfc/winapp.h"

#include <string>

namespace fm = framework::messages;

namespace {
const UINT kRadioStatusChanged = fm::Register(fm::kRadioStatusChanged);
const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
} // namespace

IMPLEMENT_DYNAMIC(CQFFocusbar, CQFToolbar)

BEGIN_MESSAGE_MAP(CQFFocusbar, CQFToolbar)
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CQFFocusbar::CQFFocusbar() = default;
CQFFocusbar::~CQFFocusbar() = default;

HWND CQFFocusbar::DialogControl(uint32_t id) const {
    if (!dialog_ || !dialog_->m_hWnd) return nullptr;
    return ::GetDlgItem(dialog_->m_hWnd, static_cast<int>(id));
}

// Edit fields, check boxes and combo boxes are told by their permanent framework object, so a
// plain window without one is none of these. Radio buttons are told by their answer to a message,
// and are asked before the check box test so that an object passing both counts as a radio button.
int32_t CQFFocusbar::KindOf(HWND control) {
    if (!control || !::IsWindow(control)) return kNoControl;
    CWnd* object = CWnd::FromHandlePermanent(control);
    if (dynamic_cast<CQFEdit*>(object)) return kEditField;
    if (::SendMessageA(control, kRadioStatusChanged, 0, 0) != 0) return kRadioButton;
    if (dynamic_cast<CQFCheckBox*>(object)) return kCheckBox;
    if (dynamic_cast<CQFComboBox*>(object)) return kComboBox;
    return kNoControl;
}

bool CQFFocusbar::RefreshControlTable() {
    if (!dialog_ || !dialog_->m_hWnd || !::IsWindow(dialog_->m_hWnd)) return false;
    const size_t count = items_.size();
    // Only a different item count causes a rebuild. The rebuilt entries say nothing yet about the
    // enabled state; the command-UI pass fills that in.
    if (count == 0 || table_.size() == count) return true;
    table_.assign(count, ControlEntry{});
    for (size_t i = 0; i < count; ++i) {
        HWND control = DialogControl(items_[i].command);
        const int32_t kind = KindOf(control);
        if (kind != kNoControl) {
            table_[i].control = control;
            table_[i].kind = kind;
        }
    }
    return true;
}

int32_t CQFFocusbar::GetControlKind(int index) {
    RefreshControlTable();
    // The refresh may have failed for want of a dialog, so the index is checked against the table
    // and not against the items.
    if (index < 0 || static_cast<size_t>(index) >= table_.size()) return kNoControl;
    const ControlEntry& entry = table_[static_cast<size_t>(index)];
    return entry.control ? entry.kind : kNoControl;
}

void CQFFocusbar::UpdateCommandUI(CCmdTarget* target, BOOL disableIfNoHandler) {
    // Set at the start of the pass, so from here on EnsureTable returns at once.
    tableValid_ = true;
    const int count = GetItemCount();
    if (table_.size() != static_cast<size_t>(count))
        table_.assign(static_cast<size_t>(count), ControlEntry{});
    CQFToolCmdUI ui;
    ui.toolbar = this;
    ui.m_pOther = this;
    ui.m_nIndexMax = static_cast<UINT>(count);
    for (int i = 0; i < count; ++i) {
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nID = 0;
        // The bar's own handlers are asked first, by reflection and then by command id. An item
        // that either one handles is skipped, and its table entry stays as it was.
        if (CWnd::OnCmdMsg(0, kReflectedUpdateQuery, &ui, nullptr)) continue;
        ui.m_nID = items_[static_cast<size_t>(i)].command;
        if (CWnd::OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) continue;
        ControlEntry& entry = table_[static_cast<size_t>(i)];
        HWND control = DialogControl(ui.m_nID);
        const int32_t kind = KindOf(control);
        if (kind != kNoControl) {
            // The state is also kept in the entry, where IsOverEnabledControl reads it without
            // asking the window again.
            const bool enabled = ::IsWindowEnabled(control) != FALSE;
            ui.Enable(enabled ? TRUE : FALSE);
            entry = ControlEntry{control, kind, enabled};
        } else {
            // A control that went away leaves no stale entry behind.
            entry = ControlEntry{};
            if (target) ui.DoUpdate(target, disableIfNoHandler);
        }
    }
    SyncFromControls();
}

// Walks the dialog's direct children and copies their state to the items with the same id.
// Children without an item are passed over, and edit fields have nothing to copy.
void CQFFocusbar::SyncFromControls() {
    if (!syncAllowed_ || !dialog_ || !dialog_->m_hWnd) return;
    for (HWND child = ::GetWindow(dialog_->m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int index = FindCommandIndex(static_cast<uint32_t>(::GetDlgCtrlID(child)));
        if (index < 0) continue;
        const int32_t kind = GetControlKind(index);
        if (kind & (kCheckBox | kRadioButton)) {
            const uint32_t flags = GetButtonFlags(index);
            const bool checked = ::SendMessageA(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
            SetButtonFlags(index, checked ? flags | QFTBI_CHECKED : flags & ~QFTBI_CHECKED);
        } else if (kind & kComboBox) {
            const LRESULT selection = ::SendMessageA(child, CB_GETCURSEL, 0, 0);
            // Without a selection the item keeps the text it had.
            if (selection == CB_ERR) continue;
            const LRESULT length = ::SendMessageA(child, CB_GETLBTEXTLEN, static_cast<WPARAM>(selection), 0);
            if (length < 0) continue;
            // CB_GETLBTEXTLEN leaves out the zero that CB_GETLBTEXT writes, so a text of 5
            // characters needs 6 bytes.
            std::string text(static_cast<size_t>(length) + 1, '\0');
            ::SendMessageA(child, CB_GETLBTEXT, static_cast<WPARAM>(selection),
                           reinterpret_cast<LPARAM>(text.data()));
            SetButtonTextByIndex(index, text.c_str());
        }
    }
}

void CQFFocusbar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    UpdateCommandUI(target, disableIfNoHandler);
    // The pass above covers only the bar's items; the dialog's own controls get their update here.
    if (dialog_ && dialog_->m_hWnd) dialog_->UpdateDialogControls(target, disableIfNoHandler);
}

void CQFFocusbar::UpdateItems(CCmdTarget* target, BOOL disableIfNoHandler) {
    UpdateCommandUI(target, disableIfNoHandler);
    UpdateControls(target, disableIfNoHandler);
}

CWnd* CQFFocusbar::GetCommandTarget() {
    return dialog_ && dialog_->m_hWnd ? dialog_ : CQFToolbar::GetCommandTarget();
}

// Runs the first pass when a mouse message arrives before any command-UI update. Without a dialog
// set, the parent window is bound for good.
void CQFFocusbar::EnsureTable() {
    if (tableValid_) return;
    if (!dialog_) dialog_ = GetParent();
    UpdateCommandUI(AfxGetMainWnd(), FALSE);
}

void CQFFocusbar::OnLButtonDown(UINT, int x, int y) {
    EnsureTable();
    // Must be off before any flag changes: a sync between press and release would copy the
    // control's old check state back over the item.
    syncAllowed_ = false;
    const int index = HitTestItem(x + scrollX_, y + scrollY_);
    if (index < 0) return;
    QFToolbarItem& item = items_[static_cast<size_t>(index)];
    // Only an item that may be pressed becomes the pressed item, so that its release cannot run
    // the command of a hidden or disabled item.
    if ((item.flags & QFTBI_HIDDEN) || (!overlays_ && (item.flags & QFTBI_DISABLED))) return;
    if (!RefreshControlTable()) return;
    // The release works on this index and not on the item under the mouse at that time.
    pressedIndex_ = index;
    previousChecked_ = -1;
    const int32_t kind = GetControlKind(index);
    // These flags are only the item's look. A checked check box item turns unchecked here, and the
    // box itself follows at the release.
    uint32_t flags = item.flags;
    if (kind & (kEditField | kComboBox))
        flags |= QFTBI_CHECKED;
    else if (kind & kCheckBox)
        flags = (flags & QFTBI_CHECKED) ? flags & ~QFTBI_CHECKED : QFTBI_CHECKED;
    else if (kind & kRadioButton)
        flags |= QFTBI_CHECKED; // a click selects a radio button, it never clears it
    else
        flags |= QFTBI_DOWN;
    SetButtonFlags(index, flags);
    // With the capture, the release arrives here even when the mouse has left the bar.
    SetCapture();
    if (!item.HasDownImage()) ExecuteItem(item);
}

void CQFFocusbar::OnLButtonUp(UINT, int x, int y) {
    EnsureTable();
    const int index = pressedIndex_;
    bool radioClicked = false;
    // The items may have changed since the press, so the index is checked again, as is the
    // control's window below.
    if (index >= 0 && index < GetItemCount()) {
        QFToolbarItem& item = items_[static_cast<size_t>(index)];
        const bool radioMember = item.IsRadio();
        const int32_t kind = GetControlKind(index);
        HWND control = kind != kNoControl ? table_[static_cast<size_t>(index)].control : nullptr;
        if (control && ::IsWindow(control)) {
            if (kind & kEditField) {
                ::SetFocus(control);
                ::SendMessageA(control, EM_SETSEL, 0, -1);
                // The checked look of an edit or combo item lasts only while the button is held;
                // members of a radio group keep it.
                if (!radioMember) SetButtonFlags(index, item.flags & ~QFTBI_CHECKED);
            } else if (kind & (kCheckBox | kRadioButton)) {
                if ((item.flags & QFTBI_CHECKED) && (kind & kRadioButton)) {
                    // Selected as a click selects it, so that the others of its group clear.
                    if (::SendMessageA(control, BM_GETCHECK, 0, 0) != BST_CHECKED)
                        ::SendMessageA(control, BM_CLICK, 0, 0);
                    // The sync waits until the end of the method, since syncAllowed_ is still off
                    // here.
                    radioClicked = true;
                } else if (item.flags & QFTBI_CHECKED) {
                    ::SendMessageA(control, BM_SETCHECK, BST_CHECKED, 0);
                } else {
                    SetButtonFlags(index, 0);
                    ::SendMessageA(control, BM_SETCHECK, BST_UNCHECKED, 0);
                }
                // BM_SETCHECK sends the dialog no click notification, so this message tells it of
                // the change; wParam names the bar as the sender.
                if (dialog_ && dialog_->m_hWnd)
                    ::SendMessageA(dialog_->m_hWnd, kUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), 0);
            } else if (kind & kComboBox) {
                ::SetFocus(control);
                if (!radioMember) SetButtonFlags(index, item.flags & ~QFTBI_CHECKED);
            }
        } else {
            if (!radioMember) SetButtonFlags(index, item.flags & ~(QFTBI_CHECKED | QFTBI_DOWN));
            // An item without a control runs its command only when the mouse is released over the
            // pressed item itself; anywhere else the press is cancelled.
            const POINT p = UnwrapPoint({x + scrollX_, y + scrollY_});
            if (qftoolbar::Contains(item.Rect(), p)) {
                // Cleared and redrawn before the command starts, so the item no longer counts as
                // pressed while the command is at work.
                pressedIndex_ = -1;
                Redraw();
                ExecuteOnRelease(item);
            } else {
                CancelPress();
            }
        }
    }
    pressedIndex_ = previousChecked_ = -1;
    // Another window may have taken the capture meanwhile, and it must keep it.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // Has to come before the sync below, which returns at once while the flag is off.
    syncAllowed_ = true;
    // The items of the radio buttons the click cleared follow at once.
    if (radioClicked) SyncFromControls();
}

bool CQFFocusbar::IsOverEnabledControl(POINT client) const {
    // Items are hit in unscrolled coordinates: client x 10 with a scroll of 40 tests x 50.
    const int index = HitTestItem(client.x + scrollX_, client.y + scrollY_);
    if (index < 0 || static_cast<size_t>(index) >= table_.size()) return false;
    const ControlEntry& entry = table_[static_cast<size_t>(index)];
    return entry.control && entry.enabled;
}

void CQFFocusbar::OnMouseMove(UINT flags, CPoint point) {
    EnsureTable();
    overEnabledControl_ = IsOverEnabledControl(point);
    CQFToolbar::OnMouseMove(flags, point);
}

BOOL CQFFocusbar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // The cursor comes before the mouse move that records the item, so the place is looked up
    // here again: the new item's cursor shows at once, not one move later.
    POINT cursor{};
    // If the position cannot be read, the answer of the last mouse move stands.
    if (::GetCursorPos(&cursor) && ::ScreenToClient(m_hWnd, &cursor)) {
        EnsureTable();
        overEnabledControl_ = IsOverEnabledControl(cursor);
    }
    if (overEnabledControl_) {
        // Loaded at the first need and then kept. When loading fails, the toolbar's own cursor
        // handling takes over.
        if (!itemCursor_)
            if (CQFWinApp* app = GetQFApp()) itemCursor_ = app->LoadAppCursor(IDC_FOCUS_BAR_ITEM);
        if (itemCursor_) {
            ::SetCursor(itemCursor_);
            return TRUE;
        }
    }
    return CQFToolbar::OnSetCursor(wnd, hitTest, message);
}
