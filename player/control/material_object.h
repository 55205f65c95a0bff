// CMaterial, the object of coclass WQ5Material that members hand to scripts: it holds one engine
// material (or none) with a reference and has no members of its own. Scripts pass it on to the
// members that take a material.
#pragma once

#include "platform/atl/module.h"
#include "platform/com/control.h"
#include "platform/com/dispatch_table.h"
#include "player/control/interfaces.h"

class Material_;

namespace player {

extern const platform::com::DispatchTable kWQ5MaterialTable;

class CMaterial final : public platform::atl::ComObject<
                            platform::com::DispatchImpl<CMaterial, IWQ5Material, &kWQ5MaterialTable>,
                            IProvideClassInfo2, IObjectSafety> {
public:
    CMaterial() = default;
    ~CMaterial() override;

    // A new object holding the material (a reference of its own; null holds none), with one
    // reference for the caller; E_OUTOFMEMORY when it cannot be made.
    static HRESULT Create(Material_* material, IWQ5Material** result);
    // The material held (no reference added); null when none.
    Material_* Material() const { return material_; }

    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override;
    // Safe for scripting and for initialisation: both options supported, set as asked.
    HRESULT STDMETHODCALLTYPE GetInterfaceSafetyOptions(REFIID riid, DWORD* supported,
                                                        DWORD* enabled) override;
    HRESULT STDMETHODCALLTYPE SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) override;

private:
    Material_* material_ = nullptr;
    DWORD safety_ = 0;
};

} // namespace player
