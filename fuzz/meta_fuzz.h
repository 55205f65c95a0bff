// Shared by the fuzz targets of the neutral model: one store for the whole run, the trap that marks
// a broken promise, and the walk over the nodes a document had before the operations ran.
#pragma once

#include "libs/TviaMetaApi/metaread/metatreeapi.h"
#include "platform/catalog/metatree/meta_tree_store.h"

#include <cstdint>
#include <unordered_set>

namespace meta_fuzz {

inline metaTreeApi* Store() {
    static platform::catalog::MetaTreeStorePtr store = platform::catalog::createMetaTreeStore();
    return store.get();
}

inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// The next node in pre-order, found after the current one's operations: they may replace its
// children (a point rewritten with another number of values) but never the node, its ancestors or
// their other children.
inline metaTreePtrT Next(metaTreeApi* api, metaTreePtrT n, metaTreePtrT root) {
    metaTreePtrT next = nullptr;
    api->firstChild(n, &next);
    while (!next && n) {
        if (n == root) return nullptr;
        api->nextSibling(n, &next);
        if (!next) api->parentNode(n, &n);
    }
    return next;
}

// The identities of the document's own nodes: members the operations create are passed over, or
// every visit would create more.
inline std::unordered_set<uint64_t> OwnNodes(metaTreeApi* api, metaTreePtrT root) {
    std::unordered_set<uint64_t> own;
    for (metaTreePtrT n = root; n; n = Next(api, n, root)) {
        uint64_t id = 0;
        api->nodeIdentity(n, &id);
        own.insert(id);
    }
    return own;
}

inline bool IsOwn(metaTreeApi* api, const std::unordered_set<uint64_t>& own, metaTreePtrT n) {
    uint64_t id = 0;
    api->nodeIdentity(n, &id);
    return own.count(id) != 0;
}

} // namespace meta_fuzz
