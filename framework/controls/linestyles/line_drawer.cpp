/*
 * Strokes 2D geometry through GDI+ with a pen built from a line style, either directly or by way
 * of a path that the pattern stroker walks. In CLineDrawer, active sketch parameters divert an
 * operation to a temporary CSketchyDrawer; otherwise WithStylePen makes the pen, lets the virtual
 * ApplyStyleToPen set it up and runs the drawing step. CLineDrawerEx first asks
 * UsesPatternStroking, then either falls back to the base operation or builds a path in paper
 * units for StrokePathToGraphics. Its output operations skip that question and send their path to
 * StrokePathToSink. The shared state is mode_, which UsesPatternStroking writes and
 * CLineDrawerEx::ApplyStyleToPen reads, so the question has to come before the pen is set up.
 */
#include "framework/controls/linestyles/line_drawer.h"

#include "api/wrappers/contour_shape.h"
#include "api/wrappers/planar_geometry.h"
#include "api/wrappers/poly2d.h"
#include "api/wrappers/polygon_list.h"
#include "framework/util/drawing_helpers.h"

#include <memory>
#include <optional>

namespace {

using Gdiplus::Status;

// The line extended at the flagged ends to the region's bounds (in the graphics' world units):
// nullopt when it misses them; the plain line when nothing is flagged or the bounds cannot be read.
std::optional<std::pair<Gdiplus::PointF, Gdiplus::PointF>>
ExtendedLine(const Gdiplus::Graphics* graphics, const Gdiplus::Region* region, Gdiplus::PointF a,
             Gdiplus::PointF b, bool extendBefore, bool extendBeyond) {
    // With no end flagged the line comes back untrimmed, even where it runs outside the region.
    if (!extendBefore && !extendBeyond) return std::make_pair(a, b);
    Gdiplus::RectF bounds;
    // A null graphics is tolerated here and gives the plain line; the callers' later stroking step
    // is what rejects it with InvalidParameter.
    if (!region || !graphics || region->GetBounds(&bounds, graphics) != Gdiplus::Ok)
        return std::make_pair(a, b);
    D3DXVECTOR2 start, end;
    // The rectangle is passed as two corners, while GDI+ gives a corner and a size: bounds of X
    // 10, Y 20, Width 200, Height 100 become (10, 20) and (210, 120).
    if (!ClipLineToRect(D3DXVECTOR2(a.X, a.Y), D3DXVECTOR2(b.X, b.Y), extendBefore, extendBeyond,
                        D3DXVECTOR2(bounds.X, bounds.Y),
                        D3DXVECTOR2(bounds.X + bounds.Width, bounds.Y + bounds.Height), &start, &end))
        return std::nullopt;
    return std::make_pair(Gdiplus::PointF(start.x, start.y), Gdiplus::PointF(end.x, end.y));
}

// The width is used as given, so the caller chooses the unit: the graphics route passes
// style.width * 1000, the sink route passes style.width itself. The drawing scale plays no part,
// so a width of 0.0005 gives a 0.5 pen at scale 50 and at scale 100 alike.
std::unique_ptr<Gdiplus::Pen> StylePen(const LineStyle& style, float width) {
    auto pen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(style.color), width);
    return pen;
}

// Builds the curve as one figure in paper units. The closing line starts at the curve's last point
// and so continues the same figure, but CloseFigure is not called: the figure ends on its first
// point and still counts as open, with two ends rather than a join there.
void BezierPath(Gdiplus::GraphicsPath& path, const D3DXVECTOR2 (&points)[4], bool closeToFirst, float scale) {
    Gdiplus::PointF p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = MakeScaledPoint(points[i], scale);
    path.AddBezier(p[0], p[1], p[2], p[3]);
    if (closeToFirst) path.AddLine(p[3], p[0]);
}

} // namespace

// Converts drawing metres to paper millimetres: at scale 100 the point (5, 2) becomes (5 * 1000 /
// 100, 2 * 1000 / 100) = (50, 20).
Gdiplus::PointF MakeScaledPoint(const D3DXVECTOR2& point, float scale) {
    // A scale of 0 would divide by zero, so it means that the coordinates are taken as they are,
    // without the factor 1000 either.
    if (scale == 0) return {point.x, point.y};
    return {point.x * 1000.0f / scale, point.y * 1000.0f / scale};
}

// The count starts at 0, so whoever creates a drawer on the heap must call AddRef before a
// matching Release can delete it. A Release at count 0 takes it to -1 and deletes nothing. The
// decrement is a plain one, not an interlocked one, so the count relies on calls not overlapping
// between threads.
LONG CLineDrawer::Release() {
    const LONG before = refCount_--;
    if (before == 1) {
        DeleteThis();
        // The literal 0 matters: after DeleteThis the object may be gone, and refCount_ must not
        // be read any more.
        return 0;
    }
    return refCount_;
}

// Each plain operation hands active sketch parameters to a sketchy drawer on the stack; otherwise
// the shape is drawn with a pen made from the style and set up through the table.
namespace {
// The drawer comes in by reference so that ApplyStyleToPen is dispatched virtually. When a
// CLineDrawerEx falls back to a base operation, its own override therefore still sets up the pen,
// including the custom dash array. The value returned by the drawing step is ignored; failures are
// picked up from the status kept by the graphics and the pen.
template <class Draw>
Status WithStylePen(CLineDrawer& drawer, Gdiplus::Graphics* graphics, const LineStyle& style, float scale,
                    Draw draw) {
    // This check has to stay ahead of the draw call, because the drawing steps passed in use
    // graphics without testing it.
    if (!graphics) return Gdiplus::InvalidParameter;
    auto pen = StylePen(style, style.width * 1000.0f);
    drawer.ApplyStyleToPen(pen.get(), style, scale);
    draw(pen.get());
    // GDI+ keeps the last failure until GetLastStatus is called, and that call resets it to Ok, so
    // each object is asked once and the answer held in a local. A failure in the first of two
    // drawing calls is thus not hidden by a successful second one, but a failure left unread on
    // the graphics from earlier work is reported here too.
    const Status penStatus = pen->GetLastStatus();
    const Status status = graphics->GetLastStatus();
    // A graphics failure takes precedence; the pen's status is returned only when the graphics
    // reports Ok.
    return status != Gdiplus::Ok ? status : penStatus;
}
} // namespace

Status CLineDrawer::DrawBezier(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                               const LineStyle& style, float scale, const D3DXVECTOR2 (&points)[4],
                               bool closeToFirst) {
    // Parameters that are present but inactive fall through to the plain pen here, whereas
    // CLineDrawerEx goes to pattern stroking for any non-null sketch. The handover cannot loop:
    // CSketchyDrawer inherits that rule, so with a sketch it strokes a path and does not come back
    // to this method.
    if (sketch && sketch->IsActive()) {
        CSketchyDrawer sketchy;
        return sketchy.DrawBezier(graphics, sketch, style, scale, points, closeToFirst);
    }
    return WithStylePen(*this, graphics, style, scale, [&](Gdiplus::Pen* pen) {
        Gdiplus::PointF p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = MakeScaledPoint(points[i], scale);
        graphics->DrawBezier(pen, p[0], p[1], p[2], p[3]);
        // The closing line is a separate stroke, so it meets the curve with caps instead of a line
        // join, and a dash pattern starts afresh on it. The path built by BezierPath for
        // CLineDrawerEx keeps both parts in one figure.
        if (closeToFirst) graphics->DrawLine(pen, p[3], p[0]);
    });
}

Status CLineDrawer::DrawContour(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                const LineStyle& style, float scale, const ContourShape& contour) {
    if (sketch && sketch->IsActive()) {
        CSketchyDrawer sketchy;
        return sketchy.DrawContour(graphics, sketch, style, scale, contour);
    }
    // The contour gets the scale along with the pen, because its geometry has not been converted
    // beforehand.
    return WithStylePen(*this, graphics, style, scale,
                        [&](Gdiplus::Pen* pen) { contour.Draw(graphics, pen, scale); });
}

Status CLineDrawer::DrawShape(Gdiplus::Graphics* graphics, const SketchParams* sketch, const LineStyle& style,
                              float scale, const CPoly2DBase& shape) {
    if (sketch && sketch->IsActive()) {
        CSketchyDrawer sketchy;
        return sketchy.DrawShape(graphics, sketch, style, scale, shape);
    }
    return WithStylePen(*this, graphics, style, scale,
                        [&](Gdiplus::Pen* pen) { shape.Draw(graphics, pen, scale); });
}

// CLineDrawerEx needs no override of this operation: the call to DrawShape is virtual, so the
// points take the plain or the pattern route of the actual drawer.
Status CLineDrawer::DrawPoints(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                               const LineStyle& style, float scale, const D3DXVECTOR2* points,
                               uint32_t count) {
    // A null pointer forces the count to 0, giving an empty shape whatever count was passed. The
    // wrapper refers to the caller's points, which must stay valid until DrawShape returns; the
    // cast only removes const to suit the constructor.
    CPoly2D shape(const_cast<D3DXVECTOR2*>(points), points ? count : 0, false, false);
    return DrawShape(graphics, sketch, style, scale, shape);
}

// The path is drawn with its coordinates as they stand, so it must already be in paper units. Here
// scale goes only to the pen setup, unlike the operations that take metres.
Status CLineDrawer::DrawPath(Gdiplus::Graphics* graphics, const SketchParams* sketch, const LineStyle& style,
                             float scale, const Gdiplus::GraphicsPath& path) {
    if (sketch && sketch->IsActive()) {
        CSketchyDrawer sketchy;
        return sketchy.DrawPath(graphics, sketch, style, scale, path);
    }
    return WithStylePen(*this, graphics, style, scale,
                        [&](Gdiplus::Pen* pen) { graphics->DrawPath(pen, &path); });
}

Status CLineDrawer::DrawExtendedLine(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                     const LineStyle& style, float scale, const D3DXVECTOR2& first,
                                     const D3DXVECTOR2& second, const Gdiplus::Region* region,
                                     bool extendBefore, bool extendBeyond) {
    if (sketch && sketch->IsActive()) {
        CSketchyDrawer sketchy;
        return sketchy.DrawExtendedLine(graphics, sketch, style, scale, first, second, region, extendBefore,
                                        extendBeyond);
    }
    // Both points are scaled before the extension because the region's bounds are in the world
    // units of the graphics. At scale 100 a point 5 m along lies at 50, and that is the value to
    // compare with the bounds.
    const auto line = ExtendedLine(graphics, region, MakeScaledPoint(first, scale),
                                   MakeScaledPoint(second, scale), extendBefore, extendBeyond);
    // A line that misses the bounds counts as success with nothing drawn, so callers cannot tell
    // it from a drawn line by the status.
    if (!line) return Gdiplus::Ok;
    return WithStylePen(*this, graphics, style, scale,
                        [&](Gdiplus::Pen* pen) { graphics->DrawLine(pen, line->first, line->second); });
}

Status CLineDrawer::DrawSegment(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                const LineStyle& style, float scale, const D3DXVECTOR2& first,
                                const D3DXVECTOR2& second) {
    if (sketch && sketch->IsActive()) {
        CSketchyDrawer sketchy;
        return sketchy.DrawSegment(graphics, sketch, style, scale, first, second);
    }
    return WithStylePen(*this, graphics, style, scale, [&](Gdiplus::Pen* pen) {
        graphics->DrawLine(pen, MakeScaledPoint(first, scale), MakeScaledPoint(second, scale));
    });
}

Status CLineDrawer::DrawPolygonWithHoles(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                         const LineStyle& style, float scale,
                                         const PolygonWithHoles& polygon) {
    if (sketch && sketch->IsActive()) {
        CSketchyDrawer sketchy;
        return sketchy.DrawPolygonWithHoles(graphics, sketch, style, scale, polygon);
    }
    return WithStylePen(*this, graphics, style, scale, [&](Gdiplus::Pen* pen) {
        // The namespace qualifier is required: inside this class the bare name would find the
        // member function and hide the free one.
        qornvis::DrawPolygonWithHoles(graphics, polygon, scale, pen, pen, 0);
    });
}

Status CLineDrawer::DrawPolygonList(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                    const LineStyle& style, float scale, const qornvis::CQVPolHolList& list) {
    if (sketch && sketch->IsActive()) {
        CSketchyDrawer sketchy;
        return sketchy.DrawPolygonList(graphics, sketch, style, scale, list);
    }
    // The same pen is passed for both pen arguments, so the whole list is stroked in one style.
    return WithStylePen(*this, graphics, style, scale,
                        [&](Gdiplus::Pen* pen) { list.Draw(graphics, scale, pen, pen, 0); });
}

Status CLineDrawer::DrawArc(Gdiplus::Graphics* graphics, const SketchParams* sketch, const LineStyle& style,
                            float scale, const persistence::util::EllipticArc& arc) {
    if (sketch && sketch->IsActive()) {
        CSketchyDrawer sketchy;
        return sketchy.DrawArc(graphics, sketch, style, scale, arc);
    }
    return WithStylePen(*this, graphics, style, scale,
                        [&](Gdiplus::Pen* pen) { arc.Draw(*graphics, *pen, scale); });
}

// Casts the style's numbers straight to GDI+ enumerations, and only the line type is range
// checked; caps, join and alignment must already hold valid GDI+ values.
void CLineDrawer::ApplyStyleToPen(Gdiplus::Pen* pen, const LineStyle& style, float /*scale*/) {
    // Types 0 to 4 match the GDI+ values from solid to dash-dot-dot, so type 3 gives
    // DashStyleDashDot. The next GDI+ value, 5, is the custom style, which needs a dash array, so
    // type 5 and above, like negative types, become solid here.
    const bool gdiDash = style.lineType >= 0 && style.lineType < 5;
    pen->SetDashStyle(gdiDash ? static_cast<Gdiplus::DashStyle>(style.lineType) : Gdiplus::DashStyleSolid);
    pen->SetLineCap(static_cast<Gdiplus::LineCap>(style.startCap),
                    static_cast<Gdiplus::LineCap>(style.endCap), Gdiplus::DashCapFlat);
    pen->SetLineJoin(static_cast<Gdiplus::LineJoin>(style.lineJoin));
    pen->SetAlignment(static_cast<Gdiplus::PenAlignment>(style.penAlignment));
}

// Relies on mode_ as the last UsesPatternStroking call left it, or 0 on a new drawer. The base
// call comes first because it sets a dash style that both branches below then replace.
void CLineDrawerEx::ApplyStyleToPen(Gdiplus::Pen* pen, const LineStyle& style, float scale) {
    CLineDrawer::ApplyStyleToPen(pen, style, scale);
    if (style.lineType >= 1 && style.lineType <= 8 && mode_ == 0 && style.definition.singlePen) {
        // The dash helper gets a local copy because style is const here, and the caller still
        // passes the original on to the stroker after this method returns.
        LineStyle copy = style;
        ApplyCustomDashArray(pen, copy);
    } else {
        // Clears the GDI+ dash that the base call set for types 1 to 4. With type 2 on an
        // antialiased graphics the pen would otherwise stay dotted, and the pieces stroked from
        // the pattern would be dotted a second time.
        pen->SetDashStyle(Gdiplus::DashStyleSolid);
    }
}

// Decides the route and, as a side effect, updates mode_ for the pen setup that follows. With a
// single-pen definition, type 3 on a high-speed graphics returns false and is drawn by a dashed
// pen; on an antialiased one it returns true and is stroked; type 12 returns true on both.
bool CLineDrawerEx::UsesPatternStroking(const Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                        const LineStyle& style) {
    // Any sketch parameters force stroking, active or not. This return and the next leave mode_
    // untouched, so it keeps the value from an earlier call.
    if (sketch) return true;
    if (style.lineType == 0) return false;
    // A null graphics is treated as not antialiased; it is rejected later, when the chosen route
    // tries to draw.
    const Gdiplus::SmoothingMode smoothing =
        graphics ? graphics->GetSmoothingMode() : Gdiplus::SmoothingModeDefault;
    mode_ = (smoothing == Gdiplus::SmoothingModeDefault || smoothing == Gdiplus::SmoothingModeHighSpeed ||
             smoothing == Gdiplus::SmoothingModeNone)
                ? 0
                : 1;
    // Even without antialiasing a plain pen is not enough for types above 8 or for definitions
    // that need more than one pen.
    return mode_ == 1 || style.lineType > 8 || !style.definition.singlePen;
}

// Expects a path already in paper units and a mode_ just settled by UsesPatternStroking, which is
// why the drawing operations call that first. The pen width is in millimetres to match the path.
Status CLineDrawerEx::StrokePathToGraphics(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                           const LineStyle& style, float scale,
                                           const Gdiplus::GraphicsPath& path) {
    if (!graphics) return Gdiplus::InvalidParameter;
    auto pen = StylePen(style, style.width * 1000.0f);
    ApplyStyleToPen(pen.get(), style, scale);
    const Status status = StrokePathWithPattern(graphics, nullptr, sketch, style, pen.get(), scale, &path);
    return graphics->GetLastStatus() != Gdiplus::Ok ? graphics->GetLastStatus() : status;
}

// There is no graphics to take a smoothing mode from, so mode_ is not refreshed on this route and
// the pen setup uses the value already stored. The status returned is the stroker's own.
Status CLineDrawerEx::StrokePathToSink(ILineDrawerSink* sink, const SketchParams* sketch,
                                       const LineStyle& style, float scale,
                                       const Gdiplus::GraphicsPath& path) {
    if (!sink) return Gdiplus::InvalidParameter;
    // This pen keeps the style's width in metres; the sub-pens are made in millimetres.
    auto pen = StylePen(style, style.width);
    ApplyStyleToPen(pen.get(), style, scale);
    return StrokePathWithPattern(nullptr, sink, sketch, style, pen.get(), scale, &path);
}

// The routing question must stay the first step, since it also sets mode_ for both routes. The
// fallback is reached only with a null sketch, so the base method's handover to a sketchy drawer
// is never taken from here. The other Draw overrides follow the same pattern.
Status CLineDrawerEx::DrawBezier(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                 const LineStyle& style, float scale, const D3DXVECTOR2 (&points)[4],
                                 bool closeToFirst) {
    if (!UsesPatternStroking(graphics, sketch, style))
        return CLineDrawer::DrawBezier(graphics, sketch, style, scale, points, closeToFirst);
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    BezierPath(path, points, closeToFirst, scale);
    return StrokePathToGraphics(graphics, sketch, style, scale, path);
}

Status CLineDrawerEx::DrawContour(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                  const LineStyle& style, float scale, const ContourShape& contour) {
    if (!UsesPatternStroking(graphics, sketch, style))
        return CLineDrawer::DrawContour(graphics, sketch, style, scale, contour);
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    // The shape is converted to paper units while it is added, so the stroker receives
    // millimetres.
    contour.AddToPath(&path, scale);
    return StrokePathToGraphics(graphics, sketch, style, scale, path);
}

Status CLineDrawerEx::DrawShape(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                const LineStyle& style, float scale, const CPoly2DBase& shape) {
    if (!UsesPatternStroking(graphics, sketch, style))
        return CLineDrawer::DrawShape(graphics, sketch, style, scale, shape);
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    shape.AddToPath(&path, scale);
    return StrokePathToGraphics(graphics, sketch, style, scale, path);
}

Status CLineDrawerEx::DrawPath(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                               const LineStyle& style, float scale, const Gdiplus::GraphicsPath& path) {
    if (!UsesPatternStroking(graphics, sketch, style))
        return CLineDrawer::DrawPath(graphics, sketch, style, scale, path);
    // The caller's path goes to the stroker directly, with no copy and no scaling, so it must be
    // in paper units as for the base operation.
    return StrokePathToGraphics(graphics, sketch, style, scale, path);
}

Status CLineDrawerEx::DrawExtendedLine(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                       const LineStyle& style, float scale, const D3DXVECTOR2& first,
                                       const D3DXVECTOR2& second, const Gdiplus::Region* region,
                                       bool extendBefore, bool extendBeyond) {
    if (!UsesPatternStroking(graphics, sketch, style))
        return CLineDrawer::DrawExtendedLine(graphics, sketch, style, scale, first, second, region,
                                             extendBefore, extendBeyond);
    // The extension is worked out before the path is built, so the pattern is laid along the
    // extended line and not just between the two given points.
    const auto line = ExtendedLine(graphics, region, MakeScaledPoint(first, scale),
                                   MakeScaledPoint(second, scale), extendBefore, extendBeyond);
    // As in the base operation, a line outside the bounds returns Ok without a pen being made.
    if (!line) return Gdiplus::Ok;
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    path.AddLine(line->first, line->second);
    return StrokePathToGraphics(graphics, sketch, style, scale, path);
}

Status CLineDrawerEx::DrawSegment(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                  const LineStyle& style, float scale, const D3DXVECTOR2& first,
                                  const D3DXVECTOR2& second) {
    if (!UsesPatternStroking(graphics, sketch, style))
        return CLineDrawer::DrawSegment(graphics, sketch, style, scale, first, second);
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    path.AddLine(MakeScaledPoint(first, scale), MakeScaledPoint(second, scale));
    return StrokePathToGraphics(graphics, sketch, style, scale, path);
}

Status CLineDrawerEx::DrawPolygonWithHoles(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                           const LineStyle& style, float scale,
                                           const PolygonWithHoles& polygon) {
    if (!UsesPatternStroking(graphics, sketch, style))
        return CLineDrawer::DrawPolygonWithHoles(graphics, sketch, style, scale, polygon);
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    // Outline and holes go into one path, so a single stroking pass covers the whole polygon.
    qornvis::AddPolygonWithHolesToPath(polygon, &path, scale);
    return StrokePathToGraphics(graphics, sketch, style, scale, path);
}

Status CLineDrawerEx::DrawPolygonList(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                      const LineStyle& style, float scale,
                                      const qornvis::CQVPolHolList& list) {
    if (!UsesPatternStroking(graphics, sketch, style))
        return CLineDrawer::DrawPolygonList(graphics, sketch, style, scale, list);
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    list.AddToPath(&path, scale, 0);
    return StrokePathToGraphics(graphics, sketch, style, scale, path);
}

Status CLineDrawerEx::DrawArc(Gdiplus::Graphics* graphics, const SketchParams* sketch, const LineStyle& style,
                              float scale, const persistence::util::EllipticArc& arc) {
    if (!UsesPatternStroking(graphics, sketch, style))
        return CLineDrawer::DrawArc(graphics, sketch, style, scale, arc);
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    arc.AddToPath(path, scale);
    return StrokePathToGraphics(graphics, sketch, style, scale, path);
}

// Like the other output operations, this one does not ask UsesPatternStroking: even line type 0
// goes through the stroker. A null sink is noticed only after the path has been built, in
// StrokePathToSink.
Status CLineDrawerEx::OutputBezier(ILineDrawerSink* sink, const SketchParams* sketch, const LineStyle& style,
                                   float scale, const D3DXVECTOR2 (&points)[4], bool closeToFirst) {
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    BezierPath(path, points, closeToFirst, scale);
    return StrokePathToSink(sink, sketch, style, scale, path);
}

Status CLineDrawerEx::OutputShape(ILineDrawerSink* sink, const SketchParams* sketch, const LineStyle& style,
                                  float scale, const CPoly2DBase& shape) {
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    shape.AddToPath(&path, scale);
    return StrokePathToSink(sink, sketch, style, scale, path);
}

// No conversion happens here, so the path must already be in paper units; the other output
// operations scale their geometry while building theirs.
Status CLineDrawerEx::OutputPath(ILineDrawerSink* sink, const SketchParams* sketch, const LineStyle& style,
                                 float scale, const Gdiplus::GraphicsPath& path) {
    return StrokePathToSink(sink, sketch, style, scale, path);
}

// Forwards to the virtual OutputSegment, as OutputSegmentCoords does, so overriding that one
// method changes all three.
Status CLineDrawerEx::OutputLine(ILineDrawerSink* sink, const SketchParams* sketch, const LineStyle& style,
                                 float scale, const D3DXVECTOR2& first, const D3DXVECTOR2& second) {
    return OutputSegment(sink, sketch, style, scale, first, second);
}

Status CLineDrawerEx::OutputSegmentCoords(ILineDrawerSink* sink, const SketchParams* sketch,
                                          const LineStyle& style, float scale, float x1, float y1, float x2,
                                          float y2) {
    return OutputSegment(sink, sketch, style, scale, D3DXVECTOR2(x1, y1), D3DXVECTOR2(x2, y2));
}

// The ends are in metres: (0, 0) to (5, 0) at scale 100 becomes a path from (0, 0) to (50, 0).
// With scale 0 the numbers are used unchanged.
Status CLineDrawerEx::OutputSegment(ILineDrawerSink* sink, const SketchParams* sketch, const LineStyle& style,
                                    float scale, const D3DXVECTOR2& first, const D3DXVECTOR2& second) {
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    path.AddLine(MakeScaledPoint(first, scale), MakeScaledPoint(second, scale));
    return StrokePathToSink(sink, sketch, style, scale, path);
}

// Goes through the virtual DrawSegment, so it still chooses between the plain pen and the stroked
// pattern, unlike OutputSegmentCoords.
Status CLineDrawerEx::DrawSegmentCoords(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                        const LineStyle& style, float scale, float x1, float y1, float x2,
                                        float y2) {
    return DrawSegment(graphics, sketch, style, scale, D3DXVECTOR2(x1, y1), D3DXVECTOR2(x2, y2));
}

Status CLineDrawerEx::OutputPolygonWithHoles(ILineDrawerSink* sink, const SketchParams* sketch,
                                             const LineStyle& style, float scale,
                                             const PolygonWithHoles& polygon) {
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    qornvis::AddPolygonWithHolesToPath(polygon, &path, scale);
    return StrokePathToSink(sink, sketch, style, scale, path);
}

// All polygons of the list are gathered in one path and reach the sink through a single stroking
// call, with a single status for the whole list.
Status CLineDrawerEx::OutputPolygonList(ILineDrawerSink* sink, const SketchParams* sketch,
                                        const LineStyle& style, float scale,
                                        const qornvis::CQVPolHolList& list) {
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    list.AddToPath(&path, scale, 0);
    return StrokePathToSink(sink, sketch, style, scale, path);
}

// The arc adds itself to the path at the given scale, so the sink route shares its geometry with
// DrawArc's pattern route and differs in the pen width and the target.
Status CLineDrawerEx::OutputArc(ILineDrawerSink* sink, const SketchParams* sketch, const LineStyle& style,
                                float scale, const persistence::util::EllipticArc& arc) {
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    arc.AddToPath(path, scale);
    return StrokePathToSink(sink, sketch, style, scale, path);
}
