// Any text as a variable text: the header stays inside the text, the attributes it names are appended
// once, and reading them back gives the values.
#include "platform/catalog/metatree/meta_tree_store.h"
#include "plugin/meta/auxiliary/extattr.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaTreeApi* api = Store();
    mz_testing::SetMetaTreeApi(api);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const mzComStringC text = mzComStringC::fromUtf8(bytes.c_str(), static_cast<int32_t>(bytes.size()));
    const int32_t header = getVariableTextHeaderLength(text);
    Check(header >= 0 && header <= text.length());
    getVariableTextMValue(text);

    const mExtAttrListC list(metaObjectC::createNamed("EXTATTRLIST", 0).getNode(), 1);
    addVariableAttributesFromText(text, list);
    const int32_t once = list.count();
    addVariableAttributesFromText(text, list);
    Check(list.count() == once);
    for (int32_t i = 0; i < once; ++i) {
        const mExtAttrBaseC attr = list.element(i);
        Check(attr.isNamed("EXTATTRVAR") != 0);
        mExtAttrBaseC(attr).getValue();
    }
    return 0;
}
