// Cached bitmaps: a premultiplied copy of a bitmap's pixels, drawn pixel for pixel at a
// translated position.
#include "platform/gdiplus/draw.h"
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pixels.h"

#include <new>

namespace Gdiplus {

// Owns its copy of the pixels, so it stays valid after the source bitmap is changed or deleted.
struct GpCachedBitmap {
    std::unique_ptr<GpBitmap> pixels;
};

namespace DllExports {

GpStatus WINAPI GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* graphics,
                                       GpCachedBitmap** cachedBitmap) {
    if (!cachedBitmap) return InvalidParameter;
    *cachedBitmap = nullptr;
    // The graphics is required but otherwise not consulted: the copy has the same format whatever
    // it will be drawn on.
    if (!bitmap || !graphics) return InvalidParameter;
    if (bitmap->lock.active) return WrongState;
    const auto& frame = bitmap->Active();
    auto copy = platform::gdiplus::detail::NewBitmap(frame.width, frame.height, PixelFormat32bppPARGB);
    if (!copy) return OutOfMemory;
    // The copy covers the full active frame at its own size. If conversion fails, the unique_ptr
    // frees the new bitmap and the caller's pointer stays null.
    if (!platform::gdiplus::detail::ConvertFrame(
            frame, Rect(0, 0, static_cast<INT>(frame.width), static_cast<INT>(frame.height)),
            PixelFormat32bppPARGB, &copy->Active()))
        return OutOfMemory;
    auto* cached = new (std::nothrow) GpCachedBitmap;
    if (!cached) return OutOfMemory;
    cached->pixels = std::move(copy);
    *cachedBitmap = cached;
    return Ok;
}

GpStatus WINAPI GdipDeleteCachedBitmap(GpCachedBitmap* cachedBitmap) {
    if (!cachedBitmap) return InvalidParameter;
    delete cachedBitmap;
    return Ok;
}

GpStatus WINAPI GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cachedBitmap, INT x, INT y) {
    if (!graphics || !cachedBitmap || !graphics->image) return InvalidParameter;
    const auto& world = graphics->world;
    // Only a translation is accepted, and the comparison is exact: a scale of 1.0001 is already
    // refused with WrongState.
    if (world.m11 != 1 || world.m12 != 0 || world.m21 != 0 || world.m22 != 1) return WrongState;
    GpImage* image = cachedBitmap->pixels.get();
    const auto& frame = image->Active();
    const RectF src(0, 0, static_cast<REAL>(frame.width), static_cast<REAL>(frame.height));
    // The two calls take different positions. PaintImage gets x and y as passed, without the world
    // offset, while DrawImageRect gets the offset added: with x = 10 and dx = 5 it draws at 15.
    if (graphics->clip)
        return platform::gdiplus::detail::PaintImage(
            *graphics, *image, RectF(static_cast<REAL>(x), static_cast<REAL>(y), src.Width, src.Height), src);
    return platform::gdiplus::detail::DrawImageRect(
        *graphics, graphics->image, image,
        RectF(static_cast<REAL>(x) + world.dx, static_cast<REAL>(y) + world.dy, src.Width, src.Height), src);
}

} // namespace DllExports

CachedBitmap::CachedBitmap(Bitmap* bitmap, Graphics* graphics) {
    // Null wrappers become null handles, which the flat call answers with InvalidParameter. It
    // also clears nativeCachedBitmap before its checks, so a failed construction leaves nothing to
    // delete.
    lastResult = GdipCreateCachedBitmap(bitmap ? static_cast<GpBitmap*>(bitmap->nativeImage) : nullptr,
                                        graphics ? graphics->nativeGraphics : nullptr, &nativeCachedBitmap);
}

CachedBitmap::~CachedBitmap() {
    if (nativeCachedBitmap) GdipDeleteCachedBitmap(nativeCachedBitmap);
}

// Reading the status resets it to Ok, so a second call in a row no longer reports the failure.
Status CachedBitmap::GetLastStatus() const {
    const Status s = lastResult;
    lastResult = Ok;
    return s;
}

Status Graphics::DrawCachedBitmap(CachedBitmap* cachedBitmap, INT x, INT y) {
    return SetStatus(GdipDrawCachedBitmap(nativeGraphics,
                                          cachedBitmap ? cachedBitmap->nativeCachedBitmap : nullptr, x, y));
}

} // namespace Gdiplus
