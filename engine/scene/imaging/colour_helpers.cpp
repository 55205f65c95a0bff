/*
 * Converts colours between the GDI and ARGB byte orders, fits rectangles to an aspect ratio and
 * maps pixel formats. The functions keep no state; FitRectToAspect changes the caller's variables
 * in place.
 */
#include "engine/scene/imaging/colour_helpers.h"

#include "platform/user32/user32.h"

#include <cstdint>

DWORD ColorRefToArgb(COLORREF color) {
    // GetRValue reads the low byte, so pure red 0x000000FF becomes 0xFFFF0000.
    return 0xFF000000u | (static_cast<DWORD>(GetRValue(color)) << 16) |
           (static_cast<DWORD>(GetGValue(color)) << 8) | GetBValue(color);
}

DWORD SysColorToArgb(int index) {
    return ColorRefToArgb(GetSysColor(index));
}

DWORD SwapRedBlue(DWORD color) {
    // For example, 0x80112233 becomes 0x00332211.
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

bool FitRectToAspect(int& x, int& y, int& width, int& height, int aspectWidth, int aspectHeight,
                     bool centre) {
    if (aspectWidth == 0 || aspectHeight == 0) return false;
    // 64-bit products: sizes of a few ten thousand pixels would overflow 32 bits.
    if (int64_t{aspectWidth} * height < int64_t{aspectHeight} * width) {
        // The rectangle is too wide for the aspect. For 4:3 in 200 x 90 the width becomes 4 * 90 /
        // 3 = 120, and centring moves x by 40.
        const int fitted = static_cast<int>(int64_t{aspectWidth} * height / aspectHeight);
        if (centre) x += (width - fitted) / 2;
        width = fitted;
    } else {
        const int fitted = static_cast<int>(int64_t{aspectHeight} * width / aspectWidth);
        if (centre) y += (height - fitted) / 2;
        height = fitted;
    }
    return true;
}

Gdiplus::PixelFormat D3DFormatToPixelFormat(D3DFORMAT format) {
    using namespace Gdiplus;
    switch (format) {
    case D3DFMT_R8G8B8:
        return PixelFormat24bppRGB;
    case D3DFMT_X8R8G8B8:
        return PixelFormat32bppRGB;
    case D3DFMT_R5G6B5:
        return PixelFormat16bppRGB565;
    case D3DFMT_X1R5G5B5:
        return PixelFormat16bppRGB555;
    case D3DFMT_A1R5G5B5:
        return PixelFormat16bppARGB1555;
    default:
        return PixelFormat32bppARGB;
    }
}
