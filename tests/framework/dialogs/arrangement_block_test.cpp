// The arrangement block's words: what version 5 writes, word by word, what the older versions read
// as, and the blocks that are refused whole.
#include "framework/dialogs/arrangement_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kOn = qfarrange::kFlagBit;

std::vector<uint8_t> Bytes(const std::vector<uint32_t>& words, const std::string& text = "") {
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(w >> shift));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

QFArrangeBand Plain(int32_t id, int32_t height, bool expanded) {
    return QFArrangeBand{expanded, -1, {{id, height, -1}}};
}

// A docked container of two plain pages and a floater with a tab group of three dialogs.
QFArrangement DockedAndOneFloater() {
    QFArrangement a;
    QFArrangeContainer docked;
    docked.place[0] = 260;
    docked.bands = {Plain(0x10001, 120, true), Plain(0x10002, 80, false)};
    QFArrangeContainer floater;
    floater.title = "Tools";
    floater.headerStyle = true;
    floater.shown = true;
    floater.place[0] = 300;
    floater.place[1] = 200;
    floater.place[2] = 560;
    floater.place[3] = 610;
    floater.bands = {QFArrangeBand{true, 7, {{0x20001, 150, -1}, {0x20002, 150, 3}, {0x20003, 150, -1}}}};
    a.containers = {docked, floater};
    return a;
}

TEST(ArrangementBlock, VersionFiveWordsAndRoundTrip) {
    const QFArrangement a = DockedAndOneFloater();
    const std::vector<uint8_t> block = WriteArrangementBlock(a);
    // The title area is "Tools\0" padded to two words.
    const std::vector<uint8_t> expected = Bytes(
        {
            0xFEEF0DD0, 5, 0, 2, 0, 0, 43, // magic, version, E, C, R, S, text start
            // docked: no title, header style 0, two bands shown, width 260, 0, 0, 0, entry 0
            0, 0, 2 | kOn, 260, 0, 0, 0, 0,
            //   expanded page, collapsed page
            1 | kOn, 0x10001, 120, 0xFFFFFFFF, 1, 0x10002, 80, 0xFFFFFFFF,
            // floater: title at 0, header style 1, one band shown, its rectangle, entry 0
            1, 1, 1 | kOn, 300, 200, 560, 610, 0,
            //   a tab group of three: count, group value, the references
            3 | kOn, 7, 0x20001, 150, 0xFFFFFFFF, 0x20002, 150, 3, 0x20003, 150, 0xFFFFFFFF,
            0, // reserved
        },
        std::string("Tools\0\0\0", 8));
    ASSERT_EQ(block.size(), expected.size());
    for (size_t i = 0; i < block.size(); ++i)
        EXPECT_EQ(block[i], expected[i]) << "byte " << i;

    QFArrangement back;
    ASSERT_TRUE(ReadArrangementBlock(block.data(), block.size(), &back));
    QFArrangement want = a;
    want.containers[0].bands[0].groupValue = -1; // a band of one reference takes its last field
    EXPECT_EQ(back, want);
}

TEST(ArrangementBlock, HandMadeVersionTwoReads) {
    // No radio count, text start, titles, entry words or group values; references of two words.
    const std::vector<uint8_t> block = Bytes({
        0xFEEF0DD0,
        2,
        1,
        3,
        1, // magic, version, E, C, S
        // external layout: key 99, flag 1, one band of two references
        99,
        1,
        1,
        2 | kOn,
        0x30001,
        40,
        0x30002,
        41,
        // docked: header style 1, one band shown, width 200
        1,
        1 | kOn,
        200,
        0,
        0,
        0,
        1 | kOn,
        0x10001,
        90,
        // the selector bar's container: no bands
        0,
        kOn,
        0,
        0,
        0,
        0,
        // a hidden floater with a collapsed tab group of two
        0,
        1,
        10,
        20,
        110,
        220,
        2,
        0x20001,
        60,
        0x20002,
        61,
    });
    QFArrangement a;
    ASSERT_TRUE(ReadArrangementBlock(block.data(), block.size(), &a));
    EXPECT_EQ(a.selectorCount, 1u);
    EXPECT_EQ(a.radioCount, 0u);
    EXPECT_EQ(a.FirstFloater(), 2u);
    ASSERT_EQ(a.layouts.size(), 1u);
    EXPECT_EQ(a.layouts[0],
              (QFArrangeLayout{99, true, {{true, -1, {{0x30001, 40, -1}, {0x30002, 41, -1}}}}}));
    ASSERT_EQ(a.containers.size(), 3u);
    EXPECT_TRUE(a.containers[0].headerStyle);
    EXPECT_EQ(a.containers[0].place[0], 200);
    EXPECT_EQ(a.containers[0].bands, (std::vector<QFArrangeBand>{{true, -1, {{0x10001, 90, -1}}}}));
    EXPECT_TRUE(a.containers[1].shown);
    EXPECT_TRUE(a.containers[1].bands.empty());
    const QFArrangeContainer& floater = a.containers[2];
    EXPECT_FALSE(floater.shown);
    EXPECT_TRUE(floater.title.empty());
    EXPECT_EQ(floater.place[2], 110);
    EXPECT_EQ(floater.bands,
              (std::vector<QFArrangeBand>{{false, -1, {{0x20001, 60, -1}, {0x20002, 61, -1}}}}));

    // What it reads as comes back the same through version 5.
    const std::vector<uint8_t> again = WriteArrangementBlock(a);
    QFArrangement back;
    ASSERT_TRUE(ReadArrangementBlock(again.data(), again.size(), &back));
    EXPECT_EQ(back, a);
}

TEST(ArrangementBlock, VersionsThreeAndFourKeepTheirOwnRecordShapes) {
    // Version 3: titles and the text start, references of two words, no group value word.
    const std::vector<uint8_t> three = Bytes({0xFEEF0DD0, 3, 0, 2, 0, 26,
                                              // docked: no title, one band of two references
                                              0, 0, 1 | kOn, 100, 0, 0, 0, 2 | kOn, 1, 10, 2, 11,
                                              // a floater titled "F"
                                              1, 0, kOn, 1, 2, 3, 4, 0},
                                             std::string("F\0\0\0", 4));
    QFArrangement a;
    ASSERT_TRUE(ReadArrangementBlock(three.data(), three.size(), &a));
    EXPECT_EQ(a.containers[0].bands[0], (QFArrangeBand{true, -1, {{1, 10, -1}, {2, 11, -1}}}));
    EXPECT_EQ(a.containers[1].title, "F");

    // Version 4: references of three words and the group value, still no radio count or entry.
    const std::vector<uint8_t> four =
        Bytes({0xFEEF0DD0, 4, 0,       1,   0, 0, // text start patched below
               0,          0, 1 | kOn, 100, 0, 0, 0, 2, 5, 1, 10, 8, 2, 11, 9, 0});
    std::vector<uint8_t> patched = four;
    patched[20] = 22;
    ASSERT_TRUE(ReadArrangementBlock(patched.data(), patched.size(), &a));
    EXPECT_EQ(a.containers[0].bands[0], (QFArrangeBand{false, 5, {{1, 10, 8}, {2, 11, 9}}}));
}

TEST(ArrangementBlock, RefusedBlocksLeaveTheOutputAlone) {
    const std::vector<uint8_t> good = WriteArrangementBlock(DockedAndOneFloater());
    auto word = [](std::vector<uint8_t> block, size_t index, uint32_t value) {
        for (int k = 0; k < 4; ++k)
            block[4 * index + k] = static_cast<uint8_t>(value >> (8 * k));
        return block;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    const std::vector<Case> cases = {
        {"wrong magic", word(good, 0, 0xFEEF0DD1)},
        {"version 1", word(good, 1, 1)},
        {"version 6", word(good, 1, 6)},
        {"external layouts past the size", word(good, 2, 0x40000000)},
        {"containers past the size", word(good, 3, 1000)},
        {"fewer containers than the docked and selector ones", word(good, 5, 2)},
        {"radio frames past the containers", word(good, 4, 0xFFFFFFFF)},
        {"text start past the size", word(good, 6, 1000)},
        {"text start inside the records", word(good, 6, 20)},
        {"docked band count past the size", word(good, 9, 0x7FFFFFFF | kOn)},
        {"band of no references", word(good, 15, kOn)},
        {"references past the size", word(good, 15, 0x1000 | kOn)},
        {"title past the text", word(good, 23, 9)},
        {"title at the last byte, no zero", word(word(good, 44, 0x41414141), 23, 8)},
        {"empty block", {}},
    };
    for (const Case& c : cases) {
        QFArrangement out = DockedAndOneFloater();
        out.selectorCount = 77;
        EXPECT_FALSE(ReadArrangementBlock(c.block.data(), c.block.size(), &out)) << c.what;
        EXPECT_EQ(out.selectorCount, 77u) << c.what;
        EXPECT_EQ(out.containers.size(), 2u) << c.what;
    }
    // The last title's zero is the block's last text byte; a title without any zero after it is
    // cut at the end of the block.
    std::vector<uint8_t> open = good;
    std::memcpy(open.data() + 4 * 43, "ToolsXYZ", 8);
    QFArrangement out;
    EXPECT_FALSE(ReadArrangementBlock(open.data(), open.size(), &out));
    // Every block cut short of its records is refused; cutting only text padding is not.
    for (size_t size = 0; size < 4 * 43; ++size)
        EXPECT_FALSE(ReadArrangementBlock(good.data(), size, &out)) << "cut at " << size;
    EXPECT_TRUE(ReadArrangementBlock(good.data(), 4 * 43 + 6, &out));
    EXPECT_FALSE(ReadArrangementBlock(nullptr, 100, &out));
}

} // namespace
