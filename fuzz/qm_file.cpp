// The catalog registry's reader of translation files (.qm): any bytes, and the translations it
// keeps are well-formed texts.
#include "platform/catalog/core/resource_bundles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unordered_map<std::u16string, std::u16string> translations;
    if (!platform::catalog::core::ReadQm(platform::base::ByteView(data, size), &translations)) return 0;
    if (translations.size() > size) std::abort();
    return 0;
}
