#include "platform/catalog/text/text_algorithms.h"

#include "platform/win32/text.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace platform::catalog::text {

namespace {

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Finds the placeholders %1 ... %99; 0 when there is none.
int LowestPlaceholder(std::u16string_view text) {
    int lowest = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'%' || !IsAsciiDigit(text[i + 1])) continue;
        int n = text[i + 1] - u'0';
        if (i + 2 < text.size() && IsAsciiDigit(text[i + 2])) n = n * 10 + (text[i + 2] - u'0');
        if (n > 0 && (lowest == 0 || n < lowest)) lowest = n;
    }
    return lowest;
}

std::u16string Padded(std::u16string_view argument, int32_t fieldWidth, char16_t fill) {
    const int64_t width = fieldWidth < 0 ? -static_cast<int64_t>(fieldWidth) : fieldWidth;
    std::u16string out(argument);
    if (width > static_cast<int64_t>(out.size())) {
        const size_t pad = static_cast<size_t>(width) - out.size();
        if (fieldWidth > 0)
            out.insert(0, pad, fill);
        else
            out.append(pad, fill);
    }
    return out;
}

std::u16string Widen(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

} // namespace

std::u16string SubstituteArg(std::u16string_view text, std::u16string_view argument, int32_t fieldWidth,
                             char16_t fill) {
    const int lowest = LowestPlaceholder(text);
    if (lowest == 0) return std::u16string(text);
    const std::u16string value = Padded(argument, fieldWidth, fill);
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && IsAsciiDigit(text[i + 1])) {
            int n = text[i + 1] - u'0';
            size_t used = 1;
            if (i + 2 < text.size() && IsAsciiDigit(text[i + 2])) {
                n = n * 10 + (text[i + 2] - u'0');
                used = 2;
            }
            if (n == lowest) {
                out += value;
                i += used;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::u16string FormatUnsigned(uint64_t value, int32_t base) {
    if (base < 2 || base > 36) base = 10;
    char buffer[72];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    return Widen(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

std::u16string FormatInteger(int64_t value, int32_t base) {
    if (base < 2 || base > 36) base = 10;
    char buffer[72];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    return Widen(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

std::u16string FormatDouble(double value, char format, int32_t precision) {
    if (precision < 0) precision = 6;
    precision = std::min<int32_t>(precision, 100);
    std::chars_format kind = std::chars_format::general;
    if (format == 'f' || format == 'F') kind = std::chars_format::fixed;
    if (format == 'e' || format == 'E') kind = std::chars_format::scientific;
    char buffer[1024];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, kind, precision);
    if (result.ec != std::errc()) return u"";
    std::string s(buffer, static_cast<size_t>(result.ptr - buffer));
    if (format == 'E' || format == 'G')
        for (char& c : s)
            c = c == 'e' ? 'E' : c;
    return Widen(s);
}

size_t ReplaceAll(std::u16string& text, std::u16string_view before, std::u16string_view after,
                  char16_t (*fold)(char16_t)) {
    if (before.empty()) return 0;
    size_t count = 0;
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        bool hit = i + before.size() <= text.size();
        for (size_t k = 0; hit && k < before.size(); ++k)
            hit = fold(text[i + k]) == fold(before[k]);
        if (hit) {
            out.append(after);
            i += before.size();
            ++count;
        } else {
            out.push_back(text[i++]);
        }
    }
    text = std::move(out);
    return count;
}

std::u16string Escape(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\\' || c == u'"') {
            out.push_back(u'\\');
            out.push_back(c);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::u16string Unescape(std::u16string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out.push_back(text[i]);
            continue;
        }
        if (++i == text.size()) break;
        out.push_back(text[i] == u'n' ? u'\n' : text[i]);
    }
    return out;
}

bool IsSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool IsLetter(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
    if (c < 0x80) return false;
    if (c < 0x100) return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    if (u16upper(c) != c || u16lower(c) != c) return true;
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF);
}

bool IsUpper(char16_t c) {
    return u16lower(c) != c;
}
bool IsLower(char16_t c) {
    return u16upper(c) != c || c == 0xDF;
}

bool IsPunct(char16_t c) {
    if (c < 0x80)
        return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
               (c >= 0x7B && c <= 0x7E);
    if (c < 0x100)
        return (c >= 0xA1 && c <= 0xBF && c != 0xAA && c != 0xB2 && c != 0xB3 && c != 0xB5 && c != 0xB9 &&
                c != 0xBA && c != 0xBC && c != 0xBD && c != 0xBE) ||
               c == 0xD7 || c == 0xF7;
    return (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) || (c >= 0x3001 && c <= 0x3003);
}

bool IsDigit(char16_t c) {
    return IsAsciiDigit(c);
}

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}
char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

} // namespace platform::catalog::text
