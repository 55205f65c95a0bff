// What every simple (not composite) moniker of this system answers alike: it is not kept in
// streams (nothing in the system keeps one), reduces to itself, has no parts, no inverse and no
// relative paths, and is not composed with others.
#pragma once

#include "platform/com/moniker.h"
#include "platform/com/object.h"

namespace platform::com {

class SimpleMoniker : public Object<IMoniker> {
public:
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker** reduced) override {
        if (!reduced) return E_POINTER;
        AddRef();
        *reduced = this;
        return MK_S_REDUCED_TO_SELF;
    }
    HRESULT STDMETHODCALLTYPE ComposeWith(IMoniker*, BOOL, IMoniker** composite) override {
        if (composite) *composite = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Enum(BOOL, IEnumMoniker** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Inverse(IMoniker** out) override {
        if (out) *out = nullptr;
        return MK_E_NOINVERSE;
    }
    HRESULT STDMETHODCALLTYPE RelativePathTo(IMoniker*, IMoniker** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }

protected:
    ~SimpleMoniker() override = default;
};

} // namespace platform::com
