// Direct access to a GDI bitmap's pixels for the layer's own code (GDI+ and D3DX read and make
// bitmaps through it). Not part of the Windows interface.
#pragma once

#include "platform/gdi/gdi.h"

namespace platform::gdi {

struct BitmapPixels {
    LONG width = 0;
    LONG height = 0;
    WORD bitCount = 0;                // 1, 4, 8, 16, 24 or 32
    BYTE* top = nullptr;              // the top row
    ptrdiff_t rowStep = 0;            // bytes from one row to the next one down (negative for bottom-up)
    const RGBQUAD* palette = nullptr; // bit counts up to 8
    UINT paletteSize = 0;
    bool bitfields = false; // 16 or 32 bits with the masks below
    DWORD masks[3] = {};    // red, green, blue
    bool dibSection = false;
};

// False for a handle that is not a bitmap. The pointers stay valid until the bitmap is deleted.
bool GetBitmapPixels(HBITMAP bitmap, BitmapPixels* out);

// What a DC draws into: its bitmap (the selected one, or the window's or screen's surface), where
// the DC's device (0, 0) lies in it, and the bounds of the DC's system clip in bitmap coordinates
// (the whole bitmap when it has none). False for a DC without pixels.
struct DcPixels {
    BitmapPixels pixels;
    POINT origin{};
    RECT bounds{};
};
bool GetDcPixels(HDC dc, DcPixels* out);

} // namespace platform::gdi
