#include "player/control/material_object.h"

#include "engine/scene/material.h"
#include "platform/atl/classinfo.h"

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

namespace {
constexpr DWORD kSafetyOptions = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
}

HRESULT CMaterial::GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) {
    if (!supported || !enabled) return E_POINTER;
    void* probe = nullptr;
    if (FAILED(QueryInterface(riid, &probe))) {
        *supported = *enabled = 0;
        return E_NOINTERFACE;
    }
    static_cast<IUnknown*>(probe)->Release();
    *supported = kSafetyOptions;
    *enabled = safety_;
    return S_OK;
}

HRESULT CMaterial::SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) {
    void* probe = nullptr;
    if (FAILED(QueryInterface(riid, &probe))) return E_NOINTERFACE;
    static_cast<IUnknown*>(probe)->Release();
    if (mask & ~kSafetyOptions) return E_FAIL;
    safety_ = (enabled & mask) | (safety_ & ~mask);
    return S_OK;
}

} // namespace player
