/*
 * Checks the conversion of GUIDs to and from text, narrow and UTF-16, with and without braces, and
 * to and from 16 raw bytes. One sample value runs through the tests; its differing bytes make a
 * swapped or misplaced field show up.
 */
#include "platform/win32/guid.h"

#include "platform/testing/seams.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace platform::win32;

constexpr GUID kSample{0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};

TEST(Win32Guid, FormatsTheRegistryForm) {
    EXPECT_EQ(GuidToString(kSample), "{0123ABCD-4567-89EF-FEDC-BA9876543210}");
    EXPECT_EQ(GuidToString(kSample, false), "0123ABCD-4567-89EF-FEDC-BA9876543210");
    EXPECT_EQ(GuidToU16String(kSample), u"{0123ABCD-4567-89EF-FEDC-BA9876543210}");
    EXPECT_EQ(GuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
    // 32 digits, 4 hyphens and 2 braces make 38; the length constant counts the braces but no
    // terminating null.
    EXPECT_EQ(GuidToString(kSample).size(), kGuidTextLength);
}

TEST(Win32Guid, ParsesBothFormsAndRoundTrips) {
    // The second text differs in two ways, no braces and small letters, and both must give the
    // same value.
    for (const char* text :
         {"{0123ABCD-4567-89EF-FEDC-BA9876543210}", "0123abcd-4567-89ef-fedc-ba9876543210"}) {
        GUID g{};
        ASSERT_TRUE(ParseGuid(std::string_view(text), &g)) << text;
        EXPECT_EQ(g, kSample);
    }
    GUID g{};
    ASSERT_TRUE(ParseGuid(std::u16string_view(u"{0123ABCD-4567-89EF-FEDC-BA9876543210}"), &g));
    EXPECT_EQ(g, kSample);

    platform::testing::UseRealGuids();
    // Each value goes through narrow text with braces and UTF-16 text without, so both directions
    // are tried beyond the fixed sample.
    for (int i = 0; i < 50; ++i) {
        const GUID random = platform::testing::NextGuid();
        GUID back{};
        ASSERT_TRUE(ParseGuid(GuidToString(random), &back));
        EXPECT_EQ(back, random);
        ASSERT_TRUE(ParseGuid(GuidToU16String(random, false), &back));
        EXPECT_EQ(back, random);
    }
}

TEST(Win32Guid, RejectsAnythingElse) {
    // Braces come as a pair or not at all. The last text has 36 characters, the right length
    // without braces, so the hex digits in the hyphen places are what rules it out.
    const char* bad[] = {
        "",
        "{0123ABCD-4567-89EF-FEDC-BA9876543210",   // no closing brace
        "0123ABCD-4567-89EF-FEDC-BA9876543210}",   // no opening brace
        "(0123ABCD-4567-89EF-FEDC-BA9876543210)",  // other brackets
        "{0123ABCD-4567-89EF-FEDC-BA987654321}",   // one digit short
        "{0123ABCD-4567-89EF-FEDC-BA98765432100}", // one digit long
        "{0123ABCD-4567-89EF-FEDCBA98-76543210}",  // hyphen misplaced
        "{0123ABCD_4567-89EF-FEDC-BA9876543210}",  // not a hyphen
        "{0123ABCG-4567-89EF-FEDC-BA9876543210}",  // not hex
        "{ 123ABCD-4567-89EF-FEDC-BA9876543210}",  // blank
        "0123ABCD4567089EF0FEDC0BA98765432100",    // digits where hyphens go
    };
    for (const char* text : bad) {
        GUID g = kSample;
        EXPECT_FALSE(ParseGuid(std::string_view(text), &g)) << text;
        EXPECT_EQ(g, kSample) << "left unchanged";
    }
    GUID g{};
    const char16_t wide[] = {u'{', 0x0660, u'1', u'2', u'3', 0}; // Arabic-Indic digit zero
    EXPECT_FALSE(ParseGuid(std::u16string_view(wide), &g));
    std::u16string nonAscii = u"{0123ABCD-4567-89EF-FEDC-BA9876543210}";
    // 0x0130 cut to its low byte is 0x30, the '0' that stood here, so a narrowing parser would
    // accept the text.
    nonAscii[1] = static_cast<char16_t>(0x0130); // would alias '0' if truncated to 8 bits
    EXPECT_FALSE(ParseGuid(std::u16string_view(nonAscii), &g));
}

TEST(Win32Guid, ByteFormIsWindowsMemoryLayout) {
    // The first three fields are stored with the low byte first, so 0x0123ABCD becomes CD AB 23 01
    // and 0x4567 becomes 67 45. The last eight bytes keep their order.
    const uint8_t expected[16] = {0xCD, 0xAB, 0x23, 0x01, 0x67, 0x45, 0xEF, 0x89,
                                  0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    uint8_t bytes[16];
    GuidToBytes(kSample, bytes);
    EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);
    EXPECT_EQ(GuidFromBytes(expected), kSample);
}

} // namespace
