// The selector bar's button lengths and places, and its state chunk, without windows.
#include "framework/dialogs/selector_layout.h"
#include "framework/dialogs/selector_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Captions are as wide as their number of characters times 10 and 16 high.
SIZE Measure(const CString& caption) {
    return {caption.GetLength() * 10, 16};
}

std::vector<QFSelectorGroup> Groups(std::initializer_list<const char*> captions) {
    std::vector<QFSelectorGroup> groups;
    for (const char* c : captions) {
        QFSelectorGroup g;
        g.caption = c;
        g.visible = true;
        groups.push_back(g);
    }
    return groups;
}

TEST(SelectorLayout, ButtonsAreAtLeastTheSampleAndGrowInHalfSteps) {
    // Measure makes a character 10 wide, so the sample's 14 characters give the minimum of 140
    // used below.
    EXPECT_EQ(std::strlen(kSelectorSampleText), 14u);
    struct Case {
        int width;
        int length;
    };
    // Above the minimum, lengths go in steps of 70, half the minimum, and the result is strictly
    // greater than the caption from there on: 139 still gives 140, but 140 gives 210 and 210 gives
    // 280.
    for (const Case& c :
         {Case{30, 140}, Case{139, 140}, Case{140, 210}, Case{150, 210}, Case{209, 210}, Case{210, 280}})
        EXPECT_EQ(SelectorButtonLength(c.width, 140), c.length) << c.width;
}

TEST(SelectorLayout, VisibleGroupsArePlacedOneAfterAnother) {
    auto groups = Groups({"Views", "Hidden", "A caption of twenty3"});
    groups[1].visible = false;
    // A recognisable rectangle, to show that the layout skips a hidden group without touching its
    // old place.
    groups[1].rcButton = {7, 7, 7, 7};
    const QFSelectorLayout vertical = LayoutSelectorButtons(groups, 1000, false, 140, 20, true, Measure);
    EXPECT_EQ(groups[0].length, 140);
    EXPECT_EQ(groups[2].length, 210); // 200 wide: the next multiple of 70 above it
    // A button starts at 1 and ends 2 past its length (1 + 140 + 2 = 143). The next starts another
    // 2 further on, at 145, so each takes its length plus 4 and the hidden group leaves no gap.
    EXPECT_EQ(CRect(groups[0].rcButton), CRect(1, 1, 19, 143));
    EXPECT_EQ(CRect(groups[2].rcButton), CRect(1, 145, 19, 357));
    EXPECT_EQ(CRect(groups[1].rcButton), CRect(7, 7, 7, 7)); // a hidden group gets no button
    EXPECT_EQ(vertical.total, 1 + 144 + 214);
    EXPECT_FALSE(vertical.thicknessGrew);

    const QFSelectorLayout horizontal = LayoutSelectorButtons(groups, 1000, true, 140, 18, true, Measure);
    EXPECT_TRUE(horizontal.thicknessGrew); // 16 + 4 is thicker than the bar
    EXPECT_EQ(horizontal.thickness, 20);
    EXPECT_EQ(CRect(groups[2].rcButton), CRect(145, 1, 357, 20));
}

TEST(SelectorLayout, TooManyButtonsShrinkToTheirCaptionsThenEvenly) {
    struct Case {
        int available;
        std::vector<int> lengths;
        bool fits;
    };
    // Captions 150, 150 and 40 wide: 210, 210 and 140 long unshrunk (total 573); at caption
    // width + 7 the total is 374.
    for (const Case& c :
         {Case{600, {210, 210, 140}, false}, Case{500, {157, 157, 47}, true}, Case{360, {149, 149, 47}, true},
          Case{300, {140, 140, 47}, false}, Case{150, {140, 140, 47}, false}}) {
        auto groups = Groups({"abcdefghijklmno", "pqrstuvwxyzabcd", "four"});
        // At 600 the 573 fit and nothing shrinks, which leaves fitsAfterShrinking false. At 360
        // even 374 is too much, so the two long buttons lose 8 each: 1 + 153 + 153 + 51 = 358.
        // They do not go below 140, so 300 and 150 are too small for the remaining 340, while the
        // short button keeps its 47.
        const QFSelectorLayout layout =
            LayoutSelectorButtons(groups, c.available, false, 140, 20, true, Measure);
        for (size_t i = 0; i < groups.size(); ++i)
            EXPECT_EQ(groups[i].length, c.lengths[i]) << c.available << " " << i;
        EXPECT_EQ(layout.fitsAfterShrinking, c.fits) << c.available;
    }
    // A floating bar keeps its buttons whatever the room.
    auto groups = Groups({"abcdefghijklmno", "pqrstuvwxyzabcd", "four"});
    LayoutSelectorButtons(groups, 100, false, 140, 20, false, Measure);
    EXPECT_EQ(groups[0].length, 210);
}

// Writes each word as four bytes, the highest first: 258 becomes 0, 0, 1, 2. A cut drops that many
// bytes from the end, for incomplete chunks.
std::vector<uint8_t> Chunk(std::initializer_list<int32_t> words, size_t cut = 0) {
    std::vector<uint8_t> bytes;
    for (int32_t w : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> shift));
    bytes.resize(bytes.size() - cut);
    return bytes;
}

TEST(SelectorChunk, WritesBigEndianAndReadsBack) {
    QFSelectorState state;
    state.keepFramePos = true;
    state.left = 258;
    state.top = -2;
    state.sizes = {{4601, 10, 20, 300, 200}, {4602, -1, -1, 0x01020304, 5}};
    std::vector<uint8_t> bytes;
    WriteSelectorChunk(state, &bytes);
    // The words are version, position flag, left, top and record count, then id, width and height
    // for each record.
    EXPECT_EQ(bytes, Chunk({0, 1, 258, -2, 2, 4601, 300, 200, 4602, 0x01020304, 5}));

    QFSelectorState read;
    ASSERT_TRUE(ReadSelectorChunk(bytes.data(), bytes.size(), &read));
    EXPECT_TRUE(read.keepFramePos);
    EXPECT_EQ(read.left, 258);
    EXPECT_EQ(read.top, -2);
    ASSERT_EQ(read.sizes.size(), 2u);
    EXPECT_EQ(read.sizes[1].id, 4602);
    EXPECT_EQ(read.sizes[1].cx, 0x01020304);
    EXPECT_EQ(read.sizes[0].x, -1); // positions are not stored
    EXPECT_EQ(read.sizes[0].y, -1);

    // The state still holds 258 and -2, but without the flag left and top are written as zeros.
    state.keepFramePos = false;
    bytes.clear();
    WriteSelectorChunk(state, &bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 16), Chunk({0, 0, 0}));
}

TEST(SelectorChunk, RejectedChunksLeaveTheTableAlone) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool taken;
    };
    // For the huge count, 20 + 12 * 0x7FFFFFFF would wrap to 8 in 32 bits, less than the 32 bytes
    // given, so a length computed that way could not refuse it.
    const Case cases[] = {
        {"empty header", Chunk({0, 0, 0, 0, 0}), true},
        {"one record and more bytes", Chunk({0, 0, 0, 0, 1, 7, 8, 9, 99}), true},
        {"19 bytes", Chunk({0, 0, 0, 0, 0}, 1), false},
        {"version 1", Chunk({1, 0, 0, 0, 0}), false},
        {"two records, 31 bytes short", Chunk({0, 0, 0, 0, 2, 7, 8, 9}), false},
        {"a record cut short", Chunk({0, 0, 0, 0, 1, 7, 8, 9}, 1), false},
        {"negative count", Chunk({0, 0, 0, 0, -1, 7, 8, 9}), false},
        {"huge count", Chunk({0, 0, 0, 0, 0x7FFFFFFF, 7, 8, 9}), false},
    };
    for (const Case& c : cases) {
        QFSelectorState state;
        // A record already in the table shows whether a refused chunk changed anything.
        state.sizes = {{1, -1, -1, 2, 3}};
        EXPECT_EQ(ReadSelectorChunk(c.bytes.data(), c.bytes.size(), &state), c.taken) << c.what;
        if (!c.taken) {
            ASSERT_EQ(state.sizes.size(), 1u) << c.what;
            EXPECT_EQ(state.sizes[0].cx, 2) << c.what;
        }
    }
    QFSelectorState state;
    EXPECT_FALSE(ReadSelectorChunk(nullptr, 20, &state));
}

} // namespace
