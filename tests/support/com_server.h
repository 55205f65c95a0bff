// Stand-ins for the tests of in-process COM servers and of the objects they talk to: a fixture
// that runs each test in an apartment, an export of a server library run with the library loaded
// for the call only, and a dispatch object without type information or names for sinks and
// strangers that answer only Invoke.
#pragma once

#include "platform/com/class_store.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"
#include "platform/win32/modules.h"

#include <gtest/gtest.h>

namespace wq5test {

// DllRegisterServer, DllUnregisterServer and the like; E_FAIL when the library or the export is
// missing.
inline HRESULT RunServerExport(const char* module, const char* name) {
    HMODULE library = LoadLibraryA(module);
    if (!library) return E_FAIL;
    using ExportFn = HRESULT (*)();
    auto fn = reinterpret_cast<ExportFn>(GetProcAddress(library, name));
    const HRESULT hr = fn ? fn() : E_FAIL;
    FreeLibrary(library);
    return hr;
}

// COM initialised around each test; the libraries no object holds any more are freed after it.
class ApartmentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override {
        CoFreeUnusedLibraries();
        CoUninitialize();
    }
};

// No type information (a count of 0) and no names; what derives answers Invoke.
class DispatchStub : public platform::com::Object<IDispatch> {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
};

} // namespace wq5test
