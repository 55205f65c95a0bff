#include "platform/com/moniker.h"

#include "platform/base/entry_guard.h"
#include "platform/com/com_ptr.h"
#include "platform/com/enum_snapshot.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"
#include "platform/com/simple_moniker.h"
#include "platform/testing/seams.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace platform::com {
namespace {

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Display names of running objects compare without case (ASCII), as item names do.
bool SameText(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::u16string Text(LPCOLESTR text) {
    return text ? std::u16string(text) : std::u16string();
}

HRESULT TaskText(const std::u16string& text, LPOLESTR* out) {
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
    *out = copy;
    return S_OK;
}

// The display name a moniker gives on its own (no moniker to its left).
HRESULT DisplayName(IMoniker* moniker, std::u16string* name) {
    LPOLESTR text = nullptr;
    const HRESULT hr = moniker->GetDisplayName(nullptr, nullptr, &text);
    if (FAILED(hr)) return hr;
    *name = Text(text);
    CoTaskMemFree(text);
    return S_OK;
}

// {3E8D4B27-91A6-4C0F-8B52-6D1F0A7C9E44}: answered only by our item monikers, for IsEqual.
inline constexpr IID IID_OurItemMoniker{
    0x3E8D4B27, 0x91A6, 0x4C0F, {0x8B, 0x52, 0x6D, 0x1F, 0x0A, 0x7C, 0x9E, 0x44}};

class ItemMoniker final : public SimpleMoniker {
public:
    ItemMoniker(std::u16string delimiter, std::u16string item)
        : delimiter_(std::move(delimiter)), item_(std::move(item)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv && riid == IID_OurItemMoniker) {
            AddRef();
            *ppv = this;
            return S_OK;
        }
        return SimpleMoniker::QueryInterface(riid, ppv);
    }

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = CLSID_ItemMoniker;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE BindToObject(IBindCtx* bc, IMoniker* left, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (left) return E_NOTIMPL; // items inside containers are not bound here
        ComPtr<IRunningObjectTable> table;
        HRESULT hr = bc ? bc->GetRunningObjectTable(table.ReleaseAndGetAddressOf())
                        : GetRunningObjectTable(0, table.ReleaseAndGetAddressOf());
        if (FAILED(hr)) return hr;
        ComPtr<IUnknown> object;
        hr = table->GetObject(this, object.ReleaseAndGetAddressOf());
        if (hr != S_OK) return MK_E_NOOBJECT;
        hr = object->QueryInterface(riid, ppv);
        if (SUCCEEDED(hr) && bc) bc->RegisterObjectBound(object.Get());
        return hr;
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(IBindCtx*, IMoniker*, REFIID, void** ppv) override {
        if (ppv) *ppv = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE IsEqual(IMoniker* other) override {
        if (!other) return E_INVALIDARG;
        void* raw = nullptr;
        if (FAILED(other->QueryInterface(IID_OurItemMoniker, &raw)) || !raw) return S_FALSE;
        auto* item = static_cast<ItemMoniker*>(raw);
        const bool same = item->delimiter_ == delimiter_ && SameText(item->item_, item_);
        item->Release();
        return same ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Hash(DWORD* hash) override {
        if (!hash) return E_POINTER;
        DWORD h = 2166136261u;
        for (char16_t c : item_)
            h = (h ^ Lower(c)) * 16777619u;
        *hash = h;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsRunning(IBindCtx*, IMoniker* left, IMoniker* newlyRunning) override {
        if (left) return E_NOTIMPL;
        if (newlyRunning) return IsEqual(newlyRunning);
        ComPtr<IRunningObjectTable> table;
        const HRESULT hr = GetRunningObjectTable(0, table.ReleaseAndGetAddressOf());
        return FAILED(hr) ? hr : table->IsRunning(this);
    }
    HRESULT STDMETHODCALLTYPE GetTimeOfLastChange(IBindCtx*, IMoniker* left, FILETIME* time) override {
        if (!time) return E_POINTER;
        if (left) return E_NOTIMPL;
        ComPtr<IRunningObjectTable> table;
        const HRESULT hr = GetRunningObjectTable(0, table.ReleaseAndGetAddressOf());
        return FAILED(hr) ? hr : table->GetTimeOfLastChange(this, time);
    }
    HRESULT STDMETHODCALLTYPE CommonPrefixWith(IMoniker* other, IMoniker** prefix) override {
        if (!prefix) return E_POINTER;
        *prefix = nullptr;
        if (other && IsEqual(other) == S_OK) {
            AddRef();
            *prefix = this;
            return MK_S_REDUCED_TO_SELF;
        }
        return MK_E_NOPREFIX;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayName(IBindCtx*, IMoniker* left, LPOLESTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        if (left) return E_NOTIMPL;
        return GuardEntry([&] { return TaskText(delimiter_ + item_, name); });
    }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG* eaten,
                                               IMoniker** out) override {
        if (eaten) *eaten = 0;
        if (out) *out = nullptr;
        return MK_E_SYNTAX;
    }
    HRESULT STDMETHODCALLTYPE IsSystemMoniker(DWORD* kind) override {
        if (!kind) return E_POINTER;
        *kind = MKSYS_ITEMMONIKER;
        return S_OK;
    }

private:
    ~ItemMoniker() override = default;
    std::u16string delimiter_;
    std::u16string item_;
};

struct MonikerTraits {
    static IMoniker* Copy(IMoniker* const& m) {
        m->AddRef();
        return m;
    }
    static void Free(IMoniker*& m) { m->Release(); }
};

class RunningObjectTable final : public StaticObject<IRunningObjectTable> {
public:
    HRESULT STDMETHODCALLTYPE Register(DWORD, IUnknown* object, IMoniker* name, DWORD* cookie) override {
        if (!object || !name || !cookie) return E_INVALIDARG;
        *cookie = 0;
        return GuardEntry([&] {
            Entry entry;
            const HRESULT hr = DisplayName(name, &entry.name);
            if (FAILED(hr)) return hr;
            entry.object = ComPtr<IUnknown>(object);
            entry.moniker = ComPtr<IMoniker>(name);
            entry.changed.dwLowDateTime = static_cast<DWORD>(platform::testing::SystemTime());
            entry.changed.dwHighDateTime = static_cast<DWORD>(platform::testing::SystemTime() >> 32);
            std::lock_guard lock(mutex_);
            const bool already = FindLocked(entry.name) != nullptr;
            entry.cookie = ++lastCookie_ == 0 ? ++lastCookie_ : lastCookie_;
            *cookie = entry.cookie;
            entries_.push_back(std::move(entry));
            return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Revoke(DWORD cookie) override {
        Entry gone;
        {
            std::lock_guard lock(mutex_);
            auto it = entries_.begin();
            while (it != entries_.end() && it->cookie != cookie)
                ++it;
            if (it == entries_.end()) return E_INVALIDARG;
            gone = std::move(*it);
            entries_.erase(it);
        }
        return S_OK; // the object is released here, outside the lock
    }
    HRESULT STDMETHODCALLTYPE IsRunning(IMoniker* name) override {
        std::u16string text;
        if (!name || FAILED(DisplayName(name, &text))) return S_FALSE;
        std::lock_guard lock(mutex_);
        return FindLocked(text) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetObject(IMoniker* name, IUnknown** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return WithEntry(name, [&](const Entry& entry) { *out = ComPtr<IUnknown>(entry.object).Detach(); });
    }
    HRESULT STDMETHODCALLTYPE NoteChangeTime(DWORD cookie, FILETIME* time) override {
        if (!time) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        for (Entry& e : entries_)
            if (e.cookie == cookie) {
                e.changed = *time;
                return S_OK;
            }
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE GetTimeOfLastChange(IMoniker* name, FILETIME* time) override {
        if (!time) return E_POINTER;
        return WithEntry(name, [&](const Entry& entry) { *time = entry.changed; });
    }
    HRESULT STDMETHODCALLTYPE EnumRunning(IEnumMoniker** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return GuardEntry([&] {
            std::vector<IMoniker*> names;
            std::lock_guard lock(mutex_);
            for (const Entry& e : entries_)
                names.push_back(e.moniker.Get());
            for (IMoniker* m : names)
                m->AddRef();
            *out = new SnapshotEnum<IEnumMoniker, IMoniker*, MonikerTraits>(std::move(names));
            return S_OK;
        });
    }

    // Between tests: registrations a test left are revoked.
    void Clear() {
        std::vector<Entry> gone;
        {
            std::lock_guard lock(mutex_);
            gone.swap(entries_);
        }
    }

private:
    struct Entry {
        DWORD cookie = 0;
        std::u16string name;
        ComPtr<IUnknown> object;
        ComPtr<IMoniker> moniker;
        FILETIME changed{};
    };

    // Runs fn on the registration under the moniker's display name, under the lock.
    template <class Fn> HRESULT WithEntry(IMoniker* name, Fn&& fn) {
        std::u16string text;
        if (!name || FAILED(DisplayName(name, &text))) return MK_E_UNAVAILABLE;
        std::lock_guard lock(mutex_);
        const Entry* entry = FindLocked(text);
        if (!entry) return MK_E_UNAVAILABLE;
        fn(*entry);
        return S_OK;
    }

    const Entry* FindLocked(const std::u16string& name) const {
        for (const Entry& e : entries_)
            if (SameText(e.name, name)) return &e;
        return nullptr;
    }

    std::mutex mutex_;
    std::vector<Entry> entries_;
    DWORD lastCookie_ = 0;
};

RunningObjectTable& Table() {
    static RunningObjectTable* table = [] {
        auto* t = new RunningObjectTable; // lives for the process: objects may be revoked at exit
        platform::testing::RegisterReset([] { Table().Clear(); });
        return t;
    }();
    return *table;
}

class BindContext final : public Object<IBindCtx> {
public:
    HRESULT STDMETHODCALLTYPE RegisterObjectBound(IUnknown* object) override {
        if (!object) return E_INVALIDARG;
        return GuardEntry([&] {
            bound_.emplace_back(object);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE RevokeObjectBound(IUnknown* object) override {
        for (auto it = bound_.begin(); it != bound_.end(); ++it)
            if (it->Get() == object) {
                bound_.erase(it);
                return S_OK;
            }
        return MK_E_NOTBOUND;
    }
    HRESULT STDMETHODCALLTYPE ReleaseBoundObjects() override {
        std::vector<ComPtr<IUnknown>> gone;
        gone.swap(bound_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetBindOptions(BIND_OPTS* options) override {
        if (!options || options->cbStruct < sizeof(BIND_OPTS)) return E_INVALIDARG;
        options_ = *options;
        options_.cbStruct = sizeof(BIND_OPTS);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBindOptions(BIND_OPTS* options) override {
        if (!options || options->cbStruct < sizeof(BIND_OPTS)) return E_INVALIDARG;
        *options = options_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRunningObjectTable(IRunningObjectTable** out) override {
        return ::GetRunningObjectTable(0, out);
    }
    HRESULT STDMETHODCALLTYPE RegisterObjectParam(LPOLESTR key, IUnknown* object) override {
        if (!key || !object) return E_INVALIDARG;
        return GuardEntry([&] {
            for (auto& [name, value] : params_)
                if (name == key) {
                    value = ComPtr<IUnknown>(object);
                    return S_OK;
                }
            params_.emplace_back(std::u16string(key), ComPtr<IUnknown>(object));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetObjectParam(LPOLESTR key, IUnknown** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!key) return E_INVALIDARG;
        for (auto& [name, value] : params_)
            if (name == key) {
                *out = ComPtr<IUnknown>(value).Detach();
                return S_OK;
            }
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE EnumObjectParam(IEnumString** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RevokeObjectParam(LPOLESTR key) override {
        if (!key) return E_INVALIDARG;
        for (auto it = params_.begin(); it != params_.end(); ++it)
            if (it->first == key) {
                params_.erase(it);
                return S_OK;
            }
        return E_FAIL;
    }

    static constexpr HRESULT MK_E_NOTBOUND = static_cast<HRESULT>(0x800401E9);

private:
    ~BindContext() override = default;
    std::vector<ComPtr<IUnknown>> bound_;
    std::vector<std::pair<std::u16string, ComPtr<IUnknown>>> params_;
    BIND_OPTS options_{sizeof(BIND_OPTS), 0, STGM_READWRITE, 0};
};

} // namespace
} // namespace platform::com

HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** pprot) {
    if (!pprot) return E_INVALIDARG;
    *pprot = nullptr;
    if (reserved != 0) return E_INVALIDARG;
    auto& table = platform::com::Table();
    table.AddRef();
    *pprot = &table;
    return S_OK;
}

HRESULT CreateBindCtx(DWORD reserved, IBindCtx** ppbc) {
    if (!ppbc) return E_INVALIDARG;
    *ppbc = nullptr;
    if (reserved != 0) return E_INVALIDARG;
    return platform::GuardEntry([&] {
        *ppbc = new platform::com::BindContext;
        return S_OK;
    });
}

HRESULT CreateItemMoniker(LPCOLESTR lpszDelim, LPCOLESTR lpszItem, IMoniker** ppmk) {
    if (!ppmk) return E_INVALIDARG;
    *ppmk = nullptr;
    if (!lpszItem) return E_INVALIDARG;
    return platform::GuardEntry([&] {
        *ppmk = new platform::com::ItemMoniker(platform::com::Text(lpszDelim), lpszItem);
        return S_OK;
    });
}

HRESULT MkParseDisplayName(IBindCtx* pbc, LPCOLESTR szUserName, ULONG* pchEaten, IMoniker** ppmk) {
    if (!pchEaten || !ppmk) return E_INVALIDARG;
    *pchEaten = 0;
    *ppmk = nullptr;
    if (!pbc || !szUserName) return E_INVALIDARG;
    if (szUserName[0] != u'!' || szUserName[1] == 0) return MK_E_SYNTAX;
    const HRESULT hr = CreateItemMoniker(u"!", szUserName + 1, ppmk);
    if (SUCCEEDED(hr)) *pchEaten = static_cast<ULONG>(std::char_traits<char16_t>::length(szUserName));
    return hr;
}
