#include "platform/com/activation.h"

#include "platform/base/entry_guard.h"
#include "platform/com/catreg.h"
#include "platform/com/class_store.h"
#include "platform/com/objbase.h"
#include "platform/testing/seams.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Registration {
    CLSID clsid;
    IUnknown* object; // one reference held by the table
    DWORD context;
    DWORD cookie;
};

struct ClassTable {
    std::mutex mutex;
    std::vector<Registration> registrations;
    std::vector<CLSID> missing; // test switch
    DWORD nextCookie = 1;
};

ClassTable& Table() {
    static ClassTable* table = new ClassTable; // lives for the process, like the registrations
    return *table;
}

void ResetMissing() {
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    t.missing.clear();
}

} // namespace

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD,
                              LPDWORD lpdwRegister) {
    if (!pUnk || !lpdwRegister) return E_INVALIDARG;
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    return platform::GuardEntry([&] {
        t.registrations.push_back({rclsid, pUnk, dwClsContext, t.nextCookie});
        pUnk->AddRef(); // once the table holds it
        *lpdwRegister = t.nextCookie++;
        return S_OK;
    });
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
    IUnknown* object = nullptr;
    {
        ClassTable& t = Table();
        std::lock_guard lock(t.mutex);
        auto it = std::find_if(t.registrations.begin(), t.registrations.end(),
                               [&](const Registration& r) { return r.cookie == dwRegister; });
        if (it == t.registrations.end()) return CO_E_OBJNOTREG;
        object = it->object;
        t.registrations.erase(it);
    }
    object->Release(); // outside the lock: the object may revoke or register in its destructor
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO*, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!platform::com::IsInitializedOnThisThread()) return CO_E_NOTINITIALIZED;
    IUnknown* object = nullptr;
    {
        ClassTable& t = Table();
        std::lock_guard lock(t.mutex);
        if (std::find(t.missing.begin(), t.missing.end(), rclsid) != t.missing.end())
            return REGDB_E_CLASSNOTREG;
        for (auto it = t.registrations.rbegin(); it != t.registrations.rend(); ++it) {
            if (it->clsid == rclsid && (it->context & dwClsContext)) {
                object = it->object;
                object->AddRef();
                break;
            }
        }
    }
    if (!object && rclsid == CLSID_StdComponentCategoriesMgr && (dwClsContext & CLSCTX_INPROC_SERVER))
        return platform::com::detail::GetCategoriesManagerClassObject(riid, ppv);
    if (!object) return platform::com::detail::GetRegisteredClassObject(rclsid, dwClsContext, riid, ppv);
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    void* factory = nullptr;
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, &factory);
    if (FAILED(hr)) return hr;
    auto* classFactory = static_cast<IClassFactory*>(factory);
    // A factory of a library whose objects let exceptions out does not take the caller down.
    hr = platform::GuardEntry([&] { return classFactory->CreateInstance(pUnkOuter, riid, ppv); });
    classFactory->Release();
    if (FAILED(hr)) *ppv = nullptr;
    return hr;
}

HRESULT OleRun(LPUNKNOWN pUnknown) {
    if (!pUnknown) return E_INVALIDARG;
    void* runnable = nullptr;
    if (FAILED(pUnknown->QueryInterface(IID_IRunnableObject, &runnable))) return S_OK;
    auto* object = static_cast<IRunnableObject*>(runnable);
    const HRESULT hr = object->Run(nullptr);
    object->Release();
    return hr;
}

namespace platform::com {

void SetClassMissing(REFCLSID clsid, bool missing) {
    static const bool registered = (platform::testing::RegisterReset(&ResetMissing), true);
    (void)registered;
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = std::find(t.missing.begin(), t.missing.end(), clsid);
    if (missing && it == t.missing.end()) t.missing.push_back(clsid);
    if (!missing && it != t.missing.end()) t.missing.erase(it);
}

} // namespace platform::com
