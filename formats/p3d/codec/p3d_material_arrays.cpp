// The codec's calls into the engine's QPMA material arrays.
#include "formats/p3d/codec/p3d_material_arrays.h"

#include "formats/p3d/p3d_records.h"

HRESULT P3DSaveMaterialArray(Material_* const* materials, DWORD count, IP3DMatBlobReplaceName* replacer,
                             std::vector<BYTE>* block) {
    (void)materials;
    (void)count;
    (void)replacer;
    if (block) block->clear();
    return E_NOTIMPL;
}

HRESULT P3DLoadMaterialArray(const BYTE* block, DWORD size, std::vector<Material_*>* materials) {
    (void)block;
    (void)size;
    if (materials) materials->clear();
    return E_NOTIMPL;
}

HRESULT P3DGetMaterialArrayNames(const BYTE* block, DWORD size, std::vector<std::string>* names) {
    (void)block;
    (void)size;
    if (names) names->clear();
    return E_NOTIMPL;
}

DWORD P3DCountMaterialArray(const BYTE* block, DWORD size) {
    P3DQpmaHeader header;
    return ReadP3DQpmaHeader(P3DCursor(block, size), &header) ? header.entryCount : 0;
}
