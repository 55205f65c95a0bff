// Pattern stroking through a recording sink (and a bitmap where caps and device units matter):
// pieces per period, the cut of the last piece, mitred offsets of closed outlines, markers,
// sub-pens, the sketch jitter, hairlines, long segments and a period of 0.
#include "framework/controls/linestyles/pattern_stroke.h"
#include "platform/win32/crt.h"
#include "tests/framework/controls/linestyles/stroke_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

using Gdiplus::PointF;

namespace {

void Polyline(Gdiplus::GraphicsPath& path, std::initializer_list<PointF> points, bool close = false) {
    const std::vector<PointF> v(points);
    path.AddLines(v.data(), static_cast<INT>(v.size()));
    if (close) path.CloseFigure();
}

std::vector<SinkRecord> Stroke(const LineStyle& style, std::initializer_list<PointF> points,
                               bool close = false, const SketchParams* sketch = nullptr) {
    Gdiplus::GraphicsPath path;
    Polyline(path, points, close);
    Gdiplus::Pen pen(Gdiplus::Color(style.color), style.width);
    RecordingSink sink;
    StrokePathWithPattern(nullptr, &sink, sketch, style, &pen, 0, &path);
    return sink.records;
}

bool Near(const PointF& p, float x, float y, float tolerance = 1e-4f) {
    return std::abs(p.X - x) <= tolerance && std::abs(p.Y - y) <= tolerance;
}

TEST(PatternStroke, OneDashPerPeriodAlongALine) {
    const auto records = Stroke(Style(1, 0.0001f), {{0, 0}, {20, 0}});
    ASSERT_EQ(records.size(), 8u);
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].kind, SinkRecord::kLine);
        EXPECT_TRUE(Near(records[i].points[0], 2.5f * static_cast<float>(i), 0));
        EXPECT_TRUE(Near(records[i].points[1], 2.5f * static_cast<float>(i) + 1.25f, 0));
        EXPECT_FLOAT_EQ(records[i].width, 0.0001f);
        EXPECT_EQ(records[i].color, 0xFF000000u);
    }
}

TEST(PatternStroke, ClosedOutlineOffsetsMeetAtTheFirstCornersMitre) {
    // Rails at -0.5 and +0.5 mm: around a 10 mm square (eight periods of 5 mm) the -0.5 rail
    // starts and ends at the mitre (-0.5, -0.5) of the first corner.
    const auto records = Stroke(Style(15, 0.0001f), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    int starts = 0, ends = 0;
    for (const SinkRecord& r : records) {
        if (r.kind != SinkRecord::kLine) continue;
        starts += Near(r.points[0], -0.5f, -0.5f) ? 1 : 0;
        ends += Near(r.points[1], -0.5f, -0.5f) ? 1 : 0;
        // No rail point lies beyond the mitred corners.
        EXPECT_GE(r.points[0].X, -0.5001f);
        EXPECT_LE(r.points[0].X, 10.5001f);
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    for (const SinkRecord& r : records)
        if (r.kind == SinkRecord::kLine)
            printf("%.9g %.9g -> %.9g %.9g\n", r.points[0].X, r.points[0].Y, r.points[1].X, r.points[1].Y);
}

// A round start cap shows behind the first point of an open line; a closed outline has none.
TEST(PatternStroke, ClosedOutlineHasNoCapsAtTheClosingPoint) {
    const auto coveredBehindStart = [](bool closed) {
        Gdiplus::Bitmap bitmap(400, 400, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        graphics.TranslateTransform(50, 50);
        graphics.ScaleTransform(20, 20);
        LineStyle style = Style(3, 0.001f);
        Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 1.0f);
        pen.SetStartCap(Gdiplus::LineCapRound);
        pen.SetEndCap(Gdiplus::LineCapRound);
        Gdiplus::GraphicsPath path;
        if (closed)
            Polyline(path, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
        else
            Polyline(path, {{0, 0}, {10, 0}});
        StrokePathWithPattern(&graphics, nullptr, nullptr, style, &pen, 0, &path);
        EXPECT_EQ(pen.GetStartCap(), Gdiplus::LineCapRound);
        Gdiplus::Color pixel;
        bitmap.GetPixel(50 - 6, 50 + 2, &pixel); // (-0.3, 0.1) mm
        return pixel.GetA() > 128;
    };
    EXPECT_TRUE(coveredBehindStart(false));
    EXPECT_FALSE(coveredBehindStart(true));
}

TEST(PatternStroke, ShortPolylineIsOnePieceCutAtItsFactor) {
    // Type 9, period 5: a 3 mm line is one piece of factor 0.6; the dash is whole, the two cross
    // strokes from 0.5 to 1 are cut at 0.6 with their offsets interpolated (-1.25 -> -0.75).
    auto records = Stroke(Style(9, 0.0001f), {{0, 0}, {3, 0}});
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(Near(records[0].points[0], 0, 0) && Near(records[0].points[1], 2.5f, 0));
    EXPECT_TRUE(Near(records[1].points[0], 2.5f, -1.25f) && Near(records[1].points[1], 3, -0.75f));
    EXPECT_TRUE(Near(records[2].points[0], 2.5f, 1.25f) && Near(records[2].points[1], 3, 0.75f));

    // Factor 0.4: only the dash, cut at 2 mm; the strokes starting at 0.5 are not drawn.
    records = Stroke(Style(9, 0.0001f), {{0, 0}, {2, 0}});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(Near(records[0].points[1], 2, 0));

    // Factor 0.008: nothing.
    EXPECT_TRUE(Stroke(Style(9, 0.0001f), {{0, 0}, {0.04f, 0}}).empty());
}

TEST(PatternStroke, Markers) {
    // Type 39 at 2.5 of 5 mm: a filled W x W ellipse (1 mm) from its box corner; type 29 its
    // outline; type 15 the box (W - w) x ((1 - a0) L) = 0.9 x 2.5 centred at 3.75.
    auto records = Stroke(Style(39, 0.0001f), {{0, 0}, {5, 0}});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].kind, SinkRecord::kFilledArc);
    EXPECT_TRUE(Near(records[1].points[0], 2, -0.5f));
    EXPECT_TRUE(Near(records[1].points[1], 2.5f, 0));
    EXPECT_NEAR(records[1].sweep, 6.2831853f, 1e-5);

    records = Stroke(Style(29, 0.0001f), {{0, 0}, {2.5f, 0}});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, SinkRecord::kArcOutline);
    EXPECT_TRUE(Near(records[0].points[1], 1.25f, 0));
    EXPECT_FLOAT_EQ(records[0].width, 0.0001f);

    records = Stroke(Style(15, 0.0001f), {{0, 0}, {5, 0}});
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(records[2].kind, SinkRecord::kFilledPolygon);
    ASSERT_EQ(records[2].points.size(), 4u);
    EXPECT_TRUE(Near(records[2].points[0], 2.5f, -0.45f));
    EXPECT_TRUE(Near(records[2].points[2], 5, 0.45f));
}

TEST(PatternStroke, SubPensGiveStrokesTheirColoursAndDisabledOnesAreSkipped) {
    LineStyle style = Style(9, 0.0001f);
    style.definition.singlePen = 0;
    style.definition.subPenColors[0] = 0xFFFF0000;
    style.definition.subPenWidths[0] = 0.0003f;
    style.definition.subPenEnabled[1] = 0;
    const auto records = Stroke(style, {{0, 0}, {5, 0}});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].color, 0xFF000000u);
    EXPECT_EQ(records[1].color, 0xFFFF0000u);
    EXPECT_NEAR(records[1].width, 0.3f, 1e-6);
}

TEST(PatternStroke, SketchJitterRepeatsAndLeavesTheProcessGeneratorAlone) {
    const LineStyle style = Style(34, 0.0001f);
    win_srand(77);
    const auto first = Stroke(style, {{1, 2}, {61, 2}});
    const int next = win_rand();
    win_srand(77);
    EXPECT_EQ(next, win_rand());

    const auto again = Stroke(style, {{1, 2}, {61, 2}});
    ASSERT_EQ(first.size(), again.size());
    ASSERT_FALSE(first.empty());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].points[0].X, again[i].points[0].X);
        EXPECT_EQ(first[i].points[1].Y, again[i].points[1].Y);
    }
    // The start moves back by up to p0 * P * 0.3 = 3 mm.
    const float extension = 1 - first[0].points[0].X;
    EXPECT_GT(extension, 0);
    EXPECT_LE(extension, 3.0f);
    const auto moved = Stroke(style, {{1.5f, 2.7f}, {61.5f, 2.7f}});
    EXPECT_NE(1.5f - moved[0].points[0].X, extension);
}

TEST(PatternStroke, HairlineIsOneDeviceUnitWideAndStaysZero) {
    Gdiplus::Bitmap bitmap(100, 100, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.ScaleTransform(4, 4);
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 0);
    Gdiplus::GraphicsPath path;
    Polyline(path, {{0, 0}, {5, 0}});
    RecordingSink sink;
    StrokePathWithPattern(&graphics, &sink, nullptr, Style(1, 0), &pen, 0, &path);
    ASSERT_FALSE(sink.records.empty());
    EXPECT_FLOAT_EQ(sink.records[0].width, 0.25f);
    EXPECT_EQ(pen.GetWidth(), 0.0f);
}

TEST(PatternStroke, LongSegmentIsDrawnPlainAndTheRestFollows) {
    const auto records = Stroke(Style(1, 0.0001f), {{0, 0}, {200000, 0}, {200000, 10}});
    ASSERT_EQ(records.size(), 5u);
    EXPECT_TRUE(Near(records[0].points[0], 0, 0) && Near(records[0].points[1], 200000, 0));
    EXPECT_TRUE(Near(records[4].points[0], 200000, 7.5f) && Near(records[4].points[1], 200000, 8.75f));
}

TEST(PatternStroke, SketchPeriodOfZeroStillAdvances) {
    SketchParams sketch;
    sketch.sketch = 1;
    sketch.period = 0;
    sketch.width = 0.001f;
    const auto records = Stroke(Style(0, 0.0001f), {{0, 0}, {20, 0}}, false, &sketch);
    // Ten pieces of two drawing units, 13 strokes each.
    EXPECT_EQ(records.size(), 130u);
}

TEST(PatternStroke, SketchOverridesPenWidthAndColour) {
    SketchParams sketch;
    sketch.active = 1;
    sketch.keepWidth = 0;
    sketch.keepColor = 0;
    sketch.overrideWidth = 0.0007f;
    sketch.overrideColor = 0xFF00FF00;
    const auto records = Stroke(Style(1, 0.0001f), {{0, 0}, {5, 0}}, false, &sketch);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NEAR(records[0].width, 0.7f, 1e-6);
    EXPECT_EQ(records[0].color, 0xFF00FF00u);
}

TEST(PatternStroke, TypesAboveFortyDrawNothing) {
    EXPECT_TRUE(Stroke(Style(41, 0.0001f), {{0, 0}, {20, 0}}).empty());
}

} // namespace
