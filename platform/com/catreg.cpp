// The standard component categories manager over the class store.
#include "platform/com/catreg.h"

#include "platform/com/class_store_internal.h"
#include "platform/com/enum_snapshot.h"
#include "platform/com/objbase.h"
#include "platform/com/utf16.h"
#include "platform/win32/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace platform::com::detail {
namespace {

const char kUserClasses[] = "Software\\Classes\\";
const char kCategories[] = "Component Categories\\";

struct PlainTraits {
    template <class T> static T Copy(const T& item) { return item; }
    template <class T> static void Free(T&) {}
};
using GuidEnum = SnapshotEnum<IEnumGUID, GUID, PlainTraits>;
using CategoryEnum = SnapshotEnum<IEnumCATEGORYINFO, CATEGORYINFO, PlainTraits>;

bool ParseGuid(const char* text, GUID* out) {
    const std::u16string wide = Utf8ToUtf16(text);
    return SUCCEEDED(IIDFromString(wide.c_str(), out));
}

HRESULT Status(LONG rc) {
    return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<DWORD>(rc));
}

// The subkeys of a class-store key (merged view: the user's keys, then the machine's not already
// seen), as GUIDs; names that are not GUIDs are skipped.
std::vector<GUID> GuidSubkeys(const std::string& path) {
    std::vector<GUID> out;
    for (int pass = 0; pass < 2; ++pass) {
        HKEY key = nullptr;
        const LONG rc =
            pass == 0 ? RegOpenKeyExA(HKEY_CURRENT_USER, (kUserClasses + path).c_str(), 0, KEY_READ, &key)
                      : RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key);
        if (rc != ERROR_SUCCESS) continue;
        for (DWORD i = 0;; ++i) {
            char name[256];
            DWORD length = sizeof name;
            if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            GUID guid{};
            if (ParseGuid(name, &guid) && std::find(out.begin(), out.end(), guid) == out.end())
                out.push_back(guid);
        }
        RegCloseKey(key);
    }
    return out;
}

// The description of a category for a locale: that locale's value, else the first one there is.
bool Description(REFCATID catid, LCID lcid, std::string* out) {
    HKEY key = nullptr;
    if (OpenClassesKey(kCategories + GuidText(catid), KEY_READ, &key) != ERROR_SUCCESS) return false;
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "%x", static_cast<unsigned>(lcid));
    bool found = false;
    std::string first;
    for (DWORD i = 0;; ++i) {
        char name[64];
        DWORD nameLength = sizeof name, type = 0;
        BYTE data[512];
        DWORD size = sizeof data - 1;
        if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        if (type != REG_SZ || nameLength == 0) continue;
        data[size] = 0;
        std::string text(reinterpret_cast<const char*>(data));
        if (strcasecmp(name, wanted) == 0) {
            *out = text;
            found = true;
            break;
        }
        if (first.empty()) first = text;
    }
    RegCloseKey(key);
    if (!found && !first.empty()) {
        *out = first;
        found = true;
    }
    return found;
}

class Manager final : public StaticObject<ICatRegister, ICatInformation> {
public:
    HRESULT STDMETHODCALLTYPE RegisterCategories(ULONG count, CATEGORYINFO infos[]) override {
        if (count && !infos) return E_POINTER;
        for (ULONG i = 0; i < count; ++i) {
            char lcid[16];
            std::snprintf(lcid, sizeof lcid, "%x", static_cast<unsigned>(infos[i].lcid));
            const size_t length = std::find(infos[i].szDescription, infos[i].szDescription + 127, u'\0') -
                                  infos[i].szDescription;
            const std::string text = Utf16ToUtf8(std::u16string_view(infos[i].szDescription, length));
            HKEY key = nullptr;
            LONG rc =
                RegCreateKeyExA(HKEY_CURRENT_USER,
                                (kUserClasses + std::string(kCategories) + GuidText(infos[i].catid)).c_str(),
                                0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
            if (rc == ERROR_SUCCESS) {
                rc = RegSetValueExA(key, lcid, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>(text.size() + 1));
                RegCloseKey(key);
            }
            if (rc != ERROR_SUCCESS) return Status(rc);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UnRegisterCategories(ULONG count, CATID ids[]) override {
        if (count && !ids) return E_POINTER;
        for (ULONG i = 0; i < count; ++i) {
            const LONG rc = RegDeleteTreeA(
                HKEY_CURRENT_USER, (kUserClasses + std::string(kCategories) + GuidText(ids[i])).c_str());
            if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return Status(rc);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID ids[]) override {
        return AddClassCategories(clsid, "Implemented Categories", count, ids);
    }
    HRESULT STDMETHODCALLTYPE UnRegisterClassImplCategories(REFCLSID clsid, ULONG count,
                                                            CATID ids[]) override {
        return RemoveClassCategories(clsid, "Implemented Categories", count, ids);
    }
    HRESULT STDMETHODCALLTYPE RegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID ids[]) override {
        return AddClassCategories(clsid, "Required Categories", count, ids);
    }
    HRESULT STDMETHODCALLTYPE UnRegisterClassReqCategories(REFCLSID clsid, ULONG count,
                                                           CATID ids[]) override {
        return RemoveClassCategories(clsid, "Required Categories", count, ids);
    }

    HRESULT STDMETHODCALLTYPE EnumCategories(LCID lcid, IEnumCATEGORYINFO** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        std::vector<CATEGORYINFO> items;
        for (const GUID& catid : GuidSubkeys("Component Categories")) {
            CATEGORYINFO info{};
            info.catid = catid;
            info.lcid = lcid;
            std::string text;
            if (Description(catid, lcid, &text)) {
                const std::u16string wide = Utf8ToUtf16(text);
                const size_t n = std::min<size_t>(wide.size(), 127);
                std::copy_n(wide.begin(), n, info.szDescription);
            }
            items.push_back(info);
        }
        *out = new CategoryEnum(std::move(items));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCategoryDesc(REFCATID catid, LCID lcid, LPWSTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        HKEY probe = nullptr;
        if (OpenClassesKey(kCategories + GuidText(catid), KEY_READ, &probe) != ERROR_SUCCESS)
            return CAT_E_CATIDNOEXIST;
        RegCloseKey(probe);
        std::string text;
        if (!Description(catid, lcid, &text)) return CAT_E_NODESCRIPTION;
        const std::u16string wide = Utf8ToUtf16(text);
        auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
        if (!copy) return E_OUTOFMEMORY;
        std::copy(wide.begin(), wide.end(), copy);
        copy[wide.size()] = 0;
        *out = copy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumClassesOfCategories(ULONG implemented, const CATID impl[], ULONG required,
                                                      const CATID req[], IEnumGUID** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        std::vector<GUID> classes;
        for (const GUID& clsid : GuidSubkeys("CLSID"))
            if (IsClassOfCategories(clsid, implemented, impl, required, req) == S_OK)
                classes.push_back(clsid);
        *out = new GuidEnum(std::move(classes));
        return S_OK;
    }
    // A count of ULONG(-1) means "any": no condition on that side.
    HRESULT STDMETHODCALLTYPE IsClassOfCategories(REFCLSID clsid, ULONG implemented, const CATID impl[],
                                                  ULONG required, const CATID req[]) override {
        const std::string key = "CLSID\\" + GuidText(clsid);
        if (implemented != ULONG(-1)) {
            if (implemented && !impl) return E_POINTER;
            const std::vector<GUID> has = GuidSubkeys(key + "\\Implemented Categories");
            for (ULONG i = 0; i < implemented; ++i)
                if (std::find(has.begin(), has.end(), impl[i]) == has.end()) return S_FALSE;
        }
        if (required != ULONG(-1)) {
            if (required && !req) return E_POINTER;
            // Every category the class requires must be among those the caller offers.
            for (const GUID& need : GuidSubkeys(key + "\\Required Categories"))
                if (std::find(req, req + required, need) == req + required) return S_FALSE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumImplCategoriesOfClass(REFCLSID clsid, IEnumGUID** out) override {
        return EnumOfClass(clsid, "Implemented Categories", out);
    }
    HRESULT STDMETHODCALLTYPE EnumReqCategoriesOfClass(REFCLSID clsid, IEnumGUID** out) override {
        return EnumOfClass(clsid, "Required Categories", out);
    }

private:
    static HRESULT AddClassCategories(REFCLSID clsid, const char* kind, ULONG count, CATID ids[]) {
        if (count && !ids) return E_POINTER;
        for (ULONG i = 0; i < count; ++i) {
            const std::string path = kUserClasses + std::string("CLSID\\") + GuidText(clsid) + "\\" + kind +
                                     "\\" + GuidText(ids[i]);
            HKEY key = nullptr;
            const LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE,
                                            nullptr, &key, nullptr);
            if (rc != ERROR_SUCCESS) return Status(rc);
            RegCloseKey(key);
        }
        return S_OK;
    }
    static HRESULT RemoveClassCategories(REFCLSID clsid, const char* kind, ULONG count, CATID ids[]) {
        if (count && !ids) return E_POINTER;
        const std::string parent = kUserClasses + std::string("CLSID\\") + GuidText(clsid) + "\\" + kind;
        for (ULONG i = 0; i < count; ++i) {
            const LONG rc = RegDeleteTreeA(HKEY_CURRENT_USER, (parent + "\\" + GuidText(ids[i])).c_str());
            if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return Status(rc);
        }
        // The list key goes with its last category.
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, parent.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
            DWORD subKeys = 1;
            RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr);
            RegCloseKey(key);
            if (subKeys == 0) RegDeleteKeyA(HKEY_CURRENT_USER, parent.c_str());
        }
        return S_OK;
    }
    static HRESULT EnumOfClass(REFCLSID clsid, const char* kind, IEnumGUID** out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        *out = new GuidEnum(GuidSubkeys("CLSID\\" + GuidText(clsid) + "\\" + kind));
        return S_OK;
    }
};

class ManagerFactory final : public StaticObject<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return manager_.QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    Manager manager_;
};

} // namespace

HRESULT GetCategoriesManagerClassObject(REFIID riid, void** ppv) {
    static ManagerFactory factory;
    return factory.QueryInterface(riid, ppv);
}

} // namespace platform::com::detail
