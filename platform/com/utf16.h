// UTF-16 <-> UTF-8 for the layer's own use (file names, face names), over platform/base/utf.h:
// invalid sequences become U+FFFD. The system's code converts through the code-page functions of
// platform/win32.
#pragma once

#include <string>
#include <string_view>

namespace platform::com {

std::string Utf16ToUtf8(std::u16string_view text);
std::string Utf16ToUtf8(const char16_t* text); // null gives ""
std::u16string Utf8ToUtf16(std::string_view text);
// Decodes one code point at text[i] (i < text.size()) and advances i past it; U+FFFD for a
// maximal ill-formed subsequence, which it steps over whole.
char32_t NextUtf8CodePoint(std::string_view text, size_t& i);

} // namespace platform::com
