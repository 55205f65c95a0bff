/*
 * Hands both conversions to the shared UTF code in its lossless mode, and measures wide strings by
 * scanning for the terminator.
 */
#include "platform/win32/utf16.h"

#include "platform/base/utf.h"

namespace platform::win32::wide {

std::u16string FromUtf8(std::string_view narrow) {
    return platform::base::Utf8ToUtf16(narrow, platform::base::Malformed::kLossless);
}

std::string ToUtf8(std::u16string_view wide) {
    return platform::base::Utf16ToUtf8(wide, platform::base::Malformed::kLossless);
}

// Counts 16-bit units, so a surrogate pair counts as two.
size_t Length(LPCWSTR text) {
    if (!text) return 0;
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

} // namespace platform::win32::wide
