// IDispatch and type information built from a table of members.
//
// A class describes each interface it offers to script by a table of members: name, dispatch id,
// kind (method, property get, put or putref) and the member function that implements it. The
// parameter types come from the member function's signature:
//   LONG/INT -> VT_I4, ULONG -> VT_UI4, SHORT (VARIANT_BOOL) -> VT_BOOL, USHORT -> VT_UI2,
//   BYTE -> VT_UI1, CHAR -> VT_I1, LONGLONG -> VT_I8, ULONGLONG -> VT_UI8, FLOAT -> VT_R4,
//   DOUBLE -> VT_R8, CY -> VT_CY, DECIMAL -> VT_DECIMAL, BSTR -> VT_BSTR, VARIANT -> VT_VARIANT,
//   IDispatch* (or an interface derived from it) -> VT_DISPATCH, IUnknown* -> VT_UNKNOWN,
//   enumerations -> VT_I4, and a pointer to any of these -> an out parameter (VT_BYREF).
// A 16-bit signed parameter is taken as VARIANT_BOOL, since interfaces here have no VT_I2 ones.
//
//     using D = platform::com::DispatchOf<Player>;
//     const platform::com::DispatchMember kMembers[] = {
//         D::Get<&Player::get_Zoom>(u"Zoom", 0x14),
//         D::Put<&Player::put_Zoom>(u"Zoom", 0x14),
//         D::Method<&Player::LoadObject>(u"LoadObject", 0x6A, platform::com::kDispatchResult),
//     };
//     const platform::com::DispatchTable kTable(IID_IPlayer, u"IPlayer", kMembers);
//     class Player : public platform::com::Object<platform::com::DispatchImpl<Player, IPlayer, &kTable>> {
//         ...
//     };
//
// Invoke follows the platform's rules: arguments arrive last first; a put takes its value as the
// named argument DISPID_PROPERTYPUT; given arguments are converted with VariantChangeType (a failure
// sets *puArgErr); left-out trailing optional arguments take their defaults; an out parameter takes
// a reference of its own type or a reference to a VARIANT (which then receives the value). A member
// that fails makes Invoke answer DISP_E_EXCEPTION with the member's HRESULT in EXCEPINFO::scode and
// the calling thread's error object (SetErrorInfo) in its texts.
#pragma once

#include "platform/com/object.h"
#include "platform/com/typeinfo.h"

#include <atomic>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform::com {

class DispatchCall;
class DispatchLibrary;
using DispatchThunk = HRESULT (*)(void* object, DispatchCall& call);

enum DispatchFlags : uint16_t {
    kDispatchNone = 0,
    kDispatchResult = 1,   // the last parameter is [out, retval]
    kDispatchVariable = 2, // listed as a variable (VARDESC) in the type information
};

// The default of an optional parameter. VT_ERROR (the default) passes the "missing" marker
// (VT_ERROR with DISP_E_PARAMNOTFOUND), as an optional VARIANT without default receives it.
struct DispatchDefault {
    VARTYPE vt = VT_ERROR;
    double number = 0;             // numbers and VT_BOOL (non-zero is true)
    const OLECHAR* text = nullptr; // VT_BSTR
};

struct DispatchMember {
    const OLECHAR* name;
    DISPID dispid;
    WORD kind; // INVOKE_FUNC, INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT or INVOKE_PROPERTYPUTREF
    uint16_t flags;
    DispatchThunk thunk;
    const VARTYPE* types; // of the member function's parameters, the result last when it has one
    uint16_t typeCount;
    const DispatchDefault* defaults = nullptr; // for the last defaultCount arguments
    uint16_t defaultCount = 0;
    const OLECHAR* const* paramNames = nullptr; // one per argument, or null

    constexpr bool HasResult() const { return flags & kDispatchResult; }
    // Parameters that callers pass (the result is not one).
    constexpr UINT ArgumentCount() const { return typeCount - (HasResult() ? 1u : 0u); }
    constexpr bool IsPut() const { return kind == INVOKE_PROPERTYPUT || kind == INVOKE_PROPERTYPUTREF; }

    // The last `count` arguments are optional, with these defaults.
    template <size_t N> constexpr DispatchMember Optional(const DispatchDefault (&list)[N]) const {
        DispatchMember m = *this;
        m.defaults = list;
        m.defaultCount = static_cast<uint16_t>(N);
        return m;
    }
    // Parameter names for GetIDsOfNames and the type information (ArgumentCount() entries).
    constexpr DispatchMember Named(const OLECHAR* const* names) const {
        DispatchMember m = *this;
        m.paramNames = names;
        return m;
    }
};

// The arguments of one Invoke as the member's thunk sees them.
class DispatchCall {
public:
    DispatchCall(const DispatchMember& member, DISPPARAMS* params, VARIANT* result, UINT* argErr);

    const DispatchMember& Member() const { return member_; }
    bool IsResult(UINT i) const { return member_.HasResult() && i + 1 == member_.typeCount; }
    // The caller's variant for argument i (0 = first), or null when it was left out.
    VARIANT* Argument(UINT i) const;
    // Argument i as type vt: the caller's value when it has that type (owned false), a converted
    // copy (owned true), or the default of a left-out optional argument.
    HRESULT Convert(UINT i, VARTYPE vt, VARIANT* out, bool* owned);
    // Argument i for a VARIANT parameter: the caller's variant as it is, or a default.
    HRESULT Pass(UINT i, VARIANT* out, bool* owned);
    VARIANT* Result() const { return result_; }
    // Marks argument i as the one that failed (for *puArgErr).
    HRESULT Fail(UINT i, HRESULT hr);
    bool ArgumentFailed() const { return argumentFailed_; }

private:
    HRESULT Default(UINT i, VARIANT* out, bool* owned);
    const DispatchMember& member_;
    DISPPARAMS* params_;
    VARIANT* result_;
    UINT* argErr_;
    VARIANT* value_ = nullptr; // the value of a put
    UINT positional_ = 0;
    bool argumentFailed_ = false;
};

// The members of one interface, with its id and name.
class DispatchTable {
public:
    template <size_t N>
    constexpr DispatchTable(const IID& iid, const OLECHAR* name, const DispatchMember (&members)[N],
                            WORD typeFlags = TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE |
                                             TYPEFLAG_FOLEAUTOMATION)
        : iid_(iid), name_(name), members_(members), count_(N), typeFlags_(typeFlags) {}
    // An interface without members of its own.
    constexpr DispatchTable(const IID& iid, const OLECHAR* name, std::nullptr_t,
                            WORD typeFlags = TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE |
                                             TYPEFLAG_FOLEAUTOMATION)
        : iid_(iid), name_(name), members_(nullptr), count_(0), typeFlags_(typeFlags) {}

    const IID& Iid() const { return iid_; }
    const OLECHAR* Name() const { return name_; }
    const DispatchMember* begin() const { return members_; }
    const DispatchMember* end() const { return members_ + count_; }
    WORD TypeFlags() const { return typeFlags_; }

    // The first member with the id whose kind is among the invoke flags.
    const DispatchMember* Find(DISPID dispid, WORD flags) const;
    // Member names compare without case; further names are looked up among the parameter names.
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
    // object is the class the table was built for (the thunks cast back to it).
    HRESULT Invoke(void* object, DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) const;
    // The type information (made once and kept for the process).
    HRESULT GetTypeInfo(ITypeInfo** out) const;
    const DispatchLibrary* Library() const { return library_.load(); }

private:
    friend class DispatchLibrary;
    const IID& iid_;
    const OLECHAR* name_;
    const DispatchMember* members_;
    size_t count_;
    WORD typeFlags_;
    mutable std::atomic<ITypeInfo*> typeInfo_{nullptr};
    mutable std::atomic<const DispatchLibrary*> library_{nullptr};
    // Member names by the hash of their lower-case form (made on the first lookup, kept for the
    // process), so that a lookup among many members compares one or two names.
    struct NameIndex;
    const NameIndex& Names() const;
    mutable std::atomic<const NameIndex*> names_{nullptr};
};

// A type library of tables: its id, version and name. The tables' type information names it as
// their containing library.
class DispatchLibrary {
public:
    template <size_t N>
    DispatchLibrary(const GUID& libid, WORD major, WORD minor, const OLECHAR* name,
                    const DispatchTable* const (&tables)[N])
        : libid_(libid), major_(major), minor_(minor), name_(name), tables_(tables), count_(N) {
        Adopt();
    }
    const GUID& Libid() const { return libid_; }
    WORD Major() const { return major_; }
    WORD Minor() const { return minor_; }
    const OLECHAR* Name() const { return name_; }
    const DispatchTable* const* begin() const { return tables_; }
    const DispatchTable* const* end() const { return tables_ + count_; }
    // The ITypeLib (made once and kept for the process).
    HRESULT GetTypeLib(ITypeLib** out) const;

private:
    void Adopt() const;
    const GUID& libid_;
    WORD major_, minor_;
    const OLECHAR* name_;
    const DispatchTable* const* tables_;
    size_t count_;
    mutable std::atomic<ITypeLib*> typeLib_{nullptr};
};

// IDispatch of Self through Interface (a dual interface), answered from the table. As an entry of
// an object's interface list (platform/com/object.h) it stands for Interface.
template <class Self, class Interface, const DispatchTable* kTable> class DispatchImpl : public Interface {
public:
    using ComInterface = Interface;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
        if (!pctinfo) return E_INVALIDARG;
        *pctinfo = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override {
        if (!ppTInfo) return E_INVALIDARG;
        *ppTInfo = nullptr;
        if (iTInfo != 0) return DISP_E_BADINDEX;
        return kTable->GetTypeInfo(ppTInfo);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                            DISPID* rgDispId) override {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        return kTable->GetIDsOfNames(rgszNames, cNames, rgDispId);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                     UINT* puArgErr) override {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        return kTable->Invoke(static_cast<Self*>(this), dispIdMember, wFlags, pDispParams, pVarResult,
                              pExcepInfo, puArgErr);
    }
};

// ---------------------------------------------------------------------------------------------
// How parameter types map to variants.
namespace dispatch_detail {

template <class P, class = void> struct Value { static constexpr bool kIsValue = false; };

#define WQ5_DISPATCH_PLAIN(P, kVt, field)                                                                    \
    template <> struct Value<P> {                                                                            \
        static constexpr bool kIsValue = true;                                                               \
        static constexpr VARTYPE vt = kVt;                                                                   \
        static P From(const VARIANT& v) { return v.field; }                                                  \
        static void Into(VARIANT* v, P value) {                                                              \
            v->vt = kVt;                                                                                     \
            v->field = value;                                                                                \
        }                                                                                                    \
        static void Free(P&) {}                                                                              \
    }
WQ5_DISPATCH_PLAIN(LONG, VT_I4, lVal);
WQ5_DISPATCH_PLAIN(ULONG, VT_UI4, ulVal);
WQ5_DISPATCH_PLAIN(SHORT, VT_BOOL, boolVal);
WQ5_DISPATCH_PLAIN(USHORT, VT_UI2, uiVal);
WQ5_DISPATCH_PLAIN(BYTE, VT_UI1, bVal);
WQ5_DISPATCH_PLAIN(CHAR, VT_I1, cVal);
WQ5_DISPATCH_PLAIN(LONGLONG, VT_I8, llVal);
WQ5_DISPATCH_PLAIN(ULONGLONG, VT_UI8, ullVal);
WQ5_DISPATCH_PLAIN(FLOAT, VT_R4, fltVal);
WQ5_DISPATCH_PLAIN(DOUBLE, VT_R8, dblVal);
WQ5_DISPATCH_PLAIN(CY, VT_CY, cyVal);
#undef WQ5_DISPATCH_PLAIN

template <> struct Value<DECIMAL> {
    static constexpr bool kIsValue = true;
    static constexpr VARTYPE vt = VT_DECIMAL;
    static DECIMAL From(const VARIANT& v) { return v.decVal; }
    static void Into(VARIANT* v, DECIMAL value) {
        v->decVal = value;
        v->vt = VT_DECIMAL;
    }
    static void Free(DECIMAL&) {}
};

template <class E> struct Value<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(sizeof(E) == 4, "enumerations travel as 32-bit integers");
    static constexpr bool kIsValue = true;
    static constexpr VARTYPE vt = VT_I4;
    static E From(const VARIANT& v) { return static_cast<E>(v.lVal); }
    static void Into(VARIANT* v, E value) {
        v->vt = VT_I4;
        v->lVal = static_cast<LONG>(value);
    }
    static void Free(E&) {}
};

template <> struct Value<BSTR> {
    static constexpr bool kIsValue = true;
    static constexpr VARTYPE vt = VT_BSTR;
    static BSTR From(const VARIANT& v) { return v.bstrVal; }
    static void Into(VARIANT* v, BSTR value) {
        v->vt = VT_BSTR;
        v->bstrVal = value;
    }
    static void Free(BSTR& value) {
        SysFreeString(value);
        value = nullptr;
    }
};

// Interface pointers: IUnknown travels as VT_UNKNOWN, anything derived from IDispatch as
// VT_DISPATCH. An [in] parameter must be IUnknown* or IDispatch* itself (a derived interface would
// need a QueryInterface the table cannot know).
template <class I> struct Value<I*, std::enable_if_t<std::is_base_of_v<IUnknown, I>>> {
    static constexpr bool kIsValue = true;
    static constexpr bool kDispatch = std::is_base_of_v<IDispatch, I>;
    static constexpr VARTYPE vt = kDispatch ? VT_DISPATCH : VT_UNKNOWN;
    static I* From(const VARIANT& v) {
        static_assert(std::is_same_v<I, IUnknown> || std::is_same_v<I, IDispatch>,
                      "an [in] interface parameter must be IUnknown* or IDispatch*");
        if constexpr (kDispatch)
            return static_cast<I*>(v.pdispVal);
        else
            return static_cast<I*>(v.punkVal);
    }
    static void Into(VARIANT* v, I* value) {
        v->vt = vt;
        if constexpr (kDispatch)
            v->pdispVal = static_cast<IDispatch*>(value);
        else
            v->punkVal = static_cast<IUnknown*>(value);
    }
    static void Free(I*& value) {
        if (value) value->Release();
        value = nullptr;
    }
};

template <> struct Value<VARIANT> {
    static constexpr bool kIsValue = true;
    static constexpr VARTYPE vt = VT_VARIANT;
    static VARIANT From(const VARIANT& v) { return v; }
    static void Into(VARIANT* v, VARIANT value) { *v = value; }
    static void Free(VARIANT& value) { VariantClear(&value); }
};

template <class P> constexpr VARTYPE TypeOf() {
    if constexpr (Value<P>::kIsValue) {
        return Value<P>::vt;
    } else {
        static_assert(std::is_pointer_v<P> && Value<std::remove_pointer_t<P>>::kIsValue,
                      "parameter type without an automation type");
        return static_cast<VARTYPE>(Value<std::remove_pointer_t<P>>::vt | VT_BYREF);
    }
}

template <class... A> struct TypeList {
    static constexpr VARTYPE kTypes[sizeof...(A) > 0 ? sizeof...(A) : 1] = {TypeOf<A>()...};
};

// An [in] parameter held for one call.
template <class P> struct InSlot {
    VARIANT v{};
    bool owned = false;
    HRESULT Load(DispatchCall& call, UINT i) {
        if constexpr (std::is_same_v<P, VARIANT>)
            return call.Pass(i, &v, &owned);
        else
            return call.Convert(i, Value<P>::vt, &v, &owned);
    }
    P Get() const { return Value<P>::From(v); }
    void Done(DispatchCall&, UINT, bool) {
        if (owned) VariantClear(&v);
    }
};

// An out parameter, or the result.
template <class T> struct OutSlot {
    T local{};
    T* target = nullptr;
    VARIANT* variant = nullptr; // a VT_VARIANT reference that receives the value
    bool result = false;

    HRESULT Load(DispatchCall& call, UINT i) {
        if (call.IsResult(i)) {
            result = true;
            target = &local;
            return S_OK;
        }
        VARIANT* a = call.Argument(i);
        if (!a) {
            target = &local; // nobody reads it
            return S_OK;
        }
        if (a->vt == static_cast<VARTYPE>(Value<T>::vt | VT_BYREF)) {
            target = static_cast<T*>(a->byref);
            return S_OK;
        }
        if constexpr (!std::is_same_v<T, VARIANT>) {
            if (a->vt == (VT_VARIANT | VT_BYREF) && a->pvarVal) {
                variant = a->pvarVal;
                target = &local;
                return S_OK;
            }
        }
        return call.Fail(i, DISP_E_TYPEMISMATCH);
    }
    T* Get() const { return target; }
    void Done(DispatchCall& call, UINT, bool succeeded) {
        if (target != &local) return;
        if (succeeded && result && call.Result()) {
            VariantClear(call.Result());
            Value<T>::Into(call.Result(), local);
        } else if (succeeded && variant) {
            VariantClear(variant);
            Value<T>::Into(variant, local);
        } else {
            Value<T>::Free(local);
        }
    }
};

template <class P>
using SlotFor = std::conditional_t<Value<P>::kIsValue, InSlot<P>, OutSlot<std::remove_pointer_t<P>>>;

template <class F> struct MethodTraits;
template <class C, class... A> struct MethodTraits<HRESULT (C::*)(A...)> {
    using Class = C;
    using Types = TypeList<A...>;
    static constexpr size_t kCount = sizeof...(A);
};
template <class C, class... A>
struct MethodTraits<HRESULT (C::*)(A...) noexcept> : MethodTraits<HRESULT (C::*)(A...)> {};
template <class C, class... A> struct MethodTraits<HRESULT (C::*)(A...) const> {
    using Class = C;
    using Types = TypeList<A...>;
    static constexpr size_t kCount = sizeof...(A);
};

template <class T, auto M, class F = decltype(M)> struct Thunk;
template <class T, auto M, class C, class... A> struct Thunk<T, M, HRESULT (C::*)(A...)> {
    static HRESULT Call(void* object, DispatchCall& call) {
        return Run(object, call, std::index_sequence_for<A...>{});
    }
    template <size_t... I> static HRESULT Run(void* object, DispatchCall& call, std::index_sequence<I...>) {
        std::tuple<SlotFor<A>...> slots;
        HRESULT hr = S_OK;
        ((hr = SUCCEEDED(hr) ? std::get<I>(slots).Load(call, static_cast<UINT>(I)) : hr), ...);
        bool called = false;
        if (SUCCEEDED(hr)) {
            called = true;
            hr = (static_cast<T*>(object)->*M)(std::get<I>(slots).Get()...);
        }
        [[maybe_unused]] const bool succeeded = called && SUCCEEDED(hr);
        (std::get<I>(slots).Done(call, static_cast<UINT>(I), succeeded), ...);
        return hr;
    }
};
template <class T, auto M, class C, class... A>
struct Thunk<T, M, HRESULT (C::*)(A...) noexcept> : Thunk<T, M, HRESULT (C::*)(A...)> {};
template <class T, auto M, class C, class... A>
struct Thunk<T, M, HRESULT (C::*)(A...) const> : Thunk<T, M, HRESULT (C::*)(A...)> {};

} // namespace dispatch_detail

// Table entries for the member functions of T (or of its bases).
template <class T> struct DispatchOf {
    template <auto M>
    static constexpr DispatchMember Method(const OLECHAR* name, DISPID dispid,
                                           uint16_t flags = kDispatchNone) {
        return Make<M>(name, dispid, INVOKE_FUNC, flags);
    }
    template <auto M>
    static constexpr DispatchMember Get(const OLECHAR* name, DISPID dispid, uint16_t flags = kDispatchNone) {
        return Make<M>(name, dispid, INVOKE_PROPERTYGET, static_cast<uint16_t>(flags | kDispatchResult));
    }
    template <auto M>
    static constexpr DispatchMember Put(const OLECHAR* name, DISPID dispid, uint16_t flags = kDispatchNone) {
        return Make<M>(name, dispid, INVOKE_PROPERTYPUT, static_cast<uint16_t>(flags & ~kDispatchResult));
    }
    template <auto M>
    static constexpr DispatchMember PutRef(const OLECHAR* name, DISPID dispid,
                                           uint16_t flags = kDispatchNone) {
        return Make<M>(name, dispid, INVOKE_PROPERTYPUTREF, static_cast<uint16_t>(flags & ~kDispatchResult));
    }

private:
    template <auto M>
    static constexpr DispatchMember Make(const OLECHAR* name, DISPID dispid, WORD kind, uint16_t flags) {
        using Traits = dispatch_detail::MethodTraits<decltype(M)>;
        static_assert(std::is_base_of_v<typename Traits::Class, T>, "a member of another class");
        return DispatchMember{name,
                              dispid,
                              kind,
                              static_cast<uint16_t>(flags),
                              &dispatch_detail::Thunk<T, M>::Call,
                              Traits::Types::kTypes,
                              static_cast<uint16_t>(Traits::kCount)};
    }
};

} // namespace platform::com
