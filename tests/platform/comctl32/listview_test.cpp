// The list view: messages in, notifications and answers out; hit tests in its views, label
// editing, sorting with a callback, custom draw and the background it paints.
#include "fixture.h"
#include "platform/win32/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using comctl_test::Parent;
namespace drv = platform::testing;

// Adds one row and hands back the index the control reports for it. The state travels in the item
// only when it is non-zero, and it doubles as its own mask, so the bits named are set and no
// others are touched.
int Insert(HWND lv, int at, const char* text, LPARAM param, UINT state = 0) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | (state ? LVIF_STATE : 0);
    item.iItem = at;
    item.pszText = const_cast<LPSTR>(text);
    item.lParam = param;
    item.state = state;
    item.stateMask = state;
    return static_cast<int>(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

// Reads a row's text through the control. The buffer starts zeroed, so a reply that writes nothing
// reads as an empty string, and anything past 63 characters is cut. On a row with callback text
// this read itself makes the control notify the parent, so compare recorded codes before calling
// it.
std::string Text(HWND lv, int i, int sub = 0) {
    char buffer[64] = {};
    LVITEMA item{};
    item.iSubItem = sub;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(lv, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

// The control returns just the state bits that the mask names. The default covers the low 16 bits,
// which hold selection and focus as well as the overlay and state image indices.
UINT State(HWND lv, int i, UINT mask = 0xFFFF) {
    return static_cast<UINT>(SendMessageA(lv, LVM_GETITEMSTATE, static_cast<WPARAM>(i), mask));
}

// Bits in the mask take their value from state and the rest stay as they are; a state of 0 with
// mask 0xFFFF therefore clears a row completely. The row comes from wParam, so iItem can stay
// unset.
LRESULT SetState(HWND lv, int i, UINT state, UINT mask) {
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    return SendMessageA(lv, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
}

void AddColumn(HWND lv, int at, const char* text, int width) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPSTR>(text);
    column.cx = width;
    SendMessageA(lv, LVM_INSERTCOLUMNA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
}

// A report view of 200 x 150 with three rows a, b, c (data 10, 20, 30) and two columns.
struct Report {
    // Must stay declared before lv: members are initialised in declaration order, and the control
    // is created as a child of this parent.
    Parent parent;
    HWND lv;
    explicit Report(DWORD style = 0) : lv(parent.Child(WC_LISTVIEWA, LVS_REPORT | style, 200, 150)) {
        AddColumn(lv, 0, "Name", 80);
        AddColumn(lv, 1, "Size", 60);
        Insert(lv, 0, "a", 10);
        Insert(lv, 1, "b", 20);
        Insert(lv, 2, "c", 30);
        // Each insert above has already notified the parent. Dropping those notes lets a test
        // compare against exactly what its own messages raise.
        parent.notes.clear();
    }
};

// Table-driven: every case gets its own three-row report view, sends its message, and then has the
// result, the exact sequence of notification codes and finally the control's state compared.
TEST(ListView, MessagesRaiseTheirNotifications) {
    struct Case {
        const char* name;
        DWORD style;
        // What the parent returns for a notification, keyed by its code.
        std::map<UINT, LRESULT> answers;
        std::function<LRESULT(HWND)> send;
        LRESULT result;
        std::vector<UINT> codes;
        // May be null when the result and the codes say it all. It runs after the codes have been
        // compared, so notifications caused by its own reads do not disturb that comparison.
        std::function<void(HWND, const std::vector<comctl_test::Note>&)> check;
    };
    const Case cases[] = {
        {"insert tells the parent",
         0,
         {},
         [](HWND lv) { return Insert(lv, 1, "x", 5); },
         1,
         {LVN_INSERTITEM},
         [](HWND lv, auto& notes) {
             // The new row goes in at index 1, between a and b, so b is pushed to index 2.
             EXPECT_EQ(notes[0].item, 1);
             EXPECT_EQ(Text(lv, 1), "x");
             EXPECT_EQ(Text(lv, 2), "b");
         }},
        {"selecting changes the state",
         0,
         {},
         [](HWND lv) { return SetState(lv, 1, LVIS_SELECTED, LVIS_SELECTED); },
         TRUE,
         {LVN_ITEMCHANGING, LVN_ITEMCHANGED},
         [](HWND lv, auto& notes) {
             // notes[1] is the LVN_ITEMCHANGED of the pair; it carries row b's data, 20, along
             // with its new state.
             EXPECT_EQ(notes[1].newState, LVIS_SELECTED);
             EXPECT_EQ(notes[1].param, 20);
             EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
         }},
        {"ITEMCHANGING answered TRUE refuses",
         0,
         {{LVN_ITEMCHANGING, TRUE}},
         [](HWND lv) { return SetState(lv, 1, LVIS_SELECTED, LVIS_SELECTED); },
         FALSE,
         {LVN_ITEMCHANGING},
         [](HWND lv, auto&) { EXPECT_EQ(State(lv, 1), 0u); }},
        {"single selection lets the other go",
         LVS_SINGLESEL,
         {},
         [](HWND lv) {
             // This first selection accounts for the first two expected codes. The second one
             // produces the other four, because selecting row 2 also has to run a complete change
             // on row 0.
             SetState(lv, 0, LVIS_SELECTED, LVIS_SELECTED);
             return SetState(lv, 2, LVIS_SELECTED, LVIS_SELECTED);
         },
         TRUE,
         {LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_ITEMCHANGING, LVN_ITEMCHANGING, LVN_ITEMCHANGED,
          LVN_ITEMCHANGED},
         [](HWND lv, auto& notes) {
             EXPECT_EQ(notes[3].item, 0); // item 0 lets go inside item 2's change
             EXPECT_EQ(State(lv, 0), 0u);
             EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
         }},
        {"DELETEALLITEMS answered 0: every row reports",
         0,
         {{LVN_DELETEALLITEMS, 0}},
         [](HWND lv) { return SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0); },
         TRUE,
         {LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM, LVN_DELETEITEM},
         [](HWND lv, auto& notes) {
             // The notification for the whole list concerns no single row, hence -1. The per-row
             // ones that follow run from the first row, data 10, to the last, data 30, which lets
             // a parent release what each lParam refers to.
             EXPECT_EQ(notes[0].item, -1);
             EXPECT_EQ(notes[1].param, 10);
             EXPECT_EQ(notes[3].param, 30);
             EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 0);
         }},
        {"DELETEALLITEMS answered 1: no row reports",
         0,
         {{LVN_DELETEALLITEMS, 1}},
         [](HWND lv) { return SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0); },
         TRUE,
         {LVN_DELETEALLITEMS},
         nullptr},
        {"delete one",
         0,
         {},
         [](HWND lv) { return SendMessageA(lv, LVM_DELETEITEM, 1, 0); },
         TRUE,
         {LVN_DELETEITEM},
         [](HWND lv, auto& notes) {
             // The notification still carries the deleted row's data, 20 for b, although the row
             // is gone afterwards and c has moved up to index 1.
             EXPECT_EQ(notes[0].param, 20);
             EXPECT_EQ(Text(lv, 1), "c");
         }},
        {"delete out of range",
         0,
         {},
         [](HWND lv) { return SendMessageA(lv, LVM_DELETEITEM, 3, 0); },
         FALSE,
         {},
         nullptr},
        {"find by data",
         0,
         {},
         [](HWND lv) {
             // A start index of -1 searches from the very first row. The data 30 belongs to c, so
             // the answer is index 2.
             LVFINDINFOA find{LVFI_PARAM, nullptr, 30, {}, 0};
             return SendMessageA(lv, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
         },
         2,
         {},
         nullptr},
        {"find by data from past it",
         0,
         {},
         [](HWND lv) {
             // The search begins after the start index. Starting at 0 skips row a, the one row
             // with data 10, and without LVFI_WRAP the search does not come back round to it.
             LVFINDINFOA find{LVFI_PARAM, nullptr, 10, {}, 0};
             return SendMessageA(lv, LVM_FINDITEMA, 0, reinterpret_cast<LPARAM>(&find));
         },
         -1,
         {},
         nullptr},
        {"callback text is asked of the parent",
         0,
         {},
         [](HWND lv) {
             // Stores the callback marker instead of a string. Setting it raises the changing and
             // changed pair, and the read that follows makes the control ask the parent, which
             // gives the third expected code.
             LVITEMA item{};
             item.mask = LVIF_TEXT;
             item.iItem = 0;
             item.pszText = LPSTR_TEXTCALLBACKA;
             SendMessageA(lv, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
             return static_cast<LRESULT>(Text(lv, 0).size());
         },
         4,
         {LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_GETDISPINFOA},
         nullptr},
        {"overlay and state image bits keep",
         0,
         {},
         [](HWND lv) {
             // The overlay index sits in bits 8 to 11 and the state image index in bits 12 to 15,
             // so 2 becomes 0x200 and 3 becomes 0x3000. Reading each back through its own mask
             // shows that neither disturbs the other.
             return SetState(lv, 0, INDEXTOOVERLAYMASK(2) | INDEXTOSTATEIMAGEMASK(3),
                             LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK);
         },
         TRUE,
         {LVN_ITEMCHANGING, LVN_ITEMCHANGED},
         [](HWND lv, auto&) {
             EXPECT_EQ(State(lv, 0, LVIS_OVERLAYMASK), 0x200u);
             EXPECT_EQ(State(lv, 0, LVIS_STATEIMAGEMASK), 0x3000u);
         }},
        {"sub-item text",
         0,
         {},
         [](HWND lv) {
             // The row, 2, goes in wParam and the column in iSubItem. Unlike a change to the item
             // itself, sub-item text is expected to raise no notification.
             LVITEMA item{};
             item.iSubItem = 1;
             item.pszText = const_cast<LPSTR>("12 KB");
             return SendMessageA(lv, LVM_SETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&item));
         },
         TRUE,
         {},
         [](HWND lv, auto&) {
             // The text belongs to one cell: row c's second column has it, while the same column
             // of row b still reads as empty.
             EXPECT_EQ(Text(lv, 2, 1), "12 KB");
             EXPECT_EQ(Text(lv, 1, 1), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report report(c.style);
        // Answers are installed once the rows are in. A case that answers LVN_ITEMCHANGING with
        // TRUE thus affects just its own message and not the set-up.
        report.parent.answers = c.answers;
        report.parent.hook = [](NMHDR* hdr) -> LRESULT {
            if (hdr->code == LVN_GETDISPINFOA) {
                auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
                if (info->item.mask & LVIF_TEXT)
                    lstrcpynA(info->item.pszText, "asked", info->item.cchTextMax);
                // Cuts "asked" to "aske", so the callback case's expected length of 4 can come
                // only from text supplied here.
                info->item.pszText[4] = '\0';
            }
            return 0;
        };
        // The message has to go out before the codes are read, and the codes must be compared
        // before the check runs, since a check may talk to the control again.
        EXPECT_EQ(c.send(report.lv), c.result);
        EXPECT_EQ(report.parent.codes(), c.codes);
        if (c.check) c.check(report.lv, report.parent.notes);
    }
}

// Destroying the window goes through the same sequence as deleting every row. No answer is set for
// LVN_DELETEALLITEMS, so the per-row notifications are not suppressed and all three rows are
// reported.
TEST(ListView, DestroyingTheControlReportsEveryRow) {
    Report report;
    DestroyWindow(report.lv);
    EXPECT_EQ(report.parent.codes(),
              (std::vector<UINT>{LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM, LVN_DELETEITEM}));
}

// The control passes the two rows' lParam values plus the number given with LVM_SORTITEMS, here
// 77. A positive result places the first row after the second: for 10 and 30 the result is 20, so
// 30 comes first.
int CALLBACK ByDataDescending(LPARAM a, LPARAM b, LPARAM sort) {
    EXPECT_EQ(sort, 77);
    return static_cast<int>(b - a);
}

// Records what the control passes to the callback below, which is a plain function and cannot
// capture a local. It has to be cleared before each sort that inspects it.
std::vector<std::pair<LPARAM, LPARAM>> g_indexPairs;
// Comparing indices backwards reverses whatever order the rows are in at the time, regardless of
// their data.
int CALLBACK ByIndexReversed(LPARAM a, LPARAM b, LPARAM) {
    g_indexPairs.emplace_back(a, b);
    return static_cast<int>(b - a);
}

TEST(ListView, SortsThroughTheCallback) {
    Report report;
    EXPECT_TRUE(SendMessageA(report.lv, LVM_SORTITEMS, 77, reinterpret_cast<LPARAM>(&ByDataDescending)));
    EXPECT_EQ(Text(report.lv, 0) + Text(report.lv, 1) + Text(report.lv, 2), "cba");
    // The EX form hands over indices of the rows as they were before the sort.
    g_indexPairs.clear();
    // The rows stand as c, b, a at indices 0, 1, 2 after the first sort, so reversing the indices
    // brings back a, b, c.
    EXPECT_TRUE(SendMessageA(report.lv, LVM_SORTITEMSEX, 0, reinterpret_cast<LPARAM>(&ByIndexReversed)));
    EXPECT_EQ(Text(report.lv, 0) + Text(report.lv, 1) + Text(report.lv, 2), "abc");
    // Indices of three rows lie in 0 to 2. Had the control passed the rows' data, the values would
    // be 10, 20 or 30 and the upper bound would fail.
    for (auto [a, b] : g_indexPairs) {
        EXPECT_GE(a, 0);
        EXPECT_LT(b, 3);
    }
    // Without a comparison callback the sort is refused.
    EXPECT_FALSE(SendMessageA(report.lv, LVM_SORTITEMS, 0, 0));
}

TEST(ListView, HitTestsFollowTheMetricsOfEachView) {
    Report report;
    // The height is measured as the distance between the tops of rows 0 and 1, so the points below
    // do not depend on the font.
    const int rowHeight = [&] {
        // For LVM_GETITEMRECT the left field is an input that selects which part of the item is
        // wanted; the control then overwrites the whole rectangle.
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        SendMessageA(report.lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
        RECT first{LVIR_BOUNDS, 0, 0, 0};
        SendMessageA(report.lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        EXPECT_GT(first.top, 0); // below the header
        return static_cast<int>(r.top - first.top);
    }();
    RECT first{LVIR_LABEL, 0, 0, 0};
    SendMessageA(report.lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    struct Case {
        POINT at;
        int item;
        UINT flags;
    };
    // Adding 2 puts each point just inside a row. Two row heights below the first top is row 2;
    // three is under the last row but still inside the client area, so it hits nothing. The last
    // two points lie outside the client area altogether, where the flags give the direction.
    const Case cases[] = {
        {{20, static_cast<int>(first.top) + 2}, 0, LVHT_ONITEMLABEL},
        {{20, static_cast<int>(first.top) + rowHeight * 2 + 2}, 2, LVHT_ONITEMLABEL},
        {{20, static_cast<int>(first.top) + rowHeight * 3 + 2}, -1, LVHT_NOWHERE},
        {{20, -3}, -1, LVHT_ABOVE},
        {{500, 20}, -1, LVHT_TORIGHT},
    };
    for (const Case& c : cases) {
        LVHITTESTINFO hit{c.at, 0, -9, 0};
        EXPECT_EQ(SendMessageA(report.lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item) << c.at.y;
        EXPECT_EQ(hit.flags, c.flags) << c.at.y;
    }

    // The icon view: cells of the image size plus 43 (32-pixel icons without a list), positions
    // of the items' own, spacing set and taken back.
    SetWindowLongA(report.lv, GWL_STYLE,
                   static_cast<LONG>((GetWindowLongA(report.lv, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_ICON));
    POINT at{};
    SendMessageA(report.lv, LVM_GETITEMPOSITION, 1, reinterpret_cast<LPARAM>(&at));
    // Without an image list a cell is 32 + 43 = 75 pixels wide, so item 1 starts one cell to the
    // right of item 0.
    EXPECT_EQ(at.x, 75);
    EXPECT_EQ(at.y, 0);
    // The message returns the spacing that was in force before it, so this call yields the default
    // 75 by 75 and the reset further down, sent with -1, yields the 90 by 80 set here.
    EXPECT_EQ(SendMessageA(report.lv, LVM_SETICONSPACING, 0, MAKELPARAM(90, 80)), MAKELONG(75, 75));
    SendMessageA(report.lv, LVM_GETITEMPOSITION, 1, reinterpret_cast<LPARAM>(&at));
    EXPECT_EQ(at.x, 90);
    EXPECT_EQ(SendMessageA(report.lv, LVM_SETICONSPACING, 0, -1), MAKELONG(90, 80));
    const POINT moved{100, 60};
    EXPECT_TRUE(SendMessageA(report.lv, LVM_SETITEMPOSITION32, 2, reinterpret_cast<LPARAM>(&moved)));
    SendMessageA(report.lv, LVM_GETITEMPOSITION, 2, reinterpret_cast<LPARAM>(&at));
    EXPECT_EQ(at.x, 100);
    EXPECT_EQ(at.y, 60);
    // The reset has made cells 75 pixels wide again. An offset of 37 is the middle of the moved
    // item's cell, where its icon is centred, and 10 pixels down is within the icon's height.
    LVHITTESTINFO hit{POINT{100 + 37, 60 + 10}, 0, -1, 0};
    EXPECT_EQ(SendMessageA(report.lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
    EXPECT_EQ(hit.flags, LVHT_ONITEMICON);
}

TEST(ListView, CellsOfTheReportViewByPointAndByColumn) {
    Report report;
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(report.lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    const int y = static_cast<int>(row.top) + 2;
    struct Case {
        int x, item, column;
    };
    // Columns 0 to 79 and 80 to 139; right of the last column is no cell.
    for (const Case& c : {Case{5, 1, 0}, Case{79, 1, 0}, Case{80, 1, 1}, Case{139, 1, 1}, Case{150, -1, 0}}) {
        // The item and column start at -9, a value no valid hit produces, so a field the control
        // failed to fill in would not pass as column 0.
        LVHITTESTINFO hit{POINT{c.x, y}, 0, -9, -9};
        EXPECT_EQ(SendMessageA(report.lv, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item)
            << c.x;
        // For a point right of the last column just the returned -1 is checked, not the column.
        if (c.item >= 0) {
            EXPECT_EQ(hit.iSubItem, c.column) << c.x;
        }
    }
    // LVM_GETSUBITEMRECT reads two inputs from the rectangle: the part wanted in left and the
    // column in top. The row goes in wParam, so this asks for row 2, column 1, which spans 80 to
    // 80 + 60 = 140.
    RECT cell{LVIR_LABEL, 1, 0, 0};
    ASSERT_TRUE(SendMessageA(report.lv, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&cell)));
    RECT third{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(report.lv, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
    EXPECT_EQ(cell.left, 80);
    EXPECT_EQ(cell.right, 140);
    EXPECT_EQ(cell.top, third.top);
    EXPECT_EQ(cell.bottom, third.bottom);
    RECT label{LVIR_LABEL, 0, 0, 0}, own{LVIR_LABEL, 0, 0, 0};
    ASSERT_TRUE(SendMessageA(report.lv, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&label)));
    SendMessageA(report.lv, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&own));
    EXPECT_EQ(label.left, own.left); // column 0 is the item's own part
    EXPECT_EQ(label.right, own.right);
    // With columns 0 and 1 and rows 0 to 2, column 2 and row 7 each lie beyond the end, and both
    // requests must return FALSE.
    RECT beyond{LVIR_LABEL, 2, 0, 0}, noRow{LVIR_LABEL, 1, 0, 0};
    EXPECT_FALSE(SendMessageA(report.lv, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&beyond)));
    EXPECT_FALSE(SendMessageA(report.lv, LVM_GETSUBITEMRECT, 7, reinterpret_cast<LPARAM>(&noRow)));
}

TEST(ListView, TopIndexAndCountPerPageFollowEnsureVisible) {
    Parent parent;
    // Leaving the header out gives the rows the full height of 100, which the division below
    // relies on.
    HWND lv = parent.Child(WC_LISTVIEWA, LVS_REPORT | LVS_NOCOLUMNHEADER, 200, 100);
    for (int i = 0; i < 40; ++i)
        Insert(lv, i, "row", i);
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // Integer division drops a partly visible last row. With rows 16 pixels high, for instance,
    // 100 / 16 gives 6.
    const int perPage = static_cast<int>(100 / (r.bottom - r.top));
    EXPECT_EQ(SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0), perPage);
    EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 0);
    EXPECT_TRUE(SendMessageA(lv, LVM_ENSUREVISIBLE, 39, FALSE));
    // The view moves just far enough to bring row 39 in at the bottom, so the first row shown is
    // 40 less a page: 34 if six rows fit.
    EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 40 - perPage);
    // Row 3 is now above the view. Scrolling up stops as soon as it is visible, which makes it the
    // top row.
    EXPECT_TRUE(SendMessageA(lv, LVM_ENSUREVISIBLE, 3, FALSE));
    EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 3);
}

TEST(ListView, TheViewsScrollThroughTheWindowsOwnBars) {
    Parent parent;
    HWND lv = parent.Child(WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS, 200, 120);
    AddColumn(lv, 0, "Name", 120);
    AddColumn(lv, 1, "Size", 60);
    // Row 32 starts out selected; LVS_SHOWSELALWAYS keeps it highlighted even while the list lacks
    // the focus.
    for (int i = 0; i < 40; ++i)
        Insert(lv, i, ("row " + std::to_string(i)).c_str(), i, i == 32 ? LVIS_SELECTED : 0);
    drv::PumpUntilIdle();
    // More rows than fit: the vertical bar shows, over the rows, a page at a time.
    EXPECT_TRUE(GetWindowLongA(lv, GWL_STYLE) & WS_VSCROLL);
    // The columns take 120 + 60 = 180 of the 200 pixels, which leaves room for the vertical bar
    // without a horizontal one.
    EXPECT_FALSE(GetWindowLongA(lv, GWL_STYLE) & WS_HSCROLL);
    const int page = static_cast<int>(SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(page, 1);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(lv, SB_VERT, &si));
    EXPECT_EQ(si.nMin, 0);
    // The maximum is the index of the last row, not the count. With a page set, the furthest
    // position a bar reaches is nMax - nPage + 1, which here is 40 - page.
    EXPECT_EQ(si.nMax, 39);
    EXPECT_EQ(si.nPage, static_cast<UINT>(page));
    EXPECT_EQ(si.nPos, 0);
    const auto top = [&] { return static_cast<int>(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0)); };
    struct Case {
        WORD code;
        int top;
    };
    // Each step starts where the previous one ended, so the order matters. With a page of 6 the
    // top row goes 1, 7, 6, 34, 34, 28, 0, 0: a line down on the last page and a line up at the
    // top change nothing.
    const Case cases[] = {
        {SB_LINEDOWN, 1},         {SB_PAGEDOWN, 1 + page},    {SB_LINEUP, page}, {SB_BOTTOM, 40 - page},
        {SB_LINEDOWN, 40 - page}, {SB_PAGEUP, 40 - 2 * page}, {SB_TOP, 0},       {SB_LINEUP, 0},
    };
    for (const Case& c : cases) {
        SendMessageA(lv, WM_VSCROLL, MAKEWPARAM(c.code, 0), 0);
        EXPECT_EQ(top(), c.top) << c.code;
        // The top row and the bar's position are kept in step; scrolling one without the other
        // would fail here.
        EXPECT_EQ(GetScrollPos(lv, SB_VERT), c.top) << c.code;
    }
    // The bar's own arrow, clicked: the window system tells the list, which scrolls a row.
    RECT window;
    // The bar lies outside the client area, so the arrow is located from the window rectangle, 8
    // pixels in from the bottom right corner. Converted, the point exceeds the client rectangle,
    // as it must to land on the bar. With no horizontal bar that corner belongs to the down arrow.
    GetWindowRect(lv, &window);
    POINT arrow{window.right - 8, window.bottom - 8};
    ScreenToClient(lv, &arrow);
    drv::Click(lv, arrow);
    drv::PumpUntilIdle();
    EXPECT_EQ(top(), 1);
    // The thumb dragged to the bottom: the rows follow it, to the last page.
    {
        // The drag ends 40 pixels below the window, further than the thumb can travel, so the
        // position is held at its maximum, 40 - page.
        RECT w;
        GetWindowRect(lv, &w);
        // The thumb sits just below the up arrow (17 pixels) while the view is near the top.
        POINT from{w.right - 8, w.top + 17 + 3}, to{w.right - 8, w.bottom + 40};
        ScreenToClient(lv, &from);
        ScreenToClient(lv, &to);
        drv::Drag(lv, from, to);
        drv::PumpUntilIdle();
        EXPECT_EQ(top(), 40 - page);
        EXPECT_EQ(GetScrollPos(lv, SB_VERT), 40 - page);
    }
    // Ensuring a row is visible moves the bar with it.
    EXPECT_TRUE(SendMessageA(lv, LVM_ENSUREVISIBLE, 30, FALSE));
    // While fewer than ten rows fit, row 30 is above the last page's first row, 40 - page. It
    // therefore becomes the top row, and the bar reports 30.
    EXPECT_EQ(GetScrollPos(lv, SB_VERT), 30) << "from the last page up to row 30";
    drv::PumpUntilIdle();
    drv::SaveSnapshot(parent.window(), "comctl32_listview_scrolled");
    // Emptied, the bar goes; with LVS_NOSCROLL there never is one.
    SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0);
    drv::PumpUntilIdle();
    EXPECT_FALSE(GetWindowLongA(lv, GWL_STYLE) & WS_VSCROLL);
    HWND fixed = parent.Child(WC_LISTVIEWA, LVS_REPORT | LVS_NOSCROLL, 200, 100, 101);
    // Forty rows overflow a view 100 pixels high, so it is the style that keeps the bars away and
    // not a lack of content.
    for (int i = 0; i < 40; ++i)
        Insert(fixed, i, "row", i);
    drv::PumpUntilIdle();
    EXPECT_FALSE(GetWindowLongA(fixed, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
}

TEST(ListView, TheListAndIconViewsScrollSideways) {
    Parent parent;
    // The list view: columns of rows, scrolled a column at a time.
    HWND list = parent.Child(WC_LISTVIEWA, LVS_LIST, 250, 100);
    for (int i = 0; i < 30; ++i)
        Insert(list, i, "item", i);
    drv::PumpUntilIdle();
    EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL);
    EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &si));
    // In the list view the bar counts columns, not rows or pixels: 250 / 100 leaves two whole
    // columns to a page.
    EXPECT_EQ(si.nPage, 2u) << "two 100-pixel columns fit in 250";
    SendMessageA(list, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), 1);
    // After scrolling by one column, the index of the first item shown equals the number of items
    // that one column holds.
    const int perColumn = static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
    EXPECT_GT(perColumn, 0) << "the top index is the first item of the first column shown";
    // nMax is the last column's index, so there are nMax + 1 columns, and together they must have
    // room for all 30 items.
    EXPECT_GE((si.nMax + 1) * perColumn, 30) << "the range covers every column";
    // The icon view: pixels, a cell at a time.
    HWND icons = parent.Child(WC_LISTVIEWA, LVS_ICON, 200, 100, 101);
    // Two cells of 75 pixels fit across 200, so 20 items make ten rows, 750 pixels in a view 100
    // high.
    for (int i = 0; i < 20; ++i)
        Insert(icons, i, "icon", i);
    drv::PumpUntilIdle();
    EXPECT_TRUE(GetWindowLongA(icons, GWL_STYLE) & WS_VSCROLL);
    ASSERT_TRUE(GetScrollInfo(icons, SB_VERT, &si));
    EXPECT_EQ(si.nPos, 0);
    RECT before{LVIR_BOUNDS, 0, 0, 0}, after{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(icons, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&before));
    SendMessageA(icons, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    SendMessageA(icons, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&after));
    // Item rectangles are in client coordinates and move up as the view scrolls down. One line is
    // a whole cell, 75 pixels, and the bar's position counts the same pixels.
    EXPECT_EQ(before.top - after.top, 32 + 43) << "one cell of spacing";
    EXPECT_EQ(GetScrollPos(icons, SB_VERT), 32 + 43);
}

TEST(ListView, LabelEditingAsksBeforeAndAfter) {
    Report report(LVS_EDITLABELS);
    // Refused at the start.
    report.parent.answers[LVN_BEGINLABELEDITA] = TRUE;
    // TRUE in reply to LVN_BEGINLABELEDIT forbids the edit, so no edit control is returned. The
    // answer has to be cleared afterwards or the edits below would be refused as well.
    EXPECT_FALSE(SendMessageA(report.lv, LVM_EDITLABELA, 1, 0));
    report.parent.answers.clear();

    // One way of ending an edit: the key pressed, the parent's reply to LVN_ENDLABELEDIT, the
    // row's text afterwards, and whether that notification carried a null text pointer.
    struct Case {
        int key;
        LRESULT answer;
        std::string text;
        bool nullText;
    };
    // Return with TRUE takes "bee"; Return with FALSE keeps "b" although the parent was offered
    // the new text. Escape passes a null pointer, and then even TRUE leaves "b" in place.
    for (const Case& c : {Case{VK_RETURN, TRUE, "bee", false}, Case{VK_RETURN, FALSE, "b", false},
                          Case{VK_ESCAPE, TRUE, "b", true}}) {
        report.parent.notes.clear();
        report.parent.answers[LVN_ENDLABELEDITA] = c.answer;
        bool sawNull = false;
        // Installed anew on each pass because it captures that pass's sawNull by reference.
        report.parent.hook = [&](NMHDR* hdr) -> LRESULT {
            if (hdr->code == LVN_ENDLABELEDITA)
                sawNull = !reinterpret_cast<NMLVDISPINFOA*>(hdr)->item.pszText;
            return 0;
        };
        auto edit = reinterpret_cast<HWND>(SendMessageA(report.lv, LVM_EDITLABELA, 1, 0));
        ASSERT_TRUE(edit);
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(report.lv, LVM_GETEDITCONTROL, 0, 0)), edit);
        EXPECT_EQ(GetFocus(), edit);
        SetWindowTextA(edit, "bee");
        // The key is sent directly to the edit control, not posted, so the edit is over by the
        // time the call returns.
        SendMessageA(edit, WM_KEYDOWN, static_cast<WPARAM>(c.key), 0);
        EXPECT_FALSE(IsWindow(edit));
        EXPECT_EQ(GetFocus(), report.lv);
        EXPECT_EQ(Text(report.lv, 1), c.text);
        EXPECT_EQ(sawNull, c.nullText);
        const auto codes = report.parent.codes();
        // Closing the editor also takes the focus away from it, which is a second way for an edit
        // to end. The parent must still hear of the end exactly once.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), LVN_ENDLABELEDITA), 1);
        // Puts the row back to unselected and named "b", so that the next pass starts from the
        // same state even after "bee" was accepted.
        SetState(report.lv, 1, 0, 0xFFFF);
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = 1;
        item.pszText = const_cast<LPSTR>("b");
        SendMessageA(report.lv, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// The steps build on one another: the notes are cleared between the mouse gestures, but row 1
// keeps its selection and focus, and extended styles stay on once set.
TEST(ListView, MouseSelectsActivatesDragsAndChecks) {
    Report report;
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageA(report.lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
    const POINT on{label.left + 5, label.top + 3};

    drv::Click(report.lv, on);
    auto codes = report.parent.codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), NM_SETFOCUS), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), LVN_ITEMCHANGED), codes.end());
    EXPECT_EQ(codes.back(), NM_CLICK);
    EXPECT_EQ(State(report.lv, 1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    // A single click selects and focuses the row but does not activate it; that takes a double
    // click until the one-click style is set further down.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LVN_ITEMACTIVATE), 0);

    report.parent.notes.clear();
    // Moves the clock on so that the next press is not paired with the previous click as a double
    // click.
    drv::AdvanceClock(1000);
    drv::DoubleClick(report.lv, on);
    codes = report.parent.codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), NM_DBLCLK), codes.end());
    EXPECT_EQ(codes.back(), LVN_ITEMACTIVATE);

    // wParam is the mask of extended styles to change and lParam their new values, so other
    // extended styles keep their setting.
    SendMessageA(report.lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_ONECLICKACTIVATE, LVS_EX_ONECLICKACTIVATE);
    report.parent.notes.clear();
    drv::AdvanceClock(1000);
    drv::Click(report.lv, on);
    EXPECT_EQ(report.parent.codes().back(), LVN_ITEMACTIVATE);

    report.parent.notes.clear();
    drv::AdvanceClock(1000);
    // Thirty pixels each way is well past the distance at which a press becomes a drag. The
    // gesture then reports LVN_BEGINDRAG for the row where it began, and no NM_CLICK.
    drv::Drag(report.lv, on, POINT{on.x + 30, on.y + 30});
    codes = report.parent.codes();
    const auto drag = std::find(codes.begin(), codes.end(), LVN_BEGINDRAG);
    ASSERT_NE(drag, codes.end());
    // The codes and the notes are in the same order, so the position found in one list indexes the
    // other.
    EXPECT_EQ(report.parent.notes[static_cast<size_t>(drag - codes.begin())].item, 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), NM_CLICK), 0);

    // Check boxes: state image 1 on every row, a click on the box makes it 2.
    SendMessageA(report.lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    // Row 2 was never clicked, so it shows the unchecked image that turning the style on gives to
    // existing rows.
    EXPECT_EQ(State(report.lv, 2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    LVHITTESTINFO hit{POINT{8, static_cast<int>(label.top) + 5}, 0, -1, 0};
    SendMessageA(report.lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, LVHT_ONITEMSTATEICON);
    drv::AdvanceClock(1000);
    drv::Click(report.lv, hit.pt);
    EXPECT_EQ(State(report.lv, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    // The space bar toggles the row that has the focus, still row 1, and takes its box from image
    // 2 back to 1.
    drv::PressKey(VK_SPACE);
    EXPECT_EQ(State(report.lv, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
}

TEST(ListView, FocusLossAndAParentThatDestroysItInANotification) {
    Report report;
    SetFocus(report.lv);
    // Taking the focus has notified the parent too; clearing here leaves the loss of focus as the
    // one event recorded.
    report.parent.notes.clear();
    SetFocus(report.parent.window());
    EXPECT_EQ(report.parent.codes(), (std::vector<UINT>{NM_KILLFOCUS}));
    // The control goes in the middle of its own message; what it still does afterwards must not
    // touch freed memory (the sanitiser watches).
    report.parent.hook = [&](NMHDR* hdr) -> LRESULT {
        // DestroyWindow runs inside the control's own notification and sends the deletion
        // notifications through this same hook. They have other codes, so the window is not
        // destroyed a second time.
        if (hdr->code == LVN_ITEMCHANGING) DestroyWindow(report.lv);
        return 0;
    };
    SetState(report.lv, 1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_FALSE(IsWindow(report.lv));
    const auto codes = report.parent.codes();
    // Even when destroyed halfway through a state change, the control reports each of its three
    // rows once.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LVN_DELETEITEM), 3);
}

TEST(ListView, ColumnClicksComeThroughTheHeader) {
    Report report;
    HWND header = reinterpret_cast<HWND>(SendMessageA(report.lv, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
    // x = 100 lies in the second column, which spans 80 to 139. The header tells its parent, the
    // list view, and the list view passes it on to its own parent as LVN_COLUMNCLICK.
    drv::Click(header, POINT{100, 5});
    const auto codes = report.parent.codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), LVN_COLUMNCLICK);
    EXPECT_TRUE(SendMessageA(report.lv, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(90, 0)));
    EXPECT_EQ(SendMessageA(report.lv, LVM_GETCOLUMNWIDTH, 1, 0), 90);
    // The new width is read from the header as well, since the list and its header must agree on
    // where the columns are.
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    SendMessageA(header, HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.cxy, 90);
}

TEST(ListView, CustomDrawAndTheBackground) {
    Report report;
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(report.lv, LVM_GETBKCOLOR, 0, 0)), window);
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageA(report.lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
    // Selected, focused and in a focused control, row 1 would be painted in the highlight colour.
    // That makes its absence below a sign that the row was skipped.
    SetState(report.lv, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(report.lv);

    // Answered 32 at the start, every row is told; a row answered CDRF_SKIPDEFAULT is not drawn.
    report.parent.hook = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code != NM_CUSTOMDRAW) return 0;
        auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
        // Without this reply at CDDS_PREPAINT the control would not ask about individual rows, and
        // the branch below would never be reached.
        if (draw->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (draw->dwDrawStage == CDDS_ITEMPREPAINT && draw->dwItemSpec == 1) return CDRF_SKIPDEFAULT;
        return CDRF_DODEFAULT;
    };
    InvalidateRect(report.lv, nullptr, TRUE);
    report.parent.notes.clear();
    drv::Image image = drv::Snapshot(report.lv);
    std::vector<int> items;
    // Row 1 is in the list too: it is asked about like the others, and it is the reply that keeps
    // it from being drawn.
    for (const auto& n : report.parent.notes)
        if (n.code == NM_CUSTOMDRAW && n.stage == CDDS_ITEMPREPAINT) items.push_back(n.item);
    EXPECT_EQ(items, (std::vector<int>{0, 1, 2}));
    const POINT lv{0, 0}; // a snapshot of a child is its own part of the surface
    EXPECT_EQ(image.ColorAt(lv.x + label.left + 3, lv.y + label.top + 1), window); // not highlighted

    report.parent.hook = nullptr;
    InvalidateRect(report.lv, nullptr, TRUE);
    image = drv::Snapshot(report.lv);
    // The same pixel as before, now with nothing skipped. This confirms that the spot is one the
    // highlight covers.
    EXPECT_EQ(image.ColorAt(lv.x + label.left + 3, lv.y + label.top + 1), GetSysColor(COLOR_HIGHLIGHT));

    // Answered CDRF_SKIPDEFAULT at the start, no row is drawn: the background is all there is.
    report.parent.answers[NM_CUSTOMDRAW] = CDRF_SKIPDEFAULT;
    SendMessageA(report.lv, LVM_SETBKCOLOR, 0, RGB(0, 128, 0));
    image = drv::Snapshot(report.lv);
    EXPECT_EQ(image.ColorAt(lv.x + label.left + 3, lv.y + label.top + 1), RGB(0, 128, 0));
    report.parent.answers.clear();

    // A tiled bitmap behind the rows; a URL is kept and answered.
    HBITMAP tile = comctl_test::Strip(
        1, 4, 4, [](int, int x, int y) { return (x + y) % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    LVBKIMAGEA bk{LVBKIF_SOURCE_HBITMAP | LVBKIF_STYLE_TILE, tile, nullptr, 0, 0, 0};
    EXPECT_TRUE(SendMessageA(report.lv, LVM_SETBKIMAGEA, 0, reinterpret_cast<LPARAM>(&bk)));
    image = drv::Snapshot(report.lv);
    // The tiles start at the client corner, so pixel (150, 140) is (2, 0) within a 4 by 4 tile:
    // the sum is even, hence blue. Its neighbour, (3, 0), is odd and red. The point is right of
    // the last column, which ends at 140, so no cell covers it.
    EXPECT_EQ(image.ColorAt(lv.x + 150, lv.y + 140), RGB(0, 0, 255));
    EXPECT_EQ(image.ColorAt(lv.x + 151, lv.y + 140), RGB(255, 0, 0));
    LVBKIMAGEA url{LVBKIF_SOURCE_URL, nullptr, const_cast<LPSTR>("res://0"), 0, 0, 0};
    SendMessageA(report.lv, LVM_SETBKIMAGEA, 0, reinterpret_cast<LPARAM>(&url));
    char buffer[16] = {};
    // The caller supplies the buffer and its size. The flags start at 0, so the URL flag found
    // afterwards was set by the control.
    LVBKIMAGEA back{0, nullptr, buffer, sizeof buffer, 0, 0};
    SendMessageA(report.lv, LVM_GETBKIMAGEA, 0, reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(back.ulFlags, LVBKIF_SOURCE_URL);
    EXPECT_STREQ(buffer, "res://0");
    DeleteObject(tile);
}

TEST(ListView, TheFourViewsAsPictures) {
    Parent parent(560, 200);
    HIMAGELIST large = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 2, 0);
    HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    auto disc = [](int size) {
        return comctl_test::Strip(2, size, size, [size](int i, int x, int y) {
            // Doubled coordinates put the centre between pixels without fractions: for size 16, dx
            // runs from -15 to 15. A corner gives 225 + 225 = 450, more than 256, so it gets the
            // mask colour and turns transparent once added.
            const int dx = 2 * x - size + 1, dy = 2 * y - size + 1;
            if (dx * dx + dy * dy > size * size) return RGB(255, 0, 255);
            return i ? RGB(40, 160, 40) : RGB(200, 120, 0);
        });
    };
    HBITMAP l = disc(32), s = disc(16);
    ImageList_AddMasked(large, l, RGB(255, 0, 255));
    ImageList_AddMasked(small, s, RGB(255, 0, 255));
    const DWORD views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    HWND lvs[4] = {};
    for (int v = 0; v < 4; ++v) {
        // All four views use the same two image lists. LVS_SHAREIMAGELISTS stops each view from
        // destroying them along with itself, so the test destroys them at the end. A step of 138
        // leaves 6 pixels between views 132 wide.
        HWND lv = lvs[v] = CreateWindowExA(
            0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | views[v] | LVS_SHAREIMAGELISTS,
            5 + v * 138, 5, 132, 150, parent.window(), nullptr, nullptr, nullptr);
        SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large));
        SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
        AddColumn(lv, 0, "Name", 70);
        AddColumn(lv, 1, "Kind", 60);
        const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
        for (int i = 0; i < 4; ++i) {
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_IMAGE;
            item.iItem = i;
            item.iImage = i % 2;
            item.pszText = const_cast<LPSTR>(names[i]);
            SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            LVITEMA sub{};
            sub.iSubItem = 1;
            sub.pszText = const_cast<LPSTR>(i % 2 ? "folder" : "file");
            SendMessageA(lv, LVM_SETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
        }
        SetState(lv, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Just the report view takes the focus. Row 1 is selected in all four, but without
        // LVS_SHOWSELALWAYS a view lacking the focus does not highlight it.
        if (v == 3) SetFocus(lv);
    }
    drv::SaveSnapshot(parent.window(), "listview_views");

    // What each view shows: the items' images in their colours where the control says the icons
    // are, no pixel of the mask colour, ink in the labels, and the selected row of the focused
    // report view on the highlight colour with its image blended towards it.
    const COLORREF colours[] = {RGB(200, 120, 0), RGB(40, 160, 40)};
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(testing::Message() << "view " << v);
        const drv::Image shot = drv::Snapshot(lvs[v]); // the child's own part, border included
        POINT client{0, 0};
        ClientToScreen(lvs[v], &client);
        RECT frame;
        GetWindowRect(lvs[v], &frame);
        // The control gives item rectangles relative to its client area, while the picture starts
        // at the window's corner. This is the width of the border between the two, added to every
        // point looked up below.
        const int dx = client.x - frame.left, dy = client.y - frame.top;
        RECT area;
        GetClientRect(lvs[v], &area);
        int shown = 0;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "item " << i);
            RECT icon{LVIR_ICON, 0, 0, 0}, label{LVIR_LABEL, 0, 0, 0};
            ASSERT_TRUE(SendMessageA(lvs[v], LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&icon)));
            ASSERT_TRUE(SendMessageA(lvs[v], LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&label)));
            if (icon.bottom > area.bottom) continue; // scrolled out of sight
            ++shown;
            const COLORREF centre =
                shot.ColorAt(dx + (icon.left + icon.right) / 2, dy + (icon.top + icon.bottom) / 2);
            const bool selectedInFocus = v == 3 && i == 1;
            if (selectedInFocus) {
                // The image is blended towards the highlight colour, so the exact shade is left
                // open and only the plain colour is ruled out.
                EXPECT_NE(centre, colours[1]);
                EXPECT_EQ(shot.ColorAt(dx + label.left + 2, dy + label.top + 1),
                          GetSysColor(COLOR_HIGHLIGHT));
            } else {
                EXPECT_EQ(centre, colours[i % 2]);
                EXPECT_EQ(shot.ColorAt(dx + label.left + 2, dy + label.top + 1), GetSysColor(COLOR_WINDOW));
            }
            int ink = 0;
            for (int y = label.top; y < label.bottom; ++y)
                for (int x = label.left; x < label.right; ++x) {
                    const COLORREF c = shot.ColorAt(dx + x, dy + y);
                    // Dark text counts when the three channels add up to less than 300. The
                    // selected row has light text on the highlight instead, so there bright red
                    // and green count as ink.
                    if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100 ||
                        (selectedInFocus && GetRValue(c) > 200 && GetGValue(c) > 200))
                        ++ink;
                }
            EXPECT_GT(ink, 10) << "no text in the label";
        }
        // The icon view has room for one 75-pixel cell across, so its items form a single column.
        // The third cell starts at 150, below the bottom of the view, which leaves two icons to
        // check.
        EXPECT_EQ(shown, v == 0 ? 2 : 4) << "the large icons overflow the view";
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                if (shot.ColorAt(x, y) == RGB(255, 0, 255)) {
                    ADD_FAILURE() << "the mask colour shows at " << x << ", " << y;
                    // Ends the outer loop too, so a view with many such pixels reports one failure
                    // and not thousands.
                    y = shot.height;
                    break;
                }
    }
    DeleteObject(l);
    DeleteObject(s);
    // The views go before the image lists they draw from.
    DestroyWindow(parent.window());
    ImageList_Destroy(large);
    ImageList_Destroy(small);
}

} // namespace
