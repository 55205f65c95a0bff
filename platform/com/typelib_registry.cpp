/*
 * Writes the registry entries by which a type library is found from its identifier and version,
 * and those that tie its automation interfaces to the standard marshaller. Both public functions
 * run the same Register routine and differ only in the root key and path prefix. It copies what it
 * needs from the library's attributes, writes the library's keys, then walks its types. The first
 * failed write stops the work, and keys already written stay in place.
 */
#include "platform/com/typelib_registry.h"

#include "platform/com/bstr.h"
#include "platform/com/class_store_internal.h"
#include "platform/com/dispatch.h"
#include "platform/com/utf16.h"
#include "platform/win32/registry.h"

#include <cstdio>
#include <string>

namespace {

using platform::com::detail::GuidText;

// Creates missing parent keys or opens existing ones, so registering again overwrites. A null name
// sets the key's default value, and the size counts the terminating zero, as REG_SZ expects.
bool SetText(HKEY root, const std::string& path, const char* name, const std::string& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// Takes ownership of the BSTR and frees it, so callers must not use it afterwards. Null gives an
// empty string.
std::string Text(BSTR text) {
    std::string out = text ? platform::com::Utf16ToUtf8(std::u16string_view(text, SysStringLen(text))) : "";
    SysFreeString(text);
    return out;
}

HRESULT Register(HKEY root, const std::string& prefix, ITypeLib* library, LPOLESTR fullPath,
                 LPOLESTR helpDir) {
    if (!library || !fullPath) return E_INVALIDARG;
    TLIBATTR* attr = nullptr;
    HRESULT hr = library->GetLibAttr(&attr);
    if (FAILED(hr)) return hr;
    // Identifier, version and locale are copied out because attr is invalid once released.
    const GUID libid = attr->guid;
    char version[32], lcid[16];
    std::snprintf(version, sizeof version, "%u.%u", attr->wMajorVerNum, attr->wMinorVerNum);
    // Hexadecimal without a prefix: locale 1033 becomes "409".
    std::snprintf(lcid, sizeof lcid, "%x", static_cast<unsigned>(attr->lcid));
    library->ReleaseTLibAttr(attr);

    BSTR name = nullptr;
    // The result is not checked: if no name is delivered, name stays null and an empty one is
    // written.
    library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    const std::string path = platform::com::Utf16ToUtf8(fullPath);
    std::string help =
        helpDir ? platform::com::Utf16ToUtf8(helpDir) : path.substr(0, path.find_last_of("\\/"));
    // Without a separator the substr above returns the whole path, which is a file name and not a
    // folder, so it is cleared. A path of C:\libs\a.tlb gives C:\libs.
    if (!helpDir && path.find_last_of("\\/") == std::string::npos) help.clear();

    const std::string key = prefix + "TypeLib\\" + GuidText(libid) + "\\" + version;
    bool ok = SetText(root, key, nullptr, Text(name)) &&
              SetText(root, key + "\\" + lcid + "\\win32", nullptr, path) &&
              SetText(root, key + "\\FLAGS", nullptr, "0") && SetText(root, key + "\\HELPDIR", nullptr, help);
    const UINT count = library->GetTypeInfoCount();
    for (UINT i = 0; ok && i < count; ++i) {
        ITypeInfo* info = nullptr;
        // A type that cannot be fetched is skipped and does not fail the registration.
        if (FAILED(library->GetTypeInfo(i, &info))) continue;
        TYPEATTR* type = nullptr;
        if (SUCCEEDED(info->GetTypeAttr(&type))) {
            // Dispatch interfaces always qualify, plain ones only with the automation flag; other
            // kinds, such as coclasses, get no Interface key.
            const bool automation =
                type->typekind == TKIND_DISPATCH ||
                (type->typekind == TKIND_INTERFACE && (type->wTypeFlags & TYPEFLAG_FOLEAUTOMATION));
            if (automation) {
                BSTR interfaceName = nullptr;
                info->GetDocumentation(MEMBERID_NIL, &interfaceName, nullptr, nullptr, nullptr);
                const std::string iface = prefix + "Interface\\" + GuidText(type->guid);
                ok = SetText(root, iface, nullptr, Text(interfaceName)) &&
                     SetText(root, iface + "\\ProxyStubClsid32", nullptr, GuidText(CLSID_PSOAInterface)) &&
                     SetText(root, iface + "\\TypeLib", nullptr, GuidText(libid)) &&
                     SetText(root, iface + "\\TypeLib", "Version", version);
            }
            // Reached after a failed write as well, since ok is tested only at the next turn of
            // the loop, so both references are given back.
            info->ReleaseTypeAttr(type);
        }
        info->Release();
    }
    return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}

} // namespace

HRESULT RegisterTypeLib(ITypeLib* ptlib, LPOLESTR szFullPath, LPOLESTR szHelpDir) {
    return Register(HKEY_CLASSES_ROOT, "", ptlib, szFullPath, szHelpDir);
}

// Writes under the current user's classes, so the entries apply to that user alone.
HRESULT RegisterTypeLibForUser(ITypeLib* ptlib, LPOLESTR szFullPath, LPOLESTR szHelpDir) {
    return Register(HKEY_CURRENT_USER, "Software\\Classes\\", ptlib, szFullPath, szHelpDir);
}
