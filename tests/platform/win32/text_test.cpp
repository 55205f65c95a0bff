/*
 * Tests text conversion between UTF-8, UTF-16 and Windows-1252, and the string helpers for length,
 * copying, comparison, case mapping and number parsing. Conversions are checked in both
 * directions, as size queries and as real writes, with and without a terminator. Failing calls are
 * judged by a result of 0 together with the last error. Most groups run a small table of inputs
 * through the same checks, so a new case usually needs only a new row.
 */
#include "platform/win32/text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <string>

namespace {

using platform::win32::CodePageToUtf16;
using platform::win32::Utf16ToCodePage;
using platform::win32::Utf16ToUtf8;
using platform::win32::Utf8ToUtf16;

// German umlauts and sharp s, CJK, and U+1F600 as a surrogate pair.
const std::string kUtf8 = "Gr\xC3\xBC\xC3\x9F"
                          "e \xC3\x84\xC3\x96\xC3\x9C \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
// The same text as kUtf8: 26 bytes there and 15 units here, as U+1F600 takes four bytes or two
// units. With the terminator the expected sizes are 27 and 16.
const std::u16string kUtf16 = u"Gr\u00FC\u00DFe \u00C4\u00D6\u00DC \u65E5\u672C \U0001F600";

TEST(Win32Text, Utf8RoundTripsThroughTheWindowsCalls) {
    // The ANSI, thread and OEM code pages must give the same results as CP_UTF8 itself.
    for (UINT cp : {CP_UTF8, CP_ACP, CP_THREAD_ACP, CP_OEMCP}) {
        SCOPED_TRACE(cp);
        // Size query with -1 counts the terminator; the conversion writes it.
        const int needed = MultiByteToWideChar(cp, 0, kUtf8.c_str(), -1, nullptr, 0);
        ASSERT_EQ(needed, static_cast<int>(kUtf16.size()) + 1);
        // Filled with 'x' so that the zero found at the end can only have been written by the
        // call.
        std::u16string wide(static_cast<size_t>(needed), u'x');
        ASSERT_EQ(MultiByteToWideChar(cp, 0, kUtf8.c_str(), -1, wide.data(), needed), needed);
        EXPECT_EQ(wide.back(), u'\0');
        // Drops the terminator, which is part of the string's size here and would break the
        // comparison.
        wide.pop_back();
        EXPECT_EQ(wide, kUtf16);

        // With an explicit length nothing is terminated.
        EXPECT_EQ(MultiByteToWideChar(cp, 0, kUtf8.data(), static_cast<int>(kUtf8.size()), nullptr, 0),
                  static_cast<int>(kUtf16.size()));

        const int bytes = WideCharToMultiByte(cp, 0, kUtf16.c_str(), -1, nullptr, 0, nullptr, nullptr);
        ASSERT_EQ(bytes, static_cast<int>(kUtf8.size()) + 1);
        std::string narrow(static_cast<size_t>(bytes), 'x');
        ASSERT_EQ(WideCharToMultiByte(cp, 0, kUtf16.c_str(), -1, narrow.data(), bytes, nullptr, nullptr),
                  bytes);
        narrow.pop_back();
        EXPECT_EQ(narrow, kUtf8);
    }
    EXPECT_EQ(Utf8ToUtf16(kUtf8), kUtf16);
    EXPECT_EQ(Utf16ToUtf8(kUtf16), kUtf8);
}

TEST(Win32Text, BufferRulesAndRefusals) {
    char16_t small[4];
    SetLastError(0);
    // "hello" and its terminator need six units and only four are there. The call fails instead of
    // cutting the text short.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "hello", -1, small, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "hel", -1, small, 4), 4) << "exactly enough room";

    char narrow[3];
    // Two characters of two bytes each plus the terminator need five bytes, more than the three
    // available.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E4\u00E4", -1, narrow, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    BOOL used = FALSE;
    // The call is wrapped in a function so that it runs inside the loop, after the last error has
    // been cleared, and not while the table is built.
    struct Refusal {
        const char* what;
        std::function<int()> call;
        DWORD error;
    };
    const Refusal refusals[] = {
        {"zero length", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 0, small, 4); },
         ERROR_INVALID_PARAMETER},
        {"null text", [&] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, small, 4); },
         ERROR_INVALID_PARAMETER},
        {"length -2", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", -2, small, 4); },
         ERROR_INVALID_PARAMETER},
        {"unknown code page", [&] { return MultiByteToWideChar(437, 0, "a", -1, small, 4); },
         ERROR_INVALID_PARAMETER},
        {"flags on UTF-8", [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", -1, small, 4); },
         ERROR_INVALID_FLAGS},
        {"default char on UTF-8",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", -1, narrow, 3, "?", nullptr); },
         ERROR_INVALID_PARAMETER},
        {"used flag on UTF-8",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", -1, narrow, 3, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
        {"UTF-8 only flag on 1252",
         [&] {
             // CP_UTF8 accepts this flag, as a later test shows, so the refusal here depends on
             // the code page.
             return WideCharToMultiByte(CP_WINDOWS_1252, WC_ERR_INVALID_CHARS, u"a", -1, narrow, 3, nullptr,
                                        nullptr);
         },
         ERROR_INVALID_FLAGS},
        {"zero wide length",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 0, narrow, 3, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
    };
    for (const auto& r : refusals) {
        // Many rows expect the same code, so without this reset a row could pass on the error left
        // by the one before it.
        SetLastError(0);
        EXPECT_EQ(r.call(), 0) << r.what;
        EXPECT_EQ(GetLastError(), r.error) << r.what;
    }

    // The ANSI code page takes the flags and pointers Windows code passes for it.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "a", -1, small, 4), 2);
    // The result 2 is the letter plus its terminator. The used flag is accepted here, while the
    // table above expects a refusal for CP_UTF8.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a", -1, narrow, 3, nullptr, &used), 2);
    EXPECT_FALSE(used);
}

// A truncated but valid beginning of a sequence becomes one U+FFFD, while bytes that can never
// start or continue a valid sequence get one apiece. So E6 97 gives a single replacement and C0 AF
// gives two.
TEST(Win32Text, InvalidUtf8BecomesReplacementPerMaximalSequence) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"a\x80z", u"a\uFFFDz"},                           // lone continuation byte
        {"\xC3", u"\uFFFD"},                               // truncated at the end
        {"\xE6\x97z", u"\uFFFDz"},                         // truncated three-byte sequence: one replacement
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong: each byte on its own
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const int n = static_cast<int>(c.bytes.size());
        // 16 units are more than any row produces. The string is cut to the returned count
        // afterwards, so a wrong count shows up as a mismatch.
        std::u16string out(16, u'\0');
        const int got = MultiByteToWideChar(CP_UTF8, 0, c.bytes.data(), n, out.data(), 16);
        out.resize(static_cast<size_t>(got));
        EXPECT_EQ(out, c.expected);
        // The strict flag must reject the same bytes, even in a size query that writes nothing.
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(), n, nullptr, 0), 0);
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    }

    // An unpaired surrogate: U+FFFD in UTF-8, the default character in the ANSI code page.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    char out[16];
    // One byte for a, three for U+FFFD, one for b and the terminator make six, which is why the
    // expected string is built with an explicit length of 6.
    int n = WideCharToMultiByte(CP_UTF8, 0, lone, -1, out, 16, nullptr, nullptr);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), std::string("a\xEF\xBF\xBD"
                                                                    "b",
                                                                    6));
    BOOL used = FALSE;
    // The explicit length 3 leaves the terminator out. The lone surrogate turns into the caller's
    // "#", and the used flag reports it.
    n = WideCharToMultiByte(CP_ACP, 0, lone, 3, out, 16, "#", &used);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "a#b");
    EXPECT_TRUE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, out, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(Win32Text, Windows1252IsARealTable) {
    struct Byte {
        unsigned char byte;
        char16_t unit;
    };
    // 0x80 to 0x9F is listed in full, because this is where the code page departs from Latin-1.
    // Five bytes there (81, 8D, 8F, 90 and 9D) map to the control code of the same value. From
    // 0xA0 on byte and code point agree, so four samples are enough.
    const Byte table[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
        {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039},
        {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018},
        {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
        {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
        {0x9E, 0x017E}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xB2, 0x00B2}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(static_cast<int>(t.byte));
        const char in = static_cast<char>(t.byte);
        char16_t wide = 0;
        ASSERT_EQ(MultiByteToWideChar(CP_WINDOWS_1252, 0, &in, 1, &wide, 1), 1);
        EXPECT_EQ(wide, t.unit);
        char back = 0;
        // Starts as TRUE, so the check below also proves that the call clears the flag when
        // nothing was replaced.
        BOOL used = TRUE;
        ASSERT_EQ(WideCharToMultiByte(CP_WINDOWS_1252, 0, &wide, 1, &back, 1, nullptr, &used), 1);
        EXPECT_EQ(static_cast<unsigned char>(back), t.byte);
        EXPECT_FALSE(used);
    }
    // Every byte survives a round trip.
    std::string all;
    // Begins at 1, so the string of 255 bytes holds no zero.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf16ToCodePage(CP_WINDOWS_1252, CodePageToUtf16(CP_WINDOWS_1252, all)), all);

    // Characters outside the code page become the default character.
    const std::u16string foreign = u"a\u65E5\U0001F600\u0100";
    char out[16];
    BOOL used = FALSE;
    // The five input units give four bytes: a, then one "?" for U+65E5, one for the whole
    // surrogate pair and one for U+0100.
    int n = WideCharToMultiByte(CP_WINDOWS_1252, 0, foreign.c_str(), static_cast<int>(foreign.size()), out,
                                16, nullptr, &used);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "a???");
    EXPECT_TRUE(used);
    // A length of 2 covers only a and U+65E5. The used pointer may be null even though a character
    // is replaced.
    n = WideCharToMultiByte(CP_WINDOWS_1252, 0, foreign.c_str(), 2, out, 16, "*", nullptr);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "a*");
    EXPECT_EQ(Utf16ToCodePage(CP_WINDOWS_1252, u"\u20AC\u00B2"), "\x80\xB2");
}

TEST(Win32Text, NarrowHelpers) {
    EXPECT_EQ(lstrlenA("abc"), 3);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrlenW(u"\u00E4b"), 2);
    EXPECT_EQ(lstrlenW(nullptr), 0);

    char buffer[4] = {'x', 'x', 'x', 'x'};
    // The size counts the terminator, so 4 leaves room for three characters. The result is the
    // destination pointer.
    EXPECT_EQ(lstrcpynA(buffer, "abcdef", 4), buffer);
    EXPECT_STREQ(buffer, "abc");
    lstrcpynA(buffer, "ab", 4);
    EXPECT_STREQ(buffer, "ab");
    // With room for one byte only the terminator is written, and the old text disappears.
    lstrcpynA(buffer, "zz", 1);
    EXPECT_STREQ(buffer, "");

    // lstrcmpiA has to return sign exactly, as -1, 0 or 1. For _mbsicoll only the direction
    // counts, so its result is reduced to a sign before the comparison.
    struct Compare {
        const char* a;
        const char* b;
        int sign;
    };
    const Compare compares[] = {
        {"Hello", "hELLO", 0},
        {"abc", "abd", -1},
        {"abd", "ABC", 1},
        {"ab", "abc", -1},
        {"\xC3\x84pfel", "\xC3\xA4PFEL", 0}, // Äpfel: case-insensitive beyond ASCII
        {"\xC3\xA4", "b", 1},                // by code point, not linguistically
    };
    for (const auto& c : compares) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(lstrcmpiA(c.a, c.b), c.sign);
        const int coll = _mbsicoll(reinterpret_cast<const unsigned char*>(c.a),
                                   reinterpret_cast<const unsigned char*>(c.b));
        EXPECT_EQ((coll > 0) - (coll < 0), c.sign);
    }

    // _stricmp folds ASCII only and returns the byte difference.
    EXPECT_EQ(_stricmp("ABC", "abc"), 0);
    // Folding decides this one: as raw bytes a (0x61) is greater than B (0x42), but against b
    // (0x62) it is smaller.
    EXPECT_LT(_stricmp("a", "B"), 0);
    // The two letters differ only in their second byte, 0x84 and 0xA4, which ASCII folding does
    // not touch.
    EXPECT_NE(_stricmp("\xC3\x84", "\xC3\xA4"), 0);
    // The limit of 3 stops before x and y. With 4 in the next check the last letter decides.
    EXPECT_EQ(_strnicmp("ABCx", "abcy", 3), 0);
    EXPECT_GT(_strnicmp("ABCy", "abcx", 4), 0);

    // Byte upper-casing leaves UTF-8 sequences alone.
    char text[] = "name-\xC3\xA4x.p3d";
    // The text is changed in place and the same pointer comes back.
    EXPECT_EQ(CharUpperA(text), text);
    EXPECT_STREQ(text, "NAME-\xC3\xA4X.P3D");
    CharLowerA(text);
    EXPECT_STREQ(text, "name-\xC3\xA4x.p3d");
    // Only the first two bytes change, and the count is returned. The next call then lowers just
    // the first one, which gives "nAme".
    EXPECT_EQ(CharUpperBuffA(text, 2), 2u);
    EXPECT_STREQ(text, "NAme-\xC3\xA4x.p3d");
    CharLowerBuffA(text, 1);
    EXPECT_STREQ(text, "nAme-\xC3\xA4x.p3d");
    unsigned char mbs[] = "a\xC3\xA4z";
    _mbsupr(mbs);
    EXPECT_STREQ(reinterpret_cast<char*>(mbs), "A\xC3\xA4Z");
    // A pointer below 0x10000 is one character.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t{'q'}))),
              uintptr_t{'Q'});
    EXPECT_EQ(reinterpret_cast<uintptr_t>(CharLowerA(reinterpret_cast<LPSTR>(uintptr_t{'Q'}))),
              uintptr_t{'q'});

    EXPECT_EQ(GetACP(), CP_UTF8);
    EXPECT_EQ(GetOEMCP(), CP_UTF8);
    // 0xC3 begins a two-byte sequence in UTF-8, but that does not make it a double-byte lead byte.
    EXPECT_FALSE(IsDBCSLeadByte(0xC3));
}

TEST(Win32Text, WideCaseMapping) {
    struct Pair {
        char16_t upper, lower;
    };
    const Pair pairs[] = {
        {u'A', u'a'},     {u'Z', u'z'},     {0x00C4, 0x00E4}, {0x00DE, 0x00FE}, {0x0178, 0x00FF},
        {0x0100, 0x0101}, {0x0141, 0x0142}, {0x0150, 0x0151}, {0x017D, 0x017E}, {0x01CD, 0x01CE},
        {0x0386, 0x03AC}, {0x03A3, 0x03C3}, {0x03A9, 0x03C9}, {0x0401, 0x0451}, {0x042F, 0x044F},
        {0x0490, 0x0491}, {0x0531, 0x0561}, {0x1E80, 0x1E81}, {0x1EF8, 0x1EF9}, {0x2160, 0x2170},
        {0xFF21, 0xFF41},
    };
    // Maps each pair in both directions and also checks that a letter already in the wanted case
    // stays as it is.
    for (const auto& p : pairs) {
        SCOPED_TRACE(static_cast<int>(p.upper));
        EXPECT_EQ(u16upper(p.lower), p.upper);
        EXPECT_EQ(u16lower(p.upper), p.lower);
        EXPECT_EQ(u16upper(p.upper), p.upper);
        EXPECT_EQ(u16lower(p.lower), p.lower);
    }
    // One-way mappings and characters without case.
    EXPECT_EQ(u16upper(0x03C2), 0x03A3); // final sigma
    EXPECT_EQ(u16upper(0x0131), u'I');   // dotless i
    EXPECT_EQ(u16upper(0x00B5), 0x039C); // micro sign
    EXPECT_EQ(u16lower(0x0130), u'i');
    // Sharp s has no single-unit upper case in this mapping, and 0xD83D is half of a surrogate
    // pair. Both must pass through unchanged, like digits and signs.
    for (char16_t same : {char16_t{0x00DF}, char16_t{u'1'}, char16_t{0x00D7}, char16_t{0x00F7},
                          char16_t{0x65E5}, char16_t{0x0138}, char16_t{0xD83D}})
        EXPECT_EQ(u16upper(same), same) << static_cast<int>(same);

    char16_t text[] = u"Stra\u00DFe \u00E4\u00F6\u00FC \u0436";
    // Works in place and unit by unit, so sharp s stays and the length does not change. The
    // lower-casing below starts from this result, which is why the first letter ends up as a small
    // s.
    EXPECT_EQ(std::u16string(u16upr(text)), u"STRA\u00DFE \u00C4\u00D6\u00DC \u0416");
    EXPECT_EQ(std::u16string(u16lwr(text)), u"stra\u00DFe \u00E4\u00F6\u00FC \u0436");
}

TEST(Win32Text, WideCompareAndLength) {
    EXPECT_EQ(u16len(u""), 0u);
    EXPECT_EQ(u16len(u"a\U0001F600"), 3u) << "code units, not characters";
    EXPECT_EQ(u16cmp(u"abc", u"abc"), 0);
    EXPECT_LT(u16cmp(u"ab", u"abc"), 0);
    // Order follows the code unit: 0xE4 is greater than 0x7A, although a dictionary would put the
    // letter before z.
    EXPECT_GT(u16cmp(u"\u00E4", u"z"), 0);
    EXPECT_EQ(u16icmp(u"\u00C4PFEL", u"\u00E4pfel"), 0);
    EXPECT_LT(u16icmp(u"apple", u"BANANA"), 0);
    // The first 11 units match apart from case. The twelfth compares the terminator with "!" and
    // differs.
    EXPECT_EQ(u16nicmp(u"HELLO world", u"hello WORLD!", 11), 0);
    EXPECT_NE(u16nicmp(u"HELLO world", u"hello WORLD!", 12), 0);
}

TEST(Win32Text, WideNumbersParseInTheCLocale) {
    // used counts the units from the start of the text to the end pointer, leading white space
    // included: two spaces and "3.25" make 6. It is 0 when no number is found.
    struct Case {
        const char16_t* text;
        double value;
        size_t used;
    };
    const Case cases[] = {
        {u"  3.25xyz", 3.25, 6}, {u"-1e3", -1000.0, 4}, {u"2,5", 2.0, 1},
        {u"\t.5", 0.5, 3},       {u"abc", 0.0, 0},      {u"7\u00B2", 7.0, 1},
    };
    // The comma ends "2,5" after one unit, as only a point separates decimals here. The
    // superscript two does not count as a digit.
    for (const auto& c : cases) {
        const char16_t* end = nullptr;
        EXPECT_DOUBLE_EQ(u16tod(c.text, &end), c.value);
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.used);
    }
    EXPECT_TRUE(std::isinf(u16tod(u"inf", nullptr)));

    const char16_t* end = nullptr;
    EXPECT_EQ(u16tol(u" -42abc", &end, 10), -42);
    EXPECT_EQ(*end, u'a');
    EXPECT_EQ(u16tol(u"ff", nullptr, 16), 255);
    // Base 0 takes the base from the prefix, so 0x1A is read as 16 + 10 = 26.
    EXPECT_EQ(u16tol(u"0x1A", nullptr, 0), 26);
    // Cleared first, so the 0 after the largest value in range shows that the limit itself is no
    // overflow.
    errno = 0;
    EXPECT_EQ(u16tol(u"2147483647", nullptr, 10), 2147483647);
    EXPECT_EQ(errno, 0);
    // 4294967296 is 2 to the power of 32, so cutting it to 32 bits would give 0. The result has to
    // stop at the limit and set ERANGE instead.
    EXPECT_EQ(u16tol(u"4294967296", nullptr, 10), INT32_MAX) << "LONG is 32 bits";
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(u16tol(u"-2147483649", nullptr, 10), INT32_MIN);
    // Without any digits the result is 0 and the end pointer stays at the start, which tells this
    // case from a real zero.
    EXPECT_EQ(u16tol(u"x", &end, 10), 0);
    EXPECT_EQ(*end, u'x');
}

} // namespace
