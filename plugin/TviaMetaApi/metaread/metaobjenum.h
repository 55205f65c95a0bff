// metaObjEnumC: walks the children of a node once each, in chain order, while model code removes,
// inserts and replaces them. Visited children are remembered by their serial; when the parent's
// chain of children changes (the store's childChanges), the walk goes on with the first child not
// visited yet. A fixed enumerator ignores
// changes and simply follows the sibling chain.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <cstdint>

class metaObjEnumCPrivate;

class metaObjEnumC {
public:
    // Empty: no parent, no current child.
    metaObjEnumC();
    // Started at `first` (the walk covers first and the siblings after it).
    explicit metaObjEnumC(metaTreePtrT first, int32_t fixed = 0);
    // Started again at the other's current child; fixed as the other's, or as given.
    metaObjEnumC(const metaObjEnumC& other);
    metaObjEnumC(const metaObjEnumC& other, int32_t fixed);
    metaObjEnumC& operator=(const metaObjEnumC& other);
    // Started at the node; fixed is kept.
    metaObjEnumC& operator=(metaTreePtrT node);
    ~metaObjEnumC();

    metaTreePtrT current();
    int32_t isValid();
    // 1 when there is a current child afterwards.
    int32_t next();
    int32_t hasNext();
    int32_t isNamed(const char* key);
    int32_t isNamed(const mzComStringC& key);
    // chainLength from the current child.
    int32_t countFromCurrent();
    // Start again at the parent's first child.
    void restart();
    // Start again at the node; it is entered as visited only when mark is set.
    void resetTo(metaTreePtrT node, int32_t mark);

    int32_t isFixed() const;

private:
    metaObjEnumCPrivate* d;
};
