#include "platform/com/olereg.h"

#include "platform/base/entry_guard.h"
#include "platform/com/activation.h"
#include "platform/com/class_store_internal.h"
#include "platform/com/enum_snapshot.h"
#include "platform/com/objbase.h"
#include "platform/com/utf16.h"
#include "platform/win32/registry.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using platform::com::detail::ClassesDefaultValue;
using platform::com::detail::GuidText;

std::string ClassKey(REFCLSID clsid) {
    return "CLSID\\" + GuidText(clsid);
}

bool KeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (platform::com::detail::OpenClassesKey(path, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

LPOLESTR TaskText(const std::string& utf8) {
    const std::u16string text = platform::com::Utf8ToUtf16(utf8);
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (!out) throw std::bad_alloc();
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
    return out;
}

// A whole decimal number with an optional sign, nothing else.
template <class T> bool Number(std::string_view text, T* out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
}

struct VerbTraits {
    static OLEVERB Copy(const OLEVERB& v) {
        OLEVERB c = v;
        size_t n = 0;
        while (v.lpszVerbName[n])
            ++n;
        c.lpszVerbName = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(OLECHAR)));
        if (!c.lpszVerbName) throw std::bad_alloc();
        std::memcpy(c.lpszVerbName, v.lpszVerbName, (n + 1) * sizeof(OLECHAR));
        return c;
    }
    static void Free(OLEVERB& v) { CoTaskMemFree(v.lpszVerbName); }
};
using VerbEnum = platform::com::SnapshotEnum<IEnumOLEVERB, OLEVERB, VerbTraits>;

} // namespace

HRESULT OleRegGetUserType(REFCLSID clsid, DWORD dwFormOfType, LPOLESTR* pszUserType) {
    if (!pszUserType) return E_INVALIDARG;
    *pszUserType = nullptr;
    return platform::GuardEntry([&] {
        const std::string key = ClassKey(clsid);
        if (!KeyExists(key)) return REGDB_E_CLASSNOTREG;
        std::string name;
        const bool found =
            (dwFormOfType != USERCLASSTYPE_FULL &&
             ClassesDefaultValue(key + "\\AuxUserType\\" + std::to_string(dwFormOfType), &name)) ||
            ClassesDefaultValue(key, &name);
        if (!found || name.empty()) return REGDB_E_READREGDB;
        *pszUserType = TaskText(name);
        return S_OK;
    });
}

HRESULT OleRegGetMiscStatus(REFCLSID clsid, DWORD dwAspect, DWORD* pdwStatus) {
    if (!pdwStatus) return E_INVALIDARG;
    *pdwStatus = 0;
    return platform::GuardEntry([&] {
        const std::string key = ClassKey(clsid);
        if (!KeyExists(key)) return REGDB_E_CLASSNOTREG;
        std::string text;
        DWORD value = 0;
        if ((ClassesDefaultValue(key + "\\MiscStatus\\" + std::to_string(dwAspect), &text) &&
             Number(text, &value)) ||
            (ClassesDefaultValue(key + "\\MiscStatus", &text) && Number(text, &value)))
            *pdwStatus = value;
        return S_OK;
    });
}

HRESULT OleRegEnumVerbs(REFCLSID clsid, LPENUMOLEVERB* ppenum) {
    if (!ppenum) return E_INVALIDARG;
    *ppenum = nullptr;
    return platform::GuardEntry([&] {
        const std::string key = ClassKey(clsid);
        if (!KeyExists(key)) return REGDB_E_CLASSNOTREG;
        HKEY verbs = nullptr;
        if (platform::com::detail::OpenClassesKey(key + "\\Verb", KEY_READ, &verbs) != ERROR_SUCCESS)
            return OLEOBJ_E_NOVERBS;
        std::vector<OLEVERB> items;
        try {
            for (DWORD i = 0;; ++i) {
                char name[64];
                DWORD length = sizeof name;
                const LONG rc = RegEnumKeyExA(verbs, i, name, &length, nullptr, nullptr, nullptr, nullptr);
                if (rc == ERROR_MORE_DATA) continue; // a key name no verb number has
                if (rc != ERROR_SUCCESS) break;
                OLEVERB verb{};
                std::string text;
                if (!Number(std::string_view(name, length), &verb.lVerb) ||
                    !ClassesDefaultValue(key + "\\Verb\\" + std::string(name, length), &text))
                    continue;
                // The name may hold commas; the last two fields are the numbers.
                const size_t second = text.rfind(',');
                const size_t first = second == std::string::npos || second == 0 ? std::string::npos
                                                                                : text.rfind(',', second - 1);
                if (first == std::string::npos ||
                    !Number(std::string_view(text).substr(first + 1, second - first - 1), &verb.fuFlags) ||
                    !Number(std::string_view(text).substr(second + 1), &verb.grfAttribs))
                    continue;
                verb.lpszVerbName = TaskText(text.substr(0, first));
                items.push_back(verb);
            }
        } catch (...) {
            RegCloseKey(verbs);
            for (OLEVERB& v : items)
                CoTaskMemFree(v.lpszVerbName);
            throw;
        }
        RegCloseKey(verbs);
        if (items.empty()) return OLEOBJ_E_NOVERBS;
        std::sort(items.begin(), items.end(),
                  [](const OLEVERB& a, const OLEVERB& b) { return a.lVerb < b.lVerb; });
        try {
            *ppenum = new VerbEnum(std::move(items));
        } catch (...) {
            for (OLEVERB& v : items)
                CoTaskMemFree(v.lpszVerbName);
            throw;
        }
        return S_OK;
    });
}
