#include "plugin/TviaMetaApi/metaread/metatext.h"

#include "platform/win32/text.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <cstring>

namespace meta_detail {

metaKeyTextC::metaKeyTextC(const char* key) {
    const size_t n = key ? std::strlen(key) : 0;
    bool ascii = n <= kSmall;
    for (size_t i = 0; ascii && i < n; ++i)
        ascii = static_cast<unsigned char>(key[i]) < 0x80;
    if (ascii) {
        for (size_t i = 0; i < n; ++i)
            small_[i] = static_cast<char16_t>(key[i]);
        view_ = std::u16string_view(small_, n);
    } else {
        // Decoded as the string service decodes 8-bit text: the same bytes as an mzComStringC are the
        // same key.
        big_ = platform::win32::Utf8ToUtf16(std::string_view(key, n));
        view_ = big_;
    }
}

metaKeyTextC::metaKeyTextC(const mzComStringC& key) : big_(key.toStdWString()), view_(big_) {}

bool nameOf(metaTreeApi* api, metaTreePtrT node, std::u16string_view* name) {
    *name = {};
    if (!api || !node) return false;
    const char16_t* text = nullptr;
    int32_t length = 0;
    // nodeName refuses value nodes, so one call is both the kind test and the read.
    if (api->nodeName(node, &text, &length) != metaOk || !text || length < 0) return false;
    *name = std::u16string_view(text, static_cast<size_t>(length));
    return true;
}

bool isNamedKey(metaTreeApi* api, metaTreePtrT node, std::u16string_view key) {
    std::u16string_view name;
    return nameOf(api, node, &name) && name == key;
}

metaTreePtrT findNamedFrom(metaTreeApi* api, metaTreePtrT first, std::u16string_view key) {
    for (metaTreePtrT n = first; n; n = nextSibling(api, n))
        if (isNamedKey(api, n, key)) return n;
    return nullptr;
}

} // namespace meta_detail
