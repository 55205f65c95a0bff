// Solid and texture brushes, and rectangle fills under the world transform.
//
// A fill covers the pixels whose sample point (the pixel's corner, or its centre with the half
// pixel offset modes) lies in the rectangle once mapped back through the world transform; there
// is no anti-aliasing. A texture brush is sampled at the nearest texel of that world position,
// the texture repeating (or mirroring) from the world origin; clamped textures paint nothing
// outside the image.
#include "platform/gdiplus/draw.h"
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/pixels.h"
#include "platform/win32/entry_guard.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace Gdiplus::DllExports {

using platform::gdiplus::detail::Affine;
using platform::gdiplus::detail::WorldMapper;

namespace {

bool ValidWrap(WrapMode mode) {
    return mode >= WrapModeTile && mode <= WrapModeClamp;
}

// The texel index of a coordinate along one axis, or -1 outside a clamped texture.
int64_t Wrap(double coordinate, UINT size, bool flip, bool clamp) {
    const auto n = static_cast<int64_t>(size);
    const auto c = static_cast<int64_t>(std::floor(coordinate));
    if (clamp) return c >= 0 && c < n ? c : -1;
    const int64_t tile = c >= 0 ? c / n : -((-c - 1) / n) - 1;
    const int64_t inside = c - tile * n;
    return flip && (tile & 1) ? n - 1 - inside : inside;
}

// The brush's colour at a world position; false where it paints nothing.
bool Sample(const GpBrush& brush, double x, double y, ARGB* colour) {
    if (brush.type == BrushTypeSolidColor) {
        *colour = brush.color;
        return true;
    }
    const bool clamp = brush.wrap == WrapModeClamp;
    const bool flipX = brush.wrap == WrapModeTileFlipX || brush.wrap == WrapModeTileFlipXY;
    const bool flipY = brush.wrap == WrapModeTileFlipY || brush.wrap == WrapModeTileFlipXY;
    const int64_t tx = Wrap(x, brush.width, flipX, clamp), ty = Wrap(y, brush.height, flipY, clamp);
    if (tx < 0 || ty < 0) return false;
    *colour = brush.texels[static_cast<size_t>(ty) * brush.width + static_cast<size_t>(tx)];
    return true;
}

// The device pixel range [first, last) whose sample points may fall in [lo, hi].
void PixelRange(double lo, double hi, double offset, UINT size, INT* first, INT* last) {
    const double a = std::clamp(std::ceil(lo - offset), 0.0, static_cast<double>(size));
    const double b = std::clamp(std::floor(hi - offset) + 1, 0.0, static_cast<double>(size));
    *first = static_cast<INT>(a);
    *last = static_cast<INT>(b);
}

GpStatus Fill(GpGraphics* graphics, GpBrush* brush, double x, double y, double w, double h) {
    if (!graphics || !brush || !graphics->image) return InvalidParameter;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return InvalidParameter;
    if (graphics->image->lock.active) return WrongState;
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    if (w == 0 || h == 0) return Ok;
    const auto& m = graphics->world;
    // A singular world transform flattens everything to a line: nothing is painted.
    const double det = m.Determinant();
    if (det == 0 || !std::isfinite(det)) return Ok;

    auto& frame = graphics->image->Active();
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
    std::vector<ARGB> line(n);
    for (INT j = j0; j < j1; ++j) {
        BYTE* row = frame.Row(static_cast<UINT>(j));
        platform::gdiplus::detail::DecodeRow(row, frame.format, frame.palette, static_cast<UINT>(i0), n,
                                             line.data());
        bool changed = false;
        for (UINT k = 0; k < n; ++k) {
            double wx, wy;
            if (!mapper.Map(i0 + static_cast<INT>(k) + offset, j + offset, &wx, &wy)) continue;
            ARGB colour;
            if (!Sample(*brush, wx, wy, &colour)) continue;
            line[k] = platform::gdiplus::detail::CompositePixel(colour, line[k], graphics->compositing);
            changed = true;
        }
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

GpStatus WINAPI GdipCreateTexture(GpImage* image, GpWrapMode wrapMode, GpTexture** texture) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!texture) return InvalidParameter;
        *texture = nullptr;
        if (!image || !ValidWrap(wrapMode)) return InvalidParameter;
        if (image->lock.active) return WrongState;
        const auto& frame = image->Active();
        if (frame.width == 0 || frame.height == 0) return InvalidParameter;
        std::unique_ptr<GpTexture> brush(new (std::nothrow) GpTexture);
        if (!brush) return OutOfMemory;
        brush->type = BrushTypeTextureFill;
        brush->wrap = wrapMode;
        brush->width = frame.width;
        brush->height = frame.height;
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
        if (brush->type == BrushTypeTextureFill)
            *cloneBrush = new (std::nothrow) GpTexture(static_cast<const GpTexture&>(*brush));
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

GpStatus WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                  REAL height) {
    return platform::GuardEntry(OutOfMemory, GenericError,
                                [&]() -> GpStatus { return Fill(graphics, brush, x, y, width, height); });
}

GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                   INT height) {
    return platform::GuardEntry(OutOfMemory, GenericError,
                                [&]() -> GpStatus { return Fill(graphics, brush, x, y, width, height); });
}

} // namespace Gdiplus::DllExports
