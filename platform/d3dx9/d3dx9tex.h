// D3DX textures: creation with the device's requirements, creation from image file bytes, and
// copies between surfaces.
#pragma once

#include "platform/d3d9/d3d9.h"

// Palettes are never read here; the record is the graphics layer's.
struct PALETTEENTRY;

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFF;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFE;
constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFD;
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(0xFFFFFFFD);

// Filters; the low byte selects the filter, the high bits are options.
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 1u << 16;
constexpr DWORD D3DX_FILTER_MIRROR_V = 2u << 16;
constexpr DWORD D3DX_FILTER_MIRROR_W = 4u << 16;
constexpr DWORD D3DX_FILTER_MIRROR = 7u << 16;
constexpr DWORD D3DX_FILTER_DITHER = 1u << 19;
constexpr DWORD D3DX_FILTER_SRGB_IN = 1u << 21;
constexpr DWORD D3DX_FILTER_SRGB_OUT = 2u << 21;
constexpr DWORD D3DX_FILTER_SRGB = 3u << 21;

enum D3DXIMAGE_FILEFORMAT {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
    D3DXIFF_FORCE_DWORD = 0x7fffffff
};

// What an image file holds: its size, depth (1 unless a volume), levels, the Direct3D format
// nearest to its pixels, the kind of resource it describes and the file format.
struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Adjusts a request to what the device can create: a size of 0 is 1 and D3DX_DEFAULT is 256
// (D3DX_DEFAULT_NONPOW2 too, without rounding); sizes round up to powers of two when the caps
// ask for it and are cut to the largest texture; levels 0 or D3DX_DEFAULT give the full chain;
// an unsupported format becomes the nearest supported one (D3DFMT_UNKNOWN: A8R8G8B8). Null
// arguments are left alone.
HRESULT WINAPI D3DXCheckTextureRequirements(IDirect3DDevice9* pDevice, UINT* pWidth, UINT* pHeight,
                                            UINT* pNumMipLevels, DWORD Usage, D3DFORMAT* pFormat,
                                            D3DPOOL Pool);
HRESULT WINAPI D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels,
                                 DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture);

// Copies a rectangle of one surface into a rectangle of another, converting colour formats and
// scaling with the filter: D3DX_FILTER_NONE copies the overlap unscaled (transparent black
// elsewhere), D3DX_FILTER_POINT samples the nearest source pixel, the others average the source
// pixels under each destination pixel. A colour key other than 0 turns source pixels of exactly
// that A8R8G8B8 value into transparent black. Sources that cannot be locked (render targets) are
// read through GetRenderTargetData; destinations that cannot be locked through UpdateSurface.
// Palettes are not used: paletted formats copy only to the same format unscaled.
HRESULT WINAPI D3DXLoadSurfaceFromSurface(IDirect3DSurface9* pDestSurface, const PALETTEENTRY* pDestPalette,
                                          const RECT* pDestRect, IDirect3DSurface9* pSrcSurface,
                                          const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect, DWORD Filter,
                                          D3DCOLOR ColorKey);

// Reads BMP, JPEG, PNG, TGA (plain, colour-mapped and RLE, either origin), DDS (RGB, luminance,
// alpha and DXT1-5 textures; the first face of a cube map and the first slice of a volume) and
// PPM/PGM files. GIF and TIFF are not image files here. D3DXERR_INVALIDDATA for anything else.
HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize, D3DXIMAGE_INFO* pSrcInfo);

// A texture from image file bytes. Width and height 0, D3DX_DEFAULT, D3DX_DEFAULT_NONPOW2 and
// D3DX_FROM_FILE take the image's size, which the device's requirements may then round or cut
// (see D3DXCheckTextureRequirements). Mip levels 0 or D3DX_DEFAULT give the full chain,
// D3DX_FROM_FILE the file's levels. D3DFMT_UNKNOWN and D3DFMT_FROM_FILE take the file's format
// (A8R8G8B8 for paletted files). The image is resized to the texture with Filter (D3DX_DEFAULT:
// triangle); lower levels come from the file when it has them at the right size, else from the
// level above with MipFilter (D3DX_DEFAULT: box). Filters reading past the edge wrap unless
// D3DX_FILTER_MIRROR_U/V ask for mirroring. A ColorKey other than 0 turns texels of exactly that
// A8R8G8B8 value (alpha included) into 0x00000000 before filtering. pSrcInfo receives the file's
// description; palettes are not used.
HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                                   UINT SrcDataSize, UINT Width, UINT Height, UINT MipLevels,
                                                   DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                                   DWORD MipFilter, D3DCOLOR ColorKey,
                                                   D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                                   IDirect3DTexture9** ppTexture);
// The image's size and format, a full chain, a managed texture and the default filters.
HRESULT WINAPI D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                                 UINT SrcDataSize, IDirect3DTexture9** ppTexture);
