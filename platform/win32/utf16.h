// UTF-8 <-> UTF-16 conversion for the wide (W) functions of files, profiles and the registry.
//
// Both directions are lossless for any 16-bit sequence: an unpaired surrogate travels through the
// narrow form in the generalised UTF-8 encoding (three bytes, as CESU/WTF-8 write it), so a wide
// name converted to narrow and back is the same name. Bytes that are not UTF-8 become U+FFFD, one
// for each maximal ill-formed subsequence (platform/base/utf.h, Malformed::kLossless).
#pragma once

#include "platform/win32/base.h"

#include <string>
#include <string_view>

namespace platform::win32::wide {

std::u16string FromUtf8(std::string_view narrow);
std::string ToUtf8(std::u16string_view wide);

// Length of a NUL-terminated wide string (0 for null).
size_t Length(LPCWSTR text);
// The NUL-terminated wide string as a view (empty for null).
inline std::u16string_view View(LPCWSTR text) {
    return text ? std::u16string_view(text, Length(text)) : std::u16string_view();
}

} // namespace platform::win32::wide
