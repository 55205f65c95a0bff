/*
 * Shows a hierarchy of nodes in a Win32 tree control, in three layers. The base class applies
 * creation styles, walks the rows and takes its background from whichever ancestor paints one. The
 * middle class keeps a CTreeViewItem pointer in each row's lParam and passes the control's
 * notifications to that item. The top class creates those items from hierarchy nodes and fills
 * levels lazily: a row that reports children but has no child row is a level still to be read, and
 * opening or selecting the row reads it. SetHierarchy has to run before nodes can get rows, since
 * it supplies the constructor object that makes their items.
 */
#include "framework/views/tree_views.h"

#include "framework/app/qf_winapp.h"
#include "framework/views/view_background.h"
#include "platform/comctl32/commctrl.h"
#include "platform/user32/user32.h"

#include <vector>

using hierarchy::CHierNodeBase;

namespace {

// The constructors that use this pass it as both style and mask, so PreCreateWindow switches all
// four bits on and leaves the other style bits as they were.
constexpr DWORD kItemTreeStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

HTREEITEM Next(HWND tree, HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(
        ::SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

void Select(HWND tree, UINT code, HTREEITEM item) {
    ::SendMessageA(tree, TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item));
}

} // namespace

// --- CExTreeView

IMPLEMENT_DYNAMIC(CExTreeView, CTreeView)

BEGIN_MESSAGE_MAP(CExTreeView, CTreeView)
ON_WM_CREATE()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackgroundMessage)
ON_MESSAGE(WM_VSCROLL, OnVScrollMessage)
END_MESSAGE_MAP()

CExTreeView::CExTreeView(DWORD style, DWORD styleMask, DWORD exStyle, DWORD exStyleMask, CSize imageSize,
                         UINT colourFlags, bool mask)
    : imageSize_(imageSize), imageFlags_(colourFlags | (mask ? ILC_MASK : 0)), exStyle_(exStyle),
      exStyleMask_(exStyleMask), style_(style), styleMask_(styleMask) {
    m_dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;
}

BOOL CExTreeView::PreCreateWindow(CREATESTRUCTA& cs) {
    if (!CTreeView::PreCreateWindow(cs)) return FALSE;
    // Only bits inside the mask change. With mask 0x0F and style 0x05, a window style of
    // 0x5000000A becomes 0x50000005.
    if (styleMask_ != 0) cs.style = (cs.style & ~styleMask_) | (style_ & styleMask_);
    if (exStyleMask_ != 0) cs.dwExStyle = (cs.dwExStyle & ~exStyleMask_) | (exStyle_ & exStyleMask_);
    return TRUE;
}

int CExTreeView::OnCreate(LPCREATESTRUCTA cs) {
    if (CTreeView::OnCreate(cs) == -1) return -1;
    // The control expects the check box style after its window exists and before it has rows, so
    // it is set here and not in PreCreateWindow.
    if (HasCheckBoxes())
        ::SetWindowLongA(m_hWnd, GWL_STYLE,
                         ::GetWindowLongA(m_hWnd, GWL_STYLE) | static_cast<LONG>(TVS_CHECKBOXES));
    return 0;
}

// The control sends a delete notification for each row it removes, which is how CItemTreeView's
// items learn that their rows are gone.
BOOL CExTreeView::DeleteAllItems() {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
}

void CExTreeView::VisitAll() {
    VisitSiblings(Next(m_hWnd, nullptr, TVGN_ROOT));
}

// Parents come before their children. The first child is asked for after VisitItem, so rows that
// VisitItem adds are visited too; VisitItem must not delete its own row, because the next sibling
// is found from it.
void CExTreeView::VisitSiblings(HTREEITEM item) {
    for (; item; item = Next(m_hWnd, item, TVGN_NEXT)) {
        VisitItem(item);
        VisitSiblings(Next(m_hWnd, item, TVGN_CHILD));
    }
}

// The rectangle covers the whole row, not just the label, so a point to the right of the text
// still hits. Right and bottom edges are excluded, so a point on the border of two rows belongs to
// the lower one. Returns null below the last row.
HTREEITEM CExTreeView::ItemFromPoint(CPoint client) {
    for (HTREEITEM item = Next(m_hWnd, nullptr, TVGN_FIRSTVISIBLE); item;
         item = Next(m_hWnd, item, TVGN_NEXTVISIBLE)) {
        RECT r{};
        if (GetTreeCtrl().GetItemRect(item, &r, FALSE) && client.x >= r.left && client.x < r.right &&
            client.y >= r.top && client.y < r.bottom)
            return item;
    }
    return nullptr;
}

// Returns 1 only when an ancestor painted; 0 tells Windows that the background is still to be
// erased.
LRESULT CExTreeView::OnEraseBackgroundMessage(WPARAM wParam, LPARAM) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    if (!dc) return 0;
    RECT clip{};
    const int kind = ::GetClipBox(dc, &clip);
    bool painted = false;
    if (kind != NULLREGION && kind != ERROR && clip.right > clip.left && clip.bottom > clip.top) {
        // The Graphics object ends with this block, before GetPixel reads the same device context,
        // so GDI and GDI+ do not use it at the same time.
        Gdiplus::Graphics graphics(dc);
        painted = framework::views::PaintAncestorBackground(
                      m_hWnd, &graphics, framework::views::ClientOnScreen(m_hWnd), false) != nullptr;
    } else {
        // With an empty clip there is nothing to draw on, so no Graphics object is made and no
        // colour is read back.
        painted = framework::views::PaintAncestorBackground(
                      m_hWnd, nullptr, framework::views::ClientOnScreen(m_hWnd), true) != nullptr;
        return painted ? 1 : 0;
    }
    // The control takes the painted colour, so that its rows match the background; a background
    // nobody painted holds no colour worth reading.
    const COLORREF corner = painted ? ::GetPixel(dc, 0, 0) : CLR_INVALID;
    // GetPixel also gives CLR_INVALID when the corner lies outside the clip, as in a partial
    // repaint; the colour then stays as it was. Comparing with the last colour keeps the message
    // from being sent on every erase.
    if (corner != CLR_INVALID && corner != background_) {
        background_ = corner;
        ::SendMessageA(m_hWnd, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(corner));
    }
    return painted ? 1 : 0;
}

// Scrolling shifts pixels that are already drawn, but the background is placed by the view's
// position on screen and must not move with the rows. The whole client area is therefore
// repainted, not just the uncovered strip.
LRESULT CExTreeView::OnVScrollMessage(WPARAM, LPARAM) {
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return Default();
}

// --- CItemTreeView

IMPLEMENT_DYNCREATE(CItemTreeView, CExTreeView)

BEGIN_MESSAGE_MAP(CItemTreeView, CExTreeView)
ON_NOTIFY_REFLECT(TVN_SELCHANGEDA, OnSelChangedReflect)
ON_NOTIFY_REFLECT(TVN_DELETEITEMA, OnDeleteItemReflect)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGA, OnItemExpandingReflect)
ON_MESSAGE(WM_CONTEXTMENU, OnContextMenuMessage)
END_MESSAGE_MAP()

CItemTreeView::CItemTreeView()
    : CItemTreeView(kItemTreeStyle, kItemTreeStyle, 0, 0, CSize(20, 20), ILC_COLOR32, false) {}

CItemTreeView::CItemTreeView(DWORD style, DWORD styleMask, DWORD exStyle, DWORD exStyleMask, CSize imageSize,
                             UINT colourFlags, bool mask)
    : CExTreeView(style, styleMask, exStyle, exStyleMask, imageSize, colourFlags, mask) {}

// Returns null for a null handle, a missing window or a failed query. The cast relies on every row
// having been inserted through InsertItem, which stores the pointer.
CTreeViewItem* CItemTreeView::GetItemOf(HTREEITEM item) const {
    if (!item || !m_hWnd) return nullptr;
    TVITEMA record{};
    record.mask = TVIF_PARAM | TVIF_HANDLE;
    record.hItem = item;
    if (!::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record))) return nullptr;
    return reinterpret_cast<CTreeViewItem*>(record.lParam);
}

// The control sends TVN_ITEMEXPANDING only the first time code expands a row, so OnExpanding is
// also called directly. The second Expand opens a row whose children arrived only through that
// call.
void CItemTreeView::VisitItem(HTREEITEM item) {
    GetTreeCtrl().Expand(item, TVE_EXPAND);
    TVITEMA record{};
    record.mask = TVIF_PARAM | TVIF_HANDLE | TVIF_STATE | TVIF_CHILDREN;
    record.hItem = item;
    if (::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record)) && record.lParam)
        OnExpanding(record, TVE_EXPAND);
    GetTreeCtrl().Expand(item, TVE_EXPAND);
}

// Returns null if the row could not be made; the item then stays with the caller, which must
// dispose of it, as AddFolder and AddObject do.
HTREEITEM CItemTreeView::InsertItem(CTreeViewItem* item, HTREEITEM parent, bool hasChildren) {
    if (!item || !m_hWnd) return nullptr;
    // The item may point the record at this buffer, so it has to outlive the insert message below.
    char text[260] = {};
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    item->FillTreeItem(insert.item, m_hWnd, text, sizeof text);
    // Set after FillTreeItem, so that the row's lParam is this item whatever the item wrote there.
    insert.item.mask |= TVIF_PARAM;
    insert.item.lParam = reinterpret_cast<LPARAM>(item);
    if (hasChildren) {
        insert.item.mask |= TVIF_CHILDREN;
        // Gives the row an expand button without any child rows. FillChildrenOf recognises an
        // unread level by exactly this state.
        insert.item.cChildren = 1;
    }
    auto* inserted = reinterpret_cast<HTREEITEM>(
        ::SendMessageA(m_hWnd, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (inserted && HasCheckBoxes()) GetTreeCtrl().SetCheck(inserted, item->GetItemCheck() ? TRUE : FALSE);
    return inserted;
}

void CItemTreeView::OnSelChanged(TVITEMA& item, bool selected) {
    auto* viewItem = reinterpret_cast<CTreeViewItem*>(item.lParam);
    if (!viewItem) return;
    if (selected)
        viewItem->OnSelect(NotifyOnSelect());
    else
        viewItem->OnDeselect();
}

// Copies the ticks from the control into the items. Levels that were never opened have no rows, so
// their nodes are not touched.
void CItemTreeView::ApplyChecks() {
    if (!HasCheckBoxes()) return;
    // Depth first, in tree order.
    std::vector<HTREEITEM> stack;
    // Each root goes in at the front, so the first one ends up at the back, where rows are taken
    // from. Roots A and B give the stack B, A; A is popped and its children A1 and A2 make it B,
    // A2, A1, so the order is A, A1, A2, B.
    for (HTREEITEM h = Next(m_hWnd, nullptr, TVGN_ROOT); h; h = Next(m_hWnd, h, TVGN_NEXT))
        stack.insert(stack.begin(), h);
    while (!stack.empty()) {
        HTREEITEM h = stack.back();
        stack.pop_back();
        if (CTreeViewItem* item = GetItemOf(h)) item->SetItemCheck(GetTreeCtrl().GetCheck(h) != FALSE);
        std::vector<HTREEITEM> children;
        for (HTREEITEM c = Next(m_hWnd, h, TVGN_CHILD); c; c = Next(m_hWnd, c, TVGN_NEXT))
            children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

CTreeViewItem* CItemTreeView::ItemAtPoint(CPoint client) {
    return GetItemOf(ItemFromPoint(client));
}

void CItemTreeView::OnSelChangedReflect(NMHDR* header, LRESULT* result) {
    auto* change = reinterpret_cast<NMTREEVIEWA*>(header);
    *result = 0;
    // No new row means that the selection was cleared; no item is told of it here.
    if (!change->itemNew.hItem) return;
    TVITEMA record{};
    record.mask = TVIF_PARAM | TVIF_HANDLE | TVIF_STATE | TVIF_CHILDREN;
    record.stateMask = TVIS_SELECTED;
    record.hItem = change->itemNew.hItem;
    // The state is read back from the control, so the item hears what holds now and not what the
    // notification carried.
    if (!::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record)) || !record.lParam) return;
    OnSelChanged(record, (record.state & TVIS_SELECTED) != 0);
}

// A deletion describes its row in itemOld. This is the last use of the pointer on behalf of the
// row.
void CItemTreeView::OnDeleteItemReflect(NMHDR* header, LRESULT* result) {
    auto* change = reinterpret_cast<NMTREEVIEWA*>(header);
    if (auto* item = reinterpret_cast<CTreeViewItem*>(change->itemOld.lParam)) item->OnItemDeleted();
    *result = 0;
}

// Runs before the control opens the row, so children added by OnExpanding show at once. The zero
// result lets the expansion go ahead. Collapsing arrives here too, with its own action code.
void CItemTreeView::OnItemExpandingReflect(NMHDR* header, LRESULT* result) {
    auto* change = reinterpret_cast<NMTREEVIEWA*>(header);
    *result = 0;
    TVITEMA record{};
    record.mask = TVIF_PARAM | TVIF_HANDLE | TVIF_STATE | TVIF_CHILDREN;
    record.hItem = change->itemNew.hItem;
    if (!record.hItem || !::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record)) ||
        !record.lParam)
        return;
    HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    OnExpanding(record, change->action);
    ::SetCursor(old);
}

// The menu belongs to the caret row, wherever the pointer is. A menu opened from the keyboard
// arrives with the position -1, -1, which is passed on unchanged.
LRESULT CItemTreeView::OnContextMenuMessage(WPARAM wParam, LPARAM lParam) {
    HTREEITEM caret = Next(m_hWnd, nullptr, TVGN_CARET);
    if (CTreeViewItem* item = GetItemOf(caret)) {
        HWND window = reinterpret_cast<HWND>(wParam);
        item->ShowContextMenu(window ? window : m_hWnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    }
    return 0;
}

// --- CHTreeView

IMPLEMENT_DYNAMIC(CHTreeView, CItemTreeView)

CHTreeView::CHTreeView(bool checkBoxes, bool showObjects, uint32_t depth)
    : CItemTreeView(kItemTreeStyle, kItemTreeStyle, 0, 0, CSize(20, 20), ILC_COLOR32, false),
      checkBoxes_(checkBoxes), showObjects_(showObjects), frameDepth_(depth) {}

// Gives back the reference that SetHierarchy took.
CHTreeView::~CHTreeView() {
    if (constructor_) constructor_->Release();
    constructor_ = nullptr;
    hierarchy_.Reset();
}

// Asks once and keeps the answer, so a feature does not change during the life of the view.
bool CHTreeView::Feature(int number, std::optional<bool>& remembered) {
    if (!remembered) {
        const int32_t id = number;
        remembered = IsFeatureEnabled(&id);
    }
    return *remembered;
}

CHierNodeBase* CHTreeView::NodeOf(HTREEITEM item) const {
    CTreeViewItem* viewItem = GetItemOf(item);
    return viewItem ? viewItem->GetNodeOfItem() : nullptr;
}

// Adds a row for the node and, depending on expand and depth, rows below it. Marked nodes get rows
// only in a tree with check boxes.
HTREEITEM CHTreeView::AddFolder(CHierNodeBase* node, HTREEITEM parent, bool expand, int depth) {
    if (!node || !constructor_ || (node->IsMarked() && !checkBoxes_)) return nullptr;
    CTreeViewItem* item = constructor_->CreateFolderTreeItem(node);
    if (!item) return nullptr;
    if (Feature(144, loadFirst_)) node->GetFirstChild();
    HTREEITEM inserted = InsertItem(item, parent, node->HasChildren());
    // A row that never existed sends no delete notification, so the item is told here instead.
    if (!inserted) {
        item->OnItemDeleted();
        return nullptr;
    }
    // Depth is handed down unchanged and works as a switch: 0 adds one level, any other value adds
    // every level below. Without expand, only levels the node has already loaded get rows; the
    // rest wait until they are opened.
    if (expand)
        AddChildren(node, inserted, depth != 0, depth);
    else if (node->ChildrenLoaded())
        AddChildren(node, inserted, false, 0);
    return inserted;
}

// Returns the number of rows made, not of nodes: marked nodes that were skipped do not count.
// FillChildrenOf depends on a 0 here. Objects follow the folders because InsertItem always
// appends.
int CHTreeView::AddChildren(CHierNodeBase* node, HTREEITEM parent, bool expand, int depth) {
    if (!node) return 0;
    int added = 0;
    // A copy: adding a folder may read levels below it, never this one's list.
    std::vector<hierarchy::CRef<CHierNodeBase>> children(node->GetChildrenBegin(), node->GetChildrenEnd());
    for (const auto& child : children)
        if (AddFolder(child.Get(), parent, expand, depth)) ++added;
    if (showObjects_) {
        hierarchy::NodeList objects;
        node->GetObjects(objects);
        for (const auto& object : objects)
            if (AddObject(object.Get(), parent)) ++added;
    }
    return added;
}

HTREEITEM CHTreeView::AddObject(CHierNodeBase* node, HTREEITEM parent) {
    if (!node || !constructor_ || (node->IsMarked() && !checkBoxes_)) return nullptr;
    CTreeViewItem* item = constructor_->CreateObjectTreeItem(node);
    if (!item) return nullptr;
    HTREEITEM inserted = InsertItem(item, parent, false);
    if (!inserted) item->OnItemDeleted();
    return inserted;
}

// Reads a level once. It goes on only if the row reports children and has no child row yet, so
// repeated calls from expanding and selecting cost little and add no duplicates.
void CHTreeView::FillChildrenOf(CTreeViewItem* item, HTREEITEM treeItem) {
    if (!item || !treeItem) return;
    TVITEMA record{};
    record.mask = TVIF_CHILDREN | TVIF_HANDLE;
    record.hItem = treeItem;
    if (!::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record)) || record.cChildren != 1)
        return;
    if (Next(m_hWnd, treeItem, TVGN_CHILD)) return;
    // Nothing could be shown below the row, so its child count drops from 1 to 0. That removes the
    // button and stops later calls from trying again.
    if (AddChildren(item->GetNodeOfItem(), treeItem, false, 0) == 0) {
        record.mask = TVIF_CHILDREN | TVIF_HANDLE;
        record.cChildren = 0;
        ::SendMessageA(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&record));
    }
}

void CHTreeView::OnExpanding(TVITEMA& item, UINT) {
    FillChildrenOf(reinterpret_cast<CTreeViewItem*>(item.lParam), item.hItem);
}

// Selecting a row also reads its level, after the item has been told.
void CHTreeView::OnSelChanged(TVITEMA& item, bool selected) {
    CItemTreeView::OnSelChanged(item, selected);
    if (selected) FillChildrenOf(reinterpret_cast<CTreeViewItem*>(item.lParam), item.hItem);
}

void CHTreeView::SetHierarchy(hierarchy::CHierarchy* tree, CNodeConstrInterface* constructor, int depth) {
    // The old rows go first, while the old hierarchy and constructor are still held, because their
    // items are notified during the deletion.
    DeleteAllItems();
    hierarchy_ = tree;
    // The new reference is taken before the old one is released. If the same object is passed
    // again with a count of 1, it goes to 2 and back to 1; the other order would reach 0 and
    // destroy it.
    if (constructor) constructor->AddRef();
    if (constructor_) constructor_->Release();
    constructor_ = constructor;
    if (hierarchy_ && constructor_ && hierarchy_->GetRoot()) ExpandToDepth(hierarchy_->GetRoot(), 0, depth);
    if (Feature(143, selectFirst_) && !Next(m_hWnd, nullptr, TVGN_CARET)) {
        if (HTREEITEM first = Next(m_hWnd, nullptr, TVGN_ROOT)) Select(m_hWnd, TVGN_CARET, first);
    }
}

// Nodes above the given depth get no row; those at that depth become the top rows. With depth 0
// the root is the single top row. With depth 1 the root is hidden, its children are the top rows
// and its objects follow them.
void CHTreeView::ExpandToDepth(CHierNodeBase* node, int level, int depth) {
    if (!node) return;
    if (level >= depth) {
        HTREEITEM added = AddFolder(node, TVI_ROOT, true, 0);
        if (added && !Feature(143, selectFirst_)) GetTreeCtrl().Expand(added, TVE_EXPAND);
        return;
    }
    std::vector<hierarchy::CRef<CHierNodeBase>> children(node->GetChildrenBegin(), node->GetChildrenEnd());
    for (const auto& child : children)
        ExpandToDepth(child.Get(), level + 1, depth);
    if (level + 1 == depth && showObjects_) {
        hierarchy::NodeList objects;
        node->GetObjects(objects);
        for (const auto& object : objects)
            AddObject(object.Get(), TVI_ROOT);
    }
}

// A node is added only below a parent that has a row itself, and a node that already has one is
// left alone.
void CHTreeView::AddNodeToTree(CHierNodeBase* node, bool expand, int depth) {
    if (!node || !node->GetParent()) return;
    HTREEITEM parent = FindTreeItem(node->GetParent());
    if (!parent) return;
    // A parent whose level was never opened gets the whole level (this node with it) the first
    // time it opens; one row added now would keep the rest of that level from ever loading.
    TVITEMA record{};
    record.mask = TVIF_CHILDREN | TVIF_HANDLE;
    record.hItem = parent;
    if (!Next(m_hWnd, parent, TVGN_CHILD) &&
        ::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record)) && record.cChildren == 1) {
        FillChildrenOf(GetItemOf(parent), parent);
        return;
    }
    if (FindTreeItem(node)) return;
    AddFolder(node, parent, expand, depth);
}

// Works up to the nearest ancestor with a row, then adds the missing rows on the way back down. It
// neither selects nor opens anything, and returns false if the node or an ancestor cannot be
// shown.
bool CHTreeView::RevealNode(CHierNodeBase* node) {
    if (!node) return false;
    if (FindTreeItem(node)) return true;
    CHierNodeBase* parent = node->GetParent();
    if (!parent || !RevealNode(parent)) return false;
    // Revealing the parent may have read its whole level, this node included, so the tree is
    // searched again first.
    if (!FindTreeItem(node)) AddNodeToTree(node, true, 0);
    return FindTreeItem(node) != nullptr;
}

// Searches depth first through existing rows only. The node must not be null, since a row without
// an item would match it.
HTREEITEM CHTreeView::FindBelow(HTREEITEM first, CHierNodeBase* node) const {
    for (HTREEITEM h = first; h; h = Next(m_hWnd, h, TVGN_NEXT)) {
        if (NodeOf(h) == node) return h;
        if (HTREEITEM found = FindBelow(Next(m_hWnd, h, TVGN_CHILD), node)) return found;
    }
    return nullptr;
}

HTREEITEM CHTreeView::FindTreeItem(CHierNodeBase* node) {
    if (!node || !m_hWnd) return nullptr;
    return FindBelow(Next(m_hWnd, nullptr, TVGN_ROOT), node);
}

// The control reports a selection change while the select message is still running, so the three
// flags are set before it and cleared right after. With fallBack, a node without a row gives way
// to its nearest ancestor that has one; if none is found, the selection stays.
int CHTreeView::SelectNode(bool notify, CHierNodeBase* node, bool fallBack, uintptr_t) {
    selectingByCode_ = true;
    fallBack_ = fallBack;
    notifyOnSelect_ = notify;
    HTREEITEM found = FindTreeItem(node);
    if (!found && fallBack && node) {
        for (CHierNodeBase* above = node->GetParent(); above && !found; above = above->GetParent())
            found = FindTreeItem(above);
    }
    if (found) Select(m_hWnd, TVGN_CARET, found);
    selectingByCode_ = fallBack_ = notifyOnSelect_ = false;
    return 0;
}

CHierNodeBase* CHTreeView::GetSelectedNode() {
    return m_hWnd ? NodeOf(Next(m_hWnd, nullptr, TVGN_CARET)) : nullptr;
}

void CHTreeView::GoRoot() {
    if (hierarchy_) SelectNode(true, hierarchy_->GetRoot(), false);
}

void CHTreeView::GoUp() {
    if (CHierNodeBase* selected = GetSelectedNode()) SelectNode(true, selected->GetParent(), false);
}

bool CHTreeView::CanGoRoot() {
    return hierarchy_ && hierarchy_->GetRoot() != GetSelectedNode();
}

bool CHTreeView::CanGoUp() {
    CHierNodeBase* selected = GetSelectedNode();
    return selected && selected->GetParent();
}

// Moving the highlight from A to B calls OnDropHighlight for A while A is still highlighted, then
// for B once B is. Either handle can be null, when a highlight starts or ends.
void CHTreeView::SetDropHighlight(HTREEITEM item, bool notify) {
    HTREEITEM old = Next(m_hWnd, nullptr, TVGN_DROPHILITE);
    if (old == item) return;
    if (notify) OnDropHighlight(old);
    Select(m_hWnd, TVGN_DROPHILITE, item);
    if (notify) OnDropHighlight(item);
}

void CHTreeView::OnNodeAdded(CHierNodeBase* node) {
    if (!node || !node->GetData() || node->GetData()->IsObject()) return;
    AddNodeToTree(node, true, 1);
}

void CHTreeView::OnNodeRemoved(CHierNodeBase* node, CHierNodeBase* parent) {
    if (!parent || !node || (node->GetData() && node->GetData()->IsObject())) return;
    // Deleting a row also deletes the rows below it, and each of their items is notified.
    if (HTREEITEM item = FindTreeItem(node)) GetTreeCtrl().DeleteItem(item);
}

// The node's parent must already be the new one when this runs, because AddNodeToTree looks up the
// parent through the node. If the new parent has no row, the node just disappears from the tree.
void CHTreeView::OnNodeMoved(CHierNodeBase* node, CHierNodeBase*, CHierNodeBase* newParent) {
    if (!node || (node->GetData() && node->GetData()->IsObject())) return;
    if (HTREEITEM item = FindTreeItem(node)) GetTreeCtrl().DeleteItem(item);
    if (FindTreeItem(newParent)) AddNodeToTree(node, true, 1);
}

void CHTreeView::RefreshNode(CHierNodeBase* node) {
    HTREEITEM item = FindTreeItem(node);
    if (!item) return;
    // Asks for the first child each time, since the previous handle is gone once its row is
    // deleted. The node's own row stays.
    while (HTREEITEM child = Next(m_hWnd, item, TVGN_CHILD))
        GetTreeCtrl().DeleteItem(child);
    AddChildren(node, item, false, 0);
}
