// Graphics paths: figures of lines and Beziers with their point types, flattening, transforms,
// bounds, and drawing and filling them.
//
// A figure is open until it is closed or a new one is started; lines and Beziers added to an open
// figure continue it from its last point (a first point equal to the last one is not repeated).
// Rectangles, ellipses, pies, polygons and closed curves are figures of their own, closed, so
// their types end with the close flag (0x81 for lines, 0x83 for Beziers).
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

// Replays a stored path as cairo calls, reading each type through the mask so that flags such as
// close do not hide the kind. A figure typed 0, 3, 3, 0x83 becomes one move, one curve and a
// close. It only extends cairo's current path; stroking or filling is left to the caller.
void AddPathPoints(_cairo* cr, const PointF* points, const BYTE* types, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const BYTE kind = types[i] & PathPointTypePathTypeMask;
        if (kind == PathPointTypeStart) {
            cairo_move_to(cr, points[i].X, points[i].Y);
        } else if (kind == PathPointTypeBezier && i + 2 < count) {
            // The curve starts at cairo's current point, the last one emitted, which is why a
            // Bezier is stored as just three points: two controls and an end.
            cairo_curve_to(cr, points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
                           points[i + 2].Y);
            // Leaves i on the curve's end point, where the close flag sits, so the test below
            // reads the right type.
            i += 2;
        } else {
            // Also takes a Bezier point with fewer than two points after it, which keeps the reads
            // at i + 1 and i + 2 inside the arrays.
            cairo_line_to(cr, points[i].X, points[i].Y);
        }
        if (types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr);
    }
}

namespace {

struct P {
    double x, y;
};

// Whether p lies within the flatness of the segment ab (flatness2 is its square), without a
// division: beyond the ends the distance is to the end point, else cross^2 / len2 <= flatness2.
bool Near(P p, P a, P b, double flatness2) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // along is the projection of p on ab times the length of ab: 0 at a and len2 at b, so it can
    // be compared without a square root.
    const double px = p.x - a.x, py = p.y - a.y, along = px * dx + py * dy;
    // A curve that ends where it began has a chord of no length. Its control points are then
    // measured from a itself, so a wide loop is still split.
    if (along <= 0 || len2 == 0) return px * px + py * py <= flatness2;
    if (along >= len2) {
        const double qx = p.x - b.x, qy = p.y - b.y;
        return qx * qx + qy * qy <= flatness2;
    }
    // The cross product is the distance from the line times the length of ab. For a = (0, 0), b =
    // (10, 0) and p = (5, 2) it is -20, and 400 <= flatness2 * 100 holds from a flatness of 2
    // upwards.
    const double cross = px * dy - py * dx;
    return cross * cross <= flatness2 * len2;
}

// The curve lies in the hull of its control points, so when they are within flatness of the
// chord (as a segment) so is the curve. Appends the end points of the pieces, in order.
void Subdivide(P p0, P p1, P p2, P p3, double flatness2, std::vector<PointF>* out) {
    struct Piece {
        P p0, p1, p2, p3;
        int depth;
    };
    Piece stack[26]; // depth-first, the first half on top: at most one pending piece per level
    int top = 0;
    stack[top++] = {p0, p1, p2, p3, 0};
    while (top > 0) {
        const Piece c = stack[--top];
        // Depth 24 ends the splitting whatever the shape, and the stack size depends on it:
        // splitting a piece of depth 23 leaves at most 25 entries. Raising the limit means
        // enlarging the array too.
        if (c.depth >= 24 || (Near(c.p1, c.p0, c.p3, flatness2) && Near(c.p2, c.p0, c.p3, flatness2))) {
            // Only the end is emitted, because the start is the end of the piece before it or the
            // point the caller already holds.
            out->emplace_back(static_cast<REAL>(c.p3.x), static_cast<REAL>(c.p3.y));
            continue;
        }
        const auto mid = [](P a, P b) { return P{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
        // De Casteljau's construction at the middle of the curve: midpoints of the controls,
        // midpoints of those, then m, the curve point where the halves meet. Controls at x = 0, 0,
        // 8, 8 give a = 0, b = 4, e = 8, d = 2, f = 6 and m = 4.
        const P a = mid(c.p0, c.p1), b = mid(c.p1, c.p2), e = mid(c.p2, c.p3), d = mid(a, b), f = mid(b, e),
                m = mid(d, f);
        // The second half is pushed first and so popped last, which makes the points come out from
        // start to end.
        stack[top++] = {m, f, e, c.p3, c.depth + 1};
        stack[top++] = {c.p0, a, d, m, c.depth + 1};
    }
}

} // namespace

// Builds new arrays and moves them in at the end, since the Bezier case reads its neighbours from
// the old ones while the number of points changes. Points and types must stay equally long: starts
// and lines are copied, and a Bezier's three points become one or more line points.
void FlattenPath(GpPath& path, double flatness) {
    std::vector<PointF> points;
    std::vector<BYTE> types;
    points.reserve(path.points.size());
    types.reserve(path.points.size());
    for (size_t i = 0; i < path.points.size(); ++i) {
        const BYTE kind = path.types[i] & PathPointTypePathTypeMask;
        // A Bezier needs the point before it as its start and two points after it. Where one is
        // missing, the point is kept as a line point with its flags, so the result holds no Bezier
        // types.
        if (kind != PathPointTypeBezier || i == 0 || i + 2 >= path.points.size()) {
            points.push_back(path.points[i]);
            types.push_back(kind == PathPointTypeBezier
                                ? static_cast<BYTE>(PathPointTypeLine | (path.types[i] & 0xF0))
                                : path.types[i]);
            continue;
        }
        const auto p = [&](size_t k) { return P{path.points[k].X, path.points[k].Y}; };
        // The flatness is squared here because Near compares squared distances.
        Subdivide(p(i - 1), p(i), p(i + 1), p(i + 2), flatness * flatness, &points);
        // Gives the points Subdivide appended their line type. It appends at least one, so back()
        // below is the end of this curve and not an earlier point.
        types.resize(points.size(), PathPointTypeLine);
        // The flag bits move from the curve's last point to its last piece, so 0x83 becomes 0x81.
        // On an inner piece the close flag would end the figure too early.
        types.back() = static_cast<BYTE>(PathPointTypeLine | (path.types[i + 2] & 0xF0));
        i += 2;
    }
    path.points = std::move(points);
    path.types = std::move(types);
}

} // namespace platform::gdiplus::detail

namespace Gdiplus::DllExports {

namespace {

// Lets the callers refuse a NaN or an infinity before they touch the path.
bool FiniteAll(std::initializer_list<REAL> values) {
    return std::all_of(values.begin(), values.end(), [](REAL v) { return std::isfinite(v); });
}

// Adds points to the current figure: the first with `first` (a line joining an open figure, or a
// start), the rest with `rest`.
void Append(GpPath& path, const PointF* pts, size_t count, BYTE rest) {
    for (size_t i = 0; i < count; ++i) {
        BYTE type = rest;
        if (i == 0) {
            if (path.newFigure || path.points.empty()) {
                type = PathPointTypeStart;
            } else {
                const PointF& last = path.points.back();
                // After a line ending at (5, 5), a Bezier from (5, 5) adds three points typed 3,
                // 3, 3, while one from (4, 4) adds four typed 1, 3, 3, 3. The comparison is exact,
                // so a start that is off by a rounding step is joined by a short line.
                if (last.X == pts[0].X && last.Y == pts[0].Y) continue;
                type = PathPointTypeLine;
            }
        }
        path.points.push_back(pts[i]);
        path.types.push_back(type);
    }
    // The figure now counts as open, and the next Append continues it unless the flag is set again
    // first.
    path.newFigure = false;
}

// A closed figure of its own.
void AppendClosed(GpPath& path, const PointF* pts, size_t count, BYTE rest) {
    // Makes the first point a start, so an open figure before this one stays open and is not
    // joined to it.
    path.newFigure = true;
    Append(path, pts, count, rest);
    // Relies on count being at least 1, since the flag belongs on the last point just added.
    path.types.back() |= PathPointTypeCloseSubpath;
    // Append has cleared the flag. Without setting it again, the next line would continue the
    // closed figure.
    path.newFigure = true;
}

bool ValidFill(FillMode mode) {
    return mode == FillModeAlternate || mode == FillModeWinding;
}

} // namespace

GpStatus WINAPI GdipCreatePath(GpFillMode fillMode, GpPath** path) {
    if (!path) return InvalidParameter;
    *path = nullptr;
    // The handle is already null here, so a refused mode does not leave the caller with a stale
    // pointer.
    if (!ValidFill(fillMode)) return InvalidParameter;
    *path = new (std::nothrow) GpPath;
    if (!*path) return OutOfMemory;
    (*path)->fillMode = fillMode;
    return Ok;
}

GpStatus WINAPI GdipClonePath(GpPath* path, GpPath** clonePath) {
    if (!path || !clonePath) return InvalidParameter;
    *clonePath = new (std::nothrow) GpPath(*path);
    return *clonePath ? Ok : OutOfMemory;
}

GpStatus WINAPI GdipDeletePath(GpPath* path) {
    if (!path) return InvalidParameter;
    delete path;
    return Ok;
}

GpStatus WINAPI GdipResetPath(GpPath* path) {
    if (!path) return InvalidParameter;
    // The fill mode is the one setting that outlives a reset, so it is saved before the default
    // path overwrites everything.
    const FillMode mode = path->fillMode;
    *path = GpPath{};
    path->fillMode = mode;
    return Ok;
}

GpStatus WINAPI GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode) {
    if (!path || !fillMode) return InvalidParameter;
    *fillMode = path->fillMode;
    return Ok;
}

GpStatus WINAPI GdipSetPathFillMode(GpPath* path, GpFillMode fillMode) {
    if (!path || !ValidFill(fillMode)) return InvalidParameter;
    path->fillMode = fillMode;
    return Ok;
}

GpStatus WINAPI GdipStartPathFigure(GpPath* path) {
    if (!path) return InvalidParameter;
    // No point is stored yet. The flag only makes the next Append begin with a start type, so
    // repeated calls have no further effect.
    path->newFigure = true;
    return Ok;
}

GpStatus WINAPI GdipClosePathFigure(GpPath* path) {
    if (!path) return InvalidParameter;
    // Only a figure that is still open is flagged. With newFigure set, the last point belongs to
    // an earlier figure, which must stay as it was, and an empty path has no last type to change.
    if (!path->points.empty() && !path->newFigure) path->types.back() |= PathPointTypeCloseSubpath;
    path->newFigure = true;
    return Ok;
}

GpStatus WINAPI GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count) {
    if (!path || !points || count < 1) return InvalidParameter;
    Append(*path, points, static_cast<size_t>(count), PathPointTypeLine);
    return Ok;
}

GpStatus WINAPI GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
    const PointF points[2] = {{x1, y1}, {x2, y2}};
    return GdipAddPathLine2(path, points, 2);
}

GpStatus WINAPI GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count) {
    // One start point plus three for each curve: 4, 7 and 10 points pass, 5 and 6 do not.
    if (!path || !points || count < 4 || (count - 1) % 3 != 0) return InvalidParameter;
    Append(*path, points, static_cast<size_t>(count), PathPointTypeBezier);
    return Ok;
}

GpStatus WINAPI GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4,
                                  REAL y4) {
    const PointF points[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    return GdipAddPathBeziers(path, points, 4);
}

GpStatus WINAPI GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                               REAL sweepAngle) {
    if (!path || !FiniteAll({x, y, width, height, startAngle, sweepAngle}) || width <= 0 || height <= 0)
        return InvalidParameter;
    const std::vector<PointF> arc =
        platform::gdiplus::detail::ArcBeziers(x, y, width, height, startAngle, sweepAngle);
    // The figure stays open, so arcs and lines can be chained into one outline, such as the
    // corners and sides of a rounded rectangle.
    Append(*path, arc.data(), arc.size(), PathPointTypeBezier);
    return Ok;
}

GpStatus WINAPI GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
    if (!path || !FiniteAll({x, y, width, height})) return InvalidParameter;
    const std::vector<PointF> arc = platform::gdiplus::detail::ArcBeziers(x, y, width, height, 0, 360);
    AppendClosed(*path, arc.data(), arc.size(), PathPointTypeBezier);
    return Ok;
}

GpStatus WINAPI GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                               REAL sweepAngle) {
    if (!path || !FiniteAll({x, y, width, height, startAngle, sweepAngle}) || width <= 0 || height <= 0)
        return InvalidParameter;
    const PointF centre(x + width / 2, y + height / 2);
    path->newFigure = true;
    Append(*path, &centre, 1, PathPointTypeLine);
    const std::vector<PointF> arc =
        platform::gdiplus::detail::ArcBeziers(x, y, width, height, startAngle, sweepAngle);
    Append(*path, arc.data(), arc.size(), PathPointTypeBezier); // joined to the centre by a line
    // Closing draws the second straight edge, from the end of the arc back to the centre, because
    // the centre is the figure's start point.
    path->types.back() |= PathPointTypeCloseSubpath;
    path->newFigure = true;
    return Ok;
}

GpStatus WINAPI GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
    if (!path || !FiniteAll({x, y, width, height})) return InvalidParameter;
    if (width <= 0 || height <= 0) return Ok; // nothing is added
    // Three sides are stored and the close flag supplies the fourth, giving the types 0, 1, 1,
    // 0x81.
    const PointF corners[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    AppendClosed(*path, corners, 4, PathPointTypeLine);
    return Ok;
}

GpStatus WINAPI GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count) {
    if (!path || !points || count < 3) return InvalidParameter;
    AppendClosed(*path, points, static_cast<size_t>(count), PathPointTypeLine);
    return Ok;
}

GpStatus WINAPI GdipAddPathCurve2(GpPath* path, const GpPointF* points, INT count, REAL tension) {
    if (!path || !points || count < 2 || !std::isfinite(tension)) return InvalidParameter;
    const std::vector<PointF> b = platform::gdiplus::detail::CurveBeziers(points, count, tension, false);
    Append(*path, b.data(), b.size(), PathPointTypeBezier);
    return Ok;
}

GpStatus WINAPI GdipAddPathClosedCurve2(GpPath* path, const GpPointF* points, INT count, REAL tension) {
    if (!path || !points || count < 3 || !std::isfinite(tension)) return InvalidParameter;
    const std::vector<PointF> b = platform::gdiplus::detail::CurveBeziers(points, count, tension, true);
    AppendClosed(*path, b.data(), b.size(), PathPointTypeBezier);
    return Ok;
}

GpStatus WINAPI GdipTransformPath(GpPath* path, GpMatrix* matrix) {
    if (!path) return InvalidParameter;
    if (!matrix) return Ok;
    // The types can stay as they are: an affine map keeps lines straight, and moving a Bezier's
    // control points moves the curve with them.
    for (PointF& p : path->points)
        p = platform::gdiplus::detail::Apply(matrix->value, p.X, p.Y);
    return Ok;
}

GpStatus WINAPI GdipFlattenPath(GpPath* path, GpMatrix* matrix, REAL flatness) {
    // The negated comparison refuses NaN along with zero and negative values.
    if (!path || !(flatness > 0)) return InvalidParameter;
    // The transform comes first, so the flatness is measured in the units after the matrix. An
    // enlarged curve is split more finely than it would be at its old size.
    GdipTransformPath(path, matrix);
    platform::gdiplus::detail::FlattenPath(*path, flatness);
    return Ok;
}

GpStatus WINAPI GdipGetPointCount(GpPath* path, INT* count) {
    if (!path || !count) return InvalidParameter;
    *count = static_cast<INT>(path->points.size());
    return Ok;
}

GpStatus WINAPI GdipGetPathPoints(GpPath* path, GpPointF* points, INT count) {
    // The count must match exactly, so a larger buffer is refused as well. GdipGetPointCount gives
    // the number to pass.
    if (!path || !points || count != static_cast<INT>(path->points.size())) return InvalidParameter;
    std::copy(path->points.begin(), path->points.end(), points);
    return Ok;
}

GpStatus WINAPI GdipGetPathTypes(GpPath* path, BYTE* types, INT count) {
    if (!path || !types || count != static_cast<INT>(path->types.size())) return InvalidParameter;
    std::copy(path->types.begin(), path->types.end(), types);
    return Ok;
}

// The bounds of the curves themselves (not their control points), after the matrix; a pen
// widens them by half its width.
GpStatus WINAPI GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix,
                                       const GpPen* pen) {
    if (!path || !bounds) return InvalidParameter;
    GpPath copy = *path;
    if (matrix)
        for (PointF& p : copy.points)
            p = platform::gdiplus::detail::Apply(matrix->value, p.X, p.Y);
    // Works on the copy, so the caller's path keeps its curves. The flattened points lie on the
    // curve, which means the box can fall short of an extreme by about the flatness.
    platform::gdiplus::detail::FlattenPath(copy, 0.01);
    if (copy.points.empty()) {
        *bounds = RectF();
        return Ok;
    }
    // The limits start inside out, so the first point sets all four of them.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const PointF& p : copy.points)
        x0 = std::min(x0, double{p.X}), y0 = std::min(y0, double{p.Y}), x1 = std::max(x1, double{p.X}),
        y1 = std::max(y1, double{p.Y});
    // Half the width goes on each side: x from 10 to 30 with a pen of width 4 gives X = 8 and
    // Width = 24. The matrix does not scale the pen here.
    const double grow = pen ? pen->width / 2 : 0;
    *bounds = RectF(static_cast<REAL>(x0 - grow), static_cast<REAL>(y0 - grow),
                    static_cast<REAL>(x1 - x0 + 2 * grow), static_cast<REAL>(y1 - y0 + 2 * grow));
    return Ok;
}

GpStatus WINAPI GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
    if (!graphics || !pen || !path || !graphics->image) return InvalidParameter;
    // Ends up true only if there is a figure and each one carries the close flag. A figure's last
    // point is the one before the next start; the last figure has no start after it and is tested
    // after the loop.
    bool closed = !path->types.empty();
    for (size_t i = 0; i < path->types.size(); ++i)
        if ((path->types[i] & PathPointTypePathTypeMask) == PathPointTypeStart && i > 0 &&
            !(path->types[i - 1] & PathPointTypeCloseSubpath))
            closed = false;
    if (!path->types.empty() && !(path->types.back() & PathPointTypeCloseSubpath)) closed = false;
    return platform::gdiplus::detail::StrokePath(
        *graphics, *pen,
        [&](_cairo* cr) {
            platform::gdiplus::detail::AddPathPoints(cr, path->points.data(), path->types.data(),
                                                     path->points.size());
        },
        closed);
}

GpStatus WINAPI GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
    if (!graphics || !brush || !path || !graphics->image) return InvalidParameter;
    return platform::gdiplus::detail::FillPath(
        *graphics, *brush,
        [&](_cairo* cr) {
            platform::gdiplus::detail::AddPathPoints(cr, path->points.data(), path->types.data(),
                                                     path->points.size());
            // Adds the missing side if the last figure is open. With an empty path there is no
            // current point and the call does nothing.
            cairo_close_path(cr);
        },
        path->fillMode == FillModeWinding);
}

} // namespace Gdiplus::DllExports

namespace Gdiplus {

GraphicsPath::GraphicsPath(FillMode fillMode) {
    // On failure nativePath is null, and later calls report InvalidParameter because the flat
    // functions refuse a null path.
    lastResult = GdipCreatePath(fillMode, &nativePath);
}

GraphicsPath::~GraphicsPath() {
    if (nativePath) GdipDeletePath(nativePath);
}

GraphicsPath* GraphicsPath::Clone() const {
    GpPath* copy = nullptr;
    if (SetStatus(GdipClonePath(nativePath, &copy)) != Ok) return nullptr;
    auto* clone = new (std::nothrow) GraphicsPath(copy);
    // The wrapper owns the copied path and deletes it in its destructor. If the wrapper cannot be
    // allocated, the copy has no owner and must be deleted here.
    if (!clone) GdipDeletePath(copy);
    return clone;
}

Status GraphicsPath::Reset() {
    return SetStatus(GdipResetPath(nativePath));
}
FillMode GraphicsPath::GetFillMode() const {
    FillMode mode = FillModeAlternate;
    SetStatus(GdipGetPathFillMode(nativePath, &mode));
    return mode;
}
Status GraphicsPath::SetFillMode(FillMode fillMode) {
    return SetStatus(GdipSetPathFillMode(nativePath, fillMode));
}
Status GraphicsPath::StartFigure() {
    return SetStatus(GdipStartPathFigure(nativePath));
}
Status GraphicsPath::CloseFigure() {
    return SetStatus(GdipClosePathFigure(nativePath));
}
Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    return SetStatus(GdipAddPathLine(nativePath, x1, y1, x2, y2));
}
Status GraphicsPath::AddLine(const PointF& a, const PointF& b) {
    return AddLine(a.X, a.Y, b.X, b.Y);
}
Status GraphicsPath::AddLines(const PointF* points, INT count) {
    return SetStatus(GdipAddPathLine2(nativePath, points, count));
}
Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4) {
    return SetStatus(GdipAddPathBezier(nativePath, p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y));
}
Status GraphicsPath::AddBeziers(const PointF* points, INT count) {
    return SetStatus(GdipAddPathBeziers(nativePath, points, count));
}
Status GraphicsPath::AddCurve(const PointF* points, INT count, REAL tension) {
    return SetStatus(GdipAddPathCurve2(nativePath, points, count, tension));
}
Status GraphicsPath::AddClosedCurve(const PointF* points, INT count, REAL tension) {
    return SetStatus(GdipAddPathClosedCurve2(nativePath, points, count, tension));
}
Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    return SetStatus(GdipAddPathArc(nativePath, x, y, width, height, startAngle, sweepAngle));
}
Status GraphicsPath::AddArc(const RectF& r, REAL startAngle, REAL sweepAngle) {
    return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}
Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height) {
    return SetStatus(GdipAddPathEllipse(nativePath, x, y, width, height));
}
Status GraphicsPath::AddEllipse(const RectF& r) {
    return AddEllipse(r.X, r.Y, r.Width, r.Height);
}
Status GraphicsPath::AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    return SetStatus(GdipAddPathPie(nativePath, x, y, width, height, startAngle, sweepAngle));
}
Status GraphicsPath::AddRectangle(const RectF& r) {
    return SetStatus(GdipAddPathRectangle(nativePath, r.X, r.Y, r.Width, r.Height));
}
Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
    return SetStatus(GdipAddPathPolygon(nativePath, points, count));
}
Status GraphicsPath::Transform(const Matrix* matrix) {
    // A null matrix is passed on as null, which the flat function treats as no change.
    return SetStatus(GdipTransformPath(nativePath, matrix ? matrix->nativeMatrix : nullptr));
}
Status GraphicsPath::Flatten(const Matrix* matrix, REAL flatness) {
    return SetStatus(GdipFlattenPath(nativePath, matrix ? matrix->nativeMatrix : nullptr, flatness));
}
INT GraphicsPath::GetPointCount() const {
    // A failed call returns 0, as an empty path does; GetLastStatus tells them apart.
    INT count = 0;
    SetStatus(GdipGetPointCount(nativePath, &count));
    return count;
}
Status GraphicsPath::GetPathPoints(PointF* points, INT count) const {
    return SetStatus(GdipGetPathPoints(nativePath, points, count));
}
Status GraphicsPath::GetPathTypes(BYTE* types, INT count) const {
    return SetStatus(GdipGetPathTypes(nativePath, types, count));
}
Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const {
    return SetStatus(GdipGetPathWorldBounds(nativePath, bounds, matrix ? matrix->nativeMatrix : nullptr,
                                            pen ? pen->nativePen : nullptr));
}
Status GraphicsPath::GetLastStatus() const {
    const Status s = lastResult;
    // Reading clears the status, so a second call returns Ok unless something failed in between.
    lastResult = Ok;
    return s;
}
Status GraphicsPath::SetStatus(Status status) const {
    // A success does not overwrite an earlier failure, so a caller can make a run of Add calls and
    // check once at the end.
    if (status != Ok) lastResult = status;
    return status;
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
    // A null pen or path becomes a null handle, which the flat function answers with
    // InvalidParameter.
    return SetStatus(
        GdipDrawPath(nativeGraphics, pen ? pen->nativePen : nullptr, path ? path->nativePath : nullptr));
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    return SetStatus(GdipFillPath(nativeGraphics, brush ? brush->nativeBrush : nullptr,
                                  path ? path->nativePath : nullptr));
}

} // namespace Gdiplus
