// Builds a run of new subtrees in one store call (createTree) instead of a call, a lock and an
// allocation per node: the nodes are described in pre-order, then made and appended to a parent at
// once. Large lists append in pieces (see pending), so that a node kept from them keeps a block of
// a bounded size alive.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

#include <cstdint>
#include <string_view>
#include <vector>

class metaTreeBuilderC {
public:
    // Depth 0 is a node of the chain appended; a child is one level below the nearest earlier node
    // of the level above, which must be a name. Texts are copied only when the nodes are made, so
    // they must live until then.
    void name(int32_t depth, std::u16string_view key) {
        nodes_.push_back({depth, metaNodeKindE::name, key, 0, 0.0});
    }
    void text(int32_t depth, std::u16string_view key, std::u16string_view value) {
        name(depth, key);
        nodes_.push_back({depth + 1, metaNodeKindE::string, value, 0, 0.0});
    }
    void integer(int32_t depth, int32_t value) {
        nodes_.push_back({depth, metaNodeKindE::integer, {}, value, 0.0});
    }
    void real(int32_t depth, double value) { nodes_.push_back({depth, metaNodeKindE::real, {}, 0, value}); }
    // The nodes described and not yet made.
    size_t pending() const { return nodes_.size(); }
    // Makes the nodes gathered, appends them to parent's children and starts again; the first node
    // made, or null when nothing could be made.
    metaTreePtrT appendTo(metaTreeApi* api, metaTreePtrT parent) {
        metaTreePtrT built = nullptr;
        if (api && parent && !nodes_.empty() &&
            api->createTree(nodes_.data(), static_cast<int32_t>(nodes_.size()), &built) == metaOk && built &&
            api->appendChain(parent, built) != metaOk) {
            api->releaseNode(built);
            built = nullptr;
        }
        nodes_.clear();
        return built;
    }

private:
    std::vector<metaTreeNodeDescS> nodes_;
};
