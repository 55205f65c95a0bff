/*
 * Binds the conversions of platform/base/utf.h to the kReplace policy, and turns its pointer-based
 * decoder into a cursor that the caller moves through a string_view.
 */
#include "platform/com/utf16.h"

#include "platform/base/utf.h"

namespace platform::com {

std::string Utf16ToUtf8(std::u16string_view text) {
    return platform::base::Utf16ToUtf8(text, platform::base::Malformed::kReplace);
}

std::string Utf16ToUtf8(const char16_t* text) {
    return text ? Utf16ToUtf8(std::u16string_view(text)) : std::string();
}

char32_t NextUtf8CodePoint(std::string_view text, size_t& i) {
    // Pointer and length both start at i, so the decoder sees just the unread rest.
    const platform::base::Utf8Step step =
        platform::base::DecodeUtf8(reinterpret_cast<const uint8_t*>(text.data()) + i, text.size() - i);
    i += step.length;
    return step.codePoint;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    return platform::base::Utf8ToUtf16(text, platform::base::Malformed::kReplace);
}

} // namespace platform::com
