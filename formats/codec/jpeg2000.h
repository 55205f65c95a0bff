// JPEG-2000 coding of texture images: raw J2K code streams (no JP2 box wrapper), encoded in two
// passes with a quality-driven rate, decoded to 32-bit ARGB, and a size probe of the main header.
//
// This layer works on plain pixel buffers; the bitmap functions of the object codec
// (EncodeJpeg2000Image, DecodeJpeg2000Image) lock a bitmap and call these.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A new[] byte buffer and its size, owned by the holder.
struct ImageBytes {
    BYTE* data = nullptr;
    DWORD size = 0;
};
// Deletes the buffer and zeroes both fields.
void FreeImageBytes(ImageBytes& bytes);

// 24-bit pixels as a bitmap locked in PixelFormat24bppRGB holds them: per pixel the bytes blue,
// green, red. The stride may be negative (bottom-up rows).
struct Jpeg2000BgrPixels {
    const BYTE* scan0 = nullptr; // the top row
    INT stride = 0;
    UINT width = 0;
    UINT height = 0;
};

// A decoded image in PixelFormat32bppARGB memory order: per pixel the bytes blue, green, red,
// alpha; top-down rows of width * 4 bytes.
struct Jpeg2000ArgbImage {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> pixels;
};

// Quality at or above which encoding is lossless (one reversible pass).
constexpr float kJpeg2000LosslessQuality = 1.0f;
constexpr int kJpeg2000LayerCount = 6;
constexpr int kJpeg2000Resolutions = 6;
// Decoding refuses images of more pixels than this (4096 x 4096; textures are written at up to
// 1024 x 1024): it bounds what a damaged or hostile code stream can make the decoder allocate.
constexpr uint64_t kJpeg2000MaxPixels = uint64_t{1} << 24;
// Tile indices of a code stream are 16-bit.
constexpr uint64_t kJpeg2000MaxTiles = 65535;

// The options of one encoder pass, as text in the option syntax of JPEG-2000 encoders and as the
// numbers the encoder is configured with (parsed back from that text, so both always agree).
struct Jpeg2000PassOptions {
    std::string text;
    bool reversible = true;                      // 5/3 wavelet ("mode=int") or 9/7 ("mode=real")
    double rate = 1.0;                           // target size as a fraction of the raw image size
    double layerRates[kJpeg2000LayerCount] = {}; // the same per quality layer, increasing
};

// The first pass: reversible, six layers at 0.16 ... 0.85 of the raw size and a lossless last one.
Jpeg2000PassOptions Jpeg2000LosslessPassOptions();
// The second pass for quality q < 1: rate r = (first pass bytes / raw bytes) x q, layers k x r / 6.
Jpeg2000PassOptions Jpeg2000LossyPassOptions(size_t firstPassBytes, size_t rawBytes, float quality);

// Encodes the pixels as three 8-bit components (red, green, blue). Lossless when quality >= 1,
// otherwise a second, irreversible pass sized from the first. The output is cleared first and
// filled with a new[] buffer on success; false when a pass fails.
bool EncodeJpeg2000Pixels(const Jpeg2000BgrPixels& pixels, float quality, ImageBytes* out);

// Decodes a code stream of three or four components (the fourth is alpha; without it pixels are
// opaque). Samples of other precisions are scaled to 8 bits. False for a stream without a
// decodable image, another component count, components of differing sizes, more than maxPixels
// pixels or more tiles than a code stream can number.
bool DecodeJpeg2000Pixels(const BYTE* data, size_t size, Jpeg2000ArgbImage* out,
                          uint64_t maxPixels = kJpeg2000MaxPixels);

// Reads the main header's marker segments up to the image size marker (SIZ) and returns its
// reference grid size (Xsiz, Ysiz). False when the stream ends or is malformed before that.
bool GetJpeg2000ImageSize(const BYTE* data, size_t size, UINT* width, UINT* height);
