/*
 * Wraps one engine material, or none, in a COM object that scripts can hold and hand back. Create
 * makes the object, adds a reference to the material and stores it; the destructor drops that
 * reference. Class information is built from the dispatch table, and both safety calls work on the
 * same safety_ word.
 */
#include "player/control/material_object.h"

#include "engine/scene/material.h"
#include "platform/atl/classinfo.h"
#include "player/services/script_safety.h"

namespace player {

const platform::com::DispatchTable kWQ5MaterialTable(IID_IWQ5Material, u"IWQ5Material", nullptr);

CMaterial::~CMaterial() {
    if (material_) QVReleaseMaterial(&material_);
}

HRESULT CMaterial::Create(Material_* material, IWQ5Material** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    IWQ5Material* object = nullptr;
    const HRESULT hr = platform::atl::CreateInstance<CMaterial>(nullptr, IID_IWQ5Material,
                                                                reinterpret_cast<void**>(&object));
    if (FAILED(hr)) return hr;
    // The destructor releases whatever is stored here, so a reference is added for it; the caller
    // keeps its own and still has to release that.
    if (material) {
        QVMaterialAddRef(material);
        static_cast<CMaterial*>(object)->material_ = material;
    }
    *result = object;
    return S_OK;
}

HRESULT CMaterial::GetClassInfo(ITypeInfo** info) {
    return platform::atl::CreateClassInfo(CLSID_WQ5Material, kWQ5MaterialTable, info);
}

HRESULT CMaterial::GetGUID(DWORD kind, GUID* guid) {
    if (!guid) return E_POINTER;
    *guid = GUID{};
    // The object has no events, so there is no default source interface to name.
    (void)kind;
    return E_FAIL;
}

HRESULT CMaterial::GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) {
    return GetScriptSafety(this, safety_, riid, supported, enabled);
}

HRESULT CMaterial::SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) {
    return SetScriptSafety(this, safety_, riid, mask, enabled);
}

} // namespace player
