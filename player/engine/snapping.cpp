// Snap transforms, snap areas and distances along a ray between engine objects.
#include "player/engine/snapping.h"

HRESULT ObjectSnapTest(const D3DXVECTOR3*, const D3DXVECTOR3*, const D3DXMATRIX*, UINT, const MagnetRecord*,
                       BOOL, Object_* const*, UINT, const SnapParameters*, Object_*, IqornVector<D3DXMATRIX>*,
                       IqornVector<Object_*>*) {
    return E_NOTIMPL;
}

HRESULT ObjectSnapTestForObject(Object_*, Object_* const*, UINT, const SnapParameters*,
                                IqornVector<D3DXMATRIX>*, IqornVector<Object_*>*) {
    return E_NOTIMPL;
}

HRESULT ObjectBuildSnapAreas(Object_*, uint32_t) {
    return E_NOTIMPL;
}

HRESULT GetObjectDistanceAlongRay(Object_*, Object_* const*, UINT, const D3DXVECTOR3*, float*) {
    return E_NOTIMPL;
}
