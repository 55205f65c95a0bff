/*
 * Answers late-bound calls, and describes the same members as type information, from tables of
 * DispatchMember entries. Invoke finds an entry by id and kind, checks the shape of the arguments,
 * and passes a DispatchCall to the entry's thunk; the call object maps parameter numbers to the
 * reversed argument array and fills in defaults. Those checks must come first, because
 * DispatchCall does its index arithmetic without repeating them. Name lookup goes through a hash
 * index, and the type information and library objects read the tables directly. The index and both
 * kinds of object are made on first use and published through atomic pointers, so the tables must
 * not change afterwards.
 */
#include "platform/com/dispatch_table.h"

#include "platform/base/entry_guard.h"
#include "platform/com/errorinfo.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace platform::com {

namespace {

bool SameName(const OLECHAR* a, const OLECHAR* b) {
    // A null on either side never matches, not even another null, so entries without a name can be
    // compared without a check first.
    return a && b && u16icmp(a, b) == 0;
}

// FNV-1a over the lower-case form, so that names equal without case hash alike.
uint32_t FoldedHash(const OLECHAR* name) {
    // The name must not be null; Names skips unnamed members and GetIDsOfNames rejects a null
    // first name. The folding has to agree with u16icmp, since two names that are equal there but
    // hash apart would never be compared.
    uint32_t h = 2166136261u;
    for (; *name; ++name)
        h = (h ^ u16lower(*name)) * 16777619u;
    return h;
}

bool IsMissing(const VARIANT& v) {
    // Automation marks an omitted argument with this one error code. A VT_ERROR holding another
    // code is a real argument and is passed on.
    return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND;
}

BSTR Bstr(const OLECHAR* text) {
    return text ? SysAllocString(text) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DispatchCall

DispatchCall::DispatchCall(const DispatchMember& member, DISPPARAMS* params, VARIANT* result, UINT* argErr)
    : member_(member), params_(params), result_(result), argErr_(argErr) {
    // The subtraction relies on cArgs being at least cNamedArgs, which Invoke has checked. For
    // Item(2) = 5 with the value named, rgvarg is {5, 2}, so positional_ is 1 and value_ points at
    // rgvarg[0].
    UINT named = params_->cNamedArgs;
    positional_ = params_->cArgs - named;
    if (member_.IsPut()) {
        for (UINT n = 0; n < named; ++n)
            if (params_->rgdispidNamedArgs[n] == DISPID_PROPERTYPUT) value_ = &params_->rgvarg[n];
        // Without the named value, the last positional argument (rgvarg[named]) is the value.
        if (!value_ && positional_ > 0) {
            // Taking the value out of the positional count keeps it from also answering for an
            // index parameter. With {5, 2} and nothing named, value_ is rgvarg[0] and positional_
            // falls from 2 to 1, leaving the 2 for parameter 0.
            value_ = &params_->rgvarg[named];
            --positional_;
        }
    }
}

VARIANT* DispatchCall::Argument(UINT i) const {
    VARIANT* v = nullptr;
    // The last parameter of a put is its value, which was located in the constructor and is not
    // looked up by position.
    if (member_.IsPut() && i + 1 == member_.ArgumentCount()) {
        v = value_;
    } else {
        // Named arguments are tried before positional ones. With three arguments of which one is
        // named with id 2, rgvarg[0] is parameter 2, while parameters 0 and 1 are found from the
        // far end at rgvarg[2] and rgvarg[1].
        for (UINT n = 0; n < params_->cNamedArgs && !v; ++n)
            if (params_->rgdispidNamedArgs[n] == static_cast<DISPID>(i)) v = &params_->rgvarg[n];
        if (!v && i < positional_) v = &params_->rgvarg[params_->cArgs - 1 - i];
    }
    // An argument explicitly marked as missing is treated like one that was not passed, so both
    // end up in Default.
    return v && !IsMissing(*v) ? v : nullptr;
}

HRESULT DispatchCall::Fail(UINT i, HRESULT hr) {
    // Tells Invoke to return this code as it is; without the mark the failure would be reported as
    // an exception raised by the member.
    argumentFailed_ = true;
    if (argErr_) {
        // The failing argument's place in rgvarg.
        UINT index = 0;
        if (member_.IsPut() && i + 1 == member_.ArgumentCount()) {
            index = static_cast<UINT>(value_ ? value_ - params_->rgvarg : 0);
        } else {
            bool found = false;
            for (UINT n = 0; n < params_->cNamedArgs; ++n) {
                if (params_->rgdispidNamedArgs[n] == static_cast<DISPID>(i)) {
                    index = n;
                    found = true;
                }
            }
            // Callers expect an index into rgvarg, not a parameter number: with three positional
            // arguments, parameter 0 is reported as 2. An argument that was not passed has no
            // place there, and the index stays 0.
            if (!found && i < positional_) index = params_->cArgs - 1 - i;
        }
        *argErr_ = index;
    }
    return hr;
}

HRESULT DispatchCall::Default(UINT i, VARIANT* out, bool* owned) {
    const UINT count = member_.ArgumentCount();
    // Defaults belong to the trailing parameters. With four parameters and one default,
    // firstOptional is 3 and defaults[0] serves parameter 3.
    const UINT firstOptional = count - member_.defaultCount;
    if (i < firstOptional)
        return Fail(i, params_->cNamedArgs ? DISP_E_PARAMNOTOPTIONAL : DISP_E_BADPARAMCOUNT);
    const DispatchDefault& d = member_.defaults[i - firstOptional];
    *owned = false;
    switch (d.vt) {
    // A VT_ERROR default means optional without a value: the member receives the missing marker
    // and can tell that nothing was passed.
    case VT_ERROR:
        out->vt = VT_ERROR;
        out->scode = DISP_E_PARAMNOTFOUND;
        return S_OK;
    case VT_EMPTY:
        out->vt = VT_EMPTY;
        return S_OK;
    case VT_BSTR:
        out->vt = VT_BSTR;
        // A fresh string is allocated for each call, and owned tells the caller of this method to
        // clear it.
        out->bstrVal = SysAllocString(d.text ? d.text : u"");
        if (!out->bstrVal) return E_OUTOFMEMORY;
        *owned = true;
        return S_OK;
    case VT_BOOL:
        out->vt = VT_BOOL;
        out->boolVal = d.number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    default: {
        // Numeric defaults are kept as a double and converted to the declared type here, so a
        // default of 1 with VT_I4 arrives as the integer 1.
        VARIANT number;
        number.vt = VT_R8;
        number.dblVal = d.number;
        const HRESULT hr = VariantChangeType(out, &number, 0, d.vt);
        return FAILED(hr) ? Fail(i, hr) : S_OK;
    }
    }
}

HRESULT DispatchCall::Pass(UINT i, VARIANT* out, bool* owned) {
    *owned = false;
    // The copy is shallow: strings and pointers in it still belong to the caller's argument array,
    // so owned stays false and the copy must not be cleared.
    if (VARIANT* a = Argument(i)) {
        *out = *a;
        return S_OK;
    }
    return Default(i, out, owned);
}

HRESULT DispatchCall::Convert(UINT i, VARTYPE vt, VARIANT* out, bool* owned) {
    *owned = false;
    VARIANT* a = Argument(i);
    VARIANT fallback;
    VariantInit(&fallback);
    bool fallbackOwned = false;
    if (!a) {
        const HRESULT hr = Default(i, &fallback, &fallbackOwned);
        if (FAILED(hr)) return hr;
        a = &fallback;
    }
    // A matching value is borrowed with a shallow copy. An owned fallback cannot take this path,
    // because its string has to be freed here; it goes through the conversion below, which gives
    // out a copy of its own.
    if (a->vt == vt && !fallbackOwned) {
        *out = *a;
        return S_OK;
    }
    VariantInit(out);
    HRESULT hr = VariantChangeType(out, a, 0, vt);
    // Cleared before the result is checked, so the string is freed on failure too. Clearing also
    // resets its type to VT_EMPTY, which means the VT_ERROR test below can match only the missing
    // marker.
    if (fallbackOwned) VariantClear(&fallback);
    if (FAILED(hr)) {
        // A missing optional argument without a default cannot become a typed value.
        if (a == &fallback && fallback.vt == VT_ERROR) hr = DISP_E_PARAMNOTOPTIONAL;
        return Fail(i, hr);
    }
    *owned = true;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// DispatchTable

const DispatchMember* DispatchTable::Find(DISPID dispid, WORD flags) const {
    // flags is a mask, and the first entry that shares a bit with it wins. Flags of 0x3 (method or
    // property get) therefore match either kind, and table order decides between entries with the
    // same id.
    for (const DispatchMember& m : *this)
        if (m.dispid == dispid && (m.kind & flags)) return &m;
    return nullptr;
}

struct DispatchTable::NameIndex {
    // Holds only the hash and the position, so different names may share a hash; the lookup
    // compares the real names before accepting an entry.
    struct Entry {
        uint32_t hash;
        uint32_t member; // in table order among equal hashes
    };
    std::vector<Entry> entries;
};

const DispatchTable::NameIndex& DispatchTable::Names() const {
    // The acquire load pairs with the release in the exchange below, so a thread that sees the
    // pointer also sees the finished entries.
    if (const NameIndex* index = names_.load(std::memory_order_acquire)) return *index;
    auto* made = new NameIndex;
    for (size_t i = 0; i < count_; ++i)
        if (members_[i].name)
            made->entries.push_back({FoldedHash(members_[i].name), static_cast<uint32_t>(i)});
    // The sort must be stable: entries with one name have equal hashes, and GetIDsOfNames relies
    // on meeting them in table order.
    std::stable_sort(made->entries.begin(), made->entries.end(),
                     [](const NameIndex::Entry& a, const NameIndex::Entry& b) { return a.hash < b.hash; });
    const NameIndex* expected = nullptr;
    // On failure the exchange stores the winner's pointer in expected, which is then returned in
    // place of the discarded index.
    if (!names_.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
        delete made; // another thread made it first
        return *expected;
    }
    return *made;
}

// The first name is the member and the rest are its parameters, whose ids are their positions: for
// {"Item", "index"}, where index is the first parameter, ids becomes {the member's id, 0}. A
// parameter that is not found keeps DISPID_UNKNOWN and makes the result an error, but the other
// ids are still filled in.
HRESULT DispatchTable::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
    if (!names || !ids) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    if (count == 0) return S_OK;
    const DispatchMember* member = nullptr;
    if (!names[0]) return DISP_E_UNKNOWNNAME;
    const NameIndex* found = nullptr;
    // Building the index allocates and can throw, and an exception must not cross a COM method
    // boundary.
    try {
        found = &Names();
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    const NameIndex& index = *found;
    const uint32_t hash = FoldedHash(names[0]);
    // Finds the first entry with this hash; the loop then walks the run of equal hashes and stops
    // at the next larger one.
    auto at = std::lower_bound(index.entries.begin(), index.entries.end(), hash,
                               [](const NameIndex::Entry& e, uint32_t h) { return e.hash < h; });
    for (; at != index.entries.end() && at->hash == hash; ++at) {
        const DispatchMember& m = members_[at->member];
        if (SameName(m.name, names[0])) {
            if (!member) member = &m;
            // Several entries may share a name, such as the get and put of one property, and
            // perhaps only one lists parameter names. That one is preferred, since the parameter
            // lookup below needs the list.
            if (m.paramNames && !member->paramNames) member = &m;
        }
    }
    if (!member) return DISP_E_UNKNOWNNAME;
    ids[0] = member->dispid;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        if (member->paramNames) {
            for (UINT p = 0; p < member->ArgumentCount(); ++p)
                if (SameName(member->paramNames[p], names[i])) ids[i] = static_cast<DISPID>(p);
        }
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT DispatchTable::Invoke(void* object, DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* excepInfo, UINT* argErr) const {
    // Stands in for a null params, so the checks below and DispatchCall can read the counts
    // without testing the pointer.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) params = &none;
    if (params->cArgs < params->cNamedArgs || (params->cArgs && !params->rgvarg) ||
        (params->cNamedArgs && !params->rgdispidNamedArgs)) {
        return E_INVALIDARG;
    }
    const DispatchMember* member = Find(dispid, flags);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    const UINT count = member->ArgumentCount();

    // Named arguments: DISPID_PROPERTYPUT for a put, else parameter positions.
    for (UINT n = 0; n < params->cNamedArgs; ++n) {
        const DISPID id = params->rgdispidNamedArgs[n];
        const bool putValue = id == DISPID_PROPERTYPUT && member->IsPut();
        // The value of a put can be named only by DISPID_PROPERTYPUT, so its position is outside
        // the limit: with two parameters, id 0 is accepted and id 1 refused. A put entry must
        // declare at least its value, or the unsigned count - 1 would wrap.
        const UINT limit = member->IsPut() ? count - 1 : count;
        if (!putValue && (id < 0 || static_cast<UINT>(id) >= limit)) {
            if (argErr) *argErr = n;
            return id == DISPID_PROPERTYPUT ? DISP_E_MEMBERNOTFOUND : DISP_E_PARAMNOTFOUND;
        }
    }
    UINT positional = params->cArgs - params->cNamedArgs;
    if (member->IsPut()) {
        bool namedValue = false;
        for (UINT n = 0; n < params->cNamedArgs; ++n)
            namedValue = namedValue || params->rgdispidNamedArgs[n] == DISPID_PROPERTYPUT;
        // An unnamed value takes up one positional argument, the same rule the DispatchCall
        // constructor applies. With two parameters and three unnamed arguments, two remain for a
        // single index, and the call is refused.
        if (!namedValue) {
            if (positional == 0) return DISP_E_BADPARAMCOUNT;
            --positional;
        }
        if (positional > count - 1) return DISP_E_BADPARAMCOUNT;
    } else if (positional > count) {
        // Only a surplus is refused here. A shortage shows when the thunk asks for the argument,
        // since a default may cover it.
        return DISP_E_BADPARAMCOUNT;
    }

    DispatchCall call(*member, params, result, argErr);
    // The result is initialised, not cleared, because its previous content may be uninitialised
    // memory. The checks above return before touching it.
    if (result) VariantInit(result);
    const HRESULT hr = platform::GuardEntry([&] { return member->thunk(object, call); });
    // Failures recorded by DispatchCall::Fail keep their own code, with argErr already set; other
    // failures go on to be reported as exceptions.
    if (SUCCEEDED(hr) || call.ArgumentFailed()) return hr;

    // The member failed: report it as an exception with the thread's error object.
    if (excepInfo) {
        *excepInfo = EXCEPINFO{};
        excepInfo->scode = hr;
        IErrorInfo* info = nullptr;
        // GetErrorInfo hands over the thread's error object and removes it from the thread, and
        // returns S_FALSE when there is none. The reference is released below, while the strings
        // fetched from it become the caller's to free.
        if (GetErrorInfo(0, &info) == S_OK && info) {
            info->GetSource(&excepInfo->bstrSource);
            info->GetDescription(&excepInfo->bstrDescription);
            info->GetHelpFile(&excepInfo->bstrHelpFile);
            info->GetHelpContext(&excepInfo->dwHelpContext);
            info->Release();
        }
    }
    return DISP_E_EXCEPTION;
}

// ---------------------------------------------------------------------------------------------
// Type information

namespace {

ELEMDESC Elem(VARTYPE vt, USHORT flags) {
    ELEMDESC e{};
    e.tdesc.vt = vt;
    e.paramdesc.wParamFlags = flags;
    return e;
}

// A FUNCDESC with its parameter descriptions and defaults; standard layout, so that the FUNCDESC
// handed out is the block's address.
struct FuncBlock {
    // Must remain the first member, because ReleaseFuncDesc turns the FUNCDESC pointer back into
    // the block.
    FUNCDESC desc{};
    ELEMDESC* params = nullptr;
    PARAMDESCEX* defaults = nullptr;
    UINT defaultCount = 0;
    ~FuncBlock() {
        for (UINT i = 0; i < defaultCount; ++i)
            if (defaults[i].cBytes) VariantClear(&defaults[i].varDefaultValue);
        delete[] defaults;
        delete[] params;
    }
};
static_assert(std::is_standard_layout_v<FuncBlock>);

struct VarBlock {
    VARDESC desc{};
};

// Lives for the process, as a loaded type library does.
class TableTypeInfo final : public StaticObject<TypeInfoWithoutCode> {
public:
    explicit TableTypeInfo(const DispatchTable& table) : table_(table) {
        for (const DispatchMember& m : table_) {
            // The get and put entries of a variable share an id and are listed once, whereas each
            // function entry is listed separately. A variable and a property with a get and a put
            // each give one variable and two functions.
            if (m.flags & kDispatchVariable) {
                bool seen = false;
                for (const DispatchMember* v : variables_)
                    seen = seen || v->dispid == m.dispid;
                if (!seen) variables_.push_back(&m);
            } else {
                functions_.push_back(&m);
            }
        }
    }

    HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** out) override {
        if (!out) return E_INVALIDARG;
        auto* a = new (std::nothrow) TYPEATTR{};
        if (!a) return E_OUTOFMEMORY;
        a->guid = table_.Iid();
        a->memidConstructor = MEMBERID_NIL;
        a->memidDestructor = MEMBERID_NIL;
        a->typekind = TKIND_DISPATCH;
        a->cFuncs = static_cast<WORD>(functions_.size());
        a->cVars = static_cast<WORD>(variables_.size());
        a->cImplTypes = 1;
        // The seven slots of IDispatch: 56 bytes with 8-byte pointers, 28 with 4-byte ones.
        a->cbSizeVft = static_cast<WORD>(7 * sizeof(void*));
        a->cbAlignment = static_cast<WORD>(alignof(void*));
        a->wTypeFlags = table_.TypeFlags();
        // A table that no library has adopted reports version 0.0, from the zeroed structure.
        if (const DispatchLibrary* lib = table_.Library()) {
            a->wMajorVerNum = lib->Major();
            a->wMinorVerNum = lib->Minor();
        }
        a->tdescAlias.vt = VT_EMPTY;
        *out = a;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        if (index >= functions_.size()) return TYPE_E_ELEMENTNOTFOUND;
        const DispatchMember& m = *functions_[index];
        // The descriptor points into arrays that the block owns, so the block keeps everything
        // together until ReleaseFuncDesc; the unique_ptr frees it if a later allocation throws.
        auto block = std::make_unique<FuncBlock>();
        const UINT count = m.ArgumentCount();
        const UINT firstOptional = count - m.defaultCount;
        block->params = new ELEMDESC[count ? count : 1]{};
        block->defaults = new PARAMDESCEX[m.defaultCount ? m.defaultCount : 1]{};
        block->defaultCount = m.defaultCount;
        for (UINT i = 0; i < count; ++i) {
            const VARTYPE vt = m.types[i];
            // A by-reference type is described as an output parameter, and others as input.
            USHORT flags = (vt & VT_BYREF) ? PARAMFLAG_FOUT : PARAMFLAG_FIN;
            block->params[i] = Elem(vt, flags);
            if (i >= firstOptional) {
                const DispatchDefault& d = m.defaults[i - firstOptional];
                block->params[i].paramdesc.wParamFlags |= PARAMFLAG_FOPT;
                // An optional parameter whose default is VT_ERROR has no value to show, so it gets
                // PARAMFLAG_FOPT without PARAMFLAG_FHASDEFAULT.
                if (d.vt != VT_ERROR) {
                    PARAMDESCEX& ex = block->defaults[i - firstOptional];
                    ex.cBytes = sizeof(PARAMDESCEX);
                    VariantInit(&ex.varDefaultValue);
                    if (d.vt == VT_BSTR) {
                        ex.varDefaultValue.vt = VT_BSTR;
                        ex.varDefaultValue.bstrVal = Bstr(d.text ? d.text : u"");
                    } else {
                        VARIANT number;
                        number.vt = VT_R8;
                        number.dblVal = d.number;
                        VariantChangeType(&ex.varDefaultValue, &number, 0, d.vt);
                    }
                    block->params[i].paramdesc.wParamFlags |= PARAMFLAG_FHASDEFAULT;
                    block->params[i].paramdesc.pparamdescex = &ex;
                }
            }
        }
        FUNCDESC& f = block->desc;
        f.memid = m.dispid;
        f.lprgelemdescParam = count ? block->params : nullptr;
        f.funckind = FUNC_DISPATCH;
        f.invkind = static_cast<INVOKEKIND>(m.kind);
        f.callconv = CC_STDCALL;
        f.cParams = static_cast<SHORT>(count);
        // The result is the last entry of types and is held by reference; removing VT_BYREF gives
        // the type a caller sees, so VT_BYREF | VT_BSTR is described as VT_BSTR.
        f.elemdescFunc = Elem(m.HasResult() ? static_cast<VARTYPE>(m.types[m.typeCount - 1] & ~VT_BYREF)
                                            : VARTYPE{VT_VOID},
                              PARAMFLAG_NONE);
        *out = &block.release()->desc;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetVarDesc(UINT index, VARDESC** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        if (index >= variables_.size()) return TYPE_E_ELEMENTNOTFOUND;
        const DispatchMember& m = *variables_[index];
        auto* block = new (std::nothrow) VarBlock;
        if (!block) return E_OUTOFMEMORY;
        block->desc.memid = m.dispid;
        block->desc.varkind = VAR_DISPATCH;
        // The type comes from the result when the entry has one, otherwise from its last argument,
        // which for a put is the value. An entry with neither is described as VT_VARIANT.
        VARTYPE vt = VT_VARIANT;
        if (m.HasResult())
            vt = static_cast<VARTYPE>(m.types[m.typeCount - 1] & ~VT_BYREF);
        else if (m.typeCount > 0)
            vt = m.types[m.typeCount - 1];
        block->desc.elemdescVar = Elem(vt, PARAMFLAG_NONE);
        *out = &block->desc;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) override {
        if (!names || !count) return E_INVALIDARG;
        *count = 0;
        const DispatchMember* member = nullptr;
        // Prefers an entry that lists parameter names, as GetIDsOfNames does, so both describe the
        // same overload of a property.
        for (const DispatchMember& m : table_)
            if (m.dispid == memid && (!member || (!member->paramNames && m.paramNames))) member = &m;
        if (!member) return TYPE_E_ELEMENTNOTFOUND;
        if (max == 0) return S_OK;
        // The member's name comes first, then parameter names while there is room: with max 2 and
        // three parameters, the caller gets the member and the first parameter. The caller frees
        // the strings.
        names[(*count)++] = Bstr(member->name);
        if (member->paramNames)
            for (UINT p = 0; p < member->ArgumentCount() && *count < max; ++p)
                names[(*count)++] = Bstr(member->paramNames[p]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT, HREFTYPE*) override {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT, INT* flags) override {
        if (flags) *flags = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
        return table_.GetIDsOfNames(names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(PVOID instance, MEMBERID memid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override {
        if (!instance) return E_INVALIDARG;
        // instance reaches the thunk as an untyped pointer, so it must be the object pointer that
        // this table's thunks expect.
        return table_.Invoke(instance, memid, flags, params, result, excepInfo, argErr);
    }
    HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* context,
                                               BSTR* helpFile) override {
        const OLECHAR* text = nullptr;
        if (memid == MEMBERID_NIL) {
            text = table_.Name();
        } else {
            for (const DispatchMember& m : table_)
                if (m.dispid == memid && !text) text = m.name;
            if (!text) return TYPE_E_ELEMENTNOTFOUND;
        }
        if (name) *name = Bstr(text);
        if (doc) *doc = nullptr;
        if (context) *context = 0;
        if (helpFile) *helpFile = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE, ITypeInfo** out) override {
        if (out) *out = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** lib, UINT* index) override {
        if (lib) *lib = nullptr;
        const DispatchLibrary* owner = table_.Library();
        if (!owner) return E_NOTIMPL;
        UINT i = 0;
        // The index is the table's place in the library, the same number that
        // TableTypeLib::GetTypeInfo accepts.
        for (const DispatchTable* t : *owner) {
            if (t == &table_) break;
            ++i;
        }
        if (index) *index = i;
        // A caller may pass a null lib to ask for the index alone.
        return lib ? owner->GetTypeLib(lib) : S_OK;
    }
    void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }
    void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* desc) override {
        delete reinterpret_cast<FuncBlock*>(desc); // desc is the block's first member
    }
    void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC* desc) override {
        delete reinterpret_cast<VarBlock*>(desc);
    }

private:
    const DispatchTable& table_;
    std::vector<const DispatchMember*> functions_;
    std::vector<const DispatchMember*> variables_;
};

class TableTypeLib final : public StaticObject<ITypeLib> {
public:
    explicit TableTypeLib(const DispatchLibrary& lib) : lib_(lib) {}

    UINT STDMETHODCALLTYPE GetTypeInfoCount() override {
        return static_cast<UINT>(lib_.end() - lib_.begin());
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        if (index >= GetTypeInfoCount()) return TYPE_E_ELEMENTNOTFOUND;
        return lib_.begin()[index]->GetTypeInfo(out);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoType(UINT index, TYPEKIND* kind) override {
        if (!kind) return E_INVALIDARG;
        if (index >= GetTypeInfoCount()) return TYPE_E_ELEMENTNOTFOUND;
        *kind = TKIND_DISPATCH;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        for (const DispatchTable* t : lib_)
            if (t->Iid() == guid) return t->GetTypeInfo(out);
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetLibAttr(TLIBATTR** out) override {
        if (!out) return E_INVALIDARG;
        auto* a = new (std::nothrow) TLIBATTR{};
        if (!a) return E_OUTOFMEMORY;
        a->guid = lib_.Libid();
        // The platform follows from the pointer size of this build: 8 bytes gives SYS_WIN64,
        // otherwise SYS_WIN32.
        a->syskind = sizeof(void*) == 8 ? SYSKIND{SYS_WIN64} : SYSKIND{SYS_WIN32};
        a->wMajorVerNum = lib_.Major();
        a->wMinorVerNum = lib_.Minor();
        *out = a;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDocumentation(INT index, BSTR* name, BSTR* doc, DWORD* context,
                                               BSTR* helpFile) override {
        const OLECHAR* text = nullptr;
        // Index -1 stands for the library itself. Other negative values are excluded before the
        // cast, which would turn them into large unsigned numbers.
        if (index == -1)
            text = lib_.Name();
        else if (index >= 0 && static_cast<UINT>(index) < GetTypeInfoCount())
            text = lib_.begin()[index]->Name();
        else
            return TYPE_E_ELEMENTNOTFOUND;
        if (name) *name = Bstr(text);
        if (doc) *doc = nullptr;
        if (context) *context = 0;
        if (helpFile) *helpFile = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsName(LPOLESTR name, ULONG, BOOL* found) override {
        if (!name || !found) return E_INVALIDARG;
        *found = FALSE;
        // Looks at table names and member names, ignoring case, but not at parameter names. The
        // hash argument is unused because the names are compared directly.
        for (const DispatchTable* t : lib_) {
            if (SameName(t->Name(), name)) *found = TRUE;
            for (const DispatchMember& m : *t)
                if (SameName(m.name, name)) *found = TRUE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindName(LPOLESTR name, ULONG, ITypeInfo** infos, MEMBERID* ids,
                                       USHORT* found) override {
        if (!name || !infos || !ids || !found) return E_INVALIDARG;
        // found works both ways: on entry it is the room in infos and ids, on return the number of
        // matches stored.
        const USHORT max = *found;
        USHORT n = 0;
        for (const DispatchTable* t : lib_) {
            if (n >= max) break;
            for (const DispatchMember& m : *t) {
                if (SameName(m.name, name)) {
                    t->GetTypeInfo(&infos[n]);
                    ids[n] = m.dispid;
                    ++n;
                    // One match per table is enough, so entries that share a name, such as a get
                    // and a put, do not use up several places.
                    break;
                }
            }
        }
        *found = n;
        return S_OK;
    }
    void STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* attr) override { delete attr; }

private:
    const DispatchLibrary& lib_;
};

// Makes the shared object on first use; a racing second one is dropped.
template <class Object, class Owner, class Interface>
Interface* Shared(std::atomic<Interface*>& slot, const Owner& owner) {
    Interface* p = slot.load(std::memory_order_acquire);
    if (p) return p;
    auto* fresh = new (std::nothrow) Object(owner);
    if (!fresh) return nullptr;
    Interface* expected = nullptr;
    // Publishes the object only if the slot is still empty. A thread that loses deletes its own
    // copy, which nobody else has seen, and returns the winner's from expected.
    if (!slot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
        delete fresh;
        return expected;
    }
    return fresh;
}

} // namespace

HRESULT DispatchTable::GetTypeInfo(ITypeInfo** out) const {
    if (!out) return E_INVALIDARG;
    *out = Shared<TableTypeInfo>(typeInfo_, *this);
    return *out ? S_OK : E_OUTOFMEMORY;
}

void DispatchLibrary::Adopt() const {
    // Gives each table its way back to the library. Until this has run, GetContainingTypeLib on a
    // table's type information returns E_NOTIMPL. If two libraries list the same table, the one
    // that adopts it last is reported.
    for (const DispatchTable* t : *this)
        t->library_.store(this);
}

HRESULT DispatchLibrary::GetTypeLib(ITypeLib** out) const {
    if (!out) return E_INVALIDARG;
    *out = Shared<TableTypeLib>(typeLib_, *this);
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace platform::com
