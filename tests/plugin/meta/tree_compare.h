// Trees compared node by node: the same names, strings and shape, numbers within a relative tolerance.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace wq5test {

// An empty string when the subtrees agree, else where they first differ.
inline std::string CompareTrees(metaTreeApi* api, metaTreePtrT a, metaTreePtrT b, double relative) {
    // Levels below the two start nodes. One counter serves both trees because they move in step,
    // so the walk needs no recursion.
    size_t depth = 0;
    long index = 0;
    while (a && b) {
        ++index;
        int32_t na = 0, nb = 0;
        api->nodeIsNumber(a, &na);
        api->nodeIsNumber(b, &nb);
        if (na != nb) return "kinds differ at node " + std::to_string(index);
        if (na) {
            double x = 0, y = 0;
            api->nodeNumber(a, &x);
            api->nodeNumber(b, &y);
            // Negating the <= makes a NaN on either side count as a difference. Two equal
            // infinities also subtract to NaN, and x != y lets them pass. With relative 0.01, 100
            // and 101 agree, since 1 <= 1.01.
            if (!(std::fabs(x - y) <= relative * std::max(std::fabs(x), std::fabs(y))) && x != y)
                return "numbers differ at node " + std::to_string(index) + ": " + std::to_string(x) + " " +
                       std::to_string(y);
        } else {
            std::u16string ta, tb;
            api->appendOwnText(a, &ta);
            api->appendOwnText(b, &tb);
            if (ta != tb) return "nodes differ at node " + std::to_string(index);
        }
        metaTreePtrT ca = meta_detail::firstChild(api, a), cb = meta_detail::firstChild(api, b);
        // The ! reduces each pointer to present or absent, as the nodes of two trees have
        // different addresses.
        if (!ca != !cb) return "children differ at node " + std::to_string(index);
        if (ca) {
            a = ca, b = cb, ++depth;
            continue;
        }
        for (;;) {
            // Tested before the siblings are asked for, so whatever follows the start nodes under
            // their own parents is not compared.
            if (depth == 0) return {};
            metaTreePtrT sa = meta_detail::nextSibling(api, a), sb = meta_detail::nextSibling(api, b);
            if (!sa != !sb) return "siblings differ after node " + std::to_string(index);
            if (sa) {
                a = sa, b = sb;
                break;
            }
            a = meta_detail::parentOf(api, a), b = meta_detail::parentOf(api, b), --depth;
        }
    }
    // Two null trees agree; a single null one does not.
    return a == b ? std::string() : "one tree is empty";
}

} // namespace wq5test
