// Texture-space model tiling: a material's tiling model (a brick, a tile) repeated once per
// texture cell over the triangles of a part, each piece cut at the triangle's edges.
#pragma once

#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"

class Material_;
class Model_;

// Placements of one part in one pass beyond this number are not made: the part is drawn untiled
// (a triangle whose texture coordinates span 0 to 1000 would ask a million).
constexpr size_t kMaxTilingPlacements = 4096;

// Scales the model once into the unit square in x and y (z by the mean of the two extents) and
// answers its height ratio (z extent over that mean); a model already normalised answers its z
// extent.
void NormaliseTilingModel(Model_* model, float* heightRatio);
// The unit vector perpendicular to the line a-b pointing from it towards c; false when a and b
// coincide.
bool EdgeInwardNormal(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c, D3DXVECTOR3* normal);
// Whether all four corners of the unit cell (column, row) lie outside one edge of the texture
// triangle (and none inside all three).
bool CellOutsideTriangle(int column, int row, const D3DXVECTOR2& t0, const D3DXVECTOR2& t1,
                         const D3DXVECTOR2& t2);
// One clipped placement per texture cell the part's triangles cover, appended to entries. The
// animated byte (may be null) is set when a texture transform of the material runs. E_FAIL when the
// host model has no mesh sections or the part is out of range; S_FALSE (entries as they were) when
// the part would need more than kMaxTilingPlacements.
HRESULT TileModelOverPart(Model_* tiling, Model_* host, Object_* object, int32_t part, Material_* material,
                          InstanceList* entries, BYTE* animated);
// The texture transform of a material's layer at the time: its matrix, times the effect's matrix at
// the phase of speed x elapsed seconds when it is animated (animated set for a running one).
D3DXMATRIX TilingLayerMatrix(const TextureLayer& layer, DWORD startTime, DWORD now, BYTE* animated);
