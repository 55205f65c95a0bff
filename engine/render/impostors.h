// Impostors of large groups of small objects: the atlas an object holds (Object_::BuildImpostor)
// and the squares drawn from it (Object_::DrawImpostor between BeginImpostors and EndImpostors).
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

class Material_;
class Object_;

constexpr int kImpostorColumns = 8; // directions around the vertical axis, from -x
constexpr int kImpostorRows = 5;    // elevations, from below
constexpr UINT kImpostorAtlasWidth = 512;
constexpr UINT kImpostorAtlasHeight = 256;
constexpr float kImpostorCellWidth = 64;
constexpr float kImpostorCellHeight = 51;
constexpr int32_t kImpostorCapture = 128; // each view is rendered at this size
constexpr UINT kImpostorQuadVertices = 10;
// A group draws impostors only from this many small members on.
constexpr size_t kImpostorGroupMinimum = 64;

// The atlas texels of a cell: x from trunc(column x 64 + 0.5), y from trunc(row x 51.2 + 0.5),
// 64 x 51 texels.
RECT ImpostorCell(int column, int row);
// The cell for a direction from the object's centre towards the eye (object space); column 8
// (close to -x) reads column 0 through wrap addressing.
void ImpostorCellFor(const D3DXVECTOR3& towardsEye, int* column, int* row);

// The impostor render states and the square's vertex buffer bound as stream 0 (null in *buffer
// when it cannot be made: the squares then show nothing).
void BeginImpostors(IDirect3DDevice9* device, IDirect3DVertexBuffer9** buffer);
// Releases the buffer, clears the slot and puts the usual states back.
void EndImpostors(IDirect3DDevice9* device, IDirect3DVertexBuffer9** buffer);

// (started) Merges the material into every part of the object in order (each part's own copy,
// Object_::SetSlotMaterial, which also releases the impostor atlas); E_INVALIDARG for a null object
// or material or an object without model, E_FAIL at the first part that fails.
HRESULT ObjectSetAllMaterials(Object_* object, Material_* material);
