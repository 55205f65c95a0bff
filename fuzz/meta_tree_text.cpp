// The meta-tree store's text form read from any bytes (UTF-16, little-endian code units). Text that
// parses must write back to text that parses to an equal tree and writes the same text again.
#include "platform/catalog/metatree/meta_tree_store.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

metaTreeApi* Store() {
    static platform::catalog::MetaTreeStorePtr store = platform::catalog::createMetaTreeStore();
    return store.get();
}

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool EqualChains(metaTreeApi* api, metaTreePtrT a, metaTreePtrT b) {
    while (a && b) {
        int32_t equal = 0;
        api->compareNodes(a, b, metaCompareDeep, &equal);
        if (!equal) return false;
        api->nextSibling(a, &a);
        api->nextSibling(b, &b);
    }
    return !a && !b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaTreeApi* api = Store();
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    metaTreePtrT root = nullptr;
    api->parseText(text.data(), static_cast<int32_t>(text.size()), &root);
    if (!root) return 0;
    for (int32_t layout : {0, metaTextIndented}) {
        std::u16string written;
        Check(api->writeText(root, &written, 0, layout) == metaOk);
        metaTreePtrT again = nullptr;
        Check(api->parseText(written.data(), static_cast<int32_t>(written.size()), &again) == metaOk &&
              again);
        Check(EqualChains(api, root, again));
        std::u16string rewritten;
        api->writeText(again, &rewritten, 0, layout);
        Check(rewritten == written);
        api->releaseNode(again);
    }
    api->releaseNode(root);
    return 0;
}
