// The framework's list views. CExListView is a list control view with thumbnails in two image
// lists, overlays, a background that the enclosing dialog or dialog container paints, focus that
// follows the mouse when the focused window agrees, and a drag source that moves rows inside the
// view or hands them to other windows through the application's drag manager. CItemListView keeps
// one CListViewItem in every row's user-data word and hands every row event to it. CDragClient is
// what a dragging list view looks like to the drag manager and the drop targets.
#pragma once

#include "framework/app/drag_manager.h"
#include "framework/views/items/view_items.h"
#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/ctrlview.h"

#include <cstdint>
#include <memory>

// The framework list views' shared option: a process-wide byte, 1 when the program starts; the
// converter's main frame clears it while it makes its material bar. The list views report it
// through ProcessFlag; nothing else in the framework reads it.
class CQFListViewOptions {
public:
    static BYTE Get();
    static void Set(BYTE value);
};

class CExListView;
class CQFTBCUserChunkClients;

class CDragClient : public CDragClientInterface {
public:
    explicit CDragClient(CExListView* view) : view_(view) {}
    virtual ~CDragClient() = default;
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

    CExListView* GetView() const { return view_; }

private:
    CExListView* view_; // not owned
};

class CExListView : public CListView {
    DECLARE_DYNCREATE(CExListView)

public:
    // The creator's arguments: no styles, the large thumbnail size, 24 x 24 small pictures,
    // 32-bit colour and no masks.
    CExListView();
    CExListView(DWORD style, DWORD styleMask, DWORD exStyle, DWORD exStyleMask, CSize largeSize,
                UINT largeColour, bool largeMask, CSize smallSize, UINT smallColour, bool smallMask);
    ~CExListView() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    virtual BOOL DeleteAllItems();
    virtual void ApplyIconSpacing();
    virtual void SelectOnly(int row);
    virtual void Clear() { DeleteAllItems(); }
    virtual void GetIconSpacing(int& cx, int& cy);
    virtual void OnItemSelected(NMLISTVIEW*) {}
    virtual void OnItemDeselected(NMLISTVIEW*) {}
    virtual void OnItemDoubleClicked(LVITEMA&) {}
    virtual void OnItemActivated(LVITEMA&) {}
    virtual void OnCheckChanged(NMLISTVIEW*, UINT, UINT, bool) {}
    virtual void OnDragCancelled() {}
    virtual void DropOnSelf(int x, int y);
    virtual bool DropOnTarget(CWnd*, int, int) { return false; }
    virtual bool DragOverTarget(CWnd*, int, int) { return false; }
    virtual bool SetDragCursor(CWnd* target, int x, int y);
    virtual uintptr_t GetDragData1() { return 0; }
    virtual uintptr_t GetDragData2() { return 0; }
    virtual bool GetDragMaterial(qornvis::qvhMaterialWrapper*) { return false; }
    virtual void OnRowHook() {}
    virtual bool GetOverlayImages(int (&)[4], bool&, bool&) { return false; }
    virtual void InsertColumns() {}
    virtual void ConnectToolbar(intptr_t) {}
    virtual void Initialize();
    virtual bool AssignImageLists() { return true; }
    virtual bool UsesImageLists() { return AssignImageLists(); }
    // Answers the shared option of CQFListViewOptions.
    virtual bool ProcessFlag();
    virtual void DragName(CString& text) { text.Empty(); }
    virtual void DragReloadID(CString& text) { text.Empty(); }
    virtual int AddImage(bool large, Gdiplus::Image* picture, Gdiplus::ARGB background, bool ignored,
                         int width, int height);
    virtual bool IsOverlayFree(int n);
    virtual bool SetOverlayImage(int n, int image);
    virtual bool SetOverlayFromResources(int n, UINT largeResource, UINT smallResource);
    virtual void DragMove(int x, int y);
    virtual void DragHide();
    virtual bool HasColumnHeader() { return false; }
    virtual bool CanDrop(CWnd*, int, int) { return false; }
    virtual bool OnDragOver(CPoint screen, bool& overItself, bool& showImage);
    virtual bool CanDropOnSelf(CPoint) { return true; }
    virtual bool CanStartDrag() { return true; }
    virtual bool ShowDragImageOver(bool overItself) { return overItself; }
    virtual bool IsDragging() { return dragging_; }
    virtual bool CanBeginDrag();
    virtual CDragClient* CreateDragClient() { return new CDragClient(this); }
    virtual void OnItemChanged(NMLISTVIEW* change, LRESULT* result);
    virtual void PaintClient(HDC dc, UINT flags);
    virtual void OnContextMenu(CWnd*, int, int) {}
    virtual LRESULT OnIgnoreAccels(HWND* window);

    void SetDragToOthers(bool on) { dragToOthers_ = on; }
    void SetDragOntoItself(bool on) { dragOntoItself_ = on; }
    void SetShowDragImage(bool on) { showDragImage_ = on; }
    CImageList& GetLargeImageList() { return largeList_; }
    CImageList& GetSmallImageList() { return smallList_; }
    CSize GetLargeSize() const { return largeSize_; }
    CSize GetSmallSize() const { return smallSize_; }
    int GetOverlay(int n) const { return n >= 0 && n < 4 ? overlays_[n] : -1; }
    bool IsInitialized() const { return initialized_; }
    bool IsDragImageShown() const { return dragImageShown_; }
    // The user data of the dragged row (the dragged item for item list views).
    LPARAM GetDraggedData() const { return draggedRow_.lParam; }
    CDragClient* GetDragClient() const { return dragClient_.get(); }

    // Starts a drag of the row, as LVN_BEGINDRAG with the point in client coordinates does; the
    // answer the notification gets.
    LRESULT BeginRowDrag(NMLISTVIEW* notification);
    void EndRowDrag(bool drop);

protected:
    int OnCreate(LPCREATESTRUCTA cs);
    LRESULT OnWasSubclassed(WPARAM, LPARAM);
    LRESULT OnMayITakeFocus(WPARAM, LPARAM);
    LRESULT OnIgnoreAccelsMessage(WPARAM, LPARAM);
    LRESULT OnMouseMoveMessage(WPARAM, LPARAM);
    LRESULT OnLButtonUpMessage(WPARAM, LPARAM);
    LRESULT OnRightButtonMessage(WPARAM, LPARAM);
    LRESULT OnCaptureChangedMessage(WPARAM, LPARAM);
    LRESULT OnEndWithoutDropMessage(WPARAM, LPARAM);
    LRESULT OnEraseBackgroundMessage(WPARAM, LPARAM) { return 1; }
    LRESULT OnPaintMessage(WPARAM, LPARAM);
    LRESULT OnPrintClientMessage(WPARAM, LPARAM);
    LRESULT OnVScrollMessage(WPARAM, LPARAM);
    LRESULT OnSizeMessage(WPARAM, LPARAM);
    LRESULT OnContextMenuMessage(WPARAM, LPARAM);
    LRESULT OnDestroyMessage(WPARAM, LPARAM);
    void OnBeginDragReflect(NMHDR* header, LRESULT* result);
    void OnEndDragReflect(NMHDR* header, LRESULT* result);
    void OnItemChangedReflect(NMHDR* header, LRESULT* result);
    void OnItemActivateReflect(NMHDR* header, LRESULT* result);
    void OnDoubleClickReflect(NMHDR* header, LRESULT* result);
    void OnCustomDrawReflect(NMHDR* header, LRESULT* result);
    // Handling of a mouse move shared with derived views: the drag, else the focus request.
    void HandleMouseMove(WPARAM flags, LPARAM point);
    // The first selected row's record (state and user data); false without a selected row.
    bool ReadFirstSelected(LVITEMA& row);
    DECLARE_MESSAGE_MAP()

    bool dragToOthers_ = false;
    bool dragOntoItself_ = true;
    bool showDragImage_ = true;
    bool dragging_ = false;
    LVITEMA draggedRow_{};
    CImageList* dragImageList_ = nullptr;
    bool dragImageShown_ = false;
    CImageList largeList_;
    CImageList smallList_;
    CSize largeSize_;
    CSize smallSize_;
    UINT largeFlags_;
    UINT smallFlags_;
    int overlays_[4] = {-1, -1, -1, -1};
    bool overlayInLarge_ = false;
    bool overlayInSmall_ = false;
    DWORD exStyle_;
    DWORD exStyleMask_;
    DWORD style_;
    DWORD styleMask_;
    bool initialized_ = false;
    std::unique_ptr<CDragClient> dragClient_;

private:
    bool releasingCapture_ = false;
    CImageList dragImage_;
};

class CItemListView : public CExListView, public CItemListHost {
    DECLARE_DYNCREATE(CItemListView)

public:
    CItemListView();
    CItemListView(DWORD style, DWORD styleMask, DWORD exStyle, DWORD exStyleMask, CSize largeSize,
                  UINT largeColour, bool largeMask, CSize smallSize, UINT smallColour, bool smallMask);
    ~CItemListView() override;

    // Item hooks of the list view's operations.
    void OnItemSelected(NMLISTVIEW* change) override;
    void OnItemDeselected(NMLISTVIEW* change) override;
    void OnItemDoubleClicked(LVITEMA& row) override;
    void OnItemActivated(LVITEMA& row) override;
    void OnCheckChanged(NMLISTVIEW* change, UINT stateImage, UINT changed, bool ticked) override;
    bool DropOnTarget(CWnd* target, int x, int y) override;
    bool DragOverTarget(CWnd* target, int x, int y) override;
    bool SetDragCursor(CWnd* target, int x, int y) override;
    uintptr_t GetDragData1() override;
    uintptr_t GetDragData2() override;
    bool GetDragMaterial(qornvis::qvhMaterialWrapper* wrapper) override;
    void ConnectToolbar(intptr_t bandKey) override;
    void DragName(CString& text) override;
    void DragReloadID(CString& text) override;
    bool CanDrop(CWnd* target, int x, int y) override;
    void OnContextMenu(CWnd* window, int x, int y) override;
    BOOL PreTranslateMessage(MSG* message) override;

    // CItemListHost
    HWND GetListWindow() override { return m_hWnd; }
    int AddImage(bool large, Gdiplus::Image* picture, Gdiplus::ARGB background, bool ignored, int width,
                 int height) override {
        return CExListView::AddImage(large, picture, background, ignored, width, height);
    }
    void UpdateItem(CListViewItem* item) override;

    virtual int InsertItem(CListViewItem* item, int row, bool ticked);
    virtual void UpdateSubItem(CListViewItem* item, int column, int row);
    virtual void ShowBackgroundMenu(CWnd*, int, int) {}
    virtual void ShowItemMenu(CListViewItem* item, CWnd* window, int x, int y);
    virtual int GetDefaultSelection() { return -1; }
    virtual int FindItemById(const GUID& id);
    virtual int GetDispInfo(CListViewItem* item, NMLVDISPINFOA* info);
    // The six routed handlers, last and in this order, so that a derived view replaces each.
    virtual void ToggleViewMode();
    virtual void OnUpdateViewMode(CCmdUI* command);
    virtual void OnBeginLabelEdit(NMHDR* info, LRESULT* result);
    virtual void OnEndLabelEdit(NMHDR* info, LRESULT* result);
    virtual void OnGetDispInfo(NMHDR* info, LRESULT* result);
    virtual LRESULT OnUpdateData(WPARAM mode, LPARAM);

    int FindItem(CListViewItem* item);
    CListViewItem* GetItemAt(int row);
    CListViewItem* GetSelectedItem();
    CListViewItem* ItemFromPoint(CPoint client);
    int FindItemByNode(hierarchy::CHierNodeBase* node);
    void EnsureSelection();

    DWORD colour = 0xFFFFFF; // kept for derived views
    CQFTBCUserChunkClients* GetToolbarClients() const { return toolbarClients_; }

protected:
    LRESULT OnMouseMoveFixed(WPARAM, LPARAM);
    void OnDeleteItemReflect(NMHDR* header, LRESULT* result);
    void OnDeleteAllItemsReflect(NMHDR*, LRESULT* result) { *result = 0; }
    DECLARE_MESSAGE_MAP()

    CQFTBCUserChunkClients* toolbarClients_ = nullptr; // owned
};

namespace framework::views {
// The command of the list's view mode and the item command the Delete key runs.
constexpr UINT kToggleViewModeCommand = 2123;
constexpr UINT kDeleteItemCommand = 2206;
} // namespace framework::views
