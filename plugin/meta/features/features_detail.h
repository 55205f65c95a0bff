// Inside the feature model: reads that create nothing, for the lookups and walks over features.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/meta/features/featgen.h"

#include <string>
#include <string_view>
#include <vector>

namespace features_detail {

// What the feature's class replaces itself (0 when none serves the tag), its history left out.
uint32_t classRenameReference(m3dFeatGenC& feature, const mzComStringC& oldName, const mzComStringC& newName);

// The node's name when it is a name token, else empty.
inline std::u16string_view tagOf(metaTreeApi* api, metaTreePtrT node) {
    // The store answers a name only for name tokens: one call, not a kind test and a read.
    if (!node) return {};
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (api->nodeName(node, &text, &length) != 0 || !text || length <= 0) return {};
    return {text, static_cast<size_t>(length)};
}

// The first child of node named key; null when none.
inline metaTreePtrT childNamed(metaTreeApi* api, metaTreePtrT node, std::u16string_view key) {
    for (metaTreePtrT c = meta_detail::firstChild(api, node); c; c = meta_detail::nextSibling(api, c))
        if (tagOf(api, c) == key) return c;
    return nullptr;
}

// The string the member key of node holds; empty (and nothing created) when there is none.
inline std::u16string_view stringMember(metaTreeApi* api, metaTreePtrT node, std::u16string_view key) {
    metaTreePtrT member = childNamed(api, node, key);
    metaTreePtrT value = member ? meta_detail::firstChild(api, member) : nullptr;
    if (!value) return {};
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (api->nodeString(value, &text, &length) != 0 || !text || length <= 0) return {};
    return {text, static_cast<size_t>(length)};
}

inline std::u16string_view nameOf(metaTreeApi* api, metaTreePtrT node) {
    return stringMember(api, node, u"NAME");
}

inline mzComStringC toCom(std::u16string_view s) {
    return mzComStringC(s.data(), static_cast<int32_t>(s.size()));
}

// The direct children of a node, in order.
inline std::vector<metaTreePtrT> childrenOf(metaTreeApi* api, metaTreePtrT node) {
    std::vector<metaTreePtrT> out;
    for (metaTreePtrT c = meta_detail::firstChild(api, node); c; c = meta_detail::nextSibling(api, c))
        out.push_back(c);
    return out;
}

// The history node of a feature (through its class); null when it has none. A pattern's stored
// history only: walks and lookups never expand a pattern (its expansion looks features up itself).
inline metaTreePtrT historyNode(metaTreePtrT node) {
    m3dFeatGenC feature(node, 0);
    if (feature.isPatternNode()) return feature.findChild("HISTORY");
    if (!feature.hasHistory()) return nullptr;
    m3dFeatureBaseCollectionC history;
    feature.getHistory(history);
    return history.getNode();
}

// Visits the features of a collection depth first (a feature before its history, a history before
// the following siblings) with a stack of its own, so histories of any depth are walked without
// recursion; the next sibling is taken after the visit. Stops at the first feature for which visit
// answers true and returns it; null when it never does.
template <class F> metaTreePtrT walkFeatures(metaTreeApi* api, metaTreePtrT collection, F&& visit) {
    std::vector<metaTreePtrT> next{meta_detail::firstChild(api, collection)};
    while (!next.empty()) {
        metaTreePtrT node = next.back();
        if (!node) {
            next.pop_back();
            continue;
        }
        if (visit(node)) return node;
        next.back() = meta_detail::nextSibling(api, node);
        if (metaTreePtrT history = historyNode(node)) next.push_back(meta_detail::firstChild(api, history));
    }
    return nullptr;
}

// The node of the part above node: the first ancestor named "PART"; null when none.
inline metaTreePtrT partAbove(metaTreePtrT node) {
    return node ? metaObjectC(node, 0).findAncestor("PART") : nullptr;
}

} // namespace features_detail
