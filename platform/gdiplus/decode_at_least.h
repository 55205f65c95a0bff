// Decoding a picture for a smaller use: a decoder that can scale while it decodes (JPEG, by
// eighths) makes the smallest image that is not below the size asked for, so that a picture much
// larger than it will be shown or stored is never made whole. Other formats decode whole.
#pragma once

#include "platform/gdiplus/gdiplus.h"

namespace platform::gdiplus {

// A new bitmap of the image file bytes (the caller deletes it), at least minWidth x minHeight
// where the decoder scales (0 x 0: whole); *width and *height get the picture's own size. Null
// when the bytes are not a picture GDI+ reads.
Gdiplus::Bitmap* DecodeBitmapAtLeast(const BYTE* data, size_t size, UINT minWidth, UINT minHeight,
                                     UINT* width, UINT* height);

} // namespace platform::gdiplus
