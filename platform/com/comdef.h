// The compiler's COM support classes as the system's code uses them: the COM error exception
// (_com_error), the reference-counted string (_bstr_t), the owning variant (_variant_t) and the smart
// interface pointer (_com_ptr_t) whose failing calls raise _com_error.
//
// Interfaces that want wrapper methods raising _com_error (as the DOM does) declare them next to
// their raw methods and call _com_issue_errorex with the failing HRESULT.
#pragma once

#include "platform/com/activation.h"
#include "platform/com/dispatch.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"

#include <cstddef>
#include <type_traits>
#include <utility>

class _bstr_t;
class _variant_t;

// ---------------------------------------------------------------------------------------------
// The COM error exception: an HRESULT with the error object that came with it.
class _com_error {
public:
    // Takes over the caller's reference on perrinfo, or adds one when fAddRef.
    explicit _com_error(HRESULT hr, IErrorInfo* perrinfo = nullptr, bool fAddRef = false) noexcept;
    _com_error(const _com_error& that) noexcept;
    _com_error& operator=(const _com_error& that) noexcept;
    virtual ~_com_error();

    HRESULT Error() const noexcept { return hresult_; }
    // The error number of a dispatch error (0x80040201 to 0x8004FFFF, less 0x80040200), else 0.
    WORD WCode() const noexcept { return HRESULTToWCode(hresult_); }
    // A new reference on the error object, or null.
    IErrorInfo* ErrorInfo() const noexcept;

    // From the error object; empty without one.
    _bstr_t Description() const;
    _bstr_t HelpFile() const;
    _bstr_t Source() const;
    DWORD HelpContext() const noexcept;
    ::GUID GUID() const noexcept;

    // The system's text for the code without its trailing line break; "IDispatch error #n" for a
    // dispatch error code without one; otherwise "Unknown error 0x" and the code in hex.
    const char* ErrorMessage() const;

    static HRESULT WCodeToHRESULT(WORD wCode) noexcept {
        return wCode >= 0xFE00 ? static_cast<HRESULT>(0x80040200u + 0xFE00u)
                               : static_cast<HRESULT>(0x80040200u + wCode);
    }
    static WORD HRESULTToWCode(HRESULT hr) noexcept {
        const auto u = static_cast<uint32_t>(hr);
        return u >= 0x80040200u && u <= 0x8004FFFFu ? static_cast<WORD>(u - 0x80040200u) : 0;
    }

private:
    HRESULT hresult_;
    IErrorInfo* info_;
    mutable char* message_ = nullptr;
};

[[noreturn]] void _com_issue_error(HRESULT hr);
// Raises hr with the calling thread's error object when punk says (ISupportErrorInfo) that it sets
// one for riid.
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* punk, REFIID riid);

namespace platform::com {
// The system's message text for an HRESULT with its trailing line break, or null when there is
// none (FormatMessage of the codes this layer knows).
const char* SystemMessage(HRESULT hr);
} // namespace platform::com

// ---------------------------------------------------------------------------------------------
// A shared, reference-counted BSTR with a lazily made 8-bit (UTF-8) copy. An empty _bstr_t holds
// no string at all; comparisons treat that as the empty string.
class _bstr_t {
public:
    _bstr_t() noexcept = default;
    _bstr_t(const _bstr_t& s) noexcept;
    _bstr_t(_bstr_t&& s) noexcept : data_(std::exchange(s.data_, nullptr)) {}
    _bstr_t(const char* s);
    _bstr_t(const OLECHAR* s);
    _bstr_t(const _variant_t& var);
    // fCopy false takes the string over; true copies it.
    _bstr_t(BSTR bstr, bool fCopy);
    ~_bstr_t();

    _bstr_t& operator=(const _bstr_t& s) noexcept;
    _bstr_t& operator=(_bstr_t&& s) noexcept;
    _bstr_t& operator=(const char* s);
    _bstr_t& operator=(const OLECHAR* s);
    _bstr_t& operator=(const _variant_t& var);

    _bstr_t& operator+=(const _bstr_t& s);
    _bstr_t operator+(const _bstr_t& s) const;
    friend _bstr_t operator+(const char* a, const _bstr_t& b);
    friend _bstr_t operator+(const OLECHAR* a, const _bstr_t& b);

    operator const OLECHAR*() const noexcept;
    operator OLECHAR*() const noexcept;
    operator const char*() const;
    operator char*() const;

    bool operator!() const noexcept;
    bool operator==(const _bstr_t& s) const noexcept { return Compare(s) == 0; }
    bool operator!=(const _bstr_t& s) const noexcept { return Compare(s) != 0; }
    bool operator<(const _bstr_t& s) const noexcept { return Compare(s) < 0; }
    bool operator>(const _bstr_t& s) const noexcept { return Compare(s) > 0; }
    bool operator<=(const _bstr_t& s) const noexcept { return Compare(s) <= 0; }
    bool operator>=(const _bstr_t& s) const noexcept { return Compare(s) >= 0; }

    // A new copy (fCopy) or the held string itself.
    BSTR copy(bool fCopy = true) const;
    unsigned int length() const noexcept;
    void Assign(BSTR s);
    // The held string, made unshared first.
    BSTR& GetBSTR();
    // Frees the held string and gives the address to write a new one to.
    BSTR* GetAddress();
    void Attach(BSTR s);
    BSTR Detach() noexcept;

private:
    struct Data;
    int Compare(const _bstr_t& s) const noexcept;
    void Release() noexcept;
    Data* data_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// A VARIANT that frees its value. Reading it as another type converts with VariantChangeType and
// raises _com_error when that fails.
class _variant_t : public tagVARIANT {
public:
    _variant_t() noexcept { VariantInit(this); }
    _variant_t(const VARIANT& var);
    _variant_t(const VARIANT* var);
    _variant_t(const _variant_t& var);
    _variant_t(_variant_t&& var) noexcept;
    // fCopy false takes the value over (var becomes VT_EMPTY).
    _variant_t(VARIANT& var, bool fCopy);
    _variant_t(SHORT value, VARTYPE vt = VT_I2); // VT_I2 or VT_BOOL
    _variant_t(LONG value, VARTYPE vt = VT_I4);  // VT_I4, VT_ERROR or VT_BOOL
    _variant_t(FLOAT value) noexcept;
    _variant_t(DOUBLE value, VARTYPE vt = VT_R8); // VT_R8 or VT_DATE
    _variant_t(const CY& value) noexcept;
    _variant_t(const _bstr_t& value);
    _variant_t(const OLECHAR* value);
    _variant_t(const char* value);
    _variant_t(IDispatch* value, bool fAddRef = true) noexcept;
    _variant_t(IUnknown* value, bool fAddRef = true) noexcept;
    _variant_t(bool value) noexcept;
    _variant_t(const DECIMAL& value) noexcept;
    _variant_t(BYTE value) noexcept;
    _variant_t(CHAR value) noexcept;
    _variant_t(USHORT value) noexcept;
    _variant_t(ULONG value) noexcept;
    _variant_t(LONGLONG value) noexcept;
    _variant_t(ULONGLONG value) noexcept;
    ~_variant_t();

    operator SHORT() const;
    operator LONG() const;
    operator FLOAT() const;
    operator DOUBLE() const;
    operator CY() const;
    operator _bstr_t() const;
    operator IDispatch*() const; // a new reference
    operator bool() const;
    operator IUnknown*() const; // a new reference
    operator DECIMAL() const;
    operator BYTE() const;
    operator CHAR() const;
    operator USHORT() const;
    operator ULONG() const;
    operator LONGLONG() const;
    operator ULONGLONG() const;

    _variant_t& operator=(const VARIANT& var);
    _variant_t& operator=(const _variant_t& var);
    _variant_t& operator=(_variant_t&& var) noexcept;
    _variant_t& operator=(LONG value);
    _variant_t& operator=(DOUBLE value);
    _variant_t& operator=(FLOAT value);
    _variant_t& operator=(bool value);
    _variant_t& operator=(const _bstr_t& value);
    _variant_t& operator=(const OLECHAR* value);
    _variant_t& operator=(const char* value);
    _variant_t& operator=(IDispatch* value);
    _variant_t& operator=(IUnknown* value);

    // Same type and equal value (strings compared by their characters).
    bool operator==(const VARIANT& var) const noexcept;
    bool operator!=(const VARIANT& var) const noexcept { return !(*this == var); }

    void Clear();
    // Takes the value over; var becomes VT_EMPTY.
    void Attach(VARIANT& var);
    VARIANT Detach() noexcept;
    VARIANT& GetVARIANT() noexcept { return *this; }
    // Clears the value and gives its address for an out parameter.
    VARIANT* GetAddress();
    // Converts in place, or converts src into this.
    void ChangeType(VARTYPE vt, const _variant_t* src = nullptr);
    void SetString(const char* s);
};

// ---------------------------------------------------------------------------------------------
// Smart interface pointer. operator-> on a null pointer and failing creation or conversion raise
// _com_error (E_POINTER, or the failing HRESULT).
template <class I, const IID* piid> class _com_ptr_t {
public:
    using Interface = I;
    static const IID& GetIID() noexcept { return *piid; }

    _com_ptr_t() noexcept = default;
    _com_ptr_t(std::nullptr_t) noexcept {}
    _com_ptr_t(I* p) noexcept : p_(p) { AddRefHeld(); }
    _com_ptr_t(I* p, bool fAddRef) noexcept : p_(p) {
        if (fAddRef) AddRefHeld();
    }
    _com_ptr_t(const _com_ptr_t& that) noexcept : p_(that.p_) { AddRefHeld(); }
    _com_ptr_t(_com_ptr_t&& that) noexcept : p_(std::exchange(that.p_, nullptr)) {}
    // QueryInterface from another kind of pointer; null when the object lacks the interface.
    template <class Q, const IID* qiid> _com_ptr_t(const _com_ptr_t<Q, qiid>& that) {
        if (that) that->QueryInterface(GetIID(), reinterpret_cast<void**>(&p_));
    }
    // QueryInterface from a raw pointer to another interface.
    template <class Q>
    requires(std::is_base_of_v<IUnknown, Q> && !std::is_same_v<Q, I>) _com_ptr_t(Q* p) {
        if (p) p->QueryInterface(GetIID(), reinterpret_cast<void**>(&p_));
    }
    explicit _com_ptr_t(const CLSID& clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
        const HRESULT hr = CreateInstance(clsid, outer, context);
        if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
    }
    ~_com_ptr_t() { Release(); }

    _com_ptr_t& operator=(I* p) {
        if (p_ != p) _com_ptr_t(p).Swap(*this);
        return *this;
    }
    _com_ptr_t& operator=(const _com_ptr_t& that) {
        if (this != &that) _com_ptr_t(that).Swap(*this);
        return *this;
    }
    _com_ptr_t& operator=(_com_ptr_t&& that) noexcept {
        _com_ptr_t(std::move(that)).Swap(*this);
        return *this;
    }
    template <class Q>
    requires(std::is_base_of_v<IUnknown, Q> && !std::is_same_v<Q, I>) _com_ptr_t& operator=(Q* p) {
        _com_ptr_t(p).Swap(*this);
        return *this;
    }
    template <class Q, const IID* qiid> _com_ptr_t& operator=(const _com_ptr_t<Q, qiid>& that) {
        _com_ptr_t(that).Swap(*this);
        return *this;
    }
    _com_ptr_t& operator=(std::nullptr_t) {
        Release();
        return *this;
    }

    void Attach(I* p) noexcept {
        Release();
        p_ = p;
    }
    void Attach(I* p, bool fAddRef) noexcept {
        Release();
        p_ = p;
        if (fAddRef) AddRefHeld();
    }
    I* Detach() noexcept { return std::exchange(p_, nullptr); }

    operator I*() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    I& operator*() const {
        if (!p_) _com_issue_error(E_POINTER);
        return *p_;
    }
    I* operator->() const {
        if (!p_) _com_issue_error(E_POINTER);
        return p_;
    }
    // For out parameters: releases what is held first.
    I** operator&() noexcept {
        Release();
        return &p_;
    }

    // The count after the call, as IUnknown answers it; E_POINTER when null.
    ULONG AddRef() {
        if (!p_) _com_issue_error(E_POINTER);
        return p_->AddRef();
    }
    ULONG Release() noexcept {
        ULONG n = 0;
        if (I* p = std::exchange(p_, nullptr)) n = p->Release();
        return n;
    }
    I* GetInterfacePtr() const noexcept { return p_; }
    I*& GetInterfacePtr() noexcept { return p_; }

    HRESULT CreateInstance(const CLSID& clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
        Release();
        return CoCreateInstance(clsid, outer, context, GetIID(), reinterpret_cast<void**>(&p_));
    }
    template <class Q> HRESULT QueryInterface(const IID& iid, Q*& p) const {
        if (!p_) return E_POINTER;
        return p_->QueryInterface(iid, reinterpret_cast<void**>(&p));
    }
    template <class Q> HRESULT QueryInterface(const IID& iid, Q** p) const {
        if (!p_) return E_POINTER;
        return p_->QueryInterface(iid, reinterpret_cast<void**>(p));
    }

    void Swap(_com_ptr_t& that) noexcept { std::swap(p_, that.p_); }

private:
    void AddRefHeld() noexcept {
        if (p_) p_->AddRef();
    }
    I* p_ = nullptr;
};

template <class I, const IID* piid> bool operator==(const _com_ptr_t<I, piid>& a, std::nullptr_t) noexcept {
    return a.GetInterfacePtr() == nullptr;
}

// IXyzPtr for an interface IXyz with the id IID_IXyz.
#define _COM_SMARTPTR_TYPEDEF(Interface, iid) using Interface##Ptr = _com_ptr_t<Interface, &iid>

_COM_SMARTPTR_TYPEDEF(IUnknown, IID_IUnknown);
_COM_SMARTPTR_TYPEDEF(IDispatch, IID_IDispatch);
_COM_SMARTPTR_TYPEDEF(IErrorInfo, IID_IErrorInfo);
