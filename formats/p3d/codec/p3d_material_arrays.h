// What the P3D codec needs of the engine's QPMA material arrays, in one place: writing the array
// of an object's materials (with texture names rewritten by a replacer), reading an array back
// into materials, and the texture names an array stores.
#pragma once

#include "engine/scene/material_array.h"

#include <string>
#include <vector>

// The array of these materials (null slots stay empty) as a QPMA block.
HRESULT P3DSaveMaterialArray(Material_* const* materials, DWORD count, IP3DMatBlobReplaceName* replacer,
                             std::vector<BYTE>* block);
// The materials of a block, one per slot (null where a slot has none), each with one reference
// that the caller releases.
HRESULT P3DLoadMaterialArray(const BYTE* block, DWORD size, std::vector<Material_*>* materials);
// The texts of the block's string table.
HRESULT P3DGetMaterialArrayNames(const BYTE* block, DWORD size, std::vector<std::string>* names);
// The number of slots the array reader hands out for a block (0 when it does not read).
DWORD P3DCountMaterialArray(const BYTE* block, DWORD size);
