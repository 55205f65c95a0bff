// Inside the parametric model: content indexes for the location and feature-vector lookups of one
// operation. A transform or scale of a model, a model instance, a feature or an annotation looks up
// an equal location and vector for every instance it moves; each lookup walks the whole collection.
// While a scope is open on a document, the lookups go through an index built at the first lookup
// and kept up to date with what the operation appends. When the scope closes the index is kept with
// the store's change stamp: the next scope on the same document reuses it only when nothing in the
// store changed in between (a model's instances moved one after the other build it once), and any
// other scope drops it.
//
// The answer is the linear walk's: the first entity (in collection order) whose exact part equals
// the probe's and whose every value is within 1e-8 of the probe's (a value that is not a finite
// number matching nothing). Entities the walk would complete (a member missing that the walk
// creates) are matched by the walk's own test, in order, up to the index's answer, so the members
// the walk would have created are created, and no others. Inside a scope the operation only appends
// locations and vectors; an entity already indexed is never changed in place.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace param_lookup {

// What a lookup compares: the exact part byte for byte, the values each within 1e-8.
struct KeyS {
    std::string exact;
    std::vector<double> values;
};

// Appends the raw bytes of a value to an exact part.
template <class T> void appendExact(std::string& exact, const T& value) {
    exact.append(reinterpret_cast<const char*>(&value), sizeof value);
}

enum class KindE : int32_t { locations = 0, vectors = 1 };

// The entity's key as the walk's test reads it, without creating anything; false when the entity
// lacks a member that the walk's test would create.
using ReadKeyF = bool (*)(metaTreeApi* api, metaTreePtrT entity, KeyS* key);

// Opens the operation's indexes on a document for the life of the scope. A scope inside an open
// one on the same document uses the outer indexes; one on another document does nothing.
class ScopeC {
public:
    explicit ScopeC(metaTreePtrT document);
    ~ScopeC();
    ScopeC(const ScopeC&) = delete;
    ScopeC& operator=(const ScopeC&) = delete;

private:
    bool opened_ = false;
};

// Whether a scope is open on the document.
bool applies(metaTreePtrT document);

// When a scope is open on the document: the lookup's answer (the entity's number or -1) through the
// index of that kind over the collection, and true. False when no scope applies; the caller walks.
bool find(metaTreePtrT document, KindE kind, metaTreeApi* api, metaTreePtrT collection, const KeyS& probe,
          ReadKeyF read, const std::function<bool(metaTreePtrT)>& walkTest, int32_t* result);

// Tests compare the indexed lookups with the walk: false makes every lookup walk.
void setIndexEnabled(bool enabled);

} // namespace param_lookup
