// UTF-8 <-> UTF-16 under each policy, one row for each class of malformed input.
#include "platform/base/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::base::Malformed;
using platform::base::Utf16ToUtf8;
using platform::base::Utf8ToUtf16;

// A row gives the input and the text expected from the two policies that convert malformed input.
// The strict result and the return values have no field: the test derives them from whether an
// expected text holds U+FFFD.
struct Utf8Case {
    const char* what;
    std::string in;
    std::u16string replaced; // under kReplace
    // Differs from replaced just in the rows with encoded surrogates: ED A0 80 becomes the single
    // unit D800 instead of three U+FFFD.
    std::u16string lossless; // under kLossless
};

// The number of U+FFFD follows how far the bytes could still begin a valid sequence. F0 9F 98 is
// such a beginning and gives one; in E0 80 AF no 80 may follow E0, so each byte gives its own,
// three in all. ED A0 gives two where surrogates are refused, but one under kLossless, which
// accepts what it begins.
const Utf8Case kUtf8Cases[] = {
    {"ASCII", "az", u"az", u"az"},
    {"two, three and four bytes", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E4\u20AC\U0001F600",
     u"\u00E4\u20AC\U0001F600"},
    {"lone continuation byte", "a\x80z", u"a\uFFFDz", u"a\uFFFDz"},
    {"two-byte sequence cut short at the end", "\xC3", u"\uFFFD", u"\uFFFD"},
    {"three-byte sequence cut short by a letter", "\xE6\x97z", u"\uFFFDz", u"\uFFFDz"},
    {"four-byte sequence cut short at the end", "\xF0\x9F\x98", u"\uFFFD", u"\uFFFD"},
    {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD", u"\uFFFD\uFFFD"},
    {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD"},
    {"overlong four bytes", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"encoded high surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", std::u16string(1, char16_t(0xD800))},
    {"encoded low surrogate", "\xED\xBF\xBFz", u"\uFFFD\uFFFD\uFFFDz",
     std::u16string(1, char16_t(0xDFFF)) + u"z"},
    {"encoded surrogate cut short", "\xED\xA0", u"\uFFFD\uFFFD", u"\uFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"bytes that never start a sequence", "\xF5\xFF\xFE", u"\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD"},
    {"the largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", u"\U0010FFFF"},
    {"an embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::u16string(u"a\0b", 3)},
};

TEST(Utf, Utf8ToUtf16UnderEachPolicy) {
    for (const Utf8Case& c : kUtf8Cases) {
        std::u16string out = u"stale";
        const bool wellFormed = Utf8ToUtf16(c.in, Malformed::kReplace, &out);
        EXPECT_EQ(out, c.replaced) << c.what;
        // Works while no row contains a well-formed U+FFFD (EF BF BD): its conversion succeeds,
        // yet the search would find the character and expect false.
        EXPECT_EQ(wellFormed, c.replaced.find(u'\uFFFD') == std::u16string::npos) << c.what;

        // The output still holds the previous result, so a conversion that appended would fail
        // here. For ED A0 80 this expects true, where kReplace had to return false.
        const bool lossless = Utf8ToUtf16(c.in, Malformed::kLossless, &out);
        EXPECT_EQ(out, c.lossless) << c.what;
        EXPECT_EQ(lossless, c.lossless.find(u'\uFFFD') == std::u16string::npos) << c.what;

        // Strict: all or nothing.
        out = u"stale";
        EXPECT_EQ(Utf8ToUtf16(c.in, Malformed::kRefuse, &out), wellFormed) << c.what;
        // A refusal must empty the output: neither "stale" nor the text before the bad byte may
        // remain.
        EXPECT_EQ(out, wellFormed ? c.replaced : u"") << c.what;
    }
}

struct Utf16Case {
    const char* what;
    std::u16string in;
    std::string replaced, lossless;
    bool wellFormed;
};

std::u16string Units(std::initializer_list<char16_t> units) {
    return std::u16string(units);
}

TEST(Utf, Utf16ToUtf8UnderEachPolicy) {
    // An unpaired half takes the three-byte form when lossless: D83D is 1101 100000 111101 in
    // bits, which gives ED A0 BD.
    const Utf16Case cases[] = {
        {"plain", u"a\u00E4\u20AC", "a\xC3\xA4\xE2\x82\xAC", "a\xC3\xA4\xE2\x82\xAC", true},
        {"a pair", u"\U0001F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},
        {"high surrogate at the end", Units({u'a', 0xD83D}), "a\xEF\xBF\xBD", "a\xED\xA0\xBD", false},
        {"low surrogate alone", Units({0xDE00, u'z'}), "\xEF\xBF\xBDz", "\xED\xB8\x80z", false},
        {"pair in the wrong order", Units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD",
         "\xED\xB8\x80\xED\xA0\xBD", false},
        {"high surrogate before a letter", Units({0xD800, u'x'}), "\xEF\xBF\xBDx", "\xED\xA0\x80x", false},
    };
    for (const Utf16Case& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(Utf16ToUtf8(c.in, Malformed::kReplace, &out), c.wellFormed) << c.what;
        EXPECT_EQ(out, c.replaced) << c.what;
        // True even for unpaired halves, since every 16-bit unit has a form of at most three
        // bytes.
        EXPECT_TRUE(Utf16ToUtf8(c.in, Malformed::kLossless, &out)) << c.what;
        EXPECT_EQ(out, c.lossless) << c.what;
        EXPECT_EQ(Utf16ToUtf8(c.in, Malformed::kRefuse, &out), c.wellFormed) << c.what;
        EXPECT_EQ(out, c.wellFormed ? c.replaced : "") << c.what;
    }
}

TEST(Utf, LosslessKeepsEvery16BitTextThroughUtf8) {
    // Every sequence of two units drawn from the classes that matter: ASCII, BMP letters, both
    // surrogate halves, and the ends of their ranges.
    const char16_t units[] = {0x0000, 0x0041, 0x07FF, 0x0800, 0xD7FF, 0xD800,
                              0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
    // Order matters: D800 DC00 is a pair and travels as four bytes, while DC00 D800 travels as two
    // three-byte forms. Both must return as the same two units.
    for (char16_t a : units)
        for (char16_t b : units) {
            const std::u16string text = Units({a, b});
            EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text, Malformed::kLossless), Malformed::kLossless), text)
                << std::hex << int{a} << " " << int{b};
        }
}

TEST(Utf, OneStepDecodeReportsTheBytesItTook) {
    const auto* s = reinterpret_cast<const uint8_t*>("\xE2\x82\xAC\xE2\x82z");
    const platform::base::Utf8Step euro = platform::base::DecodeUtf8(s, 6);
    EXPECT_TRUE(euro.valid);
    EXPECT_EQ(euro.codePoint, 0x20ACu);
    EXPECT_EQ(euro.length, 3u);
    // Starts at the second E2 with three bytes left. E2 82 could still become a character, but z
    // cannot continue it, so a caller that advances by length reads z next.
    const platform::base::Utf8Step cut = platform::base::DecodeUtf8(s + 3, 3);
    EXPECT_FALSE(cut.valid);
    EXPECT_EQ(cut.codePoint, 0xFFFDu);
    EXPECT_EQ(cut.length, 2u); // the maximal ill-formed subsequence, not the letter after it
}

} // namespace
