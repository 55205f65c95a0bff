/*
 * Carries pixels between GDI+ bitmaps and the plain-buffer codec: encoding passes the locked rows
 * straight in, while decoding copies the codec's packed rows into a working bitmap and hands out a
 * clone.
 */
#include "formats/codec/jpeg2000_image.h"

#include <cstdlib>
#include <cstring>

using namespace Gdiplus;

bool EncodeJpeg2000Image(Jpeg2000EncodeInput& input, ImageBytes* out) {
    if (!out) return false;
    out->data = nullptr;
    out->size = 0;
    if (!input.bitmap) return false;
    auto store = [&input](Status s) {
        // Success never clears the status word, so a failure stored earlier stays visible to the
        // holder.
        if (s != Ok && input.status) *input.status = s;
    };
    const INT width = std::abs(static_cast<INT>(input.bitmap->GetWidth()));
    const INT height = std::abs(static_cast<INT>(input.bitmap->GetHeight()));
    const Rect whole(0, 0, width, height);
    BitmapData locked{};
    const Status lock = input.bitmap->LockBits(&whole, ImageLockModeRead, PixelFormat24bppRGB, &locked);
    if (lock != Ok) {
        store(lock);
        return false;
    }
    const Jpeg2000BgrPixels pixels{static_cast<const BYTE*>(locked.Scan0), locked.Stride, locked.Width,
                                   locked.Height};
    // Must run before UnlockBits, because pixels.scan0 points into the locked memory; the unlock
    // then follows even when encoding fails.
    const bool encoded = EncodeJpeg2000Pixels(pixels, input.quality, out);
    store(input.bitmap->UnlockBits(&locked));
    return encoded;
}

bool DecodeJpeg2000Image(const ImageBytes& codeStream, Bitmap** bitmap) {
    if (!bitmap) return false;
    *bitmap = nullptr;
    Jpeg2000ArgbImage image;
    if (!DecodeJpeg2000Pixels(codeStream.data, codeStream.size, &image)) return false;
    const INT width = static_cast<INT>(image.width), height = static_cast<INT>(image.height);
    Bitmap working(width, height, PixelFormat32bppARGB);
    const Rect whole(0, 0, width, height);
    BitmapData locked{};
    if (working.LockBits(&whole, ImageLockModeWrite, PixelFormat32bppARGB, &locked) != Ok) return false;
    const size_t row = static_cast<size_t>(width) * 4;
    // Copied row by row because GDI+ chooses the destination stride, whereas source rows are
    // packed: at width 3, row 2 starts at source byte 24. The signed offset also allows a negative
    // stride.
    for (INT y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(locked.Scan0) + static_cast<ptrdiff_t>(y) * locked.Stride,
                    image.pixels.data() + static_cast<size_t>(y) * row, row);
    if (working.UnlockBits(&locked) != Ok) return false;
    // A copy of its own, independent of the working bitmap.
    *bitmap = working.Clone(whole, PixelFormat32bppARGB);
    return *bitmap != nullptr;
}

void DeleteBitmap(Bitmap** bitmap) {
    if (!bitmap) return;
    delete *bitmap;
    *bitmap = nullptr;
}
