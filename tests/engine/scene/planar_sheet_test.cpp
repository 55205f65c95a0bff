// A sheet of planar geometry drawn through GDI+ and written as PNG: a point-set triangulation
// with its outline, one border face clipped by a comb-shaped outline, and an overlay result with
// holes. The pixels that show each feature are checked.
#include "engine/scene/model_constructor.h"
#include "engine/scene/point_set.h"
#include "engine/scene/polygon_overlay.h"
#include "platform/gdiplus/gdiplus.h"
#include "tests/support/pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace Gdiplus;

constexpr int kPanel = 256;
constexpr ARGB kPaper = 0xFFFFFFFF;

// Maps [x0, x0 + size] x [y0, y0 + size] onto panel `panel`, y upwards.
struct View {
    int panel;
    float x0, y0, size;
    PointF operator()(float x, float y) const {
        // 8 pixels stay free on every side. With x0 = y0 = -1.05 and size 2.1, s is 240 / 2.1 =
        // 114.3, so (0, 0) in panel 0 lands on pixel (128, 128). Bitmap rows count downwards,
        // which is why the y term is subtracted from the bottom margin.
        const float s = (kPanel - 16) / size;
        return PointF(static_cast<REAL>(panel * kPanel + 8 + (x - x0) * s),
                      static_cast<REAL>(kPanel - 8 - (y - y0) * s));
    }
};

// Reads the vertices as a triangle list, three in a row per face. Each face gets its edges right
// after its fill, so the shape of the triangulation shows.
void DrawTriangles(Graphics& g, const ModelConstructor_& c, const View& view, ARGB fill) {
    // The braces matter: SolidBrush brush(Color(fill)) would be parsed as a function declaration.
    SolidBrush brush{Color(fill)};
    Pen pen(Color(0xFF203040), 1);
    for (size_t i = 0; i + 2 < c.vertices.size(); i += 3) {
        PointF p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = view(c.vertices[i + k].x, c.vertices[i + k].y);
        g.FillPolygon(&brush, p, 3);
        g.DrawPolygon(&pen, p, 3);
    }
}

void DrawLoop(Graphics& g, const std::vector<PolygonPoint>& loop, const View& view, ARGB colour) {
    std::vector<PointF> p;
    for (const PolygonPoint& q : loop)
        p.push_back(view(q.x, q.y));
    Pen pen(Color(colour), 2);
    g.DrawPolygon(&pen, p.data(), static_cast<INT>(p.size()));
}

// Takes a point made by a View and cuts off the fraction, so the same model coordinates serve for
// drawing and for checking.
ARGB PixelAt(Bitmap& page, const PointF& p) {
    Color c;
    page.GetPixel(static_cast<INT>(p.X), static_cast<INT>(p.Y), &c);
    return c.GetValue();
}

TEST(PlanarSheet, PointSetsAndOverlayWithHoles) {
    Bitmap page(3 * kPanel, kPanel, PixelFormat32bppARGB);
    Graphics g(&page);
    g.Clear(Color(kPaper));
    g.SetSmoothingMode(SmoothingModeAntiAlias);

    // 1: a circle outline of 32 points with 120 points inside.
    std::vector<float> points;
    std::vector<PolygonPoint> outline;
    for (int i = 0; i < 32; ++i) {
        const double a = 2 * M_PI * i / 32;
        outline.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
        // The outline goes in first, because the call below takes the leading 32 points as the
        // boundary.
        points.insert(points.end(), {outline.back().x, outline.back().y});
    }
    std::mt19937 random(3);
    std::uniform_real_distribution<float> d(-0.9f, 0.9f);
    // 152 points are 304 floats: 64 from the outline and 240 drawn here, with rejected draws
    // adding nothing. The limit 0.8 keeps the new points within radius 0.894, clear of the 32-gon,
    // whose sides come no nearer to the centre than cos(pi / 32) = 0.995.
    while (points.size() < 2 * 152) {
        const float x = d(random), y = d(random);
        if (x * x + y * y < 0.8f) points.insert(points.end(), {x, y});
    }
    ModelConstructor_ set;
    ASSERT_EQ(ModelConstructorAddPointSet(&set, points.data(), 152, 32, nullptr), S_OK);
    for (const ConstructorVertex& v : set.vertices)
        EXPECT_LE(v.x * v.x + v.y * v.y, 1.0001f) << v.x << "," << v.y;
    const View left{0, -1.05f, -1.05f, 2.1f};
    DrawTriangles(g, set, left, 0xFFB8D8F0);
    DrawLoop(g, outline, left, 0xFFD02020);

    // 2: one border face (a large triangle) clipped by a comb-shaped outline.
    std::vector<PointSetRecord> corners = {{0, 0, 0, 0, 0}, {10, 0, 0, 1, 0}, {5, 10, 0, 0.5f, 1}};
    // face points into corners, so corners must not grow or go away before the call.
    std::vector<PointSetRecord*> face = {&corners[0], &corners[1], &corners[2]};
    std::vector<PolygonPoint> comb;
    // Odd points are tips at y = 4, even ones valleys at y = -1, with x running from 1 to 8.5. The
    // two points added after the loop close the shape below the face's base, so only the teeth
    // reach into the face.
    for (int i = 0; i <= 30; ++i)
        comb.push_back({1 + 0.25f * static_cast<float>(i), i % 2 ? 4.0f : -1.0f});
    comb.push_back({comb.back().x, -2});
    comb.push_back({1, -2});
    ModelConstructor_ clipped;
    ASSERT_EQ(AddClippedPointSetFace(clipped, face, comb.data(), nullptr, static_cast<UINT>(comb.size())),
              S_OK);
    const View middle{1, -0.5f, -2.5f, 11};
    DrawLoop(g, {{0, 0}, {10, 0}, {5, 10}}, middle, 0xFF909090);
    DrawTriangles(g, clipped, middle, 0xFFF0D890);
    DrawLoop(g, comb, middle, 0xFFD02020);

    // 3: a square with two holes intersected with a disc-like clip: the result keeps the holes.
    std::vector<PolygonPoint> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    std::vector<PolygonPoint> holeA = {{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.5f}, {0.5f, 1.5f}};
    std::vector<PolygonPoint> holeB = {{2.2f, 2.2f}, {3.4f, 2.4f}, {2.6f, 3.4f}};
    std::vector<PolygonPoint> subjectPoints = square;
    subjectPoints.insert(subjectPoints.end(), holeA.begin(), holeA.end());
    subjectPoints.insert(subjectPoints.end(), holeB.begin(), holeB.end());
    // The loops lie one after the other in subjectPoints. All three run counter-clockwise, yet the
    // second and third are expected to act as holes.
    uint32_t subjectSizes[] = {4, 4, 3};
    std::vector<PolygonPoint> disc;
    // Radius 2.1 around (1.8, 1.8): the square's corner (0, 0) is 2.55 away and gets cut off,
    // while the farthest hole corner, (0.5, 0.5), is 1.84 away. Both holes therefore stay whole,
    // and three loops are expected.
    for (int i = 0; i < 40; ++i) {
        const double a = 2 * M_PI * i / 40;
        disc.push_back(
            {static_cast<float>(1.8 + 2.1 * std::cos(a)), static_cast<float>(1.8 + 2.1 * std::sin(a))});
    }
    uint32_t discSize = 40;
    PolygonWithHoles subject, clip;
    subject.points = subjectPoints.data(), subject.loopCount = 3, subject.loopSizes = subjectSizes;
    clip.points = disc.data(), clip.loopCount = 1, clip.loopSizes = &discSize;
    PolygonWithHoles* out = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(IntersectPolygonSets(&subject, 1, &clip, 1, nullptr, &out, &count, -0.00001f), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(out[0].loopCount, 3u);
    const View right{2, -0.5f, -0.5f, 5};
    // Alternate filling leaves a point inside two loops unpainted, so the holes stay open
    // whichever way their loops run.
    GraphicsPath path(FillModeAlternate);
    uint32_t at = 0;
    for (uint32_t l = 0; l < out[0].loopCount; ++l) {
        std::vector<PointF> loop;
        for (uint32_t i = 0; i < out[0].loopSizes[l]; ++i)
            loop.push_back(right(out[0].points[at + i].x, out[0].points[at + i].y));
        path.StartFigure();
        path.AddPolygon(loop.data(), static_cast<INT>(loop.size()));
        at += out[0].loopSizes[l];
    }
    SolidBrush fill{Color(0xFF90D0A0)};
    g.FillPath(&fill, &path);
    Pen outlinePen(Color(0xFF206030), 2);
    g.DrawPath(&outlinePen, &path);
    DrawLoop(g, square, right, 0xFF909090);
    DrawLoop(g, disc, right, 0xFFD02020);
    FreePolygonWithHolesArray(&out, count);

    // Filled inside the point set, paper outside the outline; the comb's teeth are filled above the
    // base and paper between them; the overlay's holes and the corners outside the disc are paper.
    EXPECT_NE(PixelAt(page, left(0.1f, 0.13f)), kPaper);
    EXPECT_EQ(PixelAt(page, left(0.98f, 0.98f)), kPaper);
    EXPECT_NE(PixelAt(page, middle(1.25f, 0.5f)), kPaper);
    // At x = 1.5 the face reaches up to y = 3 while the comb has a valley at -1, so it is the
    // clipping that leaves (1.5, 2) bare.
    EXPECT_EQ(PixelAt(page, middle(1.5f, 2.0f)), kPaper);
    EXPECT_EQ(PixelAt(page, right(1, 1)), kPaper);
    EXPECT_EQ(PixelAt(page, right(2.7f, 2.7f)), kPaper);
    EXPECT_EQ(PixelAt(page, right(0.1f, 3.9f)), kPaper);
    // This lies 12 pixels above the square's base and well inside the disc, so no antialiased edge
    // blends into the fill and the colour can be compared exactly.
    EXPECT_EQ(PixelAt(page, right(2, 0.25f)), 0xFF90D0A0u);

    std::vector<D3DCOLOR> pixels(static_cast<size_t>(3 * kPanel) * kPanel);
    for (int y = 0; y < kPanel; ++y)
        for (int x = 0; x < 3 * kPanel; ++x) {
            Color c;
            page.GetPixel(x, y, &c);
            // GetValue gives 0xAARRGGBB, the layout of D3DCOLOR, so it is stored unchanged. Rows
            // follow each other from the top, 768 pixels apart.
            pixels[static_cast<size_t>(y) * 3 * kPanel + x] = c.GetValue();
        }
    EXPECT_TRUE(
        wq5test::WritePng(wq5test::RenderPath("planar_geometry_sheet.png"), 3 * kPanel, kPanel, pixels));
}

} // namespace
