#include "player/wq5Player/registration.h"

#include "platform/com/catreg.h"
#include "platform/com/objbase.h"
#include "platform/win32/registry.h"
#include "player/wq5Player/ids.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

namespace player {
namespace {

// Servers register for the current user (the registrar's HKCR); lookups see the user's classes
// over the machine's, as the class store does.
constexpr char kUserClasses[] = "Software\\Classes";
const char* const kImporterTypes[] = {".dae", ".kmz"};

struct Category {
    const GUID* catid;
    const char16_t* description;
};
const Category kCategories[] = {
    {&CATID_SafeForInitializing, u"Controls safely initializable from persistent data!"},
    {&CATID_SafeForScripting, u"Controls safely scriptable!"},
};

ICatRegister* NewCatRegister(HRESULT* hr) {
    void* p = nullptr;
    *hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                           &p);
    return SUCCEEDED(*hr) ? static_cast<ICatRegister*>(p) : nullptr;
}

HKEY OpenUserClasses(REGSAM access) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kUserClasses, 0, nullptr, 0, access, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return nullptr;
    return key;
}

// The default value of root\subKey as a class name: a string type, at most 256 bytes, its last
// stored byte a terminating zero (an empty value is the empty name). Anything else does not read.
bool ReadClassName(HKEY root, const char* subKey, char (&name)[256]) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    DWORD size = sizeof name;
    BYTE data[sizeof name];
    const LONG status = RegQueryValueExA(key, nullptr, nullptr, &type, data, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size > sizeof name)
        return false;
    if (size > 0 && data[size - 1] != 0) return false;
    std::memcpy(name, data, size);
    name[size > 0 ? size - 1 : 0] = 0;
    return true;
}

// Whether the key exists with any default value, in the user's classes or the machine's.
bool HasDefaultValue(const char* subKey) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
        const std::string path =
            root == HKEY_CURRENT_USER ? std::string(kUserClasses) + "\\" + subKey : subKey;
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        const LONG status = RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(key);
        if (status == ERROR_SUCCESS) return true;
    }
    return false;
}

} // namespace

void RegisterSafeCategories() {
    for (const Category& category : kCategories) {
        HRESULT hr = S_OK;
        ICatRegister* reg = NewCatRegister(&hr);
        if (!reg) continue;
        CATEGORYINFO info{};
        info.catid = *category.catid;
        info.lcid = 0x0409;
        const std::u16string text(category.description);
        std::copy_n(text.begin(), std::min<size_t>(text.size(), 127), info.szDescription);
        reg->RegisterCategories(1, &info);
        CATID id = *category.catid;
        reg->RegisterClassImplCategories(CLSID_WQ5Player, 1, &id);
        reg->Release();
    }
}

HRESULT UnregisterSafeCategories() {
    for (const Category& category : kCategories) {
        HRESULT hr = S_OK;
        ICatRegister* reg = NewCatRegister(&hr);
        if (!reg) return hr;
        CATID id = *category.catid;
        hr = reg->UnRegisterClassImplCategories(CLSID_WQ5Player, 1, &id);
        reg->Release();
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

bool ReadFileTypeClass(char (&name)[256]) {
    HKEY classes = OpenUserClasses(KEY_READ);
    const bool read = classes && ReadClassName(classes, ".wq5", name);
    if (classes) RegCloseKey(classes);
    return read || ReadClassName(HKEY_CLASSES_ROOT, ".wq5", name);
}

void RegisterImporterFileTypes(const char* className) {
    HKEY classes = OpenUserClasses(KEY_ALL_ACCESS);
    if (!classes) return;
    for (const char* type : kImporterTypes) {
        // A value that is there belongs to whoever wrote it, even when it does not read as a name.
        if (HasDefaultValue(type)) continue;
        HKEY key = nullptr;
        if (RegCreateKeyExA(classes, type, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            continue;
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(className),
                       static_cast<DWORD>(std::strlen(className) + 1));
        RegCloseKey(key);
    }
    RegCloseKey(classes);
}

void UnregisterImporterFileTypes(const char* className) {
    HKEY classes = OpenUserClasses(KEY_ALL_ACCESS);
    if (!classes) return;
    for (const char* type : kImporterTypes) {
        char name[256];
        if (!ReadClassName(classes, type, name) || strcasecmp(name, className) != 0) continue;
        HKEY key = nullptr;
        if (RegOpenKeyExA(classes, type, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) continue;
        RegDeleteValueA(key, nullptr);
        DWORD subKeys = 0;
        DWORD values = 0;
        const LONG status = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                                             &values, nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(key);
        // Another application's content under the type stays, and so does the key that holds it.
        if (status == ERROR_SUCCESS && subKeys == 0 && values == 0) RegDeleteKeyA(classes, type);
    }
    RegCloseKey(classes);
}

} // namespace player
