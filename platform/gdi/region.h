// GDI regions as lists of rectangles.
//
// A region is kept in Windows' canonical form: rectangles sorted top to bottom, then left to right,
// grouped in bands of equal top and bottom; rectangles of a band neither touch nor overlap, and
// two bands that touch vertically never hold the same spans (they are merged). Coordinates are
// half-open: a rectangle holds left <= x < right and top <= y < bottom. Regions are GDI objects:
// GetObjectType answers OBJ_REGION and DeleteObject deletes them.
#pragma once

#include "platform/gdi/gdi.h"

// CombineRgn modes
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Region kinds, as CombineRgn, OffsetRgn and GetRgnBox answer them.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

constexpr DWORD RDH_RECTANGLES = 1;

struct RGNDATAHEADER {
    DWORD dwSize; // 32
    DWORD iType;  // RDH_RECTANGLES
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};
static_assert(sizeof(RGNDATAHEADER) == 32);

// The header followed by nCount rectangles.
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
using LPRGNDATA = RGNDATA*;

// An empty rectangle (right <= left or bottom <= top) gives an empty region; swapped corners are
// put in order first, as Windows does.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// dest = src1 op src2 (src2 is not read for RGN_COPY); dest may be one of the sources.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
// The bounding rectangle; (0, 0, 0, 0) for an empty region.
int GetRgnBox(HRGN region, LPRECT rect);
// With a null buffer: the bytes needed. With a buffer of at least that many bytes: fills it and
// returns size. A smaller buffer or a bad region: 0.
DWORD GetRegionData(HRGN region, DWORD size, LPRGNDATA data);
