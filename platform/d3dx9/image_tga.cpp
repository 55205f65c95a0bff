// TGA files: true-colour (15, 16, 24, 32 bits), grey (8 bits, 16 with alpha) and colour-mapped
// (8- or 16-bit indices into 15- to 32-bit entries), plain or run-length encoded, stored from the
// bottom or the top row and from the left or the right column.
#include "platform/d3dx9/image_file.h"

#include "platform/base/byte_cursor.h"
#include "platform/d3dx9/d3dx9mesh.h"

#include <algorithm>

namespace platform::d3dx9 {
namespace {

using platform::base::ByteCursor;
using platform::base::ShortRead;

// Checks an 18-byte header, then turns the file's bytes into one level of pixels. LooksLikeTga and
// DecodeTga share the same header check, so the decoder accepts no header the probe would reject.
// DecodeTga then moves a single cursor over the id field, the colour map and the pixel data in
// that order, since each part's start depends on the size of the one before. Size limits are
// tested before the pixel buffers are allocated. Pixels are gathered in file order and afterwards
// moved to top-down, left-to-right positions.
constexpr size_t kHeaderBytes = 18;

// kRle is a flag added to a kind, not a kind of its own: image type 10 is kRle | kTrueColour.
enum : BYTE { kMapped = 1, kTrueColour = 2, kGrey = 3, kRle = 8 };

struct Header {
    BYTE idLength, mapType, imageType;
    WORD mapFirst, mapLength;
    BYTE mapEntryBits;
    WORD width, height;
    BYTE pixelBits, descriptor;

    BYTE kind() const { return imageType & 7; }
    bool rle() const { return (imageType & kRle) != 0; }
    int alphaBits() const { return descriptor & 0x0f; }
    bool rightToLeft() const { return (descriptor & 0x10) != 0; }
    bool topDown() const { return (descriptor & 0x20) != 0; }
};

// Reads by offset because the file packs its words without alignment. Bytes 8 to 11 are passed
// over, and `p` must have kHeaderBytes readable bytes.
Header ReadHeader(const BYTE* p) {
    const auto u16 = [p](int at) { return platform::base::LoadU16(p + at); };
    return {p[0], p[1], p[2], u16(3), u16(5), p[7], u16(12), u16(14), p[16], p[17]};
}

bool ValidColourBits(BYTE bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool Valid(const Header& h) {
    // Image types above 15 fail here; a kind of 0 or 4 to 7 falls through to the default below.
    if (h.mapType > 1 || (h.imageType & ~(kRle | 7)) != 0 || h.width == 0 || h.height == 0) return false;
    if ((h.descriptor & 0xc0) != 0) return false; // interleaved rows
    // A map may accompany a true-colour or grey image too. Its entry size must be valid even then,
    // as the decoder steps over the map by that size.
    if (h.mapType == 1 && !ValidColourBits(h.mapEntryBits)) return false;
    switch (h.kind()) {
    case kMapped:
        return h.mapType == 1 && h.mapLength > 0 && (h.pixelBits == 8 || h.pixelBits == 16);
    case kTrueColour:
        return ValidColourBits(h.pixelBits);
    case kGrey:
        return h.pixelBits == 8 || h.pixelBits == 16;
    default:
        return false;
    }
}

// A 15-, 16-, 24- or 32-bit colour; `alpha` says whether the top bit or byte is alpha.
D3DCOLOR Colour(const BYTE* p, int bits, bool alpha) {
    if (bits <= 16) {
        const WORD v = platform::base::LoadU16(p);
        // Repeats the high bits in the low ones so that the full range is reached: 31 gives 248 |
        // 7 = 255, and 16 gives 128 | 4 = 132.
        const auto five = [](int c) { return static_cast<DWORD>((c << 3) | (c >> 2)); };
        const DWORD a = alpha && bits == 16 && !(v & 0x8000) ? 0 : 0xff;
        return (a << 24) | (five((v >> 10) & 31) << 16) | (five((v >> 5) & 31) << 8) | five(v & 31);
    }
    // The file stores blue, green, red, then alpha.
    const DWORD a = bits == 32 && alpha ? p[3] : 0xff;
    return D3DCOLOR_ARGB(a, p[2], p[1], p[0]);
}

D3DFORMAT InfoFormat(const Header& h) {
    switch (h.kind()) {
    case kMapped:
        return D3DFMT_P8;
    case kGrey:
        return h.pixelBits == 8 ? D3DFMT_L8 : D3DFMT_A8L8;
    default:
        switch (h.pixelBits) {
        case 15:
            return D3DFMT_X1R5G5B5;
        case 16:
            return h.alphaBits() ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
        case 24:
            return D3DFMT_R8G8B8;
        default:
            return h.alphaBits() ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        }
    }
}

} // namespace

bool LooksLikeTga(const BYTE* data, size_t size) {
    return size >= kHeaderBytes && Valid(ReadHeader(data));
}

HRESULT DecodeTga(const BYTE* data, size_t size, DecodeMode mode, DecodedImage* out) {
    if (!LooksLikeTga(data, size)) return D3DXERR_INVALIDDATA;
    const Header h = ReadHeader(data);
    out->info = {h.width, h.height, 1, 1, InfoFormat(h), D3DRTYPE_TEXTURE, D3DXIFF_TGA};
    ByteCursor in(data, size, ShortRead::kFail);
    in.Skip(kHeaderBytes + h.idLength);

    std::vector<D3DCOLOR> map;
    if (h.mapType == 1) {
        // Rounds up to whole bytes, so a 15-bit entry takes (15 + 7) / 8 = 2.
        const size_t entryBytes = (h.mapEntryBits + 7) / 8;
        // The loop reads through a raw pointer, so the whole map must be present beforehand.
        if (in.Remaining() < static_cast<size_t>(h.mapLength) * entryBytes) return D3DXERR_INVALIDDATA;
        map.resize(h.mapLength);
        for (D3DCOLOR& c : map) {
            c = Colour(in.Here(), h.mapEntryBits, h.alphaBits() > 0);
            in.Skip(entryBytes);
        }
    }
    if (!in.Ok()) return D3DXERR_INVALIDDATA;

    const UINT64 pixels = static_cast<UINT64>(h.width) * h.height;
    const size_t pixelBytes = (h.pixelBits + 7) / 8;
    // A run packet of two bytes or more gives at most 128 pixels, a plain image pixelBytes each.
    const UINT64 room = h.rle() ? static_cast<UINT64>(in.Remaining()) * 64 : in.Remaining() / pixelBytes;
    // Applies in Info mode as well, but the packets themselves are walked only when pixels are
    // wanted.
    if (pixels > room) return D3DXERR_INVALIDDATA;
    if (pixels > MaxPixelsFor(size)) return E_OUTOFMEMORY;
    if (mode == DecodeMode::Info) return D3D_OK;

    const auto decode = [&](const BYTE* p, D3DCOLOR* c) {
        switch (h.kind()) {
        case kMapped: {
            const UINT index = h.pixelBits == 8 ? p[0] : platform::base::LoadU16(p);
            // The first test keeps the unsigned subtraction from wrapping. With mapFirst 16 and 8
            // entries, indices 16 to 23 are valid.
            if (index < h.mapFirst || index - h.mapFirst >= map.size()) return false;
            *c = map[index - h.mapFirst];
            return true;
        }
        case kGrey:
            *c = D3DCOLOR_ARGB(h.pixelBits == 16 ? p[1] : 0xff, p[0], p[0], p[0]);
            return true;
        default:
            *c = Colour(p, h.pixelBits, h.pixelBits == 15 ? false : h.alphaBits() > 0);
            return true;
        }
    };

    // Pixels in file order first, then placed by the origin bits.
    std::vector<D3DCOLOR> ordered(static_cast<size_t>(pixels));
    size_t done = 0;
    while (done < ordered.size()) {
        size_t count = 1;
        bool run = false;
        if (h.rle()) {
            BYTE packet = 0;
            if (!in.U8(&packet)) return D3DXERR_INVALIDDATA;
            run = (packet & 0x80) != 0;
            // Packet 0x83 is a run of 4. The count is cut to the pixels still needed, and a packet
            // may continue into the next row.
            count = std::min<size_t>((packet & 0x7f) + 1, ordered.size() - done);
        }
        for (size_t i = 0; i < count; ++i) {
            // A run stores one pixel, decoded on the first pass and copied afterwards; a plain
            // packet stores every pixel.
            if (!run || i == 0) {
                if (in.Remaining() < pixelBytes) return D3DXERR_INVALIDDATA;
                if (!decode(in.Here(), &ordered[done + i])) return D3DXERR_INVALIDDATA;
                in.Skip(pixelBytes);
            } else {
                ordered[done + i] = ordered[done];
            }
        }
        done += count;
    }

    // The level is added only once all pixels have decoded, so a broken stream leaves `levels` as
    // it was.
    Pixels& image = out->levels.emplace_back();
    image.width = h.width;
    image.height = h.height;
    image.argb.resize(ordered.size());
    for (UINT row = 0; row < h.height; ++row) {
        // Without the top-down bit the first stored row is the lowest: for height 4, row 0 goes to
        // y = 3.
        const UINT y = h.topDown() ? row : h.height - 1 - row;
        for (UINT column = 0; column < h.width; ++column) {
            const UINT x = h.rightToLeft() ? h.width - 1 - column : column;
            image.at(x, y) = ordered[static_cast<size_t>(row) * h.width + column];
        }
    }
    return D3D_OK;
}

} // namespace platform::d3dx9
