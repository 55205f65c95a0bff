// Image files by their signature: BMP through the BMP reader of the GDI layer, PNG and JPEG
// through GDI+, DDS, PPM and TGA by the readers of this folder.
#include "platform/d3dx9/image_file.h"

#include "platform/d3dx9/d3dx9mesh.h"
#include "platform/gdi/bmp.h"
#include "platform/gdiplus/bytes.h"

#include <algorithm>
#include <cstring>

namespace platform::d3dx9 {
namespace {

using platform::gdi::DecodedBmp;
using platform::gdi::DibFormat;

// The size is tested first, so memcmp does not read past the end of a file shorter than the
// signature.
bool StartsWith(const BYTE* data, size_t size, const char* magic, size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

D3DCOLOR Opaque(BYTE r, BYTE g, BYTE b) {
    return D3DCOLOR_ARGB(0xff, r, g, b);
}

// Repeating the top bits below fills the whole byte range: 31 gives 255 and 16 gives 132, where a
// plain shift would end at 248. v must be at most 31.
BYTE Expand5(WORD v) {
    return static_cast<BYTE>((v << 3) | (v >> 2));
}
// As Expand5 for six bits, v at most 63: 63 gives 255, 32 gives 130.
BYTE Expand6(WORD v) {
    return static_cast<BYTE>((v << 2) | (v >> 4));
}

// The formats without a case here, the 1, 4 and 8-bit indexed ones among them, are reported as P8.
D3DFORMAT BmpFormat(DibFormat f) {
    switch (f) {
    case DibFormat::Rgb555:
        return D3DFMT_X1R5G5B5;
    case DibFormat::Rgb565:
        return D3DFMT_R5G6B5;
    case DibFormat::Argb1555:
        return D3DFMT_A1R5G5B5;
    case DibFormat::Rgb24:
        return D3DFMT_R8G8B8;
    case DibFormat::Rgb32:
        return D3DFMT_X8R8G8B8;
    case DibFormat::Argb32:
        return D3DFMT_A8R8G8B8;
    default:
        return D3DFMT_P8;
    }
}

// row is the start of the pixel's row and x counts pixels, not bytes. A palette index past the end
// of the palette gives opaque black instead of reading outside it.
D3DCOLOR BmpPixel(const DecodedBmp& bmp, const BYTE* row, UINT x) {
    const auto indexed = [&](UINT index) {
        if (index >= bmp.palette.size()) return Opaque(0, 0, 0);
        const RGBQUAD& q = bmp.palette[index];
        return Opaque(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    switch (bmp.format) {
    case DibFormat::Indexed1:
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
        return indexed((row[x / 8] >> (7 - x % 8)) & 1);
    case DibFormat::Indexed4:
        // Even x takes the high four bits, odd x the low four.
        return indexed((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xf);
    case DibFormat::Indexed8:
        return indexed(row[x]);
    case DibFormat::Rgb555:
    case DibFormat::Argb1555: {
        const WORD v = static_cast<WORD>(row[2 * x] | (row[2 * x + 1] << 8));
        // The top bit is alpha for Argb1555 alone; in Rgb555 it is ignored and the pixel is
        // opaque.
        const BYTE a = bmp.format == DibFormat::Argb1555 && !(v & 0x8000) ? 0 : 0xff;
        return D3DCOLOR_ARGB(a, Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31));
    }
    case DibFormat::Rgb565: {
        const WORD v = static_cast<WORD>(row[2 * x] | (row[2 * x + 1] << 8));
        return Opaque(Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31));
    }
    case DibFormat::Rgb24:
        // The bytes lie blue, green, red, hence the falling offsets.
        return Opaque(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case DibFormat::Rgb32:
        // The fourth byte is ignored here, while Argb32 takes it as alpha.
        return Opaque(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    case DibFormat::Argb32:
        return D3DCOLOR_ARGB(row[4 * x + 3], row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
    return 0;
}

// DecodeBmp runs in Info mode too, so both modes refuse the same files.
HRESULT DecodeBmpImage(const BYTE* data, size_t size, DecodeMode mode, DecodedImage* out) {
    DecodedBmp bmp;
    platform::gdi::BmpLimits limits;
    // The limit grows with the file size, so a small file cannot claim a huge picture; going over
    // it comes back as TooLarge.
    limits.maxPixels = MaxPixelsFor(size);
    switch (platform::gdi::DecodeBmp(data, size, &bmp, limits)) {
    case platform::gdi::BmpResult::Ok:
        break;
    case platform::gdi::BmpResult::TooLarge:
        return E_OUTOFMEMORY;
    default:
        return D3DXERR_INVALIDDATA;
    }
    out->info = {bmp.width, bmp.height, 1, 1, BmpFormat(bmp.format), D3DRTYPE_TEXTURE, D3DXIFF_BMP};
    if (mode == DecodeMode::Info) return D3D_OK;
    Pixels& p = out->levels.emplace_back();
    p.width = bmp.width;
    p.height = bmp.height;
    p.argb.resize(static_cast<size_t>(p.width) * p.height);
    for (UINT y = 0; y < p.height; ++y) {
        // Rows start stride bytes apart, so any padding at their ends is stepped over.
        const BYTE* row = bmp.pixels.data() + y * bmp.stride;
        for (UINT x = 0; x < p.width; ++x)
            p.at(x, y) = BmpPixel(bmp, row, x);
    }
    return D3D_OK;
}

// PNG and JPEG: GDI+ decodes, the pixels are read back as 32-bit ARGB.
HRESULT DecodeThroughGdiplus(const BYTE* data, size_t size, D3DXIMAGE_FILEFORMAT fileFormat, DecodeMode mode,
                             DecodedImage* out) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    GpBitmap* bitmap = nullptr;
    const Status status = platform::gdiplus::CreateBitmapFromBytes(data, size, &bitmap);
    if (status != Ok || !bitmap) return status == OutOfMemory ? E_OUTOFMEMORY : D3DXERR_INVALIDDATA;
    // Every GDI+ bitmap is an image; the flat interface only declares the two types.
    GpImage* image = reinterpret_cast<GpImage*>(bitmap);
    UINT width = 0, height = 0;
    PixelFormat pixelFormat = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    GdipGetImagePixelFormat(image, &pixelFormat);
    // This describes the file for info; the pixels are read back as 32-bit ARGB whichever format
    // is reported.
    const D3DFORMAT format = IsIndexedPixelFormat(pixelFormat) ? D3DFMT_P8
                             : IsAlphaPixelFormat(pixelFormat) ? D3DFMT_A8R8G8B8
                                                               : D3DFMT_X8R8G8B8;
    out->info = {width, height, 1, 1, format, D3DRTYPE_TEXTURE, fileFormat};
    HRESULT hr = D3D_OK;
    if (mode == DecodeMode::Pixels) {
        const GpRect all{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
        BitmapData locked{};
        // Asking for PixelFormat32bppARGB makes GDI+ convert, and its layout is that of D3DCOLOR,
        // so whole rows can be copied.
        if (GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat32bppARGB, &locked) == Ok) {
            Pixels& p = out->levels.emplace_back();
            p.width = width;
            p.height = height;
            p.argb.resize(static_cast<size_t>(width) * height);
            // Rows are copied singly because Stride may differ from width * 4. GDI+ allows a
            // negative one, and the signed cast keeps y * Stride from wrapping then.
            for (UINT y = 0; y < height; ++y)
                std::memcpy(&p.argb[static_cast<size_t>(y) * width],
                            static_cast<const BYTE*>(locked.Scan0) +
                                static_cast<ptrdiff_t>(y) * locked.Stride,
                            static_cast<size_t>(width) * 4);
            GdipBitmapUnlockBits(bitmap, &locked);
        } else {
            hr = D3DXERR_INVALIDDATA;
        }
    }
    // A failed lock sets hr instead of returning, so the bitmap is released here in that case as
    // well.
    GdipDisposeImage(image);
    return hr;
}

} // namespace

// Allows 1024 pixels per byte of file, held between 4,194,304 and 268,435,456. A file of 1,000
// bytes gets the lower bound, one of 10,000 bytes gets 10,240,000, and the upper bound is reached
// at 262,144 bytes.
UINT64 MaxPixelsFor(size_t size) {
    return std::min<UINT64>(UINT64{1} << 28,
                            std::max<UINT64>(UINT64{1} << 22, static_cast<UINT64>(size) * 1024));
}

// The first matching signature decides, and a failure there does not try the next reader. out is
// emptied first because the decoders append to its levels. TGA comes last since it has no
// signature at its start, so LooksLikeTga has to judge by content. PPM is taken for P2, P3, P5 and
// P6.
HRESULT DecodeImageFile(const BYTE* data, size_t size, DecodeMode mode, DecodedImage* out) {
    *out = DecodedImage{};
    if (!data || size == 0) return D3DXERR_INVALIDDATA;
    HRESULT hr = D3DXERR_INVALIDDATA;
    if (StartsWith(data, size, "BM", 2))
        hr = DecodeBmpImage(data, size, mode, out);
    else if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
        hr = DecodeThroughGdiplus(data, size, D3DXIFF_PNG, mode, out);
    else if (StartsWith(data, size, "\xff\xd8\xff", 3))
        hr = DecodeThroughGdiplus(data, size, D3DXIFF_JPG, mode, out);
    else if (StartsWith(data, size, "DDS ", 4))
        hr = DecodeDds(data, size, mode, out);
    else if (size >= 2 && data[0] == 'P' && data[1] >= '2' && data[1] <= '6' && data[1] != '4')
        hr = DecodePpm(data, size, mode, out);
    else if (LooksLikeTga(data, size))
        hr = DecodeTga(data, size, mode, out);
    // Decoders may fail after filling info or adding a level, so a failed call hands back an empty
    // image instead of a partial one.
    if (FAILED(hr)) *out = DecodedImage{};
    return hr;
}

} // namespace platform::d3dx9
