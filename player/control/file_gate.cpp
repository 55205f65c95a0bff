#include "player/control/file_gate.h"

#include "platform/com/bstr.h"
#include "platform/win32/paths.h"
#include "platform/win32/text.h"
#include "player/control/caches.h"

namespace player {

namespace {

std::string FullPath(const std::string& file) {
    char buffer[4096];
    const DWORD n = GetFullPathNameA(file.c_str(), sizeof buffer, buffer, nullptr);
    if (n == 0 || n >= sizeof buffer) return {};
    std::string out(buffer, n);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::vector<std::string> AllowedFolders(IOleClientSite* site) {
    std::vector<std::string> folders;
    if (!site) return folders;
    IServiceProvider* provider = nullptr;
    if (FAILED(site->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider))) || !provider)
        return folders;
    IWQ5FileAccess* access = nullptr;
    if (SUCCEEDED(provider->QueryService(SID_WQ5FileAccess, IID_IWQ5FileAccess,
                                         reinterpret_cast<void**>(&access))) &&
        access) {
        // A host lists its folders; a runaway list stops somewhere.
        for (ULONG i = 0; i < 256; ++i) {
            BSTR folder = nullptr;
            if (access->AllowedFolder(i, &folder) != S_OK || !folder) {
                SysFreeString(folder);
                break;
            }
            folders.push_back(platform::win32::Utf16ToCodePage(
                CP_THREAD_ACP, std::u16string_view(folder, SysStringLen(folder))));
            SysFreeString(folder);
        }
        access->Release();
    }
    provider->Release();
    return folders;
}

} // namespace

bool IsInsideFolders(const std::string& file, const std::vector<std::string>& folders) {
    const std::string full = FullPath(file);
    if (full.empty()) return false;
    for (const std::string& folder : folders) {
        std::string root = FullPath(folder);
        if (root.empty()) continue;
        if (root.back() != '/') root += '/';
        if (full.size() > root.size() && EqualNoCase(std::string_view(full).substr(0, root.size()), root))
            return true;
    }
    return false;
}

HRESULT CheckScriptFileAccess(const std::string& file, FileAccess access, DWORD safetyOptions,
                              IOleClientSite* site, bool localSaveAllowed) {
    if (access == FileAccess::Write && !localSaveAllowed) return E_ACCESSDENIED;
    if (!(safetyOptions & INTERFACESAFE_FOR_UNTRUSTED_CALLER)) return S_OK;
    return IsInsideFolders(file, AllowedFolders(site)) ? S_OK : E_ACCESSDENIED;
}

} // namespace player
