/*
 * Describes a COM object's class at run time, without a registered type library entry for the
 * coclass itself. CreateClassInfo builds a small ITypeInfo over one or two dispatch tables: the
 * dual interface, and for a control its events. A host reads the number of interfaces from the
 * type attributes, turns an index into a reference, and gets from that reference the type
 * information of the table behind it. Questions about members are answered with "not found", since
 * those belong to the interfaces.
 */
#include "platform/atl/classinfo.h"

#include "platform/atl/module.h"
#include "platform/com/bstr.h"

#include <new>

namespace platform::atl {
namespace {

class ClassInfo final : public ComObject<com::TypeInfoWithoutCode> {
public:
    // events null: a plain object's coclass, its dual interface alone and no control flag.
    ClassInfo(REFCLSID clsid, const com::DispatchTable& dual, const com::DispatchTable* events)
        : clsid_(clsid), tables_{&dual, events}, count_(events ? 2u : 1u) {}

    HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** out) override {
        if (!out) return E_INVALIDARG;
        // Allocated with new here and deleted in ReleaseTypeAttr, so a caller has to hand the
        // block back there.
        auto* a = new (std::nothrow) TYPEATTR{};
        if (!a) return E_OUTOFMEMORY;
        a->guid = clsid_;
        a->memidConstructor = MEMBERID_NIL;
        a->memidDestructor = MEMBERID_NIL;
        a->typekind = TKIND_COCLASS;
        a->cImplTypes = static_cast<WORD>(count_);
        // Two interfaces mark a control; with one, TYPEFLAG_FCONTROL stays off.
        a->wTypeFlags = TYPEFLAG_FCANCREATE | (count_ == 2 ? TYPEFLAG_FCONTROL : 0);
        // A dual table without a library leaves the version at 0.0 from the zeroed structure.
        if (const com::DispatchLibrary* library = tables_[0]->Library()) {
            a->wMajorVerNum = library->Major();
            a->wMinorVerNum = library->Minor();
        }
        a->tdescAlias.vt = VT_EMPTY;
        *out = a;
        return S_OK;
    }
    void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }
    HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* out) override {
        if (!out) return E_INVALIDARG;
        // The index itself serves as the reference, which lets GetRefTypeInfo use it directly on
        // tables_.
        if (index >= count_) return TYPE_E_ELEMENTNOTFOUND;
        *out = index;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* flags) override {
        if (!flags) return E_INVALIDARG;
        // Index 0 is the default interface; index 1 is the default source, which the object calls
        // on its sinks and does not implement itself.
        if (index >= count_) return TYPE_E_ELEMENTNOTFOUND;
        *flags = index == 0 ? IMPLTYPEFLAG_FDEFAULT : IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE ref, ITypeInfo** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        // For a plain object count_ is 1, so reference 1 is refused here and the null events
        // pointer is never followed.
        if (ref >= count_) return TYPE_E_ELEMENTNOTFOUND;
        return tables_[ref]->GetTypeInfo(out);
    }
    HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* context,
                                               BSTR* helpFile) override {
        if (memid != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
        if (name) *name = nullptr; // coclasses carry no name of their own here
        if (doc) *doc = nullptr;
        if (context) *context = 0;
        if (helpFile) *helpFile = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** library, UINT* index) override {
        if (library) *library = nullptr;
        return E_NOTIMPL;
    }

    // A coclass has no members of its own.
    HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT, FUNCDESC** out) override {
        if (out) *out = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetVarDesc(UINT, VARDESC** out) override {
        if (out) *out = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetNames(MEMBERID, BSTR*, UINT, UINT* count) override {
        if (count) *count = 0;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Nothing to free, because GetFuncDesc never hands out a description; the same goes for
    // GetVarDesc and ReleaseVarDesc.
    void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC*) override {}
    void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC*) override {}

private:
    CLSID clsid_;
    // Borrowed pointers: both tables have to outlive this object. The second is null for a plain
    // object.
    const com::DispatchTable* tables_[2];
    UINT count_;
};

} // namespace

HRESULT CreateClassInfo(REFCLSID clsid, const com::DispatchTable& dual, const com::DispatchTable& events,
                        ITypeInfo** out) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) ClassInfo(clsid, dual, &events);
    // The nothrow form of new turns a lack of memory into this null, so no exception crosses the
    // COM boundary.
    if (!*out) return E_OUTOFMEMORY;
    (*out)->AddRef();
    return S_OK;
}

HRESULT CreateClassInfo(REFCLSID clsid, const com::DispatchTable& dual, ITypeInfo** out) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) ClassInfo(clsid, dual, nullptr);
    if (!*out) return E_OUTOFMEMORY;
    (*out)->AddRef();
    return S_OK;
}

} // namespace platform::atl
