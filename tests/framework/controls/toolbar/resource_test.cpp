// The QFTOOLBAR reader from word fixtures: heads, background forms, every record kind, and the
// resources it refuses.
#include "framework/controls/toolbar/toolbar_resource.h"
#include "platform/gdi/draw.h"
#include "tests/framework/controls/toolbar/toolbar_fixture.h"

#include <gtest/gtest.h>

namespace {

using tbtest::Head;

// Takes its first list by value so that calls can nest: a head, then the word 0 that ends an empty
// background list, then the records. The result is mostly a temporary whose `data()` lasts only
// for the parse call, so the word count is written out as a number and must be changed together
// with the words.
std::vector<uint16_t> Join(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ToolbarResource, HeadsAndTheirEnds) {
    QFToolbarResource r;
    std::vector<uint16_t> head = Head(0x00010041);
    // Words 2 to 6 hold the first font's face, three colour channels and weight; the second font's
    // weight follows five words later, at 11.
    head[2] = 2124;
    head[3] = 10, head[4] = 20, head[5] = 300; // the channel is a byte
    head[6] = 700;
    head[11] = 400;
    // 32-bit values are stored high word first, so 1 and 2 read as 0x00010002.
    head[14] = 0x0001, head[15] = 0x0002;
    // The head's 16 words are a complete resource on their own: with no word after them, both
    // lists stay empty.
    ASSERT_TRUE(ParseToolbarResource(head.data(), head.size(), &r));
    EXPECT_EQ(r.toolbarFlags, 0x00010041u);
    EXPECT_EQ(r.fontFace[0], 2124u);
    // 300 is 0x12C, of which the low byte 0x2C, or 44, is kept as blue.
    EXPECT_EQ(r.textColor[0], RGB(10, 20, 300 & 0xFF));
    EXPECT_EQ(r.fontWeight[0], 700u);
    EXPECT_EQ(r.fontWeight[1], 400u);
    EXPECT_EQ(r.featureKey, 0x00010002u);
    EXPECT_EQ(r.orientation, 0u);
    EXPECT_TRUE(r.items.empty() && r.backgrounds.empty());

    // The extended head: version 1 sets the orientation; any other version is refused.
    ASSERT_TRUE(ParseToolbarResource(Join(Head(), {0xFFFF, 1, 2}).data(), 19, &r));
    EXPECT_EQ(r.orientation, 2u);
    EXPECT_FALSE(ParseToolbarResource(Join(Head(), {0xFFFF, 2, 2}).data(), 19, &r));
    // One word short of the 16-word head.
    EXPECT_FALSE(ParseToolbarResource(head.data(), 15, &r));
    // A background list without its terminating 0, and an entry without a word after it.
    EXPECT_FALSE(ParseToolbarResource(Join(Head(), {3300, 0xFFFF}).data(), 18, &r));
    EXPECT_FALSE(ParseToolbarResource(Join(Head(), {3300, 0xFFFF, 0xFFFF}).data(), 19, &r));
    // An entry here is one image and a two-word mode mask, 0x00000003, and the last 0 ends the
    // list. `r` still comes from the refused parses above, so finding exactly one background also
    // shows that a parse doesn't add to what an earlier one left.
    ASSERT_TRUE(ParseToolbarResource(Join(Head(), {3300, 0x0000, 0x0003, 0}).data(), 20, &r));
    ASSERT_EQ(r.backgrounds.size(), 1u);
    EXPECT_EQ(r.backgrounds[0].mainImage, 3300u);
    EXPECT_EQ(r.backgrounds[0].modeMask, 3u);
    EXPECT_EQ(r.backgrounds[0].firstTileImage, 0u);
    // After this extended head with orientation 1 an entry carries three images, main, first tile
    // and end cap, before its mode mask.
    ASSERT_TRUE(ParseToolbarResource(Join(Head(), {0xFFFF, 1, 1, 3300, 3301, 3302, 0, 1, 0}).data(), 25, &r));
    EXPECT_EQ(r.backgrounds[0].firstTileImage, 3301u);
    EXPECT_EQ(r.backgrounds[0].endCapImage, 3302u);
}

TEST(ToolbarResource, ItemForms) {
    // Short form: command, slot 7, slot 0, slot 4, x, y, text rectangle, pressed offset, hit
    // rectangle, flags, modes, feature key and index.
    const std::vector<uint16_t> shortItem = {60001,  4701,   37,     30,     34, 5, 6,     1,
                                             2,      41,     22,     0xFEFF, 0,  0, 24,    24,
                                             0x0001, 0x0002, 0xFFFF, 0xFFFF, 0,  9, 0x1207};
    ASSERT_EQ(shortItem.size(), 23u);
    QFToolbarResource r;
    // 40 words: 16 of head, the 0 that ends the background list, and 23 of item.
    ASSERT_TRUE(ParseToolbarResource(Join(Join(Head(), {0}), shortItem).data(), 40, &r));
    ASSERT_EQ(r.items.size(), 1u);
    const auto& s = r.items[0];
    EXPECT_EQ(s.command, 4701u);
    for (int slot = 0; slot < 8; ++slot) {
        const uint32_t expected = slot == 0 ? 30 : slot == 4 ? 34 : slot == 7 ? 37 : 0;
        EXPECT_EQ(s.states[slot].image, expected) << slot;
    }
    EXPECT_EQ(s.x, 5u);
    EXPECT_EQ(s.y, 6u);
    EXPECT_EQ(s.text.right, 41);
    // The pressed offset packs two signed bytes, x in the low one: 0xFEFF gives 0xFF, or -1, for x
    // and 0xFE, or -2, for y.
    EXPECT_EQ(s.pressedDx, -1);
    EXPECT_EQ(s.pressedDy, -2);
    EXPECT_EQ(s.hit.bottom, 24);
    EXPECT_EQ(s.flags, 0x00010002u);
    EXPECT_EQ(s.modeMask, 0xFFFFFFFFu);
    EXPECT_EQ(s.featureKey, 9u);
    // Only the low byte of the last word is the index: 0x1207 gives 7, and 0xAB05 in the long form
    // below gives 5.
    EXPECT_EQ(s.featureIndex, 7u);
    EXPECT_EQ(s.groupBits, 1u);
    EXPECT_EQ(s.stateImageSet, 0u);

    // Long form with offsets; its type gives the submenu bits.
    std::vector<uint16_t> longItem(38, 0);
    // The long form has 38 words: type, command, two image set ids, eight packed slot offsets from
    // word 4, eight slot images from word 12, and x at word 20. Slot n is therefore found at 4 + n
    // and 12 + n.
    longItem[0] = 60005;
    longItem[1] = 4702;
    longItem[2] = 11;
    longItem[3] = 12;
    longItem[4 + 2] = 0x0304; // slot 2 at (4, 3)
    longItem[12 + 2] = 3302;
    longItem[20] = 100;
    longItem[37] = 0xAB05;
    ASSERT_TRUE(ParseToolbarResource(Join(Join(Head(), {0}), longItem).data(), 55, &r));
    const auto& l = r.items[0];
    EXPECT_EQ(l.stateImageSet, 11u);
    EXPECT_EQ(l.placedImageSet, 12u);
    EXPECT_EQ(l.states[2].image, 3302u);
    EXPECT_EQ(l.states[2].x, 4u);
    EXPECT_EQ(l.states[2].y, 3u);
    EXPECT_EQ(l.x, 100u);
    EXPECT_EQ(l.featureIndex, 5u);
    EXPECT_EQ(l.groupBits, 4u);

    // The group bits of every item type.
    const std::pair<uint16_t, uint8_t> groups[] = {{0, 0},     {60001, 1}, {60000, 2}, {4, 0},
                                                   {60003, 1}, {60002, 2}, {60005, 4}, {60004, 8}};
    for (auto [type, bits] : groups) {
        // The type decides the record's length, 23 words for 0, 60000 and 60001 and 38 for the
        // others. A wrong length here would fail the parse before the group bits could be
        // compared.
        std::vector<uint16_t> item(type == 0 || type == 60000 || type == 60001 ? 23 : 38, 0);
        item[0] = type;
        ASSERT_TRUE(ParseToolbarResource(Join(Join(Head(), {0}), item).data(), 17 + item.size(), &r)) << type;
        EXPECT_EQ(r.items[0].groupBits, bits) << type;
    }
}

TEST(ToolbarResource, OtherRecords) {
    // Each record starts with its type word and has a length fixed by that type, with nothing
    // between records. One word too many or too few shifts every record after it.
    const std::vector<uint16_t> records = {
        1, 1001, 10,     2, 90,  22, 0,  1,      0,      5, 6,                  // control
        8, 1002, 100,    2, 180, 22, 40, 20,     0,      2, 0,  0,      0,      // resizable control
        2, 3941, 30,     0, 34,  28, 0,  1,      0,      0, 0,                  // image
        3, 3942, 40,     0, 44,  28, 0,  1,      0,      0, 0,                  // image that keeps its place
        5, 1,    2,      1, 2,   3,  4,  0x80FF, 0x0000, 0, 15, 0xFFFF, 0xFFFF, // gradient, system end colour
        6, 7,    1,      2, 3,   4,  5,  6,      7,      8,                     // state image set
        7, 9,    0x0201, 0, 0,   0,  0,  0,      0,      0, 50, 0,      0,
        0, 0,    0,      0, 0 // placed image set
    };
    QFToolbarResource r;
    const auto words = Join(Join(Head(), {0}), records);
    ASSERT_TRUE(ParseToolbarResource(words.data(), words.size(), &r));
    ASSERT_EQ(r.controls.size(), 2u);
    EXPECT_EQ(r.controls[0].rect.right, 90);
    EXPECT_EQ(r.controls[0].modeMask, 1u);
    EXPECT_EQ(r.controls[0].kept32, 5u);
    EXPECT_EQ(r.controls[0].kept16, 6u);
    EXPECT_EQ(r.controls[0].flags, 0u);
    EXPECT_EQ(r.controls[1].minWidth, 40u);
    EXPECT_EQ(r.controls[1].minHeight, 20u);
    EXPECT_EQ(r.controls[1].modeMask, 2u);
    EXPECT_EQ(r.controls[1].flags, 2u);
    ASSERT_EQ(r.images.size(), 2u);
    EXPECT_EQ(r.images[0].imageFlags, 0u);
    EXPECT_EQ(r.images[1].imageFlags, 1u);
    ASSERT_EQ(r.gradients.size(), 1u);
    // The start colour has a nonzero high byte, its alpha, and is kept as stored. The end colour
    // is stored as 0x0000000F and is read as system colour index 15.
    EXPECT_EQ(r.gradients[0].startColor, 0x80FF0000u);
    const COLORREF sys = GetSysColor(15);
    // `GetSysColor` returns red in the lowest byte, while the gradient holds alpha, red, green and
    // blue from the top down. Red and blue therefore change places, and the alpha is set to
    // opaque.
    EXPECT_EQ(r.gradients[0].endColor, 0xFF000000u | (uint32_t{GetRValue(sys)} << 16) |
                                           (uint32_t{GetGValue(sys)} << 8) | GetBValue(sys));
    EXPECT_EQ(r.gradients[0].insets[3], 4u);
    EXPECT_EQ(r.gradients[0].modeMask, 0xFFFFFFFFu);
    ASSERT_EQ(r.stateImageSets.size(), 1u);
    EXPECT_EQ(r.stateImageSets[0].images[7], 8u);
    ASSERT_EQ(r.placedImageSets.size(), 1u);
    // A placed set lists eight packed offsets and then eight images, as a long item does. 0x0201
    // is x 1 from the low byte and y 2 from the high byte.
    EXPECT_EQ(r.placedImageSets[0].entries[0].x, 1u);
    EXPECT_EQ(r.placedImageSets[0].entries[0].y, 2u);
    EXPECT_EQ(r.placedImageSets[0].entries[0].image, 50u);

    // A truncated record, an unknown type: refused; the partly filled record goes away cleanly.
    auto* partial = new QFToolbarResource;
    // Leaving out the last word cuts the placed image set at the end. The records before it stay
    // in the result, so a caller must go by the return value and not by whether the lists are
    // filled.
    EXPECT_FALSE(ParseToolbarResource(words.data(), words.size() - 1, partial));
    EXPECT_EQ(partial->controls.size(), 2u);
    delete partial;
    // No record has type 9, so its length can't be known and the reader can't step over it.
    EXPECT_FALSE(ParseToolbarResource(Join(Join(Head(), {0}), {9, 0, 0}).data(), 20, &r));
    r.Clear();
    EXPECT_TRUE(r.controls.empty() && r.toolbarFlags == 0);
}

TEST(ToolbarResource, FoundThroughTheResourceChain) {
    // Nothing below uses `window` by name; its part is to be constructed and stay alive during the
    // lookups.
    tbtest::ToolbarWindow window;
    QFToolbarResource r;
    ASSERT_TRUE(LoadToolbarResource(5001, &r));
    EXPECT_EQ(r.orientation, 2u);
    EXPECT_EQ(r.items.size(), 11u);
    EXPECT_TRUE(HasToolbarResource(5002));
    EXPECT_FALSE(HasToolbarResource(5999));
    // An id without a resource makes the load return false, in agreement with
    // `HasToolbarResource`.
    EXPECT_FALSE(LoadToolbarResource(5999, &r));
}

} // namespace
