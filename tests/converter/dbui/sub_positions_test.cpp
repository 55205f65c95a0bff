// The sub-position editor over a real object database: the grid it shows, cell editors with Tab,
// Return and Escape, rows added by a click below the last one and removed with Delete, what OK
// stores, and a write the database refuses.
#include "converter/dbui/sub_positions.h"

#include "converter/dbui/db_entries.h"
#include "framework/controls/qf_edit.h"
#include "framework/resources/resource_ids.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/guid.h"
#include "platform/win32/message_box.h"
#include "tests/converter/dbui/object_db_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace pt = platform::testing;

namespace {

// A malformed text marks the test as failed but still returns a zeroed GUID, because a function
// with a result cannot use ASSERT_TRUE.
GUID Guid(const char* text) {
    GUID guid{};
    EXPECT_TRUE(platform::win32::ParseGuid(text, &guid));
    return guid;
}

DBProps::DBPropertyValue Text(int32_t subItem, const char* property, const char* text) {
    DBProps::DBPropertyValue value;
    value.guid = Guid(property);
    value.subItem = subItem;
    value.strVal = text;
    return value;
}

// The number belongs to column 3, the one column these tests fill with a number; type 1 goes with
// dblVal, while Text leaves type alone and fills strVal.
DBProps::DBPropertyValue Number(int32_t subItem, double number) {
    DBProps::DBPropertyValue value;
    value.guid = Guid(dbuitest::kColumnProperties[3]);
    value.type = 1;
    value.subItem = subItem;
    value.dblVal = number;
    return value;
}

// (sub-item, column or 9 for the other property, text or number as text) in a stable order.
using Stored = std::tuple<int32_t, int, std::string>;

// Keeps one object of a real database, db_ and object_, for which a test seeds sub-items before it
// opens the editor. What OK stores is read back through db_ and not from the dialog.
class SubPositions : public dbuitest::DatabaseApp {
protected:
    SubPositions() {
        path_ = WriteDatabase("objects.mdb", 90001);
        db_ = Register(path_);
        object_ = Object(db_, "Object of plant 1");
    }
    // The window goes first, then its C++ object, and last the reference to the database the
    // dialog was given. db_ can be null when a test has released it itself.
    ~SubPositions() override {
        if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
        dialog_.reset();
        if (db_) db_->Release();
    }
    void Seed(std::vector<DBProps::DBSupPropHeader> subItems, std::vector<DBProps::DBPropertyValue> values) {
        qornVectorWrapper<DBProps::DBSupPropHeader> headers(subItems);
        qornVectorWrapper<DBProps::DBPropertyValue> list(values);
        ASSERT_TRUE(db_->SetSubItemProperties(object_, headers, list));
    }
    // Creates the dialog modeless, so the test keeps control and can send keys and clicks itself.
    // Seed has to come first, as the grid is checked right after this call.
    void Open() {
        dialog_ = std::make_unique<CEditSubPositionsDlg>(object_, db_, &host_);
        ASSERT_TRUE(dialog_->Create(IDD_SUBPOSITIONS, &host_));
        dialog_->ShowWindow(SW_SHOW);
        pt::PumpUntilIdle();
    }
    std::string Cell(int row, int column) { return dialog_->Grid().GetItemText(row, column).GetString(); }
    // A key as the dialog's message loop hands it over before translation.
    bool Key(WPARAM key) {
        MSG msg{};
        // Keys go to the open cell editor if there is one, otherwise to the grid; Delete therefore
        // only reaches the rows once the editor is closed.
        msg.hwnd = dialog_->CellEditor() ? dialog_->CellEditor()->m_hWnd : dialog_->Grid().m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        // A key the dialog does not take is not dispatched any further here; the result only tells
        // whether it was taken.
        const bool taken = dialog_->PreTranslateMessage(&msg) != FALSE;
        pt::PumpUntilIdle();
        return taken;
    }
    void Type(const char* text) {
        ASSERT_TRUE(dialog_->CellEditor());
        dialog_->CellEditor()->SetWindowText(text);
    }
    std::vector<int32_t> StoredCounts(std::vector<int32_t>* numbers = nullptr) {
        qornVector<DBProps::DBSupPropHeader> headers;
        qornVector<DBProps::DBPropertyValue> values;
        db_->GetSubItemProperties(object_, headers, values);
        std::vector<int32_t> counts;
        for (size_t i = 0; i < headers.Size(); ++i) {
            counts.push_back(headers.At(i).count);
            if (numbers) numbers->push_back(headers.At(i).subItem);
        }
        return counts;
    }
    std::vector<Stored> StoredValues() {
        qornVector<DBProps::DBSupPropHeader> headers;
        qornVector<DBProps::DBPropertyValue> values;
        db_->GetSubItemProperties(object_, headers, values);
        std::vector<Stored> stored;
        for (size_t i = 0; i < values.Size(); ++i) {
            const DBProps::DBPropertyValue& v = values.At(i);
            int column = 9;
            // Column 0 is left out because it shows the count from the header, which is no
            // property value. A GUID that matches none of the eight columns stays at 9.
            for (int c = 1; c <= 8; ++c)
                if (v.guid == Guid(dbuitest::kColumnProperties[c])) column = c;
            std::string shown = v.strVal.GetString();
            // Numbers are compared as whole hundredths, cut off after that: 12.5 becomes 1250.
            if (column == 3) shown = std::to_string(static_cast<int>(v.dblVal * 100));
            stored.emplace_back(v.subItem, column, shown);
        }
        std::sort(stored.begin(), stored.end());
        return stored;
    }

    std::string path_;
    CQDBDatabase* db_ = nullptr;
    CQDBDatabase::DBObjID object_;
    std::unique_ptr<CEditSubPositionsDlg> dialog_;
};

TEST_F(SubPositions, TheGridShowsCountsAndTheEightColumnsOfEverySubItem) {
    // Each header is a sub-item number and its count. The numbers have a gap, so row 1 holds
    // sub-item 4 and a mix-up of row and number would show.
    Seed({{1, 2}, {4, 7}},
         {Text(1, dbuitest::kColumnProperties[1], "Pot"), Number(1, 12.5),
          Text(1, dbuitest::kColumnProperties[8], "glazed"), Text(4, dbuitest::kOtherProperty, "hidden"),
          Text(4, dbuitest::kColumnProperties[2], "Saucer")});
    Open();
    CListCtrl& grid = dialog_->Grid();
    ASSERT_EQ(grid.GetItemCount(), 2);
    EXPECT_EQ(Cell(0, 0), "2");
    EXPECT_EQ(Cell(0, 1), "Pot");
    EXPECT_EQ(Cell(0, 3), "12.50");
    EXPECT_EQ(Cell(0, 8), "glazed");
    EXPECT_EQ(Cell(1, 0), "7");
    EXPECT_EQ(Cell(1, 2), "Saucer");
    for (int c = 3; c <= 8; ++c)
        EXPECT_EQ(Cell(1, c), "") << c; // the other property shows nowhere
    EXPECT_EQ(grid.GetItemData(1), 4u);
    EXPECT_NE(grid.GetStyle() & LVS_EDITLABELS, 0u); // the database may write the object
    EXPECT_NE(grid.GetExtendedStyle() & LVS_EX_GRIDLINES, 0u);
    EXPECT_EQ(grid.GetColumnWidth(2), 140);
    pt::SaveSnapshot(dialog_->m_hWnd, "sub_positions");
}

TEST_F(SubPositions, OkDropsEmptyValuesAndSubItemsLeftWithoutAndKeepsOtherProperties) {
    // Three cases in one: sub-item 1 has a text and a zero number, sub-item 2 a single text that
    // gets emptied, and sub-item 3 only a property the grid has no column for.
    Seed({{1, 2}, {2, 9}, {3, 1}},
         {Text(1, dbuitest::kColumnProperties[1], "Pot"), Number(1, 0),
          Text(2, dbuitest::kColumnProperties[4], "x"), Text(3, dbuitest::kOtherProperty, "keep")});
    Open();
    // Row 2 (sub-item 2): its only value emptied, whatever its count.
    dialog_->OpenCellEditor(1, 4);
    Type("");
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_EQ(dialog_->CellEditor(), nullptr);
    // A cell of row 1 only opened and left: no value behind.
    dialog_->OpenCellEditor(0, 6);
    EXPECT_TRUE(Key(VK_ESCAPE));
    // Tab in column 8 commits and opens nothing.
    dialog_->OpenCellEditor(0, 8);
    Type("note");
    EXPECT_TRUE(Key(VK_TAB));
    EXPECT_EQ(dialog_->CellEditor(), nullptr);
    EXPECT_EQ(Cell(0, 8), "note");
    // Tab below column 8 moves on in the same row.
    dialog_->OpenCellEditor(0, 1);
    Type("Big pot");
    EXPECT_TRUE(Key(VK_TAB));
    ASSERT_NE(dialog_->CellEditor(), nullptr);
    EXPECT_EQ(dialog_->EditorRow(), 0);
    EXPECT_EQ(dialog_->EditorColumn(), 2);
    Key(VK_ESCAPE);
    dialog_->SendMessage(WM_COMMAND, IDOK, 0);
    // Sub-item 2 is gone together with its count of 9, since no value was left. Sub-item 3 stays
    // through its other property alone. The zero in column 3 of sub-item 1 counts as empty and is
    // dropped as well.
    EXPECT_EQ(StoredCounts(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(StoredValues(), (std::vector<Stored>{{1, 1, "Big pot"}, {1, 8, "note"}, {3, 9, "keep"}}));
}

TEST_F(SubPositions, AClickBelowTheRowsAddsASubItemAndDeleteRemovesTheSelectedOne) {
    // With 3 as the only number, the next one is 4; counting rows would give 2.
    Seed({{3, 2}}, {Text(3, dbuitest::kColumnProperties[1], "Pot")});
    Open();
    CListCtrl& grid = dialog_->Grid();
    CRect client;
    grid.GetClientRect(&client);
    pt::Click(grid.m_hWnd, CPoint(20, client.bottom - 5));
    pt::PumpUntilIdle();
    ASSERT_EQ(grid.GetItemCount(), 2);
    EXPECT_EQ(grid.GetItemData(1), 4u); // one above the largest number
    EXPECT_EQ(Cell(1, 0), "1");
    ASSERT_NE(dialog_->CellEditor(), nullptr);
    EXPECT_EQ(dialog_->EditorColumn(), 1);
    Type("Lid");
    // A click on another cell commits the open editor there.
    CRect cell;
    ASSERT_TRUE(grid.GetSubItemRect(0, 2, LVIR_LABEL, cell));
    pt::Click(grid.m_hWnd, cell.CenterPoint());
    pt::PumpUntilIdle();
    EXPECT_EQ(dialog_->CellEditor(), nullptr);
    EXPECT_EQ(Cell(1, 1), "Lid");
    // That click only committed; the next one is remembered, and the list's own label editing
    // (which Windows starts a moment after a click on a selected row) opens the cell editor on
    // the clicked cell instead.
    grid.SendMessage(LVM_EDITLABEL, 0, 0);
    // No cell is remembered yet, so the request to edit a label opens nothing.
    EXPECT_EQ(dialog_->CellEditor(), nullptr);
    pt::AdvanceClock(1000); // not a double click
    pt::Click(grid.m_hWnd, cell.CenterPoint());
    pt::PumpUntilIdle();
    grid.SendMessage(LVM_EDITLABEL, 0, 0);
    ASSERT_NE(dialog_->CellEditor(), nullptr);
    EXPECT_EQ(dialog_->EditorRow(), 0);
    EXPECT_EQ(dialog_->EditorColumn(), 2);
    EXPECT_EQ(grid.SendMessage(LVM_GETEDITCONTROL, 0, 0), 0);
    Key(VK_ESCAPE);
    // Selection is moved to row 0 by hand and taken from row 1, so Delete has one row to remove.
    grid.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED | LVIS_FOCUSED);
    grid.SetItemState(1, 0, LVIS_SELECTED);
    EXPECT_TRUE(Key(VK_DELETE));
    ASSERT_EQ(grid.GetItemCount(), 1);
    // The remaining row keeps its number 4; numbers are not closed up after a removal.
    EXPECT_EQ(grid.GetItemData(0), 4u);
    dialog_->SendMessage(WM_COMMAND, IDOK, 0);
    std::vector<int32_t> numbers;
    EXPECT_EQ(StoredCounts(&numbers), (std::vector<int32_t>{1}));
    EXPECT_EQ(numbers, (std::vector<int32_t>{4}));
    EXPECT_EQ(StoredValues(), (std::vector<Stored>{{4, 1, "Lid"}}));
}

TEST_F(SubPositions, ARefusedWriteKeepsTheDialogOpenAndSaysSo) {
    Seed({{1, 2}}, {Text(1, dbuitest::kColumnProperties[1], "Pot")});
    const CString reference = Reference(90001, db_, object_);
    db_->Release();
    db_ = nullptr;
    manager_->CloseAll();
    db_ = Register(path_, true); // read-only: the database refuses every write
    qornVector<CString> items;
    items.PushBack(reference);
    int loops = 0;
    // Each starts with a value the test does not expect, so a dialog loop that was never watched
    // fails the checks below.
    bool openAfterRefusal = false, editLabels = true;
    std::string shownCount;
    pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        // Only the first dialog loop is handled. A loop that starts while the block itself sends
        // IDOK, as a message box may, returns here at once.
        if (loop.kind != MSGF_DIALOGBOX || loops++ > 0) return;
        auto* dialog = dynamic_cast<CEditSubPositionsDlg*>(CWnd::FromHandle(loop.window));
        ASSERT_NE(dialog, nullptr);
        editLabels = (dialog->Grid().GetStyle() & LVS_EDITLABELS) != 0;
        shownCount = dialog->Grid().GetItemText(0, 0).GetString();
        dialog->OpenCellEditor(0, 2);
        dialog->CellEditor()->SetWindowText("Terracotta");
        ::SendMessageA(loop.window, WM_COMMAND, IDOK, 0);
        // The editor was still open when IDOK came, so OK itself committed the text to the grid
        // before the write was refused.
        openAfterRefusal = ::IsWindow(loop.window) && ::IsWindowVisible(loop.window);
        EXPECT_EQ(dialog->Grid().GetItemText(0, 2), "Terracotta"); // the edit is still there
        ::SendMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
    });
    const size_t before = pt::MessageBoxCalls().size();
    EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 15, &items, nullptr, db_), IDCANCEL);
    // The hook refers to locals of this test and must not outlive them.
    pt::OnModalLoop(nullptr);
    EXPECT_EQ(shownCount, "2");
    EXPECT_FALSE(editLabels);
    EXPECT_TRUE(openAfterRefusal);
    const auto calls = pt::MessageBoxCalls();
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_NE(calls.back().text.find("could not be stored"), std::string::npos);
    EXPECT_EQ(StoredValues(), (std::vector<Stored>{{1, 1, "Pot"}}));
}

TEST_F(SubPositions, RequestFifteenWantsExactlyOneReference) {
    qornVector<CString> none, two, bad;
    two.PushBack(Reference(90001, db_, object_));
    two.PushBack(Reference(90001, db_, object_));
    bad.PushBack("C:\\not\\a\\reference.mdb");
    // Null, an empty list, two references (even to the same object) and a text that is no
    // reference are all turned down with 2, the same value as IDCANCEL in the test above. The
    // casts give the entries one common type, which the braced list needs.
    for (IqornVector<CString>* items :
         {static_cast<IqornVector<CString>*>(nullptr), static_cast<IqornVector<CString>*>(&none),
          static_cast<IqornVector<CString>*>(&two), static_cast<IqornVector<CString>*>(&bad)})
        EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 15, items, nullptr, db_), 2);
}

} // namespace
