/*
 * Serves COM classes from a library: a class request finds its table entry by CLSID and gets that
 * entry's cached factory, which creates objects through the entry's function. Factories held by
 * clients, server locks and live objects all take locks on the one Module, which the last two
 * members reach through a file-wide pointer that its constructor sets. Registration runs a script
 * resource per entry, then registers the type library. ObjectRoot supplies identity and reference
 * counting, choosing between its own and an outer object's when aggregated.
 */
#include "platform/atl/module.h"

#include "platform/atl/registrar.h"
#include "platform/atl/window.h"
#include "platform/com/class_store.h"
#include "platform/com/typelib_registry.h"
#include "platform/com/utf16.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

namespace platform::atl {
namespace {
Module* g_current = nullptr;
// Only the address matters: Instance() uses it to find the library that contains this code.
const char kModuleMarker = 0;
} // namespace

// The cached factory of one class: it lives as long as the module; while anybody but the module
// holds it, the module counts a lock.
class Module::Factory final : public IClassFactory {
public:
    Factory(Module& module, const ObjectEntry& entry) : module_(module), entry_(entry) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        const ULONG n = ++refs_;
        if (n == 1) module_.Lock();
        // The first outside AddRef makes refs_ 1, locks the module and returns 2; the matching
        // Release returns to 0, unlocks and returns 1, deleting nothing.
        return n + 1; // the module's own reference
    }
    ULONG STDMETHODCALLTYPE Release() override {
        if (refs_.load() == 0) return 1;
        const ULONG n = --refs_;
        if (n == 0) module_.Unlock();
        return n + 1;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        return entry_.create(outer, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        lock ? module_.Lock() : module_.Unlock();
        return S_OK;
    }

    const ObjectEntry& Entry() const { return entry_; }

private:
    Module& module_;
    // A reference into the object table, so the table must outlive the factory.
    const ObjectEntry& entry_;
    std::atomic<ULONG> refs_{0};
};

Module::Module(std::span<const ObjectEntry> objects, const com::DispatchLibrary* typeLibrary)
    : objects_(objects), typeLibrary_(typeLibrary), factories_(objects.size()) {
    g_current = this;
}

Module::~Module() {
    // The window classes of the bases name a procedure of this library, which is going away.
    CWindowImplBase::UnregisterClasses();
    // A Module constructed later may have taken the pointer over; it then stays current.
    if (g_current == this) g_current = nullptr;
}

Module& Module::Current() {
    // A Module must exist before this is called.
    return *g_current;
}

HINSTANCE Module::Instance() const {
    HMODULE module = nullptr;
    // The unchanged-refcount flag means the caller owes no FreeLibrary for this handle.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &kModuleMarker, &module);
    return module;
}

std::string Module::FileName() const {
    char path[2048];
    const DWORD n = GetModuleFileNameA(Instance(), path, sizeof path);
    // A truncated path makes the call return the full buffer size, 2048, so both truncation and
    // failure (0) give an empty string.
    return std::string(path, n < sizeof path ? n : 0);
}

HRESULT Module::GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (*objects_[i].clsid != clsid) continue;
        // Slot i belongs to entry i and is filled on the first request for that class.
        if (!factories_[i]) factories_[i] = std::make_unique<Factory>(*this, objects_[i]);
        return factories_[i]->QueryInterface(riid, ppv);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT Module::UpdateRegistryFromResource(WORD resource, bool registering) {
    const HINSTANCE instance = Instance();
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(resource), "REGISTRY");
    if (!found) return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
    HGLOBAL data = LoadResource(instance, found);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) return E_FAIL;
    // Resource data carries no terminating null, so its size bounds the script.
    const std::string_view script(static_cast<const char*>(bytes), SizeofResource(instance, found));
    const std::string path = FileName();
    return RunRegistrarScript(script, {{"MODULE", path}, {"Module_Raw", path}}, registering);
}

HRESULT Module::RegisterServer() {
    for (const ObjectEntry& entry : objects_) {
        if (!entry.registryResource) continue;
        const HRESULT hr = UpdateRegistryFromResource(entry.registryResource, true);
        // The first failure ends registration; entries already processed stay registered.
        if (FAILED(hr)) return hr;
    }
    if (!typeLibrary_) return S_OK;
    ITypeLib* library = nullptr;
    HRESULT hr = typeLibrary_->GetTypeLib(&library);
    if (FAILED(hr)) return hr;
    const std::u16string path = com::Utf8ToUtf16(FileName());
    hr = RegisterTypeLibForUser(library, const_cast<LPOLESTR>(path.c_str()), nullptr);
    library->Release();
    return hr;
}

HRESULT Module::UnregisterServer() {
    for (const ObjectEntry& entry : objects_) {
        if (!entry.registryResource) continue;
        const HRESULT hr = UpdateRegistryFromResource(entry.registryResource, false);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

ObjectRoot::ObjectRoot() {
    inner_.root = this;
    if (g_current) g_current->Lock();
}

ObjectRoot::~ObjectRoot() {
    if (g_current) g_current->Unlock();
}

HRESULT ObjectRoot::InternalQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown) {
        // An aggregated object's own IUnknown is its inner one.
        *ppv = outer_ ? static_cast<IUnknown*>(&inner_) : Identity();
        // Counts on this object even when aggregated, since the outer object owns it through the
        // inner IUnknown; other interfaces count through OuterAddRef.
        InternalAddRef();
        return S_OK;
    }
    *ppv = FindInterfacePointer(riid);
    if (!*ppv) return E_NOINTERFACE;
    OuterAddRef();
    return S_OK;
}

ULONG ObjectRoot::InternalRelease() {
    // The count is kept in a local because refs_ is gone after the delete.
    const ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
}

IUnknown* ObjectRoot::ControllingUnknown() {
    // Returned without adding a reference.
    return outer_ ? outer_ : Identity();
}

} // namespace platform::atl
