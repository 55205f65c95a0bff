/*
 * Checks matrices, world transforms, rectangle fills, image draws, regions and lines against
 * results worked out by hand. A typical drawing test uses a fresh bitmap of a few pixels, lets
 * Picture turn it into rows of letters and compares these with the strings in a case table.
 * Elements carries matrix values through the tables, and ExpectElements checks a matrix against
 * them. The thin-line test has no fixed picture: it draws the same line along two paths and
 * compares the coverage. Settings on a Graphics last until they are changed, so the order of calls
 * within a test matters.
 */
#include "support.h"

#include <cmath>
#include <map>
#include <memory>

namespace {

using namespace gdiplus_test;

constexpr ARGB R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF;

// The six values in the order the Matrix constructor and GetElements use: the two rows of the
// linear part, then the offset.
struct Elements {
    REAL m11, m12, m21, m22, dx, dy;
};

void ExpectElements(const Matrix& m, const Elements& e) {
    REAL got[6];
    ASSERT_EQ(m.GetElements(got), Ok);
    const REAL want[6] = {e.m11, e.m12, e.m21, e.m22, e.dx, e.dy};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(got[i], want[i]) << "element " << i;
}

// The bitmap as rows of letters: R, G, B, W for those colours, '.' for transparent black, '?' for
// anything else.
std::vector<std::string> Picture(Bitmap& b) {
    // Only exact values get a letter, so a blended or translucent pixel shows up as '?' and fails
    // the comparison.
    const std::map<ARGB, char> letters = {{R, 'R'}, {G, 'G'}, {B, 'B'}, {W, 'W'}, {0, '.'}};
    const std::vector<ARGB> px = Pixels(b);
    std::vector<std::string> rows(b.GetHeight());
    for (size_t i = 0; i < px.size(); ++i) {
        const auto it = letters.find(px[i]);
        rows[i / b.GetWidth()] += it == letters.end() ? '?' : it->second;
    }
    return rows;
}

TEST(Matrix, OperationsAgainstHandValues) {
    // A case applies one operation to a start matrix. Prepending computes operation x matrix,
    // appending matrix x operation. Translating {2, 0, 0, 3, 10, 20} by (1, 1) therefore gives the
    // offset (10 + 2, 20 + 3) when prepended and (11, 21) when appended.
    struct Case {
        const char* what;
        Elements start;
        void (*apply)(Matrix&);
        Elements want;
    };
    const Case cases[] = {
        {"translate, prepended: the offset goes through the matrix",
         {2, 0, 0, 3, 10, 20},
         [](Matrix& m) { m.Translate(1, 1); },
         {2, 0, 0, 3, 12, 23}},
        {"translate, appended",
         {2, 0, 0, 3, 10, 20},
         [](Matrix& m) { m.Translate(1, 1, MatrixOrderAppend); },
         {2, 0, 0, 3, 11, 21}},
        {"scale, prepended",
         {1, 0, 0, 1, 10, 20},
         [](Matrix& m) { m.Scale(2, 0.5f); },
         {2, 0, 0, 0.5f, 10, 20}},
        {"scale, appended",
         {1, 0, 0, 1, 10, 20},
         [](Matrix& m) { m.Scale(2, 0.5f, MatrixOrderAppend); },
         {2, 0, 0, 0.5f, 20, 10}},
        {"multiply, appended",
         {1, 2, 3, 4, 5, 6},
         [](Matrix& m) {
             // Appended, swap acts on the result: each row trades its two values, and the offset
             // (5, 6) becomes (6 + 7, 5 + 8) = (13, 13).
             Matrix swap(0, 1, 1, 0, 7, 8);
             m.Multiply(&swap, MatrixOrderAppend);
         },
         {2, 1, 4, 3, 13, 13}},
        {"multiply, prepended",
         {1, 2, 3, 4, 5, 6},
         [](Matrix& m) {
             // Prepended, swap acts first: its offset (7, 8) goes through the matrix, 7 * 1 + 8 *
             // 3 + 5 = 36 and 7 * 2 + 8 * 4 + 6 = 52.
             Matrix swap(0, 1, 1, 0, 7, 8);
             m.Multiply(&swap);
         },
         {3, 4, 1, 2, 36, 52}},
        {"invert a scale with offset",
         {2, 0, 0, 4, 6, 8},
         [](Matrix& m) { m.Invert(); },
         {0.5f, 0, 0, 0.25f, -3, -2}},
        {"invert a quarter turn", {0, 1, -1, 0, 0, 0}, [](Matrix& m) { m.Invert(); }, {0, -1, 1, 0, 0, 0}},
        {"invert a general matrix",
         {1, 2, 3, 4, 5, 6},
         [](Matrix& m) { m.Invert(); },
         {-2, 1, 1.5f, -0.5f, 1, -2}},
        {"reset", {1, 2, 3, 4, 5, 6}, [](Matrix& m) { m.Reset(); }, {1, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix m(c.start.m11, c.start.m12, c.start.m21, c.start.m22, c.start.dx, c.start.dy);
        c.apply(m);
        EXPECT_EQ(m.GetLastStatus(), Ok);
        ExpectElements(m, c.want);
    }

    // Points are row vectors: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
    Matrix general(1, 2, 3, 4, 5, 6);
    PointF points[] = {{0, 0}, {1, 0}, {0, 1}, {2, -1}};
    ASSERT_EQ(general.TransformPoints(points, 4), Ok);
    const PointF want[] = {{5, 6}, {6, 8}, {8, 10}, {4, 6}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(points[i].X, want[i].X) << i;
        EXPECT_FLOAT_EQ(points[i].Y, want[i].Y) << i;
    }
    EXPECT_TRUE(Matrix().IsIdentity());
    EXPECT_FALSE(general.IsIdentity());
    std::unique_ptr<Matrix> copy(general.Clone());
    ExpectElements(*copy, {1, 2, 3, 4, 5, 6});
    EXPECT_FLOAT_EQ(copy->OffsetX(), 5);
    EXPECT_FLOAT_EQ(copy->OffsetY(), 6);
}

TEST(Matrix, SingularMatricesAndBadArguments) {
    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse.
    Matrix singular(1, 2, 2, 4, 7, 9);
    EXPECT_FALSE(singular.IsInvertible());
    EXPECT_EQ(singular.Invert(), InvalidParameter);
    // The first read returns the failure and the second already sees Ok, so another read placed
    // before these two would break them.
    EXPECT_EQ(singular.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(singular.GetLastStatus(), Ok) << "reading the status clears it";
    ExpectElements(singular, {1, 2, 2, 4, 7, 9});
    EXPECT_TRUE(Matrix(0, 1, -1, 0, 3, 3).IsInvertible());

    Matrix m;
    EXPECT_EQ(m.Translate(1, 1, static_cast<MatrixOrder>(2)), InvalidParameter);
    EXPECT_EQ(m.Multiply(nullptr), InvalidParameter);
    EXPECT_EQ(m.TransformPoints(nullptr, 1), InvalidParameter);
    EXPECT_TRUE(m.IsIdentity()) << "failed calls change nothing";
    EXPECT_EQ(GdipDeleteMatrix(nullptr), InvalidParameter);
}

TEST(WorldTransform, SetGetTranslateAndReset) {
    Bitmap target(4, 4);
    Graphics g(&target);
    Matrix scale(2, 0, 0, 3, 0, 0), read;
    ASSERT_EQ(g.SetTransform(&scale), Ok);
    // Prepended by default, so the offset is scaled: (1 * 2, 2 * 3) = (2, 6). The appended call
    // below adds (1, 2) unscaled and gives (3, 8).
    ASSERT_EQ(g.TranslateTransform(1, 2), Ok);
    ASSERT_EQ(g.GetTransform(&read), Ok);
    ExpectElements(read, {2, 0, 0, 3, 2, 6});
    ASSERT_EQ(g.TranslateTransform(1, 2, MatrixOrderAppend), Ok);
    g.GetTransform(&read);
    ExpectElements(read, {2, 0, 0, 3, 3, 8});
    Matrix turn(0, 1, -1, 0, 0, 0);
    // The turn maps a row (x, y) to (-y, x): (2, 0) becomes (0, 2), (0, 3) becomes (-3, 0) and the
    // offset (3, 8) becomes (-8, 3).
    ASSERT_EQ(g.MultiplyTransform(&turn, MatrixOrderAppend), Ok);
    g.GetTransform(&read);
    ExpectElements(read, {0, 2, -3, 0, -8, 3});
    ASSERT_EQ(g.ResetTransform(), Ok);
    g.GetTransform(&read);
    EXPECT_TRUE(read.IsIdentity());
    EXPECT_EQ(g.SetTransform(nullptr), InvalidParameter);
    EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
}

TEST(FillRectangle, SolidFillsUnderWorldTransforms) {
    // A fill in world units and the 6 x 4 picture it must leave. With the default pixel offset a
    // pixel is covered when its integer coordinates lie in the transformed rectangle, near edge
    // included and far edge not, so x from 1 to 2 scaled by two fills columns 2 and 3. A negative
    // factor swaps the edge that is kept: with y' = 4 - y, a rectangle from 1 to 2 spans 2 to 3
    // and fills row 3, not row 2.
    struct Case {
        const char* what;
        Elements world;
        RectF rect;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"identity", {1, 0, 0, 1, 0, 0}, {1, 1, 2, 1}, {"......", ".RR...", "......", "......"}},
        {"negative sizes span back",
         {1, 0, 0, 1, 0, 0},
         {3, 2, -2, -1},
         {"......", ".RR...", "......", "......"}},
        {"translated", {1, 0, 0, 1, 3, 2}, {0, 0, 2, 2}, {"......", "......", "...RR.", "...RR."}},
        {"scaled", {2, 0, 0, 1.5f, 0, 0}, {1, 0, 1, 2}, {"..RR..", "..RR..", "..RR..", "......"}},
        // Device (3, 4] holds the sample point 4 only: the far edge is the one kept.
        {"a quarter turn", {0, 1, -1, 0, 4, 0}, {0, 0, 3, 1}, {"....R.", "....R.", "....R.", "......"}},
        {"y flipped", {1, 0, 0, -1, 0, 4}, {0, 1, 2, 1}, {"......", "......", "......", "RR...."}},
        {"clipped at the edges",
         {1, 0, 0, 1, -1, -1},
         {0, 0, 100, 2},
         {"RRRRRR", "......", "......", "......"}},
        {"flattened to a line", {1, 0, 0, 0, 0, 0}, {0, 0, 3, 3}, {"......", "......", "......", "......"}},
    };
    SolidBrush red{Color(R)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap target(6, 4);
        Graphics g(&target);
        Matrix world(c.world.m11, c.world.m12, c.world.m21, c.world.m22, c.world.dx, c.world.dy);
        g.SetTransform(&world);
        ASSERT_EQ(g.FillRectangle(&red, c.rect), Ok);
        EXPECT_EQ(Picture(target), c.want);
    }

    // Half-pixel offsets sample pixel centres: a rectangle from 0.6 to 2.4 covers only pixel 1.
    Bitmap target(4, 1);
    Graphics g(&target);
    // The samples now lie at 0.5, 1.5, 2.5 and 3.5, and only 1.5 falls between 0.6 and 2.4.
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    g.FillRectangle(&red, 0.6f, 0.0f, 1.8f, 1.0f);
    EXPECT_EQ(Picture(target), std::vector<std::string>{".R.."});
    // Clear ignores the transform; source-over keeps what a translucent fill lets through.
    Matrix far(1, 0, 0, 1, 100, 100);
    g.SetTransform(&far);
    g.Clear(Color(B));
    EXPECT_EQ(Picture(target), std::vector<std::string>{"BBBB"});
    g.ResetTransform();
    SolidBrush halfRed(Color(0x80FF0000));
    g.FillRectangle(&halfRed, 0, 0, 1, 1);
    // 128 / 255 of red gives 0x80, the remaining 127 / 255 of blue gives 0x7F, and the opaque
    // target keeps alpha 0xFF.
    EXPECT_EQ(Pixels(target)[0], 0xFF80007Fu);
}

TEST(FillRectangle, TextureBrushesTileFromTheWorldOrigin) {
    // A 2 x 2 texture: R G over B W.
    std::unique_ptr<Bitmap> texture(FromPixels(2, 2, {R, G, B, W}));
    // Mirroring repeats the texel at a seam: a row R G continues as G R, giving RGGRR across five
    // pixels where plain tiling gives RGRGR. Clamp paints a single 2 x 2 tile and leaves the
    // pixels around it untouched.
    struct Case {
        WrapMode mode;
        Elements world;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {WrapModeTile, {1, 0, 0, 1, 0, 0}, {"RGRGR", "BWBWB", "RGRGR"}},
        {WrapModeTileFlipX, {1, 0, 0, 1, 0, 0}, {"RGGRR", "BWWBB", "RGGRR"}},
        {WrapModeTileFlipY, {1, 0, 0, 1, 0, 0}, {"RGRGR", "BWBWB", "BWBWB"}},
        {WrapModeTileFlipXY, {1, 0, 0, 1, 0, 0}, {"RGGRR", "BWWBB", "BWWBB"}},
        {WrapModeClamp, {1, 0, 0, 1, 0, 0}, {"RG...", "BW...", "....."}},
        // The pattern moves with the world origin, and before it the tiles go on backwards.
        {WrapModeTile, {1, 0, 0, 1, 1, 0}, {"GRGRG", "WBWBW", "GRGRG"}},
        {WrapModeClamp, {1, 0, 0, 1, 1, 1}, {".....", ".RG..", ".BW.."}},
        // Scaled up, every texel covers 2 x 2 pixels.
        {WrapModeTile, {2, 0, 0, 2, 0, 0}, {"RRGGR", "RRGGR", "BBWWB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " offset " << c.world.dx);
        TextureBrush brush(texture.get(), c.mode);
        ASSERT_EQ(brush.GetLastStatus(), Ok);
        EXPECT_EQ(brush.GetType(), BrushTypeTextureFill);
        EXPECT_EQ(brush.GetWrapMode(), c.mode);
        Bitmap target(5, 3);
        Graphics g(&target);
        Matrix world(c.world.m11, c.world.m12, c.world.m21, c.world.m22, c.world.dx, c.world.dy);
        g.SetTransform(&world);
        // Covers the whole target in world units (from before the origin).
        ASSERT_EQ(g.FillRectangle(&brush, -5, -5, 20, 20), Ok);
        EXPECT_EQ(Picture(target), c.want);
    }
}

TEST(FillRectangle, TexturesKeepACopyAndBrushesCheckTheirArguments) {
    std::unique_ptr<Bitmap> texture(FromPixels(1, 1, {G}));
    TextureBrush brush(texture.get());
    // Changed after the brush was made: a brush or clone that still referred to the bitmap would
    // paint red.
    texture->SetPixel(0, 0, Color(R));
    std::unique_ptr<Brush> copy(brush.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), BrushTypeTextureFill);
    Bitmap target(2, 1);
    Graphics g(&target);
    g.FillRectangle(copy.get(), 0, 0, 2, 1);
    EXPECT_EQ(Picture(target), std::vector<std::string>{"GG"})
        << "the brush holds the pixels it was made with";

    EXPECT_EQ(brush.SetWrapMode(static_cast<WrapMode>(5)), InvalidParameter);
    EXPECT_EQ(brush.GetWrapMode(), WrapModeTile);
    // A constructor cannot return a status, so the failure is kept in the brush, and fills with it
    // are refused as well.
    TextureBrush none(nullptr);
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(g.FillRectangle(&none, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(g.FillRectangle(nullptr, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(g.FillRectangle(&brush, 0.0f, 0.0f, INFINITY, 1.0f), InvalidParameter);

    SolidBrush solid{Color(B)};
    Color c;
    ASSERT_EQ(solid.GetColor(&c), Ok);
    EXPECT_EQ(c.GetValue(), B);
    std::unique_ptr<Brush> solidCopy(solid.Clone());
    EXPECT_EQ(solidCopy->GetType(), BrushTypeSolidColor);
    EXPECT_EQ(static_cast<SolidBrush*>(solidCopy.get())->GetColor(&c), Ok);
    EXPECT_EQ(c.GetValue(), B);
    GpWrapMode mode;
    EXPECT_EQ(GdipGetTextureWrapMode(reinterpret_cast<GpTexture*>(0), &mode), InvalidParameter);

    // A locked bitmap refuses fills.
    BitmapData data{};
    ASSERT_EQ(target.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    EXPECT_EQ(g.FillRectangle(&solid, 0, 0, 1, 1), WrongState);
    target.UnlockBits(&data);
}

TEST(DrawImage, FollowsScalesAndOffsetsOfTheWorldTransform) {
    std::unique_ptr<Bitmap> source(FromPixels(2, 1, {R, G}));
    // Draws the row R G at (0, 0) under a world transform. In the mirrored case x' = 5 - x, so red
    // covers 4 to 5 and green 3 to 4, and the picture reads G R in columns 3 and 4.
    struct Case {
        Elements world;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {{1, 0, 0, 1, 2, 1}, {"......", "..RG..", "......"}},
        {{2, 0, 0, 2, 1, 0}, {".RRGG.", ".RRGG.", "......"}},
        {{-1, 0, 0, 1, 5, 2}, {"......", "......", "...GR."}},
    };
    for (const Case& c : cases) {
        Bitmap target(6, 3);
        Graphics g(&target);
        // Nearest neighbour with half-pixel offsets gives a target pixel one unblended source
        // pixel, which Picture needs to find a letter.
        g.SetInterpolationMode(InterpolationModeNearestNeighbor);
        g.SetPixelOffsetMode(PixelOffsetModeHalf);
        Matrix world(c.world.m11, c.world.m12, c.world.m21, c.world.m22, c.world.dx, c.world.dy);
        g.SetTransform(&world);
        ASSERT_EQ(g.DrawImage(source.get(), 0, 0, 2, 1), Ok);
        EXPECT_EQ(Picture(target), c.want);
    }
    Bitmap target(6, 3);
    Graphics g(&target);
    // Here x' = 3 - y and y' = x, so the single source row becomes column 2.
    Matrix turn(0, 1, -1, 0, 3, 0);
    g.SetTransform(&turn);
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    // A quarter turn stands the image up: its left pixel on top.
    ASSERT_EQ(g.DrawImage(source.get(), 0, 0), Ok);
    EXPECT_EQ(Picture(target), (std::vector<std::string>{"..R...", "..G...", "......"}));
}

TEST(Region, RectanglesUnderTransforms) {
    // What the rectangle with x from 1 to 5 and y from 2 to 5 turns into. The scaled case gives x
    // from 0.5 * 1 + 10 = 10.5 to 12.5 and y from 2 * 2 - 1 = 3 to 9. The points probe close to
    // the edges: left and top belong to the region, right and bottom do not, as (1, 2) inside and
    // (5, 3) and (2, 5) outside show.
    struct Case {
        const char* what;
        Elements transform;
        RectF bounds;
        std::vector<PointF> inside, outside;
    };
    const Case cases[] = {
        {"untransformed",
         {1, 0, 0, 1, 0, 0},
         {1, 2, 4, 3},
         {{1, 2}, {4.9f, 4.9f}},
         {{5, 3}, {0.9f, 3}, {2, 5}}},
        {"scaled and moved",
         {0.5f, 0, 0, 2, 10, -1},
         {10.5f, 3, 2, 6},
         {{11, 4}, {12.4f, 8.9f}},
         {{10.4f, 4}, {11, 9}}},
        {"y flipped", {1, 0, 0, -1, 0, 0}, {1, -5, 4, 3}, {{2, -3}, {1, -2.1f}}, {{2, 3}, {2, -1.9f}}},
        {"a quarter turn", {0, 1, -1, 0, 0, 0}, {-5, 1, 3, 4}, {{-3, 2}, {-4.5f, 4.5f}}, {{-1, 2}, {3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Region region(Rect(1, 2, 4, 3));
        Matrix m(c.transform.m11, c.transform.m12, c.transform.m21, c.transform.m22, c.transform.dx,
                 c.transform.dy);
        ASSERT_EQ(region.Transform(&m), Ok);
        RectF bounds;
        ASSERT_EQ(region.GetBounds(&bounds, nullptr), Ok);
        EXPECT_FLOAT_EQ(bounds.X, c.bounds.X);
        EXPECT_FLOAT_EQ(bounds.Y, c.bounds.Y);
        EXPECT_FLOAT_EQ(bounds.Width, c.bounds.Width);
        EXPECT_FLOAT_EQ(bounds.Height, c.bounds.Height);
        for (const PointF& p : c.inside)
            EXPECT_TRUE(region.IsVisible(p)) << p.X << "," << p.Y;
        for (const PointF& p : c.outside)
            EXPECT_FALSE(region.IsVisible(p)) << p.X << "," << p.Y;
    }

    // Transforms accumulate, and a clone carries them on.
    Region region(RectF(0, 0, 1, 1));
    Matrix twice(2, 0, 0, 2, 0, 0), moved(1, 0, 0, 1, 3, 0);
    // The order matters: doubling and then moving gives x from 3 to 5; the other way round the
    // left edge would be at 6.
    region.Transform(&twice);
    region.Transform(&moved);
    std::unique_ptr<Region> clone(region.Clone());
    RectF bounds;
    clone->GetBounds(&bounds, nullptr);
    EXPECT_FLOAT_EQ(bounds.X, 3);
    EXPECT_FLOAT_EQ(bounds.Width, 2);

    Region infinite;
    // An infinite region does not grow with the scale: its bounds stay at -2^22 with a width of
    // 2^23 instead of doubling.
    infinite.Transform(&twice);
    infinite.GetBounds(&bounds, nullptr);
    EXPECT_FLOAT_EQ(bounds.X, -4194304.0f);
    EXPECT_FLOAT_EQ(bounds.Width, 8388608.0f);
    EXPECT_TRUE(infinite.IsVisible(1e6f, -1e6f));
    Region empty(Rect(5, 5, 0, 3));
    empty.GetBounds(&bounds, nullptr);
    EXPECT_FLOAT_EQ(bounds.Width, 0);
    EXPECT_FALSE(empty.IsVisible(5, 6));
    Region flat(Rect(0, 0, 2, 2));
    // With m22 and dy at 0 every y becomes 0, so the square shrinks to a line.
    Matrix collapse(1, 0, 0, 0, 0, 0);
    flat.Transform(&collapse);
    EXPECT_FALSE(flat.IsVisible(1, 0)) << "no area is left";
    EXPECT_EQ(region.Transform(nullptr), InvalidParameter);
    EXPECT_EQ(region.GetLastStatus(), InvalidParameter);
}

// Thin anti-aliased lines with flat or round caps are stepped by the layer, other strokes by cairo
// (taken here by setting a clip). The stepper's coverage is the distance from the line, cairo's the area of
// the band over the pixel: they must agree in the ink each line leaves, where it lies, and pixel by pixel
// within 0.4 of full coverage.
TEST(DrawLine, SteppedThinLinesCoverAsCairoDoes) {
    constexpr int kSize = 40;
    // The pen is black and the bitmaps start transparent, so alpha alone tells the coverage, here
    // scaled to the range 0 to 1.
    const auto ink = [](Bitmap& b) {
        std::vector<double> a;
        for (const ARGB p : Pixels(b))
            a.push_back((p >> 24) / 255.0);
        return a;
    };
    int lines = 0;
    for (const LineCap cap : {LineCapFlat, LineCapRound})
        for (const PixelOffsetMode mode : {PixelOffsetModeNone, PixelOffsetModeHalf})
            for (int k = 0; k < 12; ++k) {
                // Twelve directions from 0.05 to 3.24 radians, a little over half a turn. The
                // start lies off the pixel grid near the centre, and a line of 14 pixels from
                // there stays well inside the 40 x 40 bitmap.
                const double angle = k * 0.29 + 0.05;
                const PointF a(20.3f, 19.6f), b(static_cast<REAL>(20.3 + 14 * std::cos(angle)),
                                                static_cast<REAL>(19.6 + 14 * std::sin(angle)));
                SCOPED_TRACE(::testing::Message()
                             << "angle " << angle << " offset mode " << mode << " cap " << cap);
                Bitmap stepped(kSize, kSize), stroked(kSize, kSize);
                Graphics gs(&stepped), gc(&stroked);
                for (Graphics* g : {&gs, &gc}) {
                    g->SetSmoothingMode(SmoothingModeAntiAlias);
                    g->SetPixelOffsetMode(mode);
                }
                // The clip covers the whole bitmap, so it changes the path taken but cuts nothing
                // off.
                gc.SetClip(RectF(0, 0, kSize, kSize));
                Pen pen(Color(0xFF000000), 1);
                pen.SetLineCap(cap, cap, DashCapFlat);
                ASSERT_EQ(gs.DrawLine(&pen, a, b), Ok);
                ASSERT_EQ(gc.DrawLine(&pen, a, b), Ok);
                const std::vector<double> s = ink(stepped), c = ink(stroked);
                double sumS = 0, sumC = 0, xs = 0, ys = 0, xc = 0, yc = 0, worst = 0;
                // Sums the coverage, and the coverage weighted by column and by row; the weighted
                // sums divided by the total give the centre of the ink.
                for (int i = 0; i < kSize * kSize; ++i) {
                    sumS += s[i], sumC += c[i];
                    xs += s[i] * (i % kSize), ys += s[i] * (i / kSize);
                    xc += c[i] * (i % kSize), yc += c[i] * (i / kSize);
                    worst = std::max(worst, std::fabs(s[i] - c[i]));
                }
                // The ink of a 14-pixel line, and of the disc that round caps add (a quarter pi).
                EXPECT_NEAR(sumS, cap == LineCapRound ? 14.785 : 14.0, 1.0);
                EXPECT_NEAR(sumS / sumC, 1.0, 0.06);
                // Across the line the two agree closely; along it the ends are cut a little differently.
                const double ex = xs / sumS - xc / sumC, ey = ys / sumS - yc / sumC;
                // The distance between the two centres is split by projecting it on the line's
                // normal (-sin, cos) and on its direction (cos, sin): 0.05 of a pixel is allowed
                // across the line, 0.5 along it.
                EXPECT_LE(std::fabs(-ex * std::sin(angle) + ey * std::cos(angle)), 0.05);
                EXPECT_LE(std::fabs(ex * std::cos(angle) + ey * std::sin(angle)), 0.5);
                EXPECT_LE(worst, 0.4);
                ++lines;
            }
    EXPECT_EQ(lines, 48);
}

TEST(DrawLine, SolidPensCoverTheBandAroundTheSegment) {
    // Lines on a 6 x 4 bitmap without smoothing. Both end pixels are drawn, so x from 1 to 4 fills
    // four columns and a line of no length fills one pixel. The line of width 2 at x = 2 spans 1
    // to 3 and takes the samples on both edges, three columns in all. A line wholly outside draws
    // nothing and is no error.
    struct Case {
        const char* what;
        PointF a, b;
        REAL width;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"horizontal", {1, 1}, {4, 1}, 1, {"......", ".RRRR.", "......", "......"}},
        {"vertical, thick", {2, 0}, {2, 3}, 2, {".RRR..", ".RRR..", ".RRR..", ".RRR.."}},
        {"diagonal", {0, 0}, {3, 3}, 1, {"R.....", ".R....", "..R...", "...R.."}},
        {"a point", {5, 3}, {5, 3}, 1, {"......", "......", "......", ".....R"}},
        {"outside", {-9, -9}, {-5, -5}, 1, {"......", "......", "......", "......"}},
    };
    Pen red(Color(R), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap target(6, 4);
        Graphics g(&target);
        Pen pen(Color(R), c.width);
        ASSERT_EQ(g.DrawLine(&pen, c.a, c.b), Ok);
        EXPECT_EQ(Picture(target), c.want);
    }
    // Under a world transform the width scales (2 pixels); polylines are stroked as one figure,
    // mitred at the corner, covering the samples in the half-open band [edge, edge + width).
    Bitmap target(6, 4);
    Graphics g(&target);
    Matrix twice(2, 0, 0, 2, 0, 0);
    g.SetTransform(&twice);
    // Doubled, the corner runs through (0, 1), (4, 1) and (4, 3). The horizontal part fills rows 0
    // and 1, the vertical part columns 3 and 4 down to row 2, and the mitre fills the outer corner
    // at column 4 of row 0.
    const PointF corner[3] = {{0, 0.5f}, {2, 0.5f}, {2, 1.5f}};
    ASSERT_EQ(g.DrawLines(&red, corner, 3), Ok);
    EXPECT_EQ(Picture(target), (std::vector<std::string>{"RRRRR.", "RRRRR.", "...RR.", "......"}));
    EXPECT_EQ(g.DrawLines(&red, corner, 1), InvalidParameter);
    Bitmap soft(5, 1);
    Graphics s(&soft);
    s.SetSmoothingMode(SmoothingModeAntiAlias);
    s.DrawLine(&red, 0.0f, 0.3f, 4.0f, 0.3f);
    Color px;
    // Column 2 is away from both ends, and a line centred at 0.3 covers row 0 only partly, so
    // alpha must lie strictly between the extremes.
    soft.GetPixel(2, 0, &px);
    EXPECT_GT(px.GetA(), 0);
    EXPECT_LT(px.GetA(), 255);
}

} // namespace
