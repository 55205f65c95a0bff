/*
 * Moves nodes of the material hierarchy by drag and drop, along two paths that both end in
 * MoveUnder. In the tree, a begin-drag notification takes the mouse capture, mouse moves test the
 * point under the cursor, and the button release tests it once more before dropping; windows
 * outside the tree are left to the application's drag manager, which calls back through
 * CTVDragClient. In the list, the base view drives the drag and the overrides add two targets, an
 * item of the partner tree and a category row. ListDropState remembers which of them is
 * highlighted, so that it can be cleared when the drag moves on or ends. The frames and the viewer
 * at the end create these views in place of the framework's own.
 */
#include "converter/app/mat_bar.h"

#include "platform/mfc/winapp.h"
#include "platform/win32/text.h"

#include <new>

#include <algorithm>
#include <vector>

using hierarchy::CHierNodeBase;

namespace {

// A node's leaf flag: materials are leaves, categories are not.
int LeafFlag(CHierNodeBase* node) {
    // A node without data counts as 0, like a category, and so sorts ahead of the materials.
    return node && node->GetData() && node->GetData()->IsObject() ? 1 : 0;
}

// Stricter than LeafFlag being 0: a node without data is no category, so nothing can be dropped on
// its row.
bool IsCategory(CHierNodeBase* node) {
    return node && node->GetData() && !node->GetData()->IsObject();
}

// Moves the node under the target: the hierarchy refuses what its node data does not allow.
bool MoveUnder(CHierNodeBase* node, CHierNodeBase* target) {
    if (!node || !target || node == target) return false;
    // A node already under the target counts as moved, so one such row does not stop a drop of
    // several rows.
    if (node->GetParent() == target) return true;
    return node->MoveTo(target, true);
}

} // namespace

// --- CTVDragClient

bool CTVDragClient::CanDropOn(CWnd* target, int x, int y) {
    // The client keeps nothing but the view pointer and passes the manager's questions on to
    // virtual methods of the view. The view's default refuses foreign windows, so a derived view
    // has to override it to allow them.
    return view_->AcceptsForeignDrop(target, x, y);
}

bool CTVDragClient::DragOverTarget(CWnd* target, int x, int y) {
    return view_->DragOverForeign(target, x, y);
}

bool CTVDragClient::DropOnTarget(CWnd* target, int x, int y) {
    return view_->SetForeignCursor(target, x, y);
}

bool CTVDragClient::SetDropCursor(CWnd* target, int x, int y) {
    view_->OnForeignDrop(target, x, y);
    return false;
}

uintptr_t CTVDragClient::GetDragData1() {
    return view_->GetDragData1();
}

uintptr_t CTVDragClient::GetDragData2() {
    return view_->GetDragData2();
}

bool CTVDragClient::GetDragMaterial(qornvis::qvhMaterialWrapper* wrapper) {
    return view_->GetDragMaterial(wrapper);
}

void CTVDragClient::DragName(CString& text) {
    view_->DragName(text);
}

void CTVDragClient::DragReloadID(CString& text) {
    view_->DragReloadID(text);
}

// --- Cwq5MatTreeViewWithDrag

BEGIN_MESSAGE_MAP(Cwq5MatTreeViewWithDrag, CHTreeView)
ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDragReflect)
ON_NOTIFY_REFLECT(NM_KILLFOCUS, OnKillFocusReflect)
ON_NOTIFY_REFLECT(NM_RELEASEDCAPTURE, OnReleasedCaptureReflect)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMessage)
ON_MESSAGE(WM_RBUTTONDOWN, OnRButtonDownMessage)
ON_MESSAGE(WM_RBUTTONUP, OnRButtonUpMessage)
ON_MESSAGE(WM_CANCELMODE, OnCancelModeMessage)
ON_MESSAGE(WM_KILLFOCUS, OnKillFocusMessage)
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChangedMessage)
END_MESSAGE_MAP()

Cwq5MatTreeViewWithDrag::Cwq5MatTreeViewWithDrag(bool checkBoxes, bool showObjects, uint32_t depth)
    : CHTreeView(checkBoxes, showObjects, depth) {}

Cwq5MatTreeViewWithDrag::~Cwq5MatTreeViewWithDrag() {
    // The manager was given a pointer to dragClient_, which is destroyed after this body has run.
    // Ending the drag here makes the manager finish while the client still exists.
    if (CDragManagerInterface* manager = Manager(); manager && dragging_) manager->EndDrag();
}

// Fetched anew at each use and possibly null, so callers test it; drags inside the tree work
// without a manager.
CDragManagerInterface* Cwq5MatTreeViewWithDrag::Manager() const {
    return GetAppDragManager();
}

// Starts a drag only when at least one kind of drop is enabled, as CanStartDrag decides by
// default.
LRESULT Cwq5MatTreeViewWithDrag::BeginItemDrag(NMTREEVIEWA* notification) {
    if (!notification || !CanStartDrag()) return -1;
    // A drag left over from before is cancelled first, so that the manager gets its EndDrag before
    // the next BeginDrag.
    EndDrag(false);
    draggedItem_ = notification->itemNew.hItem;
    draggedRecord_ = notification->itemNew;
    // Capture is taken while dragging_ is still false, so a capture message caused by this call
    // cannot end the new drag.
    SetCapture();
    dragging_ = true;
    imageShown_ = false;
    imageVisible_ = false;
    lastCursor_ = nullptr;
    // Created at the first drag and reused for later ones. The view owns it; the manager only
    // receives the pointer.
    if (!dragClient_) dragClient_.reset(CreateDragClient());
    if (CDragManagerInterface* manager = Manager()) manager->BeginDrag(dragClient_.get());
    return 1;
}

// Answers for one screen point whether a drop would be taken. Both outputs are reset first, so
// each early return leaves them false unless the point is over this tree.
bool Cwq5MatTreeViewWithDrag::TestDropAt(CPoint screen, bool& inside, bool& showImage) {
    inside = false;
    showImage = false;
    if (!dragging_) return false;
    CDragManagerInterface* manager = Manager();
    // The mouse is captured, so the messages come here wherever the cursor is; the window really
    // under it has to be looked up.
    HWND under = ::WindowFromPoint(POINT{screen.x, screen.y});
    if (!under) {
        if (manager) manager->OnLeaveTarget();
        return false;
    }
    // Over the tree itself the manager is told that any foreign target has been left, even when
    // drops inside are switched off and the answer is false.
    if (under == m_hWnd) {
        inside = showImage = true;
        if (manager) manager->OnLeaveTarget();
        if (!dropInside_) return false;
        POINT client{screen.x, screen.y};
        ::ScreenToClient(m_hWnd, &client);
        return CanDropInside(CPoint(client.x, client.y));
    }
    if (!dropOutside_ || !manager) return false;
    // showImage stays false for foreign windows, which makes DragMoveTo hide the drag image there.
    return manager->QueryTarget(screen);
}

// With the mouse captured, the client point may lie outside the window or be negative, hence the
// change to screen coordinates before testing.
void Cwq5MatTreeViewWithDrag::DragMoveTo(CPoint client) {
    POINT screen{client.x, client.y};
    ::ClientToScreen(m_hWnd, &screen);
    bool inside = false, showImage = false;
    const bool can = TestDropAt(CPoint(screen.x, screen.y), inside, showImage);
    if (can && showImage) {
        // Showing and hiding are done only on a change of state, tracked in imageVisible_; in
        // between the image is just moved.
        if (imageShown_ && !imageVisible_) {
            ImageList_DragShowNolock(TRUE);
            imageVisible_ = true;
        }
        if (imageShown_) ImageList_DragMove(screen.x, screen.y);
    } else if (imageShown_ && imageVisible_) {
        ImageList_DragShowNolock(FALSE);
        imageVisible_ = false;
    }
    // The refusal is tested before the inside flag, because a point over the tree can set inside
    // and still not take the drop.
    if (!can) {
        lastCursor_ = IDC_NO;
        ::SetCursor(::LoadCursorA(nullptr, IDC_NO));
    } else if (inside) {
        lastCursor_ = IDC_HAND;
        ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
    } else {
        // A foreign target: the drag manager knows what it takes.
        lastCursor_ = nullptr;
        if (CDragManagerInterface* manager = Manager()) manager->UpdateCursor();
    }
}

// Every way out of a tree drag comes through here: button release, loss of focus or capture, and
// cancel mode. One release can trigger several of them, so a call without a running drag returns
// at once.
void Cwq5MatTreeViewWithDrag::EndDrag(bool drop) {
    if (!dragging_) return;
    // The image is taken down before the drop changes and repaints the tree.
    if (imageShown_) {
        if (imageVisible_) ImageList_DragShowNolock(FALSE);
        ImageList_EndDrag();
        imageShown_ = imageVisible_ = false;
    }
    POINT screen{};
    ::GetCursorPos(&screen);
    bool inside = false, showImage = false;
    // The test has to come before dragging_ is cleared, because TestDropAt refuses everything once
    // no drag is running. Without drop it is not called at all and target is false.
    const bool target = drop && TestDropAt(CPoint(screen.x, screen.y), inside, showImage);
    // ReleaseCapture sends WM_CAPTURECHANGED to this window before it returns. The flag keeps that
    // handler from calling EndDrag(false), which would cancel the drop being carried out.
    releasingCapture_ = true;
    ::ReleaseCapture();
    releasingCapture_ = false;
    // Cleared before the drop itself, so focus or capture messages raised by the move find no drag
    // to cancel.
    dragging_ = false;
    CDragManagerInterface* manager = Manager();
    if (!target) {
        OnDragCancelled();
    } else if (inside) {
        POINT client = screen;
        ::ScreenToClient(m_hWnd, &client);
        DropInside(client.x, client.y);
    } else if (manager) {
        manager->DropAt(CPoint(screen.x, screen.y));
    }
    // Told after the drop and also after a cancel or a drop inside, so that each BeginDrag gets
    // its end.
    if (manager) manager->EndDrag();
    // Cleared last, since DropInside still reads it to find the source.
    draggedItem_ = nullptr;
}

// Resolves the client point and the dragged item to nodes and moves one under the other. Empty
// space, an item without a node or the dragged item itself leaves the hierarchy as it was.
void Cwq5MatTreeViewWithDrag::DropInside(int x, int y) {
    HTREEITEM targetItem = ItemFromPoint(CPoint(x, y));
    CTreeViewItem* target = GetItemOf(targetItem);
    CTreeViewItem* source = GetItemOf(draggedItem_);
    if (!target || !source || target == source) return;
    CHierNodeBase* node = source->GetNodeOfItem();
    CHierNodeBase* under = target->GetNodeOfItem();
    if (node && under && node != under) MoveUnder(node, under);
}

void Cwq5MatTreeViewWithDrag::OnBeginDragReflect(NMHDR* header, LRESULT* result) {
    *result = BeginItemDrag(reinterpret_cast<NMTREEVIEWA*>(header));
}

// Loss of focus is handled both as a reflected notification and as a window message; whichever
// comes second finds the drag already over.
void Cwq5MatTreeViewWithDrag::OnKillFocusReflect(NMHDR*, LRESULT* result) {
    EndDrag(false);
    *result = 0;
}

void Cwq5MatTreeViewWithDrag::OnReleasedCaptureReflect(NMHDR*, LRESULT* result) {
    EndDrag(false);
    *result = 0;
}

// During a drag the base control does not see mouse moves.
LRESULT Cwq5MatTreeViewWithDrag::OnMouseMoveMessage(WPARAM, LPARAM point) {
    if (!dragging_) return Default();
    DragMoveTo(CPoint(GET_X_LPARAM(point), GET_Y_LPARAM(point)));
    return 0;
}

// The release is passed on in every case, with or without a drag, so the control can finish its
// own button handling.
LRESULT Cwq5MatTreeViewWithDrag::OnLButtonUpMessage(WPARAM, LPARAM) {
    EndDrag(true);
    return Default();
}

LRESULT Cwq5MatTreeViewWithDrag::OnRButtonDownMessage(WPARAM flags, LPARAM point) {
    CDragManagerInterface* manager = Manager();
    if (!dragging_ || !manager) return Default();
    // The signed macros matter: under capture the coordinates can be negative, for example left of
    // or above the tree.
    POINT screen{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    ::ClientToScreen(m_hWnd, &screen);
    manager->OnRightButtonDown(static_cast<UINT>(flags), CPoint(screen.x, screen.y));
    return 0;
}

LRESULT Cwq5MatTreeViewWithDrag::OnRButtonUpMessage(WPARAM flags, LPARAM point) {
    CDragManagerInterface* manager = Manager();
    if (!dragging_ || !manager) return Default();
    POINT screen{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    ::ClientToScreen(m_hWnd, &screen);
    manager->OnRightButtonUp(static_cast<UINT>(flags), CPoint(screen.x, screen.y));
    return 0;
}

LRESULT Cwq5MatTreeViewWithDrag::OnCancelModeMessage(WPARAM, LPARAM) {
    EndDrag(false);
    return Default();
}

LRESULT Cwq5MatTreeViewWithDrag::OnKillFocusMessage(WPARAM, LPARAM) {
    EndDrag(false);
    return Default();
}

LRESULT Cwq5MatTreeViewWithDrag::OnCaptureChangedMessage(WPARAM, LPARAM captureWindow) {
    // The message names the window that gains the capture. Only a real loss ends the drag, not
    // this window taking it again and not the release made by EndDrag.
    if (dragging_ && reinterpret_cast<HWND>(captureWindow) != m_hWnd && !releasingCapture_) EndDrag(false);
    return Default();
}

// --- Cwq5MatTreeFrameWithDrag

CHTreeView* Cwq5MatTreeFrameWithDrag::NewTreeView(bool checkBoxes, bool showObjects, uint32_t depth) {
    // Gives the frame the dragging view, which is the type the list looks for in PartnerTree. When
    // memory runs out the result is null, not an exception.
    return new (std::nothrow) Cwq5MatTreeViewWithDrag(checkBoxes, showObjects, depth);
}

// --- ListDropState and CExtDnDListView

HTREEITEM ListDropState::TreeTargetAt(CPoint screen, CHierNodeBase** node) const {
    // Set to null at the start, so the caller has no stale node after any of the failures below.
    if (node) *node = nullptr;
    Cwq5MatTreeViewWithDrag* tree = list->PartnerTree();
    if (!tree || !tree->m_hWnd) return nullptr;
    // A point inside the tree's rectangle is not enough: if another window covers the tree there,
    // it gives no target.
    if (::WindowFromPoint(POINT{screen.x, screen.y}) != tree->m_hWnd) return nullptr;
    POINT client{screen.x, screen.y};
    ::ScreenToClient(tree->m_hWnd, &client);
    HTREEITEM item = tree->ItemFromPoint(CPoint(client.x, client.y));
    CTreeViewItem* record = tree->GetItemOf(item);
    CHierNodeBase* target = record ? record->GetNodeOfItem() : nullptr;
    CListViewItem* current = list->GetDraggedItem();
    // The dragged row needs a node, and that node cannot be its own target. Whether the hierarchy
    // permits the move is not asked here; that comes out in MoveUnder.
    if (!target || !current || !current->GetNode() || current->GetNode() == target) return nullptr;
    if (node) *node = target;
    return item;
}

CExtDnDListView::CExtDnDListView(CNodeConstrInterface* constructor, bool report, int edge, CListFrame* frame,
                                 hierarchy::CHierarchy* tree, uint8_t option)
    : CHListView(constructor, report, edge), frame_(frame), tree_(tree), option_(option),
      dropState_(std::make_unique<ListDropState>(this)) {
    SetDragToOthers(true);
    // Several rows may be selected to be moved together.
    style_ &= ~static_cast<DWORD>(LVS_SINGLESEL);
    styleMask_ |= LVS_SINGLESEL;
}

CExtDnDListView::~CExtDnDListView() = default;

Cwq5MatTreeViewWithDrag* CExtDnDListView::PartnerTree() const {
    // Looked up at each call because the partner's active page can change. A tree view of another
    // class fails the cast and counts as no partner.
    CTreeFrame* partner = frame_ ? frame_->GetPartner() : nullptr;
    return partner ? dynamic_cast<Cwq5MatTreeViewWithDrag*>(partner->GetView()) : nullptr;
}

// Relies on each row's item data being a pointer to its CListViewItem. A negative row gives null,
// so results of a failed search may be passed in.
CListViewItem* CExtDnDListView::ItemOfRow(int row) const {
    if (row < 0) return nullptr;
    return reinterpret_cast<CListViewItem*>(GetListCtrl().GetItemData(row));
}

CListViewItem* CExtDnDListView::GetDraggedItem() const {
    // currentRow_ is set only while DropOnTree works through several rows; at other times the row
    // the drag began with counts.
    return currentRow_ >= 0 ? ItemOfRow(currentRow_) : reinterpret_cast<CListViewItem*>(GetDraggedData());
}

// The hit test returns -1 for empty space. The dragged row and material rows also give -1, so that
// they are not highlighted as targets.
int CExtDnDListView::CategoryRowAt(CPoint client) const {
    LVHITTESTINFO hit{};
    hit.pt = POINT{client.x, client.y};
    const int row = static_cast<int>(::SendMessageA(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (row < 0) return -1;
    CListViewItem* item = ItemOfRow(row);
    CListViewItem* current = GetDraggedItem();
    if (!item || item == current || !IsCategory(item->GetNode())) return -1;
    return row;
}

// Finds the target under the cursor, brings both highlights up to date and then tells the base
// class whether the point counts as this view's own. The tree test needs the tree window under the
// cursor and the row test this one, so at most one of them succeeds.
bool CExtDnDListView::OnDragOver(CPoint screen, bool& overItself, bool& showImage) {
    overItself = false;
    showImage = false;
    if (!dragging_) return false;
    CHierNodeBase* node = nullptr;
    HTREEITEM target = dropState_->TreeTargetAt(screen, &node);
    // The highlight is touched only when the item changes, which spares the tree a repaint at
    // every mouse move.
    if (Cwq5MatTreeViewWithDrag* tree = PartnerTree(); tree && target != dropState_->treeTarget) {
        // The image goes while the tree repaints its highlight.
        DragHide();
        tree->SetDropHighlight(target, false);
        dropState_->treeTarget = target;
    }
    int hot = -1;
    if (::WindowFromPoint(POINT{screen.x, screen.y}) == m_hWnd) {
        POINT client{screen.x, screen.y};
        ::ScreenToClient(m_hWnd, &client);
        hot = CategoryRowAt(CPoint(client.x, client.y));
    }
    // Also reached with -1, which clears the old row once the cursor has left it.
    if (hot != dropState_->hotItem) SetHotRow(hot);
    if (target || hot >= 0) {
        // Drops on the tree and on a category row are this view's own: they end in DropOnSelf.
        overItself = true;
        showImage = true;
        return true;
    }
    return CHListView::OnDragOver(screen, overItself, showImage);
}

void CExtDnDListView::OnDragLeave() {
    if (Cwq5MatTreeViewWithDrag* tree = PartnerTree(); tree && dropState_->treeTarget)
        tree->SetDropHighlight(nullptr, false);
    // Reset even when the partner tree is no longer found, so that no old item handle is compared
    // in a later drag.
    dropState_->treeTarget = nullptr;
    if (dropState_->hotItem != -1) SetHotRow(-1);
    DragHide();
}

void CExtDnDListView::SetHotRow(int row) {
    // The hot category row is shown as a drop target.
    CListCtrl& list = GetListCtrl();
    // The mask limits the change to the drop highlight; the selection of the row stays, which
    // DropOnTree later depends on.
    if (dropState_->hotItem >= 0) list.SetItemState(dropState_->hotItem, 0, LVIS_DROPHILITED);
    if (row >= 0) list.SetItemState(row, LVIS_DROPHILITED, LVIS_DROPHILITED);
    dropState_->hotItem = row;
}

void CExtDnDListView::DragHide() {
    CHListView::DragHide();
}

// A cancelled drag must leave no highlight behind in either window.
void CExtDnDListView::OnDragCancelled() {
    OnDragLeave();
}

bool CExtDnDListView::CanDropOnSelf(CPoint client) {
    POINT screen{client.x, client.y};
    ::ClientToScreen(m_hWnd, &screen);
    // OnDragOver reports a tree target as this view itself, so the tree has to be accepted here
    // too or the drop would be refused.
    if (dropState_->TreeTargetAt(CPoint(screen.x, screen.y))) return true;
    return CHListView::CanDropOnSelf(client);
}

bool CExtDnDListView::CanDrop(CWnd* target, int x, int y) {
    POINT screen{x, y};
    // The point is relative to the target window; without one it is taken as a screen point
    // already.
    if (target && target->m_hWnd) ::ClientToScreen(target->m_hWnd, &screen);
    if (dropState_->TreeTargetAt(CPoint(screen.x, screen.y))) return true;
    return CHListView::CanDrop(target, x, y);
}

bool CExtDnDListView::SetDragCursor(CWnd* target, int x, int y) {
    POINT screen{x, y};
    if (target && target->m_hWnd) ::ClientToScreen(target->m_hWnd, &screen);
    if (dropState_->TreeTargetAt(CPoint(screen.x, screen.y))) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
        // True keeps the base class from choosing another cursor over the tree.
        return true;
    }
    return CHListView::SetDragCursor(target, x, y);
}

bool CExtDnDListView::MoveCurrentUnder(CHierNodeBase* target) {
    CListViewItem* current = GetDraggedItem();
    return current && MoveUnder(current->GetNode(), target);
}

// Moves the selected rows, or the dragged row alone when fewer than two are selected. With
// several, the first failure ends the loop; the rows moved before it stay moved.
bool CExtDnDListView::DropOnTree(CPoint screen) {
    std::vector<int> selected;
    for (int row = GetListCtrl().GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = GetListCtrl().GetNextItem(row, LVNI_SELECTED))
        selected.push_back(row);
    if (selected.size() < 2) {
        CHierNodeBase* target = nullptr;
        if (!dropState_->TreeTargetAt(screen, &target)) return false;
        return MoveCurrentUnder(target);
    }
    // The rows are taken first: every move takes a row out of this list.
    std::vector<CListViewItem*> items;
    for (int row : selected)
        if (CListViewItem* item = ItemOfRow(row)) items.push_back(item);
    // The references keep each node alive while it changes parents, even if its list item is
    // removed on the way.
    std::vector<hierarchy::CRef<CHierNodeBase>> nodes;
    for (CListViewItem* item : items)
        nodes.emplace_back(item->GetNode());
    CHierNodeBase* target = nullptr;
    bool done = true;
    for (const auto& node : nodes) {
        // Rows are searched by node for each move, as the indices shift: with rows 1 and 3
        // selected, moving row 1 turns the old row 3 into row 2.
        const int row = [&] {
            for (int r = 0; r < GetListCtrl().GetItemCount(); ++r)
                if (ItemOfRow(r) && ItemOfRow(r)->GetNode() == node.Get()) return r;
            return -1;
        }();
        if (row < 0) {
            done = false;
            break;
        }
        // TreeTargetAt and MoveCurrentUnder both ask GetDraggedItem, so currentRow_ must name this
        // row before either is called. It is reset right after, before any exit from the loop.
        currentRow_ = row;
        // The target is tested again for each node, because the point may be over an item that is
        // itself among the selected nodes and cannot go under itself.
        const bool valid = dropState_->TreeTargetAt(screen, &target) != nullptr;
        const bool moved = valid && MoveCurrentUnder(target);
        currentRow_ = -1;
        if (!moved) {
            done = false;
            break;
        }
    }
    return done;
}

// The point is in the list's client coordinates even when the cursor is over the tree. The tree is
// tried first, then a category row, and the rest is left to the base class.
void CExtDnDListView::DropOnSelf(int x, int y) {
    POINT screen{x, y};
    ::ClientToScreen(m_hWnd, &screen);
    if (dropState_->TreeTargetAt(CPoint(screen.x, screen.y))) {
        lastDropOk_ = DropOnTree(CPoint(screen.x, screen.y));
        OnDragLeave();
        return;
    }
    // The row is determined before the drag state is cleared.
    const int row = CategoryRowAt(CPoint(x, y));
    OnDragLeave();
    if (row >= 0) {
        // Only the dragged row's item moves here; the loop over the selection belongs to drops on
        // the tree.
        lastDropOk_ = MoveCurrentUnder(ItemOfRow(row)->GetNode());
        return;
    }
    // The result covers only the tree and category rows, so a drop handled by the base class
    // reports false.
    lastDropOk_ = false;
    CHListView::DropOnSelf(x, y);
}

int CExtDnDListView::InsertItem(CListViewItem* item, int row, bool ticked) {
    // Numbered before the base class inserts the item, so that CompareItems already finds its
    // place. An item that has a number keeps it when it is inserted again.
    if (item && !item->GetNode() && !insertOrder_.count(item)) insertOrder_[item] = nextOrder_++;
    return CHListView::InsertItem(item, row, ticked);
}

void CExtDnDListView::Clear() {
    CHListView::Clear();
    // The keys are item addresses. Kept beyond this point, they could give an old number to a new
    // item at the same address. The counter itself runs on.
    insertOrder_.clear();
}

// Compares in three steps: rows without node first, then categories before materials, then names.
// The result is -1, 0 or 1, and equal names give 0.
int CExtDnDListView::CompareItems(CListViewItem* a, CListViewItem* b) {
    CHierNodeBase* nodeA = a ? a->GetNode() : nullptr;
    CHierNodeBase* nodeB = b ? b->GetNode() : nullptr;
    if (!nodeA || !nodeB) {
        // Rows without node keep the order they were added in, ahead of the node rows.
        if (nodeA) return 1;
        if (nodeB) return -1;
        const auto orderA = insertOrder_.find(a), orderB = insertOrder_.find(b);
        // An item that was never numbered counts as the largest value and goes behind the numbered
        // ones; two of them compare as equal.
        const uint64_t first = orderA == insertOrder_.end() ? UINT64_MAX : orderA->second;
        const uint64_t second = orderB == insertOrder_.end() ? UINT64_MAX : orderB->second;
        return first < second ? -1 : first > second ? 1 : 0;
    }
    const int leafA = LeafFlag(nodeA), leafB = LeafFlag(nodeB);
    // For a category and a material the flags are 0 and 1, giving -1, so the category comes first
    // whatever the names are.
    if (leafA != leafB) return leafA < leafB ? -1 : 1;
    const CString nameA = nodeA->GetData()->GetName(), nameB = nodeB->GetData()->GetName();
    // Case is ignored, so "brick" and "Brick" compare as equal.
    const int order = ::lstrcmpiA(nameA.GetString(), nameB.GetString());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// --- CExtDnDListFrame

BEGIN_MESSAGE_MAP(CExtDnDListFrame, CListFrameWithTBs)
ON_COMMAND(convapp::kSaveMaterialCommand, OnSaveMaterialCommand)
END_MESSAGE_MAP()

CWnd* CExtDnDListFrame::CreateView() {
    // Creates the view at the first call and returns the same one afterwards. The result can be
    // null if the allocation fails.
    if (!listView_) {
        CNodeConstrInterface* constructor = viewer_ ? viewer_->GetConfig().constructor.Get() : nullptr;
        hierarchy::CHierarchy* tree = viewer_ ? viewer_->GetConfig().hierarchy.Get() : nullptr;
        // The view gets this frame so that it can reach the partner tree, and in report mode the
        // option that ProcessFlag returns as true.
        listView_ =
            new (std::nothrow) CExtDnDListView(constructor, report_, edge_, this, tree, report_ ? 1 : 0);
    }
    return listView_;
}

void CExtDnDListFrame::OnSaveMaterialCommand() {
    // The active converter view stores its current material; the main window routes it there.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        ::PostMessageA(main->m_hWnd, WM_COMMAND, convapp::kSaveMaterialCommand, 0);
}

// --- Cwq5MatHierarchyViewer

CListFrameWithTBs* Cwq5MatHierarchyViewer::CreateListFrame(bool largeIcons, bool option, int32_t cellSize) {
    return new CExtDnDListFrame(largeIcons ? 1 : 0, option, cellSize);
}

// Without this frame the partner's view would not be the dragging tree, and list rows could no
// longer be dropped on it.
CTreeFrame* Cwq5MatHierarchyViewer::NewTreeFrame() {
    return new Cwq5MatTreeFrameWithDrag(TreeCheckBoxes(), TreeShowsObjects(), GetExpandDepth());
}
