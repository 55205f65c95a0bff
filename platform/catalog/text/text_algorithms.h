// Text algorithms of the framework's string service: placeholders, number texts, regular-expression
// replacement, escapes and character classes, on UTF-16 code units. The core module's string
// service is built on them, and so is the plug-in runtime's built-in service where the two must
// give the same results.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::catalog::text {

// The text with every occurrence of its lowest-numbered placeholder %1 ... %99 replaced by the
// argument, padded to |fieldWidth| units with fill (on the left for a positive width, on the right
// for a negative one). Without a placeholder the text comes back unchanged.
std::u16string SubstituteArg(std::u16string_view text, std::u16string_view argument, int32_t fieldWidth,
                             char16_t fill);

// Integers in a base from 2 to 36 (another base counts as 10), lower-case digits, "-" for negatives.
std::u16string FormatInteger(int64_t value, int32_t base);
std::u16string FormatUnsigned(uint64_t value, int32_t base);
// 'f' fixed, 'e'/'E' exponent, 'g'/'G' (and any other letter) the shorter of the two with trailing
// zeros dropped, as printf writes them in the "C" locale; a negative precision counts as 6.
std::u16string FormatDouble(double value, char format, int32_t precision);

// Replaces every match of an ECMAScript pattern. In the replacement "$&" is the match, "$n" and
// "$nn" a capture group, "$$" a dollar sign, and a backslash followed by a digit n capture group n;
// everything else stands for itself. Surrogate pairs are matched as one character. False, with
// the text unchanged, when the pattern is not a valid expression.
bool ReplaceRegExp(std::u16string& text, std::u16string_view pattern, std::u16string_view replacement);

// Replaces each occurrence of before, left to right, never searching inside what was inserted, so
// it ends whatever after holds. An empty before changes nothing. Returns the number of replacements.
// Units are compared after fold (identity for case-sensitive replacing).
size_t ReplaceAll(std::u16string& text, std::u16string_view before, std::u16string_view after,
                  char16_t (*fold)(char16_t));

// Escapes: a line feed becomes "\n", a backslash "\\", a double quote "\""; nothing else changes.
std::u16string Escape(std::u16string_view text);
// The reverse: a backslash marks the next unit, a marked "n" is a line feed and any other marked
// unit stands for itself; a backslash at the very end is dropped.
std::u16string Unescape(std::u16string_view text);

// Character classes of one code unit. Letters are the cased letters of the case tables, the other
// letters of Latin-1 and the CJK, kana and Hangul blocks; digits are "0" to "9".
bool IsSpace(char16_t c);
bool IsLetter(char16_t c);
bool IsUpper(char16_t c);
bool IsLower(char16_t c);
bool IsPunct(char16_t c);
bool IsDigit(char16_t c);

// The C library's "C" locale case change: ASCII letters only.
char16_t AsciiUpper(char16_t c);
char16_t AsciiLower(char16_t c);
inline char16_t SameUnit(char16_t c) {
    return c;
}

} // namespace platform::catalog::text
