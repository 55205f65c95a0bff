// The wrappers of the standard controls: each member against the control it drives, owner draw
// through reflection, and a derived dialog whose controls are bound by data exchange and answered
// by the test script.
#include "platform/mfc/dialog.h"
#include "platform/mfc/std_controls.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "tests/platform/mfc/resources/ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::testing::PressKey;

// An owner-drawn, sorted list of colours kept by item data (no strings): it sorts, draws and lets
// go of its items itself.
class CColourCombo : public CComboBox {
public:
    std::vector<std::string> log;
    // The items have no text, so the control asks for their order here. The values are compared
    // and not subtracted because item data is unsigned: 200 - 40960 would wrap to a huge number.
    int CompareItem(COMPAREITEMSTRUCT* c) override {
        const auto a = c->itemData1, b = c->itemData2;
        return a < b ? -1 : a > b ? 1 : 0;
    }
    void DrawItem(DRAWITEMSTRUCT* d) override {
        // An item id of -1 means there is no item to draw, as when nothing is selected, so
        // itemData holds no colour.
        if (d->itemID == static_cast<UINT>(-1)) return;
        const COLORREF colour = static_cast<COLORREF>(d->itemData);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT r = d->rcItem;
        // The two pixel inset leaves a rim of the item unpainted by its colour.
        r.left += 2;
        r.top += 2;
        r.right -= 2;
        r.bottom -= 2;
        FillRect(d->hDC, &r, brush);
        // A brush is made for each draw, so it has to be freed here or every repaint would leak
        // one.
        DeleteObject(brush);
        // Only selected items are logged, which keeps the log independent of how often the others
        // are painted.
        if (d->itemState & ODS_SELECTED) log.push_back("draw selected " + std::to_string(d->itemID));
    }
    // The colour is logged as a decimal number, so RGB(200, 0, 0) gives "delete 200".
    void DeleteItem(DELETEITEMSTRUCT* d) override { log.push_back("delete " + std::to_string(d->itemData)); }
};

// The value members are the dialog's input and output: set before it opens, they are put into the
// controls by the exchange and read back from them when it saves.
class CPickerDialog : public CDialog {
public:
    CPickerDialog() : CDialog(IDD_PICKER) {}
    CEdit m_noteEdit;
    CListBox m_fruitList;
    CComboBox m_townCombo;
    CColourCombo m_colourCombo;
    CScrollBar m_amountBar;
    CString m_note = "first line\r\nsecond";
    CString m_fruit = "Pear";
    CString m_town = "Oslo";
    // An index into the sorted list and not into the order of adding: 1 is green, although green
    // is added first.
    int m_colour = 1;
    int m_amount = 30;

    // Binding comes first, then the contents, then the base call, whose exchange selects the
    // fruit, colour and position. If the base ran earlier, the lists would still be empty and
    // there would be nothing to select.
    BOOL OnInitDialog() override {
        // The controls must be bound before the members reach them.
        DDX(nullptr);
        for (const char* f : {"Pear", "Apple", "Plum", "Cherry", "Fig", "Quince", "Date"})
            m_fruitList.AddString(f);
        for (const char* t : {"Oslo", "Bergen", "Tromso"})
            m_townCombo.AddString(t);
        // Without strings in the list the pointer argument is stored as the item's data. Each
        // insertion is placed by CompareItem, which is reached only because the combo is already
        // bound.
        for (COLORREF c : {RGB(0, 160, 0), RGB(200, 0, 0), RGB(0, 0, 220)})
            m_colourCombo.AddString(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(c))); // the item's data
        // The range has to be there before the exchange sets a position within it.
        m_amountBar.SetScrollRange(0, 100, FALSE);
        return CDialog::OnInitDialog();
    }
    // Called with null, it binds through a local exchange object that lasts just for this call.
    // The later exchange comes through here again, and DDX_Control leaves a control alone that
    // already has its window.
    void DDX(CDataExchange* pDX) {
        CDataExchange bind(this, FALSE);
        if (!pDX) pDX = &bind;
        DDX_Control(pDX, IDC_PICK_NOTE, m_noteEdit);
        DDX_Control(pDX, IDC_PICK_LIST, m_fruitList);
        DDX_Control(pDX, IDC_PICK_COMBO, m_townCombo);
        DDX_Control(pDX, IDC_PICK_COLOUR, m_colourCombo);
        DDX_Control(pDX, IDC_PICK_SCROLL, m_amountBar);
    }
    // The binding always precedes the values. The note and the town go both ways through DDX_Text,
    // while the list, the colour and the bar are moved by hand in the direction m_bSaveAndValidate
    // gives.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX(pDX);
        DDX_Text(pDX, IDC_PICK_NOTE, m_note);
        DDX_Text(pDX, IDC_PICK_COMBO, m_town);
        if (pDX->m_bSaveAndValidate) {
            // The fruit is kept as text but the colour as an index, so the colour depends on the
            // sort order.
            m_fruitList.GetText(m_fruitList.GetCurSel(), m_fruit);
            m_colour = m_colourCombo.GetCurSel();
            m_amount = m_amountBar.GetScrollPos();
        } else {
            // The search begins at the top and matches prefixes, so the first item starting with
            // m_fruit is selected.
            m_fruitList.SelectString(-1, m_fruit);
            m_colourCombo.SetCurSel(m_colour);
            m_amountBar.SetScrollPos(m_amount);
        }
    }
    void OnCancel() override {
        m_colourCombo.log.clear();
        CDialog::OnCancel();
    }
};

// The dialog is modeless here, so each test talks to live controls without a modal loop. The
// application is declared before the dialog: it is built first and destroyed last.
struct Fixture : ::testing::Test {
    CWinApp app;
    CPickerDialog dlg;
    void SetUp() override { ASSERT_TRUE(dlg.Create(IDD_PICKER)); }
    void TearDown() override { dlg.DestroyWindow(); }
};

using EditTest = Fixture;
// The cases are steps on one edit and cannot be reordered, as each starts from the text,
// selection, undo state and clipboard the one before left.
TEST_F(EditTest, EachMemberDrivesTheEdit) {
    CEdit& e = dlg.m_noteEdit;
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* text;
        // A start of -1 skips the selection check for that case.
        int selStart, selEnd;
    };
    const std::vector<Case> cases = {
        {"loaded", [] {}, "first line\r\nsecond", -1, -1},
        {"select", [&] { e.SetSel(6, 10); }, "first line\r\nsecond", 6, 10},
        {"replace", [&] { e.ReplaceSel("row", TRUE); }, "first row\r\nsecond", 9, 9},
        {"undo",
         [&] {
             // This takes back the replacement of the case before, so "row" becomes "line" again.
             EXPECT_TRUE(e.CanUndo());
             e.Undo();
         },
         "first line\r\nsecond", -1, -1},
        {"cut to paste",
         [&] {
             // Characters 0 to 6 are "first ", which leaves "line\r\nsecond". Position 11 there
             // lies between "secon" and "d", and pasting six characters moves the caret to 17.
             e.SetSel(0, 6);
             e.Cut();
             // A start of -1 only drops the selection; the next call places the caret.
             e.SetSel(-1, 0);
             e.SetSel(11, 11);
             e.Paste();
         },
         "line\r\nseconfirst d", 17, 17},
        {"clear",
         [&] {
             // Clear removes "line" without touching the clipboard, which still holds "first " for
             // the paste near the end of this test.
             e.SetSel(0, 4);
             e.Clear();
         },
         "\r\nseconfirst d", 0, 0},
        {"limit",
         [&] {
             // The limit counts the whole text, so the edit is emptied first and the insertion is
             // cut to its first three characters.
             e.SetWindowText("");
             e.LimitText(3);
             e.ReplaceSel("abcdef");
         },
         "abc", 3, 3},
        {"read-only",
         [&] {
             // The style bit shows the state; it is switched back so that the edit stays writable
             // for what follows.
             e.SetReadOnly(TRUE);
             EXPECT_TRUE(e.GetStyle() & ES_READONLY);
             e.SetReadOnly(FALSE);
         },
         "abc", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        CString text;
        e.GetWindowText(text);
        EXPECT_EQ(std::string(text), c.text);
        if (c.selStart >= 0) {
            int from = -1, to = -1;
            e.GetSel(from, to);
            EXPECT_EQ(from, c.selStart);
            EXPECT_EQ(to, c.selEnd);
            // The packed form has the start in the low word and the end in the high word: 6 and 10
            // give 0x000A0006.
            EXPECT_EQ(e.GetSel(), static_cast<DWORD>(MAKELONG(from, to)));
        }
    }
    // Lines and the modified flag.
    e.LimitText(0);
    e.SetWindowText("alpha\r\nbeta\r\ngamma");
    // Text set by the program does not count as a change by the user.
    EXPECT_FALSE(e.GetModify());
    EXPECT_EQ(e.GetLineCount(), 3);
    // "alpha" and "beta" with their line ends take 7 and 6 characters, so the third line starts at
    // 13.
    EXPECT_EQ(e.LineIndex(2), 13);
    EXPECT_EQ(e.LineIndex(3), -1);
    // LineLength takes a character position, not a line number, hence the conversion through
    // LineIndex.
    EXPECT_EQ(e.LineLength(e.LineIndex(1)), 4);
    char line[8] = {};
    EXPECT_EQ(e.GetLine(1, line, sizeof line), 4);
    // The copied line has no terminating zero, so the length is given explicitly.
    EXPECT_EQ(std::string(line, 4), "beta");
    char tiny[3] = {};
    EXPECT_EQ(e.GetLine(2, tiny, sizeof tiny), 3) << "cut to the room given";
    // The room is passed to the control as a 16 bit value in the buffer's first two bytes, which a
    // one byte buffer cannot hold.
    EXPECT_EQ(e.GetLine(0, tiny, 1), 0) << "a buffer without room for its size";
    e.SetModify(TRUE);
    EXPECT_TRUE(e.GetModify());
    // A password character is a single-line edit's.
    e.SetPasswordChar('*');
    EXPECT_EQ(e.GetPasswordChar(), '\0');
    CEdit single;
    ASSERT_TRUE(single.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 80, 20), &dlg, 99));
    single.SetPasswordChar('*');
    EXPECT_EQ(single.GetPasswordChar(), '*');
    single.SetWindowText("secret");
    single.SetSel(0, -1);
    single.Copy();
    // The caret goes to the end, so the paste adds to "secret" and does not replace the selection
    // made for the copy.
    single.SetSel(6, 6);
    single.Paste();
    CString text;
    single.GetWindowText(text);
    EXPECT_EQ(std::string(text), "secretfirst ") << "the copy was refused: the clipboard kept the cut text";
}

// A member called in turn, with the control's answer.
struct Ask {
    const char* what;
    std::function<int()> act;
    int answer;
};
// The steps run in the order listed on the same control, so an answer can depend on the changes
// made by earlier ones. A failure is reported with its name and the rest still run.
void RunAsks(const std::vector<Ask>& asks) {
    for (const Ask& a : asks)
        EXPECT_EQ(a.act(), a.answer) << a.what;
}

using ListBoxTest = Fixture;
TEST_F(ListBoxTest, EachMemberDrivesTheList) {
    CListBox& l = dlg.m_fruitList;
    // Sorted without case: Apple Cherry Date Fig Pear Plum Quince, "Pear" selected by the exchange.
    CString text;
    // The selection was made while the dialog initialised, from the default of m_fruit.
    l.GetText(l.GetCurSel(), text);
    EXPECT_EQ(std::string(text), "Pear");
    // The indexes follow the list as it grows. After "banana", "Zucchini" and "Kiwi" it reads
    // Zucchini, Apple, banana, Cherry, Date, Fig, Pear, Plum, Quince, Kiwi, because InsertString
    // ignores the sorting. Searching after index 8 therefore passes Kiwi and wraps round to Apple
    // at 1.
    const std::vector<Ask> cases = {
        {"count", [&] { return l.GetCount(); }, 7},
        {"add sorts", [&] { return l.AddString("banana"); }, 1},
        {"insert at", [&] { return l.InsertString(0, "Zucchini"); }, 0},
        {"insert at the end", [&] { return l.InsertString(-1, "Kiwi"); }, 9},
        {"find a prefix without case", [&] { return l.FindString(-1, "PL"); }, 7},
        {"find wraps round", [&] { return l.FindString(8, "ap"); }, 1},
        {"exact needs the whole text", [&] { return l.FindStringExact(-1, "Plu"); }, LB_ERR},
        {"exact", [&] { return l.FindStringExact(-1, "plum"); }, 7},
        {"select string", [&] { return l.SelectString(-1, "Ch"); }, 3},
        {"current", [&] { return l.GetCurSel(); }, 3},
        {"text length", [&] { return l.GetTextLen(3); }, 6},
        {"length past the end", [&] { return l.GetTextLen(40); }, LB_ERR},
        {"item data",
         [&] {
             // Index 4 is Date. Deleting Zucchini from the front moves it to 3, where its data is
             // looked for again.
             l.SetItemData(4, 0xBEEF);
             return static_cast<int>(l.GetItemData(4));
         },
         0xBEEF},
        {"delete answers the rest", [&] { return l.DeleteString(0); }, 9},
        {"data moved with its item", [&] { return static_cast<int>(l.GetItemData(3)); }, 0xBEEF},
        {"no selection",
         [&] {
             l.SetCurSel(-1);
             return l.GetCurSel();
         },
         LB_ERR},
        {"single selection has no GetSel of its own",
         [&] {
             l.SetCurSel(2);
             return l.GetSel(2);
         },
         1},
        {"reset",
         [&] {
             l.ResetContent();
             return l.GetCount();
         },
         0},
    };
    RunAsks(cases);
    // The string still holds "Pear" from the start of the test, so an empty result proves that the
    // failed call cleared it.
    l.GetText(5, text);
    EXPECT_EQ(std::string(text), "") << "out of range: empty";
}

// The list is made directly with Create, not from a template, since the picker's own list has
// single selection.
TEST(ListBoxes, AMultipleSelectionListSelectsItemsOneByOneOrAll) {
    CWinApp app;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
    CListBox l;
    ASSERT_TRUE(
        l.Create(WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent, 7));
    // The permanent map has to give back this very object for the window, not a temporary wrapper.
    EXPECT_EQ(CWnd::FromHandlePermanent(l.m_hWnd), &l);
    for (const char* s : {"a", "b", "c", "d"})
        l.AddString(s);
    l.SetSel(1);
    l.SetSel(3);
    EXPECT_EQ(l.GetSelCount(), 2);
    int picked[4] = {};
    // The answer is the number of indexes written, and they come in list order.
    ASSERT_EQ(l.GetSelItems(4, picked), 2);
    EXPECT_EQ(picked[0], 1);
    EXPECT_EQ(picked[1], 3);
    // Index -1 addresses all the items at once, here to select them and below to clear them.
    l.SetSel(-1, TRUE);
    EXPECT_EQ(l.GetSelCount(), 4);
    l.SetSel(-1, FALSE);
    EXPECT_EQ(l.GetSelCount(), 0);
    EXPECT_EQ(l.GetSel(0), 0);
    // Both windows are destroyed while their objects still exist, the child before its parent.
    l.DestroyWindow();
    parent.DestroyWindow();
}

using ComboBoxTest = Fixture;
TEST_F(ComboBoxTest, EachMemberDrivesTheCombo) {
    CComboBox& c = dlg.m_townCombo;
    // The template's CBS_DROPDOWN makes a drop-down with an edit field, not a drop-down list.
    EXPECT_EQ(c.GetStyle() & 3, static_cast<DWORD>(CBS_DROPDOWN));
    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless the structure's size is filled in.
    info.cbSize = sizeof info;
    ASSERT_TRUE(c.GetComboBoxInfo(&info));
    EXPECT_NE(info.hwndItem, c.m_hWnd) << "the edit field";
    EXPECT_NE(info.hwndList, nullptr);
    // Starting from Bergen, Oslo, Tromso, the two additions give Alta, Zz, Bergen, Oslo, Tromso,
    // since InsertString does not sort. Deleting index 1 removes Zz and leaves four, with Bergen
    // at 1 for the check after the steps.
    const std::vector<Ask> cases = {
        {"count", [&] { return c.GetCount(); }, 3},
        {"sorted add", [&] { return c.AddString("Alta"); }, 0},
        {"insert", [&] { return c.InsertString(1, "Zz"); }, 1},
        {"find prefix", [&] { return c.FindString(-1, "tr"); }, 4},
        {"find exact", [&] { return c.FindStringExact(-1, "oslo"); }, 3},
        {"select string", [&] { return c.SelectString(-1, "Ber"); }, 2},
        {"current", [&] { return c.GetCurSel(); }, 2},
        {"text length", [&] { return c.GetLBTextLen(2); }, 6},
        {"item data",
         [&] {
             c.SetItemData(0, 77);
             return static_cast<int>(c.GetItemData(0));
         },
         77},
        {"delete", [&] { return c.DeleteString(1); }, 4},
        {"edit selection",
         [&] {
             // The selection comes back packed, start in the low word and end in the high one:
             // 0x00030001.
             c.SetEditSel(1, 3);
             return static_cast<int>(c.GetEditSel());
         },
         MAKELONG(1, 3)},
        {"dropped width at least the box",
         [&] { return c.SetDroppedWidth(300) == CB_ERR ? 0 : c.GetDroppedWidth(); }, 300},
        {"closed", [&] { return c.GetDroppedState(); }, FALSE},
        {"dropped",
         [&] {
             c.ShowDropDown();
             return c.GetDroppedState();
         },
         TRUE},
        {"closed again",
         [&] {
             // The list is closed again so that it is not left open for the checks that follow.
             c.ShowDropDown(FALSE);
             return c.GetDroppedState();
         },
         FALSE},
    };
    RunAsks(cases);
    CString text;
    c.GetLBText(1, text);
    EXPECT_EQ(std::string(text), "Bergen");
    // The string held "Bergen", so this shows that an index out of range empties it.
    c.GetLBText(9, text);
    EXPECT_EQ(std::string(text), "");
    c.ResetContent();
    EXPECT_EQ(c.GetCount(), 0);
}

TEST_F(ComboBoxTest, AnOwnerDrawnComboSortsDrawsAndDeletesInItsObject) {
    CColourCombo& c = dlg.m_colourCombo;
    // Sorted by colour value through CompareItem: red (0x0000C8) < green < blue.
    ASSERT_EQ(c.GetCount(), 3);
    // As numbers the three are 200, 40960 and 14417920, which is the order CompareItem gives,
    // although green was added first.
    EXPECT_EQ(c.GetItemData(0), RGB(200, 0, 0));
    EXPECT_EQ(c.GetItemData(1), RGB(0, 160, 0));
    EXPECT_EQ(c.GetItemData(2), RGB(0, 0, 220));
    EXPECT_EQ(c.GetCurSel(), 1);
    // Draws logged while the dialog opened must not satisfy the search below.
    c.log.clear();
    c.ShowDropDown();
    // The dropped list is painted through messages, so they have to run before the log is
    // searched.
    platform::testing::PumpUntilIdle();
    EXPECT_NE(std::find(c.log.begin(), c.log.end(), "draw selected 1"), c.log.end());
    c.ShowDropDown(FALSE);
    // The whole log is compared next, so what opening and closing the list has logged is dropped
    // first.
    c.log.clear();
    c.DeleteString(0);
    EXPECT_EQ(c.log, (std::vector<std::string>{"delete " + std::to_string(RGB(200, 0, 0))}));
}

using ScrollBarTest = Fixture;
TEST_F(ScrollBarTest, EachMemberDrivesTheBar) {
    CScrollBar& b = dlg.m_amountBar;
    EXPECT_EQ(b.GetScrollPos(), 30);
    int lo = -1, hi = -1;
    b.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    SCROLLINFO info{};
    // Only the page is marked as valid, so the range of 0 to 100 and the position 30 stay as they
    // are.
    info.fMask = SIF_PAGE;
    info.nPage = 20;
    ASSERT_TRUE(b.SetScrollInfo(&info));
    // The last position that still shows a full page is 100 - 20 + 1.
    EXPECT_EQ(b.GetScrollLimit(), 81);
    // The call answers the position before the change, not the new one.
    EXPECT_EQ(b.SetScrollPos(95), 30);
    EXPECT_EQ(b.GetScrollPos(), 81) << "the position stops at the last page";
    SCROLLINFO back{};
    ASSERT_TRUE(b.GetScrollInfo(&back));
    EXPECT_EQ(back.nPage, 20u);
    EXPECT_EQ(back.nPos, 81);
    EXPECT_EQ(back.nMax, 100);
    b.ShowScrollBar(FALSE);
    EXPECT_FALSE(b.GetStyle() & WS_VISIBLE);
    b.ShowScrollBar();
    EXPECT_TRUE(b.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(b.EnableScrollBar(ESB_DISABLE_BOTH));
    // The parent's scroll handler gets the bar as its own CScrollBar.
    EXPECT_EQ(CWnd::FromHandle(b.m_hWnd), &b);
}

// The values differ from the member defaults, so a dialog that ignored what the caller set would
// be noticed.
TEST(StdControls, ADerivedDialogExchangesItsControlsBothWays) {
    CWinApp app;
    CPickerDialog dlg;
    dlg.m_town = "Bergen";
    dlg.m_fruit = "Fig";
    dlg.m_colour = 2;
    dlg.m_amount = 55;
    // The controls lose their windows when the dialog closes, so what they showed is copied here
    // and checked after DoModal. The -1 values would reveal that the script never ran.
    struct Seen {
        std::string note, town, fruit;
        int colour = -1, amount = -1;
    } seen;
    // DoModal does not return until the dialog ends, so the script is registered beforehand and
    // runs from within its loop. It captures the locals by reference, which holds because they
    // outlive that call.
    platform::testing::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        // Loops of other kinds, such as those of menus, are left alone.
        if (loop.kind != MSGF_DIALOGBOX) return;
        // What the dialog opened with.
        CString s;
        dlg.m_noteEdit.GetWindowText(s);
        seen.note = s;
        dlg.m_townCombo.GetWindowText(s);
        seen.town = s;
        dlg.m_fruitList.GetText(dlg.m_fruitList.GetCurSel(), s);
        seen.fruit = s;
        seen.colour = dlg.m_colourCombo.GetCurSel();
        seen.amount = dlg.m_amountBar.GetScrollPos();
        platform::testing::SaveSnapshot(loop.window, "mfc_std_controls_dialog");
        // The user's answer: a new note, another town typed in, the list stepped, a colour and
        // the bar moved with the keys, then Return.
        dlg.m_noteEdit.SetFocus();
        dlg.m_noteEdit.SetSel(0, -1);
        dlg.m_noteEdit.ReplaceSel("Ripe only");
        // This town is not in the list, so the exchange has to read the edit field and not a list
        // item.
        dlg.m_townCombo.SetWindowText("Narvik");
        // The key goes to the focused window: Down moves the sorted list from Fig to Pear.
        dlg.m_fruitList.SetFocus();
        PressKey(VK_DOWN);
        dlg.m_colourCombo.SetFocus();
        // Up moves the colour from index 2 to 1.
        PressKey(VK_UP);
        dlg.m_amountBar.SetScrollPos(70);
        platform::testing::SaveSnapshot(loop.window, "mfc_std_controls_dialog_answered");
        // The focus leaves the colour combo before Return is pressed. The key is expected to end
        // the dialog with IDOK, and the exchange then saves the controls into the members.
        dlg.m_fruitList.SetFocus();
        PressKey(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seen.note, "first line\r\nsecond");
    EXPECT_EQ(seen.town, "Bergen");
    EXPECT_EQ(seen.fruit, "Fig");
    EXPECT_EQ(seen.colour, 2);
    EXPECT_EQ(seen.amount, 55);
    EXPECT_EQ(dlg.m_note, "Ripe only");
    EXPECT_EQ(dlg.m_town, "Narvik");
    EXPECT_EQ(dlg.m_fruit, "Pear") << "one down from Fig";
    EXPECT_EQ(dlg.m_colour, 1);
    EXPECT_EQ(dlg.m_amount, 70);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_noteEdit.m_hWnd, nullptr) << "the controls let go of their windows with the dialog";
}

} // namespace
