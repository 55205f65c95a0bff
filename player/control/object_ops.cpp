// The object and group operations of the control's scripting members.
#include "player/control/control.h"

namespace player {

HRESULT CPreviewCtrl::NewGroup(LONG* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectIsGroup(LONG grpID, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetParent(LONG objOrGrpID, LONG* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetChildCount(LONG grpID, LONG* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetChild(LONG objOrGrpID, LONG Index, LONG* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectAddChild(LONG objOrGrpID, LONG idOfChild, LONG* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectAddChildKeepPos(LONG objOrGrpID, LONG idOfChild, LONG* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectRemoveChild(LONG objOrGrpID, LONG Index, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectRemoveChildKeepPos(LONG objOrGrpID, LONG Index, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectClone(LONG objOrGroupID, LONG* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectDelete(VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectForceLoad(LONG objOrGrpID, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectShow(VARIANT_BOOL displayObject, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectIsLoaded(LONG objID, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectIsLoadedWithTextures(LONG objID, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectSwitchLight(VARIANT_BOOL lightsOn, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectSetHighlightedSubObject(LONG SubObjectIndex, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectRotate(FLOAT axisVectorX, FLOAT axisVectorY, FLOAT axisVectorZ, FLOAT angle,
                                   VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectTurn(FLOAT axisVectorX, FLOAT axisVectorY, FLOAT axisVectorZ, FLOAT angle,
                                 VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectTranslate(FLOAT x, FLOAT y, FLOAT z, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectTranslate2(FLOAT x, FLOAT y, FLOAT z, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectScale(FLOAT scaleX, FLOAT scaleY, FLOAT scaleZ, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectResetPosition(VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectPositionRelativeToObject(LONG objID, LONG relativeToObj, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetCurPos(LONG objOrGrpID, FLOAT* x, FLOAT* y, FLOAT* z, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetCurPosX(LONG objOrGrpID, FLOAT* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetCurPosY(LONG objOrGrpID, FLOAT* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetCurPosZ(LONG objOrGrpID, FLOAT* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetRealPos(LONG objOrGrpID, FLOAT* x, FLOAT* y, FLOAT* z, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetRealPosX(LONG objOrGrpID, FLOAT* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetRealPosY(LONG objOrGrpID, FLOAT* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetRealPosZ(LONG objOrGrpID, FLOAT* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetExtend(VARIANT_BOOL scaled, FLOAT* dx, FLOAT* dy, FLOAT* dz,
                                      VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetExtendX(VARIANT_BOOL scaled, FLOAT* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetExtendY(VARIANT_BOOL scaled, FLOAT* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetExtendZ(VARIANT_BOOL scaled, FLOAT* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetPositionAsString(LONG objOrGroupID, BSTR* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetRealPositionAsString(LONG objOrGroupID, BSTR* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectSetPositionFromString(LONG objOrGroupID, BSTR position, VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectSetUserData(LONG objOrGroupID, BSTR userData) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ObjectGetUserData(LONG objOrGroupID, BSTR* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::NumberOfPredefinedViewings(LONG* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::NameOfPredefinedViewing(LONG viewingID, BSTR Language, BSTR* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::IsShowingShadows(VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::IsShowingAmbientShadows(VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::ReCalcShadows() {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::IsShowingReflections(VARIANT_BOOL* result) {
    return E_NOTIMPL;
}

HRESULT CPreviewCtrl::PickIgnoreTranspByDefault(VARIANT_BOOL invert) {
    return E_NOTIMPL;
}

void CPreviewCtrl::RefreshPlacement(int32_t) {}

CPreviewCtrl::EntryLoad CPreviewCtrl::LoadEntryObject(int32_t, bool) {
    return EntryLoad::Failed;
}

} // namespace player
