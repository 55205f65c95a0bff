// The bounded view: sub-views and loads at an offset are checked, and a check never wraps.
#include "platform/base/byte_view.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using platform::base::ByteView;

// Holds a value for each load: the integer 1 at 0, the bits of the float 1.0 at 4, and two high
// bytes at the end.
constexpr uint8_t kData[10] = {1, 0, 0, 0, 0, 0, 0x80, 0x3F, 0xFF, 0xEE};
constexpr uint64_t kHuge = std::numeric_limits<uint64_t>::max();

TEST(ByteView, NullDataIsEmpty) {
    const ByteView view(nullptr, 100);
    EXPECT_EQ(view.Size(), 0u);
    EXPECT_TRUE(view.Empty());
    // Zero bytes at offset 0 fit even in a view without data.
    EXPECT_TRUE(view.Fits(0, 0));
    EXPECT_FALSE(view.Fits(0, 1));
}

TEST(ByteView, SubViewsAreChecked) {
    const ByteView view(kData, sizeof kData);
    // An offset equal to the size is valid only for length 0, and 11 is outside even then. The
    // last case is the wrapping one: kHuge - 5 + 10 comes out as 4 in 64 bits, which would look
    // like a place inside the ten bytes.
    struct Case {
        uint64_t offset, length;
        bool fits;
    } cases[] = {{0, 10, true},  {10, 0, true},     {9, 1, true},      {9, 2, false},
                 {11, 0, false}, {kHuge, 1, false}, {1, kHuge, false}, {kHuge - 5, 10, false}};
    for (const Case& c : cases) {
        // Starts as a valid view of three bytes, so a refused Sub that cleared or changed it would
        // show.
        ByteView part(kData, 3);
        EXPECT_EQ(view.Sub(c.offset, c.length, &part), c.fits) << c.offset << "+" << c.length;
        if (c.fits) {
            EXPECT_EQ(part.Data(), kData + c.offset);
            EXPECT_EQ(part.Size(), c.length);
        } else {
            EXPECT_EQ(part.Data(), kData) << "a refused sub-view leaves the output alone";
            EXPECT_EQ(part.Size(), 3u);
        }
    }
}

TEST(ByteView, LoadsAtAnOffset) {
    const ByteView view(kData, sizeof kData);
    uint32_t u32 = 7;
    EXPECT_TRUE(view.U32At(0, &u32));
    EXPECT_EQ(u32, 1u);
    EXPECT_TRUE(view.U32At(6, &u32)); // the last four bytes
    EXPECT_EQ(u32, 0xEEFF3F80u);
    EXPECT_FALSE(view.U32At(7, &u32));
    // Offset plus four wraps to 2 here, so a plain sum would let this load through.
    EXPECT_FALSE(view.U32At(kHuge - 1, &u32));
    EXPECT_EQ(u32, 0xEEFF3F80u) << "a refused load leaves the value alone";
    uint16_t u16 = 0;
    EXPECT_TRUE(view.U16At(8, &u16));
    EXPECT_EQ(u16, 0xEEFFu);
    EXPECT_FALSE(view.U16At(9, &u16));
    float f = 0;
    EXPECT_TRUE(view.F32At(4, &f));
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(*view.At(8), 0xFF);
}

TEST(ByteView, FloatRunsFitWholeOrNotAtAll) {
    const uint8_t bytes[8] = {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40};
    const ByteView view(bytes, sizeof bytes);
    float values[3] = {9, 9, 9};
    EXPECT_TRUE(view.F32sAt(0, values, 2));
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 2.0f);
    values[0] = values[1] = 9;
    // From offset 4 the first float would fit and the second would not. Neither may be written.
    EXPECT_FALSE(view.F32sAt(4, values, 2));
    EXPECT_FALSE(view.F32sAt(0, values, std::numeric_limits<size_t>::max())); // 4 * count would wrap
    // Offset 9 lies past the eight bytes, so even an empty run is refused there, while offset 8,
    // the end itself, accepts one with a null destination.
    EXPECT_FALSE(view.F32sAt(9, values, 0));
    EXPECT_EQ(values[0], 9.0f);
    EXPECT_TRUE(view.F32sAt(8, nullptr, 0));
}

} // namespace
