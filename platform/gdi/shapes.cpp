// Pixels, lines and shapes: one-pixel lines are stepped here (the end point left out, as GDI does);
// fills and wide lines are rasterised by cairo into aliased masks.
#include "platform/gdi/canvas.h"
#include "platform/gdi/metafile_internal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

using namespace platform::gdi;
using platform::gdi::detail::Canvas;
using platform::gdi::detail::DcObject;
using platform::gdi::detail::Mask;
using platform::gdi::detail::MetaCall;
using platform::gdi::detail::MetaOp;
using platform::gdi::detail::PenObject;

namespace {

// The DC's pen resolved to what the drawing code needs: a width of at least 1 and the final
// colour. The default is an invisible pen, which PenOf returns for a missing pen and for PS_NULL.
struct Pen {
    bool visible = false;
    int style = PS_SOLID;
    int width = 1;
    uint32_t rgb = 0;
};

Pen PenOf(const DcObject& dc) {
    Pen p;
    const auto* pen = detail::FindAs<PenObject>(dc.pen, OBJ_PEN);
    if (!pen || pen->style == PS_NULL) return p;
    p.visible = true;
    p.style = pen->style;
    p.width = std::max(pen->width, 1);
    p.rgb = detail::RgbOf(pen->dcPen ? dc.dcPenColor : pen->color);
    return p;
}

// On and off lengths of the styled cosmetic pens.
const std::vector<int>& Pattern(int style) {
    // Lengths alternate, on first, so an even index is drawn and an odd one is a gap. Solid is the
    // empty list, which gives ThinLine a period of 0 and so no gaps. The lists are static, so the
    // returned reference stays valid.
    static const std::vector<int> solid{}, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
        dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashDot;
    case PS_DASHDOTDOT:
        return dashDotDot;
    default:
        return solid;
    }
}

// A one-pixel line in bitmap coordinates, end point excluded; the pattern continues across the
// segments of one call through `step`.
void ThinLine(const Canvas& canvas, const DcObject& dc, const Pen& pen, POINT a, POINT b, int& step) {
    const std::vector<int>& pattern = Pattern(pen.style);
    int period = 0;
    for (int n : pattern)
        period += n;
    const uint32_t bk = detail::RgbOf(dc.bkColor);
    // Integer line stepping (Bresenham): err weighs the two axes, and one turn may move both. From
    // (0,0) to (4,2) dx is 4, dy is 2 and err starts at 2; the pixels are (0,0), (1,0), (2,1) and
    // (3,1), and the loop stops at (4,2) without plotting it. Equal end points plot nothing.
    const LONG dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    LONG err = dx - dy, x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        bool on = true;
        if (period) {
            // Finds the pattern entry that step falls into. For PS_DASH (18 on, 6 off) step 20
            // passes the first entry with 2 left over, which lies in the second, so the pixel is a
            // gap; step 24 begins a new dash.
            int at = step % period;
            for (size_t k = 0; k < pattern.size(); ++k) {
                if (at < pattern[k]) {
                    on = k % 2 == 0;
                    break;
                }
                at -= pattern[k];
            }
        }
        // Gaps show the background colour in OPAQUE mode, copied whatever the DC's rop2 is; in any
        // other mode they leave the bitmap alone.
        if (on)
            detail::Plot(canvas, x, y, pen.rgb, dc.rop2);
        else if (dc.bkMode == OPAQUE)
            detail::Plot(canvas, x, y, bk, R2_COPYPEN);
        // Counts gaps as well as drawn pixels, so the pattern keeps its phase into the next
        // segment.
        ++step;
        const LONG e2 = 2 * err;
        if (e2 > -dy) err -= dy, x += sx;
        if (e2 < dx) err += dx, y += sy;
    }
}

// Needs at least one point, as pts[0] is read without a check. The extra 1 makes the box
// half-open: points (2,3) and (5,7) with grow 0 give (2,3)-(6,8).
RECT BoxOf(const POINT* pts, int n, LONG grow) {
    RECT r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (int i = 1; i < n; ++i) {
        r.left = std::min(r.left, pts[i].x);
        r.top = std::min(r.top, pts[i].y);
        r.right = std::max(r.right, pts[i].x);
        r.bottom = std::max(r.bottom, pts[i].y);
    }
    return {r.left - grow, r.top - grow, r.right + grow + 1, r.bottom + grow + 1};
}

// A wide pen's stroke through the points (bitmap coordinates, pixel centres), round caps and joins.
void WideStroke(const Canvas& canvas, const DcObject& dc, const Pen& pen, const std::vector<POINT>& pts,
                bool closed) {
    if (pts.size() < 2) return;
    const RECT box = BoxOf(pts.data(), static_cast<int>(pts.size()), pen.width);
    const Mask mask = detail::Rasterise(canvas, box, false, false, [&](cairo_t* cr) {
        cairo_set_line_width(cr, pen.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Pixel centres lie at .5 in cairo's coordinates, so the shift puts the stroke in the
        // middle of the pixels that the points name.
        cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
        for (size_t i = 1; i < pts.size(); ++i)
            cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
        if (closed) cairo_close_path(cr);
    });
    detail::FillMask(canvas, mask, pen.rgb, dc.rop2);
}

void Outline(const Canvas& canvas, const DcObject& dc, const Pen& pen, const std::vector<POINT>& pts,
             bool closed) {
    if (!pen.visible || pts.size() < 2) return;
    // Wide pens are drawn solid, since WideStroke does not read the style; patterns belong to
    // one-pixel lines.
    if (pen.width > 1) {
        WideStroke(canvas, dc, pen, pts, closed);
        return;
    }
    // One counter for the whole outline carries the dash pattern round the corners. It starts at 0
    // in each call, so successive LineTo calls each begin a new dash, while the segments of one
    // Polyline do not.
    int step = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        ThinLine(canvas, dc, pen, pts[i], pts[i + 1], step);
    // Each segment leaves out its end point and the next one plots it as its start, so a corner is
    // plotted once. This matters for modes such as R2_XORPEN, where a second plot undoes the
    // first. The closing segment also plots the last point, which an open outline leaves out.
    if (closed) ThinLine(canvas, dc, pen, pts.back(), pts.front(), step);
}

std::vector<POINT> ToBitmap(const Canvas& canvas, const POINT* pts, int n) {
    std::vector<POINT> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = canvas.ToBitmap(pts[i].x, pts[i].y);
    return out;
}

// The interior of a polygon path at integer vertices: the pixels whose centres lie inside.
void FillPolygons(const Canvas& canvas, const DcObject& dc, const std::vector<std::vector<POINT>>& polys) {
    uint32_t rgb;
    if (!detail::BrushColor(&dc, dc.brush, &rgb)) return;
    // Starts inside out, so that the first figure sets every side. If all figures are empty it
    // stays so, and the test below returns before rasterising.
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const auto& p : polys) {
        if (p.empty()) continue;
        const RECT b = BoxOf(p.data(), static_cast<int>(p.size()), 0);
        box = {std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
               std::max(box.bottom, b.bottom)};
    }
    if (box.left >= box.right) return;
    const Mask mask = detail::Rasterise(canvas, box, true, dc.polyFillMode == WINDING, [&](cairo_t* cr) {
        // All figures go into one path, so the DC's fill mode decides about overlaps: without
        // WINDING an inner figure cuts a hole, which filling them one by one could not do. The
        // vertices get no 0.5 shift: a square from 0 to 4 holds the centres 0.5 to 3.5, so pixels
        // 0 to 3 are filled.
        for (const auto& p : polys) {
            if (p.size() < 3) continue;
            cairo_move_to(cr, p[0].x, p[0].y);
            for (size_t i = 1; i < p.size(); ++i)
                cairo_line_to(cr, p[i].x, p[i].y);
            cairo_close_path(cr);
        }
    });
    detail::FillMask(canvas, mask, rgb, dc.rop2);
}

RECT Ordered(const Canvas& canvas, int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const POINT a = canvas.ToBitmap(l, t), c = canvas.ToBitmap(r, b);
    return {a.x, a.y, c.x, c.y};
}

// An ellipse in the box through pixel centres when stroked, or over pixel centres when filled.
void EllipsePath(cairo_t* cr, const RECT& r, double inset) {
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double rx = (r.right - r.left) / 2.0 - inset, ry = (r.bottom - r.top) / 2.0 - inset;
    // Also keeps a zero scale from cairo, which would put the context into an error state.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // A unit circle under the scaled matrix becomes the ellipse. The restore below keeps the path
    // but drops the scale, so a later stroke has an even width. Box 0..10 with inset 0.5 gives
    // centre 5 and radius 4.5: a one-pixel stroke then covers 0 to 1 at the left.
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
}

} // namespace

// --- Pixels

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    // While the DC records, the call is stored instead of drawn, and the requested colour is the
    // answer, as there is no pixel to read back.
    if (MetaCall call{hdc, MetaOp::SetPixel}) {
        call.Point(x, y);
        call->values = {static_cast<INT>(color & 0xFFFFFF)};
        return color & 0xFFFFFF;
    }
    COLORREF result = CLR_INVALID;
    detail::WithCanvas(hdc, [&](DcObject&, Canvas& canvas) {
        const POINT p = canvas.ToBitmap(x, y);
        bool inside = false;
        // The callback runs only for the part of the run inside the clip, so a run of one pixel
        // serves as a visibility test.
        detail::ForClippedRuns(canvas, p.y, p.x, p.x + 1, [&](LONG, LONG) { inside = true; });
        if (!inside) return;
        detail::Plot(canvas, p.x, p.y, detail::RgbOf(color), R2_COPYPEN);
        const auto& b = *canvas.bitmap;
        // Reads the pixel back, so the answer is the colour the bitmap could hold, which at a low
        // depth can differ from the one asked for.
        result = detail::ColorRefOf(detail::DecodeRaw(b, detail::ReadRaw(b, p.x, p.y)) & 0xFFFFFF);
    });
    return result;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    Canvas canvas;
    if (!detail::MakeCanvas(dc, &canvas)) return CLR_INVALID;
    const POINT p = canvas.ToBitmap(x, y);
    bool inside = false;
    detail::ForClippedRuns(canvas, p.y, p.x, p.x + 1, [&](LONG, LONG) { inside = true; });
    if (!inside) return CLR_INVALID;
    // The screen is read with the windows on it.
    const detail::BitmapObject& b = dc->screen ? *detail::ScreenSource() : *canvas.bitmap;
    // The screen source need not be the bitmap the canvas was made for, so the position is tested
    // against the bitmap that is read.
    if (p.x >= b.width || p.y >= b.height) return CLR_INVALID;
    return detail::ColorRefOf(detail::DecodeRaw(b, detail::ReadRaw(b, p.x, p.y)) & 0xFFFFFF);
}

// --- Lines

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc) return FALSE;
    // Handed out before it is overwritten. The position stays in the caller's coordinates and is
    // converted only when a line is drawn.
    if (previous) *previous = dc->position;
    dc->position = {x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc || !position) return FALSE;
    *position = dc->position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    if (MetaCall call{hdc, MetaOp::LineTo}) {
        call.Point(x, y);
        // The position moves while recording too, so that a later GetCurrentPositionEx answers the
        // same as after a drawn line.
        call.Dc().position = {x, y};
        return TRUE;
    }
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        Outline(canvas, dc, PenOf(dc), {canvas.ToBitmap(dc.position.x, dc.position.y), canvas.ToBitmap(x, y)},
                false);
        dc.position = {x, y};
    });
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    if (MetaCall call{hdc, MetaOp::Polyline}) {
        call.Points(points, count);
        return TRUE;
    }
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        Outline(canvas, dc, PenOf(dc), ToBitmap(canvas, points, count), false);
    });
}

BOOL PolylineTo(HDC hdc, const POINT* points, int count) {
    if (!points || count < 1) return FALSE;
    if (MetaCall call{hdc, MetaOp::PolylineTo}) {
        call.Points(points, count);
        call.Dc().position = points[count - 1];
        return TRUE;
    }
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        // The current position is the first vertex, so a single given point is enough for a line.
        std::vector<POINT> pts{canvas.ToBitmap(dc.position.x, dc.position.y)};
        for (int i = 0; i < count; ++i)
            pts.push_back(canvas.ToBitmap(points[i].x, points[i].y));
        Outline(canvas, dc, PenOf(dc), pts, false);
        dc.position = points[count - 1];
    });
}

// --- Shapes

namespace {
// Shapes given by two corners.
BOOL RecordBox(MetaCall& call, int left, int top, int right, int bottom) {
    call.Point(left, top);
    call.Point(right, bottom);
    return TRUE;
}
} // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    if (MetaCall call{hdc, MetaOp::Rectangle}) return RecordBox(call, left, top, right, bottom);
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        // The right and bottom edges are left out. For a box (0,0)-(10,5) in bitmap coordinates
        // the outline runs through (0,0), (9,0), (9,4) and (0,4), and with a pen the fill covers x
        // 1 to 8 and y 1 to 3. The fill comes first, so the inner half of a wide pen lies over it.
        const RECT r = Ordered(canvas, left, top, right, bottom);
        const Pen pen = PenOf(dc);
        uint32_t rgb;
        if (detail::BrushColor(&dc, dc.brush, &rgb)) {
            // Without a pen the filled area is one pixel smaller on the right and at the bottom.
            const RECT inside = pen.visible ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                            : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
            detail::FillBrushBox(canvas, dc, dc.brush, inside, rgb, dc.rop2);
        }
        if (!pen.visible || r.right - r.left < 1 || r.bottom - r.top < 1) return;
        if (pen.width > 1) {
            Outline(
                canvas, dc, pen,
                {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}},
                true);
            return;
        }
        Outline(canvas, dc, pen,
                {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}},
                true);
    });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    if (MetaCall call{hdc, MetaOp::RoundRect}) {
        call->values = {width, height};
        return RecordBox(call, left, top, right, bottom);
    }
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        const RECT r = Ordered(canvas, left, top, right, bottom);
        // width and height are the full axes of the corner ellipse, halved to radii and held to
        // the box: width 30 in a box 20 wide gives rx 10, so the arcs meet in the middle.
        const double rx = std::min(width, static_cast<int>(r.right - r.left)) / 2.0;
        const double ry = std::min(height, static_cast<int>(r.bottom - r.top)) / 2.0;
        const auto path = [&](cairo_t* cr, double inset) {
            const double l = r.left + inset, t = r.top + inset, rr = r.right - inset, b = r.bottom - inset;
            const double x = std::max(rx - inset, 0.0), y = std::max(ry - inset, 0.0);
            if (x <= 0 || y <= 0) {
                cairo_rectangle(cr, l, t, rr - l, b - t);
                return;
            }
            const auto corner = [&](double cx, double cy, double a0) {
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_scale(cr, x, y);
                cairo_arc(cr, 0, 0, 1, a0, a0 + std::numbers::pi / 2);
                cairo_restore(cr);
            };
            // Angles grow clockwise as y points down, and -pi/2 is the top. cairo_arc first draws
            // a line from the current point to the start of the arc, so taking the corners in
            // clockwise order yields the straight sides, and closing the path adds the top one.
            corner(rr - x, t + y, -std::numbers::pi / 2);
            corner(rr - x, b - y, 0);
            corner(l + x, b - y, std::numbers::pi / 2);
            corner(l + x, t + y, std::numbers::pi);
            cairo_close_path(cr);
        };
        uint32_t rgb;
        if (detail::BrushColor(&dc, dc.brush, &rgb)) {
            const Mask m = detail::Rasterise(canvas, r, true, true, [&](cairo_t* cr) { path(cr, 0); });
            detail::FillMask(canvas, m, rgb, dc.rop2);
        }
        const Pen pen = PenOf(dc);
        if (!pen.visible) return;
        const Mask m = detail::Rasterise(canvas, r, false, false, [&](cairo_t* cr) {
            // The path is inset by half the pen's width, so the outer edge of the stroke falls on
            // the box and the mask needs no more room than r.
            cairo_set_line_width(cr, pen.width);
            path(cr, pen.width / 2.0);
        });
        detail::FillMask(canvas, m, pen.rgb, dc.rop2);
    });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    if (MetaCall call{hdc, MetaOp::Ellipse}) return RecordBox(call, left, top, right, bottom);
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        const RECT r = Ordered(canvas, left, top, right, bottom);
        uint32_t rgb;
        if (detail::BrushColor(&dc, dc.brush, &rgb)) {
            const Mask m =
                detail::Rasterise(canvas, r, true, true, [&](cairo_t* cr) { EllipsePath(cr, r, 0); });
            detail::FillMask(canvas, m, rgb, dc.rop2);
        }
        // The outline is stroked over the rim of the fill, inside the same box. Even a one-pixel
        // pen goes through cairo here, and its dash style is not read.
        const Pen pen = PenOf(dc);
        if (!pen.visible) return;
        const Mask m = detail::Rasterise(canvas, r, false, false, [&](cairo_t* cr) {
            cairo_set_line_width(cr, pen.width);
            EllipsePath(cr, r, pen.width / 2.0);
        });
        detail::FillMask(canvas, m, pen.rgb, dc.rop2);
    });
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    if (MetaCall call{hdc, MetaOp::Polygon}) {
        call.Points(points, count);
        return TRUE;
    }
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        const std::vector<POINT> pts = ToBitmap(canvas, points, count);
        FillPolygons(canvas, dc, {pts});
        // Drawn after the fill, whose edge pixels it covers. Two points are accepted: they fill
        // nothing and are joined by a line.
        Outline(canvas, dc, PenOf(dc), pts, true);
    });
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
    if (!points || !counts || polygons < 1) return FALSE;
    // Checked before any use, because p steps through points by these counts and a negative one
    // would walk it backwards.
    for (int i = 0; i < polygons; ++i)
        if (counts[i] < 0) return FALSE;
    if (MetaCall call{hdc, MetaOp::PolyPolygon}) {
        call->values.assign(counts, counts + polygons);
        const POINT* p = points;
        for (int i = 0; i < polygons; p += counts[i], ++i)
            call.Points(p, counts[i]);
        return TRUE;
    }
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        std::vector<std::vector<POINT>> polys;
        // With counts {4, 1, 3} the second figure is skipped and the third starts at points[5].
        const POINT* p = points;
        // A figure of fewer than two points is left out; the next one starts after its points.
        for (int i = 0; i < polygons; p += counts[i], ++i)
            if (counts[i] >= 2) polys.push_back(ToBitmap(canvas, p, counts[i]));
        // Filled together and outlined afterwards, so no figure's fill covers another's outline.
        FillPolygons(canvas, dc, polys);
        for (const auto& poly : polys)
            Outline(canvas, dc, PenOf(dc), poly, true);
    });
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    if (MetaCall call{hdc, MetaOp::PatBlt}) {
        call->values = {static_cast<INT>(rop)};
        return RecordBox(call, x, y, x + width, y + height);
    }
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        // A negative width or height puts the second corner before the first, and Ordered swaps
        // them: x 10 with width -4 covers 6 to 10.
        const RECT r = Ordered(canvas, x, y, x + width, y + height);
        uint32_t rgb = 0;
        const bool brush = detail::BrushColor(&dc, dc.brush, &rgb);
        switch (rop) {
        case PATCOPY:
            if (brush) detail::FillBox(canvas, r, rgb, R2_COPYPEN);
            break;
        case PATINVERT:
            if (brush) detail::FillBox(canvas, r, rgb, R2_XORPEN);
            break;
        case DSTINVERT:
            detail::FillBox(canvas, r, 0, R2_NOT);
            break;
        case BLACKNESS:
            detail::FillBox(canvas, r, 0, R2_COPYPEN);
            break;
        case WHITENESS:
            detail::FillBox(canvas, r, 0xFFFFFF, R2_COPYPEN);
            break;
        default:
            break;
        }
    });
}

// --- Regions drawn

namespace {
BOOL RegionFill(HDC hdc, HRGN region, HBRUSH brush, int rop2, bool useBrush) {
    if (MetaCall call{hdc, MetaOp::RegionFill}) {
        const detail::RegionObject* r = detail::FindRegion(region);
        if (!r) {
            // The call was opened before the region was looked up, so it is withdrawn here.
            call.Cancel();
            return FALSE;
        }
        // The rectangles are recorded shifted to where the DC's point (0, 0) lands on the device.
        // They are a copy, so the region may be changed or deleted afterwards, as FrameRgn does
        // with its temporary one.
        const POINT shift = call.Device(0, 0);
        call->rects = r->rects;
        detail::OffsetRects(call->rects, shift.x, shift.y);
        call->values = {useBrush ? 1 : 0};
        if (useBrush) call.Brush(brush);
        return TRUE;
    }
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    const detail::RegionObject* r = detail::FindRegion(region);
    Canvas canvas;
    if (!r || !detail::MakeCanvas(dc, &canvas)) return FALSE;
    uint32_t rgb = 0;
    if (useBrush && !detail::BrushOrSysColor(dc, brush, &rgb)) return TRUE;
    // The rectangles of a region never overlap, so R2_NOT touches each pixel once; an overlap
    // would be inverted twice and look unchanged.
    for (RECT rect : r->rects) {
        const POINT a = canvas.ToBitmap(rect.left, rect.top), b = canvas.ToBitmap(rect.right, rect.bottom);
        detail::FillBox(canvas, {a.x, a.y, b.x, b.y}, rgb, rop2);
    }
    return TRUE;
}
} // namespace

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    return RegionFill(hdc, region, brush, R2_COPYPEN, true);
}

BOOL PaintRgn(HDC hdc, HRGN region) {
    HBRUSH brush;
    {
        // Only the brush handle is read under this lock; RegionFill looks the DC up again.
        std::lock_guard lock(detail::TableMutex());
        DcObject* dc = detail::FindDc(hdc);
        if (!dc) return FALSE;
        brush = dc->brush;
    }
    return RegionFill(hdc, region, brush, R2_COPYPEN, true);
}

BOOL InvertRgn(HDC hdc, HRGN region) {
    // Without a brush the colour stays 0, which R2_NOT ignores.
    return RegionFill(hdc, region, nullptr, R2_NOT, false);
}

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
    // The frame is the region less the region shrunk by the width and height.
    std::vector<RECT> frame;
    {
        std::lock_guard lock(detail::TableMutex());
        const detail::RegionObject* r = detail::FindRegion(region);
        if (!r || width < 1 || height < 1) return FALSE;
        // Shrinks by intersecting the region with copies of itself moved each way. For a 10 by 10
        // square with width 2 and height 1 the copies at x -2..8 and 2..12 leave 2..8, and the
        // vertical ones leave y 1..9. A rectangle narrower than twice the width has nothing left
        // inside and is all frame.
        std::vector<RECT> inner = r->rects;
        for (int dx : {-width, width}) {
            // Each copy is taken from the original, not from inner, so that the shifts do not add
            // up.
            std::vector<RECT> moved = r->rects;
            detail::OffsetRects(moved, dx, 0);
            inner = detail::CombineRects(inner, moved, RGN_AND);
        }
        for (int dy : {-height, height}) {
            std::vector<RECT> moved = r->rects;
            detail::OffsetRects(moved, 0, dy);
            inner = detail::CombineRects(inner, moved, RGN_AND);
        }
        frame = detail::CombineRects(r->rects, inner, RGN_DIFF);
    }
    HRGN f = CreateRectRgn(0, 0, 0, 0);
    {
        std::lock_guard lock(detail::TableMutex());
        // The list comes from CombineRects and so is canonical already; it can replace the empty
        // one as it stands.
        detail::FindRegion(f)->rects = frame;
    }
    const BOOL ok = FillRgn(hdc, f, brush);
    DeleteObject(f);
    return ok;
}
