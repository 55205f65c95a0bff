#include "platform/com/comutil.h"

#include "platform/win32/text.h"

#include <atomic>
#include <new>

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

struct _bstr_t::Data {
    BSTR wide = nullptr;
    std::string* narrow = nullptr;
    std::atomic<int32_t> references{1};
};

_bstr_t::_bstr_t(const OLECHAR* text) {
    data_ = new (std::nothrow) Data;
    if (!data_) _com_issue_error(E_OUTOFMEMORY);
    if (text) {
        data_->wide = SysAllocString(text);
        if (!data_->wide) {
            delete data_;
            data_ = nullptr;
            _com_issue_error(E_OUTOFMEMORY);
        }
    }
}

_bstr_t::_bstr_t(const char* text) {
    if (!text) {
        data_ = new (std::nothrow) Data;
        if (!data_) _com_issue_error(E_OUTOFMEMORY);
        return;
    }
    const std::u16string wide = platform::win32::Utf8ToUtf16(text);
    *this = _bstr_t(wide.c_str());
}

_bstr_t::_bstr_t(const _bstr_t& other) noexcept : data_(other.data_) {
    if (data_) data_->references.fetch_add(1);
}

_bstr_t& _bstr_t::operator=(const _bstr_t& other) noexcept {
    if (other.data_ != data_) {
        if (other.data_) other.data_->references.fetch_add(1);
        Release();
        data_ = other.data_;
    }
    return *this;
}

_bstr_t::~_bstr_t() { Release(); }

void _bstr_t::Release() noexcept {
    if (data_ && data_->references.fetch_sub(1) == 1) {
        SysFreeString(data_->wide);
        delete data_->narrow;
        delete data_;
    }
    data_ = nullptr;
}

BSTR _bstr_t::GetBSTR() const noexcept { return data_ ? data_->wide : nullptr; }

_bstr_t::operator const char*() const {
    if (!data_ || !data_->wide) return nullptr;
    if (!data_->narrow) {
        data_->narrow = new (std::nothrow)
            std::string(platform::win32::Utf16ToUtf8(std::u16string_view(data_->wide, SysStringLen(data_->wide))));
        if (!data_->narrow) _com_issue_error(E_OUTOFMEMORY);
    }
    return data_->narrow->c_str();
}
