// BMP files: a reader for every common variant and a writer of 8-, 24- and 32-bit files.
//
// Read: 1-, 4- and 8-bit colour tables (BI_RGB, BI_RLE8, BI_RLE4), 16-bit 5-5-5 and bit fields,
// 24-bit, 32-bit BI_RGB and bit fields (BI_BITFIELDS, BI_ALPHABITFIELDS), with core (12), info
// (40), V4 (108) and V5 (124) headers, bottom-up and top-down. Every size, offset and count is
// checked against the data; images past the limits are refused before any allocation.
#pragma once

#include "platform/gdi/dib.h"

#include <vector>

namespace platform::gdi {

// Decoded pixel layouts; each matches the GDI+ pixel format of the same name byte for byte
// (blue first, 16-bit words little-endian, indexed pixels packed from the high bit).
enum class DibFormat { Indexed1, Indexed4, Indexed8, Rgb555, Rgb565, Argb1555, Rgb24, Rgb32, Argb32 };

struct DecodedBmp {
    UINT width = 0;
    UINT height = 0;
    DibFormat format = DibFormat::Rgb24;
    size_t stride = 0;          // bytes per row, a multiple of 4
    std::vector<BYTE> pixels;   // rows top-down
    std::vector<RGBQUAD> palette;  // indexed formats; rgbReserved is 0 as in the file
    LONG xPelsPerMeter = 0;
    LONG yPelsPerMeter = 0;
    bool bottomUp = true;  // the file stored its rows bottom-up
};

enum class BmpResult { Ok, NotBmp, Unsupported, Corrupt, TooLarge };

struct BmpLimits {
    UINT maxDimension = 65535;
    UINT64 maxPixels = UINT64{1} << 28;
};

// A BMP file (starting with its 14-byte file header).
BmpResult DecodeBmp(const BYTE* data, size_t size, DecodedBmp* out, const BmpLimits& limits = {});

// A BMP file with a 40-byte header, bottom-up rows, BI_RGB: bitCount 8 (palette of up to 256
// entries), 24 or 32 (the fourth byte kept as is). rows points at the top row; stride may be
// negative. Empty when the size is out of range.
std::vector<BYTE> EncodeBmp(UINT width, UINT height, WORD bitCount, const BYTE* rows, ptrdiff_t stride,
                            const RGBQUAD* palette, UINT paletteCount, LONG xPelsPerMeter, LONG yPelsPerMeter);

}  // namespace platform::gdi
