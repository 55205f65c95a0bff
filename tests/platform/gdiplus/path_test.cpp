/*
 * Builds paths from lines, curves and whole shapes, then checks their stored points and type
 * bytes, their distance from the exact curve, and the pixels they paint. ReadBack copies the
 * contents out for comparison, since Flatten and Transform change a path in place. Deviation needs
 * a formula that traces the same geometry as the path calls over a parameter from 0 to 1.
 */
#include "support.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

using namespace gdiplus_test;

struct Read {
    std::vector<PointF> points;
    std::vector<BYTE> types;
};

// Both buffers are sized from one point count, so types[i] belongs to points[i]. A failed call is
// recorded without stopping the test.
Read ReadBack(const GraphicsPath& path) {
    Read r;
    const INT n = path.GetPointCount();
    r.points.resize(static_cast<size_t>(n));
    r.types.resize(static_cast<size_t>(n));
    EXPECT_EQ(path.GetPathPoints(r.points.data(), n), Ok);
    EXPECT_EQ(path.GetPathTypes(r.types.data(), n), Ok);
    return r;
}

// Evaluates the Bernstein form in double and narrows only the result. For the control points used
// below, t = 0.5 weighs them 1/8, 3/8, 3/8 and 1/8: X is (10 + 600 - 150 + 300) / 8 = 95.
PointF CubicAt(const PointF (&b)[4], double t) {
    const double u = 1 - t;
    const auto mix = [&](REAL a0, REAL a1, REAL a2, REAL a3) {
        return static_cast<REAL>(u * u * u * a0 + 3 * u * u * t * a1 + 3 * u * t * t * a2 + t * t * t * a3);
    };
    return {mix(b[0].X, b[1].X, b[2].X, b[3].X), mix(b[0].Y, b[1].Y, b[2].Y, b[3].Y)};
}

// The largest distance from the polyline (its points and points between them) to the curve: the
// nearest of dense curve samples, refined by a ternary search around it.
double Deviation(const std::vector<PointF>& polyline, const std::function<PointF(double)>& curve) {
    constexpr int kCurveSamples = 4000;
    std::vector<PointF> exact(kCurveSamples + 1);
    for (int i = 0; i <= kCurveSamples; ++i)
        exact[static_cast<size_t>(i)] = curve(static_cast<double>(i) / kCurveSamples);
    double worst = 0;
    // Comparing k + 1 avoids the unsigned wrap of size() - 1 on an empty list; fewer than two
    // points give 0.
    for (size_t k = 0; k + 1 < polyline.size(); ++k)
        for (int s = 0; s <= 8; ++s) {
            const double t = s / 8.0;
            const double x = polyline[k].X + t * (polyline[k + 1].X - polyline[k].X);
            const double y = polyline[k].Y + t * (polyline[k + 1].Y - polyline[k].Y);
            const auto dist = [&](double u) {
                const PointF p = curve(u);
                return std::hypot(p.X - x, p.Y - y);
            };
            // The whole curve is scanned first because the distance can have several local minima,
            // and a ternary search alone could settle in the wrong one.
            size_t best = 0;
            for (size_t i = 1; i < exact.size(); ++i)
                if (std::hypot(exact[i].X - x, exact[i].Y - y) <
                    std::hypot(exact[best].X - x, exact[best].Y - y))
                    best = i;
            // best becomes a double before the subtraction, so 0 gives -1 and is clamped to 0
            // instead of wrapping.
            double lo = std::max(0.0, (static_cast<double>(best) - 1) / kCurveSamples);
            double hi = std::min(1.0, (static_cast<double>(best) + 1) / kCurveSamples);
            for (int it = 0; it < 60; ++it) {
                // Each round drops the outer third beside the farther probe. Sixty rounds shrink
                // the bracket by a factor of about 3e-11.
                const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
                (dist(a) < dist(b) ? hi : lo) = dist(a) < dist(b) ? b : a;
            }
            worst = std::max(worst, dist((lo + hi) / 2));
        }
    return worst;
}

TEST(GraphicsPath, FlatteningKeepsWithinTheFlatnessOfTheCurve) {
    struct Case {
        const char* what;
        std::function<void(GraphicsPath&)> build;
        std::function<PointF(double)> curve;
    };
    const PointF bezier[4] = {{10, 10}, {200, -150}, {-50, 300}, {300, 250}};
    const Case cases[] = {
        {"a Bezier", [&](GraphicsPath& p) { p.AddBezier(bezier[0], bezier[1], bezier[2], bezier[3]); },
         [&](double t) { return CubicAt(bezier, t); }},
        {"a circular arc of 250 degrees, radius 400",
         [](GraphicsPath& p) { p.AddArc(-400.0f, -400.0f, 800.0f, 800.0f, 30.0f, 250.0f); },
         [](double t) {
             // The box is centred on the origin, so the arc runs from 30 to 280 degrees around (0,
             // 0).
             const double a = (30 + 250 * t) * M_PI / 180;
             return PointF(static_cast<REAL>(400 * std::cos(a)), static_cast<REAL>(400 * std::sin(a)));
         }},
        {"a whole ellipse", [](GraphicsPath& p) { p.AddEllipse(0.0f, 0.0f, 300.0f, 120.0f); },
         [](double t) {
             const double a = 2 * M_PI * t;
             return PointF(static_cast<REAL>(150 + 150 * std::cos(a)),
                           static_cast<REAL>(60 + 60 * std::sin(a)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphicsPath path;
        c.build(path);
        const INT curved = path.GetPointCount();
        ASSERT_EQ(path.Flatten(nullptr, 0.01f), Ok);
        const Read r = ReadBack(path);
        EXPECT_GT(r.points.size(), static_cast<size_t>(curved));
        EXPECT_EQ(r.types.front(), PathPointTypeStart);
        // The mask strips flags such as the closing bit, which the ellipse's last point carries
        // beside its line type.
        for (size_t i = 1; i < r.types.size(); ++i)
            EXPECT_EQ(r.types[i] & PathPointTypePathTypeMask, PathPointTypeLine) << i;
        // The extra 0.0001 leaves room for rounding: near 400, neighbouring REAL values are about
        // 0.00003 apart.
        EXPECT_LE(Deviation(r.points, c.curve), 0.0101);
    }
}

TEST(GraphicsPath, PointTypesOfFiguresAndTheirOrder) {
    GraphicsPath path;
    path.AddLine(0.0f, 0.0f, 10.0f, 0.0f);
    path.AddLine(10.0f, 0.0f, 10.0f, 10.0f); // continues the figure, the shared point once
    path.AddBezier(PointF(20, 10), PointF(25, 0), PointF(30, 20), PointF(35, 10)); // joined by a line
    path.CloseFigure();
    path.AddRectangle(RectF(50, 50, 10, 5));
    path.StartFigure();
    path.AddLine(0.0f, 100.0f, 5.0f, 100.0f);
    const Read r = ReadBack(path);
    const std::vector<BYTE> want = {0, 1, 1, 1, 3, 3, 0x83, 0, 1, 1, 0x81, 0, 1};
    EXPECT_EQ(r.types, want);
    EXPECT_EQ(r.points[2].Y, 10);
    EXPECT_EQ(r.points[3].X, 20);

    // A closed figure ends with 0x81 once flattened; the start of each figure stays 0.
    GraphicsPath ellipse;
    ellipse.AddEllipse(0.0f, 0.0f, 40.0f, 20.0f);
    ellipse.AddPolygon(std::vector<PointF>{{0, 0}, {5, 0}, {5, 5}}.data(), 3);
    ellipse.Flatten(nullptr, 0.01f);
    const Read f = ReadBack(ellipse);
    size_t starts = 0, closes = 0;
    for (size_t i = 0; i < f.types.size(); ++i) {
        starts += f.types[i] == PathPointTypeStart;
        closes += f.types[i] == 0x81;
        // The point before a new start must close its figure. The last figure has no start after
        // it, so its end is checked after the loop.
        if (i + 1 < f.types.size() && f.types[i + 1] == PathPointTypeStart) {
            EXPECT_EQ(f.types[i], 0x81);
        }
    }
    EXPECT_EQ(f.types.back(), 0x81);
    EXPECT_EQ(starts, 2u);
    EXPECT_EQ(closes, 2u);

    // Bad arguments are refused and kept as the last status.
    EXPECT_EQ(path.AddBeziers(r.points.data(), 3), InvalidParameter);
    EXPECT_EQ(path.Flatten(nullptr, 0), InvalidParameter);
    PointF one;
    // The path holds 13 points, so a buffer for one is too small.
    EXPECT_EQ(path.GetPathPoints(&one, 1), InvalidParameter);
    EXPECT_EQ(path.GetLastStatus(), InvalidParameter);
}

TEST(GraphicsPath, TransformingThePathTransformsItsPoints) {
    GraphicsPath path;
    path.AddArc(10.0f, 20.0f, 60.0f, 30.0f, 45.0f, 200.0f);
    path.AddClosedCurve(std::vector<PointF>{{0, 0}, {30, 5}, {20, 40}}.data(), 3);
    const Read before = ReadBack(path);
    // Maps x to 0.5x - 2y + 7 and y to 1.5x + 0.25y - 3, so (30, 5) becomes (12, 43.25).
    Matrix m(0.5f, 1.5f, -2, 0.25f, 7, -3);
    ASSERT_EQ(path.Transform(&m), Ok);
    const Read after = ReadBack(path);
    std::vector<PointF> expected = before.points;
    m.TransformPoints(expected.data(), static_cast<INT>(expected.size()));
    ASSERT_EQ(after.points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(after.points[i].X, expected[i].X);
        EXPECT_FLOAT_EQ(after.points[i].Y, expected[i].Y);
    }
    EXPECT_EQ(after.types, before.types);

    // Flattening under a matrix equals flattening the transformed path.
    GraphicsPath a, b;
    a.AddEllipse(0.0f, 0.0f, 50.0f, 30.0f);
    b.AddEllipse(0.0f, 0.0f, 50.0f, 30.0f);
    a.Flatten(&m, 0.05f);
    b.Transform(&m);
    b.Flatten(nullptr, 0.05f);
    EXPECT_EQ(ReadBack(a).points.size(), ReadBack(b).points.size());

    RectF bounds;
    GraphicsPath circle;
    circle.AddEllipse(10.0f, 20.0f, 100.0f, 100.0f);
    ASSERT_EQ(circle.GetBounds(&bounds), Ok);
    EXPECT_NEAR(bounds.X, 10, 0.02);
    EXPECT_NEAR(bounds.Width, 100, 0.02);
}

// Paths draw and fill as the shapes they hold.
TEST(GraphicsPath, DrawsAndFillsLikeItsShapes) {
    Bitmap a(60, 40, PixelFormat32bppARGB), b(60, 40, PixelFormat32bppARGB);
    Graphics ga(&a), gb(&b);
    SolidBrush brush{Color(0xFF2040C0)};
    Pen pen(Color(0xFFC02020), 3);
    // In winding mode an overlap of figures that turn the same way stays filled, as two separate
    // fills leave it; alternate mode would cut a hole there.
    GraphicsPath path(FillModeWinding);
    path.AddEllipse(5.0f, 5.0f, 30.0f, 20.0f);
    path.AddPie(30.0f, 10.0f, 25.0f, 25.0f, 10.0f, 120.0f);
    ASSERT_EQ(ga.FillPath(&brush, &path), Ok);
    ASSERT_EQ(ga.DrawPath(&pen, &path), Ok);
    gb.FillEllipse(&brush, 5.0f, 5.0f, 30.0f, 20.0f);
    gb.FillPie(&brush, 30.0f, 10.0f, 25.0f, 25.0f, 10.0f, 120.0f);
    // Both outlines follow both fills, matching the path's order; a fill drawn later could cover
    // part of an outline.
    gb.DrawEllipse(&pen, 5.0f, 5.0f, 30.0f, 20.0f);
    gb.DrawPie(&pen, 30.0f, 10.0f, 25.0f, 25.0f, 10.0f, 120.0f);
    EXPECT_EQ(Pixels(a), Pixels(b));
}

} // namespace
