// The pixels of a GDI+ bitmap as a picture the pixel checks read.
#pragma once

#include "platform/gdiplus/gdiplus.h"
#include "tests/support/pixels.h"

namespace wq5test {

inline Picture PictureOf(Gdiplus::Bitmap& bitmap) {
    Picture p;
    p.width = bitmap.GetWidth();
    p.height = bitmap.GetHeight();
    p.pixels.resize(size_t(p.width) * p.height);
    for (UINT y = 0; y < p.height; ++y)
        for (UINT x = 0; x < p.width; ++x) {
            Gdiplus::Color c;
            bitmap.GetPixel(int(x), int(y), &c);
            p.pixels[size_t(y) * p.width + x] = c.GetValue();
        }
    return p;
}

} // namespace wq5test
