// The snapping switch and settings, the collision queries and the magnet listing.
#include "player/control/snapping.h"

#include "player/control/control.h"

namespace player {

::SnapParameters EngineSnapParameters(const SnapParameters& settings) {
    ::SnapParameters p;
    p.SnapOnPoints = settings.onPoints;
    p.SnapOnEdges = settings.onEdges;
    p.SnapOnAreas = settings.onAreas;
    p.SnapOnMagnets = settings.onMagnets;
    p.turnBackToWall = settings.turnBackToWall;
    p.MaxRotAngle = settings.maxRotation;
    p.MaxSnapDist = settings.maxDistance;
    p.MaxBBVolIntersect = settings.maxBoxIntersection;
    p.ghostMode = settings.ghostMode;
    p.ghostTransparency = settings.ghostTransparency;
    p.snapExactObjects = settings.exactObjects;
    p.snapBBoxes = settings.boundingBoxes;
    return p;
}

HRESULT CPreviewCtrl::EnableSnap(VARIANT_BOOL) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::GetSnapAngle(FLOAT*) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::GetSnapDistance(LONG*) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::GetCollidingObjects(LONG, VARIANT*) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::GetCollidingObjectsAsString(LONG, BSTR*) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::GetCollidingObjectsDirected(LONG, FLOAT, FLOAT, FLOAT, VARIANT*) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::GetCollidingObjectsDirectedAsString(LONG, FLOAT, FLOAT, FLOAT, BSTR*) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::GetMagnetsAsString(LONG, LONG, BSTR*) {
    return E_NOTIMPL;
}
bool CPreviewCtrl::FindCollidingObjects(int32_t, const D3DXVECTOR3*, std::vector<int32_t>* ids) {
    if (ids) ids->clear();
    return false;
}

} // namespace player
