// The module of a server library: its object map (the classes it creates), one cached class factory
// per class, the lock count that DllCanUnloadNow reads, and registration through the registrar
// scripts in the library's REGISTRY resources.
//
// A library constructs one Module at namespace scope and forwards its exports to it:
//
//     const platform::atl::ObjectEntry kObjects[] = {
//         {&CLSID_Viewer, &platform::atl::CreateInstance<Viewer>, 101},
//     };
//     platform::atl::Module g_module(kObjects, &kLibrary);
//     extern "C" HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }
//
// Every object of the library counts as a lock while it lives (ObjectRoot), and so does every
// reference to a class factory beyond the module's own, and every LockServer(TRUE).
#pragma once

#include "platform/com/activation.h"
#include "platform/com/dispatch_table.h"

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform::atl {

// Makes an object of the class, aggregated into outer when it is not null.
using CreateFunction = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);

struct ObjectEntry {
    const CLSID* clsid;
    CreateFunction create;
    WORD registryResource; // the REGISTRY resource holding its registrar script; 0 for none
};

class Module {
public:
    // typeLibrary: registered after the scripts (RegisterTypeLib, for the current user), or null.
    explicit Module(std::span<const ObjectEntry> objects, const com::DispatchLibrary* typeLibrary = nullptr);
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module();

    // The module constructed in this library (objects made without one count no locks).
    static Module& Current();

    HINSTANCE Instance() const;
    // The library's full path.
    std::string FileName() const;

    LONG Lock() noexcept { return ++locks_; }
    LONG Unlock() noexcept { return --locks_; }
    LONG LockCount() const noexcept { return locks_.load(); }

    // The cached factory of an object-map class; CLASS_E_CLASSNOTAVAILABLE for another class.
    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
    // S_OK without locks, else S_FALSE.
    HRESULT CanUnloadNow() const { return locks_.load() == 0 ? S_OK : S_FALSE; }

    // Each class's script in map order, then the type library; the first failure is returned.
    HRESULT RegisterServer();
    // Each class's script in removal mode; the type library stays registered.
    HRESULT UnregisterServer();
    // Runs the script of one REGISTRY resource with MODULE and Module_Raw set to FileName().
    HRESULT UpdateRegistryFromResource(WORD resource, bool registering);

private:
    class Factory;
    std::span<const ObjectEntry> objects_;
    const com::DispatchLibrary* typeLibrary_;
    std::atomic<LONG> locks_{0};
    std::vector<std::unique_ptr<Factory>> factories_;
};

// Counting, aggregation and the module lock under every object of a library. The object tells
// which interface answers an id (FindInterfacePointer); IUnknown is the object's identity.
class ObjectRoot {
public:
    ObjectRoot(const ObjectRoot&) = delete;
    ObjectRoot& operator=(const ObjectRoot&) = delete;

    // The object's own answers (the non-delegating unknown of an aggregated object).
    HRESULT InternalQueryInterface(REFIID riid, void** ppv);
    ULONG InternalAddRef() noexcept { return ++refs_; }
    ULONG InternalRelease();

    // The outer object when aggregated, else null.
    IUnknown* Outer() const noexcept { return outer_; }
    // What this object's interfaces count on and answer through: the outer object or itself.
    IUnknown* ControllingUnknown();
    IUnknown* InnerUnknown() noexcept { return &inner_; }

    // Called once after construction, before the creator's first query; a failure discards the
    // object.
    virtual HRESULT FinalConstruct() { return S_OK; }

    template <class T> friend HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv);

protected:
    ObjectRoot();
    virtual ~ObjectRoot();
    virtual void* FindInterfacePointer(REFIID riid) = 0; // null when no interface answers
    virtual IUnknown* Identity() = 0;

    // The IUnknown methods of every interface of the object.
    HRESULT OuterQueryInterface(REFIID riid, void** ppv) {
        return outer_ ? outer_->QueryInterface(riid, ppv) : InternalQueryInterface(riid, ppv);
    }
    ULONG OuterAddRef() { return outer_ ? outer_->AddRef() : InternalAddRef(); }
    ULONG OuterRelease() { return outer_ ? outer_->Release() : InternalRelease(); }

private:
    struct Inner final : IUnknown {
        ObjectRoot* root;
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
            return root->InternalQueryInterface(riid, ppv);
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return root->InternalAddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return root->InternalRelease(); }
    };
    std::atomic<ULONG> refs_{0};
    IUnknown* outer_ = nullptr;
    Inner inner_;
};

// The IUnknown methods of every interface of an object over Bases and Core: answered by the
// object, or by its outer object when it is aggregated. Core is constructed from the arguments.
template <class Core, class... Bases> class Delegating : public ObjectRoot, public Bases..., public Core {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        return OuterQueryInterface(riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return OuterAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return OuterRelease(); }

protected:
    template <class... Args> explicit Delegating(Args&&... args) : Core(std::forward<Args>(args)...) {}
};

// A plain object of the library over its interface list (as platform::com::Object has it).
template <class... Parts> class ComObject : public Delegating<com::Implements<Parts...>> {
protected:
    void* FindInterfacePointer(REFIID riid) override { return this->FindInterface(riid); }
    IUnknown* Identity() override { return this->ObjectIdentity(); }
};

// The create function of the object map: a new T, aggregated into outer (which then must ask for
// IUnknown: CLASS_E_NOAGGREGATION otherwise).
template <class T> HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    T* object = new T;
    ObjectRoot* root = object;
    root->outer_ = outer;
    root->InternalAddRef(); // held over FinalConstruct
    HRESULT hr = root->FinalConstruct();
    if (SUCCEEDED(hr)) {
        if (outer) {
            *ppv = root->InnerUnknown();
            root->InternalAddRef();
        } else {
            hr = root->InternalQueryInterface(riid, ppv);
        }
    }
    root->InternalRelease();
    return hr;
}

} // namespace platform::atl
