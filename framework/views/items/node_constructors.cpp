/*
 * Makes tree and list items tied to the constructor's two frames and can keep object items for
 * reuse. GetObjectListItem asks the cache first and creates an item on a miss. A kept item belongs
 * to the constructor until TakeCachedItem hands it out; those still kept at the end are deleted by
 * the destructor.
 */
#include "framework/views/items/node_constructors.h"

#include "persistence/db/database.h"

CQFNodeConstructor::~CQFNodeConstructor() {
    for (auto& [node, item] : cache_) {
        delete item;
    }
}

CListViewItem* CQFNodeConstructor::GetObjectListItem(hierarchy::CHierNodeBase* node) {
    if (CListViewItem* cached = TakeCachedItem(node)) {
        return cached;
    }
    return CreateObjectListItem(node);
}

bool CQFNodeConstructor::CacheItem(CListViewItem* item) {
    if (!UsesItemCache() || item == nullptr || item->GetNode() == nullptr) {
        return false;
    }
    // emplace leaves an existing entry alone, so a second item for the same node is refused and
    // stays with the caller.
    auto [at, added] = cache_.emplace(item->GetNode(), item);
    return added;
}

CListViewItem* CQFNodeConstructor::TakeCachedItem(hierarchy::CHierNodeBase* node) {
    if (!UsesItemCache()) {
        return nullptr;
    }
    auto at = cache_.find(node);
    if (at == cache_.end()) {
        return nullptr;
    }
    CListViewItem* item = at->second;
    cache_.erase(at);
    return item;
}

CTreeViewItem* CQFNodeConstructorImpl::CreateObjectTreeItem(hierarchy::CHierNodeBase* node) {
    return new CNodeTVItem(node, GetListFrame());
}

CListViewItem* CQFNodeConstructorImpl::CreateFolderListItem(hierarchy::CHierNodeBase* node) {
    return new CNodeLVItemHier(node, GetListFrame(), GetTreeFrame());
}

CQFNodeConstructorDB::CQFNodeConstructorDB(CQDBDatabase* database) {
    if (database == nullptr) {
        return;
    }
    try {
        database->AddRef();
        // Stored only after AddRef has returned, so the destructor releases no reference that was
        // not taken.
        database_ = database;
    } catch (...) {
        database_ = nullptr;
    }
}

CQFNodeConstructorDB::~CQFNodeConstructorDB() {
    hierarchy::SafeRelease(database_);
}
