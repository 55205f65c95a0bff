// The codec table, format detection and the decoders and encoders behind it.
#pragma once

#include "platform/gdiplus/image_impl.h"

namespace platform::gdiplus::detail {

struct Decoded {
    std::vector<Frame> frames;
    GUID rawFormat = Gdiplus::ImageFormatUndefined;
    GUID dimension = Gdiplus::FrameDimensionPage;
    Gdiplus::REAL dpiX = 96;
    Gdiplus::REAL dpiY = 96;
    bool realDpi = false;
    UINT fullWidth = 0, fullHeight = 0; // the image's own size, when it was decoded smaller
    UINT colorSpace = Gdiplus::ImageFlagsColorSpaceRGB;
    std::vector<Property> properties;
};

// What a decoder may allocate for an input of a given size: 8M pixels for any input, more for
// larger inputs at 16384 pixels per byte (beyond what deflate, LZW or JPEG reach; only near-empty
// fax pages compress further), never more than 2^28 pixels. This refuses forged headers before
// their pixels are allocated without refusing real pictures.
struct DecodeLimits {
    UINT maxDimension = 65535;
    UINT64 maxPixels = 0; // over all frames
    // A decoder that can scale while decoding (JPEG, by eighths) makes the smallest image that is
    // not below this size; 0 x 0 decodes whole.
    UINT atLeastWidth = 0, atLeastHeight = 0;
};
DecodeLimits LimitsFor(size_t inputSize);

// Each returns Ok, OutOfMemory (past the limits) or InvalidParameter (not readable).
Gdiplus::Status DecodeBmpFile(const BYTE* data, size_t size, const DecodeLimits& limits, Decoded* out);
Gdiplus::Status DecodePng(const BYTE* data, size_t size, const DecodeLimits& limits, Decoded* out);
Gdiplus::Status DecodeJpeg(const BYTE* data, size_t size, const DecodeLimits& limits, Decoded* out);
Gdiplus::Status DecodeGif(const BYTE* data, size_t size, const DecodeLimits& limits, Decoded* out);
Gdiplus::Status DecodeTiff(const BYTE* data, size_t size, const DecodeLimits& limits, Decoded* out);

// What an encoder gets: the active frame and the image's resolution.
struct EncodeInput {
    const Frame* frame;
    Gdiplus::REAL dpiX;
    Gdiplus::REAL dpiY;
    const Gdiplus::EncoderParameters* params; // may be null
};
Gdiplus::Status EncodeBmpFile(const EncodeInput& in, std::vector<BYTE>* out);
Gdiplus::Status EncodePng(const EncodeInput& in, std::vector<BYTE>* out);
Gdiplus::Status EncodeJpeg(const EncodeInput& in, std::vector<BYTE>* out);
Gdiplus::Status EncodeGif(const EncodeInput& in, std::vector<BYTE>* out);
Gdiplus::Status EncodeTiff(const EncodeInput& in, std::vector<BYTE>* out);

// Recognises the format by its signature and decodes it (at the size the hint allows, for a
// decoder that scales); *width and *height get the image's own size when given.
Gdiplus::Status DecodeImage(const BYTE* data, size_t size, Decoded* out, UINT atLeastWidth = 0,
                            UINT atLeastHeight = 0, UINT* width = nullptr, UINT* height = nullptr);
// Encodes with the encoder of that class id; InvalidParameter... for an unknown one.
Gdiplus::Status EncodeImage(const CLSID& encoder, const EncodeInput& in, std::vector<BYTE>* out);

// The frame in a format the encoder can write, as an owning copy.
bool FrameAs(const Frame& frame, PixelFormat format, Frame* out);

// dots per inch <-> pixels per metre.
inline LONG DpiToPixelsPerMeter(Gdiplus::REAL dpi) {
    return static_cast<LONG>(dpi / 0.0254f + 0.5f);
}
inline Gdiplus::REAL PixelsPerMeterToDpi(double ppm) {
    return static_cast<Gdiplus::REAL>(ppm * 0.0254);
}

// A palette for a new indexed bitmap: black and white, the 16 VGA colours, or a colour cube.
std::vector<ARGB> DefaultPalette(PixelFormat format);

} // namespace platform::gdiplus::detail
