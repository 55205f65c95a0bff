// 2D shapes drawn through GDI+ into 64 x 64 bitmaps, read at pixel centres: fills, outlines and
// paths of closed and open shapes at scales 0 and 2000, the curve drawer's kinds, and a sheet of
// styled outlines and curves written as PNG to look at.
#include "api/wrappers/line_styles.h"
#include "api/wrappers/point_pool.h"
#include "api/wrappers/poly2d.h"
#include "api/wrappers/polygon_list.h"
#include "tests/api/wrappers/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace wq5test;
using namespace Gdiplus;

namespace {

// The square (8, 8) - (40, 40) in model units at scale 0, or twice as large at scale 2000.
std::unique_ptr<CPoly2D> Square(float scale, bool closed) {
    const float k = scale == 0 ? 1.0f : scale / 1000.0f;
    std::vector<D3DXVECTOR2> points{{8 * k, 8 * k}, {40 * k, 8 * k}, {40 * k, 40 * k}, {8 * k, 40 * k}};
    auto shape = std::make_unique<CPoly2D>(points.data(), 4u, false, true);
    shape->SetClosed(closed);
    return shape;
}

TEST(Drawing2D, FillDrawAndPathOfClosedAndOpenShapes) {
    const SolidBrush brush(Color(255, 0, 128, 0));
    const Pen pen(Color(255, 0, 0, 0), 3);
    for (float scale : {0.0f, 2000.0f}) {
        for (bool closed : {true, false}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (closed ? " closed" : " open"));
            const auto square = Square(scale, closed);
            Canvas fill;
            square->Fill(&fill.graphics, &brush, scale, FillModeAlternate);
            EXPECT_EQ(fill.At(24, 24), closed ? 0xFF008000u : 0xFFFFFFFFu);
            EXPECT_EQ(fill.At(44, 44), 0xFFFFFFFFu);

            Canvas draw;
            square->Draw(&draw.graphics, &pen, scale);
            EXPECT_TRUE(draw.Inked(24, 8));       // first edge
            EXPECT_TRUE(draw.Inked(40, 24));      // second
            EXPECT_EQ(draw.Inked(8, 24), closed); // the closing edge only when closed
            EXPECT_FALSE(draw.Inked(24, 24));

            Canvas path;
            GraphicsPath shapePath;
            square->AddToPath(&shapePath, scale);
            ASSERT_EQ(shapePath.GetPointCount(), 4);
            BYTE types[4];
            shapePath.GetPathTypes(types, 4);
            EXPECT_EQ((types[3] & 0x80) != 0, closed);
            path.graphics.DrawPath(&pen, &shapePath);
            EXPECT_TRUE(path.Inked(24, 40));
            EXPECT_EQ(path.Inked(8, 24), closed);
        }
    }
    // Every lease went back: drawing again takes no new array.
    const size_t entries = PointArrayPool().GetEntryCount();
    Canvas again;
    Square(0, true)->Draw(&again.graphics, &pen, 0);
    Square(0, true)->Fill(&again.graphics, &brush, 0, FillModeWinding);
    EXPECT_EQ(PointArrayPool().GetEntryCount(), entries);
    EXPECT_GE(PointArrayPool().GetFirstFree(), 0);
}

// A peak: the chord from the first point to the second runs through (20, 32), which splines leave
// by more than two pixels on their way round the top.
TEST(Drawing2D, CurveDrawerKindsPassThroughTheirPoints) {
    const D3DXVECTOR2 points[] = {{8, 56}, {32, 8}, {56, 56}};
    const Pen pen(Color(255, 0, 0, 0), 2);
    for (int kind = 0; kind <= 2; ++kind)
        for (bool closed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (closed ? " closed" : " open"));
            CurvePoly2D curve(closed);
            for (const D3DXVECTOR2& p : points)
                curve.AddPoint(p.x, p.y);
            CurveStyle style;
            style.closed = closed;
            style.kind = kind;
            style.tension = 0.8f;
            Canvas canvas;
            curve.DrawCurve(&canvas.graphics, &pen, 0, style);
            for (const D3DXVECTOR2& p : points)
                EXPECT_TRUE(canvas.InkedNear(static_cast<int>(p.x), static_cast<int>(p.y)))
                    << p.x << ", " << p.y;
            EXPECT_EQ(canvas.Inked(20, 32), kind == 0);
            EXPECT_EQ(curve.GetVertices()[1].kind, kind);
            // Tangents from the neighbours, scaled by the tension (0.5 for kind 2; none for kind 0).
            const float tension = kind == 2 ? 0.5f : kind == 1 ? 0.8f : 0.0f;
            EXPECT_FLOAT_EQ(curve.GetVertices()[1].outTangent.x, 48 * tension);
            EXPECT_FLOAT_EQ(curve.GetVertices()[1].inTangent.x, -48 * tension);
        }
    // A style that is not smooth draws the shape's path (closed when the shape is).
    CurvePoly2D polygon(true);
    for (const D3DXVECTOR2& p : points)
        polygon.AddPoint(p.x, p.y);
    CurveStyle plain;
    plain.smooth = false;
    Canvas canvas;
    polygon.DrawCurve(&canvas.graphics, &pen, 0, plain);
    EXPECT_TRUE(canvas.Inked(20, 32));
    EXPECT_TRUE(canvas.InkedNear(32, 56)); // the closing edge
}

// Styled outlines, a polygon list and curves on one sheet (eight cells of 64 x 64).
TEST(Drawing2D, SheetOfStyledOutlinesAndCurves) {
    Bitmap sheet(256, 128, PixelFormat32bppARGB);
    Graphics g(&sheet);
    g.Clear(Color(255, 255, 255, 255));
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    const std::vector<D3DXVECTOR2> star{{32, 6},  {39, 24}, {58, 24}, {43, 36}, {49, 56},
                                        {32, 44}, {15, 56}, {21, 36}, {6, 24},  {25, 24}};
    for (int cell = 0; cell < 4; ++cell) {
        qppLine line(0xFF1040A0, cell, 0.003f);
        line.lineJoin = cell % 2 ? LineJoinMiter : LineJoinRound;
        Pen pen(Color(line.color), line.width * 1000);
        ApplyLineStyleToPen(&pen, line);
        std::vector<D3DXVECTOR2> moved = star;
        for (D3DXVECTOR2& p : moved)
            p.x += 64.0f * static_cast<float>(cell);
        CPoly2D shape(moved.data(), static_cast<uint32_t>(moved.size()), false, true);
        if (cell == 3) shape.SetClosed(false);
        const SolidBrush brush(Color(255, 255, 230, 160));
        shape.Fill(&g, &brush, 0, FillModeAlternate);
        shape.Draw(&g, &pen, 0);
    }
    // A ring from the polygon list and the curve kinds in the lower row.
    std::vector<PolygonPoint> ring{{6, 70},  {58, 70}, {58, 122}, {6, 122},
                                   {20, 84}, {44, 84}, {44, 108}, {20, 108}};
    uint32_t sizes[] = {4, 4};
    PolygonWithHoles record;
    record.points = ring.data();
    record.loopCount = 2;
    record.loopSizes = sizes;
    qornvis::CQVPolHolList list;
    list.Add(record);
    const Pen outline(Color(255, 200, 0, 0), 3), hole(Color(255, 0, 0, 200), 2);
    list.Draw(&g, 0, &outline, &hole, 0);
    const D3DXVECTOR2 wave[] = {{6, 120}, {20, 76}, {40, 110}, {58, 72}};
    for (int kind = 0; kind <= 2; ++kind) {
        CurvePoly2D curve(false);
        for (const D3DXVECTOR2& p : wave)
            curve.AddPoint(p.x + 64.0f * static_cast<float>(kind + 1), p.y);
        CurveStyle style;
        style.kind = kind;
        style.tension = 1.0f;
        const Pen pen(Color(255, 0, 110, 0), 2);
        curve.DrawCurve(&g, &pen, 0, style);
        const SolidBrush dot(Color(255, 220, 0, 0));
        for (const D3DXVECTOR2& p : wave)
            g.FillRectangle(&dot, p.x + 64.0f * static_cast<float>(kind + 1) - 1.5f, p.y - 1.5f, 3.0f, 3.0f);
    }
    std::vector<D3DCOLOR> pixels;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            Color c;
            sheet.GetPixel(x, y, &c);
            pixels.push_back(c.GetValue());
        }
    const std::string path = RenderPath("outlines_2d.png");
    ASSERT_TRUE(WritePng(path, 256, 128, pixels));
    RecordProperty("picture", path);

    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 256 + x]; };
    const auto blue = [&](int x, int y) {
        const D3DCOLOR c = at(x, y);
        return (c & 0xFF) > ((c >> 16) & 0xFF) + 60;
    };
    const auto green = [&](int x, int y) {
        const D3DCOLOR c = at(x, y);
        return ((c >> 8) & 0xFF) > ((c >> 16) & 0xFF) + 40 && ((c >> 8) & 0xFF) > (c & 0xFF) + 40;
    };
    // The stars: filled while closed; the outline along the right arm's upper edge (39, 24) -
    // (58, 24) is one run in the solid style and broken by the dash (1), dot (2) and dash-dot (3).
    int gaps[4] = {};
    for (int cell = 0; cell < 4; ++cell) {
        SCOPED_TRACE(testing::Message() << "star " << cell);
        const int left = 64 * cell;
        EXPECT_EQ(at(left + 32, 32), cell < 3 ? 0xFFFFE6A0u : 0xFFFFFFFFu);
        EXPECT_EQ(at(left + 2, 2), 0xFFFFFFFFu);
        bool inked = true;
        for (int x = left + 41; x <= left + 56; ++x) {
            if (inked && !blue(x, 24)) ++gaps[cell];
            inked = blue(x, 24);
        }
    }
    EXPECT_EQ(gaps[0], 0);
    EXPECT_GE(gaps[1], 1);
    EXPECT_GT(gaps[2], gaps[1]) << "dots leave more gaps than dashes";
    EXPECT_GE(gaps[3], 1);
    // The open star lacks its closing edge (25, 24) - (32, 6); the closed solid one has it.
    EXPECT_TRUE(blue(28, 15));
    EXPECT_FALSE(blue(192 + 28, 15) || blue(192 + 27, 15) || blue(192 + 29, 15));

    // The ring: red outer loop and blue hole, nothing filled between or inside.
    EXPECT_EQ(at(6, 96), 0xFFC80000u);
    EXPECT_EQ(at(58, 96), 0xFFC80000u);
    EXPECT_EQ(at(20, 96), 0xFF0000C8u);
    EXPECT_EQ(at(32, 84), 0xFF0000C8u);
    EXPECT_EQ(at(12, 96), 0xFFFFFFFFu);
    EXPECT_EQ(at(32, 96), 0xFFFFFFFFu);

    // The curves: red dots on the points and the green line across the cell through them. On row
    // 93 the last segment, (40, 110) - (58, 72), crosses its chord at x = 48 for kind 0 and bulges
    // right of it for the splines, further at tension 1 (kind 1) than at 0.5 (kind 2).
    int rightmost[3] = {};
    for (int kind = 0; kind <= 2; ++kind) {
        SCOPED_TRACE(testing::Message() << "curve kind " << kind);
        const int left = 64 * (kind + 1);
        for (const D3DXVECTOR2& p : wave)
            EXPECT_EQ(at(left + static_cast<int>(p.x), static_cast<int>(p.y)), 0xFFDC0000u);
        int x0 = 256, x1 = -1, y0 = 128, y1 = -1;
        for (int y = 64; y < 128; ++y)
            for (int x = left; x < left + 64; ++x)
                if (green(x, y)) {
                    x0 = std::min(x0, x - left);
                    x1 = std::max(x1, x - left);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        EXPECT_LE(x0, 8);
        EXPECT_GE(x1, 56);
        EXPECT_LE(y0, 76);
        EXPECT_GE(y1, 118);
        for (int x = left + 40; x < left + 64; ++x)
            if (green(x, 93)) rightmost[kind] = x - left;
    }
    EXPECT_EQ(rightmost[0], 49);
    EXPECT_GT(rightmost[2], rightmost[0]);
    EXPECT_GT(rightmost[1], rightmost[2]);
}

} // namespace
