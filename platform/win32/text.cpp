/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, and supplies case mapping, comparison and
 * number parsing that do not depend on the process locale. The Windows-style converters resolve
 * the code page, check parameters and then flags, build the whole result in a string, and let
 * Deliver apply the buffer rules. Case mapping of wide text rests on one range table read in both
 * directions, and Fold combines the two directions for the folded comparisons. The 8-bit case
 * functions touch ASCII letters alone, so UTF-8 sequences stay intact.
 */
#include "platform/win32/text.h"

#include "platform/win32/locale.h"

#include "platform/base/utf.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------------------------
// Code points in and out of UTF-8, UTF-16 and Windows-1252.

using platform::base::AppendUtf8;
using platform::base::DecodeUtf8;
using platform::base::kReplacementCharacter;
using platform::base::Malformed;

// Calls sink with every code point of UTF-16 text; an unpaired surrogate comes out as itself with
// lone set.
template <class Sink> void DecodeUtf16(const char16_t* s, size_t n, Sink&& sink) {
    // A surrogate pair is consumed as one step of two units. The loop relies on each step having a
    // length of at least 1.
    for (size_t i = 0; i < n;) {
        const platform::base::Utf16Step step = platform::base::DecodeUtf16(s + i, n - i);
        sink(step.codePoint, step.lone);
        i += step.length;
    }
}

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves undefined map to the C1
// controls of the same value, as Windows maps them, so that every byte survives a round trip.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80 to 0x9F the byte value is already the code point; 0x80 itself gives U+20AC.
char16_t From1252(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? k1252High[b - 0x80] : char16_t{b};
}

// The byte of a code point in Windows-1252, or -1.
int To1252(char32_t cp) {
    // Code points 0x80 to 0x9F must go through the table: U+0081 is found at index 1 and gives
    // 0x81, but U+0080 is not in it and gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == cp) return 0x80 + i;
    return -1;
}

// Ansi and Utf8 convert well-formed text alike. They differ in the flags and default-character
// arguments they accept and in what an unpaired surrogate becomes.
enum class Page { Ansi, Utf8, W1252, Unknown };

Page Resolve(UINT codePage) {
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_MACCP:
    case CP_THREAD_ACP:
        return Page::Ansi; // UTF-8, with the lenient flag rules of a Windows ANSI code page
    case CP_UTF8:
        return Page::Utf8;
    case CP_WINDOWS_1252:
        return Page::W1252;
    default:
        return Page::Unknown;
    }
}

// Returns the 0 that the converters use for failure, so a caller can set the error and leave in
// one statement.
int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// Copies a converted text into a caller's buffer by the Windows rules.
template <class Char> int Deliver(const std::basic_string<Char>& out, Char* buffer, int capacity) {
    // Sizes count Char units, and no terminator is added: it is there only if the input length
    // included it. "abc" converted with length -1 needs 4; a capacity of 3 fails with nothing
    // written. With capacity 0 the buffer is not touched and may be null.
    if (capacity == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(capacity)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, out.data(), out.size() * sizeof(Char));
    return static_cast<int>(out.size());
}

// ---------------------------------------------------------------------------------------------
// Simple case mapping. Each range lists upper-case letters and the distance to their lower case;
// step 2 means every other code point starting at first is upper case and the next one its lower.
struct CaseRange {
    char16_t first, last;
    // Signed, because the lower case can come first: U+0178 with -121 gives U+00FF.
    int16_t delta;
    uint8_t step;
};
// Gaps between ranges matter: 0x00D7, the multiplication sign, lies between two Latin-1 ranges and
// has no case. A new range must overlap no other, neither in its upper-case letters nor in its
// shifted lower-case ones, since the first match wins.
constexpr CaseRange kCaseRanges[] = {
    {0x0041, 0x005A, 32, 1}, {0x00C0, 0x00D6, 32, 1}, {0x00D8, 0x00DE, 32, 1}, {0x0100, 0x012E, 1, 2},
    {0x0132, 0x0136, 1, 2},  {0x0139, 0x0147, 1, 2},  {0x014A, 0x0176, 1, 2},  {0x0178, 0x0178, -121, 1},
    {0x0179, 0x017D, 1, 2},  {0x01CD, 0x01DB, 1, 2},  {0x01DE, 0x01EE, 1, 2},  {0x01F8, 0x021E, 1, 2},
    {0x0386, 0x0386, 38, 1}, {0x0388, 0x038A, 37, 1}, {0x038C, 0x038C, 64, 1}, {0x038E, 0x038F, 63, 1},
    {0x0391, 0x03A1, 32, 1}, {0x03A3, 0x03AB, 32, 1}, {0x0400, 0x040F, 80, 1}, {0x0410, 0x042F, 32, 1},
    {0x0460, 0x0480, 1, 2},  {0x048A, 0x04BE, 1, 2},  {0x04C0, 0x04C0, 15, 1}, {0x04C1, 0x04CD, 1, 2},
    {0x04D0, 0x04FE, 1, 2},  {0x0531, 0x0556, 48, 1}, {0x1E00, 0x1E94, 1, 2},  {0x1EA0, 0x1EFE, 1, 2},
    {0x2160, 0x216F, 16, 1}, {0x24B6, 0x24CF, 26, 1}, {0xFF21, 0xFF3A, 32, 1},
};
// Mappings that have no way back: micro sign, dotless i, long s and final sigma go up; dotted
// capital I goes down.
struct OneWay {
    char16_t from, to;
};
constexpr OneWay kUpperOnly[] = {{0x00B5, 0x039C}, {0x0131, 0x0049}, {0x017F, 0x0053}, {0x03C2, 0x03A3}};
constexpr OneWay kLowerOnly[] = {{0x0130, 0x0069}};

// Simple case folding of a code point for the case-insensitive orders.
char32_t Fold(char32_t cp) {
    // Going up and then down brings the one-way letters together: final sigma U+03C2 goes to
    // U+03A3 and then U+03C3, the same as an ordinary sigma. Lower-casing alone would keep them
    // apart. Code points beyond 16 bits are left as they are.
    return cp < 0x10000 ? u16lower(u16upper(static_cast<char16_t>(cp))) : cp;
}

// Folded code points of UTF-8 text; an invalid sequence orders after every code point, by its
// first byte.
std::u32string FoldedCodePoints(const unsigned char* s) {
    std::u32string out;
    const size_t n = std::strlen(reinterpret_cast<const char*>(s));
    for (size_t i = 0; i < n;) {
        const platform::base::Utf8Step d = DecodeUtf8(s + i, n - i);
        // 0x110000 is one past the last Unicode code point, so a bad byte 0xFF becomes 0x1100FF
        // and cannot equal a real character.
        out.push_back(d.valid ? Fold(d.codePoint) : 0x110000 + s[i]);
        i += d.length;
    }
    return out;
}

int CompareFolded(const unsigned char* a, const unsigned char* b) {
    const std::u32string x = FoldedCodePoints(a), y = FoldedCodePoints(b);
    // Comparison is lexicographic, so a text that is a prefix of the other orders first.
    return x < y ? -1 : x > y ? 1 : 0;
}

// Bytes above 127 fall outside the letter range whether char is signed or not.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Null also counts as a single character, so CharUpperA and CharLowerA return null for it without
// reading memory.
bool IsSingleChar(const void* p) {
    return reinterpret_cast<uintptr_t>(p) <= 0xFFFF;
}

// The ASCII prefix of a wide text, for the C library's parsers; the first other unit ends it.
std::string AsciiPrefix(const char16_t* text) {
    // One char is written for each unit, so an offset in the copy is the same offset in the wide
    // text; u16tod and u16tol depend on this to set *end.
    std::string out;
    for (const char16_t* p = text; *p && *p < 0x80; ++p)
        out.push_back(static_cast<char>(*p));
    return out;
}

} // namespace

UINT GetACP() {
    return CP_UTF8;
}
UINT GetOEMCP() {
    return CP_UTF8;
}
BOOL IsDBCSLeadByte(BYTE) {
    return FALSE;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR wide, int wideChars) {
    const Page page = Resolve(codePage);
    if (page == Page::Unknown || !text || bytes == 0 || bytes < -1 || wideChars < 0 ||
        (!wide && wideChars > 0))
        return Fail(ERROR_INVALID_PARAMETER);
    // UTF-8 proper takes just the strict flag. The other pages also accept the composition and
    // glyph flags, which have no effect on the result.
    const DWORD allowed = page == Page::Utf8
                              ? MB_ERR_INVALID_CHARS
                              : MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    if (flags & ~allowed) return Fail(ERROR_INVALID_FLAGS);
    // With -1 the terminator is converted and counted too. With an explicit length, zero bytes are
    // ordinary data and the output ends without an added terminator.
    const size_t length = bytes == -1 ? std::strlen(text) + 1 : static_cast<size_t>(bytes);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::u16string out;
    // Every byte has a mapping here, so MB_ERR_INVALID_CHARS can never make this branch fail.
    if (page == Page::W1252) {
        out.reserve(length);
        for (size_t i = 0; i < length; ++i)
            out.push_back(From1252(s[i]));
    } else if (!platform::base::Utf8ToUtf16(
                   std::string_view(text, length),
                   flags & MB_ERR_INVALID_CHARS ? Malformed::kRefuse : Malformed::kReplace, &out) &&
               (flags & MB_ERR_INVALID_CHARS)) {
        return Fail(ERROR_NO_UNICODE_TRANSLATION);
    }
    return Deliver(out, wide, wideChars);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideChars, LPSTR text, int bytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    const Page page = Resolve(codePage);
    if (page == Page::Unknown || !wide || wideChars == 0 || wideChars < -1 || bytes < 0 ||
        (!text && bytes > 0))
        return Fail(ERROR_INVALID_PARAMETER);
    // Of these flags, only WC_ERR_INVALID_CHARS changes anything below; the rest are accepted and
    // ignored.
    DWORD allowed = WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS;
    if (page == Page::Utf8) {
        if (defaultChar || usedDefaultChar) return Fail(ERROR_INVALID_PARAMETER);
        allowed = WC_ERR_INVALID_CHARS;
    } else if (page == Page::Ansi) {
        allowed |= WC_ERR_INVALID_CHARS;
    }
    if (flags & ~allowed) return Fail(ERROR_INVALID_FLAGS);
    const size_t length = wideChars == -1 ? u16len(wide) + 1 : static_cast<size_t>(wideChars);
    const char fallback = defaultChar ? defaultChar[0] : '?';
    // These are separate: used reports that the default character was written, invalid that a
    // surrogate was unpaired on a UTF-8 page. Windows-1252 never sets invalid.
    bool used = false, invalid = false;
    std::string out;
    out.reserve(length);
    DecodeUtf16(wide, length, [&](char32_t cp, bool lone) {
        if (page == Page::W1252) {
            const int b = lone ? -1 : To1252(cp);
            if (b < 0) {
                out.push_back(fallback);
                used = true;
            } else {
                out.push_back(static_cast<char>(b));
            }
            return;
        }
        if (!lone) {
            AppendUtf8(out, cp);
            return;
        }
        // For an unpaired surrogate between a and b, the ANSI page gives "a?b" with used set,
        // while CP_UTF8 puts the three bytes of U+FFFD in the middle.
        invalid = true;
        if (page == Page::Utf8) {
            AppendUtf8(out, kReplacementCharacter);
        } else {
            out.push_back(fallback);
            used = true;
        }
    });
    // This failure leaves *usedDefaultChar unwritten. A size query or a buffer that is too small
    // still sets it, because Deliver runs afterwards.
    if (invalid && (flags & WC_ERR_INVALID_CHARS)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
    if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
    return Deliver(out, text, bytes);
}

int lstrlenA(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}
int lstrlenW(LPCWSTR text) {
    return text ? static_cast<int>(u16len(text)) : 0;
}

// The limit counts bytes including the terminator: "hello" with max 4 gives "hel". A null source
// gives an empty string.
LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int max) {
    if (!destination || max <= 0) return destination;
    int i = 0;
    if (source)
        for (; i < max - 1 && source[i]; ++i)
            destination[i] = source[i];
    destination[i] = '\0';
    return destination;
}

// Null compares as an empty string here; _mbsicoll makes no such substitution and needs two valid
// pointers.
int lstrcmpiA(LPCSTR a, LPCSTR b) {
    return CompareFolded(reinterpret_cast<const unsigned char*>(a ? a : ""),
                         reinterpret_cast<const unsigned char*>(b ? b : ""));
}

LPSTR CharUpperA(LPSTR textOrChar) {
    if (IsSingleChar(textOrChar)) {
        const auto c = static_cast<char>(reinterpret_cast<uintptr_t>(textOrChar) & 0xFF);
        // The cast through unsigned char keeps a byte of 0x80 or more from being sign-extended
        // into a large pointer value. 0x61 comes back as 0x41.
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(AsciiUpper(c))));
    }
    for (char* p = textOrChar; *p; ++p)
        *p = AsciiUpper(*p);
    return textOrChar;
}

LPSTR CharLowerA(LPSTR textOrChar) {
    if (IsSingleChar(textOrChar)) {
        const auto c = static_cast<char>(reinterpret_cast<uintptr_t>(textOrChar) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(AsciiLower(c))));
    }
    for (char* p = textOrChar; *p; ++p)
        *p = AsciiLower(*p);
    return textOrChar;
}

// Works by length alone, so zero bytes do not stop it and the text needs no terminator.
DWORD CharUpperBuffA(LPSTR text, DWORD length) {
    if (!text) return 0;
    for (DWORD i = 0; i < length; ++i)
        text[i] = AsciiUpper(text[i]);
    return length;
}

DWORD CharLowerBuffA(LPSTR text, DWORD length) {
    if (!text) return 0;
    for (DWORD i = 0; i < length; ++i)
        text[i] = AsciiLower(text[i]);
    return length;
}

unsigned char* _mbsupr(unsigned char* text) {
    if (text)
        for (unsigned char* p = text; *p; ++p)
            *p = static_cast<unsigned char>(AsciiUpper(static_cast<char>(*p)));
    return text;
}

int _stricmp(const char* a, const char* b) {
    // The largest size_t serves as no limit; the comparison ends at a difference or at the
    // terminator.
    return _strnicmp(a, b, static_cast<size_t>(-1));
}

int _strnicmp(const char* a, const char* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int x = static_cast<unsigned char>(AsciiLower(a[i]));
        const int y = static_cast<unsigned char>(AsciiLower(b[i]));
        // When x is 0 and equal to y, both texts have ended. "ABC" against "abd" gives -1 for a
        // count of 3 and 0 for a count of 2.
        if (x != y || x == 0) return x - y;
    }
    return 0;
}

int _mbsicoll(const unsigned char* a, const unsigned char* b) {
    return CompareFolded(a, b);
}

std::u32string MbsFoldedKey(const unsigned char* text) {
    return FoldedCodePoints(text);
}

size_t u16len(const char16_t* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// The order is by code unit, so surrogates sort below U+E000 to U+FFFF, unlike an order by code
// point.
int u16cmp(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b)
        if (*a != *b || *a == 0) return static_cast<int>(*a) - static_cast<int>(*b);
}

int u16icmp(const char16_t* a, const char16_t* b) {
    return u16nicmp(a, b, static_cast<size_t>(-1));
}

// Only lower-casing is applied, so final sigma and ordinary sigma differ here although _mbsicoll
// treats them as equal.
int u16nicmp(const char16_t* a, const char16_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int x = u16lower(a[i]), y = u16lower(b[i]);
        if (x != y || x == 0) return x - y;
    }
    return 0;
}

char16_t u16upper(char16_t c) {
    for (const auto& one : kUpperOnly)
        if (one.from == c) return one.to;
    for (const auto& r : kCaseRanges) {
        // Shifting the upper-case range by delta gives the lower-case one. In the step 2 range
        // from 0x0100, lowerFirst is 0x0101: that unit has offset 0 and maps to 0x0100, while
        // 0x0102 has offset 1, is already upper case and is passed over.
        const int lowerFirst = r.first + r.delta, lowerLast = r.last + r.delta;
        if (c >= lowerFirst && c <= lowerLast && (r.step == 1 || (c - lowerFirst) % 2 == 0))
            return static_cast<char16_t>(c - r.delta);
    }
    return c;
}

char16_t u16lower(char16_t c) {
    // The table still needs its A to Z range, because u16upper has no such shortcut.
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; // the common case
    for (const auto& one : kLowerOnly)
        if (one.from == c) return one.to;
    for (const auto& r : kCaseRanges)
        if (c >= r.first && c <= r.last && (r.step == 1 || (c - r.first) % 2 == 0))
            return static_cast<char16_t>(c + r.delta);
    return c;
}

// Each unit maps to exactly one unit, so the text keeps its length and can be changed in place.
// Surrogates are in no range and stay as they are.
char16_t* u16upr(char16_t* text) {
    for (char16_t* p = text; *p; ++p)
        *p = u16upper(*p);
    return text;
}

char16_t* u16lwr(char16_t* text) {
    for (char16_t* p = text; *p; ++p)
        *p = u16lower(*p);
    return text;
}

double u16tod(const char16_t* text, const char16_t** end) {
    const std::string ascii = AsciiPrefix(text);
    char* stop = nullptr;
    // The explicit C locale fixes the decimal point as a full stop. "1.5kg" stops at offset 3, and
    // *end then points at the k.
    const double value = strtod_l(ascii.c_str(), &stop, platform::win32::CLocale());
    if (end) *end = text + (stop - ascii.c_str());
    return value;
}

LONG u16tol(const char16_t* text, const char16_t** end, int base) {
    const std::string ascii = AsciiPrefix(text);
    char* stop = nullptr;
    errno = 0;
    // Parsing in 64 bits lets values beyond LONG be seen and clamped: "3000000000" gives
    // 2147483647 with ERANGE. Input too big even for 64 bits saturates in strtoll_l and is clamped
    // by the same tests.
    const long long value = strtoll_l(ascii.c_str(), &stop, base, platform::win32::CLocale());
    if (end) *end = text + (stop - ascii.c_str());
    if (value > INT32_MAX) {
        errno = ERANGE;
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        errno = ERANGE;
        return INT32_MIN;
    }
    return static_cast<LONG>(value);
}

namespace platform::win32 {

std::u16string Utf8ToUtf16(std::string_view utf8) {
    return CodePageToUtf16(CP_UTF8, utf8);
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    return Utf16ToCodePage(CP_UTF8, utf16);
}

// There is no failure result: any page other than Windows-1252, including an unknown number, is
// read as UTF-8, with malformed input replaced.
std::u16string CodePageToUtf16(UINT codePage, std::string_view bytes) {
    if (Resolve(codePage) != Page::W1252) return platform::base::Utf8ToUtf16(bytes, Malformed::kReplace);
    std::u16string out;
    for (unsigned char b : bytes)
        out.push_back(From1252(b));
    return out;
}

std::string Utf16ToCodePage(UINT codePage, std::u16string_view utf16) {
    if (Resolve(codePage) != Page::W1252) return platform::base::Utf16ToUtf8(utf16, Malformed::kReplace);
    std::string out;
    DecodeUtf16(utf16.data(), utf16.size(), [&](char32_t cp, bool lone) {
        // An unpaired surrogate is treated like a character the page lacks, so it takes one '?'.
        const int b = lone ? -1 : To1252(cp);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    });
    return out;
}

} // namespace platform::win32
