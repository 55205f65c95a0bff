// The point-record blob: its byte layout, round trips and what a damaged blob leaves.
#include "engine/scene/records/point_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

PointRecord Record(float base, std::vector<uint32_t> indices) {
    PointRecord r{};
    // Each group starts at its own distance from base: carried values at 0, the point at 10,
    // directions at 20. With base 1 they begin at 1, 11 and 21, so a misplaced group shows.
    for (int i = 0; i < kPointRecordCarriedValues; ++i)
        r.carried[i] = base + static_cast<float>(i);
    for (int i = 0; i < 3; ++i)
        r.point[i] = base + 10.0f + static_cast<float>(i);
    for (int d = 0; d < 3; ++d)
        for (int i = 0; i < 3; ++i)
            r.directions[d][i] = base + 20.0f + static_cast<float>(3 * d + i);
    // The middle flag stays 0, so flags written in the wrong order or filled alike would be
    // noticed.
    r.directionValid[0] = 1;
    r.directionValid[2] = 1;
    r.flag = 5;
    r.typeCode = 0xA1B2C3D4;
    r.indexCount = static_cast<uint32_t>(indices.size());
    if (!indices.empty()) {
        // Nothing here deletes this array; the record is passed to a list through Adopt, which
        // takes it over.
        r.indices = new uint32_t[indices.size()];
        std::memcpy(r.indices, indices.data(), 4 * indices.size());
    }
    return r;
}

uint32_t U32At(const std::vector<BYTE>& b, size_t at) {
    // Assembles the value from little-endian bytes, so odd offsets such as 95 work. Widening each
    // byte first keeps the shift by 24 out of signed int.
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

float F32At(const std::vector<BYTE>& b, size_t at) {
    const uint32_t bits = U32At(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

bool SameRecord(const PointRecord& a, const PointRecord& b) {
    // Floats are compared by their bits, and indices by content, not by address. The counts are
    // compared before the arrays so that neither is read past its end, and an empty record's null
    // pointer never reaches memcmp.
    return std::memcmp(a.carried, b.carried, sizeof a.carried) == 0 &&
           std::memcmp(a.point, b.point, sizeof a.point) == 0 &&
           std::memcmp(a.directions, b.directions, sizeof a.directions) == 0 &&
           std::memcmp(a.directionValid, b.directionValid, 3) == 0 && a.flag == b.flag &&
           a.typeCode == b.typeCode && a.indexCount == b.indexCount &&
           (a.indexCount == 0 || std::memcmp(a.indices, b.indices, 4 * size_t{a.indexCount}) == 0);
}

} // namespace

TEST(PointRecordBlob, LayoutOfOneRecordWithThreeIndices) {
    PointRecordList list;
    list.Adopt(Record(1.0f, {7, 8, 0x01020304}));
    std::vector<BYTE> blob;
    ASSERT_TRUE(WritePointRecordBlob(list.records().data(), list.size(), blob));
    // 8 bytes of magic and count, then a fixed part of 131 bytes and 3 indices of 4 bytes each.
    ASSERT_EQ(blob.size(), 8u + 143u);
    EXPECT_EQ(U32At(blob, 0), 0x12344321u);
    EXPECT_EQ(U32At(blob, 4), 1u);
    const size_t r = 8;
    EXPECT_EQ(F32At(blob, r + 0), 1.0f);   // first carried value
    EXPECT_EQ(F32At(blob, r + 36), 11.0f); // the point
    EXPECT_EQ(F32At(blob, r + 48), 21.0f); // first direction
    EXPECT_EQ(F32At(blob, r + 80), 29.0f); // last direction's z
    EXPECT_EQ(blob[r + 84], 1);            // direction flags
    EXPECT_EQ(blob[r + 85], 0);
    EXPECT_EQ(blob[r + 86], 1);
    EXPECT_EQ(U32At(blob, r + 87), 3u); // index count, unaligned
    EXPECT_EQ(blob[r + 91], 5);         // fourth flag
    EXPECT_EQ(U32At(blob, r + 92), 0xA1B2C3D4u);
    for (size_t i = r + 96; i < r + 131; ++i)
        EXPECT_EQ(blob[i], 0) << i;
    EXPECT_EQ(U32At(blob, r + 131), 7u);
    EXPECT_EQ(U32At(blob, r + 139), 0x01020304u);
}

TEST(PointRecordBlob, RoundTripAndRefusals) {
    PointRecordList written;
    written.Adopt(Record(1.0f, {1, 2, 3}));
    written.Adopt(Record(-5.0f, {}));
    written.Adopt(Record(100.0f, {9}));
    std::vector<BYTE> blob;
    ASSERT_TRUE(WritePointRecordBlob(written.records().data(), written.size(), blob));

    PointRecordList read;
    ASSERT_TRUE(ReadPointRecordBlob(blob.data(), blob.size(), read));
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(SameRecord(read[i], written[i])) << i;

    // A wrong magic or a blob without its count changes nothing.
    std::vector<BYTE> wrong = blob;
    wrong[0] ^= 1;
    EXPECT_FALSE(ReadPointRecordBlob(wrong.data(), wrong.size(), read));
    EXPECT_FALSE(ReadPointRecordBlob(blob.data(), 7, read));
    // The earlier contents survive because both checks come before the list is touched.
    EXPECT_EQ(read.size(), 3u);

    // Cut anywhere inside a record: the records before it stay.
    struct Cut {
        size_t size;
        size_t kept;
    } const cuts[] = {{8, 0},       {8 + 130, 0},       {8 + 142, 0},
                      {8 + 143, 1}, {8 + 143 + 131, 2}, {blob.size() - 1, 2}};
    // The records take 143, 131 and 135 bytes. A cut at 8 + 130 misses the fixed part by one byte,
    // and 8 + 142 misses the last index by one. The list held records before, so the kept counts
    // also show that old ones are dropped.
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.size);
        EXPECT_FALSE(ReadPointRecordBlob(blob.data(), c.size, read));
        ASSERT_EQ(read.size(), c.kept);
        for (size_t i = 0; i < c.kept; ++i)
            EXPECT_TRUE(SameRecord(read[i], written[i]));
    }

    // A count beyond what is there fails without allocating for it; zero records clear the list.
    std::vector<BYTE> huge = blob;
    // Sets the first record's index count to 0x7FFFFFFF, nearly 8 GiB of indices, so the count has
    // to be checked against the bytes left before memory is requested.
    huge[8 + 87] = 0xFF, huge[8 + 88] = 0xFF, huge[8 + 89] = 0xFF, huge[8 + 90] = 0x7F;
    EXPECT_FALSE(ReadPointRecordBlob(huge.data(), huge.size(), read));
    EXPECT_EQ(read.size(), 0u);
    // Puts one record in, so that the empty list at the end proves the clearing.
    read.Adopt(Record(0, {1}));
    const std::vector<BYTE> none{0x21, 0x43, 0x34, 0x12, 0, 0, 0, 0};
    EXPECT_TRUE(ReadPointRecordBlob(none.data(), none.size(), read));
    EXPECT_TRUE(read.empty());
}
