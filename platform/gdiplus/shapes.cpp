// Outlines and fills of rectangles, ellipses, arcs, pies, polygons, Beziers and cardinal splines.
// Angles are in degrees, clockwise on the page, measured on the ellipse itself (not on the circle
// it is stretched from); sweeps beyond a full turn draw the full ellipse.
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

namespace {

// The parameter of the ellipse point that lies at the angle (radians) seen from its centre.
double ParameterOf(double angle, double rx, double ry) {
    // A parameter t gives the point (rx cos t, ry sin t), so the point seen at an angle a has tan
    // t = rx sin a / (ry cos a). With rx 2, ry 1 and 45 degrees, t is atan2(2, 1), about 63.4
    // degrees, and the point is (0.894, 0.894), which does lie on the diagonal. On a circle t
    // equals the angle.
    return std::atan2(std::sin(angle) * rx, std::cos(angle) * ry);
}

// Keeps the parameter on the same turn as the angle, so sweeps keep their length.
double Unwrapped(double angle, double rx, double ry) {
    // atan2 answers within half a turn either side of zero, whatever turn the angle was on.
    const double p = ParameterOf(angle, rx, ry);
    // Adds the whole turns that bring p nearest to the angle. Both lie in the same quadrant, less
    // than a quarter turn apart, so the rounding cannot pick a neighbouring turn. An arc from 90
    // to 270 degrees on a circle needs this: the raw end would be -90 and the arc would run
    // backwards, while (270 + 90) / 360 = 1 turn puts it at 270.
    return p + 2 * M_PI * std::round((angle - p) / (2 * M_PI));
}

} // namespace

// Returns 1 + 3 * pieces points: the start, then two control points and an end point for each
// Bezier. AddArc steps through the result in threes and relies on this layout. A zero sweep still
// gives one piece, with its four points in the same place.
std::vector<PointF> ArcBeziers(double x, double y, double w, double h, double start, double sweep) {
    std::vector<PointF> out;
    const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    // More than a full turn would only retrace the ellipse, and the limit also keeps the number of
    // pieces at eight or fewer.
    sweep = std::clamp(sweep, -360.0, 360.0);
    const double a0 = start * M_PI / 180, a1 = (start + sweep) * M_PI / 180;
    // The radii go in without their sign because a negative one would move atan2 into another
    // quadrant. The signed rx and ry are used in the lambda below, so a negative width or height
    // mirrors the arc about its centre.
    const double p0 = Unwrapped(a0, std::fabs(rx), std::fabs(ry));
    // A full sweep takes its end straight from p0, exactly one turn away in the direction of the
    // sweep, and does not depend on how the end angle rounds.
    const double p1 = std::fabs(sweep) >= 360 ? p0 + (sweep > 0 ? 2 : -2) * M_PI
                                              : Unwrapped(a1, std::fabs(rx), std::fabs(ry));
    // Pieces of an eighth of a turn keep the Beziers within 5e-6 of the radius of the ellipse.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(p1 - p0) / (M_PI / 4) - 1e-9)));
    // k is the length of a control arm on the unit circle for an arc of step radians. A quarter
    // turn on a circle gives 2 pieces, the 1e-9 above keeping a rounding error from making it 3;
    // step is then pi / 4 and k = 4/3 * tan(pi / 16), about 0.265. For a negative sweep step and k
    // are both negative, so the arms still point along the direction of travel.
    const double step = (p1 - p0) / pieces, k = 4.0 / 3.0 * std::tan(step / 4);
    // The point at parameter t, moved along the tangent (-sin t, cos t) by dx and dy before the
    // radii stretch it. Zero offsets give the point on the ellipse itself.
    const auto at = [&](double t, double dx, double dy) {
        return PointF(static_cast<REAL>(cx + rx * (std::cos(t) - dx * std::sin(t))),
                      static_cast<REAL>(cy + ry * (std::sin(t) + dy * std::cos(t))));
    };
    out.push_back(at(p0, 0, 0));
    for (int i = 0; i < pieces; ++i) {
        // Each piece starts from p0 rather than from the previous t1, so rounding errors do not
        // add up along the arc.
        const double t0 = p0 + step * i, t1 = t0 + step;
        // The first control point lies ahead of the start and the second lies behind the end, both
        // on the tangents, so neighbouring pieces meet without a corner.
        out.push_back(at(t0, k, k));
        out.push_back(at(t1, -k, -k));
        out.push_back(at(t1, 0, 0));
    }
    return out;
}

// Appends one figure to the path. Without pie it is left open, and a caller that wants a closed
// outline has to close it.
void AddArc(_cairo* cr, double x, double y, double w, double h, double start, double sweep, bool pie) {
    // A flat ellipse adds nothing. The path stays empty and the drawing call still returns Ok.
    if (w == 0 || h == 0) return;
    const std::vector<PointF> arc = ArcBeziers(x, y, w, h, start, sweep);
    if (pie) {
        // A pie runs from the centre out to the start of the arc; the closing line at the end
        // brings it back to the centre.
        cairo_move_to(cr, x + w / 2, y + h / 2);
        cairo_line_to(cr, arc[0].X, arc[0].Y);
    } else {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, arc[0].X, arc[0].Y);
    }
    // A full ellipse has 25 points, so i takes the values 1, 4, ... 22 and draws 8 curves.
    for (size_t i = 1; i + 2 < arc.size(); i += 3)
        cairo_curve_to(cr, arc[i].X, arc[i].Y, arc[i + 1].X, arc[i + 1].Y, arc[i + 2].X, arc[i + 2].Y);
    if (pie) cairo_close_path(cr);
}

// Reads points[0] without looking at count, so callers must have rejected empty arrays first.
void AddPolygon(_cairo* cr, const PointF* points, INT count, bool close) {
    cairo_move_to(cr, points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i)
        cairo_line_to(cr, points[i].X, points[i].Y);
    if (close) cairo_close_path(cr);
}

// A cardinal spline through the points: each segment is the Bezier whose control points leave
// the points along the chord of their neighbours, tension / 3 of its length.
std::vector<PointF> CurveBeziers(const PointF* points, INT count, double tension, bool closed) {
    // Neighbours beyond the ends: a closed curve wraps round and an open one repeats its end
    // point. The extra + count is needed because % keeps the sign in C++: with 4 points, index -1
    // gives -1 + 4 = 3, the last point.
    const auto at = [&](INT i) {
        if (closed) return points[((i % count) + count) % count];
        return points[std::clamp(i, 0, count - 1)];
    };
    // Tension 0 puts the control points on the end points, which makes every segment straight.
    const double k = tension / 3;
    std::vector<PointF> out{points[0]};
    // A closed curve has one more segment, from the last point back to the first.
    const INT segments = closed ? count : count - 1;
    for (INT i = 0; i < segments; ++i) {
        const PointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // For an open curve through (0,0), (30,0), (60,30) with tension 0.5, k is 1/6. The first
        // segment has p0 = p1 = (0,0), so its control points are (5,0) and (30 - 60/6, 0 - 30/6) =
        // (20,-5).
        out.emplace_back(static_cast<REAL>(p1.X + k * (p2.X - p0.X)),
                         static_cast<REAL>(p1.Y + k * (p2.Y - p0.Y)));
        out.emplace_back(static_cast<REAL>(p2.X - k * (p3.X - p1.X)),
                         static_cast<REAL>(p2.Y - k * (p3.Y - p1.Y)));
        out.push_back(p2);
    }
    return out;
}

void AddCurve(_cairo* cr, const PointF* points, INT count, double tension, bool closed) {
    const std::vector<PointF> b = CurveBeziers(points, count, tension, closed);
    cairo_move_to(cr, b[0].X, b[0].Y);
    for (size_t i = 1; i + 2 < b.size(); i += 3)
        cairo_curve_to(cr, b[i].X, b[i].Y, b[i + 1].X, b[i + 1].Y, b[i + 2].X, b[i + 2].Y);
    // The last Bezier already ends on the first point, so closing adds no line; it makes the
    // stroke join there instead of ending twice.
    if (closed) cairo_close_path(cr);
}

} // namespace platform::gdiplus::detail

namespace Gdiplus::DllExports {

using platform::gdiplus::detail::FillPath;
using platform::gdiplus::detail::StrokePath;

namespace {

// False for NaN as well as for the infinities.
bool Finite(std::initializer_list<REAL> values) {
    return std::all_of(values.begin(), values.end(), [](REAL v) { return std::isfinite(v); });
}

// Has to pass before the entry points dereference graphics and the pen or brush.
bool Ready(GpGraphics* g, const void* tool) {
    return g && tool && g->image;
}

} // namespace

GpStatus WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
    if (!Ready(graphics, pen) || !Finite({x, y, width, height})) return InvalidParameter;
    // The final true tells StrokePath that the figure is closed: no caps are added, and an inset
    // pen is clipped to the inside. The lambda may capture by reference because StrokePath runs it
    // before returning.
    return StrokePath(
        *graphics, *pen, [&](_cairo* cr) { cairo_rectangle(cr, x, y, width, height); }, true);
}

GpStatus WINAPI GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
    if (!Ready(graphics, pen) || !Finite({x, y, width, height})) return InvalidParameter;
    return StrokePath(
        *graphics, *pen,
        [&](_cairo* cr) {
            platform::gdiplus::detail::AddArc(cr, x, y, width, height, 0, 360, false);
            // AddArc leaves the ellipse open, and without this the stroke would have two butt ends
            // where it starts instead of a join.
            cairo_close_path(cr);
        },
        true);
}

GpStatus WINAPI GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                REAL height) {
    if (!Ready(graphics, brush) || !Finite({x, y, width, height})) return InvalidParameter;
    // No closing is needed here, since cairo closes open figures when it fills them.
    return FillPath(
        *graphics, *brush,
        [&](_cairo* cr) { platform::gdiplus::detail::AddArc(cr, x, y, width, height, 0, 360, false); },
        false);
}

GpStatus WINAPI GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                            REAL startAngle, REAL sweepAngle) {
    if (!Ready(graphics, pen) || !Finite({x, y, width, height, startAngle, sweepAngle}))
        return InvalidParameter;
    // Stroked as open, so the pen's caps are drawn at both ends, even when the sweep is a full
    // turn and the ends meet.
    return StrokePath(
        *graphics, *pen,
        [&](_cairo* cr) {
            platform::gdiplus::detail::AddArc(cr, x, y, width, height, startAngle, sweepAngle, false);
        },
        false);
}

GpStatus WINAPI GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                            REAL startAngle, REAL sweepAngle) {
    if (!Ready(graphics, pen) || !Finite({x, y, width, height, startAngle, sweepAngle}))
        return InvalidParameter;
    return StrokePath(
        *graphics, *pen,
        [&](_cairo* cr) {
            platform::gdiplus::detail::AddArc(cr, x, y, width, height, startAngle, sweepAngle, true);
        },
        true);
}

GpStatus WINAPI GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height,
                            REAL startAngle, REAL sweepAngle) {
    if (!Ready(graphics, brush) || !Finite({x, y, width, height, startAngle, sweepAngle}))
        return InvalidParameter;
    return FillPath(
        *graphics, *brush,
        [&](_cairo* cr) {
            platform::gdiplus::detail::AddArc(cr, x, y, width, height, startAngle, sweepAngle, true);
        },
        false);
}

GpStatus WINAPI GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
    // Two points are enough for an outline, which runs there and back; filling asks for three.
    if (!Ready(graphics, pen) || !points || count < 2) return InvalidParameter;
    return StrokePath(
        *graphics, *pen, [&](_cairo* cr) { platform::gdiplus::detail::AddPolygon(cr, points, count, true); },
        true);
}

GpStatus WINAPI GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                                GpFillMode fillMode) {
    if (!Ready(graphics, brush) || !points || count < 3 ||
        (fillMode != FillModeAlternate && fillMode != FillModeWinding))
        return InvalidParameter;
    return FillPath(
        *graphics, *brush,
        [&](_cairo* cr) { platform::gdiplus::detail::AddPolygon(cr, points, count, true); },
        fillMode == FillModeWinding);
}

GpStatus WINAPI GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
    // The count must be 1 + 3n, as each curve starts at the end of the one before: 4 and 7 pass, 6
    // is refused.
    if (!Ready(graphics, pen) || !points || count < 4 || (count - 1) % 3 != 0) return InvalidParameter;
    return StrokePath(
        *graphics, *pen,
        [&](_cairo* cr) {
            cairo_move_to(cr, points[0].X, points[0].Y);
            for (INT i = 1; i + 2 < count; i += 3)
                cairo_curve_to(cr, points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y,
                               points[i + 2].X, points[i + 2].Y);
        },
        false);
}

GpStatus WINAPI GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3,
                               REAL y3, REAL x4, REAL y4) {
    const PointF points[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    return GdipDrawBeziers(graphics, pen, points, 4);
}

GpStatus WINAPI GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count,
                               REAL tension) {
    // With two points both neighbours are clamped to the ends, so the curve is a straight line.
    if (!Ready(graphics, pen) || !points || count < 2 || !std::isfinite(tension)) return InvalidParameter;
    return StrokePath(
        *graphics, *pen,
        [&](_cairo* cr) { platform::gdiplus::detail::AddCurve(cr, points, count, tension, false); }, false);
}

GpStatus WINAPI GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count,
                                     REAL tension) {
    if (!Ready(graphics, pen) || !points || count < 3 || !std::isfinite(tension)) return InvalidParameter;
    return StrokePath(
        *graphics, *pen,
        [&](_cairo* cr) { platform::gdiplus::detail::AddCurve(cr, points, count, tension, true); }, true);
}

GpStatus WINAPI GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                                     REAL tension, GpFillMode fillMode) {
    // Any fill mode other than these two is refused, so the comparison passed to FillPath as
    // winding is a plain choice between the two rules.
    if (!Ready(graphics, brush) || !points || count < 3 || !std::isfinite(tension) ||
        (fillMode != FillModeAlternate && fillMode != FillModeWinding))
        return InvalidParameter;
    return FillPath(
        *graphics, *brush,
        [&](_cairo* cr) { platform::gdiplus::detail::AddCurve(cr, points, count, tension, true); },
        fillMode == FillModeWinding);
}

} // namespace Gdiplus::DllExports

namespace Gdiplus {

// These let a null pen or brush wrapper through as a null native pointer, which Ready turns into
// InvalidParameter.
#define WQ5_PEN(p) ((p) ? (p)->nativePen : nullptr)
#define WQ5_BRUSH(b) ((b) ? (b)->nativeBrush : nullptr)

Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
    return SetStatus(GdipRotateWorldTransform(nativeGraphics, angle, order));
}
Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
    return SetStatus(GdipScaleWorldTransform(nativeGraphics, sx, sy, order));
}
Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
    return SetStatus(GdipDrawRectangle(nativeGraphics, WQ5_PEN(pen), x, y, width, height));
}
// The RectF forms go through the REAL forms, which set the status, so it is not set a second time
// here.
Status Graphics::DrawRectangle(const Pen* pen, const RectF& r) {
    return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
}
Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
    return SetStatus(GdipDrawEllipse(nativeGraphics, WQ5_PEN(pen), x, y, width, height));
}
Status Graphics::DrawEllipse(const Pen* pen, const RectF& r) {
    return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
}
Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    return SetStatus(GdipFillEllipse(nativeGraphics, WQ5_BRUSH(brush), x, y, width, height));
}
Status Graphics::FillEllipse(const Brush* brush, const RectF& r) {
    return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
}
Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                         REAL sweepAngle) {
    return SetStatus(GdipDrawArc(nativeGraphics, WQ5_PEN(pen), x, y, width, height, startAngle, sweepAngle));
}
Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                         REAL sweepAngle) {
    return SetStatus(GdipDrawPie(nativeGraphics, WQ5_PEN(pen), x, y, width, height, startAngle, sweepAngle));
}
Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                         REAL sweepAngle) {
    return SetStatus(
        GdipFillPie(nativeGraphics, WQ5_BRUSH(brush), x, y, width, height, startAngle, sweepAngle));
}
Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
    return SetStatus(GdipDrawPolygon(nativeGraphics, WQ5_PEN(pen), points, count));
}
Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode fillMode) {
    return SetStatus(GdipFillPolygon(nativeGraphics, WQ5_BRUSH(brush), points, count, fillMode));
}
Status Graphics::DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3,
                            const PointF& p4) {
    return SetStatus(
        GdipDrawBezier(nativeGraphics, WQ5_PEN(pen), p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y));
}
Status Graphics::DrawBeziers(const Pen* pen, const PointF* points, INT count) {
    return SetStatus(GdipDrawBeziers(nativeGraphics, WQ5_PEN(pen), points, count));
}
Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
    return SetStatus(GdipDrawCurve2(nativeGraphics, WQ5_PEN(pen), points, count, tension));
}
Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
    return SetStatus(GdipDrawClosedCurve2(nativeGraphics, WQ5_PEN(pen), points, count, tension));
}
// The fill mode comes before the tension here, but after it in the flat function.
Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode fillMode,
                                 REAL tension) {
    return SetStatus(
        GdipFillClosedCurve2(nativeGraphics, WQ5_BRUSH(brush), points, count, tension, fillMode));
}

#undef WQ5_PEN
#undef WQ5_BRUSH

} // namespace Gdiplus
