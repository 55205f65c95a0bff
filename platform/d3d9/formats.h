// Sizes and pixel access of the surface formats that the layer stores in CPU memory.
#pragma once

#include "platform/d3d9/d3d9types.h"

namespace platform::d3d9 {

struct FormatInfo {
    D3DFORMAT format;
    UINT blockBytes; // bytes per pixel, or per 4 x 4 block for block-compressed formats
    UINT blockSize;  // 1 for plain formats, 4 for DXT formats
    bool depth;      // a depth(-stencil) format
    bool stencil;    // has stencil bits
    bool alpha;      // has an alpha channel that ReadArgb reports
    bool colour;     // ReadArgb/WriteArgb know its layout
};

// Null for formats that the layer cannot store.
const FormatInfo* FindFormat(D3DFORMAT format);

// Bytes of one row of pixels (one row of blocks for DXT formats), before pitch alignment.
UINT RowBytes(const FormatInfo& info, UINT width);
// Rows of storage (rows of blocks for DXT formats).
UINT RowCount(const FormatInfo& info, UINT height);

// Colour conversion for the formats with colour = true; channels without storage read as 0xff
// (alpha of X formats) and are dropped on write.
D3DCOLOR ReadArgb(D3DFORMAT format, const BYTE* pixel);
void WriteArgb(D3DFORMAT format, D3DCOLOR argb, BYTE* pixel);

// Depth and stencil of depth formats; depth is 0..1.
void WriteDepthStencil(D3DFORMAT format, float depth, DWORD stencil, bool writeDepth, bool writeStencil,
                       BYTE* pixel);

bool IsDisplayFormat(D3DFORMAT format);
// The back-buffer formats that a display format can present: itself and its alpha variant.
bool BackBufferMatchesDisplay(D3DFORMAT display, D3DFORMAT backBuffer);

} // namespace platform::d3d9
