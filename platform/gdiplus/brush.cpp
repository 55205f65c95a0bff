// Solid and texture brushes, and rectangle fills under the world transform.
//
// A fill covers the pixels whose sample point (the pixel's corner, or its centre with the half
// pixel offset modes) lies in the rectangle once mapped back through the world transform; there
// is no anti-aliasing. A texture brush is sampled at the nearest texel of that world position,
// the texture repeating (or mirroring) from the world origin; clamped textures paint nothing
// outside the image.
#include "platform/base/entry_guard.h"
#include "platform/gdiplus/draw.h"
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/pixels.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace Gdiplus::DllExports {

using platform::gdiplus::detail::Affine;
using platform::gdiplus::detail::WorldMapper;

namespace {

// Relies on the wrap modes being consecutive enum values from WrapModeTile to WrapModeClamp, so
// two comparisons reject any other value a caller casts in.
bool ValidWrap(WrapMode mode) {
    return mode >= WrapModeTile && mode <= WrapModeClamp;
}

// The texel index of a coordinate along one axis, or -1 outside a clamped texture.
int64_t Wrap(double coordinate, UINT size, bool flip, bool clamp) {
    const auto n = static_cast<int64_t>(size);
    const auto c = static_cast<int64_t>(std::floor(coordinate));
    if (clamp) return c >= 0 && c < n ? c : -1;
    // Integer division truncates towards zero, so negative texels need their own formula to get a
    // floored tile number. With n = 4, c = -1 gives tile -1 and inside 3, and c = -5 gives tile -2
    // and inside 3.
    const int64_t tile = c >= 0 ? c / n : -((-c - 1) / n) - 1;
    const int64_t inside = c - tile * n;
    // Odd tiles run backwards when flipping. With n = 4, c = 5 is tile 1, inside 1, and reads
    // texel 2; c = -1 is tile -1, inside 3, and reads texel 0, so the image mirrors about the
    // origin too.
    return flip && (tile & 1) ? n - 1 - inside : inside;
}

// The brush's colour at a world position; false where it paints nothing.
bool Sample(const GpBrush& brush, double x, double y, ARGB* colour) {
    // A solid brush ignores the position, so it paints wherever the caller asks. Gradients do not
    // reach this function: Fill sends them elsewhere, and what remains is treated as a texture.
    if (brush.type == BrushTypeSolidColor) {
        *colour = brush.color;
        return true;
    }
    const bool clamp = brush.wrap == WrapModeClamp;
    const bool flipX = brush.wrap == WrapModeTileFlipX || brush.wrap == WrapModeTileFlipXY;
    const bool flipY = brush.wrap == WrapModeTileFlipY || brush.wrap == WrapModeTileFlipXY;
    const int64_t tx = Wrap(x, brush.width, flipX, clamp), ty = Wrap(y, brush.height, flipY, clamp);
    // Only a clamped texture yields -1. The caller then leaves the pixel as it was, which differs
    // from painting a transparent colour when the compositing mode is not source over.
    if (tx < 0 || ty < 0) return false;
    *colour = brush.texels[static_cast<size_t>(ty) * brush.width + static_cast<size_t>(tx)];
    return true;
}

// The device pixel range [first, last) whose sample points may fall in [lo, hi].
void PixelRange(double lo, double hi, double offset, UINT size, INT* first, INT* last) {
    // Both ends are clamped to the frame while still doubles, so the casts below get values within
    // the frame even for far-off rectangles. For lo = 1.2, hi = 4 and offset 0 the range is [2,
    // 5); with offset 0.5 it is [1, 4). Pixel 4 in the first case sits exactly on the far edge, so
    // callers must still drop it for a half-open fill.
    const double a = std::clamp(std::ceil(lo - offset), 0.0, static_cast<double>(size));
    const double b = std::clamp(std::floor(hi - offset) + 1, 0.0, static_cast<double>(size));
    *first = static_cast<INT>(a);
    *last = static_cast<INT>(b);
}

bool Smoothed(const GpGraphics& g) {
    return g.smoothing == SmoothingModeAntiAlias || g.smoothing == SmoothingModeHighQuality ||
           g.smoothing == SmoothingModeAntiAlias8x8;
}

// Aliased gradient fills of rectangles under scales and offsets, straight into 32-bit frames:
// the gradient position is affine in the pixel position, so each row steps it by a constant,
// and colours come from a table of 1024 steps along the gradient.
bool FastGradientFill(GpGraphics& g, const GpBrush& brush, double x, double y, double w, double h) {
    auto& frame = g.image->Active();
    // The loop below writes table colours without looking at a clip, edge coverage or the old
    // pixel, so anything that needs one of these goes to the general path. Axis alignment also
    // guarantees that the covered pixels form a plain rectangle.
    if (g.clip || Smoothed(g) || !g.world.IsAxisAligned() || g.compositing != CompositingModeSourceOver)
        return false;
    // Rows are written as whole 32-bit pixels, which only these layouts allow.
    if (frame.format != PixelFormat32bppARGB && frame.format != PixelFormat32bppPARGB &&
        frame.format != PixelFormat32bppRGB)
        return false;
    // With both ends opaque, every mixed colour is opaque too. Source over then equals a plain
    // overwrite, and premultiplied and straight pixels have the same bytes.
    if ((brush.colors[0] >> 24) != 255 || (brush.colors[1] >> 24) != 255) return false;
    // Device pixel to gradient position: through the world, brush and rectangle placements.
    Affine placement = brush.transform;
    // Brushes made from a rectangle keep start and end in the unit square, so the square is first
    // scaled and moved onto the rectangle, then transformed by the brush. Brushes made from two
    // points have no rectangle and use their points directly.
    if (brush.rect.Width != 0 && brush.rect.Height != 0)
        placement = platform::gdiplus::detail::Multiply(
            Affine{brush.rect.Width, 0, 0, brush.rect.Height, brush.rect.X, brush.rect.Y}, brush.transform);
    // Placement followed by world leads from the gradient's own space to the device; the inverse
    // takes pixels back. A singular product has no inverse and is left to the general path.
    Affine toPattern;
    if (!platform::gdiplus::detail::Invert(platform::gdiplus::detail::Multiply(placement, g.world),
                                           &toPattern))
        return false;
    // The position t is 0 at the start point and 1 at the end point. tx and ty are its change per
    // device pixel across and down, t0 its value at the device origin. For a horizontal gradient
    // on a rectangle 200 wide at X = 50 with identity transforms, tx = 0.005 and t0 = -0.25, so
    // pixel 150 gets t = 0.5.
    const double gx = brush.end.X - brush.start.X, gy = brush.end.Y - brush.start.Y, len2 = gx * gx + gy * gy;
    // t = ((p - start) . g) / |g|^2 with p = toPattern(device).
    const double tx = (toPattern.m11 * gx + toPattern.m12 * gy) / len2;
    const double ty = (toPattern.m21 * gx + toPattern.m22 * gy) / len2;
    const double t0 = ((toPattern.dx - brush.start.X) * gx + (toPattern.dy - brush.start.Y) * gy) / len2;

    const auto& m = g.world;
    // A negative scale or a negative size puts the second edge before the first, hence the min and
    // max wherever these edges are used.
    const double ax = m.m11 * x + m.dx, bx = m.m11 * (x + w) + m.dx;
    const double ay = m.m22 * y + m.dy, by = m.m22 * (y + h) + m.dy;
    const double offset =
        (g.pixelOffset == PixelOffsetModeHalf || g.pixelOffset == PixelOffsetModeHighQuality) ? 0.5 : 0.0;
    INT i0, i1, j0, j1;
    PixelRange(std::min(ax, bx), std::max(ax, bx), offset, frame.width, &i0, &i1);
    PixelRange(std::min(ay, by), std::max(ay, by), offset, frame.height, &j0, &j1);
    // The pixel range is closed at the far edge; the fill is half open there.
    if (i1 > i0 && i1 - 1 + offset >= std::max(ax, bx)) --i1;
    // PixelRange adds at most one pixel beyond a half-open range. A rectangle from 0 to 10 with
    // offset 0 first gives 11 rows; row 10 samples exactly at the far edge and is taken off again.
    if (j1 > j0 && j1 - 1 + offset >= std::max(ay, by)) --j1;
    if (i0 >= i1 || j0 >= j1) return true;

    constexpr int kSteps = 1024;
    // The extra last entry holds the pure end colour. Only the reflected direction reads it; a
    // plain tile jumps from entry 1023 back to entry 0.
    ARGB table[kSteps + 1];
    for (int k = 0; k <= kSteps; ++k) {
        const double f = static_cast<double>(k) / kSteps;
        const auto mix = [&](int shift) {
            const double a = (brush.colors[0] >> shift) & 0xFF, b = (brush.colors[1] >> shift) & 0xFF;
            return static_cast<ARGB>(std::lround(a + (b - a) * f)) << shift;
        };
        // Alpha is set outright instead of mixed, which is right because both end colours were
        // checked to be opaque.
        table[k] = 0xFF000000u | mix(16) | mix(8) | mix(0);
    }
    // A gradient varies along one line only, so each flipping mode, whichever axis it names, has
    // the same effect here: every second repeat runs backwards.
    const bool reflect = brush.wrap != WrapModeTile;
    // Positions in 1/65536 of a table step; the table repeats every kSteps steps.
    constexpr double kFixed = 65536.0 * kSteps;
    // These bounds keep the fixed-point values far inside 64 bits: a position of 1e6 becomes about
    // 6.7e13. Steeper or more distant gradients go to the general path.
    if (std::fabs(tx) * kFixed > 1e12 ||
        std::fabs(t0) + std::fabs(tx * frame.width) + std::fabs(ty * frame.height) > 1e6)
        return false;
    const auto step = static_cast<int64_t>(std::llround(tx * kFixed));
    for (INT j = j0; j < j1; ++j) {
        auto* row = reinterpret_cast<ARGB*>(frame.Row(static_cast<UINT>(j)));
        // Each row starts from a freshly computed position, so the rounding error of step builds
        // up along one row only. It is at most half of 1/65536 of a table step per pixel.
        int64_t t = std::llround((t0 + tx * (i0 + offset) + ty * (j + offset)) * kFixed);
        for (INT i = i0; i < i1; ++i, t += step) {
            const int64_t k = t >> 16; // floor, also for negative positions
            // The mask works as a modulo because kSteps is a power of two, and it gives a
            // non-negative index for negative k as well.
            int index = static_cast<int>(k & (kSteps - 1));
            // The bit worth kSteps tells odd repeats from even ones. At t = 1.25, k is 1280 and
            // the masked index 256; reflected it becomes 768, the colour at t = 0.75. At t = 1, k
            // is 1024 and the index becomes 1024, the end colour.
            if (reflect && (k & kSteps)) index = kSteps - index;
            row[i] = table[index];
        }
    }
    return true;
}

// Chooses between three ways to paint: the fast gradient loop, the general FillPath, and the pixel
// loop below, which sees only solid and texture brushes with an identity brush transform and no
// clip. The arguments are doubles so that the float and the integer entry points share it.
GpStatus Fill(GpGraphics* graphics, GpBrush* brush, double x, double y, double w, double h) {
    if (!graphics || !brush || !graphics->image) return InvalidParameter;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return InvalidParameter;
    // While the image is locked its pixels are not to be drawn on, so the call is refused before
    // any path touches the frame.
    if (graphics->image->lock.active) return WrongState;
    if (brush->type == BrushTypeLinearGradient && FastGradientFill(*graphics, *brush, x, y, w, h)) return Ok;
    if (brush->type == BrushTypeLinearGradient || !brush->transform.IsIdentity() || graphics->clip)
        return platform::gdiplus::detail::FillPath(
            *graphics, *brush, [&](_cairo* cr) { cairo_rectangle(cr, x, y, w, h); }, false);
    // The mapper needs positive sizes, so a negative size is turned into the same area measured
    // from its other corner: x = 10, w = -4 becomes x = 6, w = 4. This comes after the gradient
    // and path branches, which receive the sizes as given.
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    if (w == 0 || h == 0) return Ok;
    const auto& m = graphics->world;
    // A singular world transform flattens everything to a line: nothing is painted.
    const double det = m.Determinant();
    // This also protects the mapper, whose constructor divides by the determinant. An overflowed
    // or NaN determinant is treated the same way.
    if (det == 0 || !std::isfinite(det)) return Ok;

    auto& frame = graphics->image->Active();
    // Under rotation or shear any corner can be the extreme one, so all four are mapped to find
    // the device bounding box. The box only limits the search; the mapper decides pixel by pixel.
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const double cx : {x, x + w})
        for (const double cy : {y, y + h}) {
            const double px = m.m11 * cx + m.m21 * cy + m.dx, py = m.m12 * cx + m.m22 * cy + m.dy;
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
    const double offset =
        (graphics->pixelOffset == PixelOffsetModeHalf || graphics->pixelOffset == PixelOffsetModeHighQuality)
            ? 0.5
            : 0.0;
    INT i0, i1, j0, j1;
    PixelRange(x0, x1, offset, frame.width, &i0, &i1);
    PixelRange(y0, y1, offset, frame.height, &j0, &j1);
    if (i0 >= i1 || j0 >= j1) return Ok;

    const WorldMapper mapper(m, x, y, w, h);
    const auto n = static_cast<UINT>(i1 - i0);
    // One buffer serves all rows and covers only the columns of the bounding box. The checks above
    // ensure n is at least 1.
    std::vector<ARGB> line(n);
    for (INT j = j0; j < j1; ++j) {
        BYTE* row = frame.Row(static_cast<UINT>(j));
        platform::gdiplus::detail::DecodeRow(row, frame.format, frame.palette, static_cast<UINT>(i0), n,
                                             line.data());
        bool changed = false;
        for (UINT k = 0; k < n; ++k) {
            double wx, wy;
            // Rejects pixels of the bounding box outside the mapped rectangle, such as the box
            // corners of a rotated fill and the far edge that PixelRange includes.
            if (!mapper.Map(i0 + static_cast<INT>(k) + offset, j + offset, &wx, &wy)) continue;
            ARGB colour;
            if (!Sample(*brush, wx, wy, &colour)) continue;
            line[k] = platform::gdiplus::detail::CompositePixel(colour, line[k], graphics->compositing);
            changed = true;
        }
        // A row in which nothing was painted is not written back. In a changed row the whole span
        // is encoded again, including the pixels that were skipped.
        if (changed)
            platform::gdiplus::detail::EncodeRow(line.data(), n, row, frame.format, static_cast<UINT>(i0));
    }
    return Ok;
}

} // namespace

GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
    if (!brush) return InvalidParameter;
    *brush = new (std::nothrow) GpSolidFill;
    if (!*brush) return OutOfMemory;
    (*brush)->color = color;
    return Ok;
}

GpStatus WINAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
    if (!brush || !color || brush->type != BrushTypeSolidColor) return InvalidParameter;
    *color = brush->color;
    return Ok;
}

// Takes a snapshot: the active frame is decoded into ARGB texels owned by the brush, so later
// drawing on the image does not change the brush and the image may be deleted first.
GpStatus WINAPI GdipCreateTexture(GpImage* image, GpWrapMode wrapMode, GpTexture** texture) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!texture) return InvalidParameter;
        *texture = nullptr;
        if (!image || !ValidWrap(wrapMode)) return InvalidParameter;
        if (image->lock.active) return WrongState;
        const auto& frame = image->Active();
        if (frame.width == 0 || frame.height == 0) return InvalidParameter;
        // Held by a unique_ptr until the end, because resizing the texels can throw and the
        // half-built brush must then be freed.
        std::unique_ptr<GpTexture> brush(new (std::nothrow) GpTexture);
        if (!brush) return OutOfMemory;
        brush->type = BrushTypeTextureFill;
        brush->wrap = wrapMode;
        brush->width = frame.width;
        brush->height = frame.height;
        // The product is formed in size_t, since width times height can exceed 32 bits: 70000 x
        // 70000 is 4.9 billion texels.
        brush->texels.resize(static_cast<size_t>(frame.width) * frame.height);
        for (UINT y = 0; y < frame.height; ++y)
            platform::gdiplus::detail::DecodeRow(frame.Row(y), frame.format, frame.palette, 0, frame.width,
                                                 brush->texels.data() + static_cast<size_t>(y) * frame.width);
        *texture = brush.release();
        return Ok;
    });
}

GpStatus WINAPI GdipSetTextureWrapMode(GpTexture* brush, GpWrapMode wrapMode) {
    if (!brush || brush->type != BrushTypeTextureFill || !ValidWrap(wrapMode)) return InvalidParameter;
    brush->wrap = wrapMode;
    return Ok;
}

GpStatus WINAPI GdipGetTextureWrapMode(GpTexture* brush, GpWrapMode* wrapMode) {
    if (!brush || !wrapMode || brush->type != BrushTypeTextureFill) return InvalidParameter;
    *wrapMode = brush->wrap;
    return Ok;
}

GpStatus WINAPI GdipGetBrushType(GpBrush* brush, GpBrushType* type) {
    if (!brush || !type) return InvalidParameter;
    *type = brush->type;
    return Ok;
}

GpStatus WINAPI GdipCloneBrush(GpBrush* brush, GpBrush** cloneBrush) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!brush || !cloneBrush) return InvalidParameter;
        // The type field selects the cast, so it must match the class the brush was created as.
        // Copying through the derived type carries over the texels or the gradient points, which a
        // copy of the base would lose.
        if (brush->type == BrushTypeTextureFill)
            *cloneBrush = new (std::nothrow) GpTexture(static_cast<const GpTexture&>(*brush));
        else if (brush->type == BrushTypeLinearGradient)
            *cloneBrush = new (std::nothrow) GpLineGradient(static_cast<const GpLineGradient&>(*brush));
        else
            *cloneBrush = new (std::nothrow) GpSolidFill(static_cast<const GpSolidFill&>(*brush));
        return *cloneBrush ? Ok : OutOfMemory;
    });
}

GpStatus WINAPI GdipDeleteBrush(GpBrush* brush) {
    if (!brush) return InvalidParameter;
    delete brush;
    return Ok;
}

GpStatus WINAPI GdipCreateLineBrush(const GpPointF* point1, const GpPointF* point2, ARGB color1, ARGB color2,
                                    GpWrapMode wrapMode, GpLineGradient** lineGradient) {
    if (!lineGradient) return InvalidParameter;
    *lineGradient = nullptr;
    // Gradients have no clamped form, here or in GdipSetLineWrapMode. The output was cleared
    // first, so a refused call leaves the caller with null.
    if (!point1 || !point2 || !ValidWrap(wrapMode) || wrapMode == WrapModeClamp) return InvalidParameter;
    if (point1->X == point2->X && point1->Y == point2->Y) return OutOfMemory; // as the platform answers
    auto* brush = new (std::nothrow) GpLineGradient;
    if (!brush) return OutOfMemory;
    brush->type = BrushTypeLinearGradient;
    brush->wrap = wrapMode;
    brush->colors[0] = color1, brush->colors[1] = color2;
    // The points stay in world coordinates and the rectangle is left alone, which is how later
    // code tells this kind from a rectangle brush.
    brush->start = *point1, brush->end = *point2;
    *lineGradient = brush;
    return Ok;
}

GpStatus WINAPI GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB color1, ARGB color2,
                                            LinearGradientMode mode, GpWrapMode wrapMode,
                                            GpLineGradient** lineGradient) {
    if (!lineGradient) return InvalidParameter;
    *lineGradient = nullptr;
    // The range check on mode also guards the two tables below, which are indexed by it.
    if (!rect || !ValidWrap(wrapMode) || wrapMode == WrapModeClamp || mode < LinearGradientModeHorizontal ||
        mode > LinearGradientModeBackwardDiagonal)
        return InvalidParameter;
    // Negative sizes pass and mirror the gradient, since the unit square is scaled by them. NaN
    // passes the comparison with zero and is caught by the finite tests.
    if (!(rect->Width != 0 && rect->Height != 0) || !std::isfinite(rect->Width) ||
        !std::isfinite(rect->Height))
        return OutOfMemory;
    auto* brush = new (std::nothrow) GpLineGradient;
    if (!brush) return OutOfMemory;
    brush->type = BrushTypeLinearGradient;
    brush->wrap = wrapMode;
    brush->colors[0] = color1, brush->colors[1] = color2;
    brush->rect = *rect;
    // In the rectangle's unit square; the diagonal modes keep their lines through the far corners.
    static const PointF kStart[] = {{0, 0}, {0, 0}, {0, 0}, {1, 0}};
    // For the forward diagonal, (1, 0) and (0, 1) both lie at t = 0.5, so the middle colour joins
    // those two corners whatever the rectangle's proportions.
    static const PointF kEnd[] = {{1, 0}, {0, 1}, {1, 1}, {0, 1}};
    brush->start = kStart[mode], brush->end = kEnd[mode];
    *lineGradient = brush;
    return Ok;
}

GpStatus WINAPI GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapMode) {
    if (!brush || brush->type != BrushTypeLinearGradient || !ValidWrap(wrapMode) || wrapMode == WrapModeClamp)
        return InvalidParameter;
    brush->wrap = wrapMode;
    return Ok;
}

GpStatus WINAPI GdipGetLineColors(GpLineGradient* brush, ARGB* colors) {
    if (!brush || !colors || brush->type != BrushTypeLinearGradient) return InvalidParameter;
    colors[0] = brush->colors[0], colors[1] = brush->colors[1];
    return Ok;
}

GpStatus WINAPI GdipGetLineRect(GpLineGradient* brush, GpRectF* rect) {
    if (!brush || !rect || brush->type != BrushTypeLinearGradient) return InvalidParameter;
    // A brush made from two points answers with their bounding box, which may be flat: (10, 5) and
    // (4, 5) give x = 4, y = 5, width 6, height 0. The brush transform is not applied in either
    // case.
    if (brush->rect.Width != 0) {
        *rect = brush->rect;
    } else {
        *rect = RectF(std::min(brush->start.X, brush->end.X), std::min(brush->start.Y, brush->end.Y),
                      std::fabs(brush->end.X - brush->start.X), std::fabs(brush->end.Y - brush->start.Y));
    }
    return Ok;
}

// Brush space to world space, for texture and gradient brushes.
GpStatus WINAPI GdipSetBrushTransform(GpBrush* brush, const GpMatrix* matrix) {
    if (!brush || !matrix || brush->type == BrushTypeSolidColor) return InvalidParameter;
    // A singular transform is refused because painting has to map device positions back through
    // it.
    if (!(matrix->value.Determinant() != 0)) return InvalidParameter;
    brush->transform = matrix->value;
    return Ok;
}

GpStatus WINAPI GdipGetBrushTransform(GpBrush* brush, GpMatrix* matrix) {
    if (!brush || !matrix || brush->type == BrushTypeSolidColor) return InvalidParameter;
    matrix->value = brush->transform;
    return Ok;
}

GpStatus WINAPI GdipResetBrushTransform(GpBrush* brush) {
    if (!brush || brush->type == BrushTypeSolidColor) return InvalidParameter;
    brush->transform = {};
    return Ok;
}

GpStatus WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                  REAL height) {
    return platform::GuardEntry(OutOfMemory, GenericError,
                                [&]() -> GpStatus { return Fill(graphics, brush, x, y, width, height); });
}

GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                   INT height) {
    // The integers reach Fill as doubles, without passing through REAL, so values above 2^24 such
    // as 16777217 keep their last digit.
    return platform::GuardEntry(OutOfMemory, GenericError,
                                [&]() -> GpStatus { return Fill(graphics, brush, x, y, width, height); });
}

} // namespace Gdiplus::DllExports
