// A tiny in-process server, built as the shared object "x.ocx": one class whose objects answer
// IPersist with the class id, and the two exports a server library has.
#include "platform/com/activation.h"
#include "platform/com/object.h"
#include "platform/com/persist.h"

#include <atomic>

namespace {

// {6B1E2A40-3C5D-4E7F-8091-A2B3C4D5E6F7}
constexpr CLSID kServedClass{0x6B1E2A40, 0x3C5D, 0x4E7F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};

// Served's constructor and destructor keep this count of live objects, and DllCanUnloadNow reads
// it.
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

class Served final : public platform::com::Object<IPersist> {
public:
    Served() { ++g_objects; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = kServedClass;
        return S_OK;
    }

private:
    // Private, so outside code can end an object only through Release and cannot put one on the
    // stack.
    ~Served() override { --g_objects; }
};

class Factory final : public platform::com::StaticObject<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        Served* object = new Served;
        const HRESULT hr = object->QueryInterface(riid, ppv);
        // QueryInterface has taken the caller's reference, so this drops the one from creation.
        // When riid is not supported it is the last one, and the object goes away and g_objects
        // falls back.
        object->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        // Calls must be paired: after one TRUE g_locks is 1, and DllCanUnloadNow answers S_FALSE
        // even with no object alive.
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }
};

Factory g_factory;

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                                            LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (clsid != kServedClass) return CLASS_E_CLASSNOTAVAILABLE;
    // The factory is static and adds nothing to g_objects, so a client that holds only the factory
    // needs LockServer to keep the library loaded.
    return g_factory.QueryInterface(riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}
