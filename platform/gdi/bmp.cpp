/*
 * Turns BMP bytes into top-down pixel rows plus a palette, and writes such rows back out as a
 * bottom-up file. Decoding first reduces the different header layouts to one Header, then checks
 * size, masks, colour table and pixel offset before it sizes the output buffer. Pixel data then
 * takes one of three paths: run-length decoding, a straight row copy when the file layout equals
 * an output format, or channel-by-channel extraction through the bit masks. Encoding is
 * independent of all this and shares only the stride and header helpers.
 */
#include "platform/gdi/bmp.h"

#include <algorithm>

namespace platform::gdi {
namespace {

// Bit positions of each channel within a pixel; a zero mask means the channel is absent.
struct Masks {
    DWORD red = 0, green = 0, blue = 0, alpha = 0;
};

// Distance of the mask from bit 0, so 0x07E0 gives 5. Zero is handled apart because __builtin_ctz
// is undefined for it.
int Shift(DWORD mask) {
    return mask ? __builtin_ctz(mask) : 0;
}
// Width from the lowest to the highest set bit, so 0x07E0 gives 32 - 21 - 5 = 6. A gap inside the
// mask counts as part of the width.
int Bits(DWORD mask) {
    return mask ? 32 - __builtin_clz(mask) - __builtin_ctz(mask) : 0;
}

// One channel widened (bits repeated) or narrowed to 8 bits.
BYTE Channel(DWORD pixel, DWORD mask) {
    const int bits = Bits(mask);
    if (bits == 0) return 0;
    const DWORD v = (pixel & mask) >> Shift(mask);
    // Wide channels keep their top eight bits; a 10-bit value loses its lowest two.
    if (bits >= 8) return static_cast<BYTE>(v >> (bits - 8));
    DWORD out = 0;
    int filled = 0;
    // Repeating the bits maps full scale to 255. The 5-bit value 22 becomes 22 * 32 + 22 = 726 in
    // ten bits, and dropping the two surplus bits gives 181.
    while (filled < 8) {
        out = (out << bits) | v;
        filled += bits;
    }
    return static_cast<BYTE>(out >> (filled - 8));
}

// Bits per pixel of the decoded layout, which can exceed the file's depth when masks are
// extracted. The default covers Rgb32 and Argb32.
size_t FormatBits(DibFormat f) {
    switch (f) {
    case DibFormat::Indexed1:
        return 1;
    case DibFormat::Indexed4:
        return 4;
    case DibFormat::Indexed8:
        return 8;
    case DibFormat::Rgb555:
    case DibFormat::Rgb565:
    case DibFormat::Argb1555:
        return 16;
    case DibFormat::Rgb24:
        return 24;
    default:
        return 32;
    }
}

// The fields DecodeBmp needs, whichever header they came from. A negative height means top-down
// rows, and core marks the 3-byte palette entries of the old header.
struct Header {
    DWORD size = 0;
    LONG width = 0;
    LONG height = 0;
    WORD bitCount = 0;
    DWORD compression = BI_RGB;
    DWORD clrUsed = 0;
    LONG xPelsPerMeter = 0, yPelsPerMeter = 0;
    Masks masks;
    bool core = false;
};

// Expects the file header to have been checked already: the caller's minimum size keeps the
// subtraction below from wrapping.
BmpResult ReadHeader(ByteCursor& in, Header* h) {
    DWORD size;
    if (!in.U32(&size)) return BmpResult::Corrupt;
    if (size > in.Size() - kBitmapFileHeaderSize) return BmpResult::Corrupt;
    h->size = size;
    // Goes back to the size field, because the info header is read as a whole, that field
    // included.
    in.Seek(kBitmapFileHeaderSize);
    if (size == kBitmapCoreHeaderSize) {
        WORD w, hh, planes, bits;
        in.Skip(4);
        in.U16(&w);
        in.U16(&hh);
        in.U16(&planes);
        if (!in.U16(&bits)) return BmpResult::Corrupt;
        // These fields are unsigned 16-bit values, so a core file can't have a negative height and
        // is read as bottom-up.
        h->width = w;
        h->height = hh;
        h->bitCount = bits;
        h->core = true;
        return BmpResult::Ok;
    }
    // 64-byte and other OS/2 2.x headers give compression values of their own.
    if (size < kBitmapInfoHeaderSize || size == 64) return BmpResult::Unsupported;
    BITMAPINFOHEADER ih;
    if (!ReadBitmapInfoHeader(in, &ih)) return BmpResult::Corrupt;
    h->width = ih.biWidth;
    h->height = ih.biHeight;
    h->bitCount = ih.biBitCount;
    h->compression = ih.biCompression;
    h->clrUsed = ih.biClrUsed;
    h->xPelsPerMeter = ih.biXPelsPerMeter;
    h->yPelsPerMeter = ih.biYPelsPerMeter;
    // Adobe's 52- and 56-byte headers and V4/V5 carry the masks in the header.
    if (size >= 52) {
        // Read whatever the compression is, but DecodeBmp uses them only for bit fields.
        in.U32(&h->masks.red);
        in.U32(&h->masks.green);
        in.U32(&h->masks.blue);
    }
    if (size >= 56) in.U32(&h->masks.alpha);
    return in.Ok() ? BmpResult::Ok : BmpResult::Corrupt;
}

// Row y of the output (top-down) for row r of the file.
size_t OutRow(const Header& h, UINT height, UINT r) {
    // With height 3, a bottom-up file's row 0 goes to output row 2; a top-down file keeps its
    // order.
    return h.height < 0 ? r : height - 1 - r;
}

// Needs the output size, stride and zeroed pixels set beforehand, and a bottom-up image. Pixels
// the stream skips keep index 0, and a stream that ends early simply leaves the rest that way.
void DecodeRle(ByteCursor& in, const Header& h, DecodedBmp* out) {
    const bool four = h.compression == BI_RLE4;
    const UINT width = out->width, height = out->height;
    auto put = [&](UINT x, UINT y, BYTE index) {
        // Pixels outside the image are dropped, so a run that passes the right edge is cut off and
        // doesn't wrap to the next row.
        if (x >= width || y >= height) return;
        BYTE* row = out->pixels.data() + (height - 1 - y) * out->stride;
        if (four) {
            // Two pixels share a byte, the even x in the high half; the other half must be
            // preserved.
            BYTE& p = row[x >> 1];
            p = (x & 1) ? static_cast<BYTE>((p & 0xF0) | (index & 0xF))
                        : static_cast<BYTE>((p & 0x0F) | (index << 4));
        } else {
            row[x] = index;
        }
    };
    // x is clamped to width before it is narrowed to UINT, so a huge position stays off the row
    // instead of wrapping back onto it.
    UINT64 x = 0, y = 0;
    BYTE count, value;
    while (y < height && in.U8(&count) && in.U8(&value)) {
        if (count > 0) {
            // A 4-bit run alternates the two halves of value: count 5 with 0x12 gives 1, 2, 1, 2,
            // 1.
            for (UINT k = 0; k < count; ++k, ++x)
                put(static_cast<UINT>(std::min<UINT64>(x, width)), static_cast<UINT>(y),
                    four ? static_cast<BYTE>((k & 1) ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // move right and up
            BYTE dx, dy;
            if (!in.U8(&dx) || !in.U8(&dy)) break;
            // Moves are relative to the current position; if y leaves the image, the loop
            // condition ends decoding.
            x += dx;
            y += dy;
        } else { // a literal run, padded to a whole word
            // Five 4-bit pixels take 3 bytes and are padded to 4. The padding must be skipped too,
            // or the next count would be read from it.
            const size_t bytes = four ? (value + 1u) / 2 : value;
            const size_t padded = bytes + (bytes & 1);
            if (!in.Has(padded)) break;
            const BYTE* p = in.Here();
            for (UINT k = 0; k < value; ++k, ++x) {
                const BYTE v = four ? static_cast<BYTE>((k & 1) ? p[k / 2] & 0xF : p[k / 2] >> 4) : p[k];
                put(static_cast<UINT>(std::min<UINT64>(x, width)), static_cast<UINT>(y), v);
            }
            in.Skip(padded);
        }
    }
}

} // namespace

// Failures found before the palette is filled leave *out untouched, but the final row-size check
// comes later, so the contents of *out count only when the result is Ok.
BmpResult DecodeBmp(const BYTE* data, size_t size, DecodedBmp* out, const BmpLimits& limits) {
    // The extra 4 bytes guarantee that the info header's size field is present.
    if (!data || !out || size < kBitmapFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
        return BmpResult::NotBmp;
    ByteCursor in(data, size, ShortRead::kFail);
    BITMAPFILEHEADER fh;
    if (!ReadBitmapFileHeader(in, &fh)) return BmpResult::Corrupt;
    Header h;
    if (BmpResult r = ReadHeader(in, &h); r != BmpResult::Ok) return r;

    // INT32_MIN has no positive counterpart, so it must be refused before the height is negated.
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return BmpResult::Corrupt;
    const UINT width = static_cast<UINT>(h.width);
    const UINT height = static_cast<UINT>(h.height < 0 ? -h.height : h.height);
    const WORD bits = h.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return BmpResult::Unsupported;
    const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    const bool bitfields = h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS;
    // Run-length data is accepted only bottom-up and at the depth its compression names; DecodeRle
    // relies on both.
    if (rle && (h.height < 0 || bits != (h.compression == BI_RLE8 ? 8 : 4))) return BmpResult::Corrupt;
    if (bitfields && bits != 16 && bits != 32) return BmpResult::Corrupt;
    if (!rle && !bitfields && h.compression != BI_RGB) return BmpResult::Unsupported;
    if (width > limits.maxDimension || height > limits.maxDimension ||
        UINT64{width} * height > limits.maxPixels)
        return BmpResult::TooLarge;

    // Masks of a 40-byte header follow it.
    size_t tableStart = kBitmapFileHeaderSize + h.size;
    in.Seek(tableStart);
    // Longer headers already supplied their masks in ReadHeader. Here the colour table moves past
    // the 12 or 16 mask bytes, for example from offset 54 to 66.
    if (bitfields && h.size == kBitmapInfoHeaderSize) {
        in.U32(&h.masks.red);
        in.U32(&h.masks.green);
        in.U32(&h.masks.blue);
        if (h.compression == BI_ALPHABITFIELDS) in.U32(&h.masks.alpha);
        if (!in.Ok()) return BmpResult::Corrupt;
        tableStart = in.Offset();
    }
    if (bitfields && !(h.masks.red | h.masks.green | h.masks.blue)) return BmpResult::Corrupt;

    // The colour table ends where the pixels begin; a short table keeps the entries that fit.
    const size_t entrySize = h.core ? 3 : 4;
    size_t paletteCount = 0;
    if (bits <= 8) {
        // A count of zero, or one too large for the depth, means the full table: 16 entries at 4
        // bits.
        const size_t max = size_t{1} << bits;
        paletteCount = (h.clrUsed && h.clrUsed < max) ? h.clrUsed : max;
    }
    size_t pixelOffset = fh.bfOffBits;
    // A zero offset is taken to mean that the pixels follow the colour table directly.
    if (pixelOffset == 0) pixelOffset = tableStart + paletteCount * entrySize;
    if (pixelOffset < tableStart || pixelOffset >= size) return BmpResult::Corrupt;
    // A table at 54 with pixels at 94 has room for 10 four-byte entries, whatever the header
    // claims. It also keeps the palette loop inside the data.
    paletteCount = std::min(paletteCount, (pixelOffset - tableStart) / entrySize);
    if (bits <= 8 && paletteCount == 0) return BmpResult::Corrupt;

    out->palette.clear();
    for (size_t i = 0; i < paletteCount; ++i) {
        const BYTE* p = data + tableStart + i * entrySize;
        out->palette.push_back(RGBQUAD{p[0], p[1], p[2], h.core ? BYTE{0} : p[3]});
    }

    // Output format.
    DibFormat format = DibFormat::Rgb24;
    bool generic = false; // bit fields that need channel extraction into Argb32/Rgb32
    // A named format is chosen only when the file's pixel layout is byte for byte the output's,
    // since those rows are copied unchanged.
    switch (bits) {
    case 1:
        format = DibFormat::Indexed1;
        break;
    case 4:
        format = DibFormat::Indexed4;
        break;
    case 8:
        format = DibFormat::Indexed8;
        break;
    case 16:
        if (!bitfields || (h.masks.red == 0x7C00 && h.masks.green == 0x03E0 && h.masks.blue == 0x001F &&
                           h.masks.alpha == 0))
            format = DibFormat::Rgb555;
        else if (h.masks.red == 0x7C00 && h.masks.green == 0x03E0 && h.masks.blue == 0x001F &&
                 h.masks.alpha == 0x8000)
            format = DibFormat::Argb1555;
        else if (h.masks.red == 0xF800 && h.masks.green == 0x07E0 && h.masks.blue == 0x001F &&
                 h.masks.alpha == 0)
            format = DibFormat::Rgb565;
        else
            generic = true;
        break;
    case 24:
        format = DibFormat::Rgb24;
        break;
    default:
        if (!bitfields)
            format = DibFormat::Rgb32;
        else if (h.masks.red == 0xFF0000 && h.masks.green == 0xFF00 && h.masks.blue == 0xFF &&
                 (h.masks.alpha == 0 || h.masks.alpha == 0xFF000000))
            format = h.masks.alpha ? DibFormat::Argb32 : DibFormat::Rgb32;
        else
            generic = true;
        break;
    }
    // Both choices are 32 bits wide, which the extraction loop relies on when it writes four bytes
    // per pixel.
    if (generic) format = h.masks.alpha ? DibFormat::Argb32 : DibFormat::Rgb32;

    out->width = width;
    out->height = height;
    out->format = format;
    // Uses the output depth, not the file's: three 16-bit pixels fill an 8-byte file row but a
    // 12-byte row once extracted.
    out->stride = DibStride(width, FormatBits(format));
    out->xPelsPerMeter = h.xPelsPerMeter;
    out->yPelsPerMeter = h.yPelsPerMeter;
    out->bottomUp = h.height > 0;
    // The zero fill also gives the row padding and any pixels skipped by DecodeRle a defined
    // value.
    out->pixels.assign(out->stride * height, 0);

    ByteCursor pixels(data, size, ShortRead::kFail);
    pixels.Seek(pixelOffset);
    if (rle) {
        DecodeRle(pixels, h, out);
        return BmpResult::Ok;
    }

    // Uncompressed rows; the last row need not carry its padding.
    const size_t fileStride = DibStride(width, bits);
    const size_t rowBytes = (size_t{width} * bits + 7) / 8;
    // Two 24-bit rows of width 3 need 12 + 9 = 21 bytes, not 24. Passing this check keeps the row
    // reads below within the data.
    if (fileStride * (height - 1) + rowBytes > size - pixelOffset) return BmpResult::Corrupt;
    for (UINT r = 0; r < height; ++r) {
        const BYTE* src = data + pixelOffset + r * fileStride;
        BYTE* dst = out->pixels.data() + OutRow(h, height, r) * out->stride;
        if (!generic) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        for (UINT x = 0; x < width; ++x) {
            const DWORD v = bits == 16 ? platform::base::LoadU16(src + 2 * size_t{x})
                                       : platform::base::LoadU32(src + 4 * size_t{x});
            BYTE* p = dst + 4 * size_t{x};
            // Output bytes run blue, green, red, alpha; without an alpha mask the fourth byte is
            // opaque.
            p[0] = Channel(v, h.masks.blue);
            p[1] = Channel(v, h.masks.green);
            p[2] = Channel(v, h.masks.red);
            p[3] = h.masks.alpha ? Channel(v, h.masks.alpha) : BYTE{0xFF};
        }
    }
    return BmpResult::Ok;
}

std::vector<BYTE> EncodeBmp(UINT width, UINT height, WORD bitCount, const BYTE* rows, ptrdiff_t stride,
                            const RGBQUAD* palette, UINT paletteCount, LONG xPelsPerMeter,
                            LONG yPelsPerMeter) {
    if (!rows || width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return {};
    if (bitCount != 8 && bitCount != 24 && bitCount != 32) return {};
    if (bitCount == 8 && (!palette || paletteCount == 0 || paletteCount > 256)) return {};
    // Callers may pass a palette at any depth; clearing the count here keeps it out of the offset,
    // the header and the file.
    if (bitCount != 8) paletteCount = 0;
    const UINT64 fileStride = DibStride(width, bitCount);
    const UINT64 offset = kBitmapFileHeaderSize + kBitmapInfoHeaderSize + UINT64{paletteCount} * 4;
    const UINT64 total = offset + fileStride * height;
    // Computed in 64 bits first, so the narrowing of the sizes into DWORD fields below loses
    // nothing. A full 256-entry palette puts the pixels at 14 + 40 + 1024 = 1078.
    if (total > 0x7FFFFFFF) return {};

    std::vector<BYTE> file(static_cast<size_t>(total), 0);
    BITMAPFILEHEADER fh{kBitmapFileType, static_cast<DWORD>(total), 0, 0, static_cast<DWORD>(offset)};
    BITMAPINFOHEADER ih{};
    ih.biSize = kBitmapInfoHeaderSize;
    ih.biWidth = static_cast<LONG>(width);
    ih.biHeight = static_cast<LONG>(height);
    ih.biPlanes = 1;
    ih.biBitCount = bitCount;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = static_cast<DWORD>(fileStride * height);
    ih.biXPelsPerMeter = xPelsPerMeter;
    ih.biYPelsPerMeter = yPelsPerMeter;
    ih.biClrUsed = paletteCount;
    BYTE* p = StoreBitmapInfoHeader(StoreBitmapFileHeader(file.data(), fh), ih);
    for (UINT i = 0; i < paletteCount; ++i)
        p = StoreRgbQuad(p, palette[i]);
    const size_t rowBytes = size_t{width} * bitCount / 8;
    for (UINT y = 0; y < height; ++y) {
        // The file starts with the bottom row. The signed product lets a negative stride step
        // backwards from the top row.
        const BYTE* src = rows + static_cast<ptrdiff_t>(height - 1 - y) * stride;
        std::memcpy(file.data() + offset + y * fileStride, src, rowBytes);
    }
    return file;
}

} // namespace platform::gdi
