/*
 * Exercises the bit reader and writer on small byte arrays, checking both the values and the
 * cursor that each call leaves behind. A cursor is a byte pointer plus a bit position within that
 * byte, and each call continues where the last successful one stopped.
 */
#include "engine/geometry/bit_stream.h"

#include <gtest/gtest.h>

#include <vector>

TEST(BitStream, FieldsAreLeastSignificantBitFirst) {
    BYTE block[3] = {};
    BitWriter writer(block, sizeof block);
    ASSERT_TRUE(WriteBits(0b101, 3, writer));
    ASSERT_TRUE(WriteBits(0xFF, 8, writer));
    ASSERT_TRUE(WriteBits(0, 2, writer));
    ASSERT_TRUE(WriteBits(0b11, 2, writer));
    EXPECT_EQ(block[0], 0xFD); // 1,0,1 then five of the eight ones
    EXPECT_EQ(block[1], 0x67); // three ones, two zeros, two ones
    EXPECT_EQ(writer.current, block + 1);
    EXPECT_EQ(writer.bitPosition, 7u);
    EXPECT_EQ(writer.lastBits, 2u);

    BitReader reader(block, 2);
    uint32_t v = 0;
    ASSERT_TRUE(ReadBits(3, reader, &v));
    EXPECT_EQ(v, 0b101u);
    ASSERT_TRUE(ReadBits(8, reader, &v));
    EXPECT_EQ(v, 0xFFu);
    // Field widths are not stored, so one read can span two writes: the two zeros land in the low
    // bits and the two ones above them, giving 0b1100.
    ASSERT_TRUE(ReadBits(4, reader, &v));
    EXPECT_EQ(v, 0b1100u);
    EXPECT_EQ(reader.lastBits, 4u);
}

TEST(BitStream, WideFieldsRoundTripAtEveryAlignment) {
    for (uint32_t lead = 0; lead < 8; ++lead) {
        std::vector<BYTE> block(16);
        BitWriter writer(block.data(), block.size());
        // A lead of 0 also requires a zero-bit write to succeed; any other lead makes the 32-bit
        // field touch five bytes.
        ASSERT_TRUE(WriteBits(0, lead, writer));
        ASSERT_TRUE(WriteBits(0xDEADBEEF, 32, writer));
        ASSERT_TRUE(WriteBits(0x12345, 17, writer));
        BitReader reader(block.data(), block.size());
        uint32_t v = 0;
        ASSERT_TRUE(ReadBits(lead, reader, &v));
        ASSERT_TRUE(ReadBits(32, reader, &v));
        EXPECT_EQ(v, 0xDEADBEEFu) << lead;
        ASSERT_TRUE(ReadBits(17, reader, &v));
        EXPECT_EQ(v, 0x12345u) << lead;
    }
}

TEST(BitStream, NeverPassesTheEnd) {
    BYTE block[2] = {0xAB, 0xCD};
    BitReader reader(block, 2);
    uint32_t v = 0;
    ASSERT_TRUE(ReadBits(12, reader, &v));
    EXPECT_FALSE(ReadBits(5, reader, &v)); // only four bits left
    // The failed read leaves the cursor at bit 12, so the next four bits are the high half of
    // 0xCD.
    EXPECT_EQ(reader.current, block + 1);
    EXPECT_EQ(reader.bitPosition, 4u);
    ASSERT_TRUE(ReadBits(4, reader, &v));
    EXPECT_EQ(v, 0xCu);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(ReadBits(0, reader, &v)); // a read that starts at the end fails, even of zero bits
    EXPECT_FALSE(ReadBits(33, reader, &v));

    // Starting from all ones shows that writing zeros clears bits, and that the two bits past the
    // sixth keep their value.
    BYTE out[1] = {0xFF};
    BitWriter writer(out, 1);
    ASSERT_TRUE(WriteBits(0, 6, writer));
    EXPECT_FALSE(WriteBits(0, 3, writer)); // nothing written
    EXPECT_EQ(out[0], 0xC0);
    EXPECT_EQ(writer.bitPosition, 6u);
}

TEST(BitStream, BitLength) {
    // The expected count is the position of the highest set bit, counted from one: 7 needs 3 bits,
    // 8 needs 4, and zero needs none.
    struct Case {
        uint32_t x, bits;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {0xFFFF, 16}, {0x80000000u, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(BitLength(c.x), c.bits) << c.x;
}
