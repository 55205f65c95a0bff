// TIFF through libtiff over memory. Pages become frames along FrameDimensionPage; every page is
// read through libtiff's RGBA interface, so any photometric layout libtiff knows is accepted.
#include "platform/gdiplus/codecs.h"

#include "platform/gdiplus/pixels.h"

#include <tiffio.h>

#include <algorithm>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

namespace {

// Bounds the page count separately from the pixel limit: a long chain of 1 x 1 pages adds one
// pixel each and would hardly touch maxPixels.
constexpr UINT kMaxPages = 1024;
// 256 MiB for one allocation inside libtiff. The raster and frames in DecodeTiff are not libtiff's
// and are bounded by DecodeLimits instead.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t{256} << 20;

struct Memory {
    // Also the mode switch: the callbacks treat a non-null out as writing and a null one as
    // reading from data and size.
    std::vector<BYTE>* out = nullptr;  // writing
    const BYTE* data = nullptr;        // reading
    size_t size = 0;
    // The one file position, shared by reads, writes and seeks.
    size_t pos = 0;
};

tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<Memory*>(h);
    if (n <= 0 || m->pos >= m->size) return 0;
    // A read that crosses the end is cut short: with size 100 and pos 96, a request for 8 bytes
    // copies 4 and returns 4. The next one returns 0.
    const size_t count = std::min<size_t>(static_cast<size_t>(n), m->size - m->pos);
    std::memcpy(buf, m->data + m->pos, count);
    m->pos += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<Memory*>(h);
    if (!m->out || n < 0) return -1;
    const size_t end = m->pos + static_cast<size_t>(n);
    // Grows only when the write passes the end, so libtiff can go back and patch earlier bytes in
    // place. After a seek beyond the end the gap is zero-filled: size 8, pos 10 and n 4 resize to
    // 14, with bytes 8 and 9 zero.
    if (end > m->out->size()) m->out->resize(end);
    std::memcpy(m->out->data() + m->pos, buf, static_cast<size_t>(n));
    m->pos = end;
    m->size = m->out->size();
    return n;
}

toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    const size_t size = m->out ? m->out->size() : m->size;
    uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? size : 0;
    // toff_t is unsigned, so a negative relative offset arrives as a huge number and the sum wraps
    // to the right place: position 10 with -4 gives 6. A result before the start wraps to a huge
    // target and fails the check below.
    const uint64_t target = base + offset;
    // Readers may not move past the end; writers may (libtiff then writes there).
    if (target > (m->out ? uint64_t{1} << 32 : size)) return static_cast<toff_t>(-1);
    m->pos = static_cast<size_t>(target);
    return target;
}

// Nothing to release: the Memory and its buffer belong to the caller of Open.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) {
    auto* m = static_cast<Memory*>(h);
    return m->out ? m->out->size() : m->size;
}
// Zero says the data cannot be mapped, so libtiff goes through ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Returning 1 marks the message as handled, which keeps libtiff from passing it on to its global
// handlers.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The returned handle keeps using *memory through the callbacks, so memory must outlive it until
// TIFFClose.
TIFF* Open(Memory* memory, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietHandler, nullptr);
    TIFF* tif = TIFFClientOpenExt("memory", mode, memory, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                  MapProc, UnmapProc, options);
    // The options are needed only during the open call; they are freed whether or not it
    // succeeded.
    TIFFOpenOptionsFree(options);
    return tif;
}

REAL Resolution(TIFF* tif, ttag_t tag, uint16_t unit) {
    float value = 0;
    // Returns 0 for a missing or unusable value, which the caller takes as no resolution. The
    // negated comparison also rejects NaN, which value <= 0 would let through.
    if (!TIFFGetField(tif, tag, &value) || !(value > 0) || value > 1e6f) return 0;
    // 100 pixels per centimetre become 254 per inch.
    return unit == RESUNIT_CENTIMETER ? value * 2.54f : value;
}

}  // namespace

Status DecodeTiff(const BYTE* data, size_t size, const DecodeLimits& limits, Decoded* out) {
    Memory memory;
    memory.data = data;
    memory.size = size;
    // The m in the mode turns off memory mapping.
    TIFF* tif = Open(&memory, "rm");
    if (!tif) return InvalidParameter;
    Status status = Ok;
    // Summed over all pages, so many moderate pages meet the same limit as one large page.
    UINT64 pixels = 0;
    std::vector<uint32_t> raster;
    // Each pass decodes the current directory. A failing page sets status and breaks, so TIFFClose
    // is still reached. *out is expected to come in without frames, since both the page cap and
    // the resolution test count them.
    do {
        uint32_t width = 0, height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        if (width == 0 || height == 0) {
            status = InvalidParameter;
            break;
        }
        // Widened before multiplying, and checked before the raster or the frame is allocated.
        pixels += UINT64{width} * height;
        if (width > limits.maxDimension || height > limits.maxDimension || pixels > limits.maxPixels) {
            status = OutOfMemory;
            break;
        }
        uint16_t extra = 0;
        uint16_t* extraTypes = nullptr;
        TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
        // Any extra sample selects the ARGB format. The count stays 0 when the tag is absent.
        const bool alpha = extra > 0;
        raster.assign(size_t{width} * height, 0);
        // The last argument, 0, lets libtiff carry on past read errors where it can. The top-left
        // orientation makes row 0 of the raster the top row, as the copy loop below expects.
        if (!TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            status = InvalidParameter;
            break;
        }
        Frame frame;
        if (!frame.Allocate(width, height, alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB)) {
            status = OutOfMemory;
            break;
        }
        std::vector<ARGB> line(width);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t p = raster[size_t{y} * width + x];
                // The RGBA interface premultiplies alpha.
                line[x] = Unpremultiply(Color::MakeARGB(BYTE(TIFFGetA(p)), BYTE(TIFFGetR(p)), BYTE(TIFFGetG(p)),
                                                        BYTE(TIFFGetB(p))));
            }
            EncodeRow(line.data(), width, frame.Row(y), frame.format, 0);
        }
        // Decoded has one resolution for all frames, so the first page decides it. Without a
        // usable pair the defaults and realDpi = false remain.
        if (out->frames.empty()) {
            uint16_t unit = RESUNIT_INCH;
            TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
            const REAL x = Resolution(tif, TIFFTAG_XRESOLUTION, unit), y = Resolution(tif, TIFFTAG_YRESOLUTION, unit);
            if (unit != RESUNIT_NONE && x > 0 && y > 0) {
                out->dpiX = x;
                out->dpiY = y;
                out->realDpi = true;
            }
        }
        out->frames.push_back(std::move(frame));
    } while (out->frames.size() < kMaxPages && TIFFReadDirectory(tif));
    TIFFClose(tif);
    // Reports the failure only when the first page failed: a first page wider than maxDimension
    // gives OutOfMemory, while the same page in second place still gives Ok with one frame.
    if (out->frames.empty()) return status == Ok ? InvalidParameter : status;
    // Pages after an unreadable one are dropped; the readable ones stay.
    return Ok;
}

// One page, LZW-compressed: RGB, or RGB with unassociated alpha for images with alpha.
Status EncodeTiff(const EncodeInput& in, std::vector<BYTE>* out) {
    const Frame& src = *in.frame;
    // An indexed frame counts as having alpha if any palette entry is not fully opaque; otherwise
    // it is written as RGB.
    const bool alpha = IsAlphaPixelFormat(src.format) || (IsIndexedPixelFormat(src.format) &&
                                                          std::any_of(src.palette.begin(), src.palette.end(),
                                                                      [](ARGB c) { return (c >> 24) != 255; }));
    const PixelFormat format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    Frame converted;
    if (!FrameAs(src, format, &converted)) return OutOfMemory;
    // Output is collected here and moved to *out only at the end, so a failed encode leaves the
    // caller's vector as it was.
    std::vector<BYTE> bytes;
    Memory memory;
    memory.out = &bytes;
    TIFF* tif = Open(&memory, "w");
    if (!tif) return GenericError;
    const uint16_t samples = alpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, converted.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, converted.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (alpha) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(in.dpiX));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(in.dpiY));
    // Must follow the size, sample and layout tags: libtiff derives its default strip height from
    // the bytes in a scanline.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<BYTE> row(size_t{converted.width} * samples);
    bool ok = true;
    for (UINT y = 0; ok && y < converted.height; ++y) {
        const BYTE* p = converted.Row(y);
        for (UINT x = 0; x < converted.width; ++x) {
            const BYTE* px = p + size_t{x} * (alpha ? 4 : 3);
            BYTE* q = row.data() + size_t{x} * samples;
            // GDI+ stores blue first and TIFF wants red first: the bytes 00 00 FF of a red pixel
            // are written as FF 00 00.
            q[0] = px[2], q[1] = px[1], q[2] = px[0];
            if (alpha) q[3] = px[3];
        }
        ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
    }
    // TIFFClose returns nothing, so pending data is flushed first, where a failed write can still
    // be seen.
    ok = ok && TIFFFlush(tif);
    TIFFClose(tif);
    if (!ok) return GenericError;
    *out = std::move(bytes);
    return Ok;
}

}  // namespace platform::gdiplus::detail
