#include "converter/app/conv_view_panel.h"

#include "converter/app/conv_view.h"
#include "converter/app/conv_view_host.h"

#include "platform/mfc/winapp.h"

Cwq5ConvViewHostIF* GetConvViewHost() {
    return dynamic_cast<Cwq5ConvViewHostIF*>(AfxGetMainWnd());
}

namespace convapp {
std::string SubObjectItemText(bool, uint32_t, uint32_t, const std::string& materialName) {
    return materialName;
}
void NameUnnamedMaterials(qornvis::CQVLoadedObjects&) {}
std::string NameFromTexture(const std::string&) {
    return {};
}
qornvis::qvhMaterialWrapper GetPartMaterial(qornvis::CQVLoadedObjects&, uint32_t, uint32_t) {
    return {};
}
} // namespace convapp

CExtSubObjNoCB::CExtSubObjNoCB(unsigned long* bound, qornvis::CQVLoadedObjects* objects)
    : CQFComboBoxTempl<unsigned long, unsigned long>(bound), objects_(objects) {}
void CExtSubObjNoCB::AddItems() {}
void CExtLampNoCB::AddItems() {}

CMatPickBtn::CMatPickBtn(Cwq5ViewOptionsExpl* panel, CQMSCurrentViewState* viewState)
    : CQFMaterialPickButton(nullptr, kSelectorMode), panel_(panel), viewState_(viewState) {}
CMatPickBtn::~CMatPickBtn() = default;
void CMatPickBtn::SetMaterial(bool notify, const char* name) {
    CQFMaterialPickButton::SetMaterial(notify, name);
}

Cwq5ViewOptionsExpl::Cwq5ViewOptionsExpl(Cwq5ConvChildView* view)
    : CQFDialogImpl(convapp::kViewOptionsTemplate, view), view_(view), combo_(&currentSubObject_, nullptr) {}
Cwq5ViewOptionsExpl::~Cwq5ViewOptionsExpl() = default;
bool Cwq5ViewOptionsExpl::CreatePanel() {
    return false;
}
void Cwq5ViewOptionsExpl::SelectSubObject(uint32_t, uint32_t, bool) {}
void Cwq5ViewOptionsExpl::Refresh() {}
void Cwq5ViewOptionsExpl::OnMaterialChosen(Material_*, const char*, bool) {}
void Cwq5ViewOptionsExpl::OnComboChanged(CQFComboBox*) {}
void Cwq5ViewOptionsExpl::UpdateDisplay(WPARAM, LPARAM) {}
BOOL Cwq5ViewOptionsExpl::OnInitDialog() {
    return CQFDialogImpl::OnInitDialog();
}
void Cwq5ViewOptionsExpl::CreateControls() {}
void Cwq5ViewOptionsExpl::FetchCurrentMaterial() {}

LRESULT CIconDisplay::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CWnd::WindowProc(message, wParam, lParam);
}

CMatPromptDlg::CMatPromptDlg(CWnd* parent) : CQFDialogImpl(convapp::kMaterialPromptTemplate, parent) {}
BOOL CMatPromptDlg::OnInitDialog() {
    return CQFDialogImpl::OnInitDialog();
}
BOOL CMatPromptDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    return CQFDialogImpl::OnCommand(wParam, lParam);
}
