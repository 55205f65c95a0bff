// Case-insensitive comparison of UTF-8 text over the whole Unicode range, shared by
// CString::CompareNoCase and the database's text comparisons.
//
// Each character is folded to the lower case of its upper case (glibc's C.UTF-8 tables, which cover
// every script Unicode gives a case), so that "Ä" and "ä", "Σ", "σ" and "ς" fall together. Bytes that
// are not UTF-8 stay apart from every character and compare by their value.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::mfc {

// One decoded character: the folded code point, or 0x110000 + byte for a byte that starts no
// valid UTF-8 sequence; `length` is the number of bytes it took (at least 1).
struct FoldedChar {
    char32_t cp;
    uint32_t length;
};
// Decodes and folds the character at text[at] (at < text.size()).
FoldedChar FoldAt(std::string_view text, size_t at);
// The folded form of one code point.
char32_t FoldCodePoint(char32_t cp);

// -1, 0 or 1 by the folded characters, then by length (a prefix orders first).
int CompareNoCase(std::string_view a, std::string_view b);

} // namespace platform::mfc
