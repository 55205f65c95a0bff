// The sub-position editor: reading the sub-items into the grid, the cell editors, rows added and
// removed, and storing on OK.
#include "converter/dbui/sub_positions.h"

#include "converter/dbui/plant_table.h"
#include "framework/controls/numeric_edit.h"
#include "framework/controls/string_edit.h"
#include "framework/resources/resource_ids.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/guid.h"

#include <algorithm>
#include <limits>

namespace {

// Edits an object's sub-items in a list grid with a count column and property columns identified
// by GUID. OnInitDialog reads the data into vectors and builds the rows; each row carries its
// sub-item number as item data, which leads back to the vectors. A click is posted by the list
// control, and the label-edit notification then opens a single edit control on the matching vector
// element. Edits stay in memory until OnOK stores them in one call.
struct Column {
    UINT header;
    int width;
    const char* property; // null for the count
};
// An entry's position is its grid column and also its index in ColumnProperty, so reordering
// entries means adjusting kNumberColumn as well.
constexpr Column kColumnTable[CEditSubPositionsDlg::kColumns] = {
    {IDS_SUBPOS_COUNT, 50, nullptr},
    {IDS_SUBPOS_COLUMN_1, 90, "{d2735a7a-e4a0-46c1-a473-41c860c34a2c}"},
    {IDS_SUBPOS_COLUMN_1 + 1, 140, "{dae8f6d2-c682-479f-99fc-abe6c2178571}"},
    {IDS_SUBPOS_COLUMN_1 + 2, 80, "{bbfa3ac5-b079-46b9-8be2-25b2d3f056be}"},
    {IDS_SUBPOS_COLUMN_1 + 3, 60, "{0a648a83-da26-4ed1-a503-85ba9bbdf95c}"},
    {IDS_SUBPOS_COLUMN_1 + 4, 60, "{8fa214df-e06f-4b07-8f32-4c0e8568d04b}"},
    {IDS_SUBPOS_COLUMN_1 + 5, 60, "{440b2119-81ff-44c3-a43e-aa8c466c0b08}"},
    {IDS_SUBPOS_COLUMN_1 + 6, 70, "{96edbe76-bf99-4588-8771-ef9ab8f521c6}"},
    {IDS_SUBPOS_COLUMN_1 + 7, 120, "{7a722608-fcad-4322-b9ee-3abb715cfd8c}"},
};
// The column whose number value is shown and edited.
constexpr int kNumberColumn = 3;
constexpr int kLastColumn = CEditSubPositionsDlg::kColumns - 1;
constexpr int32_t kNumberType = 1;

// The number column alone reads dblVal, and the rounding touches only the display: 2.5 shows as
// 2.50.
CString CellText(int column, const DBProps::DBPropertyValue& value) {
    if (column != kNumberColumn) return value.strVal;
    CString text;
    text.Format("%.02f", value.dblVal);
    return text;
}

bool IsEmptyValue(const DBProps::DBPropertyValue& value) {
    return value.type == kNumberType ? value.dblVal == 0.0 : value.strVal.IsEmpty();
}

} // namespace

// Values go first, because a sub-item survives only through a value that is left. The count does
// not matter: a sub-item with count 3 and nothing but blank properties is dropped.
void DropEmptySubPositions(std::vector<DBProps::DBSupPropHeader>& subItems,
                           std::vector<DBProps::DBPropertyValue>& values) {
    std::erase_if(values, IsEmptyValue);
    std::erase_if(subItems, [&](const DBProps::DBSupPropHeader& subItem) {
        return std::none_of(values.begin(), values.end(),
                            [&](const DBProps::DBPropertyValue& v) { return v.subItem == subItem.subItem; });
    });
}

// --- CSubPosListCtrl

BEGIN_MESSAGE_MAP(CSubPosListCtrl, CListCtrl)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CSubPosListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    // A negative result means the click hit no cell; the dialog answers it by adding a row.
    if (SubItemHitTest(&hit) < 0) {
        GetParent()->PostMessage(kAddRowMessage, 0, 0);
    } else {
        // The posted message carries no coordinates, so the cell is stored before posting and the
        // dialog reads it back from the control.
        hitRow_ = hit.iItem;
        hitColumn_ = hit.iSubItem;
        GetParent()->PostMessage(kCellClickedMessage, 0, 0);
    }
    CListCtrl::OnLButtonDown(flags, point);
}

// --- CEditSubPositionsDlg

BEGIN_MESSAGE_MAP(CEditSubPositionsDlg, CQFDialogImpl)
ON_MESSAGE(CSubPosListCtrl::kAddRowMessage, OnAddRow)
ON_MESSAGE(CSubPosListCtrl::kCellClickedMessage, OnCellClicked)
ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_SUBPOS_GRID, OnBeginLabelEdit)
END_MESSAGE_MAP()

CEditSubPositionsDlg::CEditSubPositionsDlg(const CQDBDatabase::DBObjID& object, CQDBDatabase* database,
                                           CWnd* parent)
    : CQFDialogImpl(IDD_SUBPOSITIONS, parent), object_(object), database_(database) {}

CEditSubPositionsDlg::~CEditSubPositionsDlg() = default;

// The GUID texts are parsed once, on the first call. Index 0 stays a zero GUID because the count
// is no property, and a column out of range is clamped to the nearest end instead of reading
// outside the vector.
const GUID& CEditSubPositionsDlg::ColumnProperty(int column) {
    static const std::vector<GUID> properties = [] {
        std::vector<GUID> guids(kColumns);
        for (int c = 1; c < kColumns; ++c)
            platform::win32::ParseGuid(kColumnTable[c].property, &guids[static_cast<size_t>(c)]);
        return guids;
    }();
    return properties[static_cast<size_t>(std::clamp(column, 0, kLastColumn))];
}

BOOL CEditSubPositionsDlg::OnInitDialog() {
    CQFDialogImpl::OnInitDialog();
    if (!grid_.SubclassDlgItem(IDC_SUBPOS_GRID, this)) return TRUE;
    grid_.SetExtendedStyle(grid_.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // This style makes the list send LVN_BEGINLABELEDIT, the notification that opens the cell
    // editor; without it a click on a cell opens none.
    if (database_ && database_->IsWritableFor(object_)) grid_.ModifyStyle(0, LVS_EDITLABELS);
    for (int c = 0; c < kColumns; ++c)
        grid_.InsertColumn(c, LoadPlantString(kColumnTable[c].header), LVCFMT_LEFT, kColumnTable[c].width);

    qornVectorWrapper<DBProps::DBPropertyHeader> definitions(definitions_);
    qornVectorWrapper<DBProps::DBSupPropHeader> subItems(subItems_);
    qornVectorWrapper<DBProps::DBPropertyValue> values(values_);
    if (database_) database_->GetPropertyDefinitions(definitions);
    if (database_ && database_->GetSubItemProperties(object_, subItems, values)) {
        for (const DBProps::DBSupPropHeader& subItem : subItems_)
            AppendRow(subItem);
    } else {
        // A failed read may have filled the vectors in part; clearing them keeps them in step with
        // the empty grid.
        subItems_.clear();
        values_.clear();
    }
    return TRUE;
}

// Writes the count to column 0, then every value of the sub-item whose GUID has a column. A value
// with an unlisted GUID is not shown but stays in values_, so OnOK still hands it back unless it
// is empty.
int CEditSubPositionsDlg::AppendRow(const DBProps::DBSupPropHeader& subItem) {
    CString count;
    count.Format("%u", static_cast<uint32_t>(subItem.count));
    const int row = grid_.InsertItem(grid_.GetItemCount(), count);
    if (row < 0) return row;
    grid_.SetItemData(row, static_cast<DWORD_PTR>(static_cast<uint32_t>(subItem.subItem)));
    for (const DBProps::DBPropertyValue& value : values_) {
        if (value.subItem != subItem.subItem) continue;
        for (int c = 1; c < kColumns; ++c)
            if (value.guid == ColumnProperty(c)) grid_.SetItemText(row, c, CellText(c, value));
    }
    return row;
}

// Finds the sub-item by the number in the item data, not by the row index, so grid and vector need
// not share an order. The pointer leads into subItems_ and is valid only until that vector
// changes.
DBProps::DBSupPropHeader* CEditSubPositionsDlg::SubItemOfRow(int row) {
    if (row < 0 || row >= grid_.GetItemCount()) return nullptr;
    const auto number = static_cast<int32_t>(static_cast<uint32_t>(grid_.GetItemData(row)));
    const auto at = std::find_if(subItems_.begin(), subItems_.end(),
                                 [&](const DBProps::DBSupPropHeader& s) { return s.subItem == number; });
    return at != subItems_.end() ? &*at : nullptr;
}

// Returns a pointer into values_, which adding or erasing a value can invalidate.
DBProps::DBPropertyValue* CEditSubPositionsDlg::ValueOf(int32_t subItem, const GUID& property) {
    const auto at = std::find_if(values_.begin(), values_.end(), [&](const DBProps::DBPropertyValue& v) {
        return v.subItem == subItem && v.guid == property;
    });
    return at != values_.end() ? &*at : nullptr;
}

// Opens an edit control over one cell, on the count or on the property's value. Any open editor is
// committed first, so there is one at most. A property without a value gets an empty one here; if
// it is still empty on OK, DropEmptySubPositions removes it again.
void CEditSubPositionsDlg::OpenCellEditor(int row, int column) {
    if (editor_) CommitCellEditor();
    DBProps::DBSupPropHeader* subItem = SubItemOfRow(row);
    if (!subItem || column < 0 || column > kLastColumn) return;
    CRect cell;
    if (!grid_.GetSubItemRect(row, column, LVIR_LABEL, cell)) return;
    editorRow_ = row;
    editorColumn_ = column;
    if (column == 0) {
        editor_ = new CQFLongEdit(&subItem->count);
    } else {
        const GUID& property = ColumnProperty(column);
        DBProps::DBPropertyValue* value = ValueOf(subItem->subItem, property);
        if (!value) {
            DBProps::DBPropertyValue added;
            added.guid = property;
            added.subItem = subItem->subItem;
            // Without a definition the column's own kind stands in: a number for the number
            // column, a text elsewhere, and no name.
            added.type = column == kNumberColumn ? kNumberType : 0;
            const auto definition =
                std::find_if(definitions_.begin(), definitions_.end(),
                             [&](const DBProps::DBPropertyHeader& d) { return d.guid == property; });
            if (definition != definitions_.end()) {
                added.name = definition->name;
                added.type = definition->type;
            }
            // Growing the vector can move its elements. No editor holds a pointer into it at this
            // moment, since the earlier one was committed above, and value is taken only after the
            // push.
            values_.push_back(added);
            value = &values_.back();
        }
        if (column == kNumberColumn)
            editor_ = new CQFDoubleEdit(&value->dblVal, 2, std::numeric_limits<double>::lowest());
        else
            editor_ = new CQFStringEdit(&value->strVal);
    }
    // After a failed Create there is no window to destroy, so the object is deleted directly; the
    // other paths end the editor through DestroyWindow.
    if (!editor_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, cell, &grid_, kCellEditorId)) {
        delete editor_;
        editor_ = nullptr;
        return;
    }
    editor_->SetFont(GetFont(), TRUE);
    // Passing false fills the control from the value; CommitCellEditor passes true for the way
    // back.
    editor_->UpdateControlData(false, true);
    editor_->SetFocus();
    editor_->SetSel(0, -1);
    editor_->SendMessage(EM_SCROLLCARET, 0, 0);
}

// Writes the editor's content to its vector element and to the grid. editor_ is cleared before the
// window goes, so a nested call during the destruction finds nothing to do. The text is read while
// the window still exists and reaches the cell as typed: 2.5 stays 2.5 and is not reformatted to
// 2.50.
void CEditSubPositionsDlg::CommitCellEditor() {
    if (!editor_) return;
    CQFEdit* editor = editor_;
    editor_ = nullptr;
    CString text;
    editor->GetWindowText(text);
    editor->UpdateControlData(true, true);
    editor->DestroyWindow();
    grid_.SetItemText(editorRow_, editorColumn_, text);
}

// Leaves out the write-back, so the vector element and the cell keep their old content.
void CEditSubPositionsDlg::CancelCellEditor() {
    if (!editor_) return;
    CQFEdit* editor = editor_;
    editor_ = nullptr;
    editor->DestroyWindow();
}

LRESULT CEditSubPositionsDlg::OnCellClicked(WPARAM, LPARAM) {
    clickedRow_ = grid_.HitRow();
    clickedColumn_ = grid_.HitColumn();
    // With an editor open on another cell, the click only commits it. Forgetting the cell makes
    // the label-edit notification that may follow do nothing, so a further click is needed to open
    // the next editor.
    if (editor_ && (clickedRow_ != editorRow_ || clickedColumn_ != editorColumn_)) {
        CommitCellEditor();
        clickedRow_ = clickedColumn_ = -1;
    }
    return 0;
}

void CEditSubPositionsDlg::OnBeginLabelEdit(NMHDR*, LRESULT* result) {
    *result = TRUE; // the cell editor stands in for the list's own
    if (clickedRow_ < 0) return;
    const int row = clickedRow_, column = clickedColumn_;
    // The remembered click is used up before the editor opens, so one click opens one editor at
    // most.
    clickedRow_ = clickedColumn_ = -1;
    OpenCellEditor(row, column);
}

LRESULT CEditSubPositionsDlg::OnAddRow(WPARAM, LPARAM) {
    // Must precede the push_back below: an open count editor points into subItems_, whose elements
    // may move.
    CommitCellEditor();
    int32_t number = 0;
    for (const DBProps::DBSupPropHeader& s : subItems_)
        number = std::max(number, s.subItem);
    DBProps::DBSupPropHeader added;
    // One above the highest number in use, not the number of rows: 1, 2 and 5 give 6, so no
    // existing sub-item is hit. An empty list gives 1.
    added.subItem = number + 1;
    added.count = 1;
    subItems_.push_back(added);
    const int row = AppendRow(added);
    if (row < 0) return 0;
    grid_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The count already holds 1, so editing starts at the first property.
    OpenCellEditor(row, 1);
    return 0;
}

// Removes the first selected row with its sub-item and values; without a selection the row is -1
// and SubItemOfRow returns null. PreTranslateMessage calls this only while no editor is open, so
// no editor points at an erased element.
void CEditSubPositionsDlg::DeleteSelectedRow() {
    const int row = grid_.GetNextItem(-1, LVNI_SELECTED);
    DBProps::DBSupPropHeader* subItem = SubItemOfRow(row);
    if (!subItem) return;
    // Copied because erasing invalidates the pointer.
    const int32_t number = subItem->subItem;
    std::erase_if(values_, [&](const DBProps::DBPropertyValue& v) { return v.subItem == number; });
    std::erase_if(subItems_, [&](const DBProps::DBSupPropHeader& s) { return s.subItem == number; });
    grid_.DeleteItem(row);
}

// Takes the keys before the dialog's own handling, where Enter would press the default button and
// Escape would cancel the whole dialog. While an editor is open, Delete passes through to it and
// edits text; otherwise it removes the selected row.
BOOL CEditSubPositionsDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        if (editor_) {
            switch (msg->wParam) {
            case VK_TAB:
            case VK_RETURN: {
                // Tab moves on to the next column of the same row; in the last column it only
                // commits, as Enter does.
                const int row = editorRow_, column = editorColumn_;
                CommitCellEditor();
                if (msg->wParam == VK_TAB && column < kLastColumn) OpenCellEditor(row, column + 1);
                return TRUE;
            }
            case VK_ESCAPE:
                CancelCellEditor();
                return TRUE;
            default:
                break;
            }
        } else if (msg->wParam == VK_DELETE) {
            DeleteSelectedRow();
            return TRUE;
        }
    }
    return CQFDialogImpl::PreTranslateMessage(msg);
}

void CEditSubPositionsDlg::OnOK() {
    // Brings text still in an open editor into the vectors before they are copied.
    CommitCellEditor();
    // The lists stay as they are until the database took them, so that a refused write leaves
    // the grid and what it edits in step.
    std::vector<DBProps::DBSupPropHeader> subItems = subItems_;
    std::vector<DBProps::DBPropertyValue> values = values_;
    DropEmptySubPositions(subItems, values);
    qornVectorWrapper<DBProps::DBSupPropHeader> storedSubItems(subItems);
    qornVectorWrapper<DBProps::DBPropertyValue> storedValues(values);
    // A missing database is treated like a refused write: the message appears and the dialog stays
    // open with the edits intact.
    if (!database_ || !database_->SetSubItemProperties(object_, storedSubItems, storedValues)) {
        AfxMessageBox(LoadPlantString(IDS_SUBPOS_NOT_STORED), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    subItems_ = std::move(subItems);
    values_ = std::move(values);
    CQFDialogImpl::OnOK();
}
