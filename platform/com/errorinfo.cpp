#include "platform/com/errorinfo.h"

#include "platform/base/entry_guard.h"
#include "platform/com/com_ptr.h"
#include "platform/com/object.h"
#include "platform/testing/seams.h"

#include <string>

namespace {

class ErrorInfo final : public platform::com::Object<IErrorInfo, ICreateErrorInfo> {
public:
    HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) override {
        if (!pGUID) return E_INVALIDARG;
        *pGUID = guid_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* out) override { return Give(source_, out); }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* out) override { return Give(description_, out); }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* out) override { return Give(helpFile_, out); }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* out) override {
        if (!out) return E_INVALIDARG;
        *out = helpContext_;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetGUID(REFGUID rguid) override {
        guid_ = rguid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR s) override { return Keep(s, &source_); }
    HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR s) override { return Keep(s, &description_); }
    HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR s) override { return Keep(s, &helpFile_); }
    HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD context) override {
        helpContext_ = context;
        return S_OK;
    }

private:
    // A text that was never set reads as null, as on the platform.
    struct Text {
        bool set = false;
        std::u16string value;
    };
    static HRESULT Give(const Text& text, BSTR* out) {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        if (!text.set) return S_OK;
        *out = SysAllocStringLen(text.value.data(), static_cast<UINT>(text.value.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT Keep(LPOLESTR s, Text* text) {
        text->set = s != nullptr;
        text->value = s ? s : u"";
        return S_OK;
    }

    GUID guid_ = GUID_NULL;
    Text source_, description_, helpFile_;
    DWORD helpContext_ = 0;
};

thread_local IErrorInfo* t_error = nullptr;

void ResetThreadError() {
    if (IErrorInfo* old = t_error) {
        t_error = nullptr;
        old->Release();
    }
}

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
    if (!pperrinfo) return E_INVALIDARG;
    *pperrinfo = nullptr;
    return platform::GuardEntry([&] {
        *pperrinfo = new ErrorInfo;
        return S_OK;
    });
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* perrinfo) {
    static const bool registered = (platform::testing::RegisterReset(&ResetThreadError), true);
    (void)registered;
    if (perrinfo) perrinfo->AddRef();
    IErrorInfo* old = t_error;
    t_error = perrinfo;
    if (old) old->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** pperrinfo) {
    if (!pperrinfo) return E_INVALIDARG;
    *pperrinfo = t_error;
    t_error = nullptr;
    return *pperrinfo ? S_OK : S_FALSE;
}

namespace platform::com {

HRESULT ReportError(HRESULT hr, REFGUID iid, const OLECHAR* source, const OLECHAR* description,
                    const OLECHAR* helpFile, DWORD helpContext) {
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.ReleaseAndGetAddressOf()))) return hr;
    create->SetGUID(iid);
    create->SetSource(const_cast<LPOLESTR>(source));
    create->SetDescription(const_cast<LPOLESTR>(description));
    create->SetHelpFile(const_cast<LPOLESTR>(helpFile));
    create->SetHelpContext(helpContext);
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(create.As(IID_IErrorInfo, &info))) SetErrorInfo(0, info.Get());
    return hr;
}

} // namespace platform::com
