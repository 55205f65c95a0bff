// Material lists as QPMA material arrays (engine/scene/records/material_array.h gives the format):
// written from materials, read back into materials, and the texture names of a stored array.
#pragma once

#include "engine/scene/material.h"

// Maps texture names to the names a written array stores instead (the P3D writer hides the names
// of embedded textures this way). No reference count: Destroy frees it.
class IP3DMatBlobReplaceName {
public:
    virtual void Destroy() = 0;
    // The replacement text when the name is mapped, else the name itself; it stays valid while the
    // replacer lives. A null answer keeps the name.
    virtual const char* ReplaceName(const char* name) = 0;

protected:
    ~IP3DMatBlobReplaceName() = default;
};

// A new[] block (the caller frees it) of count slots; null slots stay empty. Each distinct material
// is stored once, numbered in the order of its first slot, so that equal input gives equal bytes.
// E_INVALIDARG for a null array, a zero count or a null output; E_FAIL when a material cannot be
// written.
HRESULT SaveMaterialArray(Material_* const* materials, DWORD count, BYTE** block, DWORD* size,
                          IP3DMatBlobReplaceName* replacer);

// (started) Reads a block of `size` bytes: *array is a new array of one material (with a reference)
// or null per slot, freed with ReleasePartArray; a material that no slot uses is not kept. usedSize
// (optional) is the bytes the array took. S_OK, or S_FALSE when a stored material could not be read
// or a slot names none (those slots are null). E_INVALIDARG for a null block or output; E_FAIL for
// a wrong magic, a version above 1 or tables that do not fit the size.
HRESULT LoadMaterialArray(const BYTE* block, DWORD size, Material_*** array, DWORD* count, DWORD* usedSize);

// The texts of a block's string table: a new array (FreeNameArray) of pointers into the block, or
// null and 0 when it has none. E_INVALIDARG for nulls; E_FAIL as LoadMaterialArray.
HRESULT GetMaterialArrayNames(const BYTE* block, DWORD size, const char*** names, DWORD* count);
// Frees such an array and nulls the pointer; a null pointer gives E_INVALIDARG.
HRESULT FreeNameArray(const char*** names);
