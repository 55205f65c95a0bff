#include "converter/app/conv_doc.h"
#include "converter/app/conv_view.h"
#include "converter/app/conv_view_host.h"
#include "converter/app/conv_view_panel.h"

void Cwq5ConvChildView::SeparateMaterial() {}
void Cwq5ConvChildView::ShowObjects(qornvis::CQVLoadedObjects&, bool) {}
void Cwq5ConvChildView::ShowLights(const std::vector<std::vector<Light_*>>*, const std::vector<Light_*>&) {}
void Cwq5ConvChildView::ApplyMaterial(int32_t, int32_t, const qornvis::qvhMaterialWrapper&, bool) {}
void Cwq5ConvChildView::SelectAndRedraw(int32_t, int32_t, bool) {}
void Cwq5ConvChildView::EditLight() {}
void Cwq5ConvChildView::ShowAsObjectFile() {}
void Cwq5ConvChildView::PlaceLightCombo() {}
void Cwq5ConvChildView::SetLastPick(int32_t, int32_t) {}
void Cwq5ConvChildView::DestroyPanels() {}
Cwq5ConvDoc* Cwq5ConvChildView::LoadedDocument() const {
    return nullptr;
}
bool Cwq5ConvChildView::RunCommand(UINT) {
    return false;
}
bool Cwq5ConvChildView::UpdateCommand(UINT, CCmdUI*) {
    return false;
}
BOOL Cwq5ConvChildView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
void Cwq5ConvChildView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}
