/*
 * Draws small source images onto small targets and checks which pixel values arrive under
 * different interpolation, pixel offset and compositing settings, then which targets and states a
 * Graphics refuses. Sources are built with FromPixels and results read back through Pixels as ARGB
 * values in row order, so pixel (x, y) sits at y * width + x. Where filtering or blending may
 * round, some channels are compared with a small tolerance; other values must match exactly.
 * Settings stay with the Graphics, so a draw depends on the modes set before it.
 */
#include "support.h"

#include <memory>

namespace {

using namespace gdiplus_test;

// Takes byte k of a 0xAARRGGBB value: 0 is blue, 1 green, 2 red, 3 alpha. From 0xC0336699, k = 2
// gives 0x33 = 51.
int Channel(ARGB c, int k) {
    return static_cast<int>((c >> (8 * k)) & 0xFF);
}

TEST(DrawImage, KeepsAUniformColourInEveryMode) {
    const InterpolationMode modes[] = {
        InterpolationModeDefault, InterpolationModeNearestNeighbor,     InterpolationModeBilinear,
        InterpolationModeBicubic, InterpolationModeHighQualityBilinear, InterpolationModeHighQualityBicubic};
    std::unique_ptr<Bitmap> source(FromPixels(7, 5, std::vector<ARGB>(35, 0xC0336699)));
    for (InterpolationMode mode : modes) {
        // Size 3 shrinks the 7 x 5 source to 3 x 2, size 20 enlarges it to 20 x 19. Exact equality
        // right up to the borders means that the filters may not mix in anything from outside the
        // image.
        for (INT size : {3, 20}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " size " << size);
            Bitmap target(size, size - 1);
            Graphics g(&target);
            ASSERT_EQ(g.GetLastStatus(), Ok);
            g.SetInterpolationMode(mode);
            g.SetPixelOffsetMode(PixelOffsetModeHighQuality);
            g.SetCompositingMode(CompositingModeSourceCopy);
            ASSERT_EQ(g.DrawImage(source.get(), 0, 0, size, size - 1), Ok);
            for (ARGB px : Pixels(target))
                ASSERT_EQ(px, 0xC0336699u);
        }
    }
}

TEST(DrawImage, HighQualityReductionAveragesWhatNearestNeighbourPicks) {
    std::vector<ARGB> checker;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker.push_back(((x + y) & 1) ? 0xFFFFFFFF : 0xFF000000);
    std::unique_ptr<Bitmap> source(FromPixels(8, 8, checker));
    for (InterpolationMode mode :
         {InterpolationModeHighQualityBicubic, InterpolationModeHighQualityBilinear}) {
        // One target pixel stands for a 4 x 4 block with 8 black and 8 white pixels, whose mean is
        // 127.5; the tolerance of 6 leaves room for the way the filters weigh the block and its
        // surroundings.
        Bitmap target(2, 2);
        Graphics g(&target);
        g.SetInterpolationMode(mode);
        g.SetPixelOffsetMode(PixelOffsetModeHalf);
        ASSERT_EQ(g.DrawImage(source.get(), 0, 0, 2, 2), Ok);
        for (ARGB px : Pixels(target)) {
            EXPECT_EQ(px >> 24, 255u);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(Channel(px, k), 128, 6) << mode;
        }
    }
    Bitmap target(2, 2);
    Graphics g(&target);
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    g.DrawImage(source.get(), 0, 0, 2, 2);
    for (ARGB px : Pixels(target))
        EXPECT_TRUE(px == 0xFF000000 || px == 0xFFFFFFFF) << std::hex << px;
}

TEST(DrawImage, BilinearEnlargementInterpolatesBetweenPixelCentres) {
    std::unique_ptr<Bitmap> source(FromPixels(2, 1, {0xFF000000, 0xFFFFFFFF}));
    Bitmap target(4, 1);
    Graphics g(&target);
    g.SetInterpolationMode(InterpolationModeBilinear);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    ASSERT_EQ(g.DrawImage(source.get(), 0, 0, 4, 1), Ok);
    std::vector<int> reds;
    for (ARGB px : Pixels(target))
        reds.push_back(Channel(px, 2));
    // The target centres fall at (i + 0.5) / 2 - 0.5 = -0.25, 0.25, 0.75 and 1.25 in source
    // pixels. The outer two keep the end colours, the inner two give 255 * 0.25 = 64 and 255 *
    // 0.75 = 191 after rounding.
    EXPECT_EQ(reds, (std::vector<int>{0, 64, 191, 255}));

    Bitmap blocks(4, 2);
    Graphics n(&blocks);
    n.SetInterpolationMode(InterpolationModeNearestNeighbor);
    n.SetPixelOffsetMode(PixelOffsetModeHalf);
    std::unique_ptr<Bitmap> two(FromPixels(2, 1, {1 | 0xFF000000, 2 | 0xFF000000}));
    n.DrawImage(two.get(), 0, 0, 4, 2);
    EXPECT_EQ(Pixels(blocks), (std::vector<ARGB>{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002, 0xFF000001,
                                                 0xFF000001, 0xFF000002, 0xFF000002}));
    // A negative width mirrors.
    n.DrawImage(two.get(), 4, 0, -4, 2);
    EXPECT_EQ(Pixels(blocks)[0], 0xFF000002u);
    EXPECT_EQ(Pixels(blocks)[3], 0xFF000001u);
}

// Mirrored draws at a fractional scale, in every filter and pixel offset, horizontally and
// vertically, by a negative destination or a negative source size: each is exactly the mirror of
// the unmirrored draw.
TEST(DrawImage, MirroredDrawsAreTheMirrorOfTheUnmirroredDraw) {
    const InterpolationMode modes[] = {InterpolationModeNearestNeighbor,
                                       InterpolationModeBilinear,
                                       InterpolationModeBicubic,
                                       InterpolationModeHighQualityBilinear,
                                       InterpolationModeHighQualityBicubic,
                                       InterpolationModeLowQuality,
                                       InterpolationModeHighQuality};
    std::vector<ARGB> px(10 * 6);
    // Multiplying the index scatters the colours, so a draw shifted by one pixel would show, yet
    // the values are the same in every run.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | static_cast<ARGB>((i * 2654435761u) & 0xFFFFFF);
    std::unique_ptr<Bitmap> source(FromPixels(10, 6, px));
    const INT w = 15, h = 9; // scale 1.5
    for (InterpolationMode mode : modes)
        for (PixelOffsetMode offset : {PixelOffsetModeNone, PixelOffsetModeHalf}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " offset " << offset);
            // Draws on a fresh target each time, so no earlier result can hide a pixel that was
            // not written. A negative size starts from the far edge: x = 15 with width -15 covers
            // the same columns as x = 0 with width 15.
            auto draw = [&](REAL x, REAL y, REAL dw, REAL dh, REAL sx, REAL sy, REAL sw, REAL sh) {
                Bitmap target(w, h);
                Graphics g(&target);
                g.SetInterpolationMode(mode);
                g.SetPixelOffsetMode(offset);
                g.SetCompositingMode(CompositingModeSourceCopy);
                EXPECT_EQ(g.DrawImage(source.get(), RectF(x, y, dw, dh), sx, sy, sw, sh, UnitPixel), Ok);
                return Pixels(target);
            };
            const std::vector<ARGB> plain = draw(0, 0, w, h, 0, 0, 10, 6);
            const std::vector<ARGB> mirrors[] = {draw(w, 0, -w, h, 0, 0, 10, 6),
                                                 draw(0, 0, w, h, 10, 0, -10, 6)};
            for (const std::vector<ARGB>& mirrored : mirrors)
                for (INT y = 0; y < h; ++y)
                    for (INT x = 0; x < w; ++x)
                        ASSERT_EQ(mirrored[size_t(y * w + x)], plain[size_t(y * w + (w - 1 - x))])
                            << x << "," << y;
            const std::vector<ARGB> flipped = draw(0, h, w, -h, 0, 0, 10, 6);
            for (INT y = 0; y < h; ++y)
                for (INT x = 0; x < w; ++x)
                    ASSERT_EQ(flipped[size_t(y * w + x)], plain[size_t((h - 1 - y) * w + x)])
                        << x << "," << y;
        }
}

TEST(DrawImage, UnscaledDrawsCopyPixelsAndSourceRectanglesPickParts) {
    std::vector<ARGB> px;
    for (ARGB i = 1; i <= 9; ++i)
        px.push_back(0xFF000000 | i);
    std::unique_ptr<Bitmap> source(FromPixels(3, 3, px));
    Bitmap target(4, 4);
    Graphics g(&target);
    // Drawn one pixel in from the corner: source value 1 goes to index 1 * 4 + 1 = 5, value 9 to 3
    // * 4 + 3 = 15, and index 0 stays transparent.
    ASSERT_EQ(g.DrawImage(source.get(), 1, 1, 3, 3), Ok);
    const std::vector<ARGB> out = Pixels(target);
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[5], 0xFF000001u);
    EXPECT_EQ(out[15], 0xFF000009u);

    Bitmap part(2, 2);
    Graphics p(&part);
    // Starting at (1, 1) in the 3 x 3 source picks 5 and 6 from the middle row and 8 and 9 from
    // the last.
    ASSERT_EQ(p.DrawImage(source.get(), Rect(0, 0, 2, 2), 1, 1, 2, 2, UnitPixel), Ok);
    EXPECT_EQ(Pixels(part), (std::vector<ARGB>{0xFF000005, 0xFF000006, 0xFF000008, 0xFF000009}));
    EXPECT_EQ(p.DrawImage(source.get(), Rect(0, 0, 2, 2), 1, 1, 2, 2, UnitInch), NotImplemented);

    // Copied 32-bit pixels: the bytes of 32bppRGB (whatever its fourth byte holds) arrive opaque in
    // an alpha format, and a translucent pixel copies unchanged into its own format.
    BYTE rgb[2 * 4] = {1, 2, 3, 0, 4, 5, 6, 77};
    Bitmap wrapped(2, 1, 8, PixelFormat32bppRGB, rgb);
    Bitmap opaque(2, 1);
    Graphics o(&opaque);
    o.SetCompositingMode(CompositingModeSourceCopy);
    ASSERT_EQ(o.DrawImage(&wrapped, 0, 0, 2, 1), Ok);
    EXPECT_EQ(Pixels(opaque), (std::vector<ARGB>{0xFF030201, 0xFF060504}));
    std::unique_ptr<Bitmap> clear(FromPixels(1, 1, {0x80102030}));
    ASSERT_EQ(o.DrawImage(clear.get(), 1, 0, 1, 1), Ok);
    EXPECT_EQ(Pixels(opaque)[1], 0x80102030u);
}

TEST(DrawImage, CompositesOverTheTargetUnlessToldToCopy) {
    std::unique_ptr<Bitmap> red(FromPixels(1, 1, {0x80FF0000}));
    Bitmap target(1, 1);
    Graphics g(&target);
    g.Clear(Color(0xFF0000FF));
    g.DrawImage(red.get(), 0, 0);
    const ARGB over = Pixels(target)[0];
    EXPECT_EQ(over >> 24, 255u);
    // Alpha 128 of 255 leaves red at 128 and blue at 255 * 127 / 255 = 127; one step either way is
    // allowed for rounding.
    EXPECT_NEAR(Channel(over, 2), 128, 1);
    EXPECT_NEAR(Channel(over, 0), 127, 1);
    g.SetCompositingMode(CompositingModeSourceCopy);
    g.DrawImage(red.get(), 0, 0);
    EXPECT_EQ(Pixels(target)[0], 0x80FF0000u);
}

TEST(DrawImage, NaturalSizeFollowsTheResolutions) {
    std::unique_ptr<Bitmap> source(FromPixels(3, 3, std::vector<ARGB>(9, 0xFF00FF00)));
    source->SetResolution(72, 72);
    Bitmap target(6, 6); // 96 dpi: the 3-pixel image at 72 dpi covers 4 pixels
    Graphics g(&target);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    ASSERT_EQ(g.DrawImage(source.get(), 0, 0), Ok);
    const std::vector<ARGB> out = Pixels(target);
    // 3 * 96 / 72 = 4, so (3, 3) is the last covered pixel on the diagonal and (4, 4) the first
    // one past it.
    EXPECT_EQ(out[3 * 6 + 3], 0xFF00FF00u);
    EXPECT_EQ(out[4 * 6 + 4], 0u);
}

TEST(Graphics, NeedsANonIndexedImage) {
    Bitmap indexed(2, 2, PixelFormat8bppIndexed);
    Graphics g(&indexed);
    EXPECT_EQ(g.GetLastStatus(), OutOfMemory);
    Bitmap source(1, 1);
    // The refused image leaves the graphics without a target: construction reports OutOfMemory,
    // but later draws report InvalidParameter.
    EXPECT_EQ(g.DrawImage(&source, 0, 0), InvalidParameter);
    EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
    // The cast picks the Image overload, since a bare null pointer would be ambiguous.
    Graphics none(static_cast<Image*>(nullptr));
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);

    Bitmap target(1, 1);
    Graphics ok(&target);
    EXPECT_EQ(ok.SetInterpolationMode(InterpolationModeInvalid), InvalidParameter);
    EXPECT_EQ(ok.SetSmoothingMode(SmoothingModeHighQuality), Ok);
    EXPECT_EQ(ok.GetSmoothingMode(), SmoothingModeHighQuality);
    EXPECT_EQ(ok.SetInterpolationMode(InterpolationModeHighQualityBicubic), Ok);
    EXPECT_EQ(ok.GetInterpolationMode(), InterpolationModeHighQualityBicubic);
    BitmapData data{};
    // A lock for reading is enough to block draws, so the target must be unlocked before it can be
    // drawn on again.
    target.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data);
    EXPECT_EQ(ok.DrawImage(&source, 0, 0), WrongState); // the target is locked
    target.UnlockBits(&data);
}

} // namespace
