// Node constructors: the objects a hierarchy viewer hands to its tree and list views, which make
// the item of every node row (folder or object, tree or list) and answer the views' questions
// about extra rows, new nodes, extra commands and the item cache.
#pragma once

#include "framework/views/items/view_items.h"

#include <map>
#include <vector>

class CQDBDatabase;

// A caller that wants an object's list item asks GetObjectListItem, which may hand out a kept
// item; CreateObjectListItem is the step behind it that makes a new one.
class CNodeConstrInterface {
public:
    virtual long AddRef() = 0;
    virtual long Release() = 0;
    virtual void Delete() = 0;
    // Call this before asking for items: the frames given here are passed on to the items as they
    // are made, and a later Init does not reach items that already exist.
    virtual void Init(CTreeFrameHost* treeFrame, CListFrameHost* listFrame) = 0;
    virtual void GetInit(CTreeFrameHost*& treeFrame, CListFrameHost*& listFrame) = 0;
    virtual CTreeViewItem* CreateFolderTreeItem(hierarchy::CHierNodeBase* node) = 0;
    virtual CTreeViewItem* CreateObjectTreeItem(hierarchy::CHierNodeBase* node) = 0;
    virtual CListViewItem* CreateFolderListItem(hierarchy::CHierNodeBase* node) = 0;
    virtual CListViewItem* CreateObjectListItem(hierarchy::CHierNodeBase* node) = 0;
    virtual CListViewItem* GetObjectListItem(hierarchy::CHierNodeBase* node) = 0;
    // Rows the hierarchical list view puts before and after a folder's objects.
    virtual void AddLeadingItems(hierarchy::CHierNodeBase* node, std::vector<CListViewItem*>& items) = 0;
    virtual void AddTrailingItems(hierarchy::CHierNodeBase* node, std::vector<CListViewItem*>& items) = 0;
    virtual bool CanCreateNewNode(int kind, hierarchy::CHierNodeBase* node) = 0;
    virtual hierarchy::CHierNodeBase* CreateNewNode(int kind, hierarchy::CHierNodeBase* node) = 0;
    virtual bool SupportsFlatMode() = 0;
    virtual bool ViewerQuery() = 0;
    virtual bool AllowsCommandBroadcast(UINT command) = 0;
    virtual bool IsItemVisibleHookOn() = 0;
    virtual bool ForcesContent() = 0;
    virtual bool ForcesLarge() = 0;
    virtual void AppendExtraCommands(UINT firstId, HMENU menu) = 0;
    virtual void ExecuteExtraCommand(int index) = 0;
    virtual bool IsCommand2224Enabled() = 0;
    virtual bool RunCommand2224() = 0;
    virtual bool CanConnect() = 0;
    virtual bool Connect() = 0;
    virtual bool IsCommand2241Enabled() = 0;
    virtual ~CNodeConstrInterface() = default;
    // Keeps an object item for reuse (false: not kept, the caller still owns it).
    virtual bool CacheItem(CListViewItem* item) = 0;
    // Removes the item from the cache and passes ownership to the caller; null when nothing is
    // kept for the node.
    virtual CListViewItem* TakeCachedItem(hierarchy::CHierNodeBase* node) = 0;
    // Gates both CacheItem and TakeCachedItem. The answer should stay the same for the
    // constructor's lifetime: if it turns false, items already kept can no longer be taken out and
    // wait for the destructor.
    virtual bool UsesItemCache() = 0;
};

// Supplies the frame pointers and the item cache, and leaves reference counting and the making of
// items to derived classes.
class CQFNodeConstructor : public CNodeConstrInterface {
public:
    ~CQFNodeConstructor() override;
    // Keeps plain pointers without owning the frames.
    void Init(CTreeFrameHost* treeFrame, CListFrameHost* listFrame) override {
        treeFrame_ = treeFrame;
        listFrame_ = listFrame;
    }
    void GetInit(CTreeFrameHost*& treeFrame, CListFrameHost*& listFrame) override {
        treeFrame = treeFrame_;
        listFrame = listFrame_;
    }
    CListViewItem* GetObjectListItem(hierarchy::CHierNodeBase* node) override;
    bool ViewerQuery() override { return false; }
    bool AllowsCommandBroadcast(UINT) override { return true; }
    bool IsItemVisibleHookOn() override { return false; }
    void AppendExtraCommands(UINT, HMENU) override {}
    void ExecuteExtraCommand(int) override {}
    bool CacheItem(CListViewItem* item) override;
    CListViewItem* TakeCachedItem(hierarchy::CHierNodeBase* node) override;
    // With this default CacheItem refuses every item and GetObjectListItem creates a new one each
    // time; a derived class turns the cache on by returning true.
    bool UsesItemCache() override { return false; }

    CTreeFrameHost* GetTreeFrame() const { return treeFrame_; }
    CListFrameHost* GetListFrame() const { return listFrame_; }

private:
    CTreeFrameHost* treeFrame_ = nullptr;
    CListFrameHost* listFrame_ = nullptr;
    // Holds at most one item per node, and never an item that has been handed out, since taking
    // one erases its entry.
    std::map<hierarchy::CHierNodeBase*, CListViewItem*> cache_; // owned
};

// Reference counted from 0; the defaults of every remaining operation.
class CQFNodeConstructorImpl : public CQFNodeConstructor {
public:
    // The count starts at 0, so a new object belongs to nobody until the first AddRef, which
    // returns 1.
    long AddRef() override { return ++refs_; }
    long Release() override { return hierarchy::ReleaseCounted(this, refs_); }
    // Destroys the object whatever the count is, so it must have been made with new.
    void Delete() override { delete this; }
    void DeleteThis() { Delete(); }
    // CreateFolderTreeItem and CreateObjectListItem stay pure virtual here, so a concrete
    // constructor has to supply at least those two.
    CTreeViewItem* CreateObjectTreeItem(hierarchy::CHierNodeBase* node) override;
    CListViewItem* CreateFolderListItem(hierarchy::CHierNodeBase* node) override;
    void AddLeadingItems(hierarchy::CHierNodeBase*, std::vector<CListViewItem*>&) override {}
    void AddTrailingItems(hierarchy::CHierNodeBase*, std::vector<CListViewItem*>&) override {}
    // Goes together with CreateNewNode, which returns null: a class that allows new nodes has to
    // override both.
    bool CanCreateNewNode(int, hierarchy::CHierNodeBase*) override { return false; }
    hierarchy::CHierNodeBase* CreateNewNode(int, hierarchy::CHierNodeBase*) override { return nullptr; }
    bool SupportsFlatMode() override { return false; }
    bool ForcesContent() override { return false; }
    bool ForcesLarge() override { return false; }
    bool IsCommand2224Enabled() override { return false; }
    bool RunCommand2224() override { return false; }
    bool CanConnect() override { return false; }
    bool Connect() override { return false; }
    bool IsCommand2241Enabled() override { return false; }

private:
    long refs_ = 0;
};

// A constructor over a database: holds a reference to it for its lifetime.
class CQFNodeConstructorDB : public CQFNodeConstructorImpl {
public:
    // A null database is accepted; GetDatabase then returns null and there is nothing to release.
    explicit CQFNodeConstructorDB(CQDBDatabase* database);
    ~CQFNodeConstructorDB() override;
    // Reverses the default of CQFNodeConstructor, which allows the broadcast for every command.
    bool AllowsCommandBroadcast(UINT) override { return false; }
    CQDBDatabase* GetDatabase() const { return database_; }

private:
    CQDBDatabase* database_ = nullptr; // counted
};
