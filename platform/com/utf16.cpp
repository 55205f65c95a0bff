#include "platform/com/utf16.h"

#include "platform/win32/text.h"

namespace platform::com {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
} // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    return platform::win32::Utf16ToUtf8(text);
}

std::string Utf16ToUtf8(const char16_t* text) {
    return text ? Utf16ToUtf8(std::u16string_view(text)) : std::string();
}

char32_t NextUtf8CodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    int extra;
    char32_t c;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1, c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2, c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, c = b0 & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return c;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    return platform::win32::Utf8ToUtf16(text);
}

} // namespace platform::com
