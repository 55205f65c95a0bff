// Little-endian and big-endian loads, stores and appends, and the FitsIn check of offsets taken
// from files.
#include "platform/base/big_endian.h"
#include "platform/base/byte_view.h"
#include "platform/base/little_endian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace platform::base;

// Every second byte has its top bit set, so the signed loads below meet negative values and a
// swapped byte order shows.
constexpr uint8_t kBytes[8] = {0x01, 0x82, 0x03, 0x84, 0x05, 0x86, 0x07, 0x88};

TEST(LittleEndian, LoadsReadTheLowByteFirst) {
    EXPECT_EQ(LoadU8(kBytes + 1), 0x82u);
    // 0x82 is 130 unsigned, and 130 - 256 = -126 as a signed byte.
    EXPECT_EQ(LoadI8(kBytes + 1), -126);
    EXPECT_EQ(LoadU16(kBytes), 0x8201u);
    EXPECT_EQ(LoadI16(kBytes), static_cast<int16_t>(0x8201));
    EXPECT_EQ(LoadU32(kBytes), 0x84038201u);
    EXPECT_EQ(LoadI32(kBytes), static_cast<int32_t>(0x84038201u));
    EXPECT_EQ(LoadU64(kBytes), 0x8807860584038201ull);
    EXPECT_EQ(LoadI64(kBytes), static_cast<int64_t>(0x8807860584038201ull));
    // Lowest byte first, this is 0x3F800000, the bits of the float 1.0.
    const uint8_t one[4] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(LoadF32(one), 1.0f);
    const uint8_t minusTwo[8] = {0, 0, 0, 0, 0, 0, 0x00, 0xC0};
    EXPECT_EQ(LoadF64(minusTwo), -2.0);
}

TEST(LittleEndian, StoresAreTheLoadsInverseBitForBit) {
    uint8_t b[8] = {};
    StoreU16(b, 0xBEEF);
    EXPECT_EQ(b[0], 0xEF);
    EXPECT_EQ(b[1], 0xBE);
    StoreU32(b, 0x84038201u);
    EXPECT_EQ(std::memcmp(b, kBytes, 4), 0);
    StoreU64(b, 0x8807860584038201ull);
    EXPECT_EQ(std::memcmp(b, kBytes, 8), 0);
    StoreI16(b, -2);
    EXPECT_EQ(LoadI16(b), -2);
    StoreI32(b, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(LoadI32(b), std::numeric_limits<int32_t>::min());
    StoreI64(b, -3);
    EXPECT_EQ(LoadI64(b), -3);
    // A NaN keeps its payload: floats travel as their bits.
    const uint32_t nanBits = 0x7FA12345u;
    // The NaN is a signalling one, its top fraction bit being clear, and arithmetic on it could
    // set that bit. The checks compare bits because a NaN never equals itself.
    StoreF32(b, BitsFloat(nanBits));
    EXPECT_EQ(LoadU32(b), nanBits);
    EXPECT_EQ(FloatBits(LoadF32(b)), nanBits);
    StoreF64(b, -0.0);
    // -0.0 == 0.0 is true, so only the bits and the sign can show that the minus survived.
    EXPECT_EQ(LoadU64(b), 0x8000000000000000ull);
    EXPECT_TRUE(std::signbit(LoadF64(b)));
}

TEST(LittleEndian, AppendsGrowVectorsAndStringsByTheStoredBytes) {
    // Starts with one byte in place to show that appends go behind what is there: 1 + 1 + 2 + 4 +
    // 4 + 8 = 20 bytes in the end.
    std::vector<uint8_t> v{0xAA};
    AppendU8(v, 0x01);
    AppendU16(v, 0x8203);
    AppendU32(v, 0x07860584u);
    AppendF32(v, 1.0f);
    AppendU64(v, 0x1122334455667788ull);
    const std::vector<uint8_t> expected{0xAA, 0x01, 0x03, 0x82, 0x84, 0x05, 0x86, 0x07, 0x00, 0x00,
                                        0x80, 0x3F, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(v, expected);
    std::string s = "x";
    AppendU32(s, 0x84038201u);
    EXPECT_EQ(s, std::string("x\x01\x82\x03\x84", 5));
}

TEST(BigEndian, HighByteFirstBothWaysAndCheckedInAView) {
    EXPECT_EQ(LoadU16BE(kBytes), 0x0182u);
    EXPECT_EQ(LoadU32BE(kBytes), 0x01820384u);
    uint8_t b[4] = {};
    StoreU32BE(b, 0x01820384u);
    EXPECT_EQ(std::memcmp(b, kBytes, 4), 0);
    std::vector<uint8_t> v;
    AppendU16BE(v, 0xBEEF);
    AppendU32BE(v, 0x01820384u);
    EXPECT_EQ(v, (std::vector<uint8_t>{0xBE, 0xEF, 0x01, 0x82, 0x03, 0x84}));

    // The offsets that pass below are the last ones that fit in eight bytes: 6 for two bytes and 4
    // for four. One further is refused.
    const ByteView view(kBytes, sizeof kBytes);
    uint16_t u16 = 7;
    uint32_t u32 = 7;
    EXPECT_TRUE(view.U16BEAt(6, &u16));
    EXPECT_EQ(u16, 0x0788u);
    EXPECT_TRUE(view.U32BEAt(4, &u32));
    EXPECT_EQ(u32, 0x05860788u);
    u16 = 7;
    u32 = 7;
    EXPECT_FALSE(view.U16BEAt(7, &u16));
    EXPECT_FALSE(view.U32BEAt(5, &u32));
    // Offset plus four would wrap to 2 and seem to fit.
    EXPECT_FALSE(view.U32BEAt(std::numeric_limits<uint64_t>::max() - 1, &u32));
    EXPECT_EQ(u16, 7u) << "a refused load leaves the value alone";
    EXPECT_EQ(u32, 7u);
}

TEST(LittleEndian, FitsInNeverWraps) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    // The sums that wrap are the point: kMax + 2 becomes 1, which is below 10, and kMax + 1
    // becomes 0. With a size of kMax, one byte at kMax - 1 ends exactly at the size and fits,
    // while one at kMax starts at the end and does not.
    struct Case {
        uint64_t offset, length, size;
        bool fits;
    } cases[] = {
        {0, 0, 0, true},        {0, 1, 0, false},          {10, 0, 10, true},     {11, 0, 10, false},
        {4, 6, 10, true},       {4, 7, 10, false},         {kMax, 2, 10, false},  {2, kMax, 10, false},
        {kMax, 1, kMax, false}, {kMax - 1, 1, kMax, true}, {0, kMax, kMax, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitsIn(c.offset, c.length, c.size), c.fits)
            << c.offset << " + " << c.length << " in " << c.size;
}

} // namespace
