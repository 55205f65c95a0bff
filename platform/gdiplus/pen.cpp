// Solid pens and lines. A line covers the pixels whose sample points (centres, or corners without the
// half-pixel offset modes) lie within half the pen's device width of the segment, ends cut square at
// the end points (or rounded by the discs of round caps); a pen thinner than one pixel draws one pixel wide.
// The anti-aliasing smoothing modes shade the outer pixel of that band by its distance; the others draw it
// hard. The pixels are found by stepping along the segment, a few across each step.
#include "platform/base/entry_guard.h"
#include "platform/gdiplus/draw.h"
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pixels.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace Gdiplus {

namespace DllExports {

namespace {

// Straight source over a premultiplied destination, premultiplied.
[[gnu::always_inline]] inline ARGB OverPremultiplied(ARGB src, ARGB dst) {
    // Half-transparent red, 0x80FF0000, over opaque white has sa = 128 and k = 127. Red stays 255,
    // green and blue become (255 * 127 + 127) / 255 = 127, and alpha is 128 + 127 = 255, so the
    // result is 0xFFFF7F7F.
    const uint32_t sa = src >> 24, k = 255 - sa;
    const auto channel = [&](int shift) {
        // Only the source is multiplied by its alpha, because the destination's channels already
        // carry theirs. Adding 127 before the division rounds to the nearest value.
        const uint32_t s = ((src >> shift) & 0xff) * sa, d = ((dst >> shift) & 0xff) * k;
        return (s + d + 127) / 255;
    };
    return ((sa + ((dst >> 24) * k + 127) / 255) << 24) | (channel(16) << 16) | (channel(8) << 8) |
           channel(0);
}

// Straight source over straight destination, in integers: the blend Composite computes in floats,
// rounded from the exact values.
[[gnu::always_inline]] inline ARGB Over(ARGB src, ARGB dst) {
    const uint32_t sa = src >> 24, da = dst >> 24, k = 255 - sa;
    const uint32_t weight = sa * 255 + da * k; // the result's alpha, times 255
    // Both alphas are zero here, and the division below would have no meaning.
    if (weight == 0) return 0;
    // s is the source's share of the resulting colour. With both alphas at 128, weight is 128 *
    // 255 + 128 * 127 = 48896, so s is about 0.67 and the resulting alpha is 192.
    const float s = static_cast<float>(sa * 255) / static_cast<float>(weight), d = 1 - s;
    const auto channel = [&](int shift) {
        return static_cast<uint32_t>(((src >> shift) & 0xff) * s + ((dst >> shift) & 0xff) * d + 0.5f);
    };
    return (((weight + 127) / 255) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// Calls visit(x, y, d, ends) for the pixels whose sample points may lie within half + 0.5 of the
// segment from a to b (not a point), with d their distance from the line: along the major axis, the
// few pixels across it within (half + 0.5) / cos of the line, so a thin line costs a few pixels per
// step. ends is set near the end points, where a sample may project beyond the segment.
template <class Visit>
void AlongSegment(double ax, double ay, double bx, double by, double half, double offset, double width,
                  double height, Visit&& visit) {
    const double dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    // From here u runs along the longer axis and v across it, so one loop serves both directions.
    // du is not zero because the segment is not a point, and the slope stays between -1 and 1.
    const double au = xMajor ? ax : ay, av = xMajor ? ay : ax, du = xMajor ? dx : dy, dv = xMajor ? dy : dx;
    // cosine turns a distance measured along v into one at right angles to the line. At 45 degrees
    // a pixel 1 away along v is only about 0.71 from the line, so the search across has to widen
    // by the same factor.
    const double slope = dv / du, cosine = std::fabs(du) / len, across = (half + 0.5) / cosine;
    const double reach = half + 1, uEnd = xMajor ? width : height, vEnd = xMajor ? height : width;
    const double lo = std::min(au, au + du), hi = std::max(au, au + du);
    // A sample's projection lies within (half + 0.5) / len of its column's: columns further than
    // half + 0.5 from both ends are inside.
    const double inLo = lo + half + 0.5, inHi = hi - half - 0.5;
    // Clamping to the image here and in v0 and v1 lets visit convert to unsigned coordinates and
    // address pixels without a range check of its own.
    const double u0 = std::max(0.0, std::floor(lo - reach)), u1 = std::min(uEnd, std::ceil(hi + reach));
    for (double u = u0; u < u1; ++u) {
        const double uc = u + offset, line = av + (uc - au) * slope;
        const bool ends = !(uc >= inLo && uc <= inHi);
        // A horizontal line at y = 10 with half = 0.5 and no offset visits rows 9, 10 and 11 at
        // distances 1, 0 and 1. The outer two get no coverage in plot, so one row is drawn.
        const double v0 = std::max(0.0, std::ceil(line - across - offset));
        const double v1 = std::min(vEnd - 1, std::floor(line + across - offset));
        for (double v = v0; v <= v1; ++v) {
            const double d = std::fabs(v + offset - line) * cosine;
            if (xMajor)
                visit(static_cast<UINT>(u), static_cast<UINT>(v), d, ends);
            else
                visit(static_cast<UINT>(v), static_cast<UINT>(u), d, ends);
        }
    }
}

// Maps the end points to device space, then hands the pixels near the segment to plot, which
// decides coverage and blends. A segment of no length takes its own path at the end. Callers must
// have checked the image and its lock.
void Segment(GpGraphics& g, const GpPen& pen, double x1, double y1, double x2, double y2) {
    const auto& m = g.world;
    const double det = m.Determinant();
    // A world matrix that flattens everything to a line or a point draws nothing.
    if (det == 0 || !std::isfinite(det)) return;
    const double ax = m.m11 * x1 + m.m21 * y1 + m.dx, ay = m.m12 * x1 + m.m22 * y1 + m.dy;
    const double bx = m.m11 * x2 + m.m21 * y2 + m.dx, by = m.m12 * x2 + m.m22 * y2 + m.dy;
    // Coordinates can still overflow with a finite determinant. They must be finite before they
    // become loop limits and pixel indexes.
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
    // The square root of the determinant is the mean scale of the matrix: width 3 under a scale of
    // 2 has determinant 4 and gives half = 3. Stretching one axis by 4 also gives a factor of 2,
    // whatever the line's direction. The minimum of 1 makes thin pens one pixel wide.
    const double half = std::max(1.0, pen.width * std::sqrt(std::fabs(det))) / 2;
    const bool smooth = g.smoothing == SmoothingModeAntiAlias || g.smoothing == SmoothingModeHighQuality ||
                        g.smoothing == SmoothingModeAntiAlias8x8;
    const double offset =
        (g.pixelOffset == PixelOffsetModeHalf || g.pixelOffset == PixelOffsetModeHighQuality) ? 0.5 : 0.0;
    auto& frame = g.image->Active();
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const bool direct = frame.format == PixelFormat32bppARGB;
    const bool premultiplied = frame.format == PixelFormat32bppPARGB;
    const bool over = g.compositing == CompositingModeSourceOver;
    const UINT penAlpha = pen.color >> 24;
    const ARGB ink = pen.color & 0x00ffffff;
    BYTE* const scan0 = frame.scan0;
    const ptrdiff_t stride = frame.stride;
    // By value: the pixel stores may alias anything reached through a reference.
    const bool roundStart = pen.startCap == LineCapRound, roundEnd = pen.endCap == LineCapRound;
    const auto plot = [=, &frame](UINT x, UINT y, double d, bool ends) {
        if (ends) {
            // Beyond a flat end nothing; beyond a round one the disc of the half width about the end
            // point (a point keeps its disc).
            const double rx = x + offset - ax, ry = y + offset - ay;
            // along is the projection times the segment's length, so it is below 0 before the
            // start and above len2 past the end.
            const double along = rx * dx + ry * dy;
            if (len2 == 0 || (along < 0 && roundStart)) {
                d = std::sqrt(rx * rx + ry * ry);
            } else if (along > len2 && roundEnd) {
                const double qx = x + offset - bx, qy = y + offset - by;
                d = std::sqrt(qx * qx + qy * qy);
            } else if (along < 0 || along > len2) {
                return;
            }
        }
        // With half = 1.5 a smoothed pixel is full up to d = 1, half covered at 1.5 and empty at
        // 2. Without smoothing it is full up to 1.5 and empty beyond.
        const double coverage = smooth ? std::min(half + 0.5 - d, 1.0) : (d <= half ? 1.0 : 0.0);
        if (coverage <= 0) return;
        const auto alpha = static_cast<ARGB>(penAlpha * coverage + 0.5);
        // Blending ink of alpha 0 would change nothing. When the source is copied instead, the
        // pixel is still written, because its old value has to be replaced.
        if (alpha == 0 && over) return;
        const ARGB src = (alpha << 24) | ink;
        BYTE* bytes = scan0 + static_cast<ptrdiff_t>(y) * stride;
        ARGB pixel;
        // The blend works on the stored premultiplied values directly, so the pixel is not
        // converted to straight alpha and back. Copying into this format goes through the general
        // route below.
        if (premultiplied && over) {
            std::memcpy(&pixel, bytes + 4 * static_cast<size_t>(x), 4);
            pixel = OverPremultiplied(src, pixel);
            std::memcpy(bytes + 4 * static_cast<size_t>(x), &pixel, 4);
            return;
        }
        if (direct)
            std::memcpy(&pixel, bytes + 4 * static_cast<size_t>(x), 4);
        else
            platform::gdiplus::detail::DecodeRow(bytes, frame.format, frame.palette, x, 1, &pixel);
        // Opaque ink and ink over nothing need no blending.
        if (!over || alpha == 255 || (pixel >> 24) == 0)
            pixel = src;
        else
            pixel = Over(src, pixel);
        if (direct)
            std::memcpy(bytes + 4 * static_cast<size_t>(x), &pixel, 4);
        else
            platform::gdiplus::detail::EncodeRow(&pixel, 1, bytes, frame.format, x);
    };
    if (len2 > 0) {
        // The rows of a short segment lie far apart in memory: ask for all of them before the first
        // is needed, so that their loads overlap.
        // One request per row, where the line crosses it.
        const UINT bits = GetPixelFormatSize(frame.format);
        const double reach = half + 1;
        const double y0 = std::max(0.0, std::floor(std::min(ay, by) - reach));
        const double y1 = std::min<double>(frame.height, std::ceil(std::max(ay, by) + reach));
        const double xLo = std::max(0.0, std::min(ax, bx)),
                     xHi = std::min(frame.width - 1.0, std::max(ax, bx));
        // The change in x from one row to the next. A horizontal segment has none and would
        // otherwise divide by zero.
        const double step = dy != 0 ? dx / dy : 0;
        // xLo exceeds xHi when the segment lies wholly to the left or right of the image. The test
        // also protects std::clamp, which needs its limits in order.
        for (double y = y0; y < y1 && xLo <= xHi; ++y) {
            const double x = std::clamp(ax + (y + offset - ay) * step, xLo, xHi);
            // Only a hint: it asks for the cache line with the intent to write and changes no
            // pixel. The column is turned into bytes through the format's bits, so x = 5 at 24
            // bits is byte 15 of the row.
            __builtin_prefetch(
                scan0 + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * bits / 8, 1);
        }
        AlongSegment(ax, ay, bx, by, half, offset, frame.width, frame.height, plot);
        return;
    }
    // A point: the disc of the pen's half width around it.
    const double reach = half + 1;
    // Visits the square around the point. The distance of 0 passed to plot is a placeholder: with
    // ends set and len2 zero, plot works out the real distance from the point.
    for (double y = std::max(0.0, std::floor(ay - reach));
         y < std::min<double>(frame.height, std::ceil(ay + reach)); ++y)
        for (double x = std::max(0.0, std::floor(ax - reach));
             x < std::min<double>(frame.width, std::ceil(ax + reach)); ++x)
            plot(static_cast<UINT>(x), static_cast<UINT>(y), 0, true);
}

} // namespace

GpStatus WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
    if (!pen) return InvalidParameter;
    *pen = nullptr;
    // The negated comparison refuses NaN as well as negative widths. Zero is allowed and draws one
    // pixel wide.
    if (!(width >= 0) || (unit != UnitWorld && unit != UnitPixel)) return InvalidParameter;
    *pen = new (std::nothrow) GpPen;
    if (!*pen) return OutOfMemory;
    (*pen)->color = color;
    (*pen)->width = width;
    (*pen)->unit = unit;
    return Ok;
}

GpStatus WINAPI GdipDeletePen(GpPen* pen) {
    if (!pen) return InvalidParameter;
    delete pen;
    return Ok;
}

GpStatus WINAPI GdipGetPenColor(GpPen* pen, ARGB* color) {
    if (!pen || !color) return InvalidParameter;
    *color = pen->color;
    return Ok;
}

GpStatus WINAPI GdipGetPenWidth(GpPen* pen, REAL* width) {
    if (!pen || !width) return InvalidParameter;
    *width = pen->width;
    return Ok;
}

GpStatus WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!graphics || !pen || !graphics->image) return InvalidParameter;
        // While the image is locked its pixels must not be drawn on, so the call fails before any
        // of them changes.
        if (graphics->image->lock.active) return WrongState;
        // Segment handles only plain pens in world units without a clip. Anything else goes to
        // GdipDrawLines, which tests the same conditions and strokes through cairo, so the two
        // functions do not call each other in a circle.
        if (!pen->Plain() || pen->unit != UnitWorld || graphics->clip) {
            const PointF points[2] = {{x1, y1}, {x2, y2}};
            return GdipDrawLines(graphics, pen, points, 2);
        }
        Segment(*graphics, *pen, x1, y1, x2, y2);
        return Ok;
    });
}

GpStatus WINAPI GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!graphics || !pen || !graphics->image || !points || count < 2) return InvalidParameter;
        if (graphics->image->lock.active) return WrongState;
        // Joins need the whole polyline at once.
        if (!pen->Plain() || pen->unit != UnitWorld || count > 2 || graphics->clip)
            return platform::gdiplus::detail::StrokePath(
                *graphics, *pen,
                [&](_cairo* cr) {
                    cairo_move_to(cr, points[0].X, points[0].Y);
                    for (INT i = 1; i < count; ++i)
                        cairo_line_to(cr, points[i].X, points[i].Y);
                },
                false);
        // Only two points get this far, so the loop draws a single segment.
        for (INT i = 0; i + 1 < count; ++i)
            Segment(*graphics, *pen, points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y);
        return Ok;
    });
}

GpStatus WINAPI GdipSetPenColor(GpPen* pen, ARGB color) {
    if (!pen) return InvalidParameter;
    pen->color = color;
    return Ok;
}

GpStatus WINAPI GdipSetPenWidth(GpPen* pen, REAL width) {
    if (!pen || !(width >= 0)) return InvalidParameter;
    pen->width = width;
    return Ok;
}

namespace {
bool ValidCap(LineCap cap) {
    // The caps form two separate ranges, plain caps and anchors. Values between or beyond them are
    // refused.
    return (cap >= LineCapFlat && cap <= LineCapTriangle) ||
           (cap >= LineCapNoAnchor && cap <= LineCapArrowAnchor);
}
bool ValidDashCap(DashCap cap) {
    return cap == DashCapFlat || cap == DashCapRound || cap == DashCapTriangle;
}
} // namespace

// Generates a setter and getter pair for one field of the pen. valid is an expression pasted into
// the setter, so it has to refer to the parameter by the name value. A refused value leaves the
// field unchanged.
#define WQ5_PEN_PROPERTY(Name, Type, field, valid)                                                           \
    GpStatus WINAPI GdipSetPen##Name(GpPen* pen, Type value) {                                               \
        if (!pen || !(valid)) return InvalidParameter;                                                       \
        pen->field = value;                                                                                  \
        return Ok;                                                                                           \
    }                                                                                                        \
    GpStatus WINAPI GdipGetPen##Name(GpPen* pen, Type* value) {                                              \
        if (!pen || !value) return InvalidParameter;                                                         \
        *value = pen->field;                                                                                 \
        return Ok;                                                                                           \
    }

// The first argument completes the exported names, here GdipSetPenStartCap and GdipGetPenStartCap,
// and so must match them exactly.
WQ5_PEN_PROPERTY(StartCap, GpLineCap, startCap, ValidCap(value))
WQ5_PEN_PROPERTY(EndCap, GpLineCap, endCap, ValidCap(value))
WQ5_PEN_PROPERTY(DashCap197819, GpDashCap, dashCap, ValidDashCap(value))
WQ5_PEN_PROPERTY(LineJoin, GpLineJoin, lineJoin, value >= LineJoinMiter && value <= LineJoinMiterClipped)
WQ5_PEN_PROPERTY(MiterLimit, REAL, miterLimit, std::isfinite(value))
WQ5_PEN_PROPERTY(Mode, GpPenAlignment, alignment, value == PenAlignmentCenter || value == PenAlignmentInset)
WQ5_PEN_PROPERTY(DashOffset, REAL, dashOffset, std::isfinite(value))
#undef WQ5_PEN_PROPERTY

GpStatus WINAPI GdipSetPenLineCap197819(GpPen* pen, GpLineCap startCap, GpLineCap endCap, GpDashCap dashCap) {
    // All three values are checked before the first is stored, so a bad one cannot leave the pen
    // half changed.
    if (!pen || !ValidCap(startCap) || !ValidCap(endCap) || !ValidDashCap(dashCap)) return InvalidParameter;
    pen->startCap = startCap, pen->endCap = endCap, pen->dashCap = dashCap;
    return Ok;
}

GpStatus WINAPI GdipSetPenDashStyle(GpPen* pen, GpDashStyle style) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!pen || style < DashStyleSolid || style > DashStyleCustom) return InvalidParameter;
        // A custom style needs a pattern, so a pen without one gets a single entry of one pen
        // width. The pattern is set before the style: if the allocation throws, the old style
        // remains. Switching to another style keeps the pattern for a later return to custom.
        if (style == DashStyleCustom && pen->dashPattern.empty()) pen->dashPattern = {1};
        pen->dashStyle = style;
        return Ok;
    });
}

GpStatus WINAPI GdipGetPenDashStyle(GpPen* pen, GpDashStyle* style) {
    if (!pen || !style) return InvalidParameter;
    *style = pen->dashStyle;
    return Ok;
}

// A custom pattern: dash and gap lengths in pen widths, all positive.
GpStatus WINAPI GdipSetPenDashArray(GpPen* pen, const REAL* dash, INT count) {
    if (!pen || !dash || count <= 0) return InvalidParameter;
    for (INT i = 0; i < count; ++i)
        if (!(dash[i] > 0) || !std::isfinite(dash[i])) return InvalidParameter;
    // The whole array has been checked by now, so a bad entry leaves the old pattern and style in
    // place. Setting a pattern also switches the style to custom, with no separate call needed.
    pen->dashPattern.assign(dash, dash + count);
    pen->dashStyle = DashStyleCustom;
    return Ok;
}

// The pattern of the current style (the built-in ones too), in pen widths.
GpStatus WINAPI GdipGetPenDashCount(GpPen* pen, INT* count) {
    if (!pen || !count) return InvalidParameter;
    *count = static_cast<INT>(platform::gdiplus::detail::DashPattern(*pen).size());
    return Ok;
}

GpStatus WINAPI GdipGetPenDashArray(GpPen* pen, REAL* dash, INT count) {
    if (!pen || !dash) return InvalidParameter;
    const std::vector<REAL> pattern = platform::gdiplus::detail::DashPattern(*pen);
    // The count must equal what GdipGetPenDashCount reports for the current style. Changing the
    // style in between can change that number.
    if (count != static_cast<INT>(pattern.size())) return InvalidParameter;
    std::copy(pattern.begin(), pattern.end(), dash);
    return Ok;
}

} // namespace DllExports

Pen::Pen(const Color& color, REAL width) {
    // The width is in world units, which lets a pen that is otherwise plain take the direct route
    // in GdipDrawLine. On failure nativePen is null and later calls return InvalidParameter.
    lastResult = GdipCreatePen1(color.GetValue(), width, UnitWorld, &nativePen);
}

Pen::~Pen() {
    if (nativePen) GdipDeletePen(nativePen);
}

Status Pen::GetColor(Color* color) const {
    if (!color) return SetStatus(InvalidParameter);
    ARGB argb = 0;
    const Status s = SetStatus(GdipGetPenColor(nativePen, &argb));
    // The caller's colour is written only on success and otherwise keeps its old value.
    if (s == Ok) *color = Color(argb);
    return s;
}

REAL Pen::GetWidth() const {
    // This is also the result of a failed call, so a width of 0 needs GetLastStatus to tell the
    // two apart.
    REAL width = 0;
    SetStatus(GdipGetPenWidth(nativePen, &width));
    return width;
}

Status Pen::SetColor(const Color& color) {
    return SetStatus(GdipSetPenColor(nativePen, color.GetValue()));
}
Status Pen::SetWidth(REAL width) {
    return SetStatus(GdipSetPenWidth(nativePen, width));
}

// Name is the method's name and Flat the ending of the exported function, which differ for some
// properties: SetAlignment calls GdipSetPenMode. Default is what the getter returns when the call
// fails.
#define WQ5_PEN_ACCESSORS(Name, Flat, Type, Default)                                                         \
    Status Pen::Set##Name(Type value) {                                                                      \
        return SetStatus(GdipSetPen##Flat(nativePen, value));                                                \
    }                                                                                                        \
    Type Pen::Get##Name() const {                                                                            \
        Type value = Default;                                                                                \
        SetStatus(GdipGetPen##Flat(nativePen, &value));                                                      \
        return value;                                                                                        \
    }
// The pairs must agree with the flat functions defined above, both in the ending and in the value
// type.
WQ5_PEN_ACCESSORS(StartCap, StartCap, LineCap, LineCapFlat)
WQ5_PEN_ACCESSORS(EndCap, EndCap, LineCap, LineCapFlat)
WQ5_PEN_ACCESSORS(DashCap, DashCap197819, DashCap, DashCapFlat)
WQ5_PEN_ACCESSORS(LineJoin, LineJoin, LineJoin, LineJoinMiter)
WQ5_PEN_ACCESSORS(MiterLimit, MiterLimit, REAL, 0)
WQ5_PEN_ACCESSORS(Alignment, Mode, PenAlignment, PenAlignmentCenter)
WQ5_PEN_ACCESSORS(DashOffset, DashOffset, REAL, 0)
WQ5_PEN_ACCESSORS(DashStyle, DashStyle, DashStyle, DashStyleSolid)
#undef WQ5_PEN_ACCESSORS

Status Pen::SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap) {
    return SetStatus(GdipSetPenLineCap197819(nativePen, startCap, endCap, dashCap));
}

Status Pen::SetDashPattern(const REAL* dashArray, INT count) {
    return SetStatus(GdipSetPenDashArray(nativePen, dashArray, count));
}

INT Pen::GetDashPatternCount() const {
    INT count = 0;
    SetStatus(GdipGetPenDashCount(nativePen, &count));
    return count;
}

Status Pen::GetDashPattern(REAL* dashArray, INT count) const {
    return SetStatus(GdipGetPenDashArray(nativePen, dashArray, count));
}

Status Pen::GetLastStatus() const {
    // The status is copied before it is cleared, so each failure is reported once.
    const Status s = lastResult;
    lastResult = Ok;
    return s;
}

Status Pen::SetStatus(Status status) const {
    // Only failures are stored, and a later one replaces an earlier one. The member can be written
    // from const getters, which is how they record their errors too.
    if (status != Ok) lastResult = status;
    return status;
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    // A null pen wrapper is passed on as a null handle and comes back as InvalidParameter.
    // SetStatus here belongs to Graphics, so a drawing error is recorded there and not in the pen.
    return SetStatus(GdipDrawLine(nativeGraphics, pen ? pen->nativePen : nullptr, x1, y1, x2, y2));
}

Status Graphics::DrawLine(const Pen* pen, const PointF& a, const PointF& b) {
    return DrawLine(pen, a.X, a.Y, b.X, b.Y);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
    return SetStatus(GdipDrawLines(nativeGraphics, pen ? pen->nativePen : nullptr, points, count));
}

} // namespace Gdiplus
