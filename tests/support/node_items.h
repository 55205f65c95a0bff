// What the hierarchy tests and the demo put into the tree and the list: a node constructor that
// makes the plain node items, and a folder's pictures as thumbnails of the list's large size.
#pragma once

#include "framework/views/items/node_constructors.h"
#include "framework/views/items/view_items.h"
#include "tests/support/texture_thumbnails.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wq5test {

class NodeItemsConstructor : public CQFNodeConstructorImpl {
public:
    CTreeViewItem* CreateFolderTreeItem(hierarchy::CHierNodeBase* node) override {
        return new CNodeTVItem(node, GetListFrame());
    }
    CListViewItem* CreateObjectListItem(hierarchy::CHierNodeBase* node) override {
        return new CNodeLVItem(node, GetListFrame(), GetTreeFrame());
    }
};

inline std::vector<std::pair<std::string, std::unique_ptr<Gdiplus::Bitmap>>>
ListThumbnails(const char* folder) {
    const CSize size = GetThumbnailSize(true);
    return TextureThumbnails(folder, size.cx, size.cy);
}

} // namespace wq5test
