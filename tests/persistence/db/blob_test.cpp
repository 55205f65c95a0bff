/*
 * Checks the blob format by encoding buffers, comparing the raw bytes and decoding them again. A
 * value is an 8-byte header, four bytes of mode (1 for zlib, 2 for stored) and four of length,
 * both with the low byte first, followed by the payload. Damaged values are made by patching good
 * ones, and the decoder must answer each with false and an empty vector. The last test runs the
 * deflate and inflate helpers directly, without a header.
 */
#include "persistence/db/blob.h"
#include "platform/base/little_endian.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using persistence::db::DecodeBlob;
using persistence::db::EncodeBlob;
using platform::base::ByteView;

// The fixed seed gives the same bytes on every run, so whether they compress does not vary between
// runs.
std::vector<uint8_t> Random(size_t n) {
    std::mt19937 rng(7);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(rng());
    return bytes;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& value, bool* ok) {
    // The vector starts with one byte so that a failing decode shows whether it empties its
    // output; starting empty, an untouched output would look the same.
    std::vector<uint8_t> data = {0xEE};
    *ok = DecodeBlob(ByteView(value.data(), value.size()), &data);
    return data;
}

TEST(Blob, CompressibleDataIsStoredAsZlibAndReadsBack) {
    const std::vector<uint8_t> zeros(1000, 0);
    const std::vector<uint8_t> value = EncodeBlob(zeros.data(), zeros.size());
    // Mode 1, then 1000 = 0x3E8 as E8 03 00 00, then the two bytes that open the zlib stream.
    const std::vector<uint8_t> head = {0x01, 0, 0, 0, 0xE8, 0x03, 0, 0, 0x78, 0xDA};
    ASSERT_GT(value.size(), head.size());
    EXPECT_LT(value.size(), 100u);
    EXPECT_EQ(std::vector<uint8_t>(value.begin(), value.begin() + 10), head);
    bool ok = false;
    EXPECT_EQ(Decode(value, &ok), zeros);
    EXPECT_TRUE(ok);
}

TEST(Blob, IncompressibleDataIsStoredAsItIs) {
    const std::vector<uint8_t> bytes = Random(1000);
    const std::vector<uint8_t> value = EncodeBlob(bytes.data(), bytes.size());
    // 8 header bytes and the 1000 payload bytes unchanged: deflating random bytes saves nothing,
    // so they are stored.
    ASSERT_EQ(value.size(), 1008u);
    EXPECT_EQ(std::vector<uint8_t>(value.begin(), value.begin() + 8),
              (std::vector<uint8_t>{0x02, 0, 0, 0, 0xE8, 0x03, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(value.begin() + 8, value.end()), bytes);
    bool ok = false;
    EXPECT_EQ(Decode(value, &ok), bytes);
    EXPECT_TRUE(ok);
}

TEST(Blob, EmptyDataIsStoredAndReadsAsNoData) {
    const std::vector<uint8_t> value = EncodeBlob(nullptr, 0);
    EXPECT_EQ(value, (std::vector<uint8_t>{0x02, 0, 0, 0, 0, 0, 0, 0}));
    // Starts as true, so that the false below must come from the decoder.
    bool ok = true;
    EXPECT_TRUE(Decode(value, &ok).empty());
    EXPECT_FALSE(ok);
}

// Every damaged value reads as no data and false, and a huge announced length costs nothing.
TEST(Blob, DamagedValuesReadAsNoData) {
    const std::vector<uint8_t> zeros(1000, 0);
    const std::vector<uint8_t> good = EncodeBlob(zeros.data(), zeros.size());
    const std::vector<uint8_t> stored = [] {
        const std::vector<uint8_t> r = Random(100);
        return EncodeBlob(r.data(), r.size());
    }();
    auto with = [](std::vector<uint8_t> v, size_t at, uint8_t byte) {
        v[at] = byte;
        return v;
    };
    auto length = [](std::vector<uint8_t> v, uint32_t n) {
        // The length sits at offset 4, after the mode; the payload is left alone, so only the
        // announced size becomes wrong.
        platform::base::StoreU32(v.data() + 4, n);
        return v;
    };
    // 20 bytes of a stream of 100 000 zeros under a length of 4 GiB.
    const std::vector<uint8_t> many(100000, 0);
    const std::vector<uint8_t> large = EncodeBlob(many.data(), many.size());
    ASSERT_GE(large.size(), 28u);
    std::vector<uint8_t> huge = {0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    huge.insert(huge.end(), large.begin() + 8, large.begin() + 28);
    const struct {
        const char* name;
        std::vector<uint8_t> value;
    } cases[] = {
        {"shorter than a header", {0x02, 0, 0, 0, 1, 0, 0}},
        {"unknown mode", with(stored, 0, 3)},
        {"mode 0", with(stored, 0, 0)},
        {"stored payload shorter than its length", length(stored, 101)},
        {"zlib payload with a flipped byte", with(good, good.size() / 2, good[good.size() / 2] ^ 0x40)},
        {"zlib checksum flipped", with(good, good.size() - 1, good.back() ^ 1)},
        {"inflates to more than its length", length(good, 999)},
        {"inflates to less than its length", length(good, 1001)},
        {"zlib payload cut short", std::vector<uint8_t>(good.begin(), good.end() - 4)},
        {"length 0xFFFFFFFF over 20 bytes", huge},
    };
    for (const auto& c : cases) {
        bool ok = true;
        EXPECT_TRUE(Decode(c.value, &ok).empty()) << c.name;
        EXPECT_FALSE(ok) << c.name;
    }
}

TEST(Blob, InflateBlobFillsExactlyTheDestination) {
    const std::vector<uint8_t> text(5000, 'a');
    std::vector<uint8_t> deflated;
    ASSERT_TRUE(persistence::db::DeflateBlob(text.data(), text.size(), &deflated));
    EXPECT_EQ(deflated.at(0), 0x78);
    EXPECT_EQ(deflated.at(1), 0xDA);
    std::vector<uint8_t> out(5000);
    EXPECT_TRUE(persistence::db::InflateBlob(deflated.data(), deflated.size(), out.data(), out.size()));
    EXPECT_EQ(out, text);
    // One byte less than the stream yields is refused, so a caller has to know the exact size.
    EXPECT_FALSE(persistence::db::InflateBlob(deflated.data(), deflated.size(), out.data(), 4999));
}

} // namespace
