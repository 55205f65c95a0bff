// D3DX shapes: extruded text.
#pragma once

#include "platform/d3dx9/d3dx9mesh.h"
#include "platform/gdi/gdi.h"

struct POINTFLOAT {
    FLOAT x;
    FLOAT y;
};

// Per character, in the text mesh's units: the size of the glyph's black box, its top-left
// corner relative to the character origin, and the advance to the next character.
struct GLYPHMETRICSFLOAT {
    FLOAT gmfBlackBoxX;
    FLOAT gmfBlackBoxY;
    POINTFLOAT gmfptGlyphOrigin;
    FLOAT gmfCellIncX;
    FLOAT gmfCellIncY;
};
using LPGLYPHMETRICSFLOAT = GLYPHMETRICSFLOAT*;

// A mesh of the text in the font selected into hDC, one unit per em: characters stand on the
// baseline y = 0 and follow each other along +x by their advances. The glyph faces lie at z = 0
// (normal exactly (0, 0, 1)) and z = -Extrusion (normal exactly (0, 0, -1)); the sides join them
// with normals in the xy plane (z exactly 0). Curves are flattened to within Deviation (0: one
// font design unit). Triangles are clockwise seen from outside, so each face's winding agrees with
// its normal. Per character the faces come in that order: front, back, sides. FVF D3DFVF_XYZ |
// D3DFVF_NORMAL, managed, 16-bit indices. The text is UTF-8; a byte that starts no UTF-8 sequence
// stands for the Latin-1 character of that value. pGlyphMetrics, when given, receives one record
// per character. D3DERR_INVALIDCALL for a missing argument, negative sizes, no font, or text
// without any outline (such as "" or " ").
HRESULT WINAPI D3DXCreateTextA(IDirect3DDevice9* pDevice, HDC hDC, LPCSTR pText, FLOAT Deviation,
                               FLOAT Extrusion, ID3DXMesh** ppMesh, ID3DXBuffer** ppAdjacency,
                               LPGLYPHMETRICSFLOAT pGlyphMetrics);
