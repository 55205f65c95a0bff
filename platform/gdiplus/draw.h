// Drawing one image into another, shared by Graphics and thumbnails, and pixel compositing.
#pragma once

#include "platform/gdiplus/image_impl.h"

namespace platform::gdiplus::detail {

// Draws the source rectangle (pixels) of src's active frame into the destination rectangle of
// target's active frame, resampled with the settings' interpolation mode and composited with its
// compositing mode. Negative sizes mirror.
Gdiplus::Status DrawImageRect(const Gdiplus::GpGraphics& settings, Gdiplus::GpImage* target,
                              Gdiplus::GpImage* src, Gdiplus::RectF dst, Gdiplus::RectF srcRect);

// One source pixel over a destination pixel (straight ARGB) in the compositing mode.
Gdiplus::ARGB CompositePixel(Gdiplus::ARGB src, Gdiplus::ARGB dst, Gdiplus::CompositingMode mode);

} // namespace platform::gdiplus::detail
