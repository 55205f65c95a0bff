// The tree view: items with parents, children and siblings, text, images, state bits and data;
// lazy children (cChildren and I_CHILDRENCALLBACK, loaded on TVN_ITEMEXPANDING); selection,
// drop highlight, every TVGN_* walk; check boxes as state images; hit tests and item rectangles;
// custom draw (NM_CUSTOMDRAW with NMTVCUSTOMDRAW: the whole view, then each row when asked);
// info tips (TVS_INFOTIP: the view's own tooltip asks TVN_GETINFOTIP of the item under the mouse).
//
// Metrics (at the control's font): a row is the font's height plus 3, or the images' height when
// taller; levels are indented 19 pixels; the buttons are 9 pixels square.
#include "platform/comctl32/classes.h"
#include "platform/comctl32/control.h"
#include "platform/user32/dialogs.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::comctl32 {
namespace {

constexpr int kIndent = 19;
constexpr int kButton = 9;

// One item of the tree, or the hidden root above all top-level items. The links are plain pointers
// that own nothing: the slot table holds each item, so relinking never frees memory. A top-level
// item has the root as its parent, while the root's own parent is null, and the upward walks end
// there.
struct Node {
    std::string text;
    Node* parent = nullptr;
    Node* first = nullptr;
    Node* last = nullptr;
    Node* next = nullptr;
    Node* prev = nullptr;
    LPARAM param = 0;
    // The TVIS_* bits, with the one-based state image number in bits 12 to 15. The selected and
    // drop-highlight bits mirror the view's caret_ and drop_ pointers and are written in Select;
    // records from the parent have them masked out.
    UINT state = 0;
    int image = 0;
    int selectedImage = 0;
    int children = 0; // cChildren as given: 0, 1, or I_CHILDRENCALLBACK
    // Index into slots_, set once on insertion. The handle given to callers is this plus one, so
    // slot 0 is handle 1 and null stays free to mean no item.
    uint32_t slot = 0;
    bool callbackText = false;
};

// The control behind the tree view class. Message turns window messages into calls on the item
// tree, and the drawing, hit-test and scrolling code all number the shown items from 0 through the
// same walks. Many methods send notifications to the parent, which can call back in and change the
// tree, so a Node pointer held across one may be dead; keep the handle and call Lookup again.
// Whatever changes which rows show should be followed by ClampTop, so that top_ stays in range,
// and by Invalidate.
class TreeView : public Control {
public:
    TreeView(HWND w, const CREATESTRUCTA&) : Control(w) {}
    ~TreeView() override {
        if (ownState_) ImageList_Destroy(state_);
    }

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

private:
    // --- Handles: the slot's number plus one, so a stale or foreign handle is found out.
    HTREEITEM Handle(const Node* n) const {
        // The root has no handle: asking for the parent of a top-level item, or for the handle of
        // a null link, gives null.
        return n && n != &root_ ? reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(n->slot) + 1) : nullptr;
    }
    Node* Lookup(HTREEITEM h) const {
        const uintptr_t v = reinterpret_cast<uintptr_t>(h);
        // TVI_ROOT is a huge value as a number, so it fails the range test and gives null like an
        // unknown handle. Callers that accept it must test for it first.
        if (v == 0 || v > slots_.size()) return nullptr;
        return slots_[v - 1].get();
    }

    // --- Walks
    bool Expanded(const Node* n) const { return n == &root_ || (n->state & TVIS_EXPANDED); }
    // Shown means that every ancestor is expanded, not that the row is inside the client area; an
    // item scrolled out of view still counts. The root counts as expanded, so top-level items are
    // shown.
    bool Shown(const Node* n) const {
        for (const Node* p = n->parent; p; p = p->parent)
            if (!Expanded(p)) return false;
        return true;
    }
    // Steps to the next row down without recursion: into the first child when expanded, else to
    // the next sibling, else up until some ancestor has one. With A (expanded, child B) followed
    // by C, the walk gives A, B, C and then null. Starting from a shown item it visits shown items
    // only.
    Node* NextShown(const Node* n) const {
        if (Expanded(n) && n->first) return n->first;
        for (; n && n != &root_; n = n->parent)
            if (n->next) return n->next;
        return nullptr;
    }
    // Follows last children through expanded items to the lowest row of a subtree. A null argument
    // comes back as null, so calling it with root_.last works on an empty tree.
    Node* LastShownUnder(Node* n) const {
        while (n && Expanded(n) && n->last)
            n = n->last;
        return n;
    }
    // The row above an item is the lowest shown row of the previous sibling's subtree, or the
    // parent when the item is a first child. The first top-level item has no row above it.
    Node* PrevShown(const Node* n) const {
        if (n->prev) return LastShownUnder(n->prev);
        return n->parent == &root_ ? nullptr : n->parent;
    }
    // The row of a shown item, counted from the first root item; -1 when it does not show.
    int RowOf(const Node* target) const {
        if (!Shown(target)) return -1;
        int row = 0;
        for (Node* n = root_.first; n; n = NextShown(n), ++row)
            if (n == target) return row;
        return -1;
    }
    // Counts down from the first item, so the cost grows with the row number. Rows below zero or
    // past the end give null.
    Node* AtRow(int row) const {
        if (row < 0) return nullptr;
        Node* n = root_.first;
        for (int i = 0; n && i < row; ++i)
            n = NextShown(n);
        return n;
    }
    int ShownCount() const {
        int count = 0;
        for (Node* n = root_.first; n; n = NextShown(n))
            ++count;
        return count;
    }
    int Level(const Node* n) const {
        int level = 0;
        for (const Node* p = n->parent; p && p != &root_; p = p->parent)
            ++level;
        return level;
    }

    // --- Metrics
    SIZE ImageSize(HIMAGELIST list) const {
        int cx = 0, cy = 0;
        if (list) ImageList_GetIconSize(list, &cx, &cy);
        return SIZE{cx, cy};
    }
    // The text height is at least 3 after the added pixels, which keeps the divisions by this
    // value away from zero when no image list is set: a missing list counts as 0 by 0.
    int RowHeight() const {
        return std::max({TextHeight() + 3, static_cast<int>(ImageSize(normal_).cy),
                         static_cast<int>(ImageSize(state_).cy)});
    }
    RECT Client() const {
        RECT r;
        GetClientRect(window_, &r);
        return r;
    }
    // Counts whole rows only, and at least one, so that a window shorter than a row can still be
    // scrolled and paged.
    int VisibleCount() const { return std::max(1, static_cast<int>(Client().bottom / RowHeight())); }
    // The rectangles of one row in client coordinates, shared by painting, hit tests, tips and
    // TVM_GETITEMRECT so that they agree. x is where the indentation ends and the item's own
    // images and text begin.
    struct Parts {
        RECT row, button, state, icon, label;
        int x;
    };
    // Lays the row out from left to right: indentation, state image, icon, label. With root
    // buttons, an item at level 1 has x = 2 * 19 = 38 and its button column from 19 to 38; with
    // 16-pixel state and normal images the state is at 38 to 54, the icon at 54 to 70 and the
    // label starts at 72. The row number must be the item's real one, as y is measured from top_.
    // Measuring a callback label asks the parent for its text.
    Parts PartsOf(const Node* n, int row) const {
        Parts p{};
        const int h = RowHeight(), y = (row - top_) * h;
        const bool rootButtons = (Style() & TVS_LINESATROOT) && (Style() & (TVS_HASLINES | TVS_HASBUTTONS));
        const int x = (Level(n) + (rootButtons ? 1 : 0)) * kIndent;
        p.x = x;
        p.row = RECT{0, y, Client().right, y + h};
        // Without root buttons a top-level item has x = 0, so this column runs from -19 to 0. The
        // hit test and the painting check for a left edge below zero and treat such a row as
        // having no button.
        p.button = RECT{x - kIndent, y, x, y + h};
        const SIZE state = ImageSize(state_), image = ImageSize(normal_);
        p.state = RECT{x, y, x + state.cx, y + h};
        p.icon = RECT{p.state.right, y, p.state.right + image.cx, y + h};
        const int left = p.icon.right + (image.cx ? 2 : 0);
        // The 4 extra pixels are 2 on each side of the text; PaintRow starts the text 2 pixels in.
        p.label = RECT{left, y, left + TextWidth(TextFor(n)) + 4, y + h};
        return p;
    }

    // Callback text is not kept: it is fetched from the parent on each call, whether for drawing,
    // measuring or TVM_GETITEM.
    std::string TextFor(const Node* n) const {
        if (!n->callbackText) return n->text;
        char buffer[260] = {};
        NMTVDISPINFOA info{};
        info.item.mask = TVIF_TEXT;
        info.item.hItem = Handle(n);
        info.item.pszText = buffer;
        info.item.cchTextMax = sizeof buffer;
        info.item.lParam = n->param;
        Notify(TVN_GETDISPINFOA, &info.hdr);
        // The callback marker is not a readable address, so it must be caught here before the
        // pointer is used as a string.
        if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACKA) return std::string();
        // The length is bounded because the parent may fill all 260 bytes and leave no terminator.
        if (info.item.pszText == buffer) return std::string(buffer, strnlen(buffer, sizeof buffer));
        return std::string(info.item.pszText);
    }
    // Whether an item has children to show a button for: real ones, or the count it was given
    // (asked of the parent for I_CHILDRENCALLBACK).
    bool HasChildren(const Node* n) const {
        // Real children outweigh the given count, so an item inserted with a count of 0 still gets
        // a button once a child is added under it.
        if (n->first) return true;
        if (n->children != I_CHILDRENCALLBACK) return n->children != 0;
        NMTVDISPINFOA info{};
        info.item.mask = TVIF_CHILDREN;
        info.item.hItem = Handle(n);
        info.item.lParam = n->param;
        Notify(TVN_GETDISPINFOA, &info.hdr);
        return info.item.cChildren != 0;
    }

    // A null item gives an all-zero record, which is how the parent sees "no old selection" or "no
    // new item".
    TVITEMA ItemOf(const Node* n) const {
        TVITEMA item{};
        if (!n) return item;
        item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        item.hItem = Handle(n);
        item.state = n->state;
        item.lParam = n->param;
        return item;
    }
    // Returns the parent's answer. For the "changing" and "expanding" codes the callers take a
    // nonzero answer as a refusal; for the others they ignore it.
    LRESULT NotifyTree(UINT code, UINT action, const Node* old, const Node* now) const {
        NMTREEVIEWA n{};
        n.action = action;
        n.itemOld = ItemOf(old);
        n.itemNew = ItemOf(now);
        return Notify(code, &n.hdr);
    }

    // The text, images, data and child count a record gives (the state is each caller's own).
    static void Apply(Node& n, const TVITEMA& in) {
        if (in.mask & TVIF_TEXT) {
            n.callbackText = in.pszText == LPSTR_TEXTCALLBACKA;
            n.text = TextOf(in.pszText);
        }
        if (in.mask & TVIF_IMAGE) n.image = in.iImage;
        if (in.mask & TVIF_SELECTEDIMAGE) n.selectedImage = in.iSelectedImage;
        if (in.mask & TVIF_PARAM) n.param = in.lParam;
        if (in.mask & TVIF_CHILDREN) n.children = in.cChildren;
    }
    HTREEITEM Insert(const TVINSERTSTRUCTA& in);
    void Unlink(Node* n);
    void DeleteTree(Node* n, bool notify);
    void DeleteChildren(Node* n, bool notify);
    bool Delete(HTREEITEM item);
    bool Expand(Node* n, UINT code, bool byUser);
    bool Select(UINT code, Node* n, UINT cause);
    void EnsureShown(Node* n);
    // The window's own vertical bar shows the rows beyond the client area (none with
    // TVS_NOSCROLL); it follows the tree before each paint and after each scroll.
    void SyncScrollBar();
    void Scroll(WORD code);
    // Set while SyncScrollBar runs. Changing the bar can resize or repaint the window, and a
    // nested call then returns at once instead of starting over.
    bool syncing_ = false;
    bool GetItem(TVITEMA* out) const;
    bool SetItem(const TVITEMA& in);
    HTREEITEM Next(UINT code, HTREEITEM item) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const;
    // Keeps top_ between 0 and the last value that still fills the window: with 50 shown rows and
    // 10 visible the limit is 40. When all rows fit, the limit is 0. It counts every shown item,
    // so it costs a walk over the tree.
    void ClampTop() { top_ = std::clamp(top_, 0, std::max(0, ShownCount() - VisibleCount())); }
    // State image 2 becomes 1 and any other value, including 0, becomes 2. The remaining state
    // bits are kept.
    void ToggleCheck(Node* n) {
        const UINT image = (n->state & TVIS_STATEIMAGEMASK) >> 12;
        n->state = (n->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
        Invalidate();
    }
    void Key(WPARAM key);
    void PaintRow(HDC dc, Node* n, int row);

    // --- Info tips: one tool over the item under the mouse (its icons and label), made again
    // whenever the mouse reaches another item; its text is asked of the parent when it shows.
    void MakeTip();
    void TrackTip(POINT p);
    void ForgetTip();
    std::string InfoTip(const Node* n) const;
    HWND tip_ = nullptr;
    // True only for a tooltip window made by MakeTip. One set through TVM_SETTOOLTIPS belongs to
    // its giver and is not destroyed with the view.
    bool ownTip_ = false;
    // The item the tooltip's tool currently covers, or null. DeleteTree clears it before the item
    // is freed.
    Node* hover_ = nullptr;
    // Holds the last tip text. The tooltip is given a pointer into it and reads it after the
    // WM_NOTIFY handler has returned, so a local string would not do.
    std::string tipText_;

    Node root_;
    // Owns the items, indexed by slot. A deleted item leaves an empty entry, which makes Lookup
    // fail for its handle. Items are allocated one by one, so their addresses hold when the vector
    // grows.
    std::vector<std::unique_ptr<Node>> slots_;
    int count_ = 0;
    Node* caret_ = nullptr;
    Node* drop_ = nullptr;
    int top_ = 0; // the first row shown
    HIMAGELIST normal_ = nullptr, state_ = nullptr;
    bool ownState_ = false;
    COLORREF background_ = CLR_NONE; // CLR_NONE: the system's window colour
};

// Makes an item and links it in under its parent. A null parent handle means the root, while an
// unknown one fails with null. Nothing is sent to the tree's parent, and a redraw is asked for
// only when the new row can show.
HTREEITEM TreeView::Insert(const TVINSERTSTRUCTA& in) {
    Node* parent = in.hParent == TVI_ROOT || !in.hParent ? &root_ : Lookup(in.hParent);
    if (!parent) return nullptr;
    auto node = std::make_unique<Node>();
    Node* n = node.get();
    const TVITEMA& item = in.item;
    Apply(*n, item);
    // The selected and drop bits are dropped here: an item carrying them without being caret_ or
    // drop_ would contradict the view's own record, and Select would not clear them.
    if (item.mask & TVIF_STATE) n->state = item.state & item.stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
    // State image 0 draws nothing, so an item given no state image starts at 1, the first picture
    // in the check box list.
    if ((Style() & TVS_CHECKBOXES) && !(n->state & TVIS_STATEIMAGEMASK)) n->state |= INDEXTOSTATEIMAGEMASK(1);
    // Slots are not reused while the tree has items, so a deleted item's handle stays dead.
    n->slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(std::move(node));
    // Where among the siblings.
    Node* after = nullptr; // null: first
    if (in.hInsertAfter == TVI_FIRST) {
        after = nullptr;
    } else if (in.hInsertAfter == TVI_SORT) {
        after = nullptr;
        // Stops at the first sibling that sorts after the new text, ignoring case. Equal texts are
        // passed over, so a second "b" among "a", "b", "c" lands after the first one. The siblings
        // must already be in order for the result to be sorted.
        for (Node* s = parent->first; s && _stricmp(s->text.c_str(), n->text.c_str()) <= 0; s = s->next)
            after = s;
    } else {
        Node* given = in.hInsertAfter == TVI_LAST ? nullptr : Lookup(in.hInsertAfter);
        // An unknown handle, or one that is not a child of this parent, falls back to the end of
        // the list.
        after = given && given->parent == parent ? given : parent->last;
    }
    // Links both ways. The item's own prev and next must be set first, because the two lines after
    // them use these to find which neighbour, or which end of the parent's list, has to point back
    // at it.
    n->parent = parent;
    n->prev = after;
    n->next = after ? after->next : parent->first;
    (n->prev ? n->prev->next : parent->first) = n;
    (n->next ? n->next->prev : parent->last) = n;
    ++count_;
    if (Expanded(parent) && IsWindowVisible(window_) && Shown(parent)) Invalidate();
    return Handle(n);
}

// Takes the item out of its parent's list but leaves its parent pointer and its children alone.
// The item stays in slots_, so its handle still resolves until DeleteTree frees it.
void TreeView::Unlink(Node* n) {
    Node* parent = n->parent;
    (n->prev ? n->prev->next : parent->first) = n->next;
    (n->next ? n->next->prev : parent->last) = n->prev;
    n->prev = n->next = nullptr;
}

// Children first, then the item: each hears TVN_DELETEITEM while its data is still there.
void TreeView::DeleteChildren(Node* n, bool notify) {
    // Reads the first child afresh each time round, since deleting a child notifies the parent and
    // the list may have changed.
    while (n->first) {
        Node* child = n->first;
        Unlink(child);
        DeleteTree(child, notify);
    }
}

// Frees an item that is already unlinked, with all below it. For the root it empties the tree and
// keeps the root itself, which is a member and not in slots_.
void TreeView::DeleteTree(Node* n, bool notify) {
    DeleteChildren(n, notify);
    if (n == &root_) return;
    if (notify) NotifyTree(TVN_DELETEITEMA, 0, n, nullptr);
    // The view's pointers to the item must be dropped before its slot is reset, or they would
    // point at freed memory. ForgetTip also takes the tool out of the tooltip.
    if (caret_ == n) caret_ = nullptr;
    if (drop_ == n) drop_ = nullptr;
    if (hover_ == n) ForgetTip();
    slots_[n->slot].reset();
    // With the last item gone the table starts afresh: the next item gets slot 0 and handle 1
    // again, so handles should not be kept past the emptying of the tree.
    if (--count_ == 0) slots_.clear();
}

bool TreeView::Delete(HTREEITEM item) {
    if (item == TVI_ROOT || !item) {
        // Clearing the selection first means that deleting everything sends TVN_DELETEITEM for
        // each item but no selection notices.
        caret_ = drop_ = nullptr;
        DeleteTree(&root_, true);
        top_ = 0;
        Invalidate();
        return true;
    }
    Node* n = Lookup(item);
    if (!n) return false;
    // A selected item that goes hands the selection to a sibling or its parent.
    bool caretInside = false;
    // Climbs from the selection, so that deleting any ancestor of the selected item also counts.
    for (Node* c = caret_; c; c = c->parent)
        if (c == n) caretInside = true;
    if (caretInside) {
        // The next sibling is preferred, then the previous one, then the parent. A lone top-level
        // item has no heir and the selection becomes empty. The choice must be made before Unlink
        // clears the sibling links.
        Node* heir = n->next ? n->next : n->prev ? n->prev : n->parent == &root_ ? nullptr : n->parent;
        Select(TVGN_CARET, heir, TVC_UNKNOWN);
        // The selection notices may have led the parent to delete this very item; it is gone as
        // asked, so that counts as success.
        if (!(n = Lookup(item))) return true;
    }
    Unlink(n);
    DeleteTree(n, true);
    ClampTop();
    Invalidate();
    return true;
}

// Expands, collapses or toggles one item. TVE_TOGGLE's bits cover both other actions, so masking
// with it strips flags such as TVE_COLLAPSERESET. byUser is true for mouse and keyboard and false
// for TVM_EXPAND and EnsureShown; a collapse with it false sends no expanding or expanded notices.
// Returns false when the item has nothing to expand, the parent refuses, or the item vanishes on
// the way.
bool TreeView::Expand(Node* n, UINT code, bool byUser) {
    if (!n) return false;
    // Notifications may delete items (or the control): the item is looked up again after each.
    const HTREEITEM h = Handle(n);
    const UINT action = code & TVE_TOGGLE;
    const bool expanded = n->state & TVIS_EXPANDED;
    const bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !expanded);
    // A code with neither action bit set, such as TVE_COLLAPSERESET alone, does nothing.
    if (!expand && action != TVE_COLLAPSE && action != TVE_TOGGLE) return false;
    if (expand) {
        if (expanded) return true;
        if (!HasChildren(n)) return false;
        // TVM_EXPAND tells the parent only the first time; the user always.
        const bool notify = byUser || !(n->state & TVIS_EXPANDEDONCE);
        // Lazily loaded children are inserted by the parent during this call, before the expanded
        // bit is set. A nonzero answer leaves the item collapsed.
        if (notify && NotifyTree(TVN_ITEMEXPANDINGA, TVE_EXPAND, nullptr, n)) return false;
        if (!(n = Lookup(h))) return false;
        n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        Invalidate();
        if (notify) NotifyTree(TVN_ITEMEXPANDEDA, TVE_EXPAND, nullptr, n);
        return true;
    }
    // A collapsed item needs no more work, except with TVE_COLLAPSERESET, where its children must
    // still be deleted.
    if (!expanded && !(code & TVE_COLLAPSERESET)) return true;
    const bool notify = byUser;
    if (notify && NotifyTree(TVN_ITEMEXPANDINGA, TVE_COLLAPSE, nullptr, n)) return false;
    if (!(n = Lookup(h))) return false;
    n->state &= ~TVIS_EXPANDED;
    // A selection hidden by the collapse moves to the collapsed item.
    for (Node* c = caret_ ? caret_->parent : nullptr; c; c = c->parent)
        if (c == n) {
            Select(TVGN_CARET, n, TVC_UNKNOWN);
            break;
        }
    if (!(n = Lookup(h))) return false;
    if (code & TVE_COLLAPSERESET) {
        // Clearing TVIS_EXPANDEDONCE along with the children makes the next expansion notify
        // again, even by message, so that the parent can load them anew.
        DeleteChildren(n, true);
        n->state &= ~TVIS_EXPANDEDONCE;
    }
    ClampTop();
    Invalidate();
    if (notify && (n = Lookup(h))) NotifyTree(TVN_ITEMEXPANDEDA, TVE_COLLAPSE, nullptr, n);
    return true;
}

// Expands the ancestors and then scrolls as little as possible: up until the row is first, down
// until it is last, or not at all. With 10 visible rows and top_ = 0, row 15 gives top_ = 6. The
// item itself is not expanded.
void TreeView::EnsureShown(Node* n) {
    const HTREEITEM h = Handle(n);
    std::vector<HTREEITEM> up;
    for (Node* p = n->parent; p && p != &root_; p = p->parent)
        up.push_back(Handle(p));
    // Goes from the outermost ancestor inwards, by handle, because each expansion can notify the
    // parent and items may be gone afterwards. If an expansion is refused the item stays hidden,
    // RowOf gives -1 and nothing scrolls.
    for (auto it = up.rbegin(); it != up.rend(); ++it)
        if (Node* p = Lookup(*it); p && !(p->state & TVIS_EXPANDED)) Expand(p, TVE_EXPAND, false);
    if (!(n = Lookup(h))) return;
    const int row = RowOf(n);
    if (row < 0) return;
    if (row < top_)
        top_ = row;
    else if (row >= top_ + VisibleCount())
        top_ = row - VisibleCount() + 1;
    Invalidate();
    SyncScrollBar();
}

void TreeView::SyncScrollBar() {
    if (syncing_ || (Style() & TVS_NOSCROLL)) return;
    syncing_ = true;
    const int rows = ShownCount();
    // Showing the bar narrows the client area but keeps its height: one round settles it.
    SCROLLINFO v{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // With 50 rows and 10 visible this gives a range of 0 to 49 and a page of 10. The greatest
    // position is then 49 - 10 + 1 = 40, the same limit that ClampTop uses.
    if (rows > VisibleCount()) {
        v.nMax = rows - 1;
        v.nPage = static_cast<UINT>(VisibleCount());
        v.nPos = top_;
    }
    SetScrollInfo(window_, SB_VERT, &v, TRUE); // an empty range hides the bar
    ClampTop();
    // ClampTop may have moved top_ after the position was handed over; the bar is corrected only
    // when the two differ.
    if (GetScrollPos(window_, SB_VERT) != top_) SetScrollPos(window_, SB_VERT, top_, TRUE);
    syncing_ = false;
}

// The scroll position is a row number, so it goes straight into top_. The bar is set from the
// clamped value, and a scroll that changes nothing does not repaint.
void TreeView::Scroll(WORD code) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    int pos = 0;
    if (!GetScrollInfo(window_, SB_VERT, &si) || !ScrollTarget(si, code, 1, &pos)) return;
    const int old = top_;
    top_ = pos;
    ClampTop();
    SetScrollPos(window_, SB_VERT, top_, TRUE);
    if (top_ != old) Invalidate();
}

// Sets one of the three things TVGN codes can select: the selection, the drop highlight or the
// first visible row. A null item clears the first two and is refused for the third. cause reaches
// the parent with the selection notices.
bool TreeView::Select(UINT code, Node* n, UINT cause) {
    switch (code) {
    case TVGN_CARET: {
        // Choosing the selected item again sends no notices and just brings it into view.
        if (n == caret_) {
            if (n) EnsureShown(n);
            return true;
        }
        const HTREEITEM oldHandle = Handle(caret_), newHandle = Handle(n);
        if (NotifyTree(TVN_SELCHANGINGA, cause, caret_, n)) return false;
        // The parent may have deleted either item meanwhile.
        Node* old = Lookup(oldHandle);
        n = Lookup(newHandle);
        // The item to be selected was deleted while the parent was asked, so the old selection
        // stays.
        if (newHandle && !n) return false;
        // The bits and caret_ change together, before EnsureShown, whose expansions can notify the
        // parent; a parent asking for the selection then gets the new one.
        if (old) old->state &= ~TVIS_SELECTED;
        caret_ = n;
        if (n) {
            n->state |= TVIS_SELECTED;
            EnsureShown(n);
        }
        Invalidate();
        // EnsureShown may have let the parent delete items, so both are looked up again before
        // they go into the final notice.
        old = Lookup(oldHandle);
        n = Lookup(newHandle);
        NotifyTree(TVN_SELCHANGEDA, cause, old, n);
        return true;
    }
    case TVGN_DROPHILITE:
        if (drop_) drop_->state &= ~TVIS_DROPHILITED;
        drop_ = n;
        if (n) n->state |= TVIS_DROPHILITED;
        Invalidate();
        return true;
    case TVGN_FIRSTVISIBLE:
        if (!n) return false;
        EnsureShown(n);
        // The row is clamped afterwards, so an item near the end does not reach the top: of 100
        // rows with 10 visible, row 95 leaves top_ at 90.
        top_ = std::max(0, RowOf(n));
        ClampTop();
        Invalidate();
        return true;
    default:
        return false;
    }
}

bool TreeView::GetItem(TVITEMA* out) const {
    if (!out) return false;
    const Node* n = Lookup(out->hItem);
    if (!n) return false;
    if (out->mask & TVIF_TEXT) CopyOut(TextFor(n), out->pszText, out->cchTextMax);
    if (out->mask & TVIF_IMAGE) out->iImage = n->image;
    if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = n->selectedImage;
    if (out->mask & TVIF_PARAM) out->lParam = n->param;
    if (out->mask & TVIF_STATE) out->state = n->state & out->stateMask;
    if (out->mask & TVIF_CHILDREN) out->cChildren = n->first ? 1 : n->children;
    return true;
}

bool TreeView::SetItem(const TVITEMA& in) {
    Node* n = Lookup(in.hItem);
    if (!n) return false;
    Apply(*n, in);
    if (in.mask & TVIF_STATE) {
        // Selection and drop highlight cannot be changed through an item record; they go through
        // Select, which keeps caret_ and drop_ in step and notifies.
        const UINT mask = in.stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
        n->state = (n->state & ~mask) | (in.state & mask);
        // The record may have changed TVIS_EXPANDED, and with it the number of shown rows.
        ClampTop();
    }
    Invalidate();
    return true;
}

// Answers the TVGN_* queries with handles, null when there is nothing in that direction. The codes
// that name no starting item ignore the handle.
HTREEITEM TreeView::Next(UINT code, HTREEITEM item) const {
    const Node* n = item == TVI_ROOT ? nullptr : Lookup(item);
    switch (code) {
    case TVGN_ROOT:
        return Handle(root_.first);
    case TVGN_NEXT:
        return n ? Handle(n->next) : nullptr;
    case TVGN_PREVIOUS:
        return n ? Handle(n->prev) : nullptr;
    case TVGN_PARENT:
        return n ? Handle(n->parent) : nullptr;
    case TVGN_CHILD:
        if (!item || item == TVI_ROOT) return Handle(root_.first);
        return n ? Handle(n->first) : nullptr;
    case TVGN_FIRSTVISIBLE:
        return Handle(AtRow(top_));
    case TVGN_NEXTVISIBLE:
        // The row-order walks are defined for shown items; one under a collapsed ancestor has no
        // next or previous row. Being scrolled out of view does not matter.
        return n && Shown(n) ? Handle(NextShown(n)) : nullptr;
    case TVGN_PREVIOUSVISIBLE:
        return n && Shown(n) ? Handle(PrevShown(n)) : nullptr;
    case TVGN_DROPHILITE:
        return Handle(drop_);
    case TVGN_CARET:
        return Handle(caret_);
    case TVGN_LASTVISIBLE:
        // The last row of the whole tree as expanded now, not the last one inside the window.
        return Handle(LastShownUnder(root_.last));
    default:
        return nullptr;
    }
}

// Outside the client area the flags can combine, such as above and to the left, and no item is
// given. Inside, one flag is set, and the item is given for the whole width of its row, so callers
// must look at the flags to tell a hit on the label from one beside it.
HTREEITEM TreeView::HitTest(TVHITTESTINFO* info) const {
    const RECT client = Client();
    const POINT p = info->pt;
    info->flags = 0;
    info->hItem = nullptr;
    if (p.y < 0) info->flags |= TVHT_ABOVE;
    if (p.y >= client.bottom) info->flags |= TVHT_BELOW;
    if (p.x < 0) info->flags |= TVHT_TOLEFT;
    if (p.x >= client.right) info->flags |= TVHT_TORIGHT;
    if (info->flags) return nullptr;
    // With rows 16 pixels high and top_ = 3, y = 45 is the third row in the window and so row 5 of
    // the tree.
    const int row = p.y / RowHeight() + top_;
    Node* n = AtRow(row);
    if (!n) {
        info->flags = TVHT_NOWHERE;
        return nullptr;
    }
    const Parts parts = PartsOf(n, row);
    info->hItem = Handle(n);
    // The button is tested first because its column lies inside the indentation, which the next
    // test would claim.
    if (Inside(parts.button, p) && (Style() & TVS_HASBUTTONS) && parts.button.left >= 0 && HasChildren(n))
        info->flags = TVHT_ONITEMBUTTON;
    else if (p.x < parts.x)
        info->flags = TVHT_ONITEMINDENT;
    else if (state_ && Inside(parts.state, p))
        info->flags = TVHT_ONITEMSTATEICON;
    else if (Inside(parts.icon, p))
        info->flags = TVHT_ONITEMICON;
    else if (Inside(parts.label, p))
        info->flags = TVHT_ONITEMLABEL;
    else
        info->flags = TVHT_ONITEMRIGHT;
    return info->hItem;
}

// The parent hears of the key before the tree acts on it, and the selection is read afterwards, so
// changes made in that notice are respected.
void TreeView::Key(WPARAM key) {
    NMTVKEYDOWN down{};
    down.wVKey = static_cast<WORD>(key);
    Notify(TVN_KEYDOWN, &down.hdr);
    // A selection hidden under a collapsed ancestor counts as none: up and down then start from
    // the first item, and the other keys that need an item do nothing.
    Node* n = caret_ && Shown(caret_) ? caret_ : nullptr;
    switch (key) {
    case VK_UP:
        if (n)
            Select(TVGN_CARET, PrevShown(n) ? PrevShown(n) : n, TVC_BYKEYBOARD);
        else
            Select(TVGN_CARET, root_.first, TVC_BYKEYBOARD);
        return;
    case VK_DOWN:
        if (!n)
            Select(TVGN_CARET, root_.first, TVC_BYKEYBOARD);
        else if (Node* next = NextShown(n))
            Select(TVGN_CARET, next, TVC_BYKEYBOARD);
        return;
    case VK_HOME:
        Select(TVGN_CARET, root_.first, TVC_BYKEYBOARD);
        return;
    case VK_END:
        Select(TVGN_CARET, LastShownUnder(root_.last), TVC_BYKEYBOARD);
        return;
    // Left first collapses an expanded item and then, pressed again, moves to the parent. Right
    // mirrors this: it expands, then moves to the first child.
    case VK_LEFT:
        if (!n) return;
        if (n->state & TVIS_EXPANDED)
            Expand(n, TVE_COLLAPSE, true);
        else if (n->parent != &root_)
            Select(TVGN_CARET, n->parent, TVC_BYKEYBOARD);
        return;
    case VK_RIGHT:
        if (!n) return;
        if (!(n->state & TVIS_EXPANDED))
            Expand(n, TVE_EXPAND, true);
        else if (n->first)
            Select(TVGN_CARET, n->first, TVC_BYKEYBOARD);
        return;
    case VK_ADD:
    case VK_SUBTRACT:
        if (n) Expand(n, key == VK_ADD ? TVE_EXPAND : TVE_COLLAPSE, true);
        return;
    case VK_SPACE:
        if (n && (Style() & TVS_CHECKBOXES)) ToggleCheck(n);
        return;
    case VK_RETURN:
        NotifyCode(NM_RETURN);
        return;
    default:
        return;
    }
}

// The single tool's id. Adding and deleting must use the same window and id, as that pair
// identifies a tool to the tooltip.
constexpr UINT_PTR kTipTool = 1;

// Runs on creation and on each style change, so TVS_INFOTIP can be turned on later. An existing
// tooltip, own or given, is kept.
void TreeView::MakeTip() {
    if (tip_ || !(Style() & TVS_INFOTIP) || (Style() & TVS_NOTOOLTIPS)) return;
    tip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                           0, 0, 0, 0, window_, nullptr, nullptr, nullptr);
    ownTip_ = tip_ != nullptr;
}

// Safe to call with no tool: hover_ is cleared in any case, and the window is checked because a
// tooltip may already have been destroyed by others.
void TreeView::ForgetTip() {
    hover_ = nullptr;
    if (!tip_ || !IsWindow(tip_)) return;
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = window_;
    info.uId = kTipTool;
    SendMessageA(tip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

// Makes the tool follow the mouse from item to item. While the mouse stays on one item nothing is
// done, so the tooltip's delay is not restarted; over a button, indentation or empty space there
// is no tool.
void TreeView::TrackTip(POINT p) {
    TVHITTESTINFO hit{p, 0, nullptr};
    Node* n = Lookup(HitTest(&hit));
    if (!(hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) n = nullptr;
    if (n == hover_) return;
    ForgetTip();
    if (!n) return;
    hover_ = n;
    const Parts parts = PartsOf(n, RowOf(n));
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = window_;
    info.uId = kTipTool;
    // Spans the state image, icon and label, the same parts that the flags above accept.
    info.rect = RECT{parts.state.left, parts.row.top, parts.label.right, parts.row.bottom};
    // The callback marker makes the tooltip send TTN_NEEDTEXT when it needs the text, so the
    // parent is not asked for tips that never show.
    info.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

std::string TreeView::InfoTip(const Node* n) const {
    std::vector<char> buffer(INFOTIPSIZE, '\0');
    NMTVGETINFOTIPA info{};
    info.pszText = buffer.data();
    info.cchTextMax = INFOTIPSIZE;
    info.hItem = Handle(n);
    info.lParam = n->param;
    Notify(TVN_GETINFOTIPA, &info.hdr);
    // A parent may point at text of its own instead of filling the buffer.
    if (info.pszText && info.pszText != buffer.data()) return std::string(info.pszText);
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// The control's message switch. Messages it does not handle go to Control::Message.
LRESULT TreeView::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    if (tip_ && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        // The tool must be in place before the move is relayed, or the tooltip would judge the
        // mouse by the previous item's rectangle.
        if (message == WM_MOUSEMOVE) TrackTip(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        const MSG msg{window_, message, wParam, lParam, 0, {}};
        SendMessageA(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    switch (message) {
    case WM_CREATE:
    case WM_STYLECHANGED:
        // A state list already present is kept, whether made here or given by the parent, so
        // repeated style changes do not make another.
        if ((Style() & TVS_CHECKBOXES) && !state_) {
            state_ = MakeCheckBoxList();
            ownState_ = true;
        }
        MakeTip();
        Invalidate();
        return 0;
    case WM_DESTROY:
        // Items go before the tooltip, because DeleteTree may still need it to remove the tool.
        // The parent gets TVN_DELETEITEM for each item and can free its data.
        caret_ = drop_ = nullptr;
        DeleteTree(&root_, true);
        if (ownTip_ && tip_ && IsWindow(tip_)) DestroyWindow(tip_);
        tip_ = nullptr;
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!tip_ || !header || header->hwndFrom != tip_ || header->code != TTN_NEEDTEXTA)
            return Control::Message(message, wParam, lParam);
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        tipText_ = hover_ ? InfoTip(hover_) : std::string();
        info->lpszText = tipText_.data();
        return 0;
    }
    case TVM_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(tip_);
    case TVM_SETTOOLTIPS: {
        HWND old = tip_;
        // The tool must be removed from the old tooltip while tip_ still names it. The old window
        // is returned and no longer destroyed with the view.
        ForgetTip();
        tip_ = reinterpret_cast<HWND>(wParam);
        ownTip_ = false;
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_SIZE:
        ClampTop();
        Invalidate();
        return 0;
    case WM_PAINT:
        SyncScrollBar();
        return Control::Message(message, wParam, lParam);
    case WM_VSCROLL:
        if (!lParam) Scroll(LOWORD(wParam)); // the window's own bar
        return 0;
    case WM_GETDLGCODE:
        // Without this a dialog would take the arrow keys for moving between its controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate();
        NotifyCode(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(window_);
        TVHITTESTINFO hit{POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, nullptr};
        Node* n = Lookup(HitTest(&hit));
        // A press does one thing: toggle on a button, check on a state image, select on the icon
        // or label. With TVS_FULLROWSELECT the rest of the row selects too.
        if (n && (hit.flags & TVHT_ONITEMBUTTON)) {
            Expand(n, TVE_TOGGLE, true);
        } else if (n && (hit.flags & TVHT_ONITEMSTATEICON) && (Style() & TVS_CHECKBOXES)) {
            ToggleCheck(n);
        } else if (n &&
                   ((hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) || (Style() & TVS_FULLROWSELECT))) {
            Select(TVGN_CARET, n, TVC_BYMOUSE);
        }
        BeginClick();
        return 0;
    }
    case WM_LBUTTONUP:
        // A press that is not the tree's own (a drag of its scroll bar's thumb) is the window
        // system's to follow.
        if (!EndClick()) return Control::Message(message, wParam, lParam);
        NotifyCode(NM_CLICK);
        return 0;
    case WM_LBUTTONDBLCLK: {
        TVHITTESTINFO hit{POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, nullptr};
        Node* n = Lookup(HitTest(&hit));
        // A nonzero answer from the parent stops the default toggle.
        if (NotifyCode(NM_DBLCLK)) return 0;
        if (n && (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) && Lookup(Handle(n)) == n)
            Expand(n, TVE_TOGGLE, true);
        return 0;
    }
    case WM_RBUTTONDOWN:
        SetFocus(window_);
        return 0;
    case WM_RBUTTONUP:
        NotifyCode(NM_RCLICK);
        return 0;
    case WM_KEYDOWN:
        Key(wParam);
        return 0;

    case TVM_INSERTITEMA:
        return lParam ? reinterpret_cast<LRESULT>(Insert(*reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)))
                      : 0;
    case TVM_DELETEITEM:
        return Delete(reinterpret_cast<HTREEITEM>(lParam)) ? TRUE : FALSE;
    case TVM_EXPAND:
        return Expand(Lookup(reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam), false) ? TRUE
                                                                                                     : FALSE;
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return FALSE;
        HTREEITEM h;
        // The caller stores the item's handle in the first bytes of the rectangle that receives
        // the answer, so it must be copied out before the rectangle is written.
        std::memcpy(&h, r, sizeof h);
        Node* n = Lookup(h);
        const int row = n ? RowOf(n) : -1;
        // Fails for items under a collapsed ancestor. One that is merely scrolled away gets a
        // rectangle outside the client area.
        if (row < 0) return FALSE;
        const Parts parts = PartsOf(n, row);
        *r = wParam ? parts.label : parts.row;
        return TRUE;
    }
    case TVM_GETCOUNT:
        return count_;
    case TVM_GETINDENT:
        return kIndent;
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_NORMAL  ? normal_
                                         : wParam == TVSIL_STATE ? state_
                                                                 : nullptr);
    case TVM_SETIMAGELIST: {
        auto list = reinterpret_cast<HIMAGELIST>(lParam);
        HIMAGELIST old = nullptr;
        if (wParam == TVSIL_NORMAL) {
            old = normal_;
            normal_ = list;
        } else if (wParam == TVSIL_STATE) {
            if (ownState_) ImageList_Destroy(state_);
            ownState_ = false;
            old = state_;
            state_ = list;
        } else {
            return 0;
        }
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(
            Next(static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
        auto h = reinterpret_cast<HTREEITEM>(lParam);
        Node* n = Lookup(h);
        // A null handle is a valid request to clear the selection, while a handle that finds no
        // item is an error.
        if (h && !n) return FALSE;
        return Select(static_cast<UINT>(wParam), n, TVC_UNKNOWN) ? TRUE : FALSE;
    }
    case TVM_GETITEMA:
        return GetItem(reinterpret_cast<TVITEMA*>(lParam)) ? TRUE : FALSE;
    case TVM_SETITEMA:
        return lParam && SetItem(*reinterpret_cast<const TVITEMA*>(lParam)) ? TRUE : FALSE;
    case TVM_GETVISIBLECOUNT:
        return VisibleCount();
    case TVM_HITTEST:
        return lParam ? reinterpret_cast<LRESULT>(HitTest(reinterpret_cast<TVHITTESTINFO*>(lParam))) : 0;
    case TVM_ENSUREVISIBLE: {
        Node* n = Lookup(reinterpret_cast<HTREEITEM>(lParam));
        if (!n) return FALSE;
        EnsureShown(n);
        return TRUE;
    }
    case TVM_GETITEMHEIGHT:
        return RowHeight();
    case TVM_SETBKCOLOR: {
        const COLORREF old = background_;
        // CLR_NONE has the same value as a COLORREF of -1, so passing -1 goes back to the system's
        // window colour.
        background_ = static_cast<COLORREF>(lParam);
        Invalidate();
        return static_cast<LRESULT>(old == CLR_NONE ? static_cast<COLORREF>(-1) : old);
    }
    case TVM_GETBKCOLOR:
        return static_cast<LRESULT>(background_ == CLR_NONE ? static_cast<COLORREF>(-1) : background_);
    case TVM_GETITEMSTATE: {
        const Node* n = Lookup(reinterpret_cast<HTREEITEM>(wParam));
        return n ? static_cast<LRESULT>(n->state & static_cast<UINT>(lParam)) : 0;
    }
    default:
        return Control::Message(message, wParam, lParam);
    }
}

// Draws one row over a background Paint has already filled: lines, button, state image, icon, then
// the label. Callback text and child counts are asked of the parent on the way.
void TreeView::PaintRow(HDC dc, Node* n, int row) {
    const Parts parts = PartsOf(n, row);
    const DWORD style = Style();
    const int h = RowHeight(), mid = parts.row.top + h / 2;
    const COLORREF line = SysColor(COLOR_GRAYTEXT);
    // Draws a horizontal or vertical line, both ends included, setting every second pixel. The
    // choice depends on x + y and not on the start, so pieces drawn by neighbouring rows join
    // without a break in the pattern. The break ends a line of one point, where neither coordinate
    // advances.
    auto dotted = [&](int x0, int y0, int x1, int y1) {
        for (int x = x0, y = y0; x <= x1 && y <= y1; x += x1 > x0 ? 1 : 0, y += y1 > y0 ? 1 : 0) {
            if (((x + y) & 1) == 0) SetPixelV(dc, x, y, line);
            if (x == x1 && y == y1) break;
        }
    };
    const bool rootLines = style & TVS_LINESATROOT;
    if (style & TVS_HASLINES) {
        // The middle of the button column: for x = 19 this is 9, and the button's box below runs
        // from 5 to 14 around it.
        const int cx = parts.x - kIndent / 2 - 1;
        if (n->parent != &root_ || rootLines) {
            dotted(cx, mid, parts.x - 1, mid);
            // The vertical line runs through the whole row when a sibling follows and stops at the
            // middle for the last child, forming the corner.
            dotted(cx, parts.row.top, cx, n->next ? parts.row.bottom - 1 : mid);
        }
        // The lines of the ancestors that still have siblings to come.
        int x = cx - kIndent;
        // Each step up moves one level to the left, into that ancestor's own line column. An
        // ancestor that is a last child leaves its column empty.
        for (Node* p = n->parent; p && p != &root_; p = p->parent, x -= kIndent)
            if (p->next && (p->parent != &root_ || rootLines))
                dotted(x, parts.row.top, x, parts.row.bottom - 1);
    }
    if ((style & TVS_HASBUTTONS) && parts.button.left >= 0 && (n->parent != &root_ || rootLines) &&
        HasChildren(n)) {
        const int bx = parts.x - kIndent / 2 - 1 - kButton / 2, by = mid - kButton / 2;
        const RECT box{bx, by, bx + kButton, by + kButton};
        FillSolid(dc, box, SysColor(COLOR_WINDOW));
        HBRUSH frame = CreateSolidBrush(SysColor(COLOR_BTNSHADOW));
        FrameRect(dc, &box, frame);
        DeleteObject(frame);
        const RECT minus{bx + 2, mid, bx + kButton - 2, mid + 1};
        FillSolid(dc, minus, SysColor(COLOR_WINDOWTEXT));
        // The bar of the minus is drawn in both cases; a collapsed item gets the upright stroke as
        // well, which makes a plus.
        if (!(n->state & TVIS_EXPANDED)) {
            const RECT plus{bx + kButton / 2, by + 2, bx + kButton / 2 + 1, by + kButton - 2};
            FillSolid(dc, plus, SysColor(COLOR_WINDOWTEXT));
        }
    }
    const UINT stateImage = (n->state & TVIS_STATEIMAGEMASK) >> 12;
    // State images are numbered from 1 in the item's bits and from 0 in the list, so 1 draws
    // picture 0 and 0 draws nothing.
    if (state_ && stateImage > 0)
        ImageList_Draw(state_, static_cast<int>(stateImage - 1), dc, parts.state.left,
                       parts.row.top + (h - ImageSize(state_).cy) / 2, ILD_TRANSPARENT);
    if (normal_)
        ImageList_Draw(normal_, n == caret_ ? n->selectedImage : n->image, dc, parts.icon.left,
                       parts.row.top + (h - ImageSize(normal_).cy) / 2,
                       ILD_TRANSPARENT | (n->state & TVIS_OVERLAYMASK));
    const bool focused = GetFocus() == window_;
    // A drop highlight takes the highlight from the selection while it shows.
    const bool lit = n == drop_ || (n == caret_ && !drop_ && (focused || (style & TVS_SHOWSELALWAYS)));
    const RECT label = (style & TVS_FULLROWSELECT)
                           ? RECT{parts.label.left, parts.row.top, parts.row.right, parts.row.bottom}
                           : parts.label;
    if (lit) {
        // Full highlight colours for a drop target or a focused view; a selection shown without
        // focus is drawn in the button colours.
        const bool strong = n == drop_ || focused;
        FillSolid(dc, label, SysColor(strong ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        SetTextColor(dc, SysColor(strong ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    } else {
        SetTextColor(dc, SysColor(IsWindowEnabled(window_) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    RECT text{parts.label.left + 2, parts.label.top, parts.label.right, parts.label.bottom};
    DrawTextA(dc, TextFor(n).c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (n == caret_ && focused) DrawFocusRect(dc, &label);
}

// Fills the background, then draws from top_ down, with the parent's custom draw answers deciding
// which steps are left out. The device context's font is put back on each way out.
void TreeView::Paint(HDC dc) {
    const RECT client = Client();
    FillSolid(dc, client, background_ == CLR_NONE ? SysColor(COLOR_WINDOW) : background_);
    HGDIOBJ oldFont = SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    NMTVCUSTOMDRAW draw{};
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = client;
    const LRESULT answer = CustomDraw(&draw.nmcd, CDDS_PREPAINT);
    if (answer & CDRF_SKIPDEFAULT) {
        SelectObject(dc, oldFont);
        return;
    }
    const bool notifyItems = (answer & CDRF_NOTIFYITEMDRAW) != 0;
    // One more than the whole rows, to cover a row cut off at the bottom: 100 pixels at 16 a row
    // gives 6 + 1 = 7.
    const int rows = client.bottom / RowHeight() + 1;
    Node* n = AtRow(top_);
    for (int row = top_; n && row < top_ + rows; ++row) {
        LRESULT item = CDRF_DODEFAULT;
        const HTREEITEM handle = Handle(n);
        if (notifyItems) {
            draw.nmcd.rc = PartsOf(n, row).row;
            draw.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(handle);
            draw.nmcd.uItemState =
                (n == caret_ ? CDIS_SELECTED : 0u) | (n == caret_ && GetFocus() == window_ ? CDIS_FOCUS : 0u);
            draw.nmcd.lItemlParam = n->param;
            draw.iLevel = Level(n);
            draw.clrText = SysColor(COLOR_WINDOWTEXT);
            draw.clrTextBk = background_ == CLR_NONE ? SysColor(COLOR_WINDOW) : background_;
            item = CustomDraw(&draw.nmcd, CDDS_ITEMPREPAINT);
            // The parent may have deleted the row while it was asked.
            if (!(n = Lookup(handle))) break;
        }
        if (!(item & CDRF_SKIPDEFAULT)) PaintRow(dc, n, row);
        if (item & CDRF_NOTIFYPOSTPAINT) {
            SetBkMode(dc, TRANSPARENT);
            // The record still holds the row's fields set before the item was drawn. An answer
            // asking for this can only come from a row that was announced, as the default has no
            // such bit.
            CustomDraw(&draw.nmcd, CDDS_ITEMPOSTPAINT);
            if (!(n = Lookup(handle))) break;
        }
        n = NextShown(n);
    }
    SelectObject(dc, oldFont);
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        draw.nmcd.rc = client;
        CustomDraw(&draw.nmcd, CDDS_POSTPAINT);
    }
}

} // namespace

void RegisterTreeView() {
    // CS_DBLCLKS is needed for the window to receive WM_LBUTTONDBLCLK, which toggles items.
    RegisterControlClass(WC_TREEVIEWA, &ControlProc<TreeView>, CS_DBLCLKS, COLOR_WINDOW);
}

} // namespace platform::comctl32
