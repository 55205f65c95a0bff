// Moving objects and groups with the mouse: the drag a press on a movable record starts, each
// collision-checked and snapped step, the end of the drag, and the drop members.
#include "player/control/control.h"

namespace player {

HRESULT CPreviewCtrl::ObjectMayMove(LONG, LONG, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectLastMoveDidSnap(LONG, LONG* result) {
    if (!result) return E_POINTER;
    *result = -1;
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectDrop(VARIANT_BOOL, FLOAT, VARIANT_BOOL, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    return S_OK;
}

bool CPreviewCtrl::OnMoveMouseMessage(UINT, WPARAM, LPARAM) {
    return false;
}

void CPreviewCtrl::BeginObjectDrag(int32_t, const D3DXVECTOR3&, bool) {}
void CPreviewCtrl::ContinueObjectDrag(POINT) {}
void CPreviewCtrl::FinishObjectDrag(POINT) {}
void CPreviewCtrl::EndObjectDrag() {}
void CPreviewCtrl::ReleaseMoveLists() {}
bool CPreviewCtrl::MovePoint(POINT, bool, D3DXVECTOR3*) {
    return false;
}
void CPreviewCtrl::SnapMovingObject() {}
void CPreviewCtrl::OnChildAddedWhileMoving(int32_t, int32_t) {}
void CPreviewCtrl::OnChildRemovedWhileMoving(int32_t, int32_t) {}

} // namespace player
