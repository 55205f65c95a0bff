/*
 * Converts ARGB values to and from two text forms: 0x with eight upper-case digits, and four
 * comma-separated lower-case hex numbers. Both parsers build on HexDigit, return nullopt at the
 * first mismatch and ignore whatever follows the last digit they need.
 */
#include "framework/controls/colour/colour_text.h"

#include <cctype>
#include <cstdio>

namespace qfcolour {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsSpace(char c) {
    // A negative char passed to std::isspace would be undefined, hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

CString FormatProfileColour(uint32_t argb) {
    CString text;
    text.Format("0x%02X%02X%02X%02X", argb >> 24 & 0xFF, argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF);
    return text;
}

std::optional<uint32_t> ParseProfileColour(std::string_view text) {
    // The length check comes first, so indexing up to text[9] stays in range.
    if (text.size() < 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 2; i < 10; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

CString FormatExchangeColour(uint32_t argb) {
    CString text;
    text.Format("%02x,%02x,%02x,%02x", argb >> 24 & 0xFF, argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF);
    return text;
}

// As "%x,%x,%x,%x" reads it: blanks before each number, an optional 0x, then hex digits; each
// number wraps as an unsigned 32-bit value would.
std::optional<uint32_t> ParseExchangeColour(std::string_view text) {
    uint32_t parts[4] = {};
    size_t at = 0;
    for (int n = 0; n < 4; ++n) {
        if (n > 0) {
            if (at >= text.size() || text[at] != ',') return std::nullopt;
            ++at;
        }
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        // The prefix is skipped only if a hex digit follows; otherwise the 0 is read as the number
        // and the x is left over.
        if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
            at + 2 < text.size() && HexDigit(text[at + 2]) >= 0)
            at += 2;
        const size_t start = at;
        uint32_t value = 0;
        while (at < text.size() && HexDigit(text[at]) >= 0)
            value = value << 4 | static_cast<uint32_t>(HexDigit(text[at++]));
        // A number without digits is a failure, so "1,,2,3" is rejected.
        if (at == start) return std::nullopt;
        parts[n] = value;
    }
    return MakeArgb(parts[0], parts[1], parts[2], parts[3]);
}

} // namespace qfcolour
