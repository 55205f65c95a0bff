/*
 * Keeps a fixed table of surface format layouts and converts single pixels between those layouts
 * and 32-bit ARGB, or writes depth and stencil into them. FindFormat yields the table row from
 * which RowBytes and RowCount work out storage sizes, with blocks instead of pixels for the DXT
 * formats. The pixel functions do not consult the table: they switch on the format themselves and
 * touch one pixel at the given address, so table flags and switch cases have to agree. Two
 * predicates at the end decide which formats suit a display and its back buffer. Nothing here
 * keeps state between calls.
 */
#include "platform/d3d9/formats.h"

#include "platform/base/little_endian.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::d3d9 {
namespace {

using platform::base::LoadU16;
using platform::base::LoadU32;
using platform::base::StoreU16;
using platform::base::StoreU32;

// The colour flag is set for exactly the formats that ReadArgb and WriteArgb have cases for, and
// the depth flag for those of WriteDepthStencil. A new row with either flag needs its cases too,
// or reads give 0 and writes do nothing. The alpha flag alone promises no pixel access: DXT1 has
// it, yet ReadArgb returns 0 for that format.
constexpr FormatInfo kFormats[] = {
    // format, bytes, block, depth, stencil, alpha, colour
    {D3DFMT_R8G8B8, 3, 1, false, false, false, true},
    {D3DFMT_A8R8G8B8, 4, 1, false, false, true, true},
    {D3DFMT_X8R8G8B8, 4, 1, false, false, false, true},
    {D3DFMT_R5G6B5, 2, 1, false, false, false, true},
    {D3DFMT_X1R5G5B5, 2, 1, false, false, false, true},
    {D3DFMT_A1R5G5B5, 2, 1, false, false, true, true},
    {D3DFMT_A4R4G4B4, 2, 1, false, false, true, true},
    {D3DFMT_X4R4G4B4, 2, 1, false, false, false, true},
    {D3DFMT_R3G3B2, 1, 1, false, false, false, false},
    {D3DFMT_A8, 1, 1, false, false, true, true},
    {D3DFMT_A8R3G3B2, 2, 1, false, false, true, false},
    {D3DFMT_A2B10G10R10, 4, 1, false, false, true, false},
    {D3DFMT_A8B8G8R8, 4, 1, false, false, true, true},
    {D3DFMT_X8B8G8R8, 4, 1, false, false, false, true},
    {D3DFMT_G16R16, 4, 1, false, false, false, false},
    {D3DFMT_A2R10G10B10, 4, 1, false, false, true, false},
    {D3DFMT_A16B16G16R16, 8, 1, false, false, true, false},
    {D3DFMT_A8P8, 2, 1, false, false, true, false},
    {D3DFMT_P8, 1, 1, false, false, false, false},
    {D3DFMT_L8, 1, 1, false, false, false, true},
    {D3DFMT_A8L8, 2, 1, false, false, true, true},
    {D3DFMT_A4L4, 1, 1, false, false, true, false},
    {D3DFMT_V8U8, 2, 1, false, false, false, false},
    {D3DFMT_L6V5U5, 2, 1, false, false, false, false},
    {D3DFMT_X8L8V8U8, 4, 1, false, false, false, false},
    {D3DFMT_Q8W8V8U8, 4, 1, false, false, false, false},
    {D3DFMT_V16U16, 4, 1, false, false, false, false},
    {D3DFMT_A2W10V10U10, 4, 1, false, false, false, false},
    {D3DFMT_DXT1, 8, 4, false, false, true, false},
    {D3DFMT_DXT2, 16, 4, false, false, true, false},
    {D3DFMT_DXT3, 16, 4, false, false, true, false},
    {D3DFMT_DXT4, 16, 4, false, false, true, false},
    {D3DFMT_DXT5, 16, 4, false, false, true, false},
    {D3DFMT_D16_LOCKABLE, 2, 1, true, false, false, false},
    {D3DFMT_D32, 4, 1, true, false, false, false},
    {D3DFMT_D15S1, 2, 1, true, true, false, false},
    {D3DFMT_D24S8, 4, 1, true, true, false, false},
    {D3DFMT_D24X8, 4, 1, true, false, false, false},
    {D3DFMT_D24X4S4, 4, 1, true, true, false, false},
    {D3DFMT_D16, 2, 1, true, false, false, false},
    {D3DFMT_L16, 2, 1, false, false, false, false},
    {D3DFMT_D32F_LOCKABLE, 4, 1, true, false, false, false},
    {D3DFMT_D24FS8, 4, 1, true, true, false, false},
    {D3DFMT_Q16W16V16U16, 8, 1, false, false, false, false},
    {D3DFMT_R16F, 2, 1, false, false, false, false},
    {D3DFMT_G16R16F, 4, 1, false, false, false, false},
    {D3DFMT_A16B16G16R16F, 8, 1, false, false, true, false},
    {D3DFMT_R32F, 4, 1, false, false, false, false},
    {D3DFMT_G32R32F, 8, 1, false, false, false, false},
    {D3DFMT_A32B32G32R32F, 16, 1, false, false, true, false},
};

DWORD Expand(DWORD value, int bits) {
    // Replicates the high bits so that the full range maps onto 0..255.
    const DWORD max = (1u << bits) - 1;
    // Adding max / 2 makes the integer division round to nearest: the 5-bit value 16 gives (4080 +
    // 15) / 31 = 132, and 31 gives 255.
    return (value * 255 + max / 2) / max;
}

// Truncates instead of rounding, which still undoes Expand for 4, 5 and 6 bits: 16 expands to 132,
// and 132 >> 3 is 16 again. A pixel that is read and written back therefore keeps its colour bits.
DWORD Reduce(DWORD value8, int bits) {
    return value8 >> (8 - bits);
}

} // namespace

// Scans linearly and returns the address of the static row, so the pointer stays valid and the
// caller must not free it.
const FormatInfo* FindFormat(D3DFORMAT format) {
    for (const FormatInfo& info : kFormats)
        if (info.format == format) return &info;
    return nullptr;
}

UINT RowBytes(const FormatInfo& info, UINT width) {
    // A partly covered block still takes a whole one: a DXT1 row of width 5 has (5 + 3) / 4 = 2
    // blocks, or 16 bytes. The minimum of one matters only for width 0, which gives one block here
    // but 0 bytes for plain formats.
    const UINT blocks = info.blockSize == 1 ? width : std::max(1u, (width + 3) / 4);
    return blocks * info.blockBytes;
}

UINT RowCount(const FormatInfo& info, UINT height) {
    return info.blockSize == 1 ? height : std::max(1u, (height + 3) / 4);
}

D3DCOLOR ReadArgb(D3DFORMAT format, const BYTE* p) {
    // Opaque black is the starting point, so a case sets just the channels its format stores; A8,
    // for instance, reads as black with the stored alpha.
    DWORD a = 0xff, r = 0, g = 0, b = 0;
    switch (format) {
    case D3DFMT_R8G8B8:
        b = p[0], g = p[1], r = p[2];
        break;
    case D3DFMT_A8R8G8B8:
        return LoadU32(p);
    case D3DFMT_X8R8G8B8:
        return LoadU32(p) | 0xff000000u;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: {
        const DWORD v = LoadU32(p);
        r = v & 0xff, g = (v >> 8) & 0xff, b = (v >> 16) & 0xff;
        a = format == D3DFMT_A8B8G8R8 ? v >> 24 : 0xff;
        break;
    }
    case D3DFMT_R5G6B5: {
        const WORD v = LoadU16(p);
        r = Expand(v >> 11, 5), g = Expand((v >> 5) & 0x3f, 6), b = Expand(v & 0x1f, 5);
        break;
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        const WORD v = LoadU16(p);
        r = Expand((v >> 10) & 0x1f, 5), g = Expand((v >> 5) & 0x1f, 5), b = Expand(v & 0x1f, 5);
        if (format == D3DFMT_A1R5G5B5) a = (v & 0x8000) ? 0xff : 0;
        break;
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
        const WORD v = LoadU16(p);
        r = Expand((v >> 8) & 0xf, 4), g = Expand((v >> 4) & 0xf, 4), b = Expand(v & 0xf, 4);
        if (format == D3DFMT_A4R4G4B4) a = Expand(v >> 12, 4);
        break;
    }
    case D3DFMT_A8:
        a = p[0];
        break;
    case D3DFMT_L8:
        r = g = b = p[0];
        break;
    case D3DFMT_A8L8:
        r = g = b = p[0], a = p[1];
        break;
    default:
        // Formats without a case read as transparent black, which can't be told apart from a real
        // pixel of that value; check the colour flag first.
        return 0;
    }
    return D3DCOLOR_ARGB(a, r, g, b);
}

// For the X formats the unused top bits are read from the destination and put back, so the pixel
// must be readable as well as writable and its old contents matter.
void WriteArgb(D3DFORMAT format, D3DCOLOR c, BYTE* p) {
    const DWORD a = c >> 24, r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
    switch (format) {
    case D3DFMT_R8G8B8:
        p[0] = static_cast<BYTE>(b), p[1] = static_cast<BYTE>(g), p[2] = static_cast<BYTE>(r);
        break;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        StoreU32(p, format == D3DFMT_A8R8G8B8 ? c : (c & 0x00ffffffu) | (LoadU32(p) & 0xff000000u));
        break;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
        StoreU32(p, r | (g << 8) | (b << 16) | ((format == D3DFMT_A8B8G8R8 ? a : p[3] + 0u) << 24));
        break;
    case D3DFMT_R5G6B5:
        StoreU16(p, static_cast<WORD>((Reduce(r, 5) << 11) | (Reduce(g, 6) << 5) | Reduce(b, 5)));
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        // One bit of alpha is decided at the midpoint: 0x80 and above set it, 0x7f clears it.
        const DWORD top = format == D3DFMT_A1R5G5B5 ? (a >= 0x80 ? 0x8000u : 0u) : (LoadU16(p) & 0x8000u);
        StoreU16(p, static_cast<WORD>(top | (Reduce(r, 5) << 10) | (Reduce(g, 5) << 5) | Reduce(b, 5)));
        break;
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
        const DWORD top = format == D3DFMT_A4R4G4B4 ? Reduce(a, 4) << 12 : (LoadU16(p) & 0xf000u);
        StoreU16(p, static_cast<WORD>(top | (Reduce(r, 4) << 8) | (Reduce(g, 4) << 4) | Reduce(b, 4)));
        break;
    }
    case D3DFMT_A8:
        p[0] = static_cast<BYTE>(a);
        break;
    case D3DFMT_L8:
        // The weights add up to 256, so the shift by 8 keeps greys exact: white gives 255 * 256 >>
        // 8 = 255.
        p[0] = static_cast<BYTE>((r * 77 + g * 150 + b * 29) >> 8);
        break;
    case D3DFMT_A8L8:
        p[0] = static_cast<BYTE>((r * 77 + g * 150 + b * 29) >> 8), p[1] = static_cast<BYTE>(a);
        break;
    default:
        break;
    }
}

void WriteDepthStencil(D3DFORMAT format, float depth, DWORD stencil, bool writeDepth, bool writeStencil,
                       BYTE* p) {
    // Out-of-range depths are clamped before scaling, as they would otherwise overflow the integer
    // fields. Double precision is needed for D32, since a float cannot hold 4294967295 exactly.
    const double d = std::clamp(static_cast<double>(depth), 0.0, 1.0);
    switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        if (writeDepth) StoreU16(p, static_cast<WORD>(std::lround(d * 65535.0)));
        break;
    case D3DFMT_D15S1: {
        WORD v = LoadU16(p);
        // Depth takes the upper 15 bits and stencil bit 0, and each write masks the other part
        // back in. Depth 0.5 rounds to 16384 and is stored as 0x8000 plus the old stencil bit.
        if (writeDepth) v = static_cast<WORD>((v & 1u) | (std::lround(d * 32767.0) << 1));
        if (writeStencil) v = static_cast<WORD>((v & ~1u) | (stencil & 1u));
        StoreU16(p, v);
        break;
    }
    case D3DFMT_D32:
        // The 64-bit rounding is required because long has 32 bits on Windows and could not hold
        // the largest value.
        if (writeDepth) StoreU32(p, static_cast<DWORD>(std::llround(d * 4294967295.0)));
        break;
    case D3DFMT_D32F_LOCKABLE:
        if (writeDepth) {
            const float f = static_cast<float>(d);
            std::memcpy(p, &f, 4);
        }
        break;
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4: {
        DWORD v = LoadU32(p);
        // Depth goes into the top 24 bits and the low byte is kept, whether it holds stencil or
        // unused bits. Depth 0.5 becomes 0x800000, stored as 0x80000000 plus that byte.
        if (writeDepth) v = (v & 0xffu) | (static_cast<DWORD>(std::lround(d * 16777215.0)) << 8);
        if (writeStencil && format != D3DFMT_D24X8) {
            // D24X4S4 has stencil only in the low four bits, so a stencil of 0x1f is stored as 0xf
            // and the four bits above it stay as they were.
            const DWORD mask = format == D3DFMT_D24S8 ? 0xffu : 0x0fu;
            v = (v & ~mask) | (stencil & mask);
        }
        StoreU32(p, v);
        break;
    }
    case D3DFMT_D24FS8: {
        DWORD v = LoadU32(p);
        if (writeDepth) {
            // The 24-bit float keeps the top 24 bits of the single-precision pattern.
            const float f = static_cast<float>(d);
            // The bits are copied with memcpy because reading a float through an integer pointer
            // breaks the aliasing rules. Depth 1.0 is 0x3f800000, whose low byte makes room for
            // the stencil.
            DWORD bits;
            std::memcpy(&bits, &f, 4);
            v = (v & 0xffu) | (bits & 0xffffff00u);
        }
        if (writeStencil) v = (v & ~0xffu) | (stencil & 0xffu);
        StoreU32(p, v);
        break;
    }
    default:
        break;
    }
}

bool IsDisplayFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 ||
           format == D3DFMT_A2R10G10B10;
}

bool BackBufferMatchesDisplay(D3DFORMAT display, D3DFORMAT backBuffer) {
    if (backBuffer == display) return true;
    // The order of arguments matters: an X8R8G8B8 display accepts an A8R8G8B8 back buffer, but not
    // the reverse. Equal formats match without a test that they are display formats, which is left
    // to IsDisplayFormat.
    return (display == D3DFMT_X8R8G8B8 && backBuffer == D3DFMT_A8R8G8B8) ||
           (display == D3DFMT_X1R5G5B5 && backBuffer == D3DFMT_A1R5G5B5);
}

} // namespace platform::d3d9
