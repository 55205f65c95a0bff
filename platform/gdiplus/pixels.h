// Pixel formats: which ones images can hold, and conversion of rows through 32-bit ARGB.
#pragma once

#include "platform/gdiplus/image_impl.h"

namespace platform::gdiplus::detail {

// Formats a bitmap can be made in and locked as (not CMYK).
bool IsStorableFormat(PixelFormat format);
// DWORD-aligned row size, 0 when it would not fit in 32 bits.
size_t StrideFor(UINT width, PixelFormat format);

// count pixels starting at pixel x of a row, to ARGB. Indices past the palette give opaque black.
void DecodeRow(const BYTE* row, PixelFormat format, const std::vector<ARGB>& palette, UINT x, UINT count,
               ARGB* out);
// count ARGB pixels into a row of a non-indexed format, starting at pixel x.
void EncodeRow(const ARGB* in, UINT count, BYTE* row, PixelFormat format, UINT x);

// Copies count pixels of the same format between rows at pixel offsets (bit-exact, any depth).
void CopyPixels(const BYTE* src, UINT srcX, BYTE* dst, UINT dstX, UINT count, UINT bitsPerPixel);

// Converts the rectangle of a frame into a new owning frame of another format (indexed targets
// only from indexed sources of no more bits, keeping the palette). False when not possible.
bool ConvertFrame(const Frame& src, const Gdiplus::Rect& rect, PixelFormat format, Frame* out);

// Premultiplied forms of one ARGB pixel and back, rounding to nearest.
ARGB Premultiply(ARGB c);
ARGB Unpremultiply(ARGB c);

}  // namespace platform::gdiplus::detail
