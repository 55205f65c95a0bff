#include "player/control/file_gate.h"

#include "platform/com/bstr.h"
#include "platform/win32/text.h"

namespace player {

namespace {

// Whether the host's safe-folders service allows the file; no service allows nothing.
bool HostAllows(const std::string& file, IOleClientSite* site) {
    if (!site) return false;
    IServiceProvider* provider = nullptr;
    if (FAILED(site->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider))) || !provider)
        return false;
    bool allowed = false;
    ISafeFolders* folders = nullptr;
    if (SUCCEEDED(
            provider->QueryService(SID_SSafeFolders, IID_ISafeFolders, reinterpret_cast<void**>(&folders))) &&
        folders) {
        const std::u16string wide = platform::win32::CodePageToUtf16(CP_THREAD_ACP, file);
        allowed = folders->IsPathAllowed(reinterpret_cast<LPCOLESTR>(wide.c_str())) == S_OK;
        folders->Release();
    }
    provider->Release();
    return allowed;
}

} // namespace

HRESULT CheckScriptFileAccess(const std::string& file, FileAccess access, DWORD safetyOptions,
                              IOleClientSite* site, bool localSaveAllowed) {
    if (access == FileAccess::Write && !localSaveAllowed) return E_ACCESSDENIED;
    if (!(safetyOptions & INTERFACESAFE_FOR_UNTRUSTED_CALLER)) return S_OK;
    return HostAllows(file, site) ? S_OK : E_ACCESSDENIED;
}

} // namespace player
