// Neutral model documents read through the meta-object core: the text is parsed with the load chain
// (references from positions of any value), every node is read as binary data, reference and
// checksum, and the tree is written with the save chain; read back, every reference names the node
// at its target's place.
#include "platform/catalog/metatree/meta_tree_store.h"
#include "plugin/TviaMetaApi/metaread/metaref.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

metaTreeApi* Store() {
    static platform::catalog::MetaTreeStorePtr store = platform::catalog::createMetaTreeStore();
    return store.get();
}

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Every node of the chain from root with their subtrees, in pre-order, taken before anything reads
// members (reads may create them).
std::vector<metaTreePtrT> Nodes(metaTreeApi* api, metaTreePtrT root) {
    std::vector<metaTreePtrT> nodes;
    for (metaTreePtrT n = root; n;) {
        nodes.push_back(n);
        metaTreePtrT next = nullptr;
        api->firstChild(n, &next);
        while (!next && n) {
            api->nextSibling(n, &next);
            if (!next) api->parentNode(n, &n);
        }
        n = next;
    }
    return nodes;
}

// The deepest level of the chain from root (a top-level node is on level 1).
size_t Depth(metaTreeApi* api, metaTreePtrT root) {
    size_t depth = 0, deepest = 0;
    for (metaTreePtrT n = root; n;) {
        deepest = std::max(deepest, depth + 1);
        metaTreePtrT next = nullptr;
        api->firstChild(n, &next);
        if (next) ++depth;
        while (!next && n) {
            api->nextSibling(n, &next);
            if (!next) {
                api->parentNode(n, &n);
                if (n) --depth;
            }
        }
        n = next;
    }
    return deepest;
}

// again is doc written with the save chain and read back: the reader refuses it exactly when the
// written tree is deeper than it takes (complete target data and members made by reads add levels).
bool ReadBack(metaTreeApi* api, const metaObjectC& doc, const metaObjectC& again) {
    const bool readable = Depth(api, doc.getNode()) <= static_cast<size_t>(platform::catalog::kMaxTextDepth);
    Check((again.getNode() != nullptr) == readable);
    return readable;
}

// The place of each node in a pre-order list, found by handle.
class Places {
public:
    explicit Places(const std::vector<metaTreePtrT>& nodes) {
        byNode_.reserve(nodes.size());
        for (size_t k = 0; k < nodes.size(); ++k)
            byNode_.emplace_back(nodes[k], k);
        std::sort(byNode_.begin(), byNode_.end());
    }
    // SIZE_MAX for a node that is not in the list.
    size_t of(metaTreePtrT node) const {
        const auto it = std::lower_bound(byNode_.begin(), byNode_.end(), std::make_pair(node, size_t{0}));
        return it != byNode_.end() && it->first == node ? it->second : SIZE_MAX;
    }

private:
    std::vector<std::pair<metaTreePtrT, size_t>> byNode_;
};

bool Named(metaTreePtrT node, const char* name) {
    return node && metaObjectC(node, 0).isNamed(name);
}

// Written and read back, each reference of doc names the node at its target's pre-order place.
// References and targets inside a reference's target data are left out: the passes rewrite that data.
void CheckReferencesRoundTrip(metaTreeApi* api, metaObjectC& doc, int32_t layout) {
    metaObjectC again(doc.toText(0, layout), 1, 1);
    if (!ReadBack(api, doc, again)) return;
    const std::vector<metaTreePtrT> before = Nodes(api, doc.getNode()); // the save completed every reference
    const std::vector<metaTreePtrT> after = Nodes(api, again.getNode());
    Check(before.size() == after.size());
    const Places placeBefore(before), placeAfter(after);
    std::vector<bool> inTargetData(before.size());
    for (size_t k = 0; k < before.size(); ++k) {
        metaTreePtrT parent = nullptr;
        api->parentNode(before[k], &parent);
        if (!parent) continue;
        metaTreePtrT grandparent = nullptr;
        api->parentNode(parent, &grandparent);
        inTargetData[k] = inTargetData[placeBefore.of(parent)] ||
                          (Named(parent, "REFTRGPTR") && Named(grandparent, "MOREF"));
    }
    for (size_t k = 0; k < before.size(); ++k) {
        if (!Named(before[k], "MOREF") || inTargetData[k]) continue;
        Check(Named(after[k], "MOREF"));
        const size_t target = placeBefore.of(metaObjectRefC(before[k], 0).getTarget());
        if (target != SIZE_MAX && inTargetData[target]) continue;
        metaTreePtrT found = metaObjectRefC(after[k], 0).getTarget();
        Check(target == SIZE_MAX ? found == nullptr : placeAfter.of(found) == target);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaTreeApi* api = Store();
    mz_testing::SetMetaTreeApi(api);
    const std::string text(reinterpret_cast<const char*>(data), size);
    metaObjectC doc(text.c_str(), 1, 1);
    if (!doc.getNode()) return 0;

    std::vector<uint8_t> buffer;
    for (metaTreePtrT n : Nodes(api, doc.getNode())) {
        metaObjBinDataC bin(n, 0);
        const int32_t size = bin.getSize();
        mzComStringC asText;
        const int32_t decoded = bin.getDataAsString(asText);
        Check(decoded >= 0 && decoded <= std::max(size, 0));
        if (size > 0 && size <= (1 << 16)) {
            buffer.assign(static_cast<size_t>(size), 0);
            const int32_t got = bin.getData(buffer.data(), size);
            Check(got == decoded);
        }
        if (Named(n, "MOREF")) metaObjectRefC(n, 0).getTarget();
        if (Named(n, "MOCRC")) metaObjectCRCC(n, 0).verifyCrc();
    }
    // The reads made members (SIZE everywhere, target data of references): the tree is written and
    // read back as it is now, in the layout the input's length chooses.
    CheckReferencesRoundTrip(api, doc, static_cast<int32_t>(size % 2));
    return 0;
}
