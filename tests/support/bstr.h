// BSTRs made from UTF-8 text.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/utf16.h"

#include <string>

namespace wq5test {

// A new BSTR of the text; the caller frees it.
inline BSTR NewBstr(const std::string& text) {
    const std::u16string wide = platform::com::Utf8ToUtf16(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

struct Bstr {
    explicit Bstr(const std::string& text) : value(NewBstr(text)) {}
    ~Bstr() { SysFreeString(value); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR value;
};

} // namespace wq5test
