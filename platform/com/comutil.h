// comutil's helpers: the error that failing calls raise, and a reference-counted BSTR wrapper.
#pragma once

#include "platform/com/bstr.h"

#include <string>

// The error that comutil raises.
class _com_error {
public:
    explicit _com_error(HRESULT hr) : hr_(hr) {}
    HRESULT Error() const { return hr_; }

private:
    HRESULT hr_;
};
[[noreturn]] void _com_issue_error(HRESULT hr);

// Holds a shared, reference-counted BSTR (and, on demand, its UTF-8 form). Copies share the record.
// Allocation failures raise _com_error(E_OUTOFMEMORY).
class _bstr_t {
public:
    _bstr_t() noexcept = default;
    _bstr_t(const OLECHAR* text);
    _bstr_t(const char* text);
    _bstr_t(const _bstr_t& other) noexcept;
    _bstr_t& operator=(const _bstr_t& other) noexcept;
    ~_bstr_t();

    // The BSTR, or null when no string is held.
    BSTR GetBSTR() const noexcept;
    operator const OLECHAR*() const noexcept { return GetBSTR(); }
    // The UTF-8 form, made once and kept with the record; null when no string is held.
    operator const char*() const;
    UINT length() const noexcept { return SysStringLen(GetBSTR()); }

private:
    struct Data;
    void Release() noexcept;
    Data* data_ = nullptr;
};
