// Combo boxes bound to a value: loading and saving through the exchange (with its check-only
// form), the text form of stored defaults, dependency lists and the drop-down width.
#include "framework/controls/qf_combo.h"
#include "framework/messages/registered_messages.h"
#include "platform/win32/message_box.h"
#include "tests/framework/controls/field_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace drv = platform::testing;
namespace fm = framework::messages;

namespace {

// Registered message numbers are only known at run time, so they are fetched once here. The tests
// send kUpdateData with 0 to load, 1 to save, 3 to save quietly and 5 to check only. For
// kSaveOrLoad, 0 takes the selection from the text and 1 writes it there.
const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
const UINT kUpdateData = fm::Register(fm::kUpdateData);

// A box whose items come from a list given by the test, so each test can choose its texts, values
// and their order.
class CChoiceBox : public CQFComboBoxTempl<uint8_t, int> {
public:
    CChoiceBox(uint8_t* bound, std::vector<std::pair<std::string, int>> items,
               const QFComboDependency* dependencies = nullptr)
        : CQFComboBoxTempl(bound, dependencies), items_(std::move(items)) {}
    // Run by the base class when the box is filled, so items_ must be complete before Create.
    void AddItems() override {
        for (const auto& [text, value] : items_)
            AddItem(text.c_str(), value);
    }

private:
    std::vector<std::pair<std::string, int>> items_;
};

// Adds two buttons, 1005 and 1007, beside the box under test. They are the controls that the
// dependency lists switch on and off.
class ComboBox : public fieldtest::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        for (UINT id : {1005u, 1007u}) {
            auto dependant = std::make_unique<CButton>();
            ASSERT_TRUE(dependant->Create("dependant", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                          CRect(0, 200, 60, 220), &parent_, id));
            dependants_.push_back(std::move(dependant));
        }
    }
    void TearDown() override {
        // The buttons are children of parent_, so they go before the base class takes the parent
        // down.
        dependants_.clear();
        FieldTest::TearDown();
    }
    void Place(CQFComboBox& box) {
        // There is no CBS_SORT, so an item's index is its place in the list given to the box. The
        // height of the rectangle includes the opened list.
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                               CRect(10, 10, 110, 200), &parent_, 1001));
    }
    void Select(CQFComboBox& box, int index) {
        // SetCurSel sends no CBN_SELCHANGE, so the notification a user's choice would cause is
        // sent to the parent by hand.
        box.SetCurSel(index);
        parent_.SendMessage(WM_COMMAND, MAKEWPARAM(1001, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(box.m_hWnd));
    }
    bool Enabled(UINT id) {
        return ::IsWindowEnabled(::GetDlgItem(parent_.m_hWnd, static_cast<int>(id))) != 0;
    }
    bool Visible(UINT id) {
        // IsWindowVisible also needs every parent window to be visible, so this is only meaningful
        // while parent_ is shown.
        return ::IsWindowVisible(::GetDlgItem(parent_.m_hWnd, static_cast<int>(id))) != 0;
    }

    std::vector<std::unique_ptr<CButton>> dependants_;
};

TEST_F(ComboBox, LoadsAndSavesTheBoundValue) {
    uint8_t bound = 2;
    CChoiceBox box(&bound, {{"zero", 0}, {"two", 2}, {"one", 1}, {"two again", 2}});
    Place(box);
    EXPECT_TRUE(box.IsFilled());
    EXPECT_EQ(box.GetCurSel(), 3); // equal values: the later item
    // Index 2 is the item "one", whose value is 1.
    box.SetCurSel(2);
    EXPECT_EQ(::SendMessageA(box.m_hWnd, kUpdateData, 5, 0), 1); // check: nothing written
    EXPECT_EQ(bound, 2);
    EXPECT_EQ(::SendMessageA(box.m_hWnd, kUpdateData, 1, 0), 1);
    EXPECT_EQ(bound, 1);
    // An unknown value clears the selection; the save then refuses with string 2191.
    bound = 9;
    EXPECT_EQ(::SendMessageA(box.m_hWnd, kUpdateData, 0, 0), 0);
    EXPECT_EQ(box.GetCurSel(), -1);
    EXPECT_EQ(::SendMessageA(box.m_hWnd, kUpdateData, 3, 0), 0); // quiet
    // Counted after the quiet attempt, so the one new box belongs to the next save alone.
    const size_t before = drv::MessageBoxCalls().size();
    EXPECT_EQ(::SendMessageA(box.m_hWnd, kUpdateData, 1, 0), 0);
    ASSERT_EQ(drv::MessageBoxCalls().size(), before + 1);
    EXPECT_EQ(drv::MessageBoxCalls().back().textId, UINT(CQFComboBox::kSelectionRequired));
    // A refused save leaves the variable as it was.
    EXPECT_EQ(bound, 9);
    // The stored-defaults text form is the selection index.
    CString text("2");
    ::SendMessageA(box.m_hWnd, kSaveOrLoad, 0, reinterpret_cast<LPARAM>(&text));
    // The text is an index and not a value: "2" selects the item "one", which stands for 1.
    EXPECT_EQ(box.GetCurSel(), 2);
    // Emptied first, so the "2" checked below must have been written by the box.
    text = "";
    ::SendMessageA(box.m_hWnd, kSaveOrLoad, 1, reinterpret_cast<LPARAM>(&text));
    EXPECT_EQ(text, "2");

    uint8_t untouched = 7;
    CChoiceBox empty(&untouched, {});
    ASSERT_TRUE(
        empty.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(10, 40, 110, 200), &parent_, 1002));
    // A box without items has nothing to select, so the save succeeds without asking for a
    // selection and leaves the variable alone.
    EXPECT_EQ(::SendMessageA(empty.m_hWnd, kUpdateData, 1, 0), 1);
    EXPECT_EQ(untouched, 7);
}

TEST_F(ComboBox, DependencyListsFollowTheSelection) {
    // Each entry names an item, the controls it enables and those it disables. A negative id also
    // shows or hides the control, as 1007 does. The box gets only a pointer, so the entry without
    // ids ends the table.
    static const QFComboDependency kDependencies[] = {
        {0, {1005}, {}},
        {1, {-1007}, {}},
        {2, {}, {1005}},
        {0, {}, {}},
    };
    uint8_t bound = 1;
    CChoiceBox box(&bound, {{"zero", 0}, {"one", 1}, {"two", 2}}, kDependencies);
    Place(box);
    // Nothing was selected by hand yet: the state comes from loading the bound value 1.
    EXPECT_TRUE(Visible(1007));
    EXPECT_TRUE(Enabled(1007));
    Select(box, 0);
    EXPECT_FALSE(Visible(1007));
    EXPECT_FALSE(Enabled(1007));
    // The entry of item 0 enables 1005, the entry of item 2 disables it: the selected one wins.
    EXPECT_TRUE(Enabled(1005));
    Select(box, 2);
    EXPECT_FALSE(Enabled(1005));
    Select(box, 1);
    EXPECT_TRUE(Visible(1007));
    // Item 1 has no entry for 1005, but leaving item 2 lifts its disabling.
    EXPECT_TRUE(Enabled(1005));
    ASSERT_FALSE(parent_.displays.empty());
    // The parent is also told of the change, with the box as the field concerned.
    EXPECT_EQ(parent_.displays.back().field, box.m_hWnd);
}

TEST_F(ComboBox, TheDropDownListWidensToTheWidestItemOnly) {
    uint8_t bound = 0;
    CChoiceBox box(&bound, {{"a", 0}, {"a rather long item that does not fit the box", 1}});
    Place(box);
    box.SetDroppedWidth(40);
    parent_.SendMessage(WM_COMMAND, MAKEWPARAM(1001, CBN_DROPDOWN), reinterpret_cast<LPARAM>(box.m_hWnd));
    const int widened = box.GetDroppedWidth();
    // The box is 100 pixels wide, so the list has grown past both the box and the 40 set before.
    EXPECT_GT(widened, 150);
    box.SetDroppedWidth(1000);
    parent_.SendMessage(WM_COMMAND, MAKEWPARAM(1001, CBN_DROPDOWN), reinterpret_cast<LPARAM>(box.m_hWnd));
    // A list already wider than its widest item is not made narrower.
    EXPECT_EQ(box.GetDroppedWidth(), 1000);
}

} // namespace

namespace {

// Counts the keys that reach the box's edit field and the list's messages.
class CCountingWrapper : public CWnd {
public:
    // Points to a counter in the box that made this wrapper; the wrapper does not own it.
    int* count;
    explicit CCountingWrapper(int* counter) : count(counter) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // WM_USER + 77 is a number the test sends itself, so other list traffic is not counted.
        // Each message is still passed on.
        if (message == WM_CHAR || message == WM_USER + 77) ++*count;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CWrappedBox : public CChoiceBox {
public:
    int editKeys = 0, listMessages = 0;
    CCountingWrapper* edit = nullptr;
    explicit CWrappedBox(uint8_t* bound) : CChoiceBox(bound, {{"zero", 0}}) {}
    // Says yes for either argument, so both the edit field and the list get a wrapper.
    bool WantsWrapper(bool) override { return true; }
    // Also remembers the wrapper, so the test can look at it once the window is gone.
    CWnd* CreateEditWrapper() override { return edit = new CCountingWrapper(&editKeys); }
    CWnd* CreateListWrapper() override { return new CCountingWrapper(&listMessages); }
};

TEST_F(ComboBox, WrappersSubclassTheEditAndTheListUntilTheBoxGoes) {
    uint8_t bound = 0;
    CWrappedBox box(&bound);
    // CBS_DROPDOWN is needed here, because a CBS_DROPDOWNLIST box has no edit field to wrap.
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_HASSTRINGS, CRect(10, 10, 110, 200),
                           &parent_, 1001));
    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless the size is filled in first.
    info.cbSize = sizeof info;
    ASSERT_TRUE(::GetComboBoxInfo(box.m_hWnd, &info));
    ::SendMessageA(info.hwndItem, WM_CHAR, 'a', 0);
    ::SendMessageA(info.hwndList, WM_USER + 77, 0, 0);
    EXPECT_EQ(box.editKeys, 1);
    EXPECT_EQ(box.listMessages, 1);
    ASSERT_NE(box.edit, nullptr);
    CCountingWrapper* edit = box.edit;
    box.DestroyWindow();
    // Only the window has been destroyed, and box itself is still alive. The wrapper object must
    // outlast its window for this read, and its handle must have been cleared.
    EXPECT_EQ(edit->m_hWnd, nullptr);
}

} // namespace
