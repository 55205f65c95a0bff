// Placeholders until each group of functions is written.
#include "player/engine/player_engine.h"

// Every function here ignores its arguments and returns E_NOTIMPL. Output pointers are left
// exactly as the caller passed them, so a caller must test the HRESULT before it reads any result.
HRESULT MakeHighlightMaterialRecord(Material_*, float, float, float, Material_**) {
    return E_NOTIMPL;
}
HRESULT ObjectFindMaterialById(Object_*, int32_t, Material_**, int32_t*) {
    return E_NOTIMPL;
}
HRESULT ObjectFindPartsBySubObject(Object_*, int32_t, UINT*, UINT**) {
    return E_NOTIMPL;
}
HRESULT CreateBackgroundProjectionMaterial(Object_*, View_*, TextureGroup*, Material_**) {
    return E_NOTIMPL;
}
HRESULT ObjectGetTriangle(Object_*, UINT, UINT, D3DXVECTOR3*, D3DXVECTOR2*, D3DXPLANE*) {
    return E_NOTIMPL;
}

HRESULT ComputeNearFarPlanes(View_*, UINT, Object_* const*, float*, float*) {
    return E_NOTIMPL;
}
HRESULT ObjectsHaveTypedParts(UINT, Object_* const*, bool*) {
    return E_NOTIMPL;
}
