// A 64 x 64 white bitmap to draw the 2D layer into, read at pixel centres.
#pragma once

#include "platform/gdiplus/gdiplus.h"
#include "tests/support/pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wq5test {

struct Canvas {
    Gdiplus::Bitmap bitmap{64, 64, Gdiplus::PixelFormat32bppARGB};
    Gdiplus::Graphics graphics{&bitmap};

    Canvas() { graphics.Clear(Gdiplus::Color(255, 255, 255, 255)); }
    // Whether the pixel holds ink (anything darker than white).
    bool Inked(int x, int y) {
        Gdiplus::Color c;
        bitmap.GetPixel(x, y, &c);
        return c.GetR() < 128 || c.GetG() < 128 || c.GetB() < 128;
    }
    // Ink within one pixel of (x, y).
    bool InkedNear(int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && x + dx < 64 && y + dy >= 0 && y + dy < 64 && Inked(x + dx, y + dy))
                    return true;
        return false;
    }
    Gdiplus::ARGB At(int x, int y) {
        Gdiplus::Color c;
        bitmap.GetPixel(x, y, &c);
        return c.GetValue();
    }
};

} // namespace wq5test
