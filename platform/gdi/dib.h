// Device-independent bitmap records (BMP files, packed DIBs, DIB sections) and their byte forms.
//
// The structs are the in-memory records with Windows' field order; files are read and written
// field by field, little-endian, through ByteCursor and the Store* functions below.
#pragma once

#include "platform/base/byte_cursor.h"
#include "platform/win32/base.h"

#include <vector>

// Compression values of biCompression.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD BI_JPEG = 4;
constexpr DWORD BI_PNG = 5;
constexpr DWORD BI_ALPHABITFIELDS = 6;

// Colour-space types of bV4CSType.
constexpr DWORD LCS_CALIBRATED_RGB = 0x00000000;
constexpr DWORD LCS_sRGB = 0x73524742;                // 'sRGB'
constexpr DWORD LCS_WINDOWS_COLOR_SPACE = 0x57696E20; // 'Win '
constexpr DWORD PROFILE_LINKED = 0x4C494E4B;          // 'LINK'
constexpr DWORD PROFILE_EMBEDDED = 0x4D424544;        // 'MBED'

// "BM" as the little-endian WORD at the start of a BMP file.
constexpr WORD kBitmapFileType = 0x4D42;

// Serialised sizes.
constexpr size_t kBitmapFileHeaderSize = 14;
constexpr size_t kBitmapCoreHeaderSize = 12;
constexpr size_t kBitmapInfoHeaderSize = 40;
constexpr size_t kBitmapV4HeaderSize = 108;
constexpr size_t kBitmapV5HeaderSize = 124;

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == kBitmapFileHeaderSize);

struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == kBitmapCoreHeaderSize);

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: rows stored top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == kBitmapInfoHeaderSize);

using FXPT2DOT30 = LONG;
struct CIEXYZ {
    FXPT2DOT30 ciexyzX;
    FXPT2DOT30 ciexyzY;
    FXPT2DOT30 ciexyzZ;
};
struct CIEXYZTRIPLE {
    CIEXYZ ciexyzRed;
    CIEXYZ ciexyzGreen;
    CIEXYZ ciexyzBlue;
};

struct BITMAPV4HEADER {
    DWORD bV4Size;
    LONG bV4Width;
    LONG bV4Height;
    WORD bV4Planes;
    WORD bV4BitCount;
    DWORD bV4V4Compression;
    DWORD bV4SizeImage;
    LONG bV4XPelsPerMeter;
    LONG bV4YPelsPerMeter;
    DWORD bV4ClrUsed;
    DWORD bV4ClrImportant;
    DWORD bV4RedMask;
    DWORD bV4GreenMask;
    DWORD bV4BlueMask;
    DWORD bV4AlphaMask;
    DWORD bV4CSType;
    CIEXYZTRIPLE bV4Endpoints;
    DWORD bV4GammaRed;
    DWORD bV4GammaGreen;
    DWORD bV4GammaBlue;
};
static_assert(sizeof(BITMAPV4HEADER) == kBitmapV4HeaderSize);

struct BITMAPV5HEADER {
    DWORD bV5Size;
    LONG bV5Width;
    LONG bV5Height;
    WORD bV5Planes;
    WORD bV5BitCount;
    DWORD bV5Compression;
    DWORD bV5SizeImage;
    LONG bV5XPelsPerMeter;
    LONG bV5YPelsPerMeter;
    DWORD bV5ClrUsed;
    DWORD bV5ClrImportant;
    DWORD bV5RedMask;
    DWORD bV5GreenMask;
    DWORD bV5BlueMask;
    DWORD bV5AlphaMask;
    DWORD bV5CSType;
    CIEXYZTRIPLE bV5Endpoints;
    DWORD bV5GammaRed;
    DWORD bV5GammaGreen;
    DWORD bV5GammaBlue;
    DWORD bV5Intent;
    DWORD bV5ProfileData;
    DWORD bV5ProfileSize;
    DWORD bV5Reserved;
};
static_assert(sizeof(BITMAPV5HEADER) == kBitmapV5HeaderSize);

struct RGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
};

// A header followed by a colour table (or the three bit-field masks) of variable length.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;

namespace platform::gdi {

// The readers of DIB records read through the bounds-checked little-endian cursor of
// platform/base, made with ShortRead::kFail: a failed read fails the cursor and every later read
// too, so a run of reads can be checked once.
using platform::base::ByteCursor;
using platform::base::ShortRead;

bool ReadBitmapFileHeader(ByteCursor& in, BITMAPFILEHEADER* out);
// Reads the 40 bytes of a BITMAPINFOHEADER (also the start of the V4 and V5 headers).
bool ReadBitmapInfoHeader(ByteCursor& in, BITMAPINFOHEADER* out);

// Each Store* writes the record's serialised bytes at out and returns the end.
BYTE* StoreBitmapFileHeader(BYTE* out, const BITMAPFILEHEADER& h);
BYTE* StoreBitmapInfoHeader(BYTE* out, const BITMAPINFOHEADER& h);
BYTE* StoreBitmapV4Header(BYTE* out, const BITMAPV4HEADER& h);
BYTE* StoreRgbQuad(BYTE* out, const RGBQUAD& q);

// Bytes of one DIB row: bits rounded up to whole DWORDs.
constexpr size_t DibStride(size_t width, size_t bitCount) {
    return ((width * bitCount + 31) / 32) * 4;
}

} // namespace platform::gdi
