// Drag and drop into the viewer control: the drop target, the script's drag-in of a new object and
// the material-drag mode.
#include "player/control/drop_target.h"

#include "player/control/control.h"

namespace player {

struct CPreviewCtrl::DropState {};
class CPreviewCtrl::DropTarget {};

void CPreviewCtrl::DropStateDeleter::operator()(DropState* state) const {
    delete state;
}
void CPreviewCtrl::DropTargetDeleter::operator()(DropTarget* target) const {
    delete target;
}

DropKind ClassifyDropFile(const std::string&) {
    return DropKind::None;
}

std::optional<std::string> ReadSingleDropFile(std::span<const BYTE>) {
    return std::nullopt;
}

HRESULT CPreviewCtrl::get_DragDropEnabled(LONG*) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::put_DragDropEnabled(LONG) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::DragAndDropObject(BSTR, LONG, LONG*) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::DragAndDropObjectWithDefault(BSTR, LONG, LONG, LONG*) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::DragAndDropTexture(BSTR) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::DragAndDropMaterialFromURL(BSTR) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::DragAndDropMaterial(LONG, LONG, FLOAT, FLOAT, FLOAT, FLOAT, LONG, FLOAT) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::MaterialDragMode(VARIANT_BOOL, LONG) {
    return E_NOTIMPL;
}
HRESULT CPreviewCtrl::FireMaterialDrag(LONG, FLOAT, FLOAT, FLOAT, VARIANT_BOOL, LONG, VARIANT_BOOL) {
    return E_NOTIMPL;
}
bool CPreviewCtrl::DropHitTest(POINT, bool, Texture_**, int32_t*, LONG*) {
    return false;
}
void CPreviewCtrl::EndDragIn(LONG) {}
void CPreviewCtrl::MaterialDragMouse(LONG, POINT) {}
bool CPreviewCtrl::ComputeDragPosition(POINT, bool) {
    return false;
}
void CPreviewCtrl::RegisterDropTarget() {}
void CPreviewCtrl::RevokeDropTarget() {}

} // namespace player
