#include "platform/base/entry_guard.h"
#include "platform/com/com_ptr.h"
#include "platform/com/objbase.h"
#include "platform/com/simple_moniker.h"
#include "platform/com/utf16.h"
#include "platform/urlmon/binding.h"
#include "platform/urlmon/uri.h"
#include "platform/urlmon/urlmon.h"

#include <cstring>
#include <string>

using platform::com::ComPtr;
using platform::com::SimpleMoniker;
namespace um = platform::urlmon;

namespace {

// {6B1E3C5A-0D47-4F2E-9A61-58C3E2B7D910}: answered only by our URL monikers, for IsEqual.
inline constexpr IID IID_OurUrlMoniker{
    0x6B1E3C5A, 0x0D47, 0x4F2E, {0x9A, 0x61, 0x58, 0xC3, 0xE2, 0xB7, 0xD9, 0x10}};

// The absolute display name of `text` taken relative to `base` (empty: none); false when no
// address results.
bool Absolute(const std::string& base, const std::string& text, DWORD flags, std::string* out) {
    if (um::IsPlainPath(text, base.empty())) {
        *out = text;
        return true;
    }
    um::Uri ref;
    if (!um::ParseUri(text, &ref)) return false;
    if (ref.hasScheme) {
        ref.scheme = um::LowerAscii(ref.scheme);
        if (!(flags & URL_MK_NO_CANONICALIZE)) ref.path = um::RemoveDotSegments(ref.path);
        *out = um::Recompose(ref);
        return true;
    }
    if (base.empty()) return false;
    um::Uri baseUri;
    if (um::IsPlainPath(base, true)) {
        // A local path as the base: its folder, with "\" read as "/", and a drive kept as its root.
        std::string path = base;
        for (char& c : path)
            if (c == '\\') c = '/';
        std::string drive;
        if (path.size() >= 2 && path[1] == ':') {
            drive = path.substr(0, 2);
            path.erase(0, 2);
        }
        baseUri.path = path;
        ref.hasScheme = false;
        um::Uri t = um::Resolve(baseUri, ref);
        t.hasScheme = false;
        if (t.hasAuthority) drive.clear(); // "//host/..." names another machine, not the drive
        *out = drive + um::Recompose(t);
        return true;
    }
    if (!um::ParseUri(base, &baseUri) || !baseUri.hasScheme) return false;
    *out = um::Recompose(um::Resolve(baseUri, ref));
    return true;
}

HRESULT TaskCopy(const std::u16string& text, LPOLESTR* out) {
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
    *out = copy;
    return S_OK;
}

std::string DisplayNameOf(IMoniker* moniker) {
    LPOLESTR text = nullptr;
    if (!moniker || FAILED(moniker->GetDisplayName(nullptr, nullptr, &text)) || !text) return {};
    std::string name = platform::com::Utf16ToUtf8(text);
    CoTaskMemFree(text);
    return name;
}

HRESULT NewUrlMoniker(const std::string& url, IMoniker** out);

class UrlMoniker final : public SimpleMoniker {
public:
    explicit UrlMoniker(std::string url) : url_(std::move(url)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv && riid == IID_OurUrlMoniker) {
            AddRef();
            *ppv = this;
            return S_OK;
        }
        return SimpleMoniker::QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = CLSID_StdURLMoniker;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE BindToObject(IBindCtx*, IMoniker*, REFIID, void** ppv) override {
        if (ppv) *ppv = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(IBindCtx* bc, IMoniker*, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (!Bindable()) return INET_E_UNKNOWN_PROTOCOL;
        return platform::GuardEntry([&] { return um::BindAddress(url_, bc, riid, ppv); });
    }
    HRESULT STDMETHODCALLTYPE IsEqual(IMoniker* other) override {
        if (!other) return E_INVALIDARG;
        void* raw = nullptr;
        if (FAILED(other->QueryInterface(IID_OurUrlMoniker, &raw)) || !raw) return S_FALSE;
        auto* url = static_cast<UrlMoniker*>(raw);
        const bool same = url->url_ == url_;
        url->Release();
        return same ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Hash(DWORD* hash) override {
        if (!hash) return E_POINTER;
        DWORD h = 2166136261u;
        for (char c : url_)
            h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        *hash = h;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsRunning(IBindCtx*, IMoniker*, IMoniker* newlyRunning) override {
        return newlyRunning ? IsEqual(newlyRunning) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME* time) override {
        if (!time) return E_POINTER;
        return MK_E_UNAVAILABLE;
    }
    HRESULT STDMETHODCALLTYPE CommonPrefixWith(IMoniker*, IMoniker** prefix) override {
        if (prefix) *prefix = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        return platform::GuardEntry([&] { return TaskCopy(platform::com::Utf8ToUtf16(url_), name); });
    }
    // The display name is an address relative to this one.
    HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR displayName, ULONG* eaten,
                                               IMoniker** out) override {
        if (!eaten || !out) return E_POINTER;
        *eaten = 0;
        *out = nullptr;
        if (!displayName) return E_INVALIDARG;
        return platform::GuardEntry([&] {
            std::string absolute;
            if (!Absolute(url_, platform::com::Utf16ToUtf8(displayName), URL_MK_UNIFORM, &absolute))
                return MK_E_SYNTAX;
            const HRESULT hr = NewUrlMoniker(absolute, out);
            if (SUCCEEDED(hr)) *eaten = static_cast<ULONG>(std::char_traits<char16_t>::length(displayName));
            return hr;
        });
    }
    HRESULT STDMETHODCALLTYPE IsSystemMoniker(DWORD* kind) override {
        if (!kind) return E_POINTER;
        *kind = MKSYS_URLMONIKER;
        return S_OK;
    }

private:
    ~UrlMoniker() override = default;

    bool Bindable() const {
        if (um::IsPlainPath(url_, true)) return true;
        um::Uri u;
        if (!um::ParseUri(url_, &u)) return false;
        const std::string scheme = um::LowerAscii(u.scheme);
        return scheme == "http" || scheme == "https" || scheme == "file";
    }

    std::string url_;
};

HRESULT NewUrlMoniker(const std::string& url, IMoniker** out) {
    *out = new UrlMoniker(url);
    return S_OK;
}

} // namespace

HRESULT CreateURLMonikerEx(IMoniker* context, LPCWSTR url, IMoniker** out, DWORD flags) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!url) return E_INVALIDARG;
    return platform::GuardEntry([&] {
        std::string absolute;
        if (!Absolute(DisplayNameOf(context), platform::com::Utf16ToUtf8(url), flags, &absolute))
            return MK_E_SYNTAX;
        return NewUrlMoniker(absolute, out);
    });
}

HRESULT CreateURLMoniker(IMoniker* context, LPCWSTR url, IMoniker** out) {
    return CreateURLMonikerEx(context, url, out, URL_MK_LEGACY);
}

HRESULT MkParseDisplayNameEx(IBindCtx* bc, LPCWSTR displayName, ULONG* eaten, IMoniker** out) {
    if (!eaten || !out) return E_POINTER;
    *eaten = 0;
    *out = nullptr;
    if (!displayName) return E_INVALIDARG;
    const HRESULT hr = CreateURLMonikerEx(nullptr, displayName, out, URL_MK_UNIFORM);
    if (SUCCEEDED(hr)) {
        *eaten = static_cast<ULONG>(std::char_traits<char16_t>::length(displayName));
        return hr;
    }
    return MkParseDisplayName(bc, displayName, eaten, out);
}

HRESULT GetClassURL(LPCWSTR url, CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID{};
    if (!url) return E_INVALIDARG;
    std::string absolute;
    if (!Absolute({}, platform::com::Utf16ToUtf8(url), URL_MK_UNIFORM, &absolute)) return MK_E_SYNTAX;
    return MK_E_UNAVAILABLE;
}
