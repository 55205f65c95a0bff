/*
 * Checks how class factories are registered, found, shadowed and revoked, and how OleRun treats
 * objects with and without IRunnableObject. Factories and products live on the stack and count
 * their references, so the counts show what activation keeps and what it gives back. The
 * activation test is one long sequence in which each step relies on the registrations and thread
 * state left by the one before. Registrations outlast a single call, so they must be revoked
 * before the factories go out of scope.
 */
#include "platform/com/activation.h"

#include "platform/com/objbase.h"
#include "platform/com/object.h"
#include "platform/testing/seams.h"

#include "counted_object.h"

#include <gtest/gtest.h>

namespace {

using test_support::CountedObject;

// {0F6B1E2A-95C4-4D0C-8A61-2C3E4B5A6D01}
constexpr CLSID CLSID_Widget{0x0F6B1E2A, 0x95C4, 0x4D0C, {0x8A, 0x61, 0x2C, 0x3E, 0x4B, 0x5A, 0x6D, 0x01}};
// {0F6B1E2A-95C4-4D0C-8A61-2C3E4B5A6D02}
constexpr CLSID CLSID_Nothing{0x0F6B1E2A, 0x95C4, 0x4D0C, {0x8A, 0x61, 0x2C, 0x3E, 0x4B, 0x5A, 0x6D, 0x02}};

// Hands out one object and counts what it was asked for.
class WidgetFactory final : public platform::com::Implements<IClassFactory> {
public:
    // The product is borrowed without a reference, so it must outlive the factory.
    explicit WidgetFactory(IDispatch* product) : product_(product) {}
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Never deletes, as the factory is a local of the test. The count is only there to be read.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        ++created;
        if (outer) return CLASS_E_NOAGGREGATION;
        // QueryInterface adds the reference the caller will own, and its failure for an interface
        // the product lacks becomes the result of the creation.
        return product_->QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    // Starts at 1 for the test itself, so a count of 1 means that nobody else holds the factory.
    ULONG refs = 1;
    int created = 0;

private:
    IDispatch* product_;
};

class Runnable final : public platform::com::StaticObject<IRunnableObject> {
public:
    HRESULT STDMETHODCALLTYPE GetRunningClass(LPCLSID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Run(LPBINDCTX) override {
        running = true;
        return S_OK;
    }
    BOOL STDMETHODCALLTYPE IsRunning() override { return running; }
    HRESULT STDMETHODCALLTYPE LockRunning(BOOL, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetContainedObject(BOOL) override { return S_OK; }
    bool running = false;
};

TEST(CoCreateInstance, CreatesRegisteredClassesOnly) {
    CountedObject product;
    WidgetFactory factory(&product);
    DWORD cookie = 0;
    ASSERT_EQ(
        CoRegisterClassObject(CLSID_Widget, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
        S_OK);
    EXPECT_EQ(factory.refs, 2u); // the table keeps one

    // A non-null start value shows that a failing call really clears the out pointer.
    void* p = reinterpret_cast<void*>(1);
    // COM must be initialised on the calling thread.
    EXPECT_EQ(CoCreateInstance(CLSID_Widget, nullptr, CLSCTX_ALL, IID_IUnknown, &p), CO_E_NOTINITIALIZED);
    EXPECT_EQ(p, nullptr);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);

    ASSERT_EQ(CoCreateInstance(CLSID_Widget, nullptr, CLSCTX_ALL, IID_IDispatch, &p), S_OK);
    EXPECT_EQ(p, static_cast<IDispatch*>(&product));
    // One reference belongs to the test and one to p.
    EXPECT_EQ(product.refs, 2u);
    static_cast<IDispatch*>(p)->Release();
    EXPECT_EQ(factory.refs, 2u); // the factory reference of the call is gone again

    // The first two cases fail at the lookup: a class registered in-process is not found when only
    // a local server is asked for. The last two reach the factory, and its error comes back
    // unchanged.
    struct Case {
        const char* what;
        CLSID clsid;
        DWORD context;
        REFIID iid;
        IUnknown* outer;
        HRESULT hr;
    } cases[] = {
        {"unregistered", CLSID_Nothing, CLSCTX_ALL, IID_IUnknown, nullptr, REGDB_E_CLASSNOTREG},
        {"other context", CLSID_Widget, CLSCTX_LOCAL_SERVER, IID_IUnknown, nullptr, REGDB_E_CLASSNOTREG},
        {"interface the object lacks", CLSID_Widget, CLSCTX_INPROC_SERVER, IID_IClassFactory, nullptr,
         E_NOINTERFACE},
        {"aggregation", CLSID_Widget, CLSCTX_ALL, IID_IUnknown, &product, CLASS_E_NOAGGREGATION},
    };
    for (const Case& c : cases) {
        p = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(c.clsid, c.outer, c.context, c.iid, &p), c.hr) << c.what;
        EXPECT_EQ(p, nullptr) << c.what;
    }

    // A test can make the class look missing; the switch is reset with the seams.
    platform::com::SetClassMissing(CLSID_Widget, true);
    // The registration is still in place, yet both ways of reaching the class report it as
    // unregistered.
    EXPECT_EQ(CoCreateInstance(CLSID_Widget, nullptr, CLSCTX_ALL, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoGetClassObject(CLSID_Widget, CLSCTX_ALL, nullptr, IID_IClassFactory, &p),
              REGDB_E_CLASSNOTREG);
    platform::testing::ResetAll();
    ASSERT_EQ(CoInitialize(nullptr), S_OK); // the reset uninitialised the thread
    // Works without registering again, so the reset cleared the switch but kept the class table.
    ASSERT_EQ(CoCreateInstance(CLSID_Widget, nullptr, CLSCTX_ALL, IID_IUnknown, &p), S_OK);
    static_cast<IUnknown*>(p)->Release();

    // A later registration shadows the earlier one until it is revoked.
    CountedObject other;
    WidgetFactory second(&other);
    DWORD cookie2 = 0;
    ASSERT_EQ(
        CoRegisterClassObject(CLSID_Widget, &second, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie2),
        S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_Widget, nullptr, CLSCTX_ALL, IID_IUnknown, &p), S_OK);
    // Both factories are registered under the same class id, so the product tells which one
    // answered.
    EXPECT_EQ(p, static_cast<IUnknown*>(&other));
    static_cast<IUnknown*>(p)->Release();
    EXPECT_EQ(CoRevokeClassObject(cookie2), S_OK);
    EXPECT_EQ(second.refs, 1u);
    // A cookie is good for one revocation; using it again is an error.
    EXPECT_EQ(CoRevokeClassObject(cookie2), CO_E_OBJNOTREG);

    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_Widget, nullptr, CLSCTX_ALL, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
    // Back at 1, so the table holds no pointer to a factory that is about to leave scope.
    EXPECT_EQ(factory.refs, 1u);
    EXPECT_EQ(product.refs, 1u);
    // Pairs with the second CoInitialize, as the reset already undid the first.
    CoUninitialize();
}

TEST(OleRun, RunsRunnableObjectsAndAcceptsOthers) {
    Runnable runnable;
    EXPECT_EQ(OleRun(&runnable), S_OK);
    EXPECT_TRUE(runnable.running);
    CountedObject plain;
    // An object without IRunnableObject counts as running already, so this succeeds, and the
    // unchanged count shows that no reference was left behind.
    EXPECT_EQ(OleRun(&plain), S_OK);
    EXPECT_EQ(plain.refs, 1u);
    EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
}

} // namespace
