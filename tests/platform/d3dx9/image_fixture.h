// Image files for the texture tests: small writers of TGA and DDS files, PNG and BMP through the
// imaging layer, and texel access of textures.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/gdi/bmp.h"
#include "tests/platform/gdiplus/support.h"
#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace image_fixture {

using Argb = std::vector<D3DCOLOR>; // rows top-down

using wq5test::PutU16;
using wq5test::PutU32;

inline std::vector<BYTE> Png(UINT w, UINT h, const Argb& px) {
    std::unique_ptr<Gdiplus::Bitmap> b(
        gdiplus_test::FromPixels(static_cast<INT>(w), static_cast<INT>(h), px));
    return gdiplus_test::SaveToBytes(*b, u"image/png");
}

// A bottom-up 24-bit BMP (alpha dropped).
inline std::vector<BYTE> Bmp24(UINT w, UINT h, const Argb& px) {
    // In memory a D3DCOLOR is blue, green, red, alpha on this little-endian platform, so the first
    // three of each four bytes are already in BMP order. px must hold at least w * h colours,
    // because the copy reads that many.
    std::vector<BYTE> rows(static_cast<size_t>(w) * h * 4);
    std::memcpy(rows.data(), px.data(), rows.size());
    std::vector<BYTE> packed;
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k)
                packed.push_back(rows[(static_cast<size_t>(y) * w + x) * 4 + k]);
    return platform::gdi::EncodeBmp(w, h, 24, packed.data(), static_cast<ptrdiff_t>(w) * 3, nullptr, 0, 0, 0);
}

// The engine's hand-off form: "BM", a 108-byte V4 header with bit-field masks and alpha, 32-bit
// rows, top-down (negative height).
inline std::vector<BYTE> BmpV4TopDown(UINT w, UINT h, const Argb& px) {
    std::vector<BYTE> out{'B', 'M'};
    // 122 is the 14-byte file header plus the 108-byte V4 header, so the pixels begin there; a 2 x
    // 2 image gives a file of 138 bytes.
    PutU32(out, 122 + w * h * 4);
    PutU32(out, 0);
    PutU32(out, 122);
    PutU32(out, 108);
    PutU32(out, w);
    PutU32(out, static_cast<DWORD>(-static_cast<LONG>(h)));
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 3); // BI_BITFIELDS
    for (int i = 0; i < 5; ++i)
        PutU32(out, 0);
    for (DWORD mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        PutU32(out, mask);
    // 70 bytes are written by now, so 52 zeros complete the header and bring the pixels to the
    // offset stated above.
    while (out.size() < 122)
        out.push_back(0);
    for (D3DCOLOR c : px)
        PutU32(out, c);
    return out;
}

// The engine's paletted hand-off form: a 40-byte header with negative height, all 256 palette
// entries, pixels from offset 1078, rows padded to four bytes.
inline std::vector<BYTE> Bmp8TopDown(UINT w, UINT h, const std::vector<BYTE>& indices, const Argb& palette) {
    // Rounds up to a multiple of four: 5 becomes 8, and each row then gets three zero bytes.
    const UINT stride = (w + 3) & ~3u;
    std::vector<BYTE> out{'B', 'M'};
    // 14 + 40 + 256 * 4 = 1078, which holds only because the palette below is written out to 256
    // entries however few are given.
    PutU32(out, 1078 + stride * h);
    PutU32(out, 0);
    PutU32(out, 1078);
    PutU32(out, 40);
    PutU32(out, w);
    PutU32(out, static_cast<DWORD>(-static_cast<LONG>(h)));
    PutU16(out, 1);
    PutU16(out, 8);
    for (int i = 0; i < 6; ++i)
        PutU32(out, 0);
    for (UINT i = 0; i < 256; ++i)
        PutU32(out, i < palette.size() ? palette[i] & 0xFFFFFF : 0);
    for (UINT y = 0; y < h; ++y) {
        for (UINT x = 0; x < w; ++x)
            out.push_back(indices[static_cast<size_t>(y) * w + x]);
        out.resize(out.size() + stride - w, 0);
    }
    return out;
}

// `mapped` goes with bits = 8, as an index is written as one byte and `bits` is stored in the
// header unchanged. One byte also limits a mapped image to 256 different colours.
struct TgaLayout {
    int bits;    // 8 (grey or colour-mapped), 16, 24, 32
    bool mapped; // 8-bit indices into a 24-bit colour map of the image's colours
    bool topDown;
    bool rightToLeft;
    bool rle;
};

inline std::vector<BYTE> Tga(UINT w, UINT h, const Argb& px, const TgaLayout& l) {
    std::vector<D3DCOLOR> palette;
    if (l.mapped)
        for (D3DCOLOR c : px)
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    // Base type 1 is colour-mapped, 2 true colour, 3 grey; adding 8 marks run-length packets, so a
    // 24-bit image with rle is type 10.
    const BYTE type = static_cast<BYTE>((l.mapped ? 1 : l.bits == 8 ? 3 : 2) | (l.rle ? 8 : 0));
    std::vector<BYTE> out{0, static_cast<BYTE>(l.mapped ? 1 : 0), type};
    PutU16(out, 0);
    PutU16(out, static_cast<unsigned>(palette.size()));
    out.push_back(l.mapped ? 24 : 0);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, w);
    PutU16(out, h);
    out.push_back(static_cast<BYTE>(l.bits));
    out.push_back(static_cast<BYTE>((l.bits == 32   ? 8
                                     : l.bits == 16 ? 1
                                                    : 0) |
                                    (l.rightToLeft ? 0x10 : 0) | (l.topDown ? 0x20 : 0)));
    for (D3DCOLOR c : palette)
        for (int k = 0; k < 3; ++k)
            out.push_back(static_cast<BYTE>(c >> (8 * k)));
    // Writes one pixel in the form the header announces. Grey takes the low byte, blue, as its
    // value. The 16-bit form keeps one alpha bit and the top five of each channel: 0xFFFF0000
    // becomes 0xFC00.
    const auto pixel = [&](D3DCOLOR c, std::vector<BYTE>& to) {
        if (l.mapped) {
            to.push_back(static_cast<BYTE>(std::find(palette.begin(), palette.end(), c) - palette.begin()));
        } else if (l.bits == 8) {
            to.push_back(static_cast<BYTE>(c));
        } else if (l.bits == 16) {
            PutU16(to,
                   ((c >> 31) << 15) | (((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31));
        } else {
            for (int k = 0; k < l.bits / 8; ++k)
                to.push_back(static_cast<BYTE>(c >> (8 * k)));
        }
    };
    std::vector<D3DCOLOR> order;
    for (UINT r = 0; r < h; ++r)
        for (UINT c = 0; c < w; ++c) {
            // Turns file order back into a place in the top-down source: in a bottom-up file the
            // first row written is h - 1.
            const UINT y = l.topDown ? r : h - 1 - r, x = l.rightToLeft ? w - 1 - c : c;
            order.push_back(px[static_cast<size_t>(y) * w + x]);
        }
    if (!l.rle) {
        for (D3DCOLOR c : order)
            pixel(c, out);
        return out;
    }
    // Runs of equal pixels, single raw pixels otherwise; packets may cross rows.
    for (size_t i = 0; i < order.size();) {
        // A packet's count is stored less one in seven bits, hence the limit of 128: 300 equal
        // pixels become runs of 128, 128 and 44, with heads 0xFF, 0xFF and 0xAB.
        size_t n = 1;
        while (i + n < order.size() && n < 128 && order[i + n] == order[i])
            ++n;
        out.push_back(static_cast<BYTE>(n > 1 ? 0x80 | (n - 1) : 0));
        pixel(order[i], out);
        i += n;
    }
    return out;
}

// A DDS file of one face; `levels` hold each level's bytes as stored.
inline std::vector<BYTE> Dds(UINT w, UINT h, D3DFORMAT format, const std::vector<std::vector<BYTE>>& levels,
                             DWORD caps2 = 0) {
    std::vector<BYTE> out{'D', 'D', 'S', ' '};
    PutU32(out, 124);
    // Caps, height, width and pixel format are flagged as present; the mip count flag is added
    // only for more than one level.
    PutU32(out, 0x1007 | (levels.size() > 1 ? 0x20000u : 0u));
    PutU32(out, h);
    PutU32(out, w);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, static_cast<DWORD>(levels.size()));
    for (int i = 0; i < 11; ++i)
        PutU32(out, 0);
    PutU32(out, 32);
    // Formats other than these three are written by code: a D3DFORMAT such as D3DFMT_DXT1 is
    // itself the four-character code, so it goes into the header as it is, with bit count and
    // masks zero.
    const bool fourCC = format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8 && format != D3DFMT_R5G6B5;
    PutU32(out, fourCC ? 0x4 : format == D3DFMT_A8R8G8B8 ? 0x41 : 0x40);
    PutU32(out, fourCC ? static_cast<DWORD>(format) : 0);
    PutU32(out, format == D3DFMT_R5G6B5 ? 16 : fourCC ? 0 : 32);
    if (format == D3DFMT_R5G6B5) {
        for (DWORD m : {0xF800u, 0x07E0u, 0x001Fu, 0u})
            PutU32(out, m);
    } else if (fourCC) {
        for (int i = 0; i < 4; ++i)
            PutU32(out, 0);
    } else {
        for (DWORD m : {0xFF0000u, 0xFF00u, 0xFFu, format == D3DFMT_A8R8G8B8 ? 0xFF000000u : 0u})
            PutU32(out, m);
    }
    PutU32(out, 0x1000);
    PutU32(out, caps2);
    for (int i = 0; i < 3; ++i)
        PutU32(out, 0);
    for (const auto& level : levels)
        out.insert(out.end(), level.begin(), level.end());
    return out;
}

// Gives the pixel bytes in the order an A8R8G8B8 level stores them, which is the form Dds takes
// for its levels.
inline std::vector<BYTE> Bytes32(const Argb& px) {
    std::vector<BYTE> out;
    for (D3DCOLOR c : px)
        PutU32(out, c);
    return out;
}

// Level `level` of an A8R8G8B8 (or X8R8G8B8) texture, rows top-down.
inline Argb Texels(IDirect3DTexture9* t, UINT level = 0) {
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(level, &d);
    D3DLOCKED_RECT l{};
    EXPECT_EQ(t->LockRect(level, &l, nullptr, D3DLOCK_READONLY), D3D_OK);
    Argb out(static_cast<size_t>(d.Width) * d.Height);
    // The pitch may be larger than a row of texels, so rows are copied one at a time, leaving out
    // any padding.
    for (UINT y = 0; y < d.Height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * d.Width], static_cast<BYTE*>(l.pBits) + y * l.Pitch,
                    d.Width * 4);
    t->UnlockRect(level);
    return out;
}

} // namespace image_fixture
