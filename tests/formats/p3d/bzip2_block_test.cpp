// The block decoder against the library: every kind of content gives the library's bytes, and
// anything it should not take (wrong CRC, wrong end, too much output, damage, a randomised block)
// is left to the library; a block past the limit is refused before it is made.
#include "formats/p3d/bzip2_block.h"
#include "tests/formats/p3d/p3d_fixture.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <string>

using namespace p3dtest;

namespace {

uint64_t BitsAt(const Bytes& b, size_t at, unsigned count) {
    uint64_t v = 0;
    for (unsigned i = 0; i < count; ++i, ++at)
        v = (v << 1) | ((b[at >> 3] >> (7 - (at & 7))) & 1u);
    return v;
}

// A stream of one block (under 100 000 bytes per step of the block size), with where its block ends.
struct OneBlock {
    Bytes stream;
    size_t end = 0; // bit of the end mark
    uint32_t crc = 0;
};

OneBlock Pack(const Bytes& content, int blockSize = 1) {
    OneBlock b;
    b.stream.resize(content.size() + content.size() / 50 + 600);
    unsigned int size = static_cast<unsigned int>(b.stream.size());
    Bytes in = content;
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(b.stream.data()), &size,
                                       reinterpret_cast<char*>(in.data()),
                                       static_cast<unsigned int>(in.size()), blockSize, 0, 0),
              BZ_OK);
    b.stream.resize(size);
    for (size_t at = b.stream.size() * 8 - 80; at > 32; --at)
        if (BitsAt(b.stream, at, 48) == 0x177245385090ull) {
            b.end = at;
            break;
        }
    b.crc = static_cast<uint32_t>(BitsAt(b.stream, 32 + 48, 32));
    return b;
}

std::optional<Bytes> Unpack(const OneBlock& b, size_t most = SIZE_MAX) {
    return UnpackBzip2Block(b.stream.data(), b.stream.size(), 32, b.end, b.stream[3], b.crc, most);
}

TEST(Bzip2Block, GivesTheBytesOfEveryKindOfContent) {
    Bytes text;
    const std::string line = "the quick brown fox jumps over the lazy dog 0123456789\n";
    while (text.size() < 90000)
        text.insert(text.end(), line.begin(), line.end());
    Bytes runs;
    for (size_t i = 0; runs.size() < 60000; ++i)
        runs.insert(runs.end(), 1 + (i * 37) % 300, static_cast<BYTE>(i % 3)); // runs of 1 to 300
    Bytes fours;
    for (int i = 0; i < 2000; ++i)
        fours.insert(fours.end(), 4, static_cast<BYTE>('a' + i % 2)); // runs of exactly four
    Bytes counting(99000);
    for (size_t i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<BYTE>(i);
    struct Case {
        const char* what;
        Bytes content;
    } cases[] = {
        {"one byte", Bytes{'x'}},
        {"noise", Noise(99000, 3)},
        {"one value throughout", Bytes(99000, 0)},
        {"text", text},
        {"runs", runs},
        {"runs of four", fours},
        {"every byte value", counting},
        {"odd length", Bytes(text.begin(), text.begin() + 12345)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OneBlock b = Pack(c.content);
        ASSERT_GT(b.end, 32u);
        const auto out = Unpack(b);
        ASSERT_TRUE(out);
        EXPECT_TRUE(*out == c.content);
        EXPECT_TRUE(Unpack(b, c.content.size())); // exactly the limit
    }
}

// Large blocks are undone by several threads at once, each taking its own share of the text.
TEST(Bzip2Block, LargeBlocksGiveTheBytesToo) {
    Bytes mixed = Noise(300000, 5);
    for (size_t i = 0; i < 200000; ++i)
        mixed.push_back(static_cast<BYTE>("abcabd"[i % 6]));
    Bytes repeated;
    const std::string line = "one line repeated throughout a large block\n";
    while (repeated.size() < 600000)
        repeated.insert(repeated.end(), line.begin(), line.end());
    for (const Bytes* content : {&mixed, &repeated}) {
        const OneBlock b = Pack(*content, 9);
        const auto out = Unpack(b);
        ASSERT_TRUE(out);
        EXPECT_TRUE(*out == *content);
    }
}

TEST(Bzip2Block, LeavesAnythingDoubtfulToTheLibrary) {
    const OneBlock good = Pack(Noise(50000, 9));
    ASSERT_TRUE(Unpack(good));
    OneBlock wrongCrc = good;
    wrongCrc.crc ^= 1;
    OneBlock early = good, late = good;
    --early.end;
    ++late.end;
    OneBlock randomised = good;
    randomised.stream[(32 + 80) / 8] |= 0x80 >> ((32 + 80) % 8);
    OneBlock damaged = good;
    damaged.stream[damaged.stream.size() / 2] ^= 0x04;
    OneBlock notAMark = good;
    notAMark.stream[5] ^= 0x01;
    OneBlock badDigit = good;
    badDigit.stream[3] = '0';
    struct Case {
        const char* what;
        const OneBlock& block;
        size_t most;
    } cases[] = {
        {"CRC not the block's", wrongCrc, SIZE_MAX},
        {"ends before the mark", early, SIZE_MAX},
        {"ends after the mark", late, SIZE_MAX},
        {"randomised", randomised, SIZE_MAX},
        {"damaged", damaged, SIZE_MAX},
        {"size digit", badDigit, SIZE_MAX},
        {"not a block mark", notAMark, SIZE_MAX},
        {"more than allowed", good, 50000 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Unpack(c.block, c.most));
    }
    // A block that reaches past the data.
    EXPECT_FALSE(UnpackBzip2Block(good.stream.data(), good.stream.size(), 32, good.stream.size() * 8 + 8,
                                  good.stream[3], good.crc, SIZE_MAX));
}

// A block of runs stands for far more than its bytes: past the limit it is refused before any of
// it is made, and said to be too large (which damage never is), up to the limit it is given whole.
TEST(Bzip2Block, ABlockOfRunsPastTheLimitIsTooLarge) {
    const Bytes zeros(size_t{4} << 20, 0);
    const OneBlock runs = Pack(zeros);
    ASSERT_LT(runs.stream.size(), 1000u);
    OneBlock wrongCrc = runs;
    wrongCrc.crc ^= 1;
    struct Case {
        const char* what;
        const OneBlock& block;
        size_t most;
        bool whole, tooLarge;
    } cases[] = {
        {"the limit", runs, zeros.size(), true, false},
        {"one byte less", runs, zeros.size() - 1, false, true},
        {"a tenth", runs, zeros.size() / 10, false, true},
        {"CRC not the block's", wrongCrc, SIZE_MAX, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool tooLarge = !c.tooLarge;
        const auto out = UnpackBzip2Block(c.block.stream.data(), c.block.stream.size(), 32, c.block.end,
                                          c.block.stream[3], c.block.crc, c.most, &tooLarge);
        EXPECT_EQ(out.has_value(), c.whole);
        if (out) {
            EXPECT_TRUE(*out == zeros);
        }
        EXPECT_EQ(tooLarge, c.tooLarge);
    }
}

} // namespace
