// Shared by the benchmarks of the neutral model: one store for the program, and numbers as the text
// form writes them.
#pragma once

#include "libs/TviaMetaApi/metaread/metatreeapi.h"
#include "platform/catalog/metatree/meta_tree_store.h"

#include <cstdio>
#include <string>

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

} // namespace meta_bench
