// Flexible vertex formats and vertex declarations: sizes and conversions between the two forms.
// Shared by the device (stride checks) and D3DX (D3DXGetFVFVertexSize and friends).
#pragma once

#include "platform/d3d9/d3d9types.h"

#include <vector>

namespace platform::d3d9 {

// Size in bytes of one declaration element type; 0 for D3DDECLTYPE_UNUSED or unknown types.
UINT DeclTypeSize(BYTE type);

// Bytes of one vertex of an FVF; 0 when the position bits are invalid.
UINT FvfVertexSize(DWORD fvf);

// The declaration of an FVF, without the terminating D3DDECL_END; false for an invalid FVF.
bool DeclarationFromFvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& elements);

// The FVF that a declaration describes: stream 0 only, elements in FVF order, packed. False
// (fvf 0) when the declaration has no FVF form.
bool FvfFromDeclaration(const D3DVERTEXELEMENT9* elements, DWORD& fvf);

// Elements before D3DDECL_END (at most MAXD3DDECLLENGTH); -1 when there is no end within that.
int DeclarationLength(const D3DVERTEXELEMENT9* elements);

// Bytes per vertex of one stream: the end of its furthest element.
UINT DeclarationStreamSize(const D3DVERTEXELEMENT9* elements, DWORD stream);

// Structural checks of a declaration: known types, methods and usages, unique usage/index pairs,
// offsets on 4-byte boundaries, an end marker within MAXD3DDECLLENGTH elements.
bool DeclarationIsValid(const D3DVERTEXELEMENT9* elements);

inline bool IsDeclEnd(const D3DVERTEXELEMENT9& e) {
    return e.Stream == 0xFF && e.Type == D3DDECLTYPE_UNUSED;
}
constexpr D3DVERTEXELEMENT9 kDeclEnd = D3DDECL_END();

} // namespace platform::d3d9
