// PNG through libpng. Errors come back by longjmp into the functions that call setjmp, which
// therefore keep no object with a destructor of their own; the state they fill lives in the caller.
#include "platform/gdiplus/codecs.h"

#include "platform/base/entry_guard.h"
#include "platform/gdiplus/pixels.h"

#include <png.h>

#include <csetjmp>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

namespace {

// Source for ReadBytes, reached through libpng's io pointer; pos must not pass size, or the
// unsigned difference would wrap.
struct Reader {
    const BYTE* data;
    size_t size;
    size_t pos;
};

// libpng wants exactly n bytes. png_error does not return, so the copy is not reached when fewer
// remain.
void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void Quiet(png_structp, png_const_charp) {}

// libpng requires its error function not to return. This one lands in the setjmp of Read or Write,
// which must therefore be armed first.
[[noreturn]] void Fail(png_structp png, png_const_charp) {
    std::longjmp(png_jmpbuf(png), 1);
}

// status is InvalidParameter until Prepare changes it, so that is what a longjmp out of Read
// reports. rows points into frame, which is why frame is moved only after reading ends.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Reader reader{};
    DecodeLimits limits;
    Status status = InvalidParameter;
    Frame frame;
    std::vector<png_bytep> rows;
    Decoded* out = nullptr;
};

// Chooses the output layout after the header is read; false when the image is too large.
bool Prepare(ReadState& s) {
    png_structp png = s.png;
    png_infop info = s.info;
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    // The product needs 64 bits: 65536 x 65536 would wrap to 0 in 32.
    if (width == 0 || height == 0 || width > s.limits.maxDimension || height > s.limits.maxDimension ||
        UINT64{width} * height > s.limits.maxPixels) {
        s.status = OutOfMemory;
        return false;
    }
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    PixelFormat format;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        format = depth == 1   ? PixelFormat1bppIndexed
                 : depth == 4 ? PixelFormat4bppIndexed
                              : PixelFormat8bppIndexed;
        // No 2 bit format is used here, so packing spreads such indices over one byte each,
        // matching 8bppIndexed.
        if (depth == 2) png_set_packing(png);
        png_colorp plte = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &plte, &count);
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        if (trns) png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
        for (int i = 0; i < count; ++i) {
            // tRNS may be shorter than PLTE; entries beyond it are opaque. With 4 colours and 2
            // alpha values, entries 2 and 3 get 255.
            const BYTE a = i < alphaCount ? alpha[i] : 255;
            s.frame.palette.push_back(Color::MakeARGB(a, plte[i].red, plte[i].green, plte[i].blue));
        }
        if (alphaCount > 0) s.frame.paletteFlags |= PaletteFlagsHasAlpha;
    } else {
        // These steps bring gray, RGB and 16 bit images to one layout of 8 bit blue, green, red
        // and, where the type or tRNS asks for it, alpha.
        if (depth == 16) png_set_scale_16(png);
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || trns;
        if (trns) png_set_tRNS_to_alpha(png);
        png_set_bgr(png);
        format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    }
    // Transformations must be requested before png_read_update_info, which settles the row size
    // checked below. Interlace handling lets png_read_image merge the passes into full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Palette and flags are set aside and put back, so they do not depend on what Allocate does to
    // them. The local vector exists only after png_read_update_info, whose longjmp would skip its
    // destructor.
    std::vector<ARGB> palette = std::move(s.frame.palette);
    const UINT flags = s.frame.paletteFlags;
    if (!s.frame.Allocate(width, height, format)) {
        s.status = OutOfMemory;
        return false;
    }
    s.frame.palette = std::move(palette);
    s.frame.paletteFlags = flags;
    // libpng writes that many bytes per row, so a larger value would run past the frame's row.
    if (png_get_rowbytes(png, info) > static_cast<size_t>(s.frame.stride)) return false;
    s.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        s.rows[y] = s.frame.Row(y);
    return true;
}

bool Read(ReadState& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &s.reader, ReadBytes);
    // Lets libpng refuse an oversized header inside png_read_info, before Prepare sees it.
    png_set_user_limits(s.png, s.limits.maxDimension, s.limits.maxDimension);
    png_read_info(s.png, s.info);
    if (!Prepare(s)) return false;
    png_read_image(s.png, s.rows.data());
    png_uint_32 xres, yres;
    int unit;
    // Without a pHYs chunk in metres, or with a zero in it, the dpi in out stays as it was.
    if (png_get_pHYs(s.png, s.info, &xres, &yres, &unit) && unit == PNG_RESOLUTION_METER && xres && yres) {
        s.out->dpiX = PixelsPerMeterToDpi(xres);
        s.out->dpiY = PixelsPerMeterToDpi(yres);
        s.out->realDpi = true;
    }
    return true;
}

// outOfMemory lets EncodePng tell a failed append from other libpng errors, which arrive by the
// same longjmp.
struct Writer {
    std::vector<BYTE>* out;
    bool outOfMemory = false;
};

// No exception may cross libpng's own frames: running out of memory becomes a libpng error, raised
// once the exception is over.
void WriteBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* w = static_cast<Writer*>(png_get_io_ptr(png));
    if (!platform::GuardEntry(false, false, [&] {
            w->out->insert(w->out->end(), data, data + n);
            return true;
        })) {
        // Set first, because png_error does not return.
        w->outOfMemory = true;
        png_error(png, "out of memory");
    }
}

// Passed because a null flush function would make libpng use its own, which expects a FILE.
void NoFlush(png_structp) {}

// plte and trns stay empty for non-indexed images, and 0 in ppmX or ppmY means no resolution;
// Write then leaves out the chunk.
struct WriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Writer writer{};
    const Frame* frame = nullptr;
    int colorType = 0;
    int depth = 8;
    std::vector<png_color> plte;
    std::vector<png_byte> trns;
    png_uint_32 ppmX = 0, ppmY = 0;
};

// png_write_info emits what the setters before it stored, so header, palette, alpha and resolution
// must be set by then.
bool Write(WriteState& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_write_fn(s.png, &s.writer, WriteBytes, NoFlush);
    png_set_IHDR(s.png, s.info, s.frame->width, s.frame->height, s.depth, s.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s.plte.empty()) png_set_PLTE(s.png, s.info, s.plte.data(), static_cast<int>(s.plte.size()));
    if (!s.trns.empty()) png_set_tRNS(s.png, s.info, s.trns.data(), static_cast<int>(s.trns.size()), nullptr);
    if (s.ppmX && s.ppmY) png_set_pHYs(s.png, s.info, s.ppmX, s.ppmY, PNG_RESOLUTION_METER);
    png_write_info(s.png, s.info);
    // Colour rows are stored blue first while PNG wants red first; indexed rows hold no channels
    // to swap.
    if (s.colorType != PNG_COLOR_TYPE_PALETTE) png_set_bgr(s.png);
    for (UINT y = 0; y < s.frame->height; ++y)
        png_write_row(s.png, s.frame->Row(y));
    png_write_end(s.png, nullptr);
    return true;
}

} // namespace

Status DecodePng(const BYTE* data, size_t size, const DecodeLimits& limits, Decoded* out) {
    ReadState s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!s.png) return OutOfMemory;
    s.info = png_create_info_struct(s.png);
    if (!s.info) {
        // The guard below does not exist yet, so png is released by hand.
        png_destroy_read_struct(&s.png, nullptr, nullptr);
        return OutOfMemory;
    }
    // Destroyed however the decode ends: running out of memory in the steps of this file throws past
    // the setjmp.
    struct Destroy {
        ReadState& s;
        ~Destroy() { png_destroy_read_struct(&s.png, &s.info, nullptr); }
    } destroy{s};
    s.reader = Reader{data, size, 0};
    s.limits = limits;
    s.out = out;
    if (!Read(s)) return s.status;
    out->frames.push_back(std::move(s.frame));
    return Ok;
}

// Indexed images keep their palette (alpha as tRNS); images with alpha become RGBA, the rest RGB.
Status EncodePng(const EncodeInput& in, std::vector<BYTE>* out) {
    const Frame& src = *in.frame;
    WriteState s;
    Frame converted;
    s.frame = &src;
    if (IsIndexedPixelFormat(src.format)) {
        s.colorType = PNG_COLOR_TYPE_PALETTE;
        s.depth = static_cast<int>(GetPixelFormatSize(src.format));
        // Entries past what the depth can address are dropped: at depth 4 at most 16 remain.
        const size_t count = std::min<size_t>(src.palette.size(), size_t{1} << s.depth);
        for (size_t i = 0; i < count; ++i) {
            const ARGB c = src.palette[i];
            s.plte.push_back(png_color{BYTE((c >> 16) & 0xFF), BYTE((c >> 8) & 0xFF), BYTE(c & 0xFF)});
            s.trns.push_back(static_cast<png_byte>(c >> 24));
        }
        // Indices may run past a short palette; those pixels read as opaque black, so the palette is
        // completed with black rather than leaving the file with indices PLTE does not have.
        s.plte.resize(size_t{1} << s.depth, png_color{0, 0, 0});
        // Missing tRNS entries read as opaque, so trailing 255s are cut: alphas 0, 255, 128, 255,
        // 255 leave three entries, and a wholly opaque palette leaves no chunk.
        while (!s.trns.empty() && s.trns.back() == 255)
            s.trns.pop_back();
    } else {
        const bool alpha = IsAlphaPixelFormat(src.format) != FALSE;
        const PixelFormat format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
        s.colorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        if (src.format != format) {
            if (!FrameAs(src, format, &converted)) return OutOfMemory;
            s.frame = &converted;
        }
    }
    s.ppmX = static_cast<png_uint_32>(DpiToPixelsPerMeter(in.dpiX));
    s.ppmY = static_cast<png_uint_32>(DpiToPixelsPerMeter(in.dpiY));
    std::vector<BYTE> bytes;
    s.writer.out = &bytes;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!s.png) return OutOfMemory;
    // In place before the info struct is created, so a failure there also frees png; info is still
    // null then.
    struct Destroy {
        WriteState& s;
        ~Destroy() { png_destroy_write_struct(&s.png, &s.info); }
    } destroy{s};
    s.info = png_create_info_struct(s.png);
    if (!s.info) return OutOfMemory;
    if (!Write(s)) return s.writer.outOfMemory ? OutOfMemory : GenericError;
    *out = std::move(bytes);
    return Ok;
}

} // namespace platform::gdiplus::detail
