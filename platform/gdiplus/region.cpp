// Regions: infinite, empty, or a rectangle under a transform.
#include "platform/gdiplus/drawing_impl.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Gdiplus::DllExports {

namespace {

// The platform's bounds of an infinite region.
constexpr REAL kInfiniteOrigin = -4194304.0f;
constexpr REAL kInfiniteSize = 8388608.0f;

GpStatus NewRegion(GpRegion** region, const RectF* rect) {
    if (!region) return InvalidParameter;
    *region = new (std::nothrow) GpRegion;
    if (!*region) return OutOfMemory;
    if (rect) {
        (*region)->rect = *rect;
        (*region)->kind =
            rect->Width > 0 && rect->Height > 0 ? GpRegion::Kind::Rectangle : GpRegion::Kind::Empty;
    }
    return Ok;
}

} // namespace

GpStatus WINAPI GdipCreateRegion(GpRegion** region) {
    return NewRegion(region, nullptr);
}

GpStatus WINAPI GdipCreateRegionRect(const GpRectF* rect, GpRegion** region) {
    if (!rect) return InvalidParameter;
    return NewRegion(region, rect);
}

GpStatus WINAPI GdipCreateRegionRectI(const GpRect* rect, GpRegion** region) {
    if (!rect) return InvalidParameter;
    const RectF r(static_cast<REAL>(rect->X), static_cast<REAL>(rect->Y), static_cast<REAL>(rect->Width),
                  static_cast<REAL>(rect->Height));
    return NewRegion(region, &r);
}

GpStatus WINAPI GdipCloneRegion(GpRegion* region, GpRegion** cloneRegion) {
    if (!region || !cloneRegion) return InvalidParameter;
    *cloneRegion = new (std::nothrow) GpRegion(*region);
    return *cloneRegion ? Ok : OutOfMemory;
}

GpStatus WINAPI GdipDeleteRegion(GpRegion* region) {
    if (!region) return InvalidParameter;
    delete region;
    return Ok;
}

GpStatus WINAPI GdipTransformRegion(GpRegion* region, GpMatrix* matrix) {
    if (!region || !matrix) return InvalidParameter;
    // An infinite region stays infinite under any transform, an empty one empty.
    if (region->kind == GpRegion::Kind::Rectangle)
        region->transform = platform::gdiplus::detail::Multiply(region->transform, matrix->value);
    return Ok;
}

GpStatus WINAPI GdipGetRegionBounds(GpRegion* region, GpGraphics*, GpRectF* rect) {
    if (!region || !rect) return InvalidParameter;
    switch (region->kind) {
    case GpRegion::Kind::Empty:
        *rect = RectF();
        return Ok;
    case GpRegion::Kind::Infinite:
        *rect = RectF(kInfiniteOrigin, kInfiniteOrigin, kInfiniteSize, kInfiniteSize);
        return Ok;
    case GpRegion::Kind::Rectangle:
        break;
    }
    const RectF& r = region->rect;
    const PointF corners[4] = {
        platform::gdiplus::detail::Apply(region->transform, r.X, r.Y),
        platform::gdiplus::detail::Apply(region->transform, r.GetRight(), r.Y),
        platform::gdiplus::detail::Apply(region->transform, r.X, r.GetBottom()),
        platform::gdiplus::detail::Apply(region->transform, r.GetRight(), r.GetBottom())};
    REAL x0 = corners[0].X, x1 = x0, y0 = corners[0].Y, y1 = y0;
    for (const PointF& p : corners) {
        x0 = std::min(x0, p.X), x1 = std::max(x1, p.X);
        y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
    }
    *rect = RectF(x0, y0, x1 - x0, y1 - y0);
    return Ok;
}

GpStatus WINAPI GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics*, BOOL* result) {
    if (!region || !result) return InvalidParameter;
    *result = FALSE;
    if (region->kind == GpRegion::Kind::Infinite) *result = TRUE;
    if (region->kind != GpRegion::Kind::Rectangle) return Ok;
    // Back into the rectangle's own frame; a singular transform leaves no area.
    const double det = region->transform.Determinant();
    if (det == 0 || !std::isfinite(det)) return Ok;
    const RectF& r = region->rect;
    const platform::gdiplus::detail::WorldMapper mapper(region->transform, r.X, r.Y, r.Width, r.Height);
    double rx, ry;
    *result = mapper.Map(x, y, &rx, &ry) ? TRUE : FALSE;
    return Ok;
}

} // namespace Gdiplus::DllExports
