// The configuration store's reader: any bytes read as a store whose written text reads back as the
// same store, and writing that again gives the same text.
#include "platform/catalog/config/config_store.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::catalog::config::Store;
    const Store store = Store::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = store.text();
    const Store again = Store::Parse(text);
    if (!(again == store) || again.skippedLines() != 0 || again.text() != text) std::abort();
    return 0;
}
