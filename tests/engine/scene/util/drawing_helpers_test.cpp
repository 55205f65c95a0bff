/*
 * Checks matrix inversion, first-field access and checkerboard painting against results worked out
 * by hand. Output variables are filled with wrong values first, so a helper that leaves them
 * untouched is noticed. The painting checks draw into in-memory bitmaps and read single pixels
 * back.
 */
#include "engine/scene/util/drawing_helpers.h"
#include "engine/scene/util/file_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DrawingHelpers, InvertAndIdentity) {
    const D3DXMATRIX& identity = IdentityMatrix();
    EXPECT_EQ(&identity, &IdentityMatrix()) << "one shared matrix";
    EXPECT_TRUE(D3DXMatrixIsIdentity(&identity));
    D3DXMATRIX out;
    std::memset(&out, 0x7F, sizeof out);
    ASSERT_EQ(InvertMatrix(&out, &identity), &out);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&out));

    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 2, 4, -8);
    // The translation makes the inverse more than three reciprocals: its _41 must be -3 / 2 = -1.5
    // for the product to come out as identity.
    scale._41 = 3;
    ASSERT_EQ(InvertMatrix(&out, &scale), &out);
    const D3DXMATRIX product = scale * out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-6) << r << c;
    // All zeros means determinant 0, so there is no inverse and the result is null instead of
    // &out.
    D3DXMATRIX singular{};
    EXPECT_EQ(InvertMatrix(&out, &singular), nullptr);
}

TEST(DrawingHelpers, FirstField) {
    struct Holder {
        const char* text;
        int value;
    };
    const char* name = "x";
    const Holder holder{name, 5};
    EXPECT_EQ(GetFirstField(&holder), name);
    EXPECT_EQ(GetFirstField<Holder>(nullptr), nullptr);
}

TEST(DrawingHelpers, Checkerboards) {
    Gdiplus::Bitmap target(5, 3, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&target);
    // Transparent black marks untouched pixels: column 4 must still read 0 after a fill 4 wide.
    graphics.Clear(Gdiplus::Color(0x00000000));
    const Gdiplus::Color red(0xFFFF0000);
    // Cells of 2: a 4 x 4 pattern, cut at 5 x 3 when asked for 4 x 3.
    FillCheckerboard(graphics, 4, 3, 2, &red, nullptr);
    auto at = [&](INT x, INT y) {
        Gdiplus::Color c;
        target.GetPixel(x, y, &c);
        return c.GetValue();
    };
    // The null colour falls back to grey. It takes cells whose column and row add up to an even
    // number: pixel (2, 0) is cell (1, 0), so red.
    const Gdiplus::ARGB grey = 0xFF808080, r = 0xFFFF0000;
    const std::vector<std::vector<Gdiplus::ARGB>> expected = {
        {grey, grey, r, r, 0}, {grey, grey, r, r, 0}, {r, r, grey, grey, 0}};
    for (INT y = 0; y < 3; ++y)
        for (INT x = 0; x < 5; ++x)
            EXPECT_EQ(at(x, y), expected[y][x]) << x << "," << y;

    // Over a whole image, tiled past the first pattern, with the default colours.
    auto* image = new Gdiplus::Bitmap(6, 2, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::CqpImageWrapper holder(image, true);
    FillImageCheckerboard(holder, 1, nullptr, nullptr);
    Gdiplus::Color c;
    image->GetPixel(4, 0, &c);
    EXPECT_EQ(c.GetValue(), grey);
    image->GetPixel(5, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);
    image->GetPixel(5, 1, &c);
    EXPECT_EQ(c.GetValue(), grey);
    FillImageCheckerboard(holder, 0, nullptr, nullptr); // nothing to draw
}

} // namespace
