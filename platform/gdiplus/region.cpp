// Regions: infinite, empty, rectangles under a transform, the insides of paths, and their
// combinations (a tree whose shared children never change).
//
// Bounds: the regions' edges cut the plane into cells (by the bounds of each rectangle and path);
// a cell belongs to the region when one of a grid of points in it does, and the bounds are those
// of the cells that belong. They are exact for regions of axis-aligned rectangles and enclose
// the region otherwise (a path's cell is its bounding box), as the platform allows.
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

// The platform's bounds of an infinite region.
constexpr REAL kInfiniteOrigin = -4194304.0f;
// The square runs from -4194304 to 4194304, powers of two that a float holds exactly.
constexpr REAL kInfiniteSize = 8388608.0f;

// Returns a new region and leaves the argument alone. Rectangles only accumulate the matrix, so a
// rotated one keeps its original rect, whereas path points are moved at once and path leaves need
// no transform later.
GpRegion TransformedRegion(const GpRegion& region, const Affine& m) {
    GpRegion out = region;
    switch (region.kind) {
    case GpRegion::Kind::Rectangle:
        out.transform = Multiply(region.transform, m);
        break;
    case GpRegion::Kind::Path:
        for (PointF& p : out.points)
            p = Apply(m, p.X, p.Y);
        break;
    case GpRegion::Kind::Combined:
        // New nodes are made for the children because clones of the region may share the old ones.
        out.first = std::make_shared<const GpRegion>(TransformedRegion(*region.first, m));
        out.second = std::make_shared<const GpRegion>(TransformedRegion(*region.second, m));
        break;
    default: // an infinite region stays infinite under any transform, an empty one empty
        break;
    }
    return out;
}

namespace {

// Builds the path anew on each call, which makes it the costly leaf when RegionBounds probes many
// points.
bool PathContains(const GpRegion& r, double x, double y) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    AddPathPoints(cr, r.points.data(), r.types.data(), r.points.size());
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, r.winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // Cairo ignores the surface size in this test, so a 1 by 1 surface serves for points anywhere.
    const bool inside = cairo_in_fill(cr, x, y);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return inside;
}

bool RectangleContains(const GpRegion& r, double x, double y) {
    // Back into the rectangle's own frame; a singular transform leaves no area.
    const double det = r.transform.Determinant();
    // A NaN determinant compares unequal to 0, hence the separate finiteness test.
    if (det == 0 || !std::isfinite(det)) return false;
    const WorldMapper mapper(r.transform, r.rect.X, r.rect.Y, r.rect.Width, r.rect.Height);
    double rx, ry;
    // The mapped coordinates go unused; only the returned verdict counts.
    return mapper.Map(x, y, &rx, &ry);
}

// The edges that cut the plane into cells: each leaf's bounds.
void Edges(const GpRegion& r, std::vector<double>* xs, std::vector<double>* ys) {
    const auto box = [&](const std::vector<PointF>& pts) {
        // A path without points adds no edges, and pts[0] below needs at least one.
        if (pts.empty()) return;
        double x0 = pts[0].X, x1 = x0, y0 = pts[0].Y, y1 = y0;
        for (const PointF& p : pts)
            x0 = std::min(x0, double{p.X}), x1 = std::max(x1, double{p.X}), y0 = std::min(y0, double{p.Y}),
            y1 = std::max(y1, double{p.Y});
        xs->push_back(x0), xs->push_back(x1), ys->push_back(y0), ys->push_back(y1);
    };
    switch (r.kind) {
    case GpRegion::Kind::Rectangle:
        // All four corners are needed, since a rotation can make any of them the extreme one: a
        // unit square turned by 45 degrees spans about -0.7 to 0.7 in x.
        box({Apply(r.transform, r.rect.X, r.rect.Y), Apply(r.transform, r.rect.GetRight(), r.rect.Y),
             Apply(r.transform, r.rect.X, r.rect.GetBottom()),
             Apply(r.transform, r.rect.GetRight(), r.rect.GetBottom())});
        break;
    case GpRegion::Kind::Path: {
        // Flattened in a copy, so that control points lying off the curve do not widen the box: a
        // curve from (0,0) to (10,0) with both controls at y = 10 rises only to 7.5.
        GpPath flat;
        flat.points = r.points;
        flat.types = r.types;
        FlattenPath(flat, 0.01);
        box(flat.points);
        break;
    }
    // Edges of both sides are collected whatever the mode; the probing in RegionBounds decides
    // which cells count.
    case GpRegion::Kind::Combined:
        Edges(*r.first, xs, ys);
        Edges(*r.second, xs, ys);
        break;
    default:
        break;
    }
}

// True even if the infinite part is cut away by a combination. The additional edges then only
// create cells that fail the probes.
bool HasInfinite(const GpRegion& r) {
    if (r.kind == GpRegion::Kind::Infinite) return true;
    return r.kind == GpRegion::Kind::Combined && (HasInfinite(*r.first) || HasInfinite(*r.second));
}

} // namespace

bool RegionContains(const GpRegion& r, double x, double y) {
    switch (r.kind) {
    case GpRegion::Kind::Empty:
        return false;
    case GpRegion::Kind::Infinite:
        return true;
    case GpRegion::Kind::Rectangle:
        return RectangleContains(r, x, y);
    case GpRegion::Kind::Path:
        return PathContains(r, x, y);
    case GpRegion::Kind::Combined:
        break;
    }
    // Order matters for the two differences: first is the region before combining, second the one
    // brought in. A point only in first is kept by Exclude and dropped by Complement.
    const bool a = RegionContains(*r.first, x, y), b = RegionContains(*r.second, x, y);
    switch (r.mode) {
    case CombineModeIntersect:
        return a && b;
    case CombineModeUnion:
        return a || b;
    case CombineModeXor:
        return a != b;
    case CombineModeExclude:
        return a && !b;
    case CombineModeComplement:
        return b && !a;
    default:
        return b;
    }
}

// The bounds as described at the top; false for an empty region.
bool RegionBounds(const GpRegion& r, RectF* out) {
    // Two rectangles spanning 0 to 10 and 5 to 15 in x, with equal heights and the second
    // excluded, give the x edges 0, 5, 10, 15. Only the cell from 0 to 5 passes, so the bounds end
    // at 5.
    std::vector<double> xs, ys;
    // Infinite leaves contribute no edges, so the platform's square stands in for them. Without it
    // an infinite region minus a rectangle would have just the rectangle's own cell.
    if (HasInfinite(r)) {
        xs = {kInfiniteOrigin, double{kInfiniteOrigin} + kInfiniteSize};
        ys = xs;
    }
    Edges(r, &xs, &ys);
    // Sorting comes first because unique removes only adjacent equals. Duplicates, as from
    // touching rectangles, would form cells of zero width.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Inverted infinities let the first matching cell set all four values, and keep x0 < x1 false
    // when none matches.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // Probes per axis, at the centres of five equal strips: a cell from 0 to 10 is tested at 1, 3,
    // 5, 7 and 9, never on its edge. The search stops at the first hit.
    constexpr int kProbes = 5;
    // Written as i + 1 < size because size() - 1 would wrap when there are no edges.
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            bool in = false;
            for (int a = 0; a < kProbes && !in; ++a)
                for (int b = 0; b < kProbes && !in; ++b)
                    in = RegionContains(r, xs[i] + (xs[i + 1] - xs[i]) * (a + 0.5) / kProbes,
                                        ys[j] + (ys[j + 1] - ys[j]) * (b + 0.5) / kProbes);
            if (!in) continue;
            x0 = std::min(x0, xs[i]), x1 = std::max(x1, xs[i + 1]);
            y0 = std::min(y0, ys[j]), y1 = std::max(y1, ys[j + 1]);
        }
    // Checking x is enough: edges are distinct after unique, so a matching cell has positive width
    // and height.
    if (!(x0 < x1)) {
        *out = RectF();
        return false;
    }
    *out = RectF(static_cast<REAL>(x0), static_cast<REAL>(y0), static_cast<REAL>(x1 - x0),
                 static_cast<REAL>(y1 - y0));
    return true;
}

} // namespace platform::gdiplus::detail

namespace Gdiplus::DllExports {

namespace {

// Without a rectangle the region keeps its default state, the same one GdipSetInfinite restores. A
// zero, negative or NaN size makes it empty; negative sizes are not flipped.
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

// Applies the same size rule as NewRegion, and the two must stay in step.
GpRegion RectRegion(const RectF& rect) {
    GpRegion r;
    r.rect = rect;
    r.kind = rect.Width > 0 && rect.Height > 0 ? GpRegion::Kind::Rectangle : GpRegion::Kind::Empty;
    return r;
}

// Copies the points, types and fill mode, so later changes to the path do not reach the region.
GpRegion PathRegion(const GpPath& path) {
    GpRegion r;
    r.kind = GpRegion::Kind::Path;
    r.points = path.points;
    r.types = path.types;
    r.winding = path.fillMode == FillModeWinding;
    return r;
}

} // namespace

// Each call other than Replace puts a new node on top of the old region without simplifying, so
// the recursive functions go deeper with every combination. A bad mode is refused before anything
// changes.
GpStatus CombineRegion(GpRegion* region, GpRegion other, CombineMode mode) {
    if (!region || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
    // Handled apart so that the old shape is dropped and no node stores this mode.
    if (mode == CombineModeReplace) {
        *region = std::move(other);
        return Ok;
    }
    GpRegion combined;
    combined.kind = GpRegion::Kind::Combined;
    combined.mode = mode;
    // Moves the old region into the tree as a constant child; the emptied object then receives the
    // new node.
    combined.first = std::make_shared<const GpRegion>(std::move(*region));
    combined.second = std::make_shared<const GpRegion>(std::move(other));
    *region = std::move(combined);
    return Ok;
}

GpStatus WINAPI GdipCreateRegion(GpRegion** region) {
    return NewRegion(region, nullptr);
}

GpStatus WINAPI GdipCreateRegionRect(const GpRectF* rect, GpRegion** region) {
    // Must be caught here, as NewRegion takes a null rectangle as a request for the default
    // region.
    if (!rect) return InvalidParameter;
    return NewRegion(region, rect);
}

GpStatus WINAPI GdipCreateRegionRectI(const GpRect* rect, GpRegion** region) {
    if (!rect) return InvalidParameter;
    // Floats hold whole numbers exactly only up to 16777216, so larger coordinates may be rounded.
    const RectF r(static_cast<REAL>(rect->X), static_cast<REAL>(rect->Y), static_cast<REAL>(rect->Width),
                  static_cast<REAL>(rect->Height));
    return NewRegion(region, &r);
}

GpStatus WINAPI GdipCreateRegionPath(GpPath* path, GpRegion** region) {
    if (!region) return InvalidParameter;
    *region = nullptr;
    if (!path) return InvalidParameter;
    *region = new (std::nothrow) GpRegion(PathRegion(*path));
    return *region ? Ok : OutOfMemory;
}

// Copies the top node and shares its children, which is sound because they are const and changes
// build new nodes.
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

GpStatus WINAPI GdipSetInfinite(GpRegion* region) {
    if (!region) return InvalidParameter;
    *region = GpRegion{};
    return Ok;
}

GpStatus WINAPI GdipSetEmpty(GpRegion* region) {
    if (!region) return InvalidParameter;
    *region = GpRegion{};
    // The reset before this also releases any children and points.
    region->kind = GpRegion::Kind::Empty;
    return Ok;
}

GpStatus WINAPI GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, CombineMode mode) {
    if (!region || !rect) return InvalidParameter;
    return CombineRegion(region, RectRegion(*rect), mode);
}

GpStatus WINAPI GdipCombineRegionPath(GpRegion* region, GpPath* path, CombineMode mode) {
    if (!region || !path) return InvalidParameter;
    return CombineRegion(region, PathRegion(*path), mode);
}

GpStatus WINAPI GdipCombineRegionRegion(GpRegion* region, GpRegion* other, CombineMode mode) {
    if (!region || !other) return InvalidParameter;
    // The copy is complete before CombineRegion moves from region, so a region can be combined
    // with itself.
    return CombineRegion(region, GpRegion(*other), mode);
}

GpStatus WINAPI GdipTransformRegion(GpRegion* region, GpMatrix* matrix) {
    if (!region || !matrix) return InvalidParameter;
    *region = platform::gdiplus::detail::TransformedRegion(*region, matrix->value);
    return Ok;
}

GpStatus WINAPI GdipGetRegionBounds(GpRegion* region, GpGraphics*, GpRectF* rect) {
    if (!region || !rect) return InvalidParameter;
    // Spares the probing for a plain infinite region; combinations containing one go through
    // RegionBounds.
    if (region->kind == GpRegion::Kind::Infinite) {
        *rect = RectF(platform::gdiplus::detail::kInfiniteOrigin, platform::gdiplus::detail::kInfiniteOrigin,
                      platform::gdiplus::detail::kInfiniteSize, platform::gdiplus::detail::kInfiniteSize);
        return Ok;
    }
    // The result is not needed: an empty region yields a zero rectangle and still counts as
    // success.
    platform::gdiplus::detail::RegionBounds(*region, rect);
    return Ok;
}

GpStatus WINAPI GdipIsEmptyRegion(GpRegion* region, GpGraphics*, BOOL* result) {
    if (!region || !result) return InvalidParameter;
    // Emptiness is judged by the bounds, not the kind, so the intersection of two separate
    // rectangles is reported as empty.
    RectF unused;
    *result = platform::gdiplus::detail::RegionBounds(*region, &unused) ? FALSE : TRUE;
    return Ok;
}

GpStatus WINAPI GdipIsInfiniteRegion(GpRegion* region, GpGraphics*, BOOL* result) {
    if (!region || !result) return InvalidParameter;
    *result = region->kind == GpRegion::Kind::Infinite ? TRUE : FALSE;
    return Ok;
}

GpStatus WINAPI GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics*, BOOL* result) {
    if (!region || !result) return InvalidParameter;
    *result = platform::gdiplus::detail::RegionContains(*region, x, y) ? TRUE : FALSE;
    return Ok;
}

} // namespace Gdiplus::DllExports
