// CreateObjectConstructor: the constructor scripts build objects with at run time, and what it
// asks of the control (its material objects, its language, a new object for the finished model).
#include "engine/scene/material.h"
#include "platform/com/com_ptr.h"
#include "player/control/control.h"
#include "player/control/material_object.h"
#include "player/services/object_constructor.h"

namespace player {

namespace {

class ConstructorHost final : public IObjectConstructorHost {
public:
    explicit ConstructorHost(CPreviewCtrl* control) : control_(control), hold_(control) {}

    Material_* ConstructorMaterial(IDispatch* argument) override {
        if (!argument) return nullptr;
        // Only the control's own material objects count: another object answering the
        // interface is not one of ours and is never cast to one.
        platform::com::ComPtr<IWQ5Material> material;
        if (FAILED(argument->QueryInterface(IID_IWQ5Material,
                                            reinterpret_cast<void**>(material.GetAddressOf()))) ||
            !material)
            return nullptr;
        const auto* own = dynamic_cast<const CMaterial*>(material.Get());
        return own ? own->Material() : nullptr;
    }
    std::string ConstructorLanguage() override { return control_->Language(); }
    LONG AddConstructedModel(const std::string& name, Model_* model) override {
        return control_->AddConstructedModel(name, model);
    }

private:
    CPreviewCtrl* control_;
    platform::com::ComPtr<IWQ5Player2> hold_; // the constructor keeps the control alive
};

} // namespace

HRESULT CPreviewCtrl::CreateObjectConstructor(BSTR /*reserved*/, IWQ5ObjectConstructor** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!EnsureEngineStarted(true)) return E_FAIL;
    return CObjectConstructor::Create(std::make_unique<ConstructorHost>(this), result);
}

LONG CPreviewCtrl::AddConstructedModel(const std::string& name, Model_* model) {
    if (!model) return -1;
    const int32_t index = AddEntryForModel(name, model, false);
    if (index >= 0) Redraw();
    return index;
}

} // namespace player
