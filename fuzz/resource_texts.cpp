// The resource-text reader: any bytes read as a table; every identifier of the input's lines is
// looked up in the usual languages, and a language without the identifier falls back to English.
#include "platform/catalog/config/resource_texts.h"

#include "platform/win32/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using platform::catalog::config::ResourceTexts;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ResourceTexts texts = ResourceTexts::Parse(bytes);
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string_view line = bytes.substr(start, end - start);
        const std::u16string id = platform::win32::Utf8ToUtf16(line.substr(0, line.find('=')));
        const std::u16string* english = texts.find(u"en", id);
        // No section can be named with a line break: that language falls back to English.
        if (!texts.find(u"\n", id) != !english) std::abort();
        texts.find(u"de", id);
        start = end + 1;
    }
    return 0;
}
