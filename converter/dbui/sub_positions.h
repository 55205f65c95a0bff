// The sub-position editor: the numbered sub-items of one database object in a grid, one row per
// sub-item with its count and eight fixed properties, edited in place; OK drops what was left
// empty and stores the rest.
#pragma once

#include "framework/dialogs/qf_dialog.h"
#include "persistence/db/database.h"
#include "platform/mfc/commctrl_wrappers.h"

#include <cstdint>
#include <vector>

class CQFEdit;

// The grid: a press on a cell is remembered and told to the dialog (WM_USER + 101) before the list
// handles it; a press on no cell asks the dialog for a new row (WM_USER + 100).
class CSubPosListCtrl : public CListCtrl {
public:
    static constexpr UINT kAddRowMessage = WM_USER + 100;
    static constexpr UINT kCellClickedMessage = WM_USER + 101;

    int HitRow() const { return hitRow_; }
    int HitColumn() const { return hitColumn_; }

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int hitRow_ = -1, hitColumn_ = -1;
};

class CEditSubPositionsDlg : public CQFDialogImpl {
public:
    static constexpr int kColumns = 9;
    // The id of the cell editor, a child of the grid.
    static constexpr UINT kCellEditorId = 4369;

    CEditSubPositionsDlg(const CQDBDatabase::DBObjID& object, CQDBDatabase* database, CWnd* parent);
    ~CEditSubPositionsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The property a column 1 to 8 shows.
    static const GUID& ColumnProperty(int column);

    void OpenCellEditor(int row, int column);
    void CommitCellEditor();
    void CancelCellEditor();
    CSubPosListCtrl& Grid() { return grid_; }
    CQFEdit* CellEditor() const { return editor_; }
    int EditorRow() const { return editorRow_; }
    int EditorColumn() const { return editorColumn_; }
    const std::vector<DBProps::DBSupPropHeader>& SubItems() const { return subItems_; }
    const std::vector<DBProps::DBPropertyValue>& Values() const { return values_; }

protected:
    LRESULT OnAddRow(WPARAM, LPARAM);
    LRESULT OnCellClicked(WPARAM, LPARAM);
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    void DeleteSelectedRow();
    DECLARE_MESSAGE_MAP()

private:
    DBProps::DBSupPropHeader* SubItemOfRow(int row);
    DBProps::DBPropertyValue* ValueOf(int32_t subItem, const GUID& property);
    // The row of a sub-item and its cells from the values.
    int AppendRow(const DBProps::DBSupPropHeader& subItem);

    CQDBDatabase::DBObjID object_;
    CQDBDatabase* database_;
    CSubPosListCtrl grid_;
    int clickedRow_ = -1, clickedColumn_ = -1;
    std::vector<DBProps::DBSupPropHeader> subItems_;
    std::vector<DBProps::DBPropertyValue> values_;
    std::vector<DBProps::DBPropertyHeader> definitions_;
    CQFEdit* editor_ = nullptr; // deletes itself with its window
    int editorRow_ = -1, editorColumn_ = -1;
};

// What OK stores: values without content (a number of 0, an empty text) are dropped, then the
// sub-items that have no value left.
void DropEmptySubPositions(std::vector<DBProps::DBSupPropHeader>& subItems,
                           std::vector<DBProps::DBPropertyValue>& values);
