// Shared by the fuzz targets of the neutral model: one store for the whole run, the trap that marks
// a broken promise, and the walk over the nodes a document had before the operations ran.
#pragma once

#include "platform/catalog/metatree/meta_tree_store.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace meta_fuzz {

inline metaTreeApi* Store() {
    static platform::catalog::MetaTreeStorePtr store = platform::catalog::createMetaTreeStore();
    return store.get();
}

// The input parsed with its hooks into doc, on the run's store; false when the store cannot read it.
inline bool Parse(const uint8_t* data, size_t size, metaObjectC& doc) {
    mz_testing::SetMetaTreeApi(Store());
    const std::string text(reinterpret_cast<const char*>(data), size);
    doc.setNode(metaObjectC(text.c_str(), 0, 1).getNode(), 1);
    return doc.getNode() != nullptr;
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

// The nodes of the tree below root, root included.
inline int64_t CountNodes(metaTreeApi* api, metaTreePtrT root) {
    int64_t n = 0;
    for (metaTreePtrT m = root; m; m = Next(api, m, root))
        ++n;
    return n;
}

// Runs f on each node the document had before f first ran, in pre-order; the next node is found after
// f has run on the current one.
template <class F> void ForEachOwnNode(metaTreePtrT root, F&& f) {
    metaTreeApi* api = Store();
    const std::unordered_set<uint64_t> own = OwnNodes(api, root);
    for (metaTreePtrT n = root; n; n = Next(api, n, root))
        if (IsOwn(api, own, n)) f(n);
}

} // namespace meta_fuzz
