// The framework's tree views. CExTreeView is a tree control view with style masks, an image list,
// optional check boxes and a background painted by the enclosing dialog or dialog container.
// CItemTreeView keeps one CTreeViewItem in every tree item's user data and hands selection,
// expansion, deletion, check state and the context menu to it. CHTreeView is the folder half of
// the folder browser: it mirrors the folder nodes of a hierarchy, fills levels lazily when they
// are opened and follows the hierarchy's notifications.
#pragma once

#include "framework/hierarchy/hierarchy.h"
#include "framework/views/items/node_constructors.h"
#include "platform/mfc/ctrlview.h"

#include <cstdint>
#include <optional>

class CExTreeView : public CTreeView {
    DECLARE_DYNAMIC(CExTreeView)

public:
    CExTreeView(DWORD style, DWORD styleMask, DWORD exStyle, DWORD exStyleMask, CSize imageSize,
                UINT colourFlags, bool mask);
    ~CExTreeView() override = default;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    virtual BOOL DeleteAllItems();
    virtual bool HasCheckBoxes() { return false; }
    virtual void VisitAll();
    virtual void VisitSiblings(HTREEITEM item);
    virtual HTREEITEM ItemFromPoint(CPoint client);
    virtual void VisitItem(HTREEITEM item) = 0;

    CImageList& GetImageList() { return imageList_; }
    COLORREF GetBackgroundColour() const { return background_; }

protected:
    int OnCreate(LPCREATESTRUCTA cs);
    LRESULT OnEraseBackgroundMessage(WPARAM wParam, LPARAM);
    LRESULT OnVScrollMessage(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    CImageList imageList_;
    CSize imageSize_;
    COLORREF background_ = 0xFFFFFF;
    UINT imageFlags_;
    DWORD exStyle_;
    DWORD exStyleMask_;
    DWORD style_;
    DWORD styleMask_;
};

class CItemTreeView : public CExTreeView {
    DECLARE_DYNCREATE(CItemTreeView)

public:
    // The creator's arguments: buttons, lines, lines at the root and selection always shown,
    // 20 x 20 pictures in 32-bit colour.
    CItemTreeView();
    CItemTreeView(DWORD style, DWORD styleMask, DWORD exStyle, DWORD exStyleMask, CSize imageSize,
                  UINT colourFlags, bool mask);

    void VisitItem(HTREEITEM item) override;

    virtual HTREEITEM InsertItem(CTreeViewItem* item, HTREEITEM parent, bool hasChildren);
    virtual void OnExpanding(TVITEMA&, UINT) {}
    virtual void OnSelChanged(TVITEMA& item, bool selected);
    virtual void ApplyChecks();
    virtual bool NotifyOnSelect() { return false; }
    virtual CTreeViewItem* ItemAtPoint(CPoint client);

    CTreeViewItem* GetItemOf(HTREEITEM item) const;

protected:
    void OnSelChangedReflect(NMHDR* header, LRESULT* result);
    void OnDeleteItemReflect(NMHDR* header, LRESULT* result);
    void OnItemExpandingReflect(NMHDR* header, LRESULT* result);
    LRESULT OnContextMenuMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CHTreeView : public CItemTreeView {
    DECLARE_DYNAMIC(CHTreeView)

public:
    // depth: the tree frame's expansion depth, kept but not read (SetHierarchy's depth counts).
    CHTreeView(bool checkBoxes, bool showObjects, uint32_t depth);
    ~CHTreeView() override;

    bool HasCheckBoxes() override { return checkBoxes_; }
    void OnExpanding(TVITEMA& item, UINT action) override;
    void OnSelChanged(TVITEMA& item, bool selected) override;
    bool NotifyOnSelect() override { return selectingByCode_ ? notifyOnSelect_ : true; }

    virtual int SelectNode(bool notify, hierarchy::CHierNodeBase* node, bool fallBack, uintptr_t ignored = 0);
    virtual void RefreshNode(hierarchy::CHierNodeBase* node);
    virtual void OnDropHighlight(HTREEITEM) {}
    virtual void SetDropHighlight(HTREEITEM item, bool notify);
    virtual CNodeConstrInterface* GetConstructor() { return constructor_; }
    virtual void OnNodeAdded(hierarchy::CHierNodeBase* node);
    virtual void OnNodeRemoved(hierarchy::CHierNodeBase* node, hierarchy::CHierNodeBase* parent);
    virtual void OnNodeMoved(hierarchy::CHierNodeBase* node, hierarchy::CHierNodeBase* oldParent,
                             hierarchy::CHierNodeBase* newParent);

    void SetHierarchy(hierarchy::CHierarchy* hierarchy, CNodeConstrInterface* constructor, int depth);
    bool RevealNode(hierarchy::CHierNodeBase* node);
    hierarchy::CHierNodeBase* GetSelectedNode();
    void GoRoot();
    void GoUp();
    bool CanGoRoot();
    bool CanGoUp();
    HTREEITEM FindTreeItem(hierarchy::CHierNodeBase* node);

    hierarchy::CHierarchy* GetHierarchy() const { return hierarchy_.Get(); }
    uint32_t GetFrameDepth() const { return frameDepth_; }

protected:
    HTREEITEM AddFolder(hierarchy::CHierNodeBase* node, HTREEITEM parent, bool expand, int depth);
    int AddChildren(hierarchy::CHierNodeBase* node, HTREEITEM parent, bool expand, int depth);
    HTREEITEM AddObject(hierarchy::CHierNodeBase* node, HTREEITEM parent);
    void FillChildrenOf(CTreeViewItem* item, HTREEITEM treeItem);
    void ExpandToDepth(hierarchy::CHierNodeBase* node, int level, int depth);
    void AddNodeToTree(hierarchy::CHierNodeBase* node, bool expand, int depth);
    hierarchy::CHierNodeBase* NodeOf(HTREEITEM item) const;

private:
    bool Feature(int number, std::optional<bool>& remembered);
    HTREEITEM FindBelow(HTREEITEM first, hierarchy::CHierNodeBase* node) const;

    hierarchy::CRef<hierarchy::CHierarchy> hierarchy_;
    CNodeConstrInterface* constructor_ = nullptr; // counted
    bool checkBoxes_;
    bool showObjects_;
    bool selectingByCode_ = false;
    bool fallBack_ = false;
    bool notifyOnSelect_ = false;
    uint32_t frameDepth_;
    std::optional<bool> selectFirst_; // feature 143
    std::optional<bool> loadFirst_;   // feature 144
};
