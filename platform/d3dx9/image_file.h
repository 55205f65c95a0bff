// Internal to D3DX: image files decoded into A8R8G8B8 pixels, resampling with the D3DX filters and
// DXT blocks. The texture functions of d3dx9tex.h are built on these.
#pragma once

#include "platform/d3dx9/d3dx9tex.h"

#include <vector>

namespace platform::d3dx9 {

// A8R8G8B8 pixels, rows top-down without padding.
struct Pixels {
    UINT width = 0;
    UINT height = 0;
    std::vector<D3DCOLOR> argb;

    D3DCOLOR& at(UINT x, UINT y) { return argb[static_cast<size_t>(y) * width + x]; }
    D3DCOLOR at(UINT x, UINT y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// One level as the file stores it (DDS only): rows of RowBytes(format, width) bytes, or of 4 x 4
// blocks, back to back. Points into the caller's bytes.
struct StoredLevel {
    const BYTE* bytes = nullptr;
    size_t size = 0;
};

struct DecodedImage {
    D3DXIMAGE_INFO info{};
    std::vector<Pixels> levels; // the file's levels, at least one
    D3DFORMAT storedFormat =
        D3DFMT_UNKNOWN;              // format of `stored`, when the file keeps its texels as Direct3D does
    std::vector<StoredLevel> stored; // one per level of `levels`, or empty
};

// Whether to decode the pixels or only the description.
enum class DecodeMode { Info, Pixels };

// D3D_OK, D3DXERR_INVALIDDATA for bytes that are no readable image, E_OUTOFMEMORY for images past
// the size limits (see MaxPixelsFor).
HRESULT DecodeImageFile(const BYTE* data, size_t size, DecodeMode mode, DecodedImage* out);

// The most pixels an image of `size` file bytes may decode to: enough for every real picture,
// too few for a forged header to allocate gigabytes.
UINT64 MaxPixelsFor(size_t size);

// The format readers; each fills `out` and answers as DecodeImageFile.
HRESULT DecodeTga(const BYTE* data, size_t size, DecodeMode mode, DecodedImage* out);
HRESULT DecodeDds(const BYTE* data, size_t size, DecodeMode mode, DecodedImage* out);
HRESULT DecodePpm(const BYTE* data, size_t size, DecodeMode mode, DecodedImage* out);
// A TGA header (18 bytes) that describes an image this reader can decode.
bool LooksLikeTga(const BYTE* data, size_t size);

// Resamples to width x height with a D3DX filter (its low byte selects NONE, POINT, LINEAR,
// TRIANGLE or BOX; D3DX_FILTER_MIRROR_U/V mirror instead of wrapping past the edges).
// NONE copies the overlap and leaves the rest transparent black.
Pixels Resample(const Pixels& source, UINT width, UINT height, DWORD filter);

// DXT blocks. Decoding gives straight (not premultiplied) colours for DXT2 and DXT4 as well.
bool IsDxt(D3DFORMAT format);
// Bytes of one 4 x 4 block: 8 for DXT1, 16 for DXT2-5.
UINT DxtBlockBytes(D3DFORMAT format);
void DecodeDxtBlock(D3DFORMAT format, const BYTE* block, D3DCOLOR out[16]);
void EncodeDxtBlock(D3DFORMAT format, const D3DCOLOR in[16], BYTE* block);
// Whole images: rows of blocks `pitch` bytes apart.
void DecodeDxt(D3DFORMAT format, const BYTE* blocks, size_t pitch, Pixels& out);
void EncodeDxt(D3DFORMAT format, const Pixels& in, BYTE* blocks, size_t pitch);

} // namespace platform::d3dx9
