// The binding of the catalog framework's meta-tree store: the export getIMetaTreeApi of the module
// "TviaMetaApi", resolved once into a process-wide pointer.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

inline constexpr char kMetaTreeApiExport[] = "getIMetaTreeApi";

// The store, or null when the module or its export is missing. While it is missing every call looks
// again; the fatal message is shown on the first failure only, and callers treat null as "no store"
// (views answer as views without a node).
metaTreeApi* getMetaTreeApi();
// Resolves the export and lets it fill the pointer; shows the fatal message when it cannot.
void loadMetaTreeApi();

namespace mz_testing {
// Makes getMetaTreeApi answer this store until the next test reset (null: resolve the module again).
void SetMetaTreeApi(metaTreeApi* api);
} // namespace mz_testing
