// The items behind the rows of the framework's list and tree views. Each row carries one item in
// its user-data word; the item, not the view, knows the row's text, picture, overlay and check
// state, the commands of its context menu, and what activating, renaming, deleting or dragging
// the row does. Node items show a node of a hierarchy; node constructors (node_constructors.h)
// decide which item class a node gets.
#pragma once

#include "framework/hierarchy/hierarchy.h"
#include "framework/resources/resource_ids.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

#include <cstdint>
#include <memory>

namespace qornvis {
class qppPartList;
class qvhMaterialWrapper;
} // namespace qornvis

class CListViewItem;
class CTreeViewItem;

// Command numbers of the items' context menus; each menu text is the string of the same number.
namespace view_item_commands {
constexpr UINT kRename = IDS_ITEM_RENAME;
constexpr UINT kDeleteFailed = IDS_ITEM_DELETE_FAILED; // message
constexpr UINT kDelete = IDS_ITEM_DELETE;
constexpr UINT kProperties = IDS_ITEM_PROPERTIES;
constexpr UINT kPictureFromContent = IDS_ITEM_PICTURE_FROM_CONTENT;
constexpr UINT kDuplicate = IDS_ITEM_DUPLICATE;
constexpr UINT kPictureFromFile = IDS_ITEM_PICTURE_FROM_FILE;
constexpr UINT kExport = IDS_ITEM_EXPORT;
constexpr UINT kExtraA = IDS_ITEM_EXTRA_A;
constexpr UINT kExtraB = IDS_ITEM_EXTRA_B;
constexpr UINT kDuplicateNameFormat = IDS_ITEM_COPY_NAME; // string
constexpr UINT kShowReference = IDS_ITEM_SHOW_REFERENCE;
constexpr UINT kCopyReference = IDS_ITEM_COPY_REFERENCE;
constexpr UINT kReferenceMessage = IDS_ITEM_REFERENCE; // string
constexpr UINT kDeletePrompt = IDS_ITEM_DELETE_PROMPT; // string
} // namespace view_item_commands

// What an item needs of the list view that shows its row; the item list view implements it.
class CItemListHost {
public:
    virtual HWND GetListWindow() = 0;
    // Adds the picture to the large or small image list on the background colour, scaled to
    // width x height; the new index or -1.
    virtual int AddImage(bool large, Gdiplus::Image* picture, Gdiplus::ARGB background, bool ignored,
                         int width, int height) = 0;
    // Redraws the item's row.
    virtual void UpdateItem(CListViewItem* item) = 0;
    // The node whose row the view added last (hierarchical list views; null elsewhere).
    virtual hierarchy::CHierNodeBase* GetLastAddedNode() { return nullptr; }
    virtual void ClearLastAddedNode() {}

protected:
    ~CItemListHost() = default;
};

// What items need of the tree frame and the list frame that a hierarchy viewer pairs.
class CTreeFrameHost {
public:
    // Makes the node's tree row exist.
    virtual void RevealNode(hierarchy::CHierNodeBase* node) = 0;
    virtual int SelectNode(bool notify, hierarchy::CHierNodeBase* node, bool fallBack,
                           hierarchy::CHierNodeBase* object) = 0;

protected:
    ~CTreeFrameHost() = default;
};

class CListFrameHost {
public:
    virtual void ShowNode(bool notify, hierarchy::CHierNodeBase* node, uint32_t select,
                          hierarchy::CHierNodeBase* selectNode) = 0;
    virtual void OnNodeActivated(bool flag, hierarchy::CHierNodeBase* node) = 0;
    virtual void OnNodeSelected(hierarchy::CHierNodeBase* node) = 0;
    virtual void BeforeNavigate(hierarchy::CHierNodeBase* folder, bool select,
                                hierarchy::CHierNodeBase* object) = 0;
    virtual int AfterNavigate(hierarchy::CHierNodeBase* folder, bool select,
                              hierarchy::CHierNodeBase* object) = 0;
    virtual CItemListHost* GetListView() = 0;

protected:
    ~CListFrameHost() = default;
};

// The main frame's part in activating an object row: it opens the node.
class CNodeOpenHost {
public:
    virtual void OpenNode(hierarchy::CHierNodeBase* node, CTreeFrameHost* treeFrame,
                          CListFrameHost* listFrame, CItemListHost* view) = 0;

protected:
    ~CNodeOpenHost() = default;
};

// Moves a tree-and-list pair to the node: an object's folder is shown with the object selected.
int NavigateToNode(CTreeFrameHost* treeFrame, CListFrameHost* listFrame, bool notify,
                   hierarchy::CHierNodeBase* node, bool select);

// The thumbnail edge of list pictures: 64 x 64, the large one 96 x 96 when feature 113 is on at
// the first call (decided once per run).
CSize GetThumbnailSize(bool large);

class CViewItem {
public:
    virtual ~CViewItem() = default;
    virtual bool AllowsLabelEdit() { return false; }
    virtual bool HasContextMenu() { return true; }
    virtual bool IsCommandEnabled(UINT id) { return false; }
    // Whether any command of the menu is enabled; the two reference commands do not count.
    virtual bool HasCommands();
    virtual bool ExecuteCommand(UINT id);
    virtual void AppendCommands(HMENU menu);
    virtual void OnMenuCancelled() {}
    virtual UINT GetCommandTextId(UINT id) { return id; }
    // At the screen point, for the parent window; only when there is something to offer.
    virtual void ShowContextMenu(HWND parent, int x, int y);
};

class CTreeViewItem : public CViewItem {
public:
    virtual void OnItemDeleted() { delete this; }
    virtual void FillTreeItem(TVITEMA& item, HWND treeView, char* buffer, int size);
    virtual void OnSelect(bool notify) {}
    virtual void OnDeselect() {}
    virtual bool GetItemCheck() { return false; }
    virtual void SetItemCheck(bool state) {}
    virtual bool GetText(char* buffer, int size) = 0;
    virtual bool GetImage(int& image, HWND treeView) = 0;
    virtual bool GetText2(char* buffer, int size) { return false; }
    virtual bool GetText3(char* buffer, int size) { return false; }
    virtual hierarchy::CHierNodeBase* GetNodeOfItem() { return nullptr; }

protected:
    HWND treeView_ = nullptr;
};

class CListViewItem : public CViewItem {
public:
    ~CListViewItem() override;
    virtual bool AutoDelete() { return true; }
    virtual void OnItemDeleted();
    virtual void FillItem(LVITEMA& item, CItemListHost* view, char* buffer, int size);
    virtual void FillSubItem(LVITEMA& item, int column, CItemListHost* view, char* buffer, int size);
    virtual int GetDispText(NMLVDISPINFOA* info, CItemListHost* view) { return 0; }
    virtual int GetDispImage(NMLVDISPINFOA* info, CItemListHost* view) { return 0; }
    virtual bool HasOverlay() { return false; }
    virtual bool HasSubItem(int column) { return false; }
    virtual bool CanEditLabel() { return false; }
    virtual bool SetLabel(LPCSTR text) { return false; }
    virtual void Activate(bool flag) {}
    virtual void ActivateDefault() { Activate(false); }
    virtual void Select() {}
    virtual void Open() {}
    virtual void OnDoubleClick() { Open(); }
    virtual void OnItemVisible(HWND window) {}
    virtual bool CanDropOn(CWnd* target, int x, int y) { return false; }
    virtual bool DropOn(CWnd* target, int x, int y) { return false; }
    virtual bool DragOverTarget(CWnd* target, int x, int y) { return false; }
    // False leaves the cursor to the view.
    virtual bool SetDropCursor(CWnd* target, int x, int y) { return false; }
    virtual uintptr_t GetDragData1() { return 0; }
    virtual uintptr_t GetDragData2() { return 0; }
    virtual bool GetDragMaterial(qornvis::qvhMaterialWrapper* wrapper) { return false; }
    virtual void GetText(CString& text) { text.Empty(); }
    virtual void GetDescription(CString& text) { text.Empty(); }
    // Made from the text on first request (none for an empty text); the same entry afterwards.
    virtual qornvis::qppPartList* GetPartListEntry();
    virtual void Refresh();
    virtual bool UpdateData(bool save, bool keepGoing, bool& select) { return true; }
    virtual bool GetItemText(char* buffer, int size) = 0;
    virtual bool GetItemImage(int& image, CItemListHost* view) = 0;
    virtual bool GetSubItemText(int column, char* buffer, int size) { return false; }
    virtual bool GetSubItemImage(int column, int& image) { return false; }
    virtual hierarchy::CHierNodeBase* GetNode() { return nullptr; }

    CItemListHost* GetListView() const { return view_; }
    // The row that shows this item in its list control, -1 when none does.
    int FindRow() const;

protected:
    CItemListHost* view_ = nullptr;

private:
    std::unique_ptr<qornvis::qppPartList> partList_;
};

class CNodeLVItemBase : public CListViewItem {
public:
    CNodeLVItemBase(hierarchy::CHierNodeBase* node, CListFrameHost* listFrame, CTreeFrameHost* treeFrame);
    bool IsCommandEnabled(UINT id) override;
    bool ExecuteCommand(UINT id) override;
    int GetDispImage(NMLVDISPINFOA* info, CItemListHost* view) override;
    void GetText(CString& text) override;
    void GetDescription(CString& text) override;
    bool UpdateData(bool save, bool keepGoing, bool& select) override;
    bool GetItemText(char* buffer, int size) override;
    bool GetItemImage(int& image, CItemListHost* view) override;
    hierarchy::CHierNodeBase* GetNode() override { return node_.Get(); }

    // "*0;<database>;<row>;{GUID};" completed from the database, else the node data's key alone.
    CString GetReferenceText();
    CTreeFrameHost* GetTreeFrame() const { return treeFrame_; }
    CListFrameHost* GetListFrame() const { return listFrame_; }

protected:
    hierarchy::CHierNodeInterface* Data() const { return node_ ? node_->GetData() : nullptr; }

    hierarchy::CRef<hierarchy::CHierNodeBase> node_;
    CTreeFrameHost* treeFrame_;
    CListFrameHost* listFrame_;
    int32_t deferredImage_ = -1;
};

class CNodeLVItem : public CNodeLVItemBase {
public:
    using CNodeLVItemBase::CNodeLVItemBase;
    bool AutoDelete() override { return true; }
    bool IsCommandEnabled(UINT id) override;
    bool ExecuteCommand(UINT id) override;
    bool HasOverlay() override;
    bool CanEditLabel() override;
    bool SetLabel(LPCSTR text) override;
    void Activate(bool flag) override;
    void Select() override;
    void Open() override { Activate(true); }
    void Refresh() override;

    virtual void UpdateView();
    virtual bool CanLoadPicture() { return true; }
    virtual bool CanCopyChildPicture();
    virtual bool HasProperties() { return false; }
    virtual bool IsExtraAEnabled(bool writable) { return false; }
    virtual bool IsExtraBEnabled(bool writable) { return false; }
    virtual bool CanDuplicate(bool writable) { return false; }
    virtual bool CanExport(bool writable) { return false; }
    virtual bool StartRename();
    virtual bool LoadPictureFromFile();
    virtual bool CopyChildPicture();
    virtual bool DeleteNode();
    virtual bool EditProperties() { return false; }
    virtual bool DoExtraA() { return false; }
    virtual bool DoExtraB() { return false; }
    virtual bool Duplicate();
    virtual bool ExportNode();

protected:
    bool IsWritable();
};

// The folder variant: opening navigates into the folder.
class CNodeLVItemHier : public CNodeLVItem {
public:
    using CNodeLVItem::CNodeLVItem;
    bool HasProperties() override { return true; }
    bool EditProperties() override;
    void Open() override;
    virtual bool SelectOnOpen();
    virtual bool NotifyOnOpen() { return true; }
};

class CNodeTVItem : public CTreeViewItem {
public:
    CNodeTVItem(hierarchy::CHierNodeBase* node, CListFrameHost* listFrame);
    void OnSelect(bool notify) override;
    bool GetItemCheck() override;
    void SetItemCheck(bool state) override;
    bool GetText(char* buffer, int size) override;
    bool GetImage(int& image, HWND treeView) override { return false; }
    bool GetText2(char* buffer, int size) override;
    bool GetText3(char* buffer, int size) override;
    hierarchy::CHierNodeBase* GetNodeOfItem() override { return node_.Get(); }
    hierarchy::CHierNodeBase* GetNode() const { return node_.Get(); }

private:
    hierarchy::CRef<hierarchy::CHierNodeBase> node_;
    CListFrameHost* listFrame_;
};

namespace framework::views::testing {
// The large thumbnail size is decided again at the next call. Reset before every test.
void ResetThumbnailSize();
} // namespace framework::views::testing
