// A small COM object for tests: counts its references and can answer IDispatch with a default
// value (DISPID_VALUE), so that ownership rules and default-property conversions show.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace test_support {

class CountedObject final : public platform::com::Implements<IDispatch> {
public:
    // Starts with one reference, the test's own.
    ULONG refs = 1;
    bool deleted = false;
    VARIANT value{}; // what DISPID_VALUE answers; VT_EMPTY answers DISP_E_MEMBERNOTFOUND

    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // The test owns the memory; reaching 0 only marks the object.
    ULONG STDMETHODCALLTYPE Release() override {
        if (--refs == 0) deleted = true;
        return refs;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || value.vt == VT_EMPTY)
            return DISP_E_MEMBERNOTFOUND;
        return VariantCopy(result, &value);
    }
};

} // namespace test_support
