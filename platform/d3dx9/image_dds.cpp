// DDS files: the 128-byte header, then every level of the first surface, largest first, rows
// without padding (rows of 4 x 4 blocks for DXT). Cube maps give their first face, volumes the
// first slice of their first level.
#include "platform/d3dx9/image_file.h"

#include "platform/base/byte_cursor.h"
#include "platform/d3d9/formats.h"
#include "platform/d3dx9/d3dx9mesh.h"

#include <algorithm>

namespace platform::d3dx9 {
namespace {

using platform::base::ByteCursor;
using platform::base::ShortRead;

// The size counts from the size field itself, so it excludes the 4-byte magic in front; with it
// the header takes 128 bytes.
constexpr DWORD kHeaderSize = 124;
constexpr DWORD DDSD_MIPMAPCOUNT = 0x20000;
constexpr DWORD DDSD_DEPTH = 0x800000;
constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
constexpr DWORD DDPF_ALPHA = 0x2;
constexpr DWORD DDPF_FOURCC = 0x4;
constexpr DWORD DDPF_RGB = 0x40;
constexpr DWORD DDPF_LUMINANCE = 0x20000;
constexpr DWORD DDSCAPS2_CUBEMAP = 0x200;
constexpr DWORD DDSCAPS2_VOLUME = 0x200000;
// At this limit adding 3 to a side cannot wrap a UINT, and width times height times the bytes of a
// pixel fits UINT64.
constexpr UINT kMaxDimension = 65535;

// The eight values stand in file order, and DecodeDds fills them one by one in that order.
struct PixelFormatRecord {
    DWORD size, flags, fourCC, bits, red, green, blue, alpha;
};

// A row matches when the file has one of its flags and the bit count and all four masks are equal.
struct MaskFormat {
    DWORD flags, bits, red, green, blue, alpha;
    D3DFORMAT format;
};

// Channel layouts by their masks; alpha masks count only with DDPF_ALPHAPIXELS.
constexpr MaskFormat kMaskFormats[] = {
    {DDPF_RGB, 32, 0xff0000, 0xff00, 0xff, 0xff000000, D3DFMT_A8R8G8B8},
    {DDPF_RGB, 32, 0xff0000, 0xff00, 0xff, 0, D3DFMT_X8R8G8B8},
    {DDPF_RGB, 32, 0xff, 0xff00, 0xff0000, 0xff000000, D3DFMT_A8B8G8R8},
    {DDPF_RGB, 32, 0xff, 0xff00, 0xff0000, 0, D3DFMT_X8B8G8R8},
    {DDPF_RGB, 24, 0xff0000, 0xff00, 0xff, 0, D3DFMT_R8G8B8},
    {DDPF_RGB, 16, 0xf800, 0x7e0, 0x1f, 0, D3DFMT_R5G6B5},
    {DDPF_RGB, 16, 0x7c00, 0x3e0, 0x1f, 0x8000, D3DFMT_A1R5G5B5},
    {DDPF_RGB, 16, 0x7c00, 0x3e0, 0x1f, 0, D3DFMT_X1R5G5B5},
    {DDPF_RGB, 16, 0xf00, 0xf0, 0xf, 0xf000, D3DFMT_A4R4G4B4},
    {DDPF_RGB, 16, 0xf00, 0xf0, 0xf, 0, D3DFMT_X4R4G4B4},
    {DDPF_LUMINANCE, 8, 0xff, 0, 0, 0, D3DFMT_L8},
    {DDPF_LUMINANCE, 16, 0xff, 0, 0, 0xff00, D3DFMT_A8L8},
    {DDPF_ALPHA, 8, 0, 0, 0, 0xff, D3DFMT_A8},
};

constexpr DWORD FourCC(char a, char b, char c, char d) {
    // The cast through BYTE keeps a char above 0x7f from spreading its sign into the higher bytes.
    // 'D', 'D', 'S', ' ' gives 0x20534444, the first character lowest.
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) |
           (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

// A four-character code takes precedence: with DDPF_FOURCC set the masks are not looked at.
// D3DFMT_UNKNOWN makes DecodeDds refuse the file.
D3DFORMAT FormatOf(const PixelFormatRecord& pf) {
    if (pf.flags & DDPF_FOURCC) {
        for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5})
            if (pf.fourCC == static_cast<DWORD>(f)) return f;
        // Some writers store a Direct3D format number in place of a four-character code.
        const auto* info = platform::d3d9::FindFormat(static_cast<D3DFORMAT>(pf.fourCC));
        // A number below 256 has three zero bytes, so it cannot be a code of four letters.
        // FindFormat may give null, so info is tested before its colour flag.
        if (pf.fourCC < 256 && info && info->colour) return static_cast<D3DFORMAT>(pf.fourCC);
        return D3DFMT_UNKNOWN;
    }
    // Without either flag the alpha mask is taken as 0, so a 32-bit file with a leftover mask of
    // 0xff000000 becomes X8R8G8B8 instead of A8R8G8B8.
    const DWORD alpha = (pf.flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ? pf.alpha : 0;
    for (const MaskFormat& m : kMaskFormats)
        if ((pf.flags & m.flags) && pf.bits == m.bits && pf.red == m.red && pf.green == m.green &&
            pf.blue == m.blue && alpha == m.alpha)
            return m.format;
    return D3DFMT_UNKNOWN;
}

// DXT sides round up to whole blocks: a 5 x 5 level takes 2 x 2 blocks. Other formats must be
// known to FindFormat, as its result is used without a test.
UINT64 LevelBytes(D3DFORMAT format, UINT width, UINT height) {
    if (IsDxt(format))
        return static_cast<UINT64>(std::max(1u, (width + 3) / 4)) * std::max(1u, (height + 3) / 4) *
               DxtBlockBytes(format);
    return static_cast<UINT64>(width) * height * platform::d3d9::FindFormat(format)->blockBytes;
}

} // namespace

// Info mode makes the same checks as Pixels mode but leaves levels and stored empty. On failure
// out->info may already be filled; DecodeImageFile clears it.
HRESULT DecodeDds(const BYTE* data, size_t size, DecodeMode mode, DecodedImage* out) {
    ByteCursor in(data, size, ShortRead::kFail);
    DWORD magic = 0, headerSize = 0, flags = 0, height = 0, width = 0, pitch = 0, depth = 0, mips = 0;
    PixelFormatRecord pf{};
    DWORD caps = 0, caps2 = 0;
    in.U32(&magic);
    in.U32(&headerSize);
    in.U32(&flags);
    in.U32(&height);
    in.U32(&width);
    in.U32(&pitch);
    in.U32(&depth);
    in.U32(&mips);
    // 32 bytes are read so far; these 44 bring the cursor to 76, where the pixel format starts.
    in.Skip(11 * 4);
    for (DWORD* v : {&pf.size, &pf.flags, &pf.fourCC, &pf.bits, &pf.red, &pf.green, &pf.blue, &pf.alpha})
        in.U32(v);
    in.U32(&caps);
    in.U32(&caps2);
    in.Skip(3 * 4);
    // The reads above are not tested singly; a header cut short shows here through Ok().
    if (!in.Ok() || magic != FourCC('D', 'D', 'S', ' ') || headerSize != kHeaderSize)
        return D3DXERR_INVALIDDATA;
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension)
        return D3DXERR_INVALIDDATA;
    const D3DFORMAT format = FormatOf(pf);
    if (format == D3DFMT_UNKNOWN) return D3DXERR_INVALIDDATA;

    // Length of a full chain down to 1 x 1, set by the larger side: 256 x 64 halves eight times
    // and gives 9 levels. A larger count in the file is cut to this.
    UINT chain = 1;
    for (UINT s = std::max(width, height); s > 1; s >>= 1)
        ++chain;
    const UINT levels = (flags & DDSD_MIPMAPCOUNT) && mips > 0 ? std::min<UINT>(mips, chain) : 1;
    // All three signs are needed; otherwise the depth field is ignored and info reports a depth of
    // 1.
    const bool volume = (caps2 & DDSCAPS2_VOLUME) && (flags & DDSD_DEPTH) && depth > 0;
    // For a volume, levels is the file's count although a single level is decoded, so it can
    // exceed out->levels.size().
    out->info = {width,
                 height,
                 volume ? depth : 1,
                 levels,
                 format,
                 volume                       ? D3DRTYPE_VOLUMETEXTURE
                 : (caps2 & DDSCAPS2_CUBEMAP) ? D3DRTYPE_CUBETEXTURE
                                              : D3DRTYPE_TEXTURE,
                 D3DXIFF_DDS};

    // The levels of the first face (the first slice of a volume's first level only).
    const UINT used = volume ? 1 : levels;
    size_t offset = in.Offset();
    std::vector<StoredLevel> stored;
    for (UINT l = 0; l < used; ++l) {
        const UINT64 bytes = LevelBytes(format, std::max(1u, width >> l), std::max(1u, height >> l));
        // offset stays at or below size, so the subtraction cannot wrap, whereas offset + bytes
        // could on a 32-bit size_t.
        if (bytes > size - offset) return D3DXERR_INVALIDDATA;
        stored.push_back({data + offset, static_cast<size_t>(bytes)});
        offset += static_cast<size_t>(bytes);
    }
    // This stands before the Info return, so a picture too large to decode is refused in both
    // modes, and before any pixel memory is reserved.
    if (static_cast<UINT64>(width) * height > MaxPixelsFor(size)) return E_OUTOFMEMORY;
    if (mode == DecodeMode::Info) return D3D_OK;

    out->storedFormat = format;
    // The stored levels point into data and own nothing, so the caller's buffer must outlive them.
    out->stored = stored;
    const auto* info = platform::d3d9::FindFormat(format);
    for (UINT l = 0; l < used; ++l) {
        // The reference serves this pass alone; the next emplace_back may move the levels.
        Pixels& p = out->levels.emplace_back();
        p.width = std::max(1u, width >> l);
        p.height = std::max(1u, height >> l);
        p.argb.resize(static_cast<size_t>(p.width) * p.height);
        const BYTE* bytes = stored[l].bytes;
        if (IsDxt(format)) {
            // The third argument is the bytes of one row of blocks, not of one row of pixels.
            DecodeDxt(format, bytes,
                      static_cast<size_t>(std::max(1u, (p.width + 3) / 4)) * DxtBlockBytes(format), p);
            continue;
        }
        // Rows follow without padding: at 3 bytes per pixel and width 5, pixel (2, 1) starts at
        // byte (5 + 2) * 3 = 21.
        for (UINT y = 0; y < p.height; ++y)
            for (UINT x = 0; x < p.width; ++x)
                p.at(x, y) = platform::d3d9::ReadArgb(format, bytes + (static_cast<size_t>(y) * p.width + x) *
                                                                          info->blockBytes);
    }
    return D3D_OK;
}

} // namespace platform::d3dx9
