// The bitmap side of JPEG-2000 texture coding: GDI+ bitmaps in, GDI+ bitmaps out, over the pixel
// functions of jpeg2000.h.
#pragma once

#include "formats/codec/jpeg2000.h"
#include "platform/gdiplus/gdiplus.h"

// A bitmap holder: the bitmap and a status word that receives a failed GDI+ status.
struct Jpeg2000EncodeInput {
    Gdiplus::Bitmap* bitmap;
    Gdiplus::Status* status;
    float quality;
};

// Locks the whole bitmap as 24-bit RGB and encodes it. out is cleared first and gets a new[]
// buffer on success. A failed lock or unlock stores its status in the holder; a failed lock gives
// false.
bool EncodeJpeg2000Image(Jpeg2000EncodeInput& input, ImageBytes* out);
// Decodes into a new 32-bit ARGB bitmap (delete it with DeleteBitmap); *bitmap is null on failure.
bool DecodeJpeg2000Image(const ImageBytes& codeStream, Gdiplus::Bitmap** bitmap);
// Deletes the bitmap through its virtual destructor and nulls the pointer.
void DeleteBitmap(Gdiplus::Bitmap** bitmap);
