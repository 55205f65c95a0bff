// The stored place of the main window: ten numbers, negative coordinates as unsigned values, and
// records that do not read.
#include "framework/app/window_position.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPosition, TenNumbersRoundTripWithNegativeCoordinatesAsUnsignedValues) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.flags = 2;
    placement.showCmd = 3;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-8, -8};
    placement.rcNormalPosition = {-1920, 10, 300, 400};
    const std::string text = FormatWindowPosition(placement);
    EXPECT_EQ(text, "2; 3; 4294967295; 4294967295; 4294967288; 4294967288; 4294965376; 10; 300; 400");
    WINDOWPLACEMENT read{};
    ASSERT_TRUE(ParseWindowPosition(text.c_str(), &read));
    EXPECT_EQ(read.length, 44u);
    EXPECT_EQ(read.flags, 2u);
    EXPECT_EQ(read.showCmd, 3u);
    EXPECT_EQ(read.ptMaxPosition.x, -8);
    EXPECT_EQ(read.rcNormalPosition.left, -1920);
    EXPECT_EQ(read.rcNormalPosition.bottom, 400);
}

TEST(WindowPosition, RecordsThatDoNotReadGiveNoPosition) {
    for (const char* text : {"", "1; 1; 0; 0; 0; 0; 10; 10; 200",            // nine numbers
                             "1; 1; 0; 0; 0; 0; 10 10; 200; 300",            // a separator missing
                             "1; 1; 0; 0; 0; 0; 10; 10; 200; x",             // not a number
                             "1; 1; 0; 0; 0; 0; 10; 10; 200; 4294967296"}) { // beyond 32 bits
        WINDOWPLACEMENT read{};
        read.flags = 77;
        EXPECT_FALSE(ParseWindowPosition(text, &read)) << text;
        EXPECT_EQ(read.flags, 0u) << text;
        EXPECT_EQ(read.length, 44u) << text;
    }
    WINDOWPLACEMENT read{};
    EXPECT_TRUE(ParseWindowPosition("1;1;0;0;0;0;10;10;200;300", &read));
    EXPECT_EQ(read.rcNormalPosition.bottom, 300);
}

} // namespace
