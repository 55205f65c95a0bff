// D3DX textures: creation with the device's requirements, and copies between surfaces.
// Texture creation from image file bytes comes with the image codecs (see README.md).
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

// Adjusts a request to what the device can create: a size of 0 is 1 and D3DX_DEFAULT is 256
// (D3DX_DEFAULT_NONPOW2 too, without rounding); sizes round up to powers of two when the caps
// ask for it and are cut to the largest texture; levels 0 or D3DX_DEFAULT give the full chain;
// an unsupported format becomes the nearest supported one (D3DFMT_UNKNOWN: A8R8G8B8). Null
// arguments are left alone.
HRESULT WINAPI D3DXCheckTextureRequirements(IDirect3DDevice9* pDevice, UINT* pWidth, UINT* pHeight,
                                            UINT* pNumMipLevels, DWORD Usage, D3DFORMAT* pFormat, D3DPOOL Pool);
HRESULT WINAPI D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                                 D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture);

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
