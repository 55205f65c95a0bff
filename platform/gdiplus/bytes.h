// Decoding image file bytes without a stream, for the layer's own readers (texture loading).
#pragma once

#include "platform/gdiplus/flat.h"

namespace platform::gdiplus {

// As GdipCreateBitmapFromStream over a stream of these bytes.
Gdiplus::Status CreateBitmapFromBytes(const BYTE* data, size_t size, Gdiplus::GpBitmap** bitmap);

}  // namespace platform::gdiplus
