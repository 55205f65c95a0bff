// The standard controls "Edit", "ListBox", "ComboBox" and "ScrollBar": one table of cases per
// family, each a message or input in and the notifications and answers out.
#include "platform/testing/driver/driver.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace drv = platform::testing;

// What the parent heard: WM_COMMAND codes, scroll codes, and the owner-draw traffic.
struct Heard {
    // Holds the high word of each WM_COMMAND in order of arrival. The control's id and handle are
    // dropped, so a test that compares this list has to clear it after creating its control and
    // let one control at a time speak.
    std::vector<WORD> codes;
    // The position is nonzero in these tests for the thumb codes alone; line, page and end codes
    // arrive with 0.
    std::vector<std::pair<WORD, int>> scrolls; // code, position
    // Pushed together with scrolls, but a test that clears scrolls alone leaves this list growing,
    // so the indexes match only until that first clear.
    std::vector<HWND> scrollFrom;
    std::vector<UINT> measured;               // itemID of each WM_MEASUREITEM
    std::vector<std::pair<UINT, UINT>> drawn; // itemID, itemState of each WM_DRAWITEM
    std::vector<ULONG_PTR> deleted;           // itemData of each WM_DELETEITEM
    int compares = 0;
    // The base height the parent answers to WM_MEASUREITEM, in pixels. ParentProc adds a little
    // per item to it.
    UINT measureHeight = 20;
};
// Global because a window procedure gets no pointer to the fixture. SetUp replaces it before each
// test, and a test may assign a fresh Heard midway to start a new section.
Heard g_heard;

// Stands in for an application's window: it writes down what the controls send to their parent and
// gives fixed answers where a control needs one. It never changes a control, so whatever moves in
// a test was moved by the control or by the test itself.
LRESULT ParentProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        g_heard.codes.push_back(HIWORD(wParam));
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        // The position travels as 16 bits in the high word; the cast to short brings back the sign
        // of a negative one, which HIWORD alone would turn into a large positive number.
        g_heard.scrolls.push_back({LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
        g_heard.scrollFrom.push_back(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        g_heard.measured.push_back(mis->itemID);
        // Neighbouring items get different heights so that a mixed-up index shows: items 0, 1 and
        // 2 get 20, 21 and 22, and item 3 would be 20 again. The field of a combo box, item -1,
        // gets the plain base height.
        mis->itemHeight =
            g_heard.measureHeight + (mis->itemID == static_cast<UINT>(-1) ? 0 : mis->itemID % 3);
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Nothing is painted here, so the tests can check which items were asked for and in which
        // state, but not how they look.
        g_heard.drawn.push_back({dis->itemID, dis->itemState});
        return TRUE;
    }
    case WM_DELETEITEM:
        // The structure belongs to the sender and is good only while the message is handled, so
        // the data is copied out at once.
        g_heard.deleted.push_back(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->itemData);
        return TRUE;
    case WM_COMPAREITEM: {
        ++g_heard.compares;
        const auto* cis = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
        // A three-way comparison of the unsigned data values. A subtraction would wrap for a
        // smaller first value, so the two are compared instead.
        return cis->itemData1 < cis->itemData2 ? -1 : cis->itemData1 > cis->itemData2 ? 1 : 0;
    }
    default:
        return DefWindowProcA(w, message, wParam, lParam);
    }
}

// Gives every test a visible parent window that listens through ParentProc, and helpers to create
// a control in it, type into it and read it back. Controls must be children of parent_, or their
// notifications do not reach g_heard.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the parent is created, so nothing recorded by an earlier test is left.
        g_heard = Heard{};
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "ControlsParent";
        // A class background may be a system colour index plus one in place of a brush handle; the
        // one keeps colour 0 apart from "no brush".
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
        // The result is not checked: the class is never unregistered, so a later test in the same
        // process finds it already there and goes on with it.
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, "ControlsParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                  400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    // Destroying the parent destroys its children too, so a test that stops early at an ASSERT
    // leaves no control behind.
    void TearDown() override { DestroyWindow(parent_); }

    // Creates a visible child of parent_ at client coordinates. Every control gets the id 100, so
    // they can be told apart by handle but not by id. The check is an EXPECT because ASSERT macros
    // cannot be used in a function that returns a value.
    HWND Make(const char* cls, DWORD style, int x, int y, int cx, int cy, const char* text = "") {
        HWND w = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent_,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(100)), nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Reads at most 255 characters; the zeroed buffer makes a failed read come back as an empty
    // string.
    static std::string Text(HWND w) {
        char buffer[256] = {};
        GetWindowTextA(w, buffer, sizeof buffer);
        return buffer;
    }
    // Sends WM_CHAR straight to the window, past the message queue, the focus and key translation.
    // A control without the focus can be typed into this way, and no EN_SETFOCUS gets mixed into
    // the expected codes.
    static void Chars(HWND w, const std::string& text) {
        // The cast to unsigned char keeps a character above 127 from being sign-extended into a
        // huge WPARAM.
        for (char c : text)
            SendMessageA(w, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    // Returns the start and the end of the selection, the end being one past the last selected
    // character. Equal values mean a bare caret. The pointers carry full 32-bit positions, whereas
    // the message's return value has just 16 bits for each.
    static std::pair<DWORD, DWORD> Sel(HWND w) {
        DWORD a = 0, b = 0;
        SendMessageA(w, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    // A point of a child in the parent's client coordinates.
    POINT At(HWND child, int x, int y) const {
        // The driver's clicks name a window and a point in its client area. Tests click through
        // parent_, so a child's point has to be shifted first: (0, 0) of a child at (10, 10)
        // without a border becomes (10, 10).
        POINT p{x, y};
        MapWindowPoints(child, parent_, &p, 1);
        return p;
    }

    HWND parent_ = nullptr;
};

// An edit announces an accepted change twice, EN_UPDATE before it is shown and EN_CHANGE after it,
// so one change reads as the pair {U, C} in the tables below.
constexpr WORD U = EN_UPDATE, C = EN_CHANGE;

// Runs each case on a fresh edit and compares three things afterwards: the exact sequence of
// notifications, the text and the selection. A notification too many fails a case just as a
// missing one does.
TEST_F(Controls, EditCases) {
    struct Case {
        const char* name;
        DWORD style;
        const char* initial;
        std::function<void(HWND)> act;
        // What the parent must hear from act alone; an empty list asserts silence.
        std::vector<WORD> codes;
        std::string text;
        std::pair<DWORD, DWORD> sel;
    };
    // Style 0 here means a single-line edit without ES_AUTOHSCROLL, which matters for the cases
    // about text that does not fit.
    const std::vector<Case> cases = {
        {"WM_SETTEXT tells of the change",
         0,
         "",
         [](HWND w) { SetWindowTextA(w, "abc"); },
         {U, C},
         "abc",
         {0, 0}},
        {"typing", 0, "", [](HWND w) { Chars(w, "ab"); }, {U, C, U, C}, "ab", {2, 2}},
        {"typing replaces the selection",
         0,
         "abcd",
         [](HWND w) {
             // Selects "bc" in "abcd". Typing x over it gives "axd" with the caret at 2, and the
             // removal and the insertion count as one change, hence a single pair of codes.
             SendMessageA(w, EM_SETSEL, 1, 3);
             Chars(w, "x");
         },
         {U, C},
         "axd",
         {2, 2}},
        {"EM_SETSEL with -1 selects to the end, no notification",
         0,
         "hello",
         [](HWND w) { SendMessageA(w, EM_SETSEL, 2, static_cast<LPARAM>(-1)); },
         {},
         "hello",
         {2, 5}},
        {"backspace and delete",
         0,
         "abcd",
         [](HWND w) {
             // The caret stands between b and c. Backspace takes b and leaves "acd" with the caret
             // at 1, then Delete takes c and leaves "ad". Backspace comes as a character and
             // Delete as a key, since Delete has no WM_CHAR.
             SendMessageA(w, EM_SETSEL, 2, 2);
             Chars(w, "\b");
             SendMessageA(w, WM_KEYDOWN, VK_DELETE, 0);
         },
         {U, C, U, C},
         "ad",
         {1, 1}},
        {"the limit stops typing and says so",
         0,
         "",
         [](HWND w) {
             // The first three letters each give a pair of codes. The fourth meets the limit of 3
             // and gives EN_MAXTEXT with no change around it.
             SendMessageA(w, EM_LIMITTEXT, 3, 0);
             Chars(w, "abcd");
         },
         {U, C, U, C, U, C, EN_MAXTEXT},
         "abc",
         {3, 3}},
        {"the limit leaves WM_SETTEXT alone",
         0,
         "",
         [](HWND w) {
             // The limit binds what a user enters, so six characters set by the program stay in
             // spite of a limit of 2.
             SendMessageA(w, EM_LIMITTEXT, 2, 0);
             SetWindowTextA(w, "abcdef");
         },
         {U, C},
         "abcdef",
         {0, 0}},
        {"read-only takes no typing but takes EM_REPLACESEL",
         ES_READONLY,
         "ab",
         [](HWND w) {
             // The two letters and the backspace must leave no trace: the single pair of codes
             // expected comes from EM_REPLACESEL, which the read-only style does not stop.
             Chars(w, "xy\b");
             // The caret is still at 0 after the refused typing; without this step the "!" would
             // land in front of "ab".
             SendMessageA(w, EM_SETSEL, 2, 2);
             SendMessageA(w, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
         },
         {U, C},
         "ab!",
         {3, 3}},
        {"a single line that does not scroll takes what it can show",
         0,
         "",
         [](HWND w) {
             // Narrows the edit to 40 pixels so that twelve wide letters cannot fit. How many do
             // depends on the font, so the checks ask for more than none and fewer than twelve.
             MoveWindow(w, 10, 10, 40, 24, TRUE);
             SendMessageA(w, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("WWWWWWWWWWWW"));
             const std::string kept = Text(w);
             EXPECT_LT(kept.size(), 12u);
             EXPECT_GT(kept.size(), 0u);
             // Drops the codes of the partial insert, which this case does not pin down. What
             // stays is EN_MAXTEXT for the refused W and one pair for the SetWindowTextA after it.
             g_heard.codes.clear();
             Chars(w, "W");
             EXPECT_EQ(Text(w), kept);
             SetWindowTextA(w, "WWWWWWWWWWWW"); // what a program sets is kept whole
         },
         {EN_MAXTEXT, U, C},
         "WWWWWWWWWWWW",
         {0, 0}},
        {"ES_NUMBER takes digits only",
         ES_NUMBER,
         "",
         [](HWND w) { Chars(w, "1a2"); },
         {U, C, U, C},
         "12",
         {2, 2}},
        {"ES_UPPERCASE", ES_UPPERCASE, "", [](HWND w) { Chars(w, "aB"); }, {U, C, U, C}, "AB", {2, 2}},
        {"a single line keeps no line break",
         0,
         "",
         [](HWND w) { SendMessageA(w, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("one\r\ntwo")); },
         {U, C},
         "one",
         {3, 3}},
        {"undo and undo again",
         0,
         "ab",
         [](HWND w) {
             // Typing c gives "abc". The first undo returns to "ab" and the second undoes that
             // undo, ending at "abc" again. Each of the three steps is a change with its own pair
             // of codes.
             SendMessageA(w, EM_SETSEL, 2, 2);
             Chars(w, "c");
             EXPECT_TRUE(SendMessageA(w, EM_CANUNDO, 0, 0));
             SendMessageA(w, EM_UNDO, 0, 0);
             EXPECT_EQ(Text(w), "ab");
             SendMessageA(w, EM_UNDO, 0, 0);
         },
         {U, C, U, C, U, C},
         "abc",
         {3, 3}},
        {"multi-line Return inserts a line break",
         ES_MULTILINE,
         "ab",
         [](HWND w) {
             // Return at position 1 puts in two characters, CR and LF, so the caret moves from 1
             // to 3. The style has no ES_WANTRETURN: that concerns a dialog's handling of the key,
             // and the character is sent directly here.
             SendMessageA(w, EM_SETSEL, 1, 1);
             Chars(w, "\r");
         },
         {U, C},
         "a\r\nb",
         {3, 3}},
        {"focus comes and goes",
         0,
         "",
         [](HWND w) {
             // The focus goes back to the parent, so the second call must produce EN_KILLFOCUS.
             SetFocus(w);
             SetFocus(GetParent(w));
         },
         {EN_SETFOCUS, EN_KILLFOCUS},
         "",
         {0, 0}},
        {"cut and paste through the clipboard",
         0,
         "hello",
         [](HWND w) {
             // Cuts "he" and leaves "llo", then pastes behind its last letter at 3, which gives
             // "llohe" and a caret at 5. Cut and paste are one change each.
             SendMessageA(w, EM_SETSEL, 0, 2);
             SendMessageA(w, WM_CUT, 0, 0);
             SendMessageA(w, EM_SETSEL, 3, 3);
             SendMessageA(w, WM_PASTE, 0, 0);
         },
         {U, C, U, C},
         "llohe",
         {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own edit, so limits, undo state and styles do not carry over to the
        // next.
        HWND edit = Make("Edit", c.style | WS_BORDER, 10, 10, 200, 60, c.initial);
        // Whatever the edit sent while it was created does not belong to the case.
        g_heard.codes.clear();
        c.act(edit);
        // Compared before the edit is destroyed, so anything sent on destruction stays out of the
        // comparison.
        EXPECT_EQ(g_heard.codes, c.codes);
        EXPECT_EQ(Text(edit), c.text);
        EXPECT_EQ(Sel(edit), c.sel);
        DestroyWindow(edit);
    }
}

// Covers the queries an edit answers, using three edits side by side: a password field, a
// multi-line edit with ES_WANTRETURN and one without. Codes are not compared here, so the three
// sharing an id does no harm.
TEST_F(Controls, EditAnswers) {
    HWND single = Make("Edit", ES_PASSWORD, 10, 10, 100, 20, "secret");
    HWND multi =
        Make("Edit", ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL, 10, 40, 200, 80, "one\r\ntwo\r\nthree");
    HWND plainMulti = Make("Edit", ES_MULTILINE | ES_AUTOHSCROLL, 10, 130, 200, 80, "");
    // Password: shown as stars, never copied out.
    EXPECT_EQ(SendMessageA(single, EM_GETPASSWORDCHAR, 0, 0), '*');
    // Empties the clipboard first, so text found there afterwards could only come from the WM_COPY
    // below.
    OpenClipboard(parent_);
    EmptyClipboard();
    CloseClipboard();
    // Selects the whole password. With an empty selection there would be nothing to copy and the
    // check would prove nothing.
    SendMessageA(single, EM_SETSEL, 0, -1);
    SendMessageA(single, WM_COPY, 0, 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // Lines of a multi-line edit.
    EXPECT_EQ(SendMessageA(multi, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(multi, EM_LINEINDEX, 2, 0), 10);
    EXPECT_EQ(SendMessageA(multi, EM_LINEINDEX, 3, 0), -1);
    // EM_LINELENGTH takes a character position, not a line number. Position 10 lies in "three",
    // which has 5 characters.
    EXPECT_EQ(SendMessageA(multi, EM_LINELENGTH, 10, 0), 5);
    EXPECT_EQ(SendMessageA(multi, EM_LINEFROMCHAR, 6, 0), 1);
    char line[16] = {};
    const WORD room = sizeof line;
    // EM_GETLINE has no parameter for the buffer's size; it reads the size from the first WORD of
    // the buffer, which the text then overwrites.
    std::memcpy(line, &room, sizeof room);
    // The message does not promise a terminating zero. The string comparison that follows relies
    // on the zeroed rest of the buffer.
    EXPECT_EQ(SendMessageA(multi, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
    EXPECT_STREQ(line, "two");
    EXPECT_EQ(SendMessageA(single, EM_GETLINECOUNT, 0, 0), 1);
    // Positions and characters agree.
    const LRESULT pos = SendMessageA(multi, EM_POSFROMCHAR, 6, 0);
    // The answer of EM_POSFROMCHAR is packed as x in the low word and y in the high word, the
    // layout EM_CHARFROMPOS expects, so it can be passed on unchanged. The way back gives the
    // character in the low word and the line in the high word.
    const LRESULT back = SendMessageA(multi, EM_CHARFROMPOS, 0, pos);
    EXPECT_EQ(LOWORD(back), 6);
    EXPECT_EQ(HIWORD(back), 1);
    // Modified flag: set by changes, cleared by WM_SETTEXT.
    EXPECT_FALSE(SendMessageA(multi, EM_GETMODIFY, 0, 0));
    // Typed characters set the flag, while the SetWindowTextA after it counts as a fresh start and
    // clears it.
    Chars(multi, "x");
    EXPECT_TRUE(SendMessageA(multi, EM_GETMODIFY, 0, 0));
    SetWindowTextA(multi, "new");
    EXPECT_FALSE(SendMessageA(multi, EM_GETMODIFY, 0, 0));
    // What the dialog manager is told: Return is the multi-line edit's with ES_WANTRETURN only.
    MSG ret{multi, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // What an edit asks of the dialog manager whatever its style: characters, arrow keys, and
    // DLGC_HASSETSEL, which makes a dialog select the text when the focus arrives by Tab.
    const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    EXPECT_EQ(SendMessageA(single, WM_GETDLGCODE, 0, 0), base);
    // The key message comes along in lParam, so the edit can claim this one key. DLGC_WANTMESSAGE
    // keeps Return from pressing the default button.
    EXPECT_EQ(SendMessageA(multi, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&ret)),
              base | DLGC_WANTMESSAGE);
    // Same message, other edit: without ES_WANTRETURN the answer is the plain set, and a dialog
    // would keep Return for its default button.
    ret.hwnd = plainMulti;
    EXPECT_EQ(SendMessageA(plainMulti, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&ret)), base);
    // Read-only through its message, password off through its own.
    SendMessageA(multi, EM_SETREADONLY, TRUE, 0);
    // Both settings live in the window style, so the change can be read back from GWL_STYLE. A
    // password character of 0 takes ES_PASSWORD away.
    EXPECT_TRUE(GetWindowLongA(multi, GWL_STYLE) & ES_READONLY);
    SendMessageA(single, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_FALSE(GetWindowLongA(single, GWL_STYLE) & ES_PASSWORD);
}

// Uses the driver's input instead of direct messages, so focus, key state and mouse hit testing
// take part as well.
TEST_F(Controls, EditKeysMoveTheCaretAndExtendTheSelection) {
    HWND edit = Make("Edit", WS_TABSTOP, 10, 10, 200, 24, "one two");
    // The driver's keys go to the window with the focus, so this has to come before the first
    // PressKey.
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    // "one two" has 7 characters, so End puts the caret at 7.
    drv::PressKey(VK_END);
    EXPECT_EQ(Sel(edit), std::make_pair(DWORD{7}, DWORD{7}));
    // Control moves by a word, to 4 where "two" starts, and Shift keeps the other end at 7. The X
    // typed next replaces those three letters.
    drv::PressKey(VK_LEFT, {.control = true, .shift = true});
    EXPECT_EQ(Sel(edit), std::make_pair(DWORD{4}, DWORD{7}));
    drv::TypeText("X");
    EXPECT_EQ(Text(edit), "one X");
    // The caret sits where the character it is before starts.
    SendMessageA(edit, EM_SETSEL, 2, 2);
    // GetCaretPos and EM_POSFROMCHAR both answer in the edit's client coordinates, so they can be
    // compared without conversion.
    POINT caret{};
    GetCaretPos(&caret);
    const LRESULT p2 = SendMessageA(edit, EM_POSFROMCHAR, 2, 0);
    EXPECT_EQ(caret.x, GET_X_LPARAM(p2));
    EXPECT_EQ(caret.y, GET_Y_LPARAM(p2));
    // A click puts the caret at the character under it.
    const LRESULT p1 = SendMessageA(edit, EM_POSFROMCHAR, 1, 0);
    // One pixel right of the character's left edge is still nearer to its front than to its back,
    // so the caret lands before character 1 and not after it.
    drv::Click(parent_, At(edit, GET_X_LPARAM(p1) + 1, GET_Y_LPARAM(p1) + 3));
    EXPECT_EQ(Sel(edit), std::make_pair(DWORD{1}, DWORD{1}));
}

// Runs each case on a fresh list box, then reads back every item and the selection state of each.
// Input goes in as messages, clicks or keys, and the codes show which of them the parent is told
// about.
TEST_F(Controls, ListBoxCases) {
    struct Case {
        const char* name;
        DWORD style;
        std::function<void(HWND)> act;
        std::vector<WORD> codes;
        std::vector<std::string> items;
        // Indexes in ascending order, since they are collected by walking the items from 0.
        std::vector<int> selected;
    };
    auto add = [](HWND w, std::initializer_list<const char*> texts) {
        for (const char* t : texts)
            SendMessageA(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    };
    // Asks the list for the item's rectangle and clicks just inside its top left corner. The item
    // has to be scrolled into view, or the point would lie outside the list.
    auto click = [this](HWND w, int item) {
        RECT r;
        SendMessageA(w, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        drv::Click(parent_, At(w, r.left + 5, r.top + 2));
    };
    const std::vector<Case> cases = {
        {"sorted, case-insensitive",
         LBS_SORT,
         [&](HWND w) {
             // After the first three the order is Apple, fig, pear. LB_ADDSTRING returns the place
             // the new item was sorted into, which is 1 for banana.
             add(w, {"pear", "Apple", "fig"});
             EXPECT_EQ(SendMessageA(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("banana")), 1);
         },
         {},
         {"Apple", "banana", "fig", "pear"},
         {}},
        {"unsorted inserts where asked",
         0,
         [&](HWND w) {
             // Index 1 pushes c back and puts b between; index -1 appends, so d comes last.
             add(w, {"a", "c"});
             SendMessageA(w, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("b"));
             SendMessageA(w, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("d"));
         },
         {},
         {"a", "b", "c", "d"},
         {}},
        {"LB_SETCURSEL is silent, a click tells",
         LBS_NOTIFY,
         [&](HWND w) {
             // LB_SETCURSEL already changes the selection to 0, yet the one LBN_SELCHANGE expected
             // belongs to the click on item 2.
             add(w, {"a", "b", "c"});
             SendMessageA(w, LB_SETCURSEL, 0, 0);
             click(w, 2);
         },
         {LBN_SETFOCUS, LBN_SELCHANGE},
         {"a", "b", "c"},
         {2}},
        {"without LBS_NOTIFY a click is not told",
         0,
         [&](HWND w) {
             // LBS_NOTIFY governs the selection and double-click codes; LBN_SETFOCUS comes without
             // it, and the item is selected all the same.
             add(w, {"a", "b"});
             click(w, 1);
         },
         {LBN_SETFOCUS},
         {"a", "b"},
         {1}},
        {"keys move the selection",
         LBS_NOTIFY,
         [&](HWND w) {
             add(w, {"a", "b", "c"});
             // The keys need the focus, which accounts for the leading LBN_SETFOCUS. Each of the
             // four key presses then moves the selection and is told once.
             SetFocus(w);
             drv::PressKey(VK_DOWN);
             drv::PressKey(VK_DOWN);
             drv::PressKey(VK_UP);
             drv::PressKey(VK_END);
         },
         {LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE},
         {"a", "b", "c"},
         {2}},
        {"a character finds the next item starting with it",
         LBS_NOTIFY,
         [&](HWND w) {
             // The first b finds "bee" at 0. The second searches on from there, passes "ant" and
             // finds "bat" at 2, so repeating a letter steps through its matches.
             add(w, {"bee", "ant", "bat"});
             SetFocus(w);
             drv::TypeText("b");
             drv::TypeText("b");
         },
         {LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE},
         {"bee", "ant", "bat"},
         {2}},
        {"multiple selection toggles",
         LBS_MULTIPLESEL | LBS_NOTIFY,
         [&](HWND w) {
             // Item 1 is clicked on and off again and item 3 stays on. LB_SETSEL takes the state
             // in wParam and the index in lParam; it adds item 0 silently, which leaves three
             // codes for three clicks and {0, 3} selected.
             add(w, {"a", "b", "c", "d"});
             click(w, 1);
             click(w, 3);
             click(w, 1);
             SendMessageA(w, LB_SETSEL, TRUE, 0);
         },
         {LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE},
         {"a", "b", "c", "d"},
         {0, 3}},
        {"extended selection: a click selects one, Shift a range",
         LBS_EXTENDEDSEL | LBS_NOTIFY,
         [&](HWND w) {
             // The click on 1 sets the anchor, and Shift with Down extends the range to 2 and then
             // 3. The list already has the focus from the click, so the SetFocus after it brings
             // no second LBN_SETFOCUS.
             add(w, {"a", "b", "c", "d", "e"});
             click(w, 1);
             SetFocus(w);
             drv::PressKey(VK_DOWN, {.shift = true});
             drv::PressKey(VK_DOWN, {.shift = true});
         },
         {LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE},
         {"a", "b", "c", "d", "e"},
         {1, 2, 3}},
        {"a double click is told with LBS_NOTIFY",
         LBS_NOTIFY,
         [&](HWND w) {
             // The first press of the pair selects the item and is told as a change; the second
             // gives LBN_DBLCLK with no further change.
             add(w, {"a", "b"});
             RECT r;
             SendMessageA(w, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
             drv::DoubleClick(parent_, At(w, r.left + 5, r.top + 2));
         },
         {LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK},
         {"a", "b"},
         {1}},
        {"deleting and resetting",
         0,
         [&](HWND w) {
             // LB_DELETESTRING returns how many items are left, 2 here. Index 5 does not exist and
             // gives LB_ERR without touching the list.
             add(w, {"a", "b", "c"});
             EXPECT_EQ(SendMessageA(w, LB_DELETESTRING, 1, 0), 2);
             EXPECT_EQ(SendMessageA(w, LB_DELETESTRING, 5, 0), LB_ERR);
         },
         {},
         {"a", "c"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tall enough to show the items of these cases without scrolling, which the click helper
        // depends on.
        HWND list = Make("ListBox", c.style | WS_VSCROLL | WS_BORDER, 10, 10, 150, 120);
        g_heard.codes.clear();
        c.act(list);
        EXPECT_EQ(g_heard.codes, c.codes);
        std::vector<std::string> items;
        std::vector<int> selected;
        for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
            // LB_GETTEXT is not told the buffer's size, so a longer item added to the table needs
            // a larger buffer here.
            char text[64] = {};
            const LRESULT n =
                SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            // The returned length leaves out the terminating zero.
            ASSERT_EQ(n, static_cast<LRESULT>(std::strlen(text)));
            items.push_back(text);
            // LB_GETSEL gives a positive number for a selected item, 0 for an unselected one and
            // the negative LB_ERR for a bad index, so the test is for more than 0.
            if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) selected.push_back(i);
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(selected, c.selected);
        DestroyWindow(list);
    }
}

// Three sections, each with its own list box: item data and searches, owner draw with variable
// heights, and owner draw with fixed heights over plain data. The record is replaced between them
// so that the measure and draw lists start empty.
TEST_F(Controls, ListBoxDataSearchAndOwnerDraw) {
    HWND list = Make("ListBox", LBS_NOTIFY, 10, 10, 150, 100);
    // The list is not sorted, so the indexes stay as added: Alpha 0, beta 1, alphabet 2. The
    // search results below rest on that order.
    for (const char* t : {"Alpha", "beta", "alphabet"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendMessageA(list, LB_SETITEMDATA, 1, 42);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 42);
    // An index past the end answers LB_ERR, which is -1 and looks the same as an item whose data
    // is -1.
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 7, 0), LB_ERR);
    // Prefixes without case, searched after the start and wrapping; exact matches whole.
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ALPHA")),
              0);
    // The search begins behind the given index, so a start of 0 passes over "Alpha" and finds
    // "alphabet" at 2. A start of 2 wraps round and finds 0.
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("alpha")), 2);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>("alpha")), 0);
    // "alphabet" merely begins with the text, so the exact search passes it, wraps and ends at the
    // very item it started from.
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>("ALPHA")), 0);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("z")),
              LB_ERR);
    // Works like LB_FINDSTRING but also selects what it finds, as the next check shows.
    EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("be")),
              1);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), LB_ERR); // single selection
    // Items with data are told as they go.
    SendMessageA(list, LB_SETITEMDATA, 2, 7);
    // Item 0 never got any data and is not reported; items 1 and 2 are, in list order, with 42 and
    // 7.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(g_heard.deleted, (std::vector<ULONG_PTR>{42, 7}));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    DestroyWindow(list);

    // Owner draw, variable: each item is measured as it comes, and drawn with its state.
    g_heard = Heard{};
    // Created after the reset, so the list of measured items holds this list box's requests alone.
    HWND variable = Make("ListBox", LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, 10, 10, 150, 100);
    for (const char* t : {"a", "b", "c"})
        SendMessageA(variable, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_EQ(g_heard.measured, (std::vector<UINT>{0, 1, 2}));
    // ParentProc answers 20, 21 and 22 for the three items. Item 2 is therefore 22 high and starts
    // at 20 + 21 = 41.
    EXPECT_EQ(SendMessageA(variable, LB_GETITEMHEIGHT, 2, 0), 22);
    RECT r;
    SendMessageA(variable, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, 20 + 21);
    SendMessageA(variable, LB_SETCURSEL, 1, 0);
    // Drops any drawing asked for so far, so the list checked below comes from the repaint during
    // the pump.
    g_heard.drawn.clear();
    drv::PumpUntilIdle();
    // Item 1 has ODS_SELECTED and nothing else: the list box does not have the focus, so no focus
    // state is expected.
    EXPECT_EQ(g_heard.drawn, (std::vector<std::pair<UINT, UINT>>{{0, 0}, {1, ODS_SELECTED}, {2, 0}}));

    // Owner draw, fixed, without strings: measured once, sorted by the owner's comparison.
    g_heard = Heard{};
    // A fixed height is asked for once, as item 0 and during creation, before there are any items.
    // The record must be reset before this line and not after it.
    HWND fixed = Make("ListBox", LBS_OWNERDRAWFIXED | LBS_SORT, 10, 120, 150, 100);
    EXPECT_EQ(g_heard.measured, (std::vector<UINT>{0}));
    // Without LBS_HASSTRINGS the lParam is the item's data and not a pointer to text. The owner's
    // comparison sorts 30, 10, 20 into 10, 20, 30.
    for (ULONG_PTR d : {30u, 10u, 20u})
        SendMessageA(fixed, LB_ADDSTRING, 0, static_cast<LPARAM>(d));
    EXPECT_GT(g_heard.compares, 0);
    EXPECT_EQ(SendMessageA(fixed, LB_GETITEMDATA, 0, 0), 10);
    EXPECT_EQ(SendMessageA(fixed, LB_GETITEMDATA, 2, 0), 30);
    // There is no text to measure, so the length reported is the size of the data value.
    EXPECT_EQ(SendMessageA(fixed, LB_GETTEXTLEN, 0, 0), static_cast<LRESULT>(sizeof(ULONG_PTR)));
    EXPECT_EQ(SendMessageA(fixed, LB_GETITEMHEIGHT, 0, 0), 20);
}

// Checks that the list's first visible item and its scroll bar agree, whether the scrolling comes
// from a selection, a message or the mouse.
TEST_F(Controls, ListBoxScrollsWithItsBar) {
    // At 60 pixels high the list cannot show all 20 items, so the bar has something to scroll.
    HWND list = Make("ListBox", LBS_NOTIFY | WS_VSCROLL, 10, 10, 150, 60);
    for (int i = 0; i < 20; ++i) {
        const std::string t = "item " + std::to_string(i);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    }
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    // The range runs over item indexes, 0 to 19, and the page is the number of items that fit. Its
    // value depends on the font, so the later checks calculate with it instead of naming it.
    EXPECT_EQ(si.nMax, 19);
    EXPECT_GT(si.nPage, 0u);
    SendMessageA(list, LB_SETCURSEL, 15, 0);
    EXPECT_GT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0); // brought into view
    SendMessageA(list, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 0);
    // Dragging the list's own thumb to the bottom scrolls it to the last page as it goes.
    RECT wr, cr;
    GetWindowRect(list, &wr);
    GetClientRect(list, &cr);
    // The bar lies outside the client area, so x is 8 pixels past its right edge. The list is at
    // the top, so the thumb starts right under the up arrow and 2 pixels below that is on it.
    POINT thumb{cr.right + 8, GetSystemMetrics(SM_CYVSCROLL) + 2};
    // Ends 30 pixels below the client area, past the end of the track, so the thumb is held at its
    // last position.
    POINT below{thumb.x, cr.bottom + 30};
    MapWindowPoints(list, parent_, &thumb, 1);
    MapWindowPoints(list, parent_, &below, 1);
    drv::Drag(parent_, thumb, below, 3);
    // The last page begins at 19 - nPage + 1, which is 20 - nPage; with a page of 4 that would be
    // item 16.
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 20 - static_cast<LRESULT>(si.nPage));
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 20 - static_cast<int>(si.nPage));
}

// Runs each case on a fresh combo box and compares the codes, the selected index and the text of
// the field. The order of the codes is checked too, for instance that the list closes before the
// new selection is told.
TEST_F(Controls, ComboBoxCases) {
    struct Case {
        const char* name;
        // One of the three CBS_ kinds. They are values of a shared field and not separate bits, so
        // they must not be combined.
        DWORD kind;
        std::function<void(HWND)> act;
        std::vector<WORD> codes;
        // The answer of CB_GETCURSEL, -1 when nothing is selected.
        int selection;
        std::string text;
    };
    auto fill = [](HWND w) {
        for (const char* t : {"red", "green", "blue"})
            SendMessageA(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    };
    // Clicks the button at the side of the field, whose rectangle is given in the combo box's
    // client coordinates.
    auto clickField = [this](HWND w) {
        COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
        GetComboBoxInfo(w, &info);
        drv::Click(parent_, At(w, info.rcButton.left + 3, info.rcButton.top + 3));
    };
    // The list is a window of its own that can reach beyond the parent, so mouse input goes to its
    // handle in its own coordinates and not through parent_. The item must be in view.
    auto clickItem = [](HWND w, int item) {
        COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
        GetComboBoxInfo(w, &info);
        RECT r;
        SendMessageA(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        drv::MoveMouse(info.hwndList, {r.left + 4, r.top + 2});
        drv::Click(info.hwndList, {r.left + 4, r.top + 2});
    };
    const std::vector<Case> cases = {
        {"CB_SETCURSEL shows the item and is silent",
         CBS_DROPDOWNLIST,
         [&](HWND w) {
             fill(w);
             SendMessageA(w, CB_SETCURSEL, 2, 0);
         },
         {},
         2,
         "blue"},
        {"a drop-down list drops, and a click on an item chooses it",
         CBS_DROPDOWNLIST,
         [&](HWND w) {
             // One CBN_SELCHANGE comes at the very end, after CBN_SELENDOK and CBN_CLOSEUP. Moving
             // the pointer over the list on the way to the item is not told.
             fill(w);
             clickField(w);
             EXPECT_TRUE(SendMessageA(w, CB_GETDROPPEDSTATE, 0, 0));
             clickItem(w, 1);
             EXPECT_FALSE(SendMessageA(w, CB_GETDROPPEDSTATE, 0, 0));
         },
         {CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE},
         1,
         "green"},
        {"Escape closes the list and keeps the selection",
         CBS_DROPDOWNLIST,
         [&](HWND w) {
             // Starts at red, and Down in the open list moves to green, which is told. Escape
             // gives CBN_SELENDCANCEL, closes the list and goes back to red, and that return is a
             // change told by the last CBN_SELCHANGE.
             fill(w);
             SendMessageA(w, CB_SETCURSEL, 0, 0);
             SetFocus(w);
             drv::PressKey(VK_F4);
             drv::PressKey(VK_DOWN);
             drv::PressKey(VK_ESCAPE);
         },
         {CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_SELCHANGE},
         0,
         "red"},
        {"arrows in the closed field step through the items",
         CBS_DROPDOWNLIST,
         [&](HWND w) {
             // Down selects 0 from no selection, the next Down 1, and Up returns to 0: three
             // changes, with no drop-down or close code as the list stays shut.
             fill(w);
             SetFocus(w);
             drv::PressKey(VK_DOWN);
             drv::PressKey(VK_DOWN);
             drv::PressKey(VK_UP);
         },
         {CBN_SETFOCUS, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE},
         0,
         "red"},
        {"typing into a drop-down's edit",
         CBS_DROPDOWN,
         [&](HWND w) {
             // Each letter gives an update and a change code. "gr" begins "green" but typing does
             // not select it, so the index stays -1.
             fill(w);
             SetFocus(w);
             drv::TypeText("gr");
         },
         {CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE},
         -1,
         "gr"},
        {"a drop-down's choice is put in its edit",
         CBS_DROPDOWN,
         [&](HWND w) {
             fill(w);
             SetFocus(w);
             // Alt with Down opens the list, where a plain Down would step through the items.
             drv::PressKey(VK_DOWN, {.alt = true});
             clickItem(w, 2);
         },
         {CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE},
         2,
         "blue"},
        {"a simple combo box's list always shows; a click there selects",
         CBS_SIMPLE,
         [&](HWND w) {
             // The list is never dropped or closed, so the codes for that are missing and the
             // dropped state is false although the list is on view.
             fill(w);
             clickItem(w, 0);
             EXPECT_FALSE(SendMessageA(w, CB_GETDROPPEDSTATE, 0, 0));
         },
         {CBN_SETFOCUS, CBN_SELCHANGE},
         0,
         "red"},
        {"CB_RESETCONTENT empties the list and the edit",
         CBS_DROPDOWN,
         [&](HWND w) {
             // Item 1 is selected first so that there is a text and a selection to lose; both go
             // without a code.
             fill(w);
             SendMessageA(w, CB_SETCURSEL, 1, 0);
             SendMessageA(w, CB_RESETCONTENT, 0, 0);
         },
         {},
         -1,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The height of 120 takes in the list as well as the field.
        HWND combo = Make("ComboBox", c.kind | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 10, 10, 150, 120);
        g_heard.codes.clear();
        c.act(combo);
        EXPECT_EQ(g_heard.codes, c.codes);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selection);
        EXPECT_EQ(Text(combo), c.text);
        DestroyWindow(combo);
        // Puts the focus back on the parent, so that the next case starts with it outside any
        // combo box and its first CBN_SETFOCUS is a real change.
        SetFocus(parent_);
    }
}

// Compares the three kinds through GetComboBoxInfo, then the sizes of field and dropped list, then
// the owner-draw requests. Sizes that depend on the font are checked as bounds, those the test
// asked for as exact numbers.
TEST_F(Controls, ComboBoxInfoHeightsAndOwnerDraw) {
    HWND list = Make("ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 120);
    HWND drop = Make("ComboBox", CBS_DROPDOWN, 10, 40, 150, 120);
    HWND simple = Make("ComboBox", CBS_SIMPLE, 10, 70, 150, 120);
    struct Expect {
        HWND combo;
        // Whether the field is an edit window of its own. A drop-down list has none and reports
        // the combo box itself as hwndItem.
        bool ownEdit;
        DWORD button;
    };
    for (const Expect e :
         {Expect{list, false, 0}, Expect{drop, true, 0}, Expect{simple, true, STATE_SYSTEM_INVISIBLE}}) {
        COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
        ASSERT_TRUE(GetComboBoxInfo(e.combo, &info));
        EXPECT_EQ(info.hwndCombo, e.combo);
        char cls[32] = {};
        GetClassNameA(info.hwndItem, cls, sizeof cls);
        EXPECT_STREQ(cls, e.ownEdit ? "Edit" : "ComboBox");
        GetClassNameA(info.hwndList, cls, sizeof cls);
        EXPECT_STREQ(cls, "ComboLBox");
        EXPECT_EQ(info.stateButton, e.button);
        // With a button, the field has to end at or before the button's left edge. A simple combo
        // box has the button marked invisible, so its field may run to the full width of 150.
        EXPECT_LT(info.rcItem.right, e.button ? 151 : info.rcButton.left + 1);
    }
    // The structure's size serves as its version, so a size one byte short must be refused.
    COMBOBOXINFO bad{sizeof(COMBOBOXINFO) - 1, {}, {}, 0, nullptr, nullptr, nullptr};
    EXPECT_FALSE(GetComboBoxInfo(list, &bad));
    // The drop-down kinds keep the field's height; the rest is the dropped list's.
    RECT r;
    GetWindowRect(list, &r);
    // Created with a height of 120, but the window shrinks to the field. The simple kind, with its
    // list always on view, keeps all 120.
    EXPECT_LT(r.bottom - r.top, 40);
    GetWindowRect(simple, &r);
    EXPECT_EQ(r.bottom - r.top, 120);
    EXPECT_EQ(SendMessageA(list, CB_SETDROPPEDWIDTH, 250, 0), 250);
    EXPECT_EQ(SendMessageA(list, CB_GETDROPPEDWIDTH, 0, 0), 250);
    SendMessageA(list, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.right - r.left, 250);
    // The height given at creation, which the field's own window no longer shows, comes back as
    // that of the dropped rectangle.
    EXPECT_EQ(r.bottom - r.top, 120);
    // CB_SHOWDROPDOWN shows the list below the field, as wide as asked.
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessageA(list, CB_SHOWDROPDOWN, TRUE, 0);
    // Read while the list is open, so the button state is the pressed one. The list's handle stays
    // in use after closing, to check that the window is hidden.
    COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
    GetComboBoxInfo(list, &info);
    EXPECT_TRUE(IsWindowVisible(info.hwndList));
    EXPECT_EQ(info.stateButton, STATE_SYSTEM_PRESSED);
    RECT field, dropped;
    GetWindowRect(list, &field);
    GetWindowRect(info.hwndList, &dropped);
    // Both rectangles are in screen coordinates, so the list's top can be compared directly with
    // the field's bottom edge.
    EXPECT_EQ(dropped.top, field.bottom);
    EXPECT_EQ(dropped.right - dropped.left, 250);
    SendMessageA(list, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(info.hwndList));

    // Owner draw: the field is measured as item -1, the items as they come; the field is drawn
    // with ODS_COMBOBOXEDIT and the parent's items come as ODT_COMBOBOX.
    g_heard = Heard{};
    // The height of the field is asked for during creation, so the record has to be reset before
    // this line.
    HWND owner =
        Make("ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, 10, 100, 150, 120);
    EXPECT_EQ(g_heard.measured, (std::vector<UINT>{static_cast<UINT>(-1)}));
    SendMessageA(owner, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    SendMessageA(owner, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("y"));
    EXPECT_EQ(g_heard.measured, (std::vector<UINT>{static_cast<UINT>(-1), 0, 1}));
    EXPECT_EQ(SendMessageA(owner, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
    SendMessageA(owner, CB_SETCURSEL, 1, 0);
    // Leaves only the drawing done by the repaint that follows.
    g_heard.drawn.clear();
    drv::PumpUntilIdle();
    ASSERT_FALSE(g_heard.drawn.empty());
    // The field is drawn with the index of the selected item, 1, and not with the -1 it was
    // measured under; ODS_COMBOBOXEDIT in the state tells it from the same item in the list.
    EXPECT_EQ(g_heard.drawn.back().first, 1u);
    EXPECT_TRUE(g_heard.drawn.back().second & ODS_COMBOBOXEDIT);
}

// First sets and reads back values, then works the bar with mouse and keys. One bar serves the
// whole test, so each step starts from the values the previous one left.
TEST_F(Controls, ScrollBarCases) {
    HWND bar = Make("ScrollBar", SBS_VERT, 300, 10, 17, 150);
    struct Case {
        const char* name;
        SCROLLINFO set;
        int min, max;
        UINT page;
        int pos;
    };
    // The cases build on each other and must keep their order: the second and third set no range
    // and rely on the 0..50 of the first. The last position is max - page + 1, so 99 is cut to 50
    // - 10 + 1 = 41. A page of 500 is cut to the 51 positions there are, which leaves position 0.
    // In the widest range, 2147483647 - 2147483648 + 1 is 0, a sum that overflows if the page is
    // taken as a signed 32-bit value.
    const std::vector<Case> cases = {
        {"range and position", {sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, 50, 0, 20, 0}, 0, 50, 0, 20},
        {"the position stops at the last page",
         {sizeof(SCROLLINFO), SIF_PAGE | SIF_POS, 0, 0, 10, 99, 0},
         0,
         50,
         10,
         41},
        {"a page larger than the range is cut to it",
         {sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 500, 0, 0},
         0,
         50,
         51,
         0},
        {"the widest range",
         {sizeof(SCROLLINFO), SIF_ALL, INT32_MIN, INT32_MAX, 0x80000000u, INT32_MAX, 0},
         INT32_MIN,
         INT32_MAX,
         0x80000000u,
         0},
        {"a reversed range is empty", {sizeof(SCROLLINFO), SIF_ALL, 10, 5, 0, 7, 0}, 10, 10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScrollInfo(bar, SB_CTL, &c.set, TRUE);
        // The mask must ask for every value, since GetScrollInfo fills in just those named in
        // fMask.
        SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &got));
        EXPECT_EQ(got.nMin, c.min);
        EXPECT_EQ(got.nMax, c.max);
        EXPECT_EQ(got.nPage, c.page);
        EXPECT_EQ(got.nPos, c.pos);
    }
    // Clicks tell the parent; the bar does not move itself.
    SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
    SetScrollPos(bar, SB_CTL, 50, TRUE);
    // Sets the page alone and keeps range and position. With a page of 10 in 0..100 the last
    // position is 91.
    SCROLLINFO page{sizeof page, SIF_PAGE, 0, 0, 10, 0, 0};
    SetScrollInfo(bar, SB_CTL, &page, TRUE);
    g_heard.scrolls.clear();
    drv::Click(parent_, At(bar, 8, 144)); // the down arrow
    drv::Click(parent_, At(bar, 8, 4));   // the up arrow
    drv::Click(parent_, At(bar, 8, 20));  // the track above the thumb
    // Each click is a code followed by SB_ENDSCROLL when the button goes up.
    EXPECT_EQ(g_heard.scrolls, (std::vector<std::pair<WORD, int>>{{SB_LINEDOWN, 0},
                                                                  {SB_ENDSCROLL, 0},
                                                                  {SB_LINEUP, 0},
                                                                  {SB_ENDSCROLL, 0},
                                                                  {SB_PAGEUP, 0},
                                                                  {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(g_heard.scrollFrom.front(), bar);
    // Three clicks later the position is still 50: moving the thumb is up to the parent, and
    // ParentProc does not do it.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
    // Dragging the thumb tracks and ends at the position it was let go.
    g_heard.scrolls.clear();
    // Where the thumb is at position 50. Between the arrows it has 103 pixels to travel for 91
    // positions, so 103 * 50 / 91 = 56 pixels below the 17-pixel arrow, and 3 more to be on it:
    // 76.
    const int thumbY = 17 + (150 - 34 - 13) * 50 / 91 + 3;
    drv::Drag(parent_, At(bar, 8, thumbY), At(bar, 8, 150), 4);
    // Stops here if there are too few entries, as the checks below index from both ends of the
    // list.
    ASSERT_GE(g_heard.scrolls.size(), 3u);
    EXPECT_EQ(g_heard.scrolls.front().first, SB_THUMBTRACK);
    // The last but one entry, before SB_ENDSCROLL. The drag ends at the bottom, which is 91 and
    // not 100, because the page takes up the rest of the range.
    EXPECT_EQ(g_heard.scrolls[g_heard.scrolls.size() - 2], (std::pair<WORD, int>{SB_THUMBPOSITION, 91}));
    EXPECT_EQ(g_heard.scrolls.back().first, SB_ENDSCROLL);
    // Keys.
    g_heard.scrolls.clear();
    // Sent directly, so the bar does not need the focus. A key is told like a click, with
    // SB_ENDSCROLL after its code.
    SendMessageA(bar, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageA(bar, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(g_heard.scrolls, (std::vector<std::pair<WORD, int>>{
                                   {SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_TOP, 0}, {SB_ENDSCROLL, 0}}));
}

// A window's own bars: a range shows the bar, an empty range hides it, and a press on the bar
// tells the window itself.
std::vector<std::pair<WORD, int>> g_ownScrolls;
// Records the scroll messages a window gets from its own bar. It does not set a new position, so
// the thumb stays where the test put it.
LRESULT ScrolledProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL) {
        g_ownScrolls.push_back({LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
        return 0;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

TEST_F(Controls, WindowScrollBars) {
    // This record is not part of g_heard, so SetUp does not clear it.
    g_ownScrolls.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ScrolledProc;
    wc.lpszClassName = "Scrolled";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "Scrolled", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 150, parent_,
                             nullptr, nullptr, nullptr);
    RECT client;
    GetClientRect(w, &client);
    // The border takes one pixel on each side of the 200.
    EXPECT_EQ(client.right, 198);
    // A range that is not empty is enough to show the bar: the style bit appears, and the client
    // area becomes narrower by the bar's width.
    SetScrollRange(w, SB_VERT, 0, 10, TRUE);
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 198 - GetSystemMetrics(SM_CXVSCROLL));
    // SetScrollPos returns the position before the call, 0 here.
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 4, TRUE), 0);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 4);
    // The down arrow, in the bar at the bottom of the client area's right edge.
    POINT down{client.right + 5, client.bottom - 5};
    MapWindowPoints(w, parent_, &down, 1);
    drv::Click(parent_, down);
    EXPECT_EQ(g_ownScrolls, (std::vector<std::pair<WORD, int>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    // The thumb (position 4 of 0..10, no page: a square) is dragged to the bottom.
    g_ownScrolls.clear();
    // The arrows are taken to be as high as the bar is wide, and so is the thumb when there is no
    // page.
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    const int track = client.bottom - 2 * arrow;
    // The thumb can travel the track less its own length, and position 4 of 10 puts it at four
    // tenths of that. The 3 and the 8 move the point from its edges onto the thumb.
    POINT thumb{client.right + 8, arrow + (track - arrow) * 4 / 10 + 3};
    POINT bottom{thumb.x, client.bottom + 40};
    MapWindowPoints(w, parent_, &thumb, 1);
    MapWindowPoints(w, parent_, &bottom, 1);
    drv::Drag(parent_, thumb, bottom, 4);
    ASSERT_GE(g_ownScrolls.size(), 3u);
    // The position is still 4, as the click on the arrow was told but not acted on, and the first
    // tracking message reports it.
    EXPECT_EQ(g_ownScrolls.front(), (std::pair<WORD, int>{SB_THUMBTRACK, 4}));
    // Without a page the last position is the end of the range itself, 10.
    EXPECT_EQ(g_ownScrolls[g_ownScrolls.size() - 2], (std::pair<WORD, int>{SB_THUMBPOSITION, 10}));
    EXPECT_EQ(g_ownScrolls.back().first, SB_ENDSCROLL);
    // A drag captures the mouse; the capture must be gone once the button is up.
    EXPECT_EQ(GetCapture(), nullptr);
    // The default range of a window's bar is 0..100.
    int lo = -1, hi = -1;
    // The horizontal bar was never set up. The -1 in both variables makes an answer that is not
    // written show up as a failure.
    GetScrollRange(w, SB_HORZ, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    SetScrollRange(w, SB_VERT, 0, 0, TRUE);
    EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
    // SIF_DISABLENOSCROLL asks for a disabled bar where an empty range would otherwise hide it.
    SCROLLINFO keep{sizeof keep, SIF_RANGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    // The empty range above has just removed the bar, so it has to be shown again before there is
    // anything to keep.
    ShowScrollBar(w, SB_VERT, TRUE);
    SetScrollInfo(w, SB_VERT, &keep, TRUE);
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
    DestroyWindow(w);
}

// Controls paint their own client area only: printing a simple combo box without its children
// leaves the list's place as it was, and an edit leaves what lies outside it.
TEST_F(Controls, PrintingLeavesUnpaintedPixels) {
    HWND combo = Make("ComboBox", CBS_SIMPLE, 10, 10, 120, 100);
    HWND edit = Make("Edit", WS_BORDER, 10, 120, 120, 24, "text");
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 160, 130);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A colour the controls do not paint with, so a pixel that still has it was not touched.
    const COLORREF magenta = RGB(255, 0, 255);
    HBRUSH fill = CreateSolidBrush(magenta);
    RECT all{0, 0, 160, 130};
    FillRect(dc, &all, fill);
    // PRF_CLIENT without PRF_CHILDREN asks for the combo box alone. Its client area is drawn at
    // the bitmap's origin, wherever the window stands in the parent.
    SendMessageA(combo, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    EXPECT_NE(GetPixel(dc, 0, 0), magenta);   // the field's edge
    EXPECT_EQ(GetPixel(dc, 60, 70), magenta); // where the list lies
    // Wipes the combo box's output, so the edit is judged on a fresh ground.
    FillRect(dc, &all, fill);
    SendMessageA(edit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    RECT rc;
    GetClientRect(edit, &rc);
    // The edit's client area is 118 by 22 inside its border. Two pixels within the right edge must
    // be painted, two pixels beyond the right and the bottom edge must not.
    EXPECT_EQ(GetPixel(dc, rc.right - 2, 5), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetPixel(dc, rc.right + 2, 5), magenta);
    EXPECT_EQ(GetPixel(dc, 3, rc.bottom + 2), magenta);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteObject(fill);
    DeleteDC(dc);
}

// An icon button ("Button" with BS_ICON) shows the icon BM_SETIMAGE gave it in the middle of its
// face, at the icon's own size, instead of its text.
TEST_F(Controls, AnIconButtonDrawsItsIcon) {
    // Each pixel is opaque red, with alpha in the top byte, then red, green and blue.
    std::vector<uint32_t> red(16 * 16, 0xFFFF0000);
    HBITMAP colour = CreateBitmap(16, 16, 1, 32, red.data());
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies of both bitmaps, so these can go before the icon is
    // used.
    DeleteObject(colour);
    DeleteObject(mask);
    ASSERT_NE(icon, nullptr);
    HWND button = Make("BUTTON", BS_ICON, 10, 10, 40, 30, "text");
    // BM_SETIMAGE returns the image it replaces, and there is none yet.
    EXPECT_EQ(SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(SendMessageA(button, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(40, 30, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // A 16 by 16 icon centred on a 40 by 30 face covers x 12 to 27 and y 7 to 22, so (20, 15) is
    // on it and (5, 15) is left of it.
    EXPECT_EQ(GetPixel(dc, 20, 15), RGB(255, 0, 0)) << "the icon in the middle";
    EXPECT_EQ(GetPixel(dc, 5, 15), GetSysColor(COLOR_BTNFACE)) << "the face beside it";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyWindow(button);
    // The test made the icon and destroys it, after the button that was showing it is gone.
    DestroyIcon(icon);
}

// A bitmap given to an icon button is never drawn as an icon: the face stays bare.
TEST_F(Controls, AnIconButtonGivenABitmapDrawsNoIcon) {
    std::vector<uint32_t> red(16 * 16, 0xFFFF0000);
    HBITMAP image = CreateBitmap(16, 16, 1, 32, red.data());
    HWND button = Make("BUTTON", BS_ICON, 10, 10, 40, 30, "text");
    // The button keeps the bitmap and hands it back when asked, though its BS_ICON style means it
    // is not drawn.
    EXPECT_EQ(SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image)), 0);
    EXPECT_EQ(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(image));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(40, 30, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // Leaves a margin of 3 pixels for the button's edges and looks at every pixel within. ASSERT
    // stops at the first wrong one instead of reporting up to 816 of them.
    for (int x = 3; x < 37; ++x)
        for (int y = 3; y < 27; ++y)
            ASSERT_EQ(GetPixel(dc, x, y), GetSysColor(COLOR_BTNFACE)) << x << "," << y;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyWindow(button);
    DeleteObject(image);
}

// A bitmap button shows its bitmap in the middle of its face, a picture static at its top left
// corner; an icon given to either is not drawn.
TEST_F(Controls, ABitmapButtonAndAPictureStaticDrawTheirBitmaps) {
    std::vector<uint32_t> red(16 * 16, 0xFFFF0000);
    HBITMAP image = CreateBitmap(16, 16, 1, 32, red.data());
    // The two controls use different messages and place the bitmap differently. Centred on the
    // button it covers x 12 to 27 and y 7 to 22; at the static's corner it covers 0 to 15 both
    // ways, so (3, 3) is on it and (25, 20) is off.
    const struct {
        const char* kind;
        DWORD style;
        UINT set, get;
        POINT inside, beside;
    } cases[] = {
        {"BUTTON", BS_BITMAP, BM_SETIMAGE, BM_GETIMAGE, {20, 15}, {5, 15}},
        {"STATIC", SS_BITMAP, STM_SETIMAGE, STM_GETIMAGE, {3, 3}, {25, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        HWND control = Make(c.kind, c.style, 10, 10, 40, 30, "text");
        // Hands the handle over as an icon first. Nothing was set before, so both controls answer
        // 0.
        EXPECT_EQ(SendMessageA(control, c.set, IMAGE_ICON, reinterpret_cast<LPARAM>(image)), 0);
        // Here the two differ: the button remembered the handle from the call before and returns
        // it as the previous image, while the static did not keep it and returns 0.
        EXPECT_EQ(SendMessageA(control, c.set, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image)),
                  c.set == BM_SETIMAGE ? reinterpret_cast<LRESULT>(image) : 0);
        EXPECT_EQ(SendMessageA(control, c.get, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(image));
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateBitmap(40, 30, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        EXPECT_EQ(GetPixel(dc, c.inside.x, c.inside.y), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(dc, c.beside.x, c.beside.y), GetSysColor(COLOR_BTNFACE));
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DestroyWindow(control);
    }
    // Both cases share this bitmap, so it is deleted after the second control is gone.
    DeleteObject(image);
}

// A static with an ellipsis style keeps its text to one line: a long path shows its end.
TEST_F(Controls, AStaticWithAnEllipsisKeepsToOneLine) {
    const char* path = "/home/someone/models/a/rather/long/folder/name/chair.z3q";
    for (DWORD ellipsis : {SS_PATHELLIPSIS, SS_ENDELLIPSIS}) {
        // Room for more than one line at 40 pixels high, so text that wrapped would show in the
        // lower half.
        HWND label = Make("Static", SS_LEFT | SS_NOPREFIX | ellipsis, 10, 10, 120, 40, path);
        const drv::Image image = drv::Snapshot(label);
        // The bottom right corner stands for the background, which holds as long as no text
        // reaches it.
        const COLORREF background = image.ColorAt(119, 39);
        // True if any pixel of the rectangle differs from the background; x1 and y1 are not
        // included.
        auto inked = [&](int x0, int x1, int y0, int y1) {
            for (int x = x0; x < x1; ++x)
                for (int y = y0; y < y1; ++y)
                    if (image.ColorAt(x, y) != background) return true;
            return false;
        };
        // For a height of 40 this is 16: the text must have ink in rows 0 to 15, at both the left
        // and the right end, and rows 20 to 39 must be bare. The four rows between are not
        // checked, which leaves room for letters that reach below the line.
        const int line = image.height / 2 - 4;
        EXPECT_TRUE(inked(0, 20, 0, line)) << ellipsis;
        EXPECT_TRUE(inked(90, 120, 0, line)) << ellipsis;      // the line is filled to its end
        EXPECT_FALSE(inked(0, 120, line + 4, 40)) << ellipsis; // and nothing wraps below it
        DestroyWindow(label);
    }
}

} // namespace
