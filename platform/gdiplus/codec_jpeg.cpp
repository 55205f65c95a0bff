// JPEG through libjpeg. As with PNG, errors longjmp back into the functions that call setjmp, so
// those keep their state in the caller.
#include "platform/gdiplus/codecs.h"

#include "platform/gdiplus/pixels.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE

// The platform types already name INT32; tell libjpeg not to declare it again.
#define XMD_H
#include <jpeglib.h>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

namespace {

// Progressive files with endless scans would decode for ever; real files have a handful.
constexpr int kMaxScans = 1000;
// 512 MiB, passed to libjpeg's memory manager as its limit.
constexpr long kMaxMemory = 512L << 20;
constexpr int kDefaultQuality = 75;

// base must stay the first member: libjpeg knows just its address, and Fail casts that back to
// reach jump.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// libjpeg requires error_exit not to return. The jump lands in the setjmp of Read or Write, which
// then return false.
[[noreturn]] void Fail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
void Quiet(j_common_ptr) {}
// Warnings about damaged data arrive here and are dropped, so decoding goes on with what libjpeg
// can recover.
void QuietLevel(j_common_ptr, int) {}

// Runs as libjpeg's progress hook during decoding; scan 1000 still passes and scan 1001 aborts
// through Fail.
void CheckScans(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxScans) Fail(cinfo);
    }
}

// Held by the caller because longjmp would skip the destructors of Read's own locals. status is
// what a failure reports: InvalidParameter unless Read sets another before returning.
struct ReadState {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    const BYTE* data = nullptr;
    size_t size = 0;
    DecodeLimits limits;
    Status status = InvalidParameter;
    Frame frame;
    std::vector<BYTE> line; // one CMYK row
    Decoded* out = nullptr;
};

bool Read(ReadState& s) {
    if (setjmp(s.err.jump)) return false;
    jpeg_create_decompress(&s.cinfo);
    // Set after creation, which clears cinfo apart from err and client_data.
    s.cinfo.mem->max_memory_to_use = kMaxMemory;
    s.progress.progress_monitor = CheckScans;
    s.cinfo.progress = &s.progress;
    jpeg_mem_src(&s.cinfo, s.data, static_cast<unsigned long>(s.size));
    jpeg_read_header(&s.cinfo, TRUE);
    const UINT width = s.cinfo.image_width, height = s.cinfo.image_height;
    // Tested on the header's full size, before scaling and before the frame is allocated.
    if (width == 0 || height == 0 || width > s.limits.maxDimension || height > s.limits.maxDimension ||
        UINT64{width} * height > s.limits.maxPixels) {
        s.status = OutOfMemory;
        return false;
    }
    const J_COLOR_SPACE in = s.cinfo.jpeg_color_space;
    const bool gray = in == JCS_GRAYSCALE;
    const bool cmyk = in == JCS_CMYK || in == JCS_YCCK;
    // JCS_EXT_BGR is the byte order of 24bppRGB rows. libjpeg turns YCCK into CMYK but not into
    // RGB, so the last step is done below.
    s.cinfo.out_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    // Asked for a smaller image, the decoder scales by eighths as it decodes: the smallest scale
    // that is not below the size asked for, so that the full picture is never made.
    if (s.limits.atLeastWidth || s.limits.atLeastHeight) {
        auto scaled = [](UINT side, unsigned eighths) { return (UINT64{side} * eighths + 7) / 8; };
        // A side smaller than asked for stays whole.
        const UINT wantWidth = std::min(s.limits.atLeastWidth, width);
        // A side with no wish is 0 and is met by any scale. For 1000x800 with at least 300x200,
        // 2/8 gives a width of 250, too small, and 3/8 gives 375x300, so eighths ends at 3.
        const UINT wantHeight = std::min(s.limits.atLeastHeight, height);
        unsigned eighths = 1;
        while (eighths < 8 && (scaled(width, eighths) < wantWidth || scaled(height, eighths) < wantHeight))
            ++eighths;
        s.cinfo.scale_num = eighths;
        s.cinfo.scale_denom = 8;
        s.out->fullWidth = width;
        s.out->fullHeight = height;
    }
    jpeg_start_decompress(&s.cinfo);
    const UINT outWidth = s.cinfo.output_width, outHeight = s.cinfo.output_height;
    if (outWidth == 0 || outHeight == 0) return false;
    if (!s.frame.Allocate(outWidth, outHeight, gray ? PixelFormat8bppIndexed : PixelFormat24bppRGB)) {
        s.status = OutOfMemory;
        return false;
    }
    if (gray) {
        for (UINT i = 0; i < 256; ++i)
            s.frame.palette.push_back(Color::MakeARGB(255, BYTE(i), BYTE(i), BYTE(i)));
        s.frame.paletteFlags = PaletteFlagsGrayScale;
        s.out->colorSpace = ImageFlagsColorSpaceGRAY;
    }
    if (cmyk) s.line.resize(size_t{outWidth} * 4);
    // Adobe writes CMYK inverted (0 = full ink); other writers store it plainly.
    const bool inverted = s.cinfo.saw_Adobe_marker;
    while (s.cinfo.output_scanline < outHeight) {
        const UINT y = s.cinfo.output_scanline;
        JSAMPROW row = cmyk ? s.line.data() : s.frame.Row(y);
        if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1) return false;
        if (!cmyk) continue;
        BYTE* dst = s.frame.Row(y);
        for (UINT x = 0; x < outWidth; ++x) {
            const BYTE* p = s.line.data() + 4 * size_t{x};
            // Both forms are brought to light instead of ink, then channel and black are
            // multiplied with rounding: plain C = 55 and K = 155 become 200 and 100, and red is
            // (200 * 100 + 127) / 255 = 78. The offset 2 - c puts red last, as BGR needs.
            const UINT k = inverted ? p[3] : 255u - p[3];
            for (int c = 0; c < 3; ++c) {
                const UINT ink = inverted ? p[c] : 255u - p[c];
                dst[3 * size_t{x} + (2 - c)] = static_cast<BYTE>((ink * k + 127) / 255);
            }
        }
    }
    // Zero densities, and unit 0, which is just an aspect ratio, leave the dpi in out untouched.
    // Unit 2 counts dots per centimetre: 118 becomes 299.72 dpi.
    if (s.cinfo.saw_JFIF_marker && s.cinfo.X_density && s.cinfo.Y_density &&
        (s.cinfo.density_unit == 1 || s.cinfo.density_unit == 2)) {
        const REAL scale = s.cinfo.density_unit == 1 ? 1.0f : 2.54f;
        s.out->dpiX = s.cinfo.X_density * scale;
        s.out->dpiY = s.cinfo.Y_density * scale;
        s.out->realDpi = true;
    }
    jpeg_finish_decompress(&s.cinfo);
    return true;
}

// base comes first for the same kind of cast as in ErrorManager; libjpeg writes into buffer and
// the callbacks move it to out.
struct Destination {
    jpeg_destination_mgr base;
    std::vector<BYTE>* out;
    BYTE buffer[16384];
};

void InitDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->base.next_output_byte = d->buffer;
    d->base.free_in_buffer = sizeof d->buffer;
}

// Called when buffer is full, so all of it is taken whatever free_in_buffer says. TRUE tells
// libjpeg to go on.
boolean EmptyBuffer(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->out->insert(d->out->end(), d->buffer, d->buffer + sizeof d->buffer);
    d->base.next_output_byte = d->buffer;
    d->base.free_in_buffer = sizeof d->buffer;
    return TRUE;
}

// Flushes the last partial buffer: with 16000 bytes free, 384 are appended. An aborted encode does
// not come here.
void TermDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->out->insert(d->out->end(), d->buffer, d->buffer + (sizeof d->buffer - d->base.free_in_buffer));
}

struct WriteState {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    Destination dest{};
    const Frame* frame = nullptr;
    int quality = kDefaultQuality;
    REAL dpiX = 96, dpiY = 96;
};

// The destination and image fields must be set before jpeg_start_compress, and in_color_space
// before jpeg_set_defaults, which derives the file's colour space from it.
bool Write(WriteState& s) {
    if (setjmp(s.err.jump)) return false;
    jpeg_create_compress(&s.cinfo);
    s.dest.base.init_destination = InitDestination;
    s.dest.base.empty_output_buffer = EmptyBuffer;
    s.dest.base.term_destination = TermDestination;
    s.cinfo.dest = &s.dest.base;
    s.cinfo.image_width = s.frame->width;
    s.cinfo.image_height = s.frame->height;
    s.cinfo.input_components = 3;
    s.cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&s.cinfo);
    jpeg_set_quality(&s.cinfo, s.quality, TRUE);
    // Follows jpeg_set_defaults, which resets the density. Adding 0.5 before truncation rounds:
    // 299.72 is stored as 300; the clamp keeps it in 16 bits and above 0.
    s.cinfo.density_unit = 1;
    s.cinfo.X_density = static_cast<UINT16>(std::min(65535.0f, std::max(1.0f, s.dpiX + 0.5f)));
    s.cinfo.Y_density = static_cast<UINT16>(std::min(65535.0f, std::max(1.0f, s.dpiY + 0.5f)));
    jpeg_start_compress(&s.cinfo, TRUE);
    while (s.cinfo.next_scanline < s.cinfo.image_height) {
        JSAMPROW row = s.frame->Row(s.cinfo.next_scanline);
        jpeg_write_scanlines(&s.cinfo, &row, 1);
    }
    jpeg_finish_compress(&s.cinfo);
    return true;
}

// jpeg_std_error fills in the whole table, so the replacements must follow it. Callers install
// this before Read or Write, as creation already reports errors through it.
void InstallErrors(ErrorManager& err) {
    jpeg_std_error(&err.base);
    err.base.error_exit = Fail;
    err.base.output_message = Quiet;
    err.base.emit_message = QuietLevel;
}

} // namespace

Status DecodeJpeg(const BYTE* data, size_t size, const DecodeLimits& limits, Decoded* out) {
    ReadState s;
    InstallErrors(s.err);
    s.cinfo.err = &s.err.base;
    s.data = data;
    s.size = size;
    s.limits = limits;
    s.out = out;
    const bool ok = Read(s);
    jpeg_destroy_decompress(&s.cinfo);
    if (!ok) return s.status;
    out->frames.push_back(std::move(s.frame));
    return Ok;
}

// EncoderQuality: one LONG from 0 to 100 (75 without it). Other parameters are ignored.
Status EncodeJpeg(const EncodeInput& in, std::vector<BYTE>* out) {
    WriteState s;
    if (in.params) {
        for (UINT i = 0; i < in.params->Count; ++i) {
            const EncoderParameter& p = in.params->Parameter[i];
            if (p.Guid != EncoderQuality) continue;
            if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues != 1 || !p.Value)
                return InvalidParameter;
            LONG quality;
            // Copied, since Value need not be aligned for a LONG. If the parameter is repeated,
            // the last one counts.
            std::memcpy(&quality, p.Value, sizeof quality);
            if (quality < 0 || quality > 100) return InvalidParameter;
            s.quality = quality;
        }
    }
    // Declared here so that it outlives Write, which reads through s.frame.
    Frame converted;
    s.frame = in.frame;
    if (in.frame->format != PixelFormat24bppRGB) {
        if (!FrameAs(*in.frame, PixelFormat24bppRGB, &converted)) return OutOfMemory;
        s.frame = &converted;
    }
    s.dpiX = in.dpiX;
    s.dpiY = in.dpiY;
    std::vector<BYTE> bytes;
    s.dest.out = &bytes;
    InstallErrors(s.err);
    s.cinfo.err = &s.err.base;
    const bool ok = Write(s);
    jpeg_destroy_compress(&s.cinfo);
    if (!ok) return GenericError;
    *out = std::move(bytes);
    return Ok;
}

} // namespace platform::gdiplus::detail
