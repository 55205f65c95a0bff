/*
 * Moves pixels between storage formats, with non-premultiplied 8-bit ARGB as the common form in
 * the middle. ConvertFrame picks one of three routes: indices are carried over as they are, rows
 * of an unchanged format are copied bit for bit, and the rest pass through DecodeRow and EncodeRow
 * one line at a time. The row functions do no bounds checks, so callers must clip first, as
 * ConvertFrame does. Frame memory comes zeroed from Allocate, with rows padded to the size that
 * StrideFor gives.
 */
#include "platform/gdiplus/pixels.h"

#include "platform/base/little_endian.h"

#include <algorithm>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

namespace {

// Repeats the top bits in the low ones so that the full range is reached: 31 gives 248 | 7 = 255,
// 16 gives 128 | 4 = 132.
inline BYTE Expand5(UINT v) {
    return static_cast<BYTE>((v << 3) | (v >> 2));
}
inline BYTE Expand6(UINT v) {
    return static_cast<BYTE>((v << 2) | (v >> 4));
}
// Rounds to nearest and exactly undoes Wide16, since 65535 is 255 * 257.
inline BYTE Narrow16(UINT v) {
    return static_cast<BYTE>((v + 128) / 257);
}
inline UINT Wide16(UINT v) {
    return v * 257;
}
inline UINT Load16(const BYTE* p) {
    return platform::base::LoadU16(p);
}
inline void Store16(BYTE* p, UINT v) {
    platform::base::StoreU16(p, static_cast<uint16_t>(v));
}
// Nothing is masked here: a channel above 255 would spill into its neighbour, so callers pass
// values already in range.
inline ARGB Pack(UINT a, UINT r, UINT g, UINT b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The leftmost pixel sits in the highest bits of a byte. At 1 bit, x = 10 reads byte 1 shifted
// right by 5. Depths other than 1 and 4 are read as one byte per pixel.
UINT GetBits(const BYTE* row, UINT x, UINT bits) {
    if (bits == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
    if (bits == 4) return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    return row[x];
}

// Rewrites only the pixel's own bits, because a byte is shared with its neighbours. At 4 bits, x =
// 3 replaces the low half of byte 1.
void SetBits(BYTE* row, UINT x, UINT bits, UINT v) {
    if (bits == 1) {
        const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<BYTE>((v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
    } else if (bits == 4) {
        BYTE& p = row[x >> 1];
        p = (x & 1) ? static_cast<BYTE>((p & 0xF0) | (v & 0xF))
                    : static_cast<BYTE>((p & 0x0F) | ((v & 0xF) << 4));
    } else {
        row[x] = static_cast<BYTE>(v);
    }
}

} // namespace

// Half-transparent red 0x80FF0000 becomes 0x80800000: (255 * 128 + 127) / 255 = 128.
ARGB Premultiply(ARGB c) {
    const UINT a = c >> 24;
    if (a == 255) return c;
    const auto m = [a](UINT v) { return (v * a + 127) / 255; };
    return Pack(a, m((c >> 16) & 0xFF), m((c >> 8) & 0xFF), m(c & 0xFF));
}

ARGB Unpremultiply(ARGB c) {
    const UINT a = c >> 24;
    if (a == 255) return c;
    // Must precede the lambda's use, which divides by alpha.
    if (a == 0) return 0;
    // The cap matters when a channel exceeds its alpha: 200 under alpha 100 would give 510 and
    // spill over in Pack.
    const auto u = [a](UINT v) { return std::min<UINT>(255, (v * 255 + a / 2) / a); };
    return Pack(a, u((c >> 16) & 0xFF), u((c >> 8) & 0xFF), u(c & 0xFF));
}

bool IsStorableFormat(PixelFormat f) {
    switch (f) {
    case PixelFormat1bppIndexed:
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed:
    case PixelFormat16bppGrayScale:
    case PixelFormat16bppRGB555:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppARGB1555:
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
    case PixelFormat48bppRGB:
    case PixelFormat64bppARGB:
    case PixelFormat64bppPARGB:
        return true;
    default:
        return false;
    }
}

size_t StrideFor(UINT width, PixelFormat f) {
    // Computed in 64 bits so that a huge width cannot wrap before the range check. Five pixels of
    // 24 bits are 120 bits, rounded up to 16 bytes. The limit is the largest INT, the type Frame
    // keeps its stride in.
    const uint64_t bytes = ((uint64_t{width} * GetPixelFormatSize(f) + 31) / 32) * 4;
    return bytes > 0x7FFFFFFF ? 0 : static_cast<size_t>(bytes);
}

void DecodeRow(const BYTE* row, PixelFormat f, const std::vector<ARGB>& palette, UINT x, UINT count,
               ARGB* out) {
    switch (f) {
    case PixelFormat1bppIndexed:
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed: {
        const UINT bits = GetPixelFormatSize(f);
        for (UINT i = 0; i < count; ++i) {
            const UINT index = GetBits(row, x + i, bits);
            out[i] = index < palette.size() ? palette[index] : Color::Black;
        }
        break;
    }
    case PixelFormat16bppGrayScale:
        for (UINT i = 0; i < count; ++i) {
            const UINT g = Narrow16(Load16(row + 2 * (x + i)));
            out[i] = Pack(255, g, g, g);
        }
        break;
    case PixelFormat16bppRGB555:
    case PixelFormat16bppARGB1555:
        for (UINT i = 0; i < count; ++i) {
            const UINT v = Load16(row + 2 * (x + i));
            // RGB555 ignores the top bit, ARGB1555 takes it as alpha: 0x7C00 is opaque red in the
            // first and fully transparent red in the second.
            const UINT a = (f == PixelFormat16bppRGB555 || (v & 0x8000)) ? 255 : 0;
            out[i] = Pack(a, Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31));
        }
        break;
    case PixelFormat16bppRGB565:
        for (UINT i = 0; i < count; ++i) {
            const UINT v = Load16(row + 2 * (x + i));
            out[i] = Pack(255, Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31));
        }
        break;
    case PixelFormat24bppRGB:
        for (UINT i = 0; i < count; ++i) {
            const BYTE* p = row + 3 * size_t{x + i};
            out[i] = Pack(255, p[2], p[1], p[0]);
        }
        break;
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
        for (UINT i = 0; i < count; ++i) {
            const BYTE* p = row + 4 * size_t{x + i};
            // The fourth byte of 32bppRGB carries no alpha and is replaced by 255.
            const ARGB c = Pack(f == PixelFormat32bppRGB ? 255 : p[3], p[2], p[1], p[0]);
            out[i] = f == PixelFormat32bppPARGB ? Unpremultiply(c) : c;
        }
        break;
    case PixelFormat48bppRGB:
        for (UINT i = 0; i < count; ++i) {
            const BYTE* p = row + 6 * size_t{x + i};
            out[i] = Pack(255, Narrow16(Load16(p + 4)), Narrow16(Load16(p + 2)), Narrow16(Load16(p)));
        }
        break;
    case PixelFormat64bppARGB:
    case PixelFormat64bppPARGB:
        for (UINT i = 0; i < count; ++i) {
            const BYTE* p = row + 8 * size_t{x + i};
            UINT b = Load16(p), g = Load16(p + 2), r = Load16(p + 4);
            const UINT a = Load16(p + 6);
            if (f == PixelFormat64bppPARGB) {
                // Divides by alpha before narrowing, to keep precision: channel 128 under alpha
                // 257 gives 32640 and then 127, whereas narrowing first would turn the channel
                // into 0.
                const auto u = [a](UINT v) {
                    return a ? std::min<UINT>(65535, (v * 65535ull + a / 2) / a) : 0;
                };
                b = u(b), g = u(g), r = u(r);
            }
            out[i] = Pack(Narrow16(a), Narrow16(r), Narrow16(g), Narrow16(b));
        }
        break;
    default:
        std::fill(out, out + count, Color::Black);
        break;
    }
}

// Expects non-premultiplied input, as DecodeRow produces. Indexed formats reach the default case
// and leave the row untouched.
void EncodeRow(const ARGB* in, UINT count, BYTE* row, PixelFormat f, UINT x) {
    for (UINT i = 0; i < count; ++i) {
        const ARGB c = in[i];
        const UINT a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        const size_t px = size_t{x} + i;
        switch (f) {
        case PixelFormat16bppGrayScale:
            // The weights add up to 256, so the shift by 8 is the division and white stays 255.
            // Alpha is dropped.
            Store16(row + 2 * px, Wide16((r * 77 + g * 151 + b * 28 + 128) >> 8));
            break;
        case PixelFormat16bppRGB555:
            // Low bits are cut, not rounded. Expand5(v) >> 3 is v again, so 5-bit values survive a
            // decode and encode unchanged.
            Store16(row + 2 * px, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case PixelFormat16bppARGB1555:
            Store16(row + 2 * px, (a >= 128 ? 0x8000 : 0) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case PixelFormat16bppRGB565:
            Store16(row + 2 * px, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            break;
        case PixelFormat24bppRGB: {
            BYTE* p = row + 3 * px;
            p[0] = static_cast<BYTE>(b), p[1] = static_cast<BYTE>(g), p[2] = static_cast<BYTE>(r);
            break;
        }
        case PixelFormat32bppRGB:
        case PixelFormat32bppARGB:
        case PixelFormat32bppPARGB: {
            const ARGB v = f == PixelFormat32bppPARGB ? Premultiply(c)
                           : f == PixelFormat32bppRGB ? (c | 0xFF000000)
                                                      : c;
            BYTE* p = row + 4 * px;
            // Writes blue first and alpha last whatever the host's byte order, matching the byte
            // order DecodeRow reads.
            for (int k = 0; k < 4; ++k)
                p[k] = static_cast<BYTE>(v >> (8 * k));
            break;
        }
        case PixelFormat48bppRGB: {
            BYTE* p = row + 6 * px;
            Store16(p, Wide16(b)), Store16(p + 2, Wide16(g)), Store16(p + 4, Wide16(r));
            break;
        }
        case PixelFormat64bppARGB:
        case PixelFormat64bppPARGB: {
            BYTE* p = row + 8 * px;
            UINT B = Wide16(b), G = Wide16(g), R = Wide16(r);
            const UINT A = Wide16(a);
            if (f == PixelFormat64bppPARGB) {
                // Multiplies after widening, which keeps detail at low alpha: channel 100 under
                // alpha 1 gives 101 here, while Premultiply would round it to 0.
                const auto m = [A](UINT v) { return static_cast<UINT>((v * uint64_t{A} + 32767) / 65535); };
                B = m(B), G = m(G), R = m(R);
            }
            Store16(p, B), Store16(p + 2, G), Store16(p + 4, R), Store16(p + 6, A);
            break;
        }
        default:
            break;
        }
    }
}

// The rows must not overlap, as whole-byte depths use memcpy. Smaller depths go pixel by pixel
// because the two offsets may fall at different bits of a byte.
void CopyPixels(const BYTE* src, UINT srcX, BYTE* dst, UINT dstX, UINT count, UINT bits) {
    if (bits % 8 == 0) {
        const size_t bytes = bits / 8;
        std::memcpy(dst + dstX * bytes, src + srcX * bytes, count * bytes);
        return;
    }
    for (UINT i = 0; i < count; ++i)
        SetBits(dst, dstX + i, bits, GetBits(src, srcX + i, bits));
}

// The result is built apart and moved into out at the end, so a false return leaves out as it was,
// and out may be src itself.
bool ConvertFrame(const Frame& src, const Rect& rect, PixelFormat format, Frame* out) {
    // The sign checks come before the casts, so each sum is of two non-negative INTs and cannot
    // wrap in UINT.
    if (!IsStorableFormat(format) || rect.X < 0 || rect.Y < 0 || rect.Width <= 0 || rect.Height <= 0 ||
        static_cast<UINT>(rect.X) + static_cast<UINT>(rect.Width) > src.width ||
        static_cast<UINT>(rect.Y) + static_cast<UINT>(rect.Height) > src.height)
        return false;
    const UINT w = static_cast<UINT>(rect.Width), h = static_cast<UINT>(rect.Height);
    const UINT x0 = static_cast<UINT>(rect.X), y0 = static_cast<UINT>(rect.Y);
    const UINT srcBits = GetPixelFormatSize(src.format), dstBits = GetPixelFormatSize(format);
    // Narrowing could lose index bits (200 does not fit in 4), and EncodeRow has no way to choose
    // palette entries for true colours.
    if (IsIndexedPixelFormat(format) && (!IsIndexedPixelFormat(src.format) || srcBits > dstBits))
        return false;
    Frame result;
    if (!result.Allocate(w, h, format)) return false;
    if (IsIndexedPixelFormat(format)) {
        // Has to follow Allocate, which clears the palette.
        result.palette = src.palette;
        result.paletteFlags = src.paletteFlags;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                SetBits(result.Row(y), x, dstBits, GetBits(src.Row(y0 + y), x0 + x, srcBits));
    } else if (format == src.format) {
        // Skipping the ARGB step keeps the full 16 bits per channel of the deep formats.
        for (UINT y = 0; y < h; ++y)
            CopyPixels(src.Row(y0 + y), x0, result.Row(y), 0, w, dstBits);
    } else {
        std::vector<ARGB> line(w);
        for (UINT y = 0; y < h; ++y) {
            DecodeRow(src.Row(y0 + y), src.format, src.palette, x0, w, line.data());
            EncodeRow(line.data(), w, result.Row(y), format, 0);
        }
    }
    *out = std::move(result);
    return true;
}

// --- Frame

Frame::Frame(const Frame& other)
    : width(other.width), height(other.height), format(other.format), palette(other.palette),
      paletteFlags(other.paletteFlags) {
    // The pixel bytes without padding, for example 15 of a 16-byte row. Rows are copied singly
    // because the source's stride may differ from the one computed here.
    const size_t rowBytes = (size_t{width} * GetPixelFormatSize(format) + 7) / 8;
    stride = static_cast<INT>(StrideFor(width, format));
    owned.assign(static_cast<size_t>(stride) * height, 0);
    scan0 = owned.data();
    for (UINT y = 0; y < height; ++y)
        std::memcpy(Row(y), other.Row(y), rowBytes);
}

Frame& Frame::operator=(const Frame& other) {
    // The temporary selects move assignment, not this operator again. If copying throws, the
    // target is still unchanged.
    if (this != &other) *this = Frame(other);
    return *this;
}

bool Frame::Allocate(UINT w, UINT h, PixelFormat f) {
    const size_t s = StrideFor(w, f);
    // Dividing the limit by the stride avoids an overflow in s * h, and the s == 0 test has to
    // stand before that division.
    if (w == 0 || h == 0 || s == 0 || h > kMaxBitmapBytes / s) return false;
    // Filled before any member changes, so a failed allocation leaves the old pixels and fields in
    // place.
    std::vector<BYTE> memory;
    try {
        memory.assign(s * h, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    owned = std::move(memory);
    width = w;
    height = h;
    format = f;
    stride = static_cast<INT>(s);
    scan0 = owned.data();
    palette.clear();
    paletteFlags = 0;
    return true;
}

// Gives a bitmap with a single zeroed frame, or null when Allocate refuses the size or format.
std::unique_ptr<GpBitmap> NewBitmap(UINT width, UINT height, PixelFormat format) {
    Frame frame;
    if (!frame.Allocate(width, height, format)) return nullptr;
    auto bitmap = std::make_unique<GpBitmap>();
    bitmap->frames.push_back(std::move(frame));
    return bitmap;
}

} // namespace platform::gdiplus::detail
