// The converter's material bar: the conversion database shown as a hierarchy viewer with a tree of
// categories and materials above a list of the selected node's children. The tree and the list
// let the user reorganise the database by dragging: a tree item dropped on another tree item, and
// list items dropped on a tree item or on a category row, move under that node.
#pragma once

#include "framework/app/drag_manager.h"
#include "framework/frames/browser_frames.h"
#include "framework/frames/hierarchy_viewer.h"
#include "framework/views/hlist_view.h"
#include "framework/views/tree_views.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace convapp {
// The list frame's command: the active view stores its current material in the database.
constexpr UINT kSaveMaterialCommand = 564;
} // namespace convapp

class Cwq5MatTreeViewWithDrag;

// What the drag manager talks to while a tree item is dragged.
class CTVDragClient : public CDragClientInterface {
public:
    explicit CTVDragClient(Cwq5MatTreeViewWithDrag* view) : view_(view) {}
    bool CanDropOn(CWnd* target, int x, int y) override;
    bool DragOverTarget(CWnd* target, int x, int y) override;
    bool DropOnTarget(CWnd* target, int x, int y) override;
    bool SetDropCursor(CWnd* target, int x, int y) override;
    void OnRightButtonDown(UINT, CPoint) override {}
    void OnRightButtonUp(UINT, CPoint) override {}
    uintptr_t GetDragData1() override;
    uintptr_t GetDragData2() override;
    bool GetDragMaterial(qornvis::qvhMaterialWrapper* wrapper) override;
    void DragName(CString& text) override;
    void DragReloadID(CString& text) override;

    Cwq5MatTreeViewWithDrag* GetView() const { return view_; }

private:
    Cwq5MatTreeViewWithDrag* view_; // not owned
};

class Cwq5MatTreeViewWithDrag : public CHTreeView {
public:
    Cwq5MatTreeViewWithDrag(bool checkBoxes, bool showObjects, uint32_t depth);
    ~Cwq5MatTreeViewWithDrag() override;

    // --- The tree's drag protocol
    virtual bool AcceptsForeignDrop(CWnd* target, int x, int y) { return false; }
    // Whether the screen point takes the drag; inside: over this tree; showImage: the drag image
    // is to be shown there.
    virtual bool TestDropAt(CPoint screen, bool& inside, bool& showImage);
    virtual bool CanDropInside(CPoint) { return true; }
    virtual bool IsDragging() { return dragging_; }
    virtual bool CanStartDrag() { return dropOutside_ || dropInside_; }
    virtual void OnDragCancelled() {}
    virtual void DropInside(int x, int y);
    virtual bool SetForeignCursor(CWnd*, int, int) { return false; }
    virtual bool DragOverForeign(CWnd*, int, int) { return false; }
    virtual void OnForeignDrop(CWnd*, int, int) {}
    virtual uintptr_t GetDragData1() { return 0; }
    virtual uintptr_t GetDragData2() { return 0; }
    virtual bool GetDragMaterial(qornvis::qvhMaterialWrapper*) { return false; }
    virtual void DragName(CString& text) { text = "Cwq5MatTreeViewWithDrag::DragName()"; }
    virtual void DragReloadID(CString& text) { text = "Cwq5MatTreeViewWithDrag::DragReloadID()"; }
    virtual CTVDragClient* CreateDragClient() { return new CTVDragClient(this); }

    // TVN_BEGINDRAG: -1 when no drag starts, else 1.
    LRESULT BeginItemDrag(NMTREEVIEWA* notification);
    // Ends a drag under way; with drop the cursor position decides where it goes.
    void EndDrag(bool drop);
    // A mouse move at the client point while dragging: the image and the cursor follow.
    void DragMoveTo(CPoint client);

    void SetDropOutside(bool on) { dropOutside_ = on; }
    void SetDropInside(bool on) { dropInside_ = on; }
    bool GetDropOutside() const { return dropOutside_; }
    bool GetDropInside() const { return dropInside_; }
    HTREEITEM GetDraggedItem() const { return draggedItem_; }
    CTVDragClient* GetDragClient() const { return dragClient_.get(); }
    // The cursor the last drag move chose (0 when the drag manager chose it).
    LPCSTR GetLastCursor() const { return lastCursor_; }

protected:
    void OnBeginDragReflect(NMHDR* header, LRESULT* result);
    void OnKillFocusReflect(NMHDR* header, LRESULT* result);
    void OnReleasedCaptureReflect(NMHDR* header, LRESULT* result);
    LRESULT OnMouseMoveMessage(WPARAM flags, LPARAM point);
    LRESULT OnLButtonUpMessage(WPARAM flags, LPARAM point);
    LRESULT OnRButtonDownMessage(WPARAM flags, LPARAM point);
    LRESULT OnRButtonUpMessage(WPARAM flags, LPARAM point);
    LRESULT OnCancelModeMessage(WPARAM, LPARAM);
    LRESULT OnKillFocusMessage(WPARAM, LPARAM);
    LRESULT OnCaptureChangedMessage(WPARAM, LPARAM captureWindow);
    DECLARE_MESSAGE_MAP()

private:
    CDragManagerInterface* Manager() const;

    bool dropOutside_ = false;
    bool dropInside_ = true;
    bool dragging_ = false;
    HTREEITEM draggedItem_ = nullptr;
    TVITEMA draggedRecord_{};
    std::unique_ptr<CTVDragClient> dragClient_;
    bool imageShown_ = false;
    bool imageVisible_ = false;
    bool releasingCapture_ = false;
    CImageList dragImage_;
    LPCSTR lastCursor_ = nullptr;
};

class Cwq5MatTreeFrameWithDrag : public CTreeFrame {
public:
    using CTreeFrame::CTreeFrame;
    CHTreeView* NewTreeView(bool checkBoxes, bool showObjects, uint32_t depth) override;
};

class CExtDnDListView;

// The list's drop state: the tree item highlighted as drop target and the list's hot item.
struct ListDropState {
    explicit ListDropState(CExtDnDListView* view) : list(view) {}
    // Over the partner tree at the screen point: the tree item a drop would go to, else null.
    HTREEITEM TreeTargetAt(CPoint screen, hierarchy::CHierNodeBase** node = nullptr) const;

    CExtDnDListView* list;
    HTREEITEM treeTarget = nullptr;
    int hotItem = -1;
};

class CExtDnDListView : public CHListView {
public:
    CExtDnDListView(CNodeConstrInterface* constructor, bool report, int edge, CListFrame* frame,
                    hierarchy::CHierarchy* tree, uint8_t option);
    ~CExtDnDListView() override;

    // --- List drag operations
    bool OnDragOver(CPoint screen, bool& overItself, bool& showImage) override;
    void DragHide() override;
    void DropOnSelf(int x, int y) override;
    bool CanDropOnSelf(CPoint client) override;
    bool SetDragCursor(CWnd* target, int x, int y) override;
    bool CanDrop(CWnd* target, int x, int y) override;
    bool ProcessFlag() override { return option_ != 0; }
    bool UsesSorting() override { return true; }
    // Items without node in the order they were added; items of the same leaf flag by name
    // ignoring case; else the smaller leaf flag first.
    int CompareItems(CListViewItem* a, CListViewItem* b) override;
    int InsertItem(CListViewItem* item, int row, bool ticked) override;
    void Clear() override;
    void OnDragCancelled() override;
    // Clears the tree highlight and the hot item, then hides the image.
    virtual void OnDragLeave();

    // The partner tree's view (the container's active page), or null.
    Cwq5MatTreeViewWithDrag* PartnerTree() const;
    // The dragged rows dropped on the tree target at the screen point: with two or more selected
    // rows each in turn; false at the first that cannot move.
    bool DropOnTree(CPoint screen);
    // A category row other than the current one at the client point, -1 for none.
    int CategoryRowAt(CPoint client) const;

    // The row a drop moves: while several move, the one in turn, else the dragged row's item.
    CListViewItem* GetDraggedItem() const;
    // Whether the last drop on the tree or on a category row moved everything it carried.
    bool LastDropSucceeded() const { return lastDropOk_; }
    ListDropState* GetDropState() const { return dropState_.get(); }
    CListFrame* GetFrame() const { return frame_; }

private:
    bool MoveCurrentUnder(hierarchy::CHierNodeBase* target);
    void SetHotRow(int row);
    CListViewItem* ItemOfRow(int row) const;

    CListFrame* frame_;
    hierarchy::CRef<hierarchy::CHierarchy> tree_;
    uint8_t option_;
    std::unique_ptr<ListDropState> dropState_;
    int currentRow_ = -1; // the row being dropped when several move
    bool lastDropOk_ = false;
    std::unordered_map<const CListViewItem*, uint64_t> insertOrder_;
    uint64_t nextOrder_ = 0;
};

class CExtDnDListFrame : public CListFrameWithTBs {
public:
    using CListFrameWithTBs::CListFrameWithTBs;
    CWnd* CreateView() override;

protected:
    void OnSaveMaterialCommand();
    DECLARE_MESSAGE_MAP()
};

class Cwq5MatHierarchyViewer : public CQFHierarchyViewer {
public:
    explicit Cwq5MatHierarchyViewer(const QFHierarchyViewerConfig& config) : CQFHierarchyViewer(config) {}
    CQFHierarchyViewer* Clone() override { return new Cwq5MatHierarchyViewer(config_); }
    CListFrameWithTBs* CreateListFrame(bool largeIcons, bool option, int32_t cellSize) override;
    CTreeFrame* NewTreeFrame() override;
};
