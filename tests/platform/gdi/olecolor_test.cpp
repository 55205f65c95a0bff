// OleTranslateColor: plain and palette forms pass through, system colours come from the colour
// table, anything else is refused.
#include "platform/gdi/draw.h"
#include "platform/gdi/olecolor.h"

#include <gtest/gtest.h>

namespace {

TEST(OleTranslateColor, TranslatesEachFormOfOleColor) {
    struct Case {
        OLE_COLOR in;
        HRESULT hr;
        COLORREF out;
    };
    const Case cases[] = {
        {0x00123456, S_OK, 0x00123456},
        {0x80000000u | COLOR_WINDOW, S_OK, GetSysColor(COLOR_WINDOW)},
        {0x80000000u | COLOR_BTNFACE, S_OK, GetSysColor(COLOR_BTNFACE)},
        {0x01000005, S_OK, 0x01000005},
        {0x02102030, S_OK, 0x02102030},
        {0x80000000u | 0x7FFF, E_INVALIDARG, 0xDEAD},
        {0x01050005, E_INVALIDARG, 0xDEAD},
        {0x03000000, E_INVALIDARG, 0xDEAD},
        {0xFF000000u, E_INVALIDARG, 0xDEAD},
    };
    for (const Case& c : cases) {
        COLORREF out = 0xDEAD;
        EXPECT_EQ(OleTranslateColor(c.in, nullptr, &out), c.hr) << std::hex << c.in;
        EXPECT_EQ(out, c.out) << std::hex << c.in;
        EXPECT_EQ(OleTranslateColor(c.in, nullptr, nullptr), c.hr) << std::hex << c.in;
    }
    EXPECT_NE(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNTEXT)); // the table is not all one colour
}

} // namespace
