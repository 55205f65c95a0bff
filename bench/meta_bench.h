// Shared by the benchmarks of the neutral model: one store for the program, and numbers as the text
// form writes them.
#pragma once

#include "platform/catalog/metatree/meta_tree_store.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace meta_bench {

struct StoreS {
    platform::catalog::MetaTreeStorePtr store = platform::catalog::createMetaTreeStore();
    StoreS() { mz_testing::SetMetaTreeApi(store.get()); }
};

inline StoreS& TheStore() {
    static StoreS s;
    return s;
}

inline std::string Num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    return buffer;
}

// The nodes of the tree below root, root included.
inline int64_t CountNodes(metaTreePtrT root) {
    metaTreeApi* api = getMetaTreeApi();
    int64_t n = 0;
    std::vector<metaTreePtrT> next{root};
    while (!next.empty()) {
        metaTreePtrT node = next.back();
        next.pop_back();
        ++n;
        for (metaTreePtrT c = meta_detail::firstChild(api, node); c; c = meta_detail::nextSibling(api, c))
            next.push_back(c);
    }
    return n;
}

} // namespace meta_bench
