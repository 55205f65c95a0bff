// The canvas of a DC and the pixel writers under every drawing call.
#include "platform/gdi/canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace platform::gdi::detail {

// The clip starts as the bitmap's bounds and is narrowed by the system clip, then the
// application's. It may end up empty and the result is still true: drawing then succeeds without
// touching a pixel.
bool MakeCanvas(DcObject* dc, Canvas* out) {
    BitmapObject* b = TargetOf(dc);
    if (!b) return false;
    out->bitmap = b;
    // Device offsets leave out the viewport and window origins; FillBrushBox uses them to anchor
    // hatches.
    out->devX = dc->origin.x;
    out->devY = dc->origin.y;
    out->dx = dc->viewportOrg.x - dc->windowOrg.x + dc->origin.x;
    out->dy = dc->viewportOrg.y - dc->windowOrg.y + dc->origin.y;
    std::vector<RECT> clip = RectList(RECT{0, 0, b->width, b->height});
    if (dc->hasSystemClip) clip = CombineRects(clip, dc->systemClip, RGN_AND);
    if (dc->hasClip) {
        // The application clip is kept in device coordinates, so a copy is shifted by the DC
        // origin; shifting dc->clip itself would move it again on each call. The system clip is
        // combined without a shift.
        std::vector<RECT> app = dc->clip;
        OffsetRects(app, dc->origin.x, dc->origin.y);
        clip = CombineRects(clip, app, RGN_AND);
    }
    out->clip = std::move(clip);
    out->box = BoundsOf(out->clip);
    return true;
}

// Works on all three channels at once. Complements also set the top byte, which the final mask
// clears. Pen 0xFF0000 over 0xFFFF00 with R2_MASKNOTPEN gives 0x00FF00.
uint32_t ApplyRop2(int rop2, uint32_t p, uint32_t d) {
    uint32_t v;
    switch (rop2) {
    case R2_BLACK:
        v = 0;
        break;
    case R2_NOTMERGEPEN:
        v = ~(p | d);
        break;
    case R2_MASKNOTPEN:
        v = ~p & d;
        break;
    case R2_NOTCOPYPEN:
        v = ~p;
        break;
    case R2_MASKPENNOT:
        v = p & ~d;
        break;
    case R2_NOT:
        v = ~d;
        break;
    case R2_XORPEN:
        v = p ^ d;
        break;
    case R2_NOTMASKPEN:
        v = ~(p & d);
        break;
    case R2_MASKPEN:
        v = p & d;
        break;
    case R2_NOTXORPEN:
        v = ~(p ^ d);
        break;
    case R2_NOP:
        v = d;
        break;
    case R2_MERGENOTPEN:
        v = ~p | d;
        break;
    case R2_MERGEPENNOT:
        v = p | ~d;
        break;
    case R2_MERGEPEN:
        v = p | d;
        break;
    case R2_WHITE:
        v = 0xFFFFFF;
        break;
    // R2_COPYPEN and unknown codes both end here, so Put may pass any destination value for a
    // copy.
    default:
        v = p;
        break;
    }
    return v & 0xFFFFFF;
}

namespace {

// True where a stored pixel can be used directly as a 0x00RRGGBB word, without DecodeRaw and
// EncodeRaw.
bool Fast32(const BitmapObject& b) {
    return b.bitCount == 32 && !b.bitfields;
}

// One pixel of the run, in any format.
inline void Put(const BitmapObject& b, LONG x, LONG y, uint32_t rgb, int rop2) {
    // Nothing is clipped here, so callers must pass a position already inside the canvas clip.
    if (Fast32(b)) {
        auto* p = reinterpret_cast<uint32_t*>(b.Row(y)) + x;
        *p = rop2 == R2_COPYPEN ? rgb : ApplyRop2(rop2, rgb, *p & 0xFFFFFF);
        return;
    }
    // A plain copy ignores the old pixel, so the read is skipped.
    const uint32_t d = rop2 == R2_COPYPEN ? 0 : DecodeRaw(b, ReadRaw(b, x, y)) & 0xFFFFFF;
    WriteRaw(b, x, y, EncodeRaw(b, 0xFF000000u | ApplyRop2(rop2, rgb, d)));
}

} // namespace

// Edges are half-open. Clip rectangles are canonical and so don't overlap, which matters for
// operations such as R2_XORPEN, where a second write would undo the first.
void FillBox(const Canvas& canvas, RECT r, uint32_t rgb, int rop2) {
    const BitmapObject& b = *canvas.bitmap;
    for (const RECT& c : canvas.clip) {
        const LONG l = std::max(r.left, c.left), t = std::max(r.top, c.top);
        const LONG rr = std::min(r.right, c.right), bb = std::min(r.bottom, c.bottom);
        if (l >= rr || t >= bb) continue;
        for (LONG y = t; y < bb; ++y) {
            if (Fast32(b) && rop2 == R2_COPYPEN) {
                std::fill_n(reinterpret_cast<uint32_t*>(b.Row(y)) + l, rr - l, rgb);
                continue;
            }
            for (LONG x = l; x < rr; ++x)
                Put(b, x, y, rgb, rop2);
        }
    }
}

// Treats the pixel as the run [x, x + 1), so the callback fires once if it is visible and not at
// all otherwise.
void Plot(const Canvas& canvas, LONG x, LONG y, uint32_t rgb, int rop2) {
    ForClippedRuns(canvas, y, x, x + 1, [&](LONG, LONG) { Put(*canvas.bitmap, x, y, rgb, rop2); });
}

void FillMask(const Canvas& canvas, const Mask& mask, uint32_t rgb, int rop2) {
    const LONG w = mask.Width();
    for (LONG y = mask.box.top; y < mask.box.bottom; ++y) {
        // Mask rows are packed at exactly the box width, with no padding, and column 0 is
        // box.left.
        const uint8_t* row = mask.alpha.data() + static_cast<size_t>(y - mask.box.top) * w;
        ForClippedRuns(canvas, y, mask.box.left, mask.box.right, [&](LONG a, LONG b) {
            for (LONG x = a; x < b; ++x)
                if (row[x - mask.box.left] >= 128) Put(*canvas.bitmap, x, y, rgb, rop2);
        });
    }
}

void BlendMask(const Canvas& canvas, const Mask& mask, uint32_t rgb) {
    BlendCoverage(canvas, mask.box, mask.alpha.data(), static_cast<size_t>(mask.Width()), rgb);
}

// Each pixel moves from its old colour towards rgb by coverage / 255. Coverage 0 leaves it alone,
// and 255 stores the colour without reading the destination.
void BlendCoverage(const Canvas& canvas, const RECT& box, const uint8_t* alpha, size_t stride, uint32_t rgb) {
    const BitmapObject& bm = *canvas.bitmap;
    const uint32_t sr = (rgb >> 16) & 0xFF, sg = (rgb >> 8) & 0xFF, sb = rgb & 0xFF;
    for (LONG y = box.top; y < box.bottom; ++y) {
        const uint8_t* row = alpha + static_cast<size_t>(y - box.top) * stride;
        ForClippedRuns(canvas, y, box.left, box.right, [&](LONG a, LONG b) {
            for (LONG x = a; x < b; ++x) {
                const uint32_t k = row[x - box.left];
                if (!k) continue;
                if (k == 255) {
                    Put(bm, x, y, rgb, R2_COPYPEN);
                    continue;
                }
                const uint32_t d =
                    Fast32(bm) ? reinterpret_cast<uint32_t*>(bm.Row(y))[x] : DecodeRaw(bm, ReadRaw(bm, x, y));
                const auto mix = [k](uint32_t s, uint32_t dv) {
                    // Rounded per channel: source 200 over 100 at coverage 64 gives (12800 + 19100
                    // + 127) / 255 = 125.
                    return (s * k + dv * (255 - k) + 127) / 255;
                };
                const uint32_t out =
                    (mix(sr, (d >> 16) & 0xFF) << 16) | (mix(sg, (d >> 8) & 0xFF) << 8) | mix(sb, d & 0xFF);
                Put(bm, x, y, out, R2_COPYPEN);
            }
        });
    }
}

// The returned mask covers only the part of box inside the canvas bounds, so its box can be
// smaller than the one requested. With no overlap it comes back empty, and build is never called.
Mask RasteriseWith(const Canvas& canvas, RECT box, bool fill, bool winding, void (*build)(_cairo*, void*),
                   void* context) {
    Mask mask;
    box.left = std::max(box.left, canvas.box.left);
    box.top = std::max(box.top, canvas.box.top);
    box.right = std::min(box.right, canvas.box.right);
    box.bottom = std::min(box.bottom, canvas.box.bottom);
    if (box.left >= box.right || box.top >= box.bottom) return mask;
    mask.box = box;
    const int w = box.right - box.left, h = box.bottom - box.top;
    // Cairo requires its own row stride, for example 8 bytes for a width of 5, so drawing goes
    // into a padded buffer that is repacked to the mask's tight rows at the end.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * h, 0);
    // The surface draws straight into pixels without owning it, so the vector must outlive the
    // surface and not be resized meanwhile.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_A8, w, h, stride);
    cairo_t* cr = cairo_create(surface);
    // Without antialiasing, coverage is all or nothing, as the shape masks expect.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Set before build runs, so the callback can use bitmap coordinates while the surface starts
    // at the box corner.
    cairo_translate(cr, -box.left, -box.top);
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    build(cr, context);
    if (fill)
        cairo_fill(cr);
    else
        cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    mask.alpha.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(mask.alpha.data() + static_cast<size_t>(y) * w,
                    pixels.data() + static_cast<size_t>(y) * stride, static_cast<size_t>(w));
    return mask;
}

// False leaves *rgb unset, both for a null brush and for a handle that isn't a brush. The DC brush
// takes its colour from dc at the time of the call.
bool BrushColor(const DcObject* dc, HBRUSH brush, uint32_t* rgb) {
    const auto* b = FindAs<BrushObject>(brush, OBJ_BRUSH);
    if (!b || b->style == BS_NULL) return false;
    *rgb = RgbOf(b->dcBrush ? dc->dcBrushColor : b->color);
    return true;
}

namespace {

// Whether the hatch draws device pixel (x, y).
bool OnHatch(int hatch, LONG x, LONG y) {
    // The pattern repeats every 8 pixels. Masking also works for negative coordinates: -1 & 7 is
    // 7, so the hatch runs on unbroken across zero.
    const LONG u = x & 7, v = y & 7;
    switch (hatch) {
    case HS_HORIZONTAL:
        return v == 0;
    case HS_VERTICAL:
        return u == 0;
    case HS_FDIAGONAL:
        return u == v;
    case HS_BDIAGONAL:
        return u + v == 7;
    case HS_CROSS:
        return u == 0 || v == 0;
    default: // HS_DIAGCROSS
        return u == v || u + v == 7;
    }
}

} // namespace

void FillBrushBox(const Canvas& canvas, const DcObject& dc, HBRUSH brush, RECT r, uint32_t rgb, int rop2) {
    const auto* b = FindAs<BrushObject>(brush, OBJ_BRUSH);
    // A handle that isn't a brush is also filled solid with rgb, so callers resolve the colour and
    // reject null brushes first.
    if (!b || b->style != BS_HATCHED) {
        FillBox(canvas, r, rgb, rop2);
        return;
    }
    const bool opaque = dc.bkMode == OPAQUE;
    const uint32_t back = RgbOf(dc.bkColor);
    for (const RECT& c : canvas.clip) {
        const LONG l = std::max(r.left, c.left), t = std::max(r.top, c.top);
        const LONG rr = std::min(r.right, c.right), bb = std::min(r.bottom, c.bottom);
        for (LONG y = t; y < bb; ++y)
            for (LONG x = l; x < rr; ++x) {
                // Measured from the device origin, not from the rectangle, so hatches in adjacent
                // fills line up. In transparent mode the pixels between the lines are left as they
                // are.
                if (OnHatch(b->hatch, x - canvas.devX, y - canvas.devY))
                    Put(*canvas.bitmap, x, y, rgb, rop2);
                else if (opaque)
                    Put(*canvas.bitmap, x, y, back, rop2);
            }
    }
}

bool BrushOrSysColor(const DcObject* dc, HBRUSH brush, uint32_t* rgb) {
    const auto value = reinterpret_cast<uintptr_t>(brush);
    // This range is tested before any handle lookup: value 6 means system colour 5, not an object.
    if (value >= 1 && value <= 31) {
        *rgb = RgbOf(GetSysColor(static_cast<int>(value - 1)));
        return true;
    }
    return BrushColor(dc, brush, rgb);
}

} // namespace platform::gdi::detail
