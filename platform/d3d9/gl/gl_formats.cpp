/*
 * Translates Direct3D 9 pixel formats into OpenGL storage, upload layout and channel swizzle, and
 * rewrites rows whose source bits do not match the upload layout chosen for them. Make builds one
 * description by layering small helpers over a GlFormat, and Table runs it ahead of time so that
 * GlFormatOf is only a lookup into a constant, shared table. The conversion field of an entry
 * names the work ConvertRow does per pixel. For converted colour formats, the entry's format, type
 * and uploadBytes describe the row after ConvertRow, not the Direct3D source.
 */
#include "platform/d3d9/gl/gl_formats.h"

#include <cstring>

namespace platform::d3d9::gl {
namespace {

// S3TC names come from an extension that the core header leaves out.
constexpr GLenum kDxt1 = 0x83F1; // GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
constexpr GLenum kDxt3 = 0x83F2; // GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
constexpr GLenum kDxt5 = 0x83F3; // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT

GlFormat Plain(GLenum internal, GLenum format, GLenum type, UINT bytes) {
    GlFormat f;
    f.internal = internal;
    f.format = format;
    f.type = type;
    f.uploadBytes = bytes;
    return f;
}

// Each argument names the stored channel, or the constant GL_ZERO or GL_ONE, that a sample returns
// in that position. This is how one- and two-channel textures stand in for luminance and alpha
// formats.
GlFormat Swizzled(GlFormat f, GLint r, GLint g, GLint b, GLint a) {
    f.swizzle[0] = r, f.swizzle[1] = g, f.swizzle[2] = b, f.swizzle[3] = a;
    return f;
}

// The X bits of a source pixel may hold anything, and storage such as GL_RGBA8 still keeps them,
// so alpha is forced to one on sampling.
GlFormat NoAlpha(GlFormat f) {
    f.swizzle[3] = GL_ONE;
    f.hasAlpha = false;
    return f;
}

// Blocks have no whole per-pixel size (DXT1 takes half a byte), so format, type and uploadBytes
// stay at GlFormat's defaults.
GlFormat Compressed(GLenum internal) {
    GlFormat f;
    f.internal = internal;
    f.compressed = true;
    return f;
}

GlFormat Depth(GLenum internal, GLenum format, GLenum type, UINT bytes, bool stencil) {
    GlFormat f = Plain(internal, format, type, bytes);
    f.depth = true;
    f.stencil = stencil;
    return f;
}

GlFormat Converted(GlFormat f, Conversion c) {
    f.conversion = c;
    return f;
}

GlFormat Make(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
        // The _REV types put the first listed component in the lowest bits, so GL_BGRA matches a
        // blue low byte: 0x80FF4020 gives B=0x20, G=0x40, R=0xFF, A=0x80.
        return Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4);
    case D3DFMT_X8R8G8B8:
        return NoAlpha(Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4));
    case D3DFMT_A8B8G8R8:
        return Plain(GL_RGBA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, 4);
    case D3DFMT_X8B8G8R8:
        return NoAlpha(Plain(GL_RGBA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, 4));
    case D3DFMT_R8G8B8:
        return NoAlpha(Plain(GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 3));
    case D3DFMT_R5G6B5:
        // Without _REV the first component takes the highest bits, which is where red sits here,
        // so the order is GL_RGB and not GL_BGRA.
        return NoAlpha(Plain(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2));
    case D3DFMT_X1R5G5B5:
        return NoAlpha(Plain(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2));
    case D3DFMT_A1R5G5B5:
        return Plain(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2);
    case D3DFMT_A4R4G4B4:
        return Plain(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2);
    case D3DFMT_X4R4G4B4:
        return NoAlpha(Plain(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2));
    case D3DFMT_R3G3B2:
        return NoAlpha(Plain(GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2, 1));
    case D3DFMT_A8R3G3B2:
        // The source has 2 bytes per pixel; the 4 is the size ConvertRow writes.
        return Converted(Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4), Conversion::A8R3G3B2);
    case D3DFMT_A2B10G10R10:
        return Plain(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4);
    case D3DFMT_A2R10G10B10:
        return Plain(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, 4);
    case D3DFMT_G16R16:
        // Red is the low 16-bit half, so it comes first in memory. Channels the format lacks read
        // as one, as Direct3D 9 expects.
        return Swizzled(Plain(GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 4), GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_A16B16G16R16:
        return Plain(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8);
    case D3DFMT_A8:
        return Swizzled(Plain(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1), GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
    case D3DFMT_L8:
    case D3DFMT_P8: // no palettes: the index reads as a grey level
        return Swizzled(Plain(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1), GL_RED, GL_RED, GL_RED, GL_ONE);
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
        // Luminance is the low byte and lands in red; alpha is the high byte and lands in green.
        return Swizzled(Plain(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2), GL_RED, GL_RED, GL_RED, GL_GREEN);
    case D3DFMT_A4L4:
        return Converted(
            Swizzled(Plain(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2), GL_RED, GL_RED, GL_RED, GL_GREEN),
            Conversion::A4L4);
    case D3DFMT_L16:
        return Swizzled(Plain(GL_R16, GL_RED, GL_UNSIGNED_SHORT, 2), GL_RED, GL_RED, GL_RED, GL_ONE);
    case D3DFMT_V8U8:
        return Swizzled(Plain(GL_RG8_SNORM, GL_RG, GL_BYTE, 2), GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_Q8W8V8U8:
        return Plain(GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 4);
    case D3DFMT_V16U16:
        return Swizzled(Plain(GL_RG16_SNORM, GL_RG, GL_SHORT, 4), GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_L6V5U5:
        return Converted(Plain(GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 4), Conversion::L6V5U5);
    case D3DFMT_X8L8V8U8:
        return Converted(Plain(GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 4), Conversion::X8L8V8U8);
    case D3DFMT_DXT1:
        return Compressed(kDxt1);
    case D3DFMT_DXT2: // premultiplied forms are sampled as stored
    case D3DFMT_DXT3:
        return Compressed(kDxt3);
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return Compressed(kDxt5);
    case D3DFMT_R16F:
        return Swizzled(Plain(GL_R16F, GL_RED, GL_HALF_FLOAT, 2), GL_RED, GL_ONE, GL_ONE, GL_ONE);
    case D3DFMT_G16R16F:
        return Swizzled(Plain(GL_RG16F, GL_RG, GL_HALF_FLOAT, 4), GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_A16B16G16R16F:
        return Plain(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8);
    case D3DFMT_R32F:
        return Swizzled(Plain(GL_R32F, GL_RED, GL_FLOAT, 4), GL_RED, GL_ONE, GL_ONE, GL_ONE);
    case D3DFMT_G32R32F:
        return Swizzled(Plain(GL_RG32F, GL_RG, GL_FLOAT, 8), GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_A32B32G32R32F:
        return Plain(GL_RGBA32F, GL_RGBA, GL_FLOAT, 16);
    // Depth: D24 formats keep depth in the upper 24 bits and stencil in the low byte, which is
    // GL's packed depth-stencil layout.
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
        // Both share storage that has stencil bits, but only D24S8 reports stencil.
        return Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, format == D3DFMT_D24S8);
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        return Depth(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, false);
    case D3DFMT_D32:
        return Depth(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4, false);
    case D3DFMT_D32F_LOCKABLE:
        return Depth(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, false);
    case D3DFMT_D15S1:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8: {
        // Drawn as D24S8; their CPU copies are not kept in step.
        GlFormat f = Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, true);
        f.conversion = Conversion::Unsupported;
        return f;
    }
    default:
        return Converted(Plain(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4), Conversion::Unsupported);
    }
}

struct Table {
    // The plain format codes handled in Make lie below this bound (A32B32G32R32F is 116). The DXT
    // codes are four-character values far above it and need their own array.
    static constexpr int kSize = 128;
    GlFormat small[kSize];
    GlFormat dxt[5];
    GlFormat unknown = Make(D3DFMT_UNKNOWN);
    Table() {
        // Codes with no case in Make get its Unsupported fallback, so gaps in the numbering still
        // hold a usable entry.
        for (int i = 0; i < kSize; ++i)
            small[i] = Make(static_cast<D3DFORMAT>(i));
        // This order is fixed by the indices GlFormatOf uses.
        const D3DFORMAT d[] = {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5};
        for (int i = 0; i < 5; ++i)
            dxt[i] = Make(d[i]);
    }
};

signed char Signed5(unsigned v) {
    // Five-bit two's complement to eight bits.
    const int s = (v & 0x10) ? static_cast<int>(v) - 32 : static_cast<int>(v);
    // The range is -128 to 120: 0x0F gives 120, 0x10 gives -128 and 0x1F gives -8.
    return static_cast<signed char>(s * 8);
}

} // namespace

const GlFormat& GlFormatOf(D3DFORMAT format) {
    // Built on the first call and kept until program exit, so returned references stay valid.
    static const Table table;
    if (format >= 0 && format < Table::kSize) return table.small[format];
    switch (format) {
    case D3DFMT_DXT1:
        return table.dxt[0];
    case D3DFMT_DXT2:
        return table.dxt[1];
    case D3DFMT_DXT3:
        return table.dxt[2];
    case D3DFMT_DXT4:
        return table.dxt[3];
    case D3DFMT_DXT5:
        return table.dxt[4];
    default:
        return table.unknown;
    }
}

// The output needs width times the entry's uploadBytes. It must not overlap the input where pixels
// grow, as an A4L4 pixel's second output byte would overwrite the next source pixel.
void ConvertRow(Conversion conversion, const BYTE* from, BYTE* to, UINT width) {
    for (UINT x = 0; x < width; ++x) {
        switch (conversion) {
        case Conversion::A8R3G3B2: {
            const unsigned v = from[2 * x] | (from[2 * x + 1] << 8);
            const unsigned r = (v >> 5) & 7, g = (v >> 2) & 7, b = v & 3;
            // Output is in B, G, R, A byte order. 0x80E3 gives r=7, g=0, b=3, so the bytes are
            // 255, 0, 255, 128.
            to[4 * x + 0] = static_cast<BYTE>(b * 255 / 3);
            to[4 * x + 1] = static_cast<BYTE>(g * 255 / 7);
            to[4 * x + 2] = static_cast<BYTE>(r * 255 / 7);
            to[4 * x + 3] = static_cast<BYTE>(v >> 8);
            break;
        }
        case Conversion::A4L4: {
            const unsigned v = from[x];
            // Multiplying by 17 repeats the nibble, so 15 reaches exactly 255: 0xF3 becomes
            // luminance 51, alpha 255.
            to[2 * x + 0] = static_cast<BYTE>((v & 15) * 17);
            to[2 * x + 1] = static_cast<BYTE>((v >> 4) * 17);
            break;
        }
        case Conversion::L6V5U5: {
            const unsigned v = from[2 * x] | (from[2 * x + 1] << 8);
            to[4 * x + 0] = static_cast<BYTE>(Signed5(v & 31));
            to[4 * x + 1] = static_cast<BYTE>(Signed5((v >> 5) & 31));
            // The target is signed, where 127 means 1.0, so six-bit luminance is scaled to 0..127:
            // 63 gives 127 and 32 gives 64.
            to[4 * x + 2] = static_cast<BYTE>((v >> 10) * 127 / 63);
            to[4 * x + 3] = 127;
            break;
        }
        case Conversion::X8L8V8U8:
            to[4 * x + 0] = from[4 * x + 0];
            to[4 * x + 1] = from[4 * x + 1];
            // U and V are already signed bytes, but luminance is unsigned; halving keeps 255 from
            // reading as a negative value.
            to[4 * x + 2] = static_cast<BYTE>(from[4 * x + 2] >> 1);
            to[4 * x + 3] = 127;
            break;
        case Conversion::None:
        // Nothing is written, so the destination row keeps its previous contents.
        case Conversion::Unsupported:
            break;
        }
    }
}

} // namespace platform::d3d9::gl
