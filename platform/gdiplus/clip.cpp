// Clipping and saved states of Graphics. The clip is kept in device coordinates: later world
// transforms do not move it, and GetClip gives it back in the current world coordinates.
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/graphics.h"

#include <new>

namespace Gdiplus::DllExports {

using platform::gdiplus::detail::TransformedRegion;

namespace {

// All ways of setting a clip end here. The region arrives by value in world coordinates and is
// moved to device space with the world transform in force now, which is why later transforms leave
// it in place.
GpStatus Clip(GpGraphics* graphics, GpRegion world, CombineMode mode) {
    if (!graphics || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
    GpRegion device = TransformedRegion(world, graphics->world);
    // No clip object means that nothing is clipped, so the combination starts from a default
    // region, which is infinite. The work is done on a copy; if combining fails, the graphics
    // keeps its former clip.
    GpRegion current = graphics->clip ? *graphics->clip : GpRegion{};
    const GpStatus s = CombineRegion(&current, std::move(device), mode);
    if (s != Ok) return s;
    // An infinite result is stored as no clip at all. Drawing code tests the pointer to choose its
    // faster paths, and an infinite region kept as an object would needlessly send it down the
    // slow ones.
    if (current.kind == GpRegion::Kind::Infinite)
        graphics->clip.reset();
    else
        graphics->clip = std::make_shared<const GpRegion>(std::move(current));
    return Ok;
}

} // namespace

GpStatus WINAPI GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height,
                                CombineMode mode) {
    GpRegion r;
    r.rect = RectF(x, y, width, height);
    // Zero, negative and NaN sizes all fail the comparison and give an empty region, so replacing
    // the clip with such a rectangle hides all drawing instead of removing the clip. Unlike
    // rectangle fills, negative sizes are not turned round.
    r.kind = width > 0 && height > 0 ? GpRegion::Kind::Rectangle : GpRegion::Kind::Empty;
    return Clip(graphics, std::move(r), mode);
}

GpStatus WINAPI GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height,
                                 CombineMode mode) {
    // Conversion to REAL rounds integers beyond 2^24 in magnitude to the nearest float.
    return GdipSetClipRect(graphics, REAL(x), REAL(y), REAL(width), REAL(height), mode);
}

GpStatus WINAPI GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode mode) {
    if (!region) return InvalidParameter;
    return Clip(graphics, *region, mode);
}

GpStatus WINAPI GdipSetClipPath(GpGraphics* graphics, GpPath* path, CombineMode mode) {
    if (!path) return InvalidParameter;
    GpRegion r;
    r.kind = GpRegion::Kind::Path;
    // The outline is copied, so later changes to the path do not alter the clip.
    r.points = path->points;
    r.types = path->types;
    r.winding = path->fillMode == FillModeWinding;
    return Clip(graphics, std::move(r), mode);
}

GpStatus WINAPI GdipResetClip(GpGraphics* graphics) {
    if (!graphics) return InvalidParameter;
    graphics->clip.reset();
    return Ok;
}

GpStatus WINAPI GdipGetClip(GpGraphics* graphics, GpRegion* region) {
    if (!graphics || !region) return InvalidParameter;
    // Without a clip the answer is the infinite region, whatever the world transform is.
    if (!graphics->clip) {
        *region = GpRegion{};
        return Ok;
    }
    platform::gdiplus::detail::Affine inverse;
    // The stored device region is taken back through the inverse. A clip set at x = 10 under the
    // identity is reported at x = 5 once the world translates by 5. A singular world has no
    // inverse, so the call fails and leaves the caller's region as it was.
    if (!platform::gdiplus::detail::Invert(graphics->world, &inverse)) return InvalidParameter;
    *region = TransformedRegion(*graphics->clip, inverse);
    return Ok;
}

GpStatus WINAPI GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect) {
    if (!graphics || !rect) return InvalidParameter;
    GpRegion clip;
    // Goes through GdipGetClip to get bounds in world coordinates, and so fails in the same way
    // under a singular world when a clip is set.
    const GpStatus s = GdipGetClip(graphics, &clip);
    if (s != Ok) return s;
    return GdipGetRegionBounds(&clip, graphics, rect);
}

// Asks the device region directly and needs no inverse, so it still answers under a singular
// world. No clip counts as not empty.
GpStatus WINAPI GdipIsClipEmpty(GpGraphics* graphics, BOOL* result) {
    if (!graphics || !result) return InvalidParameter;
    RectF unused;
    *result =
        graphics->clip && !platform::gdiplus::detail::RegionBounds(*graphics->clip, &unused) ? TRUE : FALSE;
    return Ok;
}

GpStatus WINAPI GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state) {
    if (!graphics || !state) return InvalidParameter;
    auto saved = std::make_shared<GpGraphicsState>();
    saved->id = graphics->nextState++;
    saved->settings = *graphics;
    // The copied settings would otherwise carry the stack of earlier states, and each new save
    // would hold another copy of that list.
    saved->settings.saved.clear();
    graphics->saved.push_back(saved);
    *state = saved->id;
    return Ok;
}

// Restores the state and drops it and every state saved after it; an unknown state changes
// nothing.
GpStatus WINAPI GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state) {
    if (!graphics) return InvalidParameter;
    // Searches from the newest state down, since the usual restore undoes the latest save.
    for (size_t i = graphics->saved.size(); i-- > 0;) {
        if (graphics->saved[i]->id != state) continue;
        // The saved states and a DC handed out by GetHDC stay as they are.
        GpGraphics kept = std::move(*graphics);
        *graphics = kept.saved[i]->settings;
        // Keeps only the states saved before this one: with three on the stack, restoring the
        // second leaves the first. Its settings were copied out just above, before the entry is
        // dropped here.
        kept.saved.resize(i);
        graphics->saved = std::move(kept.saved);
        // The counter goes on from its current value and not from the saved one, so the
        // identifiers of dropped states are not handed out again.
        graphics->nextState = kept.nextState;
        graphics->hdc = kept.hdc;
        graphics->dib = kept.dib;
        graphics->previousBitmap = kept.previousBitmap;
        graphics->dibBits = kept.dibBits;
        graphics->before = std::move(kept.before);
        return Ok;
    }
    // An unknown or already dropped state still reports success.
    return Ok;
}

} // namespace Gdiplus::DllExports

namespace Gdiplus {

Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
    return SetStatus(GdipSetClipRect(nativeGraphics, rect.X, rect.Y, rect.Width, rect.Height, mode));
}
Status Graphics::SetClip(const Region* region, CombineMode mode) {
    // A null region becomes a null handle, so the flat call reports InvalidParameter and the clip
    // stays.
    return SetStatus(GdipSetClipRegion(nativeGraphics, region ? region->nativeRegion : nullptr, mode));
}
Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
    return SetStatus(GdipSetClipPath(nativeGraphics, path ? path->nativePath : nullptr, mode));
}
Status Graphics::ExcludeClip(const RectF& rect) {
    return SetClip(rect, CombineModeExclude);
}
Status Graphics::ExcludeClip(const Region* region) {
    return SetClip(region, CombineModeExclude);
}
Status Graphics::IntersectClip(const RectF& rect) {
    return SetClip(rect, CombineModeIntersect);
}
Status Graphics::ResetClip() {
    return SetStatus(GdipResetClip(nativeGraphics));
}
Status Graphics::GetClip(Region* region) const {
    return SetStatus(GdipGetClip(nativeGraphics, region ? region->nativeRegion : nullptr));
}
Status Graphics::GetClipBounds(RectF* rect) const {
    return SetStatus(GdipGetClipBounds(nativeGraphics, rect));
}
BOOL Graphics::IsClipEmpty() const {
    // Stays FALSE when the call fails, so only the status tells a failure from a clip that is not
    // empty.
    BOOL result = FALSE;
    SetStatus(GdipIsClipEmpty(nativeGraphics, &result));
    return result;
}
GraphicsState Graphics::Save() const {
    GraphicsState state = 0;
    SetStatus(GdipSaveGraphics(nativeGraphics, &state));
    return state;
}
Status Graphics::Restore(GraphicsState state) {
    return SetStatus(GdipRestoreGraphics(nativeGraphics, state));
}

} // namespace Gdiplus
