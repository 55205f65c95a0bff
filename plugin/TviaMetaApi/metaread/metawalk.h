// Inside the meta-object core: the store's links and number reads as plain results (null, false or 0
// where the store has none), for the walks over a tree.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

#include <cstddef>

namespace meta_detail {

inline metaTreePtrT firstChild(metaTreeApi* api, metaTreePtrT node) {
    metaTreePtrT c = nullptr;
    api->firstChild(node, &c);
    return c;
}

inline metaTreePtrT nextSibling(metaTreeApi* api, metaTreePtrT node) {
    metaTreePtrT s = nullptr;
    api->nextSibling(node, &s);
    return s;
}

inline metaTreePtrT previousSibling(metaTreeApi* api, metaTreePtrT node) {
    metaTreePtrT s = nullptr;
    api->previousSibling(node, &s);
    return s;
}

inline metaTreePtrT parentOf(metaTreeApi* api, metaTreePtrT node) {
    metaTreePtrT p = nullptr;
    api->parentNode(node, &p);
    return p;
}

inline bool isNumber(metaTreeApi* api, metaTreePtrT node) {
    int32_t yes = 0;
    api->nodeIsNumber(node, &yes);
    return yes != 0;
}

inline double numberOf(metaTreeApi* api, metaTreePtrT node) {
    double v = 0.0;
    api->nodeNumber(node, &v);
    return v;
}

// The pre-order step that passes over n's subtree: n's next sibling, else the next sibling of its
// nearest ancestor that has one. `depth` counts the levels below the walk's start and follows the
// step; the walk never climbs above the start, and at the start's level it goes on along the
// start's chain unless `onlyStart`. Null when the walk is done.
inline metaTreePtrT skipSubtree(metaTreeApi* api, metaTreePtrT n, size_t& depth, bool onlyStart) {
    for (;;) {
        if (depth == 0) return onlyStart ? nullptr : nextSibling(api, n);
        if (metaTreePtrT next = nextSibling(api, n)) return next;
        n = parentOf(api, n);
        --depth;
    }
}

} // namespace meta_detail
