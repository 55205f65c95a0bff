// Neutral model documents read through the meta-object core: the text is parsed with the load chain
// (references from positions of any value), every node is read as binary data, reference and
// checksum, and the tree is written with the save chain, whose text must parse again.
#include "libs/TviaMetaApi/metaread/metaref.h"
#include "platform/catalog/metatree/meta_tree_store.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

metaTreeApi* Store() {
    static platform::catalog::MetaTreeStorePtr store = platform::catalog::createMetaTreeStore();
    return store.get();
}

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Every node of the tree, taken before anything reads members (reads may create them).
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
        if (size > 0 && size <= (1 << 16)) {
            buffer.assign(static_cast<size_t>(size), 0);
            const int32_t got = bin.getData(buffer.data(), size);
            Check(got >= 0 && got <= size);
            mzComStringC asText;
            Check(bin.getDataAsString(asText) == got);
        }
        if (metaObjectC(n, 0).isNamed("MOREF")) metaObjectRefC(n, 0).getTarget();
        if (metaObjectC(n, 0).isNamed("MOCRC")) metaObjectCRCC(n, 0).verifyCrc();
    }

    const mzComStringC written = doc.toText(0, 0);
    metaObjectC again(written, 1, 1);
    Check(again.getNode() != nullptr);
    again.toText(0, 1);
    return 0;
}
