/*
 * Checks the memory layout of a BSTR through the raw allocation functions, then how the _bstr_t
 * wrapper shares and converts such strings.
 */
#include "platform/com/comdef.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ComUtilBstr, AllocationKeepsTheLengthPrefixAndTheTerminator) {
    BSTR text = SysAllocString(u"abc");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(SysStringByteLen(text), 6u);
    uint32_t prefix = 0;
    // The prefix sits in the four bytes before the pointer and counts bytes without the
    // terminator: three characters of two bytes give 6.
    std::memcpy(&prefix, reinterpret_cast<unsigned char*>(text) - 4, 4);
    EXPECT_EQ(prefix, 6u);
    EXPECT_EQ(text[3], u'\0');
    SysFreeString(text);

    // The explicit length carries the embedded zero through; a scan for the terminator would stop
    // after one character.
    const char16_t withZero[] = {u'a', 0, u'b'};
    BSTR exact = SysAllocStringLen(withZero, 3);
    EXPECT_EQ(SysStringLen(exact), 3u);
    EXPECT_EQ(exact[2], u'b');
    SysFreeString(exact);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(ComUtilBstr, WrapperSharesOneStringAndConvertsToUtf8) {
    _bstr_t none;
    EXPECT_EQ(none.GetBSTR(), nullptr);
    EXPECT_EQ(static_cast<const char*>(none), nullptr);
    _bstr_t empty(u"");
    ASSERT_NE(empty.GetBSTR(), nullptr);
    EXPECT_EQ(empty.length(), 0u);
    _bstr_t a(u"\u00e4x");
    _bstr_t b = a;
    EXPECT_EQ(static_cast<const OLECHAR*>(a), static_cast<const OLECHAR*>(b)) << "copies share one string";
    EXPECT_STREQ(static_cast<const char*>(b), "\xC3\xA4x");
    // Narrow text is read as UTF-8, so these two bytes become one character.
    _bstr_t c("\xC3\xA4");
    EXPECT_EQ(c.length(), 1u);
    b = c;
    EXPECT_EQ(static_cast<const OLECHAR*>(b), static_cast<const OLECHAR*>(c));
    EXPECT_EQ(a.length(), 2u);
}
