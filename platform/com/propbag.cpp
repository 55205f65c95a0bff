/*
 * Keeps named VARIANT values in a vector behind IPropertyBag and lists their names for callers
 * that hold a bag made here. Write stores a copy and Read hands one out, so the bag and its caller
 * own their values separately. Both find a name through the same linear search, which ignores
 * ASCII case. PropertyBagNames recognises a bag of this class by a private interface ID before it
 * casts to the class.
 */
#include "platform/com/propbag.h"

#include "platform/base/entry_guard.h"
#include "platform/com/object.h"

#include <algorithm>

namespace platform::com {
namespace {

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// b ends at its null: a shorter b fails the b[i] == 0 test before anything past its end is read,
// and a longer b fails the last test.
bool SameName(const std::u16string& a, LPCOLESTR b) {
    size_t i = 0;
    for (; i < a.size(); ++i)
        if (b[i] == 0 || Lower(a[i]) != Lower(b[i])) return false;
    return b[i] == 0;
}

// {5A0F1D2E-7C41-4B86-9E35-2D7A1C6B8F03}: answered only by our own bag, for PropertyBagNames.
inline constexpr IID IID_MemoryPropertyBag{
    0x5A0F1D2E, 0x7C41, 0x4B86, {0x9E, 0x35, 0x2D, 0x7A, 0x1C, 0x6B, 0x8F, 0x03}};

class MemoryPropertyBag final : public Object<IPropertyBag> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        // What goes out is the class pointer itself, not an interface pointer, because
        // PropertyBagNames casts the void* straight back to MemoryPropertyBag*.
        if (ppv && riid == IID_MemoryPropertyBag) {
            AddRef();
            *ppv = this;
            return S_OK;
        }
        return Object::QueryInterface(riid, ppv);
    }

    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* var, IErrorLog* log) override {
        if (!name || !var) return E_POINTER;
        const Entry* entry = Find(name);
        if (!entry) return E_INVALIDARG;
        // var->vt is input, so var must arrive as a valid VARIANT. It is cleared only after the
        // conversion has succeeded and stays as it was on failure.
        const VARTYPE wanted = var->vt;
        VARIANT result;
        VariantInit(&result);
        const HRESULT hr = wanted == VT_EMPTY ? VariantCopy(&result, &entry->value)
                                              : VariantChangeType(&result, &entry->value, 0, wanted);
        if (FAILED(hr)) {
            if (log) {
                EXCEPINFO info{};
                info.scode = hr;
                log->AddError(name, &info);
                ClearExcepInfo(&info);
            }
            return hr;
        }
        VariantClear(var);
        *var = result; // the caller owns the copy
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* var) override {
        if (!name || !var) return E_POINTER;
        return GuardEntry([&] {
            VARIANT copy;
            VariantInit(&copy);
            // Copied before the old value is cleared, so a failed copy leaves the entry as it was.
            const HRESULT hr = VariantCopy(&copy, var);
            if (FAILED(hr)) return hr;
            if (Entry* entry = Find(name)) {
                VariantClear(&entry->value);
                entry->value = copy;
                return S_OK;
            }
            try {
                entries_.push_back({std::u16string(name), copy});
            } catch (...) {
                // A VARIANT has no destructor, so the copy must be freed by hand when the vector
                // cannot grow.
                VariantClear(&copy);
                throw;
            }
            return S_OK;
        });
    }

    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        for (const Entry& e : entries_)
            names.push_back(e.name);
        return names;
    }

private:
    struct Entry {
        std::u16string name;
        VARIANT value;
    };
    ~MemoryPropertyBag() override {
        for (Entry& e : entries_)
            VariantClear(&e.value);
    }
    // The pointer leads into the vector and holds only until the next push_back.
    Entry* Find(LPCOLESTR name) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return SameName(e.name, name); });
        return it == entries_.end() ? nullptr : &*it;
    }
    std::vector<Entry> entries_;
};

} // namespace

HRESULT CreateMemoryPropertyBag(IPropertyBag** bag) {
    if (!bag) return E_POINTER;
    *bag = nullptr;
    return GuardEntry([&] {
        *bag = new MemoryPropertyBag;
        return S_OK;
    });
}

std::vector<std::u16string> PropertyBagNames(IPropertyBag* bag) {
    void* own = nullptr;
    if (!bag || FAILED(bag->QueryInterface(IID_MemoryPropertyBag, &own))) return {};
    auto* memory = static_cast<MemoryPropertyBag*>(own);
    std::vector<std::u16string> names = memory->Names();
    memory->Release();
    return names;
}

} // namespace platform::com
