// Colour conversions, rectangle fitting and the GDI+ pixel format of a Direct3D format.
#pragma once

#include "platform/d3d9/d3d9types.h"
#include "platform/gdiplus/types.h"
#include "platform/win32/base.h"

// 0x00BBGGRR -> 0xFFRRGGBB.
DWORD ColorRefToArgb(COLORREF color);
DWORD SysColorToArgb(int index);
// Bytes 0 and 2 exchanged, byte 1 kept, byte 3 cleared.
DWORD SwapRedBlue(DWORD color);
// Shrinks the rectangle to the aspect (integer division), centred when asked; false when an
// aspect value is 0.
bool FitRectToAspect(int& x, int& y, int& width, int& height, int aspectWidth, int aspectHeight, bool centre);

// The GDI+ pixel format of a Direct3D format: R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5 and A1R5G5B5 map
// to their GDI+ twins; every other format to PixelFormat32bppARGB.
Gdiplus::PixelFormat D3DFormatToPixelFormat(D3DFORMAT format);
