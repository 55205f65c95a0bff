// The stored place of the main window: ten numbers, negative coordinates as unsigned values, and
// records that do not read.
#include "framework/app/window_position.h"

#include <gtest/gtest.h>

namespace {

// Fields not given by the caller are zero, and length is filled in because Same compares it too.
WINDOWPLACEMENT Placement(UINT flags, UINT show, POINT min, POINT max, RECT normal) {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    p.flags = flags;
    p.showCmd = show;
    p.ptMinPosition = min;
    p.ptMaxPosition = max;
    p.rcNormalPosition = normal;
    return p;
}

// Compares field by field, as the Windows structure has no equality operator of its own.
bool Same(const WINDOWPLACEMENT& a, const WINDOWPLACEMENT& b) {
    return a.length == b.length && a.flags == b.flags && a.showCmd == b.showCmd &&
           a.ptMinPosition.x == b.ptMinPosition.x && a.ptMinPosition.y == b.ptMinPosition.y &&
           a.ptMaxPosition.x == b.ptMaxPosition.x && a.ptMaxPosition.y == b.ptMaxPosition.y &&
           a.rcNormalPosition.left == b.rcNormalPosition.left &&
           a.rcNormalPosition.top == b.rcNormalPosition.top &&
           a.rcNormalPosition.right == b.rcNormalPosition.right &&
           a.rcNormalPosition.bottom == b.rcNormalPosition.bottom;
}

TEST(WindowPositionRecord, WritesTenNumbersAndReadsThemBackBitForBit) {
    const WINDOWPLACEMENT p = Placement(2, 3, {-32000, -32000}, {-8, -8}, {-1280, 10, -20, 1034});
    const std::string text = FormatWindowPosition(p);
    // The order is flags, show command, minimised point, maximised point, then left, top, right
    // and bottom. Negative values wrap at 4294967296: -32000 becomes 4294935296 and -8 becomes
    // 4294967288.
    EXPECT_EQ(text, "2; 3; 4294935296; 4294935296; 4294967288; 4294967288; 4294966016; 10; 4294967276; 1034");
    WINDOWPLACEMENT back{};
    ASSERT_TRUE(ParseWindowPosition(text.c_str(), &back));
    EXPECT_TRUE(Same(back, p));
    // A hand-written record without blanks reads the same.
    ASSERT_TRUE(ParseWindowPosition("0;1;0;0;0;0;100;200;900;700", &back));
    EXPECT_TRUE(Same(back, Placement(0, 1, {0, 0}, {0, 0}, {100, 200, 900, 700})));
}

TEST(WindowPositionRecord, RefusesAnythingButTenNumbers) {
    // The cases cover too few and too many numbers, a missing separator, an empty field, a minus
    // sign, trailing text, and 4294967296, which is one more than 32 bits can hold.
    for (const char* text :
         {"", "0; 1; 0; 0; 0; 0; 100; 200; 900", "0; 1; 0; 0; 0; 0; 100; 200; 900; 700; 5",
          "0; 1; 0; 0; 0; 0; 100; 200; 900 700", "0; 1; ; 0; 0; 0; 100; 200; 900; 700",
          "0; 1; 0; 0; 0; 0; 100; 200; 900; 4294967296", "0; 1; -5; 0; 0; 0; 100; 200; 900; 700",
          "0; 1; 0; 0; 0; 0; 100; 200; 900; 700x"}) {
        SCOPED_TRACE(text);
        WINDOWPLACEMENT p{};
        // The value 77 is a marker: a refused record must still reset the structure to zero and
        // set its length.
        p.flags = 77;
        EXPECT_FALSE(ParseWindowPosition(text, &p));
        EXPECT_EQ(p.flags, 0u);
        EXPECT_EQ(p.length, sizeof p);
    }
}

} // namespace
