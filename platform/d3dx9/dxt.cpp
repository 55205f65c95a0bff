// DXT1-5 blocks: decoding, and a small encoder (bounding-box end points, nearest palette entry)
// for textures that are asked for in a DXT format.
#include "platform/d3dx9/image_file.h"

#include "platform/base/little_endian.h"

#include <algorithm>
#include <cstdlib>

namespace platform::d3dx9 {
namespace {

// Converts 4x4 blocks of DXT1-5 data to and from A8R8G8B8 texels, and whole images block by block.
// DecodeDxt and EncodeDxt walk the image and hand each block to DecodeDxtBlock or EncodeDxtBlock,
// which treat colour and, except for DXT1, a separate leading alpha half. Both directions build
// their candidate values with the same Palette and AlphaPalette, so the encoder measures its
// errors against exactly what the decoder will produce. No state passes from one block to the
// next.
struct Rgb {
    int r, g, b;
};

// Copies the top bits into the freed low bits so that the range ends stay exact: 31 becomes 255,
// and 16 becomes 128 | 4 = 132.
Rgb From565(WORD v) {
    const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// Rounds to the nearest step: red 128 gives (128 * 31 + 127) / 255 = 16. Channels must be 0 to
// 255, or they would spill into their neighbours' bits.
WORD To565(const Rgb& c) {
    const auto q = [](int v, int bits) { return (v * ((1 << bits) - 1) + 127) / 255; };
    return static_cast<WORD>((q(c.r, 5) << 11) | (q(c.g, 6) << 5) | q(c.b, 5));
}

D3DCOLOR Pack(const Rgb& c, int a) {
    return static_cast<D3DCOLOR>((a << 24) | (c.r << 16) | (c.g << 8) | c.b);
}

using platform::base::LoadU16;
using platform::base::StoreU16;

// The four colours a colour block can name; the fourth is transparent black in three-colour mode.
void Palette(WORD c0, WORD c1, bool fourColour, D3DCOLOR out[4]) {
    const Rgb a = From565(c0), b = From565(c1);
    out[0] = Pack(a, 255);
    out[1] = Pack(b, 255);
    if (fourColour) {
        // Adding 1 before dividing by 3 rounds to nearest; end points 255 and 0 give 170 here and
        // 85 in the next entry.
        out[2] = Pack({(2 * a.r + b.r + 1) / 3, (2 * a.g + b.g + 1) / 3, (2 * a.b + b.b + 1) / 3}, 255);
        out[3] = Pack({(a.r + 2 * b.r + 1) / 3, (a.g + 2 * b.g + 1) / 3, (a.b + 2 * b.b + 1) / 3}, 255);
    } else {
        out[2] = Pack({(a.r + b.r + 1) / 2, (a.g + b.g + 1) / 2, (a.b + b.b + 1) / 2}, 255);
        out[3] = 0;
    }
}

// In DXT1 the order of the end points selects the mode; the other formats use four colours
// whatever the order. Each index byte holds one row, leftmost texel in the lowest bits: texel 6 is
// bits 4-5 of block[5].
void DecodeColour(const BYTE* block, bool dxt1, D3DCOLOR out[16]) {
    const WORD c0 = LoadU16(block), c1 = LoadU16(block + 2);
    D3DCOLOR palette[4];
    Palette(c0, c1, !dxt1 || c0 > c1, palette);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(block[4 + i / 4] >> (2 * (i % 4))) & 3];
}

// The order of the end points selects the ramp. 255, 0 gives six steps between them, the first
// 219; 0, 255 gives four, the first 51, plus fixed 0 and 255. Equal values take the second form.
void AlphaPalette(int a0, int a1, int out[8]) {
    out[0] = a0;
    out[1] = a1;
    if (a0 > a1) {
        for (int i = 2; i < 8; ++i)
            out[i] = ((8 - i) * a0 + (i - 1) * a1 + 3) / 7;
    } else {
        for (int i = 2; i < 6; ++i)
            out[i] = ((6 - i) * a0 + (i - 1) * a1 + 2) / 5;
        out[6] = 0;
        out[7] = 255;
    }
}

int Distance(D3DCOLOR a, const Rgb& b) {
    const int dr = static_cast<int>((a >> 16) & 0xff) - b.r, dg = static_cast<int>((a >> 8) & 0xff) - b.g,
              db = static_cast<int>(a & 0xff) - b.b;
    return dr * dr + dg * dg + db * db;
}

Rgb ChannelsOf(D3DCOLOR c) {
    return {static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff),
            static_cast<int>(c & 0xff)};
}

// Fits the block to the corners of its colour bounding box, then gives each texel the nearest
// palette entry; ties keep the lower index.
void EncodeColour(const D3DCOLOR in[16], bool dxt1, BYTE* block) {
    bool transparent[16];
    bool anyTransparent = false, anyOpaque = false;
    Rgb lo{255, 255, 255}, hi{0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        transparent[i] = dxt1 && (in[i] >> 24) < 128;
        anyTransparent |= transparent[i];
        // Texels that will decode to transparent black must not widen the box with their unseen
        // colour.
        if (transparent[i]) continue;
        anyOpaque = true;
        const Rgb c = ChannelsOf(in[i]);
        lo = {std::min(lo.r, c.r), std::min(lo.g, c.g), std::min(lo.b, c.b)};
        hi = {std::max(hi.r, c.r), std::max(hi.g, c.g), std::max(hi.b, c.b)};
    }
    // With no opaque texel the box is still inside out, so both ends become black and the block
    // falls into three-colour mode.
    if (!anyOpaque) lo = hi = {0, 0, 0};
    WORD c0 = To565(hi), c1 = To565(lo);
    // Three-colour mode (c0 <= c1) keeps index 3 for transparent texels; four-colour mode needs c0 > c1.
    if (anyTransparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);
    // Must match the test in DecodeColour: equal end points in DXT1 also mean three colours.
    const bool fourColour = !dxt1 || c0 > c1;
    D3DCOLOR palette[4];
    Palette(c0, c1, fourColour, palette);
    // In three-colour mode entry 3 is transparent, so an opaque black texel must not choose it
    // although its RGB matches.
    const int usable = fourColour ? 4 : 3;
    DWORD indices = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 0;
        if (transparent[i]) {
            best = 3;
        } else if (c0 != c1) {
            const Rgb c = ChannelsOf(in[i]);
            int bestDistance = Distance(palette[0], c);
            for (int k = 1; k < usable; ++k)
                if (const int d = Distance(palette[k], c); d < bestDistance) best = k, bestDistance = d;
        }
        indices |= static_cast<DWORD>(best) << (2 * i);
    }
    StoreU16(block, c0);
    StoreU16(block + 2, c1);
    for (int k = 0; k < 4; ++k)
        block[4 + k] = static_cast<BYTE>(indices >> (8 * k));
}

bool Premultiplied(D3DFORMAT f) {
    return f == D3DFMT_DXT2 || f == D3DFMT_DXT4;
}

} // namespace

bool IsDxt(D3DFORMAT f) {
    return f == D3DFMT_DXT1 || f == D3DFMT_DXT2 || f == D3DFMT_DXT3 || f == D3DFMT_DXT4 || f == D3DFMT_DXT5;
}

// Gives 16 for every format but DXT1, even one that is not DXT; IsDxt is the test for that.
UINT DxtBlockBytes(D3DFORMAT f) {
    return f == D3DFMT_DXT1 ? 8 : 16;
}

void DecodeDxtBlock(D3DFORMAT format, const BYTE* block, D3DCOLOR out[16]) {
    if (format == D3DFMT_DXT1) {
        DecodeColour(block, true, out);
        return;
    }
    // Fills out with opaque colours first; the last loop replaces their alpha.
    DecodeColour(block + 8, false, out);
    int alpha[16];
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        for (int i = 0; i < 16; ++i)
            alpha[i] = ((block[i / 2] >> (4 * (i % 2))) & 0xf) * 17;
    } else {
        int palette[8];
        AlphaPalette(block[0], block[1], palette);
        // The 3-bit indices cross byte borders (texel 2 uses bits 6-8), so all 48 bits are
        // gathered before any is read.
        UINT64 bits = 0;
        for (int k = 0; k < 6; ++k)
            bits |= static_cast<UINT64>(block[2 + k]) << (8 * k);
        for (int i = 0; i < 16; ++i)
            alpha[i] = palette[(bits >> (3 * i)) & 7];
    }
    for (int i = 0; i < 16; ++i) {
        Rgb c = ChannelsOf(out[i]);
        const int a = alpha[i];
        // Turns stored premultiplied colour back into straight colour: 64 at alpha 128 gives 128.
        // Alpha 0 is skipped to avoid dividing by zero, and the clamp is needed because quantised
        // colour can exceed its alpha.
        if (Premultiplied(format) && a > 0) {
            const auto straight = [a](int v) { return std::min(255, (v * 255 + a / 2) / a); };
            c = {straight(c.r), straight(c.g), straight(c.b)};
        }
        out[i] = Pack(c, a);
    }
}

void EncodeDxtBlock(D3DFORMAT format, const D3DCOLOR in[16], BYTE* block) {
    if (format == D3DFMT_DXT1) {
        EncodeColour(in, true, block);
        return;
    }
    // Colours are premultiplied before fitting, so the end points are chosen from the values
    // actually stored.
    D3DCOLOR colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i] = in[i];
        if (Premultiplied(format)) {
            const int a = static_cast<int>(in[i] >> 24);
            const Rgb c = ChannelsOf(in[i]);
            const auto pre = [a](int v) { return (v * a + 127) / 255; };
            colours[i] = Pack({pre(c.r), pre(c.g), pre(c.b)}, a);
        }
    }
    EncodeColour(colours, false, block + 8);
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        // The nibbles are ORed in below, so old bytes in the caller's buffer must be cleared
        // first.
        for (int k = 0; k < 8; ++k)
            block[k] = 0;
        for (int i = 0; i < 16; ++i) {
            // Rounds to the nearest of 16 levels: alpha 128 becomes 8, which decodes to 8 * 17 =
            // 136.
            const int nibble = (static_cast<int>(in[i] >> 24) * 15 + 127) / 255;
            block[i / 2] = static_cast<BYTE>(block[i / 2] | (nibble << (4 * (i % 2))));
        }
        return;
    }
    int lo = 255, hi = 0;
    for (int i = 0; i < 16; ++i) {
        const int a = static_cast<int>(in[i] >> 24);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    int palette[8];
    // Passing the larger value first selects the ramp with six steps between the ends whenever the
    // alphas differ.
    AlphaPalette(hi, lo, palette);
    UINT64 bits = 0;
    // With one alpha throughout, the loop is skipped and index 0 already names that value exactly.
    for (int i = 0; i < 16 && hi != lo; ++i) {
        const int a = static_cast<int>(in[i] >> 24);
        int best = 0;
        for (int k = 1; k < 8; ++k)
            if (std::abs(palette[k] - a) < std::abs(palette[best] - a)) best = k;
        bits |= static_cast<UINT64>(best) << (3 * i);
    }
    block[0] = static_cast<BYTE>(hi);
    block[1] = static_cast<BYTE>(lo);
    for (int k = 0; k < 6; ++k)
        block[2 + k] = static_cast<BYTE>(bits >> (8 * k));
}

// The size comes from out, and pitch is the byte distance between rows of blocks, not rows of
// texels.
void DecodeDxt(D3DFORMAT format, const BYTE* blocks, size_t pitch, Pixels& out) {
    const UINT bytes = DxtBlockBytes(format);
    D3DCOLOR texels[16];
    for (UINT by = 0; by * 4 < out.height; ++by)
        for (UINT bx = 0; bx * 4 < out.width; ++bx) {
            DecodeDxtBlock(format, blocks + by * pitch + static_cast<size_t>(bx) * bytes, texels);
            for (UINT i = 0; i < 16; ++i) {
                const UINT x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Edge blocks may reach past the image: a 5x5 image reads 2x2 blocks and drops the
                // texels beyond column and row 4.
                if (x < out.width && y < out.height) out.at(x, y) = texels[i];
            }
        }
}

void EncodeDxt(D3DFORMAT format, const Pixels& in, BYTE* blocks, size_t pitch) {
    const UINT bytes = DxtBlockBytes(format);
    D3DCOLOR texels[16];
    for (UINT by = 0; by * 4 < std::max(in.height, 1u); ++by)
        for (UINT bx = 0; bx * 4 < std::max(in.width, 1u); ++bx) {
            // Texels past the image repeat its last row and column.
            for (UINT i = 0; i < 16; ++i)
                texels[i] =
                    in.at(std::min(bx * 4 + i % 4, in.width - 1), std::min(by * 4 + i / 4, in.height - 1));
            EncodeDxtBlock(format, texels, blocks + by * pitch + static_cast<size_t>(bx) * bytes);
        }
}

} // namespace platform::d3dx9
