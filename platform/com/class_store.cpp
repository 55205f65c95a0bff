// The class store in HKEY_CLASSES_ROOT: ProgIDs, TreatAs and in-process servers loaded from the
// file their InprocServer32 key names.
#include "platform/com/class_store.h"

#include "platform/com/class_store_internal.h"

#include "platform/com/objbase.h"
#include "platform/com/utf16.h"
#include "platform/win32/modules.h"
#include "platform/win32/registry.h"

#include <mutex>
#include <string>
#include <vector>

using platform::com::detail::ClassesDefaultValue;
using platform::com::detail::GuidText;

namespace {

// Chains of CurVer and TreatAs are followed this far, so that a loop in the registry ends.
constexpr int kMaxChain = 8;

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadNowFn = HRESULT (*)();

struct Library {
    std::string path;
    HMODULE module;
    GetClassObjectFn getClassObject;
    CanUnloadNowFn canUnloadNow; // may be null: such a library stays
};

struct Libraries {
    std::mutex mutex;
    std::vector<Library> loaded;
};

Libraries& Loaded() {
    static Libraries* libraries = new Libraries; // lives for the process, as loaded code does
    return *libraries;
}

bool ClsidValue(const std::string& path, CLSID* out) {
    std::string text;
    if (!ClassesDefaultValue(path, &text)) return false;
    const std::u16string wide = platform::com::Utf8ToUtf16(text);
    return SUCCEEDED(CLSIDFromString(wide.c_str(), out));
}

bool SetDefaultValue(const std::string& path, const std::string& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// The library that serves the class, loaded once; null when there is none or it does not load.
const Library* LoadServer(const std::string& path) {
    Libraries& l = Loaded();
    for (const Library& lib : l.loaded)
        if (lib.path == path) return &lib;
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) return nullptr;
    auto get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
    if (!get) {
        FreeLibrary(module);
        return nullptr;
    }
    auto unload = reinterpret_cast<CanUnloadNowFn>(GetProcAddress(module, "DllCanUnloadNow"));
    l.loaded.push_back({path, module, get, unload});
    return &l.loaded.back();
}

} // namespace

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
    if (!lpszProgID || !lpclsid) return E_INVALIDARG;
    *lpclsid = GUID_NULL;
    std::string progId = platform::com::Utf16ToUtf8(lpszProgID);
    for (int i = 0; i < kMaxChain && !progId.empty(); ++i) {
        if (progId.find('\\') != std::string::npos) break; // a ProgID is one key name
        if (ClsidValue(progId + "\\CLSID", lpclsid)) return S_OK;
        std::string current;
        if (!ClassesDefaultValue(progId + "\\CurVer", &current)) break;
        progId = current;
    }
    return CO_E_CLASSSTRING;
}

HRESULT CoGetTreatAsClass(REFCLSID clsidOld, LPCLSID pClsidNew) {
    if (!pClsidNew) return E_INVALIDARG;
    CLSID at = clsidOld;
    for (int i = 0; i < kMaxChain; ++i) {
        CLSID next;
        if (!ClsidValue("CLSID\\" + GuidText(at) + "\\TreatAs", &next) || next == at) break;
        at = next;
    }
    *pClsidNew = at;
    return at == clsidOld ? S_FALSE : S_OK;
}

HRESULT CoTreatAsClass(REFCLSID clsidOld, REFCLSID clsidNew) {
    const std::string key = "CLSID\\" + GuidText(clsidOld);
    HKEY probe = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &probe) != ERROR_SUCCESS)
        return REGDB_E_CLASSNOTREG;
    RegCloseKey(probe);
    if (clsidNew == GUID_NULL || clsidNew == clsidOld) {
        // Back to what AutoTreatAs names, or to no emulation at all.
        CLSID automatic;
        if (ClsidValue(key + "\\AutoTreatAs", &automatic) && automatic != clsidOld)
            return SetDefaultValue(key + "\\TreatAs", GuidText(automatic)) ? S_OK : REGDB_E_WRITEREGDB;
        const LONG rc = RegDeleteTreeA(HKEY_CLASSES_ROOT, (key + "\\TreatAs").c_str());
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : REGDB_E_WRITEREGDB;
    }
    return SetDefaultValue(key + "\\TreatAs", GuidText(clsidNew)) ? S_OK : REGDB_E_WRITEREGDB;
}

void CoFreeUnusedLibraries() {
    Libraries& l = Loaded();
    std::lock_guard lock(l.mutex);
    for (auto it = l.loaded.begin(); it != l.loaded.end();) {
        if (it->canUnloadNow && it->canUnloadNow() == S_OK) {
            FreeLibrary(it->module);
            it = l.loaded.erase(it);
        } else {
            ++it;
        }
    }
}

namespace platform::com::detail {

std::string GuidText(REFGUID guid) {
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return platform::com::Utf16ToUtf8(text);
}

// The default value of HKCR\<path> as text; false when the key or value is missing or not text.
LONG OpenClassesKey(const std::string& path, REGSAM access, HKEY* key) {
    *key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\Classes\\" + path).c_str(), 0, access, key) ==
        ERROR_SUCCESS)
        return ERROR_SUCCESS;
    return RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, access, key);
}

bool ClassesDefaultValue(const std::string& path, std::string* out) {
    HKEY key = nullptr;
    if (OpenClassesKey(path, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    bool ok = RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0 && size < 4096;
    if (ok) {
        std::string value(size, '\0');
        ok = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) ==
             ERROR_SUCCESS;
        if (ok) {
            value.resize(std::min<size_t>(size, value.size()));
            while (!value.empty() && value.back() == '\0')
                value.pop_back();
            *out = value;
        }
    }
    RegCloseKey(key);
    return ok;
}

HRESULT GetRegisteredClassObject(REFCLSID clsid, DWORD context, REFIID riid, LPVOID* ppv) {
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    CLSID actual;
    CoGetTreatAsClass(clsid, &actual);
    std::string path;
    if (!ClassesDefaultValue("CLSID\\" + GuidText(actual) + "\\InprocServer32", &path) || path.empty())
        return REGDB_E_CLASSNOTREG;
    GetClassObjectFn get = nullptr;
    {
        Libraries& l = Loaded();
        std::lock_guard lock(l.mutex);
        const Library* lib = LoadServer(path);
        if (!lib) return CO_E_DLLNOTFOUND;
        get = lib->getClassObject;
    }
    // Outside the lock: the server may activate classes of its own.
    return get(actual, riid, ppv);
}

bool IsLibraryLoaded(const std::string& path) {
    Libraries& l = Loaded();
    std::lock_guard lock(l.mutex);
    for (const Library& lib : l.loaded)
        if (lib.path == path) return true;
    return false;
}

} // namespace platform::com::detail
