// The tree view: the TVGN_* walks, lazy children loaded on TVN_ITEMEXPANDING, selection and
// drop highlight, check boxes, deletion with its notifications, item rectangles and hit tests,
// custom draw, info tips.
#include "fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using comctl_test::Parent;
namespace drv = platform::testing;

// Builds small trees in a real tree view and checks the control's replies, its notifications to
// the parent and the pixels it paints. Short helpers wrap the item messages, and the Tree fixture
// supplies seven items whose lParam values 1 to 7 identify them in notifications. The Parent
// fixture records each notification in notes, while hook and answers decide what the control is
// told in return. Many steps start from the expansion, selection or scroll position left by the
// step before, so their order within a test matters.
HTREEITEM Add(HWND tv, HTREEITEM parent, const char* text, LPARAM param, int children = 0,
              HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.lParam = param;
    insert.item.cChildren = children;
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tv, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// The item stays null for codes that start from the control itself, such as TVGN_ROOT or
// TVGN_CARET.
HTREEITEM Next(HWND tv, UINT code, HTREEITEM item = nullptr) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tv, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

std::string Text(HWND tv, HTREEITEM item) {
    char buffer[64] = {};
    TVITEMA t{};
    t.mask = TVIF_TEXT;
    t.hItem = item;
    t.pszText = buffer;
    t.cchTextMax = sizeof buffer;
    if (!SendMessageA(tv, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&t))) return "<none>";
    return buffer;
}

// The result is limited to the bits in mask, so it can be compared directly with a single TVIS_*
// flag.
UINT State(HWND tv, HTREEITEM item, UINT mask = 0xFFFF) {
    return static_cast<UINT>(SendMessageA(tv, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
}

// TVM_GETITEMRECT takes the item handle in the first bytes of the RECT it fills, hence the memcpy
// before the call. With text true the result covers the label alone, otherwise the whole row. On
// false, r holds no usable rectangle, as for an item inside a folded parent.
bool Rect(HWND tv, HTREEITEM item, RECT* r, bool text = false) {
    std::memcpy(r, &item, sizeof item);
    return SendMessageA(tv, TVM_GETITEMRECT, text, reinterpret_cast<LPARAM>(r)) != 0;
}

// fruit (apple, pear (seed)), tree (oak), and a lazy "more" with cChildren 1.
struct Tree {
    // The parent is declared before tv because the initializer of tv creates the control through
    // it; members are initialized in declaration order.
    Parent parent;
    HWND tv;
    HTREEITEM fruit, apple, pear, seed, tree, oak, more;
    explicit Tree(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT)
        : tv(parent.Child(WC_TREEVIEWA, style, 200, 200)) {
        fruit = Add(tv, TVI_ROOT, "fruit", 1);
        apple = Add(tv, fruit, "apple", 2);
        pear = Add(tv, fruit, "pear", 3);
        seed = Add(tv, pear, "seed", 4);
        tree = Add(tv, TVI_ROOT, "tree", 5);
        oak = Add(tv, tree, "oak", 6);
        // The child count of 1 is only a promise: nothing is inserted below "more", so the control
        // has to show a button and let the parent load the children.
        more = Add(tv, TVI_ROOT, "more", 7, 1);
        // Drops whatever was recorded while the tree was built, so a test sees its own
        // notifications only.
        parent.notes.clear();
    }
};

TEST(TreeView, EveryWalk) {
    Tree t;
    HWND tv = t.tv;
    EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 7);
    // From here the shown rows are fruit, apple, pear, tree and more; pear and tree stay folded,
    // which the visible walks in the table depend on.
    SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(t.fruit));
    SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(t.apple));
    // The drop highlight is kept apart from the selection: the table expects tree for
    // TVGN_DROPHILITE and still apple for TVGN_CARET.
    SendMessageA(tv, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(t.tree));
    struct Case {
        UINT code;
        HTREEITEM from;
        HTREEITEM expected;
    };
    const Case cases[] = {
        {TVGN_ROOT, nullptr, t.fruit},          {TVGN_CHILD, nullptr, t.fruit},
        {TVGN_CHILD, TVI_ROOT, t.fruit},        {TVGN_CHILD, t.fruit, t.apple},
        {TVGN_CHILD, t.apple, nullptr},         {TVGN_NEXT, t.apple, t.pear},
        {TVGN_NEXT, t.pear, nullptr},           {TVGN_PREVIOUS, t.tree, t.fruit},
        {TVGN_PREVIOUS, t.fruit, nullptr},      {TVGN_PARENT, t.seed, t.pear},
        {TVGN_PARENT, t.fruit, nullptr},        {TVGN_FIRSTVISIBLE, nullptr, t.fruit},
        {TVGN_NEXTVISIBLE, t.pear, t.tree},  // pear's seed is folded away
        {TVGN_NEXTVISIBLE, t.seed, nullptr}, // not shown itself
        {TVGN_PREVIOUSVISIBLE, t.tree, t.pear}, {TVGN_PREVIOUSVISIBLE, t.fruit, nullptr},
        {TVGN_LASTVISIBLE, nullptr, t.more},    {TVGN_CARET, nullptr, t.apple},
        {TVGN_DROPHILITE, nullptr, t.tree},     {0x0B, nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Next(tv, c.code, c.from), c.expected) << "code " << c.code << " from " << Text(tv, c.from);
    EXPECT_EQ(State(tv, t.tree, TVIS_DROPHILITED), TVIS_DROPHILITED);
    // A null item takes the drop highlight away, and both the state bit and the walk must agree on
    // that.
    SendMessageA(tv, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    EXPECT_EQ(State(tv, t.tree, TVIS_DROPHILITED), 0u);
    EXPECT_EQ(Next(tv, TVGN_DROPHILITE), nullptr);
    // A stale handle is refused.
    const HTREEITEM gone = t.oak;
    SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(gone));
    EXPECT_EQ(Text(tv, gone), "<none>");
    EXPECT_EQ(Next(tv, TVGN_NEXT, gone), nullptr);
}

TEST(TreeView, LazyChildrenLoadOnItemExpanding) {
    Tree t;
    HWND tv = t.tv;
    HTREEITEM loaded = nullptr;
    // Inserts the child while the control is still waiting for the answer, as a lazy parent does.
    // The test on loaded keeps a second expansion from adding it twice, and returning 0 lets the
    // expansion go on.
    t.parent.hook = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TVN_ITEMEXPANDINGA) {
            auto* n = reinterpret_cast<NMTREEVIEWA*>(hdr);
            if (n->action == TVE_EXPAND && !loaded) loaded = Add(tv, n->itemNew.hItem, "loaded", 70);
        }
        return 0;
    };
    // The item with cChildren 1 shows a button before it has children.
    RECT row;
    ASSERT_TRUE(Rect(tv, t.more, &row));
    // x = 8 falls in the root level's button column, and 4 pixels below the row's top is inside
    // the row. The same point is clicked later, which works because no row above "more" is
    // expanded in the meantime.
    TVHITTESTINFO hit{POINT{8, static_cast<int>(row.top) + 4}, 0, nullptr};
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tv, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))),
              t.more);
    EXPECT_EQ(hit.flags, TVHT_ONITEMBUTTON);

    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<UINT> codes;
        bool expanded;
    };
    // The rows run in order on one item: expand, collapse, expand, then a click that collapses.
    // The control remembers that an item was expanded once and then stays silent for TVM_EXPAND,
    // but a click on the button notifies regardless.
    const Case cases[] = {
        {"the first TVM_EXPAND tells",
         [&] { SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(t.more)); },
         {TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA},
         true},
        {"later ones do not",
         [&] { SendMessageA(tv, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(t.more)); },
         {},
         false},
        {"nor expanding again",
         [&] { SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(t.more)); },
         {},
         true},
        {"the button always tells",
         [&] { drv::Click(tv, hit.pt); },
         {TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.parent.notes.clear();
        c.act();
        // Keeps just the two expansion codes, because a click and a repaint send notifications of
        // their own.
        std::vector<UINT> codes;
        for (UINT code : t.parent.codes())
            if (code == TVN_ITEMEXPANDINGA || code == TVN_ITEMEXPANDEDA) codes.push_back(code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(State(tv, t.more, TVIS_EXPANDED) != 0, c.expanded);
    }
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Next(tv, TVGN_CHILD, t.more), loaded);
    EXPECT_EQ(Text(tv, loaded), "loaded");

    // Refused expansion, and an item without children that cannot expand.
    t.parent.hook = nullptr;
    // TRUE as the answer to TVN_ITEMEXPANDINGA refuses the expansion. The hook is removed first so
    // that it plays no part in the reply.
    t.parent.answers[TVN_ITEMEXPANDINGA] = TRUE;
    EXPECT_FALSE(SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(t.tree)));
    EXPECT_EQ(State(tv, t.tree, TVIS_EXPANDED), 0u);
    t.parent.answers.clear();
    t.parent.notes.clear();
    // Apple has no children, so the control must fail without even asking the parent.
    EXPECT_FALSE(SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(t.apple)));
    EXPECT_TRUE(t.parent.notes.empty());

    // I_CHILDRENCALLBACK: the parent says whether there are children.
    HTREEITEM ask = Add(tv, TVI_ROOT, "ask", 8, I_CHILDRENCALLBACK);
    int asked = 0;
    // The hook is set after the insertion, so asked counts the questions from the expansion on.
    // The mask tells which fields are wanted; answering zero children makes the expansion fail
    // after exactly one question.
    t.parent.hook = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TVN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTVDISPINFOA*>(hdr);
            if (info->item.mask & TVIF_CHILDREN) {
                ++asked;
                info->item.cChildren = 0;
            }
        }
        return 0;
    };
    EXPECT_FALSE(SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(ask)));
    EXPECT_EQ(asked, 1);
}

TEST(TreeView, SelectionAndItsNotifications) {
    Tree t;
    HWND tv = t.tv;
    // Selecting a folded item opens its parents.
    EXPECT_TRUE(SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(t.seed)));
    EXPECT_EQ(State(tv, t.fruit, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(State(tv, t.pear, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(State(tv, t.seed, TVIS_SELECTED), TVIS_SELECTED);
    auto codes = t.parent.codes();
    // Only the two ends are checked, since opening the parents can add notifications between them.
    // The size check keeps front and back valid. Nothing was selected before, hence the null
    // itemOld.
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.front(), TVN_SELCHANGINGA);
    EXPECT_EQ(codes.back(), TVN_SELCHANGEDA);
    EXPECT_EQ(t.parent.notes.back().itemNew, t.seed);
    EXPECT_EQ(t.parent.notes.back().itemOld, nullptr);

    // Refused.
    t.parent.answers[TVN_SELCHANGINGA] = TRUE;
    // The refusal must leave the old selection in place, not clear it.
    EXPECT_FALSE(SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(t.tree)));
    EXPECT_EQ(Next(tv, TVGN_CARET), t.seed);
    t.parent.answers.clear();

    // Keys move it, by keyboard.
    SetFocus(tv);
    t.parent.notes.clear();
    // The shown rows are fruit, apple, pear, seed, tree and more, so one step down from seed
    // reaches tree.
    drv::PressKey(VK_DOWN);
    EXPECT_EQ(Next(tv, TVGN_CARET), t.tree);
    // The last change of selection (the repaint after it tells custom draw).
    const auto changed = std::find_if(t.parent.notes.rbegin(), t.parent.notes.rend(),
                                      [](const comctl_test::Note& n) { return n.code == TVN_SELCHANGEDA; });
    ASSERT_NE(changed, t.parent.notes.rend());
    EXPECT_EQ(changed->action, TVC_BYKEYBOARD);
    // Up goes back to seed. Left on an item that has nothing to fold moves to its parent, and left
    // on an expanded item folds it, so two presses give two different results.
    drv::PressKey(VK_UP);
    drv::PressKey(VK_LEFT); // to pear, seed's parent
    EXPECT_EQ(Next(tv, TVGN_CARET), t.pear);
    drv::PressKey(VK_LEFT); // folds pear
    EXPECT_EQ(State(tv, t.pear, TVIS_EXPANDED), 0u);

    // Folding away the selection moves it to the folded item.
    SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(t.apple));
    SendMessageA(tv, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(t.fruit));
    EXPECT_EQ(Next(tv, TVGN_CARET), t.fruit);

    // A click on a label selects it by mouse.
    RECT label;
    // The label is measured after the collapse, because folding fruit moved tree up.
    ASSERT_TRUE(Rect(tv, t.tree, &label, true));
    t.parent.notes.clear();
    drv::Click(tv, POINT{label.left + 3, label.top + 3});
    EXPECT_EQ(Next(tv, TVGN_CARET), t.tree);
    codes = t.parent.codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), TVN_SELCHANGEDA), codes.end());
    // NM_CLICK comes last, so a parent handling it already finds the new selection.
    EXPECT_EQ(codes.back(), NM_CLICK);
}

TEST(TreeView, DeletingReportsEveryItemAndHandsOnTheSelection) {
    Tree t;
    HWND tv = t.tv;
    // The selection sits inside the branch about to go, so the deletion also has to find it a new
    // place.
    SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(t.pear));
    t.parent.notes.clear();
    EXPECT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(t.fruit)));
    std::vector<LPARAM> deleted;
    for (const auto& n : t.parent.notes)
        if (n.code == TVN_DELETEITEMA) deleted.push_back(n.param);
    // The values are the items' lParam: apple 2, seed 4, pear 3, fruit 1. Each branch is finished
    // before its own root, so a parent that frees data per item still has the enclosing item's
    // data.
    EXPECT_EQ(deleted, (std::vector<LPARAM>{2, 4, 3, 1})); // children before their parent
    EXPECT_EQ(Next(tv, TVGN_CARET), t.tree);               // the next sibling takes the selection
    EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 3);
    t.parent.notes.clear();
    EXPECT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
    // Tree, oak and more are left, and exactly three notes may come, so losing the selection must
    // not add a note of its own.
    EXPECT_EQ(t.parent.notes.size(), 3u);
    EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Next(tv, TVGN_ROOT), nullptr);
    EXPECT_EQ(Next(tv, TVGN_CARET), nullptr);
}

TEST(TreeView, AParentThatDeletesInsideANotification) {
    Tree t;
    HWND tv = t.tv;
    // The item being expanded goes while the parent is asked.
    t.parent.hook = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TVN_ITEMEXPANDINGA)
            SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(t.more));
        return 0;
    };
    EXPECT_FALSE(SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(t.more)));
    EXPECT_EQ(Text(tv, t.more), "<none>");
    // The item to be selected goes.
    t.parent.hook = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TVN_SELCHANGINGA)
            SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(t.oak));
        return 0;
    };
    EXPECT_FALSE(SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(t.oak)));
    EXPECT_EQ(Next(tv, TVGN_CARET), nullptr);
    // The control itself goes.
    t.parent.hook = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TVN_SELCHANGINGA) DestroyWindow(tv);
        return 0;
    };
    SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(t.seed));
    EXPECT_FALSE(IsWindow(tv));
}

TEST(TreeView, RowsScrollThroughTheWindowsOwnBar) {
    Parent parent;
    HWND tv = parent.Child(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 150, 100);
    std::vector<HTREEITEM> roots;
    for (int i = 0; i < 6; ++i)
        roots.push_back(Add(tv, TVI_ROOT, ("root " + std::to_string(i)).c_str(), i));
    std::vector<HTREEITEM> leaves;
    for (int i = 0; i < 10; ++i)
        leaves.push_back(Add(tv, roots[2], ("leaf " + std::to_string(i)).c_str(), 100 + i));
    drv::PumpUntilIdle();
    // The page is the number of rows that fit, read from the control so that the expectations
    // below follow the row height. It has to be at least 6, or the bar would already be there
    // before the expansion.
    const int page = static_cast<int>(SendMessageA(tv, TVM_GETVISIBLECOUNT, 0, 0));
    ASSERT_LT(6, page + 1) << "the roots alone fit";
    EXPECT_FALSE(GetWindowLongA(tv, GWL_STYLE) & WS_VSCROLL);
    // Expanding past the page shows the bar over the shown rows.
    SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(roots[2]));
    drv::PumpUntilIdle();
    EXPECT_TRUE(GetWindowLongA(tv, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(tv, SB_VERT, &si));
    // Six roots and ten leaves make 16 rows, numbered 0 to 15. Roots 0 to 2 are rows 0 to 2, and
    // leaf i is row 3 + i.
    EXPECT_EQ(si.nMax, 15);
    EXPECT_EQ(si.nPage, static_cast<UINT>(page));
    const auto first = [&] { return Next(tv, TVGN_FIRSTVISIBLE); };
    struct Case {
        WORD code;
        HTREEITEM first;
    };
    // Each row scrolls on from the one before. After a line down the top is row 1, and a page
    // further it is row 1 + page, which is leaf page - 2: with a page of 6, row 7 is leaf 4. This
    // needs 1 + page to be no more than the last possible top, 16 - page, so a page of 7 at most.
    // The null entry for SB_BOTTOM is not compared here; its position is checked after the loop.
    const Case cases[] = {
        {SB_LINEDOWN, roots[1]}, {SB_PAGEDOWN, leaves[static_cast<size_t>(page - 2)]},
        {SB_BOTTOM, nullptr},    {SB_TOP, roots[0]},
        {SB_LINEUP, roots[0]},
    };
    for (const Case& c : cases) {
        SendMessageA(tv, WM_VSCROLL, MAKEWPARAM(c.code, 0), 0);
        if (c.first) {
            EXPECT_EQ(first(), c.first) << c.code;
        }
    }
    SendMessageA(tv, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    // The last top row leaves a full page below it: with a page of 6 the position is 10, showing
    // rows 10 to 15.
    EXPECT_EQ(GetScrollPos(tv, SB_VERT), 16 - page) << "the last page";
    // TVM_ENSUREVISIBLE moves the bar with the rows.
    SendMessageA(tv, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(roots[0]));
    EXPECT_EQ(first(), roots[0]);
    EXPECT_EQ(GetScrollPos(tv, SB_VERT), 0);
    // Starting from the top, the view moves only as far as needed: with a page of 6 the position
    // becomes 7, and rows 7 to 12 are shown.
    SendMessageA(tv, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(leaves[9]));
    EXPECT_EQ(GetScrollPos(tv, SB_VERT), 12 - page + 1) << "leaf 9 is row 12, the page's last";
    // Collapsed again, the bar goes.
    SendMessageA(tv, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(roots[2]));
    drv::PumpUntilIdle();
    EXPECT_FALSE(GetWindowLongA(tv, GWL_STYLE) & WS_VSCROLL);
    // With six rows left everything fits again, so the scroll position must fall back to the first
    // root.
    EXPECT_EQ(first(), roots[0]);
}

TEST(TreeView, CheckBoxesRectanglesAndColour) {
    Tree t(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES);
    HWND tv = t.tv;
    // State image 1 is the unchecked box and 2 the checked one; the macro shifts the index into
    // the state image bits.
    EXPECT_EQ(State(tv, t.tree, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    RECT row, label;
    ASSERT_TRUE(Rect(tv, t.tree, &row));
    ASSERT_TRUE(Rect(tv, t.tree, &label, true));
    const int height = static_cast<int>(SendMessageA(tv, TVM_GETITEMHEIGHT, 0, 0));
    // Everything is folded, so tree is the second row and starts exactly one row height down.
    EXPECT_EQ(row.top, height);
    EXPECT_EQ(row.bottom - row.top, height);
    EXPECT_EQ(row.right, 200);
    EXPECT_EQ(label.left, 19 + 16); // the root level's button column, then the check box
    RECT hidden;
    // Oak exists but its parent is folded, so it has no rectangle.
    EXPECT_FALSE(Rect(tv, t.oak, &hidden));

    // x = 25 lies inside the check box, which spans 19 to 35 between the button column and the
    // label.
    TVHITTESTINFO hit{POINT{19 + 6, static_cast<int>(row.top) + height / 2}, 0, nullptr};
    SendMessageA(tv, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, TVHT_ONITEMSTATEICON);
    drv::Click(tv, hit.pt);
    EXPECT_EQ(State(tv, t.tree, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    // Space acts on the selected item, so tree is selected first; the key then turns the box back
    // from 2 to 1.
    SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(t.tree));
    drv::PressKey(VK_SPACE);
    EXPECT_EQ(State(tv, t.tree, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));

    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tv, TVM_SETBKCOLOR, 0, RGB(250, 240, 200))),
              CLR_NONE); // the default
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tv, TVM_GETBKCOLOR, 0, 0)), RGB(250, 240, 200));
    SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(t.fruit));
    SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(t.pear));
    SendMessageA(tv, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(t.seed));
    const drv::Image image = drv::Snapshot(tv);
    // The point lies near the lower right corner, away from the six shown rows at the top, so it
    // must have the new background colour.
    EXPECT_EQ(image.ColorAt(190, 190), RGB(250, 240, 200));
    drv::SaveImage(image, "treeview_checkboxes");
}

// Custom draw: the whole view, then each shown row when asked; a row answered CDRF_SKIPDEFAULT
// keeps only the background, and the post-paint of a row draws over what was painted.
TEST(TreeView, CustomDrawTellsEachShownRow) {
    Tree t;
    HWND tv = t.tv;
    // Gives five shown rows: fruit, apple, pear, tree, more. Their positions 0 to 4 are used in
    // the pixel checks below.
    SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(t.fruit));
    struct Stage {
        DWORD stage;
        HTREEITEM item;
        LPARAM param;
        int level;
        RECT rc;
    };
    std::vector<Stage> stages;
    t.parent.hook = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != NM_CUSTOMDRAW) return 0;
        auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
        const auto item = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
        // The fields are copied because the structure belongs to the control and is only good
        // during the notification.
        stages.push_back({draw->nmcd.dwDrawStage, item, draw->nmcd.lItemlParam, draw->iLevel, draw->nmcd.rc});
        switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            // These flags decide what follows: the first asks for a notification per row, the
            // second for the one after the whole view.
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT:
            // A row's post-paint is sent only if its pre-paint answer asks for it. Tree does not
            // ask, so it appears once in the expected order and gets no mark.
            return item == t.tree ? CDRF_SKIPDEFAULT : CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPOSTPAINT: {
            // FillRect leaves out the right and bottom edges, so the mark covers x 150 to 159 and
            // four lines starting 2 below the row's top. The check at x = 155, 3 below the top,
            // falls inside it.
            RECT mark{150, draw->nmcd.rc.top + 2, 160, draw->nmcd.rc.top + 6};
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(draw->nmcd.hdc, &mark, red);
            DeleteObject(red);
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
        }
    };
    const drv::Image image = drv::Snapshot(tv);
    // The hook refers to stages, which is destroyed before t, so it must not stay set while the
    // tree is torn down.
    t.parent.hook = nullptr;
    std::vector<std::pair<DWORD, HTREEITEM>> order;
    // The item field means something only for row stages, so it is replaced by null for the two
    // stages of the whole view.
    for (const Stage& s : stages)
        order.emplace_back(s.stage, s.stage & CDDS_ITEM ? s.item : nullptr);
    const std::vector<std::pair<DWORD, HTREEITEM>> expected{
        {CDDS_PREPAINT, nullptr},     {CDDS_ITEMPREPAINT, t.fruit},  {CDDS_ITEMPOSTPAINT, t.fruit},
        {CDDS_ITEMPREPAINT, t.apple}, {CDDS_ITEMPOSTPAINT, t.apple}, {CDDS_ITEMPREPAINT, t.pear},
        {CDDS_ITEMPOSTPAINT, t.pear}, {CDDS_ITEMPREPAINT, t.tree},   {CDDS_ITEMPREPAINT, t.more},
        {CDDS_ITEMPOSTPAINT, t.more}, {CDDS_POSTPAINT, nullptr}};
    EXPECT_EQ(order, expected);
    const int height = static_cast<int>(SendMessageA(tv, TVM_GETITEMHEIGHT, 0, 0));
    // Guards the index used next. Entry 0 is the view's pre-paint, 1 and 2 are fruit's pair, and 3
    // is apple's pre-paint.
    ASSERT_GE(stages.size(), 5u);
    EXPECT_EQ(stages[3].param, 2); // apple's data
    EXPECT_EQ(stages[3].level, 1);
    EXPECT_EQ(stages[3].rc.top, height);
    EXPECT_EQ(stages[3].rc.right, 200);
    EXPECT_EQ(image.ColorAt(155, height + 3), RGB(255, 0, 0));     // apple's mark
    // Tree is row 3, so its mark would have been at 3 * height + 3.
    EXPECT_NE(image.ColorAt(155, 3 * height + 3), RGB(255, 0, 0)); // tree: not drawn, no mark
    RECT label;
    ASSERT_TRUE(Rect(tv, t.tree, &label, true));
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Every pixel of tree's label must have the window colour: skipping the default drawing leaves
    // neither text nor highlight behind.
    bool blank = true;
    for (int x = label.left; x < label.right; ++x)
        for (int y = label.top; y < label.bottom; ++y)
            blank = blank && image.ColorAt(x, y) == window;
    EXPECT_TRUE(blank);
}

// Info tips: the tree's own tooltip asks TVN_GETINFOTIP of the item under the mouse when it is
// about to show, with a buffer of INFOTIPSIZE; the next item is asked again, an empty answer
// shows nothing, and a tree without the style has no tooltip.
TEST(TreeView, InfoTipsAskTheParentForTheItemUnderTheMouse) {
    {
        // The inner block destroys this tree and its parent before the one under test is created.
        Tree plain;
        EXPECT_EQ(SendMessageA(plain.tv, TVM_GETTOOLTIPS, 0, 0), 0);
    }
    Tree t(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_INFOTIP);
    HWND tip = reinterpret_cast<HWND>(SendMessageA(t.tv, TVM_GETTOOLTIPS, 0, 0));
    ASSERT_TRUE(tip);
    // The delay is set on the tree's own tip, so the waits below are counted from 200 ms and not
    // from the default.
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 200);
    struct Asked {
        HTREEITEM item;
        LPARAM param;
        int size;
    };
    std::vector<Asked> asked;
    t.parent.hook = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != TVN_GETINFOTIPA) return 0;
        auto* info = reinterpret_cast<NMTVGETINFOTIPA*>(hdr);
        asked.push_back({info->hItem, info->lParam, info->cchTextMax});
        // The buffer must arrive empty, since leaving it alone is how the parent says that an item
        // has no tip.
        EXPECT_STREQ(info->pszText, "");
        // The items are told apart by lParam: 1 is fruit and 5 is tree. More has 7 and gets no
        // text.
        if (info->lParam == 1)
            std::snprintf(info->pszText, static_cast<size_t>(info->cchTextMax), "All the fruit");
        if (info->lParam == 5) std::snprintf(info->pszText, static_cast<size_t>(info->cchTextMax), "Wood");
        return 0;
    };
    RECT fruit, tree, more;
    ASSERT_TRUE(Rect(t.tv, t.fruit, &fruit, true));
    ASSERT_TRUE(Rect(t.tv, t.tree, &tree, true));
    ASSERT_TRUE(Rect(t.tv, t.more, &more, true));
    // Aims 3 pixels inside the label at half its height, so the point hits the text and not the
    // button column.
    const auto over = [](const RECT& r) { return POINT{r.left + 3, (r.top + r.bottom) / 2}; };

    drv::MoveMouse(t.tv, over(fruit));
    // One millisecond short of the delay the parent must not have been asked; the next one brings
    // both the question and the tip.
    drv::AdvanceClock(199);
    EXPECT_TRUE(asked.empty());
    drv::AdvanceClock(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].item, t.fruit);
    EXPECT_EQ(asked[0].param, 1);
    EXPECT_EQ(asked[0].size, INFOTIPSIZE);
    EXPECT_TRUE(IsWindowVisible(tip));
    char shown[64] = {};
    GetWindowTextA(tip, shown, sizeof shown);
    EXPECT_STREQ(shown, "All the fruit");

    // Another item: the tip goes, and comes back with that item's text.
    drv::MoveMouse(t.tv, over(tree));
    // The old tip must go as soon as the mouse is over another item, before the clock moves.
    EXPECT_FALSE(IsWindowVisible(tip));
    drv::AdvanceClock(200);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].item, t.tree);
    GetWindowTextA(tip, shown, sizeof shown);
    EXPECT_STREQ(shown, "Wood");
    EXPECT_TRUE(IsWindowVisible(tip));

    // An item without a tip, and the empty space below the rows, show nothing.
    drv::MoveMouse(t.tv, over(more));
    drv::AdvanceClock(500);
    // The question is still asked for more; it is the empty answer that keeps the tip hidden.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].item, t.more);
    EXPECT_FALSE(IsWindowVisible(tip));
    // Three folded rows do not reach y = 190, so no item is under the mouse and the count stays at
    // 3.
    drv::MoveMouse(t.tv, POINT{20, 190});
    drv::AdvanceClock(500);
    EXPECT_EQ(asked.size(), 3u);

    // A deleted item is not asked about.
    drv::MoveMouse(t.tv, over(fruit));
    // The item goes while its wait is running. Tree then moves up under the resting mouse, but it
    // must not be asked about either, as the mouse has not moved since.
    SendMessageA(t.tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(t.fruit));
    drv::AdvanceClock(500);
    EXPECT_EQ(asked.size(), 3u);
    t.parent.hook = nullptr;
}

} // namespace
