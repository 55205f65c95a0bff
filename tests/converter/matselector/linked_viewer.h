// The viewer control served from the program itself (its class linked in) for the material
// selector's tests and benchmarks: the class object is registered for the process once and the
// selector is given the creator that makes the registered class.
#pragma once

#include "converter/matselector/matselector.h"
#include "converter/matselector/viewer_control.h"
#include "platform/atl/module.h"
#include "platform/com/activation.h"
#include "player/control/control.h"
#include "player/control/interfaces.h"

namespace matseltest {

class LinkedViewerFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv =
            (riid == IID_IUnknown || riid == IID_IClassFactory) ? static_cast<IClassFactory*>(this) : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        return platform::atl::CreateInstance<player::CPreviewCtrl>(outer, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// Registers the class (once; the cookie stays for the process) and the selector's creator.
inline void UseLinkedViewer() {
    static LinkedViewerFactory factory;
    static DWORD cookie = 0;
    if (!cookie)
        CoRegisterClassObject(CLSID_WQ5Player, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    SetViewerControlCreator(&CreateRegisteredViewerControl);
}

} // namespace matseltest
