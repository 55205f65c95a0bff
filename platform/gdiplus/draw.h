// Drawing one image into another, shared by Graphics and thumbnails.
#pragma once

#include "platform/gdiplus/image_impl.h"

namespace platform::gdiplus::detail {

// Draws the source rectangle (pixels) of src's active frame into the destination rectangle of
// target's active frame, resampled with the settings' interpolation mode and composited with its
// compositing mode. Negative sizes mirror.
Gdiplus::Status DrawImageRect(const Gdiplus::GpGraphics& settings, Gdiplus::GpImage* target, Gdiplus::GpImage* src,
                              Gdiplus::RectF dst, Gdiplus::RectF srcRect);

}  // namespace platform::gdiplus::detail
