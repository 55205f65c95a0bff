// BMP through the GDI reader and writer.
#include "platform/gdiplus/codecs.h"

#include "platform/gdi/bmp.h"
#include "platform/gdiplus/pixels.h"

#include <algorithm>

namespace platform::gdiplus::detail {

using namespace Gdiplus;
using platform::gdi::BmpResult;
using platform::gdi::DibFormat;

namespace {
PixelFormat FormatOf(DibFormat f) {
    switch (f) {
        case DibFormat::Indexed1: return PixelFormat1bppIndexed;
        case DibFormat::Indexed4: return PixelFormat4bppIndexed;
        case DibFormat::Indexed8: return PixelFormat8bppIndexed;
        case DibFormat::Rgb555: return PixelFormat16bppRGB555;
        case DibFormat::Rgb565: return PixelFormat16bppRGB565;
        case DibFormat::Argb1555: return PixelFormat16bppARGB1555;
        case DibFormat::Rgb24: return PixelFormat24bppRGB;
        case DibFormat::Rgb32: return PixelFormat32bppRGB;
        case DibFormat::Argb32: return PixelFormat32bppARGB;
    }
    // Reached only by a value outside the enumeration; the switch covers the formats without a
    // default.
    return PixelFormat24bppRGB;
}
}  // namespace

// Appends one frame to the output, and does so only after the reader has succeeded, so a failed
// decode leaves the output untouched.
Status DecodeBmpFile(const BYTE* data, size_t size, const DecodeLimits& limits, Decoded* out) {
    platform::gdi::DecodedBmp bmp;
    platform::gdi::BmpLimits bmpLimits;
    bmpLimits.maxDimension = limits.maxDimension;
    bmpLimits.maxPixels = limits.maxPixels;
    const BmpResult result = platform::gdi::DecodeBmp(data, size, &bmp, bmpLimits);
    // An image beyond the limits is reported as OutOfMemory, any other reader failure as
    // InvalidParameter.
    if (result == BmpResult::TooLarge) return OutOfMemory;
    if (result != BmpResult::Ok) return InvalidParameter;

    Frame frame;
    frame.width = bmp.width;
    frame.height = bmp.height;
    frame.format = FormatOf(bmp.format);
    frame.stride = static_cast<INT>(bmp.stride);
    frame.owned = std::move(bmp.pixels);
    // Set after the pixels have moved into the frame, so it points into the buffer the frame
    // itself owns.
    frame.scan0 = frame.owned.data();
    // The fourth byte of a palette entry is not read; every entry becomes opaque.
    for (const RGBQUAD& q : bmp.palette) frame.palette.push_back(Color::MakeARGB(255, q.rgbRed, q.rgbGreen, q.rgbBlue));
    out->frames.push_back(std::move(frame));
    // Both densities must be positive to count. Otherwise the resolution in the output keeps its
    // earlier values and realDpi is not set.
    if (bmp.xPelsPerMeter > 0 && bmp.yPelsPerMeter > 0) {
        out->dpiX = PixelsPerMeterToDpi(bmp.xPelsPerMeter);
        out->dpiY = PixelsPerMeterToDpi(bmp.yPelsPerMeter);
        out->realDpi = true;
    }
    return Ok;
}

// Indexed images become 8-bit files with their palette, images with alpha 32-bit files (alpha in
// the fourth byte), everything else 24-bit files.
Status EncodeBmpFile(const EncodeInput& in, std::vector<BYTE>* out) {
    const Frame& src = *in.frame;
    // Must live as long as frame does, which points at it after a conversion. When the source
    // already has the target format, its pixels are encoded in place without a copy.
    Frame converted;
    WORD bits = 24;
    PixelFormat format = PixelFormat24bppRGB;
    if (IsIndexedPixelFormat(src.format)) {
        bits = 8, format = PixelFormat8bppIndexed;
    } else if (IsAlphaPixelFormat(src.format)) {
        bits = 32, format = PixelFormat32bppARGB;
    }
    const Frame* frame = &src;
    if (src.format != format) {
        if (!FrameAs(src, format, &converted)) return OutOfMemory;
        frame = &converted;
    }
    std::vector<RGBQUAD> palette;
    // Palette entries are stored blue first and lose their alpha: 0xFF102030 becomes blue 0x30,
    // green 0x20, red 0x10.
    for (ARGB c : frame->palette)
        palette.push_back(RGBQUAD{BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF), 0});
    // An 8-bit image without a palette gets a single black entry, so the writer always has one
    // colour to store. At the other end, the count passed on is capped at 256.
    if (bits == 8 && palette.empty()) palette.push_back(RGBQUAD{0, 0, 0, 0});
    *out = platform::gdi::EncodeBmp(frame->width, frame->height, bits, frame->scan0, frame->stride,
                                    palette.data(), static_cast<UINT>(std::min<size_t>(palette.size(), 256)),
                                    DpiToPixelsPerMeter(in.dpiX), DpiToPixelsPerMeter(in.dpiY));
    // The writer signals failure by returning no bytes.
    return out->empty() ? OutOfMemory : Ok;
}

}  // namespace platform::gdiplus::detail
