// The codec table (with the platform's class ids, names and signatures), format detection and
// the codec lists of the flat interface.
#include "platform/gdiplus/codecs.h"

#include "platform/gdiplus/pixels.h"

#include <algorithm>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

namespace {

using DecodeFn = Status (*)(const BYTE*, size_t, const DecodeLimits&, Decoded*);
using EncodeFn = Status (*)(const EncodeInput&, std::vector<BYTE>*);

// One row of the codec table. Listing, detection, decoding and encoding all work from these rows.
struct Codec {
    CLSID clsid;
    GUID format;
    const char16_t* name;
    const char16_t* description;
    const char16_t* extension;
    const char16_t* mime;
    DWORD sigCount;
    DWORD sigSize;
    // sigCount signatures of sigSize bytes each, stored back to back without separators.
    const BYTE* patterns; // sigCount * sigSize
    // Sniff applies the first sigSize bytes to every signature, but GetList copies sigCount *
    // sigSize bytes, so the array must be that long.
    const BYTE* masks;
    DecodeFn decode;
    EncodeFn encode;
};

constexpr BYTE kBmpSig[] = {0x42, 0x4D};
constexpr BYTE kJpegSig[] = {0xFF, 0xD8};
constexpr BYTE kGifSig[] = {'G', 'I', 'F', '8', '9', 'a', 'G', 'I', 'F', '8', '7', 'a'};
constexpr BYTE kTiffSig[] = {0x49, 0x49, 0x2A, 0x00, 0x4D, 0x4D, 0x00, 0x2A};
constexpr BYTE kPngSig[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// Shared by all codecs; 12 bytes cover the largest need, GIF with 2 signatures of 6. A codec with
// more signature bytes needs a longer mask.
constexpr BYTE kMask[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The built-in class ids differ only in their first field.
constexpr CLSID ClsidOf(uint32_t data1) {
    return CLSID{data1, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
}

// The built-in codecs in the platform's list order.
const Codec kCodecs[] = {
    {ClsidOf(0x557CF400), ImageFormatBMP, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp",
     1, 2, kBmpSig, kMask, DecodeBmpFile, EncodeBmpFile},
    {ClsidOf(0x557CF401), ImageFormatJPEG, u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg", 1, 2, kJpegSig, kMask, DecodeJpeg, EncodeJpeg},
    {ClsidOf(0x557CF402), ImageFormatGIF, u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif", 2, 6,
     kGifSig, kMask, DecodeGif, EncodeGif},
    {ClsidOf(0x557CF405), ImageFormatTIFF, u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF", u"image/tiff", 2,
     4, kTiffSig, kMask, DecodeTiff, EncodeTiff},
    {ClsidOf(0x557CF406), ImageFormatPNG, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png", 1, 8,
     kPngSig, kMask, DecodePng, EncodePng},
};

// One set for every codec, which holds because each row of the table has both a decoder and an
// encoder.
constexpr DWORD kCodecFlags =
    ImageCodecFlagsEncoder | ImageCodecFlagsDecoder | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;

// Counts without the terminator; callers add 1 for it.
size_t Length(const char16_t* s) {
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// The exact byte count GetList fills: the array of infos, then strings with terminators, patterns
// and masks. Whatever GetList places must be counted here too, or it would write past the size it
// checked.
size_t ListSize() {
    size_t size = sizeof(ImageCodecInfo) * std::size(kCodecs);
    for (const Codec& c : kCodecs) {
        for (const char16_t* s : {c.name, c.description, c.extension, c.mime})
            size += (Length(s) + 1) * sizeof(WCHAR);
        // Twice, for pattern and mask: GIF takes 2 * 2 * 6 = 24 bytes.
        size += 2 * size_t{c.sigCount} * c.sigSize;
    }
    return size;
}

Status GetList(UINT count, UINT size, ImageCodecInfo* out) {
    // The count must match exactly, while size may be larger than needed.
    if (!out || count != std::size(kCodecs) || size < ListSize()) return InvalidParameter;
    // Strings and signatures go into the same caller-owned block, right behind the infos. The
    // pointers in the infos lead into that block, so copying it elsewhere leaves them pointing at
    // the old one.
    auto* strings = reinterpret_cast<BYTE*>(out + std::size(kCodecs));
    // Copies to the cursor, advances it and returns where the copy starts. It has no bounds check
    // of its own and relies on the ListSize test above.
    auto place = [&](const void* src, size_t bytes) {
        BYTE* at = strings;
        std::memcpy(at, src, bytes);
        strings += bytes;
        return at;
    };
    for (size_t i = 0; i < std::size(kCodecs); ++i) {
        const Codec& c = kCodecs[i];
        ImageCodecInfo& info = out[i];
        std::memset(&info, 0, sizeof info);
        info.Clsid = c.clsid;
        info.FormatID = c.format;
        info.CodecName = reinterpret_cast<const WCHAR*>(place(c.name, (Length(c.name) + 1) * sizeof(WCHAR)));
        info.DllName = nullptr;
        info.FormatDescription =
            reinterpret_cast<const WCHAR*>(place(c.description, (Length(c.description) + 1) * sizeof(WCHAR)));
        info.FilenameExtension =
            reinterpret_cast<const WCHAR*>(place(c.extension, (Length(c.extension) + 1) * sizeof(WCHAR)));
        info.MimeType = reinterpret_cast<const WCHAR*>(place(c.mime, (Length(c.mime) + 1) * sizeof(WCHAR)));
        info.Flags = kCodecFlags;
        info.Version = 1;
        info.SigCount = c.sigCount;
        info.SigSize = c.sigSize;
        const size_t sigBytes = size_t{c.sigCount} * c.sigSize;
        info.SigPattern = place(c.patterns, sigBytes);
        // Pattern and mask have equal lengths, so together they take an even number of bytes and
        // the next codec's 16-bit strings stay aligned.
        info.SigMask = place(c.masks, sigBytes);
    }
    return Ok;
}

// The first match in table order wins; null means that no signature fits.
const Codec* Sniff(const BYTE* data, size_t size) {
    for (const Codec& c : kCodecs) {
        // Keeps data[k] in range below. A 3-byte input is compared with the 2-byte signatures
        // only.
        if (size < c.sigSize) continue;
        for (DWORD s = 0; s < c.sigCount; ++s) {
            // For GIF, s = 1 starts at byte 6, the second signature.
            const BYTE* pattern = c.patterns + size_t{s} * c.sigSize;
            bool match = true;
            for (DWORD k = 0; k < c.sigSize && match; ++k)
                match = (data[k] & c.masks[k]) == pattern[k];
            if (match) return &c;
        }
    }
    return nullptr;
}

} // namespace

DecodeLimits LimitsFor(size_t inputSize) {
    constexpr UINT64 kFloor = UINT64{1} << 23, kCeiling = UINT64{1} << 28, kPerByte = 16384;
    DecodeLimits limits;
    // The comparison comes first so that the product cannot overflow. Inputs over 16384 bytes get
    // the ceiling of 2^28; 1000 bytes give 16,384,000 pixels; 512 bytes or fewer get the floor of
    // 8,388,608.
    const UINT64 scaled = inputSize > kCeiling / kPerByte ? kCeiling : UINT64{inputSize} * kPerByte;
    limits.maxPixels = std::clamp(scaled, kFloor, kCeiling);
    return limits;
}

Status DecodeImage(const BYTE* data, size_t size, Decoded* out, UINT atLeastWidth, UINT atLeastHeight,
                   UINT* width, UINT* height) {
    if (!data || size == 0) return InvalidParameter;
    const Codec* codec = Sniff(data, size);
    if (!codec) return InvalidParameter;
    // Decoding fills a local, so on failure *out, *width and *height are left untouched.
    Decoded decoded;
    DecodeLimits limits = LimitsFor(size);
    limits.atLeastWidth = atLeastWidth;
    limits.atLeastHeight = atLeastHeight;
    const Status status = codec->decode(data, size, limits, &decoded);
    if (status != Ok) return status;
    if (decoded.frames.empty()) return InvalidParameter;
    decoded.rawFormat = codec->format;
    // A zero fullWidth or fullHeight means the decoder did not scale, so the first frame's own
    // size is the image's size.
    if (width) *width = decoded.fullWidth ? decoded.fullWidth : decoded.frames.front().width;
    if (height) *height = decoded.fullHeight ? decoded.fullHeight : decoded.frames.front().height;
    *out = std::move(decoded);
    return Ok;
}

// Matches the codec's class id, not its format GUID: passing ImageFormatPNG finds nothing and
// gives UnknownImageFormat.
Status EncodeImage(const CLSID& encoder, const EncodeInput& in, std::vector<BYTE>* out) {
    for (const Codec& c : kCodecs)
        if (c.clsid == encoder) return c.encode(in, out);
    return UnknownImageFormat;
}

bool FrameAs(const Frame& frame, PixelFormat format, Frame* out) {
    return ConvertFrame(frame, Rect(0, 0, static_cast<INT>(frame.width), static_cast<INT>(frame.height)),
                        format, out);
}

// Formats other than 1, 4 and 8 bits indexed get an empty palette.
std::vector<ARGB> DefaultPalette(PixelFormat format) {
    if (format == PixelFormat1bppIndexed) return {Color::Black, Color::White};
    if (format == PixelFormat4bppIndexed)
        return {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    std::vector<ARGB> palette;
    if (format != PixelFormat8bppIndexed) return palette;
    // 6 * 6 * 6 = 216 colours in steps of 51, so 5 * 51 reaches 255. Entry r * 36 + g * 6 + b
    // holds the colour: r 1, g 0, b 2 is entry 38, (51, 0, 102).
    for (UINT r = 0; r < 6; ++r)
        for (UINT g = 0; g < 6; ++g)
            for (UINT b = 0; b < 6; ++b)
                palette.push_back(Color::MakeARGB(255, BYTE(r * 51), BYTE(g * 51), BYTE(b * 51)));
    // The 40 entries left, 216 to 255, are a grey ramp: i = 0 gives 0, i = 1 gives 6 and i = 39
    // gives 255.
    for (UINT i = 0; palette.size() < 256; ++i) {
        const BYTE v = static_cast<BYTE>((i * 255) / 39);
        palette.push_back(Color::MakeARGB(255, v, v, v));
    }
    return palette;
}

} // namespace platform::gdiplus::detail

namespace Gdiplus::DllExports {

using platform::gdiplus::detail::GetList;
using platform::gdiplus::detail::ListSize;

// Call this first: GdipGetImageDecoders wants exactly this count and a buffer of at least this
// size.
GpStatus WINAPI GdipGetImageDecodersSize(UINT* numDecoders, UINT* size) {
    if (!numDecoders || !size) return InvalidParameter;
    *numDecoders = static_cast<UINT>(std::size(platform::gdiplus::detail::kCodecs));
    *size = static_cast<UINT>(ListSize());
    return Ok;
}

GpStatus WINAPI GdipGetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders) {
    return GetList(numDecoders, size, decoders);
}

// Decoders and encoders share one table, so the sizes are the same.
GpStatus WINAPI GdipGetImageEncodersSize(UINT* numEncoders, UINT* size) {
    return GdipGetImageDecodersSize(numEncoders, size);
}

GpStatus WINAPI GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
    return GetList(numEncoders, size, encoders);
}

} // namespace Gdiplus::DllExports
