#include "platform/com/comdef.h"

#include "platform/com/typeinfo.h"
#include "platform/com/utf16.h"
#include "platform/com/variant_internal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// ---------------------------------------------------------------------------------------------
// System messages

namespace platform::com {

const char* SystemMessage(HRESULT hr) {
    switch (static_cast<uint32_t>(hr)) {
    case 0x00000000u:
        return "The operation completed successfully.\r\n";
    case 0x8000FFFFu:
        return "Catastrophic failure\r\n";
    case 0x80004001u:
        return "Not implemented\r\n";
    case 0x80004002u:
        return "No such interface supported\r\n";
    case 0x80004003u:
        return "Invalid pointer\r\n";
    case 0x80004004u:
        return "Operation aborted\r\n";
    case 0x80004005u:
        return "Unspecified error\r\n";
    case 0x8000000Au:
        return "The data necessary to complete this operation is not yet available.\r\n";
    case 0x80070002u:
        return "The system cannot find the file specified.\r\n";
    case 0x80070003u:
        return "The system cannot find the path specified.\r\n";
    case 0x80070005u:
        return "Access is denied.\r\n";
    case 0x80070006u:
        return "The handle is invalid.\r\n";
    case 0x8007000Eu:
        return "Not enough memory resources are available to complete this operation.\r\n";
    case 0x80070057u:
        return "The parameter is incorrect.\r\n";
    case 0x80020001u:
        return "Unknown interface.\r\n";
    case 0x80020003u:
        return "Member not found.\r\n";
    case 0x80020004u:
        return "Parameter not found.\r\n";
    case 0x80020005u:
        return "Type mismatch.\r\n";
    case 0x80020006u:
        return "Unknown name.\r\n";
    case 0x80020007u:
        return "No named arguments.\r\n";
    case 0x80020008u:
        return "Bad variable type.\r\n";
    case 0x80020009u:
        return "Exception occurred.\r\n";
    case 0x8002000Au:
        return "Out of present range.\r\n";
    case 0x8002000Bu:
        return "Invalid index.\r\n";
    case 0x8002000Cu:
        return "Unknown language.\r\n";
    case 0x8002000Du:
        return "Memory is locked.\r\n";
    case 0x8002000Eu:
        return "Invalid number of parameters.\r\n";
    case 0x8002000Fu:
        return "Parameter not optional.\r\n";
    case 0x80020010u:
        return "Invalid callee.\r\n";
    case 0x80020011u:
        return "Does not support a collection.\r\n";
    case 0x80020012u:
        return "Division by zero.\r\n";
    case 0x8002801Du:
        return "Library not registered.\r\n";
    case 0x8002802Bu:
        return "Element not found.\r\n";
    case 0x80040110u:
        return "Class does not support aggregation (or class object is remote)\r\n";
    case 0x80040111u:
        return "ClassFactory cannot supply requested class\r\n";
    case 0x80040154u:
        return "Class not registered\r\n";
    case 0x800401F0u:
        return "CoInitialize has not been called.\r\n";
    case 0x800401F3u:
        return "Invalid class string\r\n";
    case 0x800401FBu:
        return "Object is not registered\r\n";
    case 0x80010106u:
        return "Cannot change thread mode after it is set.\r\n";
    default:
        return nullptr;
    }
}

} // namespace platform::com

// ---------------------------------------------------------------------------------------------
// _com_error

_com_error::_com_error(HRESULT hr, IErrorInfo* perrinfo, bool fAddRef) noexcept
    : hresult_(hr), info_(perrinfo) {
    if (info_ && fAddRef) info_->AddRef();
}

_com_error::_com_error(const _com_error& that) noexcept : hresult_(that.hresult_), info_(that.info_) {
    if (info_) info_->AddRef();
}

_com_error& _com_error::operator=(const _com_error& that) noexcept {
    if (this != &that) {
        if (that.info_) that.info_->AddRef();
        if (info_) info_->Release();
        hresult_ = that.hresult_;
        info_ = that.info_;
        std::free(message_);
        message_ = nullptr;
    }
    return *this;
}

_com_error::~_com_error() {
    if (info_) info_->Release();
    std::free(message_);
}

IErrorInfo* _com_error::ErrorInfo() const noexcept {
    if (info_) info_->AddRef();
    return info_;
}

namespace {
_bstr_t FromInfo(IErrorInfo* info, HRESULT (STDMETHODCALLTYPE IErrorInfo::*get)(BSTR*)) {
    BSTR text = nullptr;
    if (info) (info->*get)(&text);
    return _bstr_t(text, false);
}
} // namespace

_bstr_t _com_error::Description() const {
    return FromInfo(info_, &IErrorInfo::GetDescription);
}
_bstr_t _com_error::HelpFile() const {
    return FromInfo(info_, &IErrorInfo::GetHelpFile);
}
_bstr_t _com_error::Source() const {
    return FromInfo(info_, &IErrorInfo::GetSource);
}

DWORD _com_error::HelpContext() const noexcept {
    DWORD context = 0;
    if (info_) info_->GetHelpContext(&context);
    return context;
}

GUID _com_error::GUID() const noexcept {
    ::GUID guid = GUID_NULL;
    if (info_) info_->GetGUID(&guid);
    return guid;
}

const char* _com_error::ErrorMessage() const {
    if (!message_) {
        std::string text;
        if (const char* system = platform::com::SystemMessage(hresult_)) {
            text = system;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
        } else {
            char buffer[64];
            if (const WORD code = WCode())
                std::snprintf(buffer, sizeof buffer, "IDispatch error #%d", code);
            else
                std::snprintf(buffer, sizeof buffer, "Unknown error 0x%0X", static_cast<unsigned>(hresult_));
            text = buffer;
        }
        message_ = static_cast<char*>(std::malloc(text.size() + 1));
        if (!message_) return "";
        std::memcpy(message_, text.c_str(), text.size() + 1);
    }
    return message_;
}

void _com_issue_error(HRESULT hr) {
    throw _com_error(hr);
}

void _com_issue_errorex(HRESULT hr, IUnknown* punk, REFIID riid) {
    IErrorInfo* info = nullptr;
    if (punk) {
        void* support = nullptr;
        if (SUCCEEDED(punk->QueryInterface(IID_ISupportErrorInfo, &support))) {
            auto* s = static_cast<ISupportErrorInfo*>(support);
            if (s->InterfaceSupportsErrorInfo(riid) == S_OK) GetErrorInfo(0, &info);
            s->Release();
        }
    }
    throw _com_error(hr, info);
}

// ---------------------------------------------------------------------------------------------
// _bstr_t

struct _bstr_t::Data {
    BSTR wide = nullptr;
    mutable char* narrow = nullptr;
    std::atomic<ULONG> refs{1};

    ~Data() {
        SysFreeString(wide);
        std::free(narrow);
    }
};

namespace {

BSTR AllocOrThrow(const OLECHAR* s, size_t length) {
    BSTR b = SysAllocStringLen(s, static_cast<UINT>(length));
    if (!b) _com_issue_error(E_OUTOFMEMORY);
    return b;
}

size_t U16Length(const OLECHAR* s) {
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

} // namespace

_bstr_t::_bstr_t(const _bstr_t& s) noexcept : data_(s.data_) {
    if (data_) ++data_->refs;
}

_bstr_t::_bstr_t(const char* s) {
    if (!s) return;
    const std::u16string wide = platform::com::Utf8ToUtf16(s);
    data_ = new Data;
    try {
        data_->wide = AllocOrThrow(wide.data(), wide.size());
    } catch (...) {
        delete data_;
        throw;
    }
}

_bstr_t::_bstr_t(const OLECHAR* s) {
    if (!s) return;
    data_ = new Data;
    try {
        data_->wide = AllocOrThrow(s, U16Length(s));
    } catch (...) {
        delete data_;
        throw;
    }
}

_bstr_t::_bstr_t(const _variant_t& var) {
    if (var.vt == VT_BSTR) {
        *this = _bstr_t(var.bstrVal, true);
        return;
    }
    _variant_t text;
    text.ChangeType(VT_BSTR, &var);
    *this = _bstr_t(text.bstrVal, true);
}

_bstr_t::_bstr_t(BSTR bstr, bool fCopy) {
    if (fCopy) {
        if (!bstr) return;
        data_ = new Data;
        data_->wide = platform::com::detail::CopyBstr(bstr);
        if (!data_->wide) {
            delete data_;
            data_ = nullptr;
            _com_issue_error(E_OUTOFMEMORY);
        }
    } else {
        // The string is this object's from here, also when the object cannot be made.
        data_ = new (std::nothrow) Data;
        if (!data_) {
            SysFreeString(bstr);
            _com_issue_error(E_OUTOFMEMORY);
        }
        data_->wide = bstr;
    }
}

_bstr_t::~_bstr_t() {
    Release();
}

void _bstr_t::Release() noexcept {
    if (Data* d = std::exchange(data_, nullptr)) {
        if (--d->refs == 0) delete d;
    }
}

_bstr_t& _bstr_t::operator=(const _bstr_t& s) noexcept {
    if (data_ != s.data_) {
        if (s.data_) ++s.data_->refs;
        Release();
        data_ = s.data_;
    }
    return *this;
}

_bstr_t& _bstr_t::operator=(_bstr_t&& s) noexcept {
    if (this != &s) {
        Release();
        data_ = std::exchange(s.data_, nullptr);
    }
    return *this;
}

_bstr_t& _bstr_t::operator=(const char* s) {
    return *this = _bstr_t(s);
}
_bstr_t& _bstr_t::operator=(const OLECHAR* s) {
    return *this = _bstr_t(s);
}
_bstr_t& _bstr_t::operator=(const _variant_t& var) {
    return *this = _bstr_t(var);
}

_bstr_t& _bstr_t::operator+=(const _bstr_t& s) {
    return *this = *this + s;
}

_bstr_t _bstr_t::operator+(const _bstr_t& s) const {
    const unsigned a = length(), b = s.length();
    if (!data_ && !s.data_) return _bstr_t();
    BSTR joined = AllocOrThrow(nullptr, size_t{a} + b);
    if (a) std::memcpy(joined, data_->wide, a * sizeof(OLECHAR));
    if (b) std::memcpy(joined + a, s.data_->wide, b * sizeof(OLECHAR));
    return _bstr_t(joined, false);
}

_bstr_t operator+(const char* a, const _bstr_t& b) {
    return _bstr_t(a) + b;
}
_bstr_t operator+(const OLECHAR* a, const _bstr_t& b) {
    return _bstr_t(a) + b;
}

bool _bstr_t::operator!() const noexcept {
    return !data_ || !data_->wide;
}

_bstr_t::operator const OLECHAR*() const noexcept {
    return data_ ? data_->wide : nullptr;
}
_bstr_t::operator OLECHAR*() const noexcept {
    return data_ ? data_->wide : nullptr;
}

_bstr_t::operator const char*() const {
    if (!data_ || !data_->wide) return nullptr;
    if (!data_->narrow) {
        const std::string text =
            platform::com::Utf16ToUtf8(std::u16string_view(data_->wide, SysStringLen(data_->wide)));
        char* narrow = static_cast<char*>(std::malloc(text.size() + 1));
        if (!narrow) _com_issue_error(E_OUTOFMEMORY);
        std::memcpy(narrow, text.c_str(), text.size() + 1);
        data_->narrow = narrow;
    }
    return data_->narrow;
}
_bstr_t::operator char*() const {
    return const_cast<char*>(static_cast<const char*>(*this));
}

BSTR _bstr_t::copy(bool fCopy) const {
    if (!data_) return nullptr;
    if (!fCopy) return data_->wide;
    BSTR b = platform::com::detail::CopyBstr(data_->wide);
    if (data_->wide && !b) _com_issue_error(E_OUTOFMEMORY);
    return b;
}

unsigned int _bstr_t::length() const noexcept {
    return data_ ? SysStringLen(data_->wide) : 0;
}

void _bstr_t::Assign(BSTR s) {
    *this = _bstr_t(s, true);
}

BSTR& _bstr_t::GetBSTR() {
    if (!data_) {
        data_ = new Data;
    } else if (data_->refs > 1) {
        *this = _bstr_t(data_->wide, true);
        if (!data_) data_ = new Data;
    }
    std::free(data_->narrow);
    data_->narrow = nullptr;
    return data_->wide;
}

BSTR* _bstr_t::GetAddress() {
    Release();
    data_ = new Data;
    return &data_->wide;
}

void _bstr_t::Attach(BSTR s) {
    *this = _bstr_t(s, false);
}

BSTR _bstr_t::Detach() noexcept {
    if (!data_) return nullptr;
    BSTR b = nullptr;
    if (data_->refs == 1) {
        b = std::exchange(data_->wide, nullptr);
    } else {
        b = platform::com::detail::CopyBstr(data_->wide);
    }
    Release();
    return b;
}

int _bstr_t::Compare(const _bstr_t& s) const noexcept {
    const OLECHAR* a = data_ ? data_->wide : nullptr;
    const OLECHAR* b = s.data_ ? s.data_->wide : nullptr;
    const unsigned la = length(), lb = s.length();
    const unsigned n = la < lb ? la : lb;
    for (unsigned i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

// ---------------------------------------------------------------------------------------------
// _variant_t

namespace {
void Check(HRESULT hr) {
    if (FAILED(hr)) _com_issue_error(hr);
}
} // namespace

_variant_t::_variant_t(const VARIANT& var) {
    VariantInit(this);
    Check(VariantCopy(this, &var));
}
_variant_t::_variant_t(const VARIANT* var) {
    VariantInit(this);
    if (!var) _com_issue_error(E_POINTER);
    Check(VariantCopy(this, var));
}
_variant_t::_variant_t(const _variant_t& var) : tagVARIANT() {
    VariantInit(this);
    Check(VariantCopy(this, &var));
}
_variant_t::_variant_t(_variant_t&& var) noexcept : tagVARIANT(var) {
    var.vt = VT_EMPTY;
}
_variant_t::_variant_t(VARIANT& var, bool fCopy) {
    VariantInit(this);
    if (fCopy) {
        Check(VariantCopy(this, &var));
    } else {
        static_cast<VARIANT&>(*this) = var;
        var.vt = VT_EMPTY;
    }
}
_variant_t::_variant_t(SHORT value, VARTYPE type) {
    if (type != VT_I2 && type != VT_BOOL) _com_issue_error(E_INVALIDARG);
    vt = type;
    if (type == VT_BOOL)
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    else
        iVal = value;
}
_variant_t::_variant_t(LONG value, VARTYPE type) {
    if (type != VT_I4 && type != VT_ERROR && type != VT_BOOL) _com_issue_error(E_INVALIDARG);
    vt = type;
    if (type == VT_BOOL)
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    else if (type == VT_ERROR)
        scode = value;
    else
        lVal = value;
}
_variant_t::_variant_t(FLOAT value) noexcept {
    vt = VT_R4;
    fltVal = value;
}
_variant_t::_variant_t(DOUBLE value, VARTYPE type) {
    if (type != VT_R8 && type != VT_DATE) _com_issue_error(E_INVALIDARG);
    vt = type;
    dblVal = value;
}
_variant_t::_variant_t(const CY& value) noexcept {
    vt = VT_CY;
    cyVal = value;
}
_variant_t::_variant_t(const _bstr_t& value) {
    VariantInit(this);
    bstrVal = value.copy();
    vt = VT_BSTR;
}
_variant_t::_variant_t(const OLECHAR* value) {
    VariantInit(this);
    bstrVal = value ? SysAllocString(value) : nullptr;
    if (value && !bstrVal) _com_issue_error(E_OUTOFMEMORY);
    vt = VT_BSTR;
}
_variant_t::_variant_t(const char* value) {
    VariantInit(this);
    SetString(value);
}
_variant_t::_variant_t(IDispatch* value, bool fAddRef) noexcept {
    vt = VT_DISPATCH;
    pdispVal = value;
    if (value && fAddRef) value->AddRef();
}
_variant_t::_variant_t(IUnknown* value, bool fAddRef) noexcept {
    vt = VT_UNKNOWN;
    punkVal = value;
    if (value && fAddRef) value->AddRef();
}
_variant_t::_variant_t(bool value) noexcept {
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}
_variant_t::_variant_t(const DECIMAL& value) noexcept {
    decVal = value;
    vt = VT_DECIMAL;
}
_variant_t::_variant_t(BYTE value) noexcept {
    vt = VT_UI1;
    bVal = value;
}
_variant_t::_variant_t(CHAR value) noexcept {
    vt = VT_I1;
    cVal = value;
}
_variant_t::_variant_t(USHORT value) noexcept {
    vt = VT_UI2;
    uiVal = value;
}
_variant_t::_variant_t(ULONG value) noexcept {
    vt = VT_UI4;
    ulVal = value;
}
_variant_t::_variant_t(LONGLONG value) noexcept {
    vt = VT_I8;
    llVal = value;
}
_variant_t::_variant_t(ULONGLONG value) noexcept {
    vt = VT_UI8;
    ullVal = value;
}
_variant_t::~_variant_t() {
    VariantClear(this);
}

namespace {
// The value converted to type; raises on failure.
_variant_t Converted(const _variant_t& v, VARTYPE type) {
    _variant_t out;
    Check(VariantChangeType(&out, &v, 0, type));
    return out;
}
} // namespace

_variant_t::operator SHORT() const {
    return vt == VT_I2 ? iVal : Converted(*this, VT_I2).iVal;
}
_variant_t::operator LONG() const {
    return vt == VT_I4 ? lVal : Converted(*this, VT_I4).lVal;
}
_variant_t::operator FLOAT() const {
    return vt == VT_R4 ? fltVal : Converted(*this, VT_R4).fltVal;
}
_variant_t::operator DOUBLE() const {
    return vt == VT_R8 ? dblVal : Converted(*this, VT_R8).dblVal;
}
_variant_t::operator CY() const {
    return vt == VT_CY ? cyVal : Converted(*this, VT_CY).cyVal;
}
_variant_t::operator _bstr_t() const {
    return vt == VT_BSTR ? _bstr_t(bstrVal, true) : _bstr_t(Converted(*this, VT_BSTR).bstrVal, true);
}
_variant_t::operator IDispatch*() const {
    _variant_t d = Converted(*this, VT_DISPATCH);
    if (d.pdispVal) d.pdispVal->AddRef();
    return d.pdispVal;
}
_variant_t::operator bool() const {
    return (vt == VT_BOOL ? boolVal : Converted(*this, VT_BOOL).boolVal) != 0;
}
_variant_t::operator IUnknown*() const {
    _variant_t u = Converted(*this, VT_UNKNOWN);
    if (u.punkVal) u.punkVal->AddRef();
    return u.punkVal;
}
_variant_t::operator DECIMAL() const {
    return vt == VT_DECIMAL ? decVal : Converted(*this, VT_DECIMAL).decVal;
}
_variant_t::operator BYTE() const {
    return vt == VT_UI1 ? bVal : Converted(*this, VT_UI1).bVal;
}
_variant_t::operator CHAR() const {
    return vt == VT_I1 ? cVal : Converted(*this, VT_I1).cVal;
}
_variant_t::operator USHORT() const {
    return vt == VT_UI2 ? uiVal : Converted(*this, VT_UI2).uiVal;
}
_variant_t::operator ULONG() const {
    return vt == VT_UI4 ? ulVal : Converted(*this, VT_UI4).ulVal;
}
_variant_t::operator LONGLONG() const {
    return vt == VT_I8 ? llVal : Converted(*this, VT_I8).llVal;
}
_variant_t::operator ULONGLONG() const {
    return vt == VT_UI8 ? ullVal : Converted(*this, VT_UI8).ullVal;
}

_variant_t& _variant_t::operator=(const VARIANT& var) {
    if (&var != this) Check(VariantCopy(this, &var));
    return *this;
}
_variant_t& _variant_t::operator=(const _variant_t& var) {
    if (&var != this) Check(VariantCopy(this, &var));
    return *this;
}
_variant_t& _variant_t::operator=(_variant_t&& var) noexcept {
    if (&var != this) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = static_cast<VARIANT&>(var);
        var.vt = VT_EMPTY;
    }
    return *this;
}
_variant_t& _variant_t::operator=(LONG value) {
    return *this = _variant_t(value);
}
_variant_t& _variant_t::operator=(DOUBLE value) {
    return *this = _variant_t(value);
}
_variant_t& _variant_t::operator=(FLOAT value) {
    return *this = _variant_t(value);
}
_variant_t& _variant_t::operator=(bool value) {
    return *this = _variant_t(value);
}
_variant_t& _variant_t::operator=(const _bstr_t& value) {
    return *this = _variant_t(value);
}
_variant_t& _variant_t::operator=(const OLECHAR* value) {
    return *this = _variant_t(value);
}
_variant_t& _variant_t::operator=(const char* value) {
    return *this = _variant_t(value);
}
_variant_t& _variant_t::operator=(IDispatch* value) {
    return *this = _variant_t(value);
}
_variant_t& _variant_t::operator=(IUnknown* value) {
    return *this = _variant_t(value);
}

bool _variant_t::operator==(const VARIANT& var) const noexcept {
    if (vt != var.vt) return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR:
        return _bstr_t(bstrVal, true) == _bstr_t(var.bstrVal, true);
    case VT_I1:
    case VT_UI1:
        return bVal == var.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return uiVal == var.uiVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        return ulVal == var.ulVal;
    case VT_R4:
        return fltVal == var.fltVal;
    case VT_R8:
    case VT_DATE:
        return dblVal == var.dblVal;
    case VT_DECIMAL:
        return std::memcmp(&decVal, &var.decVal, sizeof(DECIMAL)) == 0;
    default:
        return ullVal == var.ullVal; // 64-bit values, currency and pointers
    }
}

void _variant_t::Clear() {
    Check(VariantClear(this));
}

void _variant_t::Attach(VARIANT& var) {
    Clear();
    static_cast<VARIANT&>(*this) = var;
    var.vt = VT_EMPTY;
}

VARIANT _variant_t::Detach() noexcept {
    VARIANT out = *this;
    vt = VT_EMPTY;
    return out;
}

VARIANT* _variant_t::GetAddress() {
    Clear();
    return this;
}

void _variant_t::ChangeType(VARTYPE type, const _variant_t* src) {
    Check(VariantChangeType(this, src ? src : this, 0, type));
}

void _variant_t::SetString(const char* s) {
    BSTR b = nullptr;
    if (s) {
        const std::u16string wide = platform::com::Utf8ToUtf16(s);
        b = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        if (!b) _com_issue_error(E_OUTOFMEMORY);
    }
    Clear();
    vt = VT_BSTR;
    bstrVal = b;
}
