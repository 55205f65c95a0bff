// An IDispatch without type information that may answer one more interface id: the event sinks
// of hosts (advised to a control's event interface, reached by dispatch id) and objects that give
// their own names. A derived class implements Invoke, and GetIDsOfNames when it has names.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace platform::com {

// IDispatch's type information and names for an object that has none (GetIDsOfNames may be
// overridden by one that gives its own names); listed among an object's interfaces.
class NamelessDispatch : public IDispatch {
public:
    using ComInterface = IDispatch;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_INVALIDARG;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
        if (out) *out = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
        if (ids)
            for (UINT i = 0; i < count; ++i)
                ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }

protected:
    NamelessDispatch() = default;
    ~NamelessDispatch() = default;
};

class DispatchSink : public Object<NamelessDispatch> {
public:
    explicit DispatchSink(const IID& also = IID_IDispatch) : also_(also) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv && riid == also_) {
            AddRef();
            *ppv = static_cast<IDispatch*>(this);
            return S_OK;
        }
        return Object::QueryInterface(riid, ppv);
    }

private:
    IID also_;
};

} // namespace platform::com
