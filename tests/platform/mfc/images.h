// Bitmaps of images for the image-list tests.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <functional>

namespace mfc_test {

// A 32-bit bitmap of count cx-by-cy images, pixel(i, x, y) as COLORREF.
inline HBITMAP Images(int count, int cx, int cy, const std::function<COLORREF(int, int, int)>& pixel) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = count * cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* out = static_cast<uint32_t*>(bits);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < count * cx; ++x) {
            const COLORREF c = pixel(x / cx, x % cx, y);
            out[static_cast<size_t>(y) * count * cx + x] =
                0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    return h;
}

} // namespace mfc_test
