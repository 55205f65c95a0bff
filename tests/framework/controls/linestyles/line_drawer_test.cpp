// The line-style drawers: drawing scale, the choice between a plain pen and pattern stroking,
// sketch parameters handed on, extended lines, and the sink outputs.
#include "framework/controls/linestyles/line_drawer.h"

#include "api/wrappers/contour_shape.h"
#include "engine/scene/polygon_with_holes.h"
#include "engine/scene/texture.h"
#include "tests/framework/controls/linestyles/stroke_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace {

TEST(LineDrawer, ScaleMapsMetresToMillimetresOnPaper) {
    struct Case {
        float scale;
        D3DXVECTOR2 end;
        float drawnX;
    };
    const Case cases[] = {{0, {100, 0}, 100}, {50, {1, 0}, 20}, {500, {10, 0}, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        CLineDrawerEx drawer;
        RecordingSink sink;
        drawer.OutputSegment(&sink, nullptr, Style(0, 0.0001f), c.scale, D3DXVECTOR2(0, 0), c.end);
        ASSERT_EQ(sink.records.size(), 1u);
        EXPECT_FLOAT_EQ(sink.records[0].points[1].X, c.drawnX);
        EXPECT_FLOAT_EQ(sink.records[0].width, 0.0001f); // the sink's pen keeps metres
    }
    EXPECT_FLOAT_EQ(MakeScaledPoint(D3DXVECTOR2(1, 2), 50).Y, 40);
}

TEST(LineDrawer, UsesPatternStrokingCases) {
    Gdiplus::Bitmap bitmap(8, 8, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    SketchParams inactive;
    SketchParams active;
    active.sketch = 1;
    struct Case {
        const char* name;
        Gdiplus::SmoothingMode smoothing;
        const SketchParams* sketch;
        int32_t type;
        bool singlePen;
        bool stroked;
        Gdiplus::DashStyle penDash; // after ApplyStyleToPen
    };
    const Case cases[] = {
        {"sketch record with both flags clear", Gdiplus::SmoothingModeNone, &inactive, 0, true, true,
         Gdiplus::DashStyleSolid},
        {"active sketch", Gdiplus::SmoothingModeNone, &active, 1, true, true, Gdiplus::DashStyleCustom},
        {"type 0 antialiased", Gdiplus::SmoothingModeAntiAlias, nullptr, 0, true, false,
         Gdiplus::DashStyleSolid},
        {"type 0 several pens", Gdiplus::SmoothingModeNone, nullptr, 0, false, false,
         Gdiplus::DashStyleSolid},
        {"type 3 antialiased", Gdiplus::SmoothingModeAntiAlias, nullptr, 3, true, true,
         Gdiplus::DashStyleSolid},
        {"type 3 no smoothing", Gdiplus::SmoothingModeNone, nullptr, 3, true, false,
         Gdiplus::DashStyleCustom},
        {"type 3 several pens", Gdiplus::SmoothingModeNone, nullptr, 3, false, true, Gdiplus::DashStyleSolid},
        {"type 8 high speed", Gdiplus::SmoothingModeHighSpeed, nullptr, 8, true, false,
         Gdiplus::DashStyleCustom},
        {"type 8 high quality", Gdiplus::SmoothingModeHighQuality, nullptr, 8, true, true,
         Gdiplus::DashStyleSolid},
        {"type 9", Gdiplus::SmoothingModeDefault, nullptr, 9, true, true, Gdiplus::DashStyleSolid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graphics.SetSmoothingMode(c.smoothing);
        CLineDrawerEx drawer;
        LineStyle style = Style(c.type, 0.0005f);
        style.definition.singlePen = c.singlePen ? 1 : 0;
        EXPECT_EQ(drawer.UsesPatternStroking(&graphics, c.sketch, style), c.stroked);
        Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 0.5f);
        drawer.ApplyStyleToPen(&pen, style, 1);
        // Custom dashes only where the plain pen draws the pattern.
        EXPECT_EQ(pen.GetDashStyle(), c.penDash);
    }

    // Type 0 leaves the mode byte as the last decision left it.
    CLineDrawerEx drawer;
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    drawer.UsesPatternStroking(&graphics, nullptr, Style(3, 0.0005f));
    EXPECT_EQ(drawer.GetMode(), 1);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    drawer.UsesPatternStroking(&graphics, nullptr, Style(0, 0.0005f));
    EXPECT_EQ(drawer.GetMode(), 1);
}

// Type 9's crosses reach 1.25 mm off the line; a plain pen stays on it.
int PixelsOffTheLine(CLineDrawer& drawer, const SketchParams* sketch, int32_t type) {
    Gdiplus::Bitmap bitmap(200, 60, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    graphics.ScaleTransform(10, 10);
    drawer.DrawSegment(&graphics, sketch, Style(type, 0.0003f), 0, D3DXVECTOR2(1, 3), D3DXVECTOR2(19, 3));
    int off = 0;
    for (int y = 0; y < 60; ++y) {
        if (y > 24 && y < 36) continue;
        for (int x = 0; x < 200; ++x) {
            Gdiplus::Color c;
            bitmap.GetPixel(x, y, &c);
            off += c.GetA() > 64 ? 1 : 0;
        }
    }
    return off;
}

TEST(LineDrawer, SketchRecordRoutesOnlyTheExtendedDrawer) {
    SketchParams inactive;
    CLineDrawer plain;
    CLineDrawerEx extended;
    EXPECT_EQ(PixelsOffTheLine(plain, &inactive, 9), 0);
    EXPECT_GT(PixelsOffTheLine(extended, &inactive, 9), 0);
    EXPECT_GT(PixelsOffTheLine(extended, nullptr, 9), 0);

    // Active parameters send the plain drawer's call to a sketchy drawer: the hand-drawn outline
    // of a 4 mm wide sketch leaves the line.
    SketchParams active;
    active.sketch = 1;
    active.period = 0.02f;
    active.width = 0.004f;
    active.jitter = 0.5f;
    EXPECT_GT(PixelsOffTheLine(plain, &active, 0), 0);
}

TEST(LineDrawer, ExtendedLineReachesTheRegionOrDrawsNothing) {
    const auto draw = [](CLineDrawer& drawer, D3DXVECTOR2 a, D3DXVECTOR2 b, int probeX) {
        Gdiplus::Bitmap bitmap(200, 60, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        graphics.ScaleTransform(10, 10);
        Gdiplus::Region region(Gdiplus::RectF(0, 0, 20, 6));
        drawer.DrawExtendedLine(&graphics, nullptr, Style(0, 0.0005f), 0, a, b, &region, true, true);
        int drawn = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 200; ++x) {
                Gdiplus::Color c;
                bitmap.GetPixel(x, y, &c);
                drawn += c.GetA() > 64 ? 1 : 0;
            }
        }
        Gdiplus::Color probe;
        bitmap.GetPixel(probeX, 30, &probe);
        return std::make_pair(drawn, probe.GetA() > 64);
    };
    CLineDrawer plain;
    CLineDrawerEx extended;
    for (CLineDrawer* drawer : {static_cast<CLineDrawer*>(&plain), static_cast<CLineDrawer*>(&extended)}) {
        EXPECT_EQ(draw(*drawer, {30, 30}, {40, 30}, 100).first, 0);
        // A short line in the middle reaches both edges of the region.
        EXPECT_TRUE(draw(*drawer, {9, 3}, {11, 3}, 5).second);
        EXPECT_TRUE(draw(*drawer, {9, 3}, {11, 3}, 195).second);
    }
    // Without flags the line stays as given.
    Gdiplus::Bitmap bitmap(200, 60, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.ScaleTransform(10, 10);
    Gdiplus::Region region(Gdiplus::RectF(0, 0, 20, 6));
    plain.DrawExtendedLine(&graphics, nullptr, Style(0, 0.0005f), 0, {9, 3}, {11, 3}, &region, false, false);
    Gdiplus::Color probe;
    bitmap.GetPixel(50, 30, &probe);
    EXPECT_EQ(probe.GetA(), 0);
}

TEST(LineDrawer, OutputsStrokeThePatternWhateverTheType) {
    CLineDrawerEx drawer;
    RecordingSink sink;
    // Type 1 at 0.1 mm on a 20 mm line: eight dashes, as the sink receives every stroke.
    drawer.OutputSegmentCoords(&sink, nullptr, Style(1, 0.0001f), 0, 0, 0, 20, 0);
    EXPECT_EQ(sink.records.size(), 8u);
    sink.records.clear();
    const D3DXVECTOR2 bezier[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    drawer.OutputBezier(&sink, nullptr, Style(0, 0.0001f), 0, bezier, true);
    ASSERT_FALSE(sink.records.empty());
    EXPECT_NEAR(sink.records.back().points[1].X, 0, 1e-4);
}

// One element of a polygon list: a 20 mm square with a 10 mm square hole (scale 0 keeps
// millimetres). Both rings are drawn closed, by the plain pen and by the stroked pattern, into a
// graphics and into a sink; a record without contours draws nothing.
TEST(LineDrawer, PolygonWithHolesDrawsTheOutlineAndEveryHole) {
    PolygonPoint points[8] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
    uint32_t sizes[2] = {4, 4};
    PolygonWithHoles polygon;
    polygon.points = points;
    polygon.loopCount = 2;
    polygon.loopSizes = sizes;
    PolygonWithHoles empty;

    // Sketch parameters, even inactive ones, make the extended drawer stroke the pattern.
    SketchParams inactive;
    const auto inked = [](CLineDrawer& drawer, const PolygonWithHoles& record, const SketchParams* sketch) {
        Gdiplus::Bitmap bitmap(240, 240, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        graphics.TranslateTransform(2, 2);
        graphics.ScaleTransform(10, 10);
        drawer.DrawPolygonWithHoles(&graphics, sketch, Style(0, 0.0003f), 0, record);
        const auto at = [&](int x, int y) {
            Gdiplus::Color c;
            bitmap.GetPixel(x, y, &c);
            return c.GetA() > 64;
        };
        // Outline and hole edges at their middles, the ring between them and the hole's inside.
        return std::vector<bool>{at(122, 2),   at(202, 122), at(122, 52),
                                 at(152, 122), at(30, 122),  at(102, 102)};
    };
    CLineDrawer plain;
    CLineDrawerEx extended;
    const std::vector<bool> rings{true, true, true, true, false, false};
    EXPECT_EQ(inked(plain, polygon, nullptr), rings);
    EXPECT_EQ(inked(extended, polygon, &inactive), rings);
    EXPECT_EQ(inked(plain, empty, nullptr), std::vector<bool>(6, false));
    EXPECT_EQ(inked(extended, empty, &inactive), std::vector<bool>(6, false));

    RecordingSink sink;
    extended.OutputPolygonWithHoles(&sink, nullptr, Style(0, 0.0003f), 0, polygon);
    bool onOutline = false, onHole = false;
    for (const SinkRecord& record : sink.records) {
        ASSERT_EQ(record.kind, SinkRecord::kLine);
        for (const Gdiplus::PointF& p : record.points) {
            const bool outer = p.X < 0.01f || p.X > 19.99f || p.Y < 0.01f || p.Y > 19.99f;
            const bool hole = std::abs(p.X - 5) < 0.01f || std::abs(p.X - 15) < 0.01f ||
                              std::abs(p.Y - 5) < 0.01f || std::abs(p.Y - 15) < 0.01f;
            EXPECT_TRUE(outer || hole) << p.X << ", " << p.Y;
            onOutline |= outer;
            onHole |= hole && !outer;
        }
    }
    EXPECT_TRUE(onOutline);
    EXPECT_TRUE(onHole);
    sink.records.clear();
    extended.OutputPolygonWithHoles(&sink, nullptr, Style(0, 0.0003f), 0, empty);
    EXPECT_TRUE(sink.records.empty());

    // The element with a composite type, to be looked at.
    if (const char* snapshots = std::getenv("WQ5_SNAPSHOT_DIR")) {
        Gdiplus::Bitmap bitmap(240, 240, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.TranslateTransform(20, 20);
        graphics.ScaleTransform(10, 10);
        extended.DrawPolygonWithHoles(&graphics, nullptr, Style(20, 0.0003f), 0, polygon);
        std::filesystem::create_directories(snapshots);
        const std::u16string path = (std::filesystem::path(snapshots) / "polygon_with_holes.png").u16string();
        CLSID png;
        ASSERT_GE(FindImageEncoder(u"image/png", &png), 0);
        EXPECT_EQ(bitmap.Save(reinterpret_cast<const WCHAR*>(path.c_str()), &png), Gdiplus::Ok);
    }
}

// A contour draws itself: with the style's pen when a plain pen shows the style, and through the
// path it adds when the pattern is stroked; either way at the drawer's scale.
TEST(LineDrawer, ContourDrawsWithThePenOrThroughItsPath) {
    struct Square : ContourShape {
        mutable int draws = 0, paths = 0;
        mutable float scaleSeen = -1;
        Gdiplus::PointF Corner(int i, float scale) const {
            const D3DXVECTOR2 corners[4] = {{0, 0}, {0.4f, 0}, {0.4f, 0.4f}, {0, 0.4f}};
            return MakeScaledPoint(corners[i], scale);
        }
        void Draw(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, float scale) const override {
            ++draws;
            scaleSeen = scale;
            for (int i = 0; i < 4; ++i)
                graphics->DrawLine(pen, Corner(i, scale), Corner((i + 1) % 4, scale));
        }
        void AddToPath(Gdiplus::GraphicsPath* path, float scale) const override {
            ++paths;
            scaleSeen = scale;
            Gdiplus::PointF corners[4];
            for (int i = 0; i < 4; ++i)
                corners[i] = Corner(i, scale);
            path->AddPolygon(corners, 4);
        }
    };
    // Scale 20: the 0.4 m square is 20 mm on paper, 200 pixels at 10 pixels a millimetre.
    const auto inked = [](CLineDrawer& drawer, const Square& square, const SketchParams* sketch) {
        Gdiplus::Bitmap bitmap(240, 240, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        graphics.TranslateTransform(2, 2);
        graphics.ScaleTransform(10, 10);
        EXPECT_EQ(drawer.DrawContour(&graphics, sketch, Style(0, 0.0003f), 20, square), Gdiplus::Ok);
        const auto at = [&](int x, int y) {
            Gdiplus::Color c;
            bitmap.GetPixel(x, y, &c);
            return c.GetA() > 64;
        };
        return std::vector<bool>{at(102, 2), at(202, 102), at(102, 202), at(2, 102), at(102, 102)};
    };
    const std::vector<bool> outline{true, true, true, true, false};
    SketchParams inactive; // makes the extended drawer stroke the pattern
    CLineDrawer plain;
    CLineDrawerEx extended;
    Square drawn, stroked;
    EXPECT_EQ(inked(plain, drawn, nullptr), outline);
    EXPECT_EQ(inked(extended, stroked, &inactive), outline);
    EXPECT_EQ(drawn.draws, 1);
    EXPECT_EQ(drawn.paths, 0);
    EXPECT_EQ(stroked.draws, 0);
    EXPECT_EQ(stroked.paths, 1);
    EXPECT_FLOAT_EQ(drawn.scaleSeen, 20);
    EXPECT_FLOAT_EQ(stroked.scaleSeen, 20);
}

TEST(LineDrawer, ReleaseDeletesAtTheLastReference) {
    auto* drawer = new CSketchyDrawer;
    EXPECT_EQ(drawer->AddRef(), 1);
    EXPECT_EQ(drawer->AddRef(), 2);
    EXPECT_EQ(drawer->Release(), 1);
    EXPECT_EQ(drawer->Release(), 0); // deleted; the sanitizer reports a leak otherwise
}

} // namespace
