#include "tools/pagehost/script_array.h"

#include "platform/com/object.h"
#include "platform/com/typeinfo.h"
#include "platform/com/variant.h"

#include <new>
#include <string>

namespace pagehost {
namespace {

// Element i has the member id i + 1 (id 0 is an object's default value) and the name "i".
class ScriptArray final : public platform::com::Object<IDispatch, platform::com::TypeInfoWithoutCode> {
public:
    explicit ScriptArray(size_t count) : values_(count) {
        for (VARIANT& v : values_)
            VariantInit(&v);
    }
    ~ScriptArray() override {
        for (VARIANT& v : values_)
            VariantClear(&v);
    }
    VARIANT& At(size_t i) { return values_[i]; }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_INVALIDARG;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info) return E_INVALIDARG;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        AddRef();
        *info = this;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return Find(names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
        if (params && params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
        if (id < 1 || static_cast<size_t>(id) > values_.size()) return DISP_E_MEMBERNOTFOUND;
        if (!result) return S_OK;
        VariantInit(result);
        return VariantCopy(result, &values_[static_cast<size_t>(id) - 1]);
    }

    // ITypeInfo: a dispatch type of variables only.
    HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** out) override {
        if (!out) return E_INVALIDARG;
        auto* a = new (std::nothrow) TYPEATTR{};
        if (!a) return E_OUTOFMEMORY;
        a->memidConstructor = MEMBERID_NIL;
        a->memidDestructor = MEMBERID_NIL;
        a->typekind = TKIND_DISPATCH;
        a->cVars = static_cast<WORD>(values_.size());
        a->cbSizeVft = 7 * sizeof(void*);
        a->cbAlignment = alignof(void*);
        a->wTypeFlags = TYPEFLAG_FDISPATCHABLE;
        *out = a;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT, FUNCDESC** out) override {
        if (out) *out = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetVarDesc(UINT index, VARDESC** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        if (index >= values_.size()) return TYPE_E_ELEMENTNOTFOUND;
        auto* d = new (std::nothrow) VARDESC{};
        if (!d) return E_OUTOFMEMORY;
        d->memid = static_cast<MEMBERID>(index) + 1;
        d->elemdescVar.tdesc.vt = VT_VARIANT;
        d->varkind = VAR_DISPATCH;
        *out = d;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) override {
        if (!names || !count) return E_INVALIDARG;
        *count = 0;
        if (memid < 1 || static_cast<size_t>(memid) > values_.size()) return TYPE_E_ELEMENTNOTFOUND;
        if (max == 0) return S_OK;
        const std::string text = std::to_string(memid - 1);
        const std::u16string wide(text.begin(), text.end());
        names[0] = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        *count = names[0] ? 1 : 0;
        return names[0] ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT, HREFTYPE*) override {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT, INT*) override { return TYPE_E_ELEMENTNOTFOUND; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
        return Find(names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* context,
                                               BSTR* file) override {
        if (doc) *doc = nullptr;
        if (context) *context = 0;
        if (file) *file = nullptr;
        if (!name) return S_OK;
        UINT count = 0;
        return GetNames(memid, name, 1, &count);
    }
    HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE, ITypeInfo** out) override {
        if (out) *out = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** out, UINT* index) override {
        if (out) *out = nullptr;
        if (index) *index = 0;
        return E_NOTIMPL;
    }
    void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* a) override { delete a; }
    void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC*) override {}
    void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC* d) override { delete d; }

private:
    // Names are element numbers in decimal.
    HRESULT Find(LPOLESTR* names, UINT count, DISPID* ids) const {
        if (!names || !ids) return E_INVALIDARG;
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            size_t value = 0;
            const OLECHAR* p = names[i];
            bool digits = p && *p;
            for (; digits && *p; ++p) {
                digits = *p >= u'0' && *p <= u'9' && value < values_.size();
                value = value * 10 + static_cast<size_t>(*p - u'0');
            }
            if (digits && value < values_.size() && i == 0)
                ids[i] = static_cast<DISPID>(value) + 1;
            else
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }

    std::vector<VARIANT> values_;
};

} // namespace

HRESULT CreateScriptArray(const std::vector<VARIANT>& values, IDispatch** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (values.size() > kMaxScriptArrayLength) return E_INVALIDARG;
    auto* array = new (std::nothrow) ScriptArray(values.size());
    if (!array) return E_OUTOFMEMORY;
    for (size_t i = 0; i < values.size(); ++i) {
        const HRESULT hr = VariantCopy(&array->At(i), &values[i]);
        if (FAILED(hr)) {
            array->Release();
            return hr;
        }
    }
    *result = array;
    return S_OK;
}

} // namespace pagehost
