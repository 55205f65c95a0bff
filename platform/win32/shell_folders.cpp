/*
 * Takes a host path from the environment, converts it with FromHostPath and copies it to the
 * caller's buffer, as UTF-16 or as bytes.
 */
#include "platform/win32/shell_folders.h"

#include "platform/win32/paths.h"
#include "platform/win32/text.h"

#include <cstdlib>
#include <string>

namespace {

std::string AppDataHostFolder() {
    // A variable that is set but empty counts as unset, and the next one is tried.
    if (const char* dir = std::getenv("WQ5_APPDATA_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config";
    return {};
}

HRESULT FolderPath(int folder, std::string* out) {
    // The create flag is masked off so that it does not make the id unknown; it has no other
    // effect here.
    if ((folder & ~CSIDL_FLAG_CREATE) != CSIDL_APPDATA) return E_INVALIDARG;
    const std::string host = AppDataHostFolder();
    if (host.empty()) return E_FAIL;
    *out = platform::win32::FromHostPath(host);
    return S_OK;
}

} // namespace

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
    if (!path) return E_INVALIDARG;
    // Emptied first, so each later failure leaves an empty string.
    path[0] = 0;
    std::string text;
    if (HRESULT hr = FolderPath(folder, &text); FAILED(hr)) return hr;
    const std::u16string wide = platform::win32::Utf8ToUtf16(text);
    if (wide.size() >= MAX_PATH) return E_FAIL;
    wide.copy(path, wide.size());
    // copy() writes no NUL, so it is added here.
    path[wide.size()] = 0;
    return S_OK;
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
    if (!path) return E_INVALIDARG;
    path[0] = 0;
    std::string text;
    if (HRESULT hr = FolderPath(folder, &text); FAILED(hr)) return hr;
    if (text.size() >= MAX_PATH) return E_FAIL;
    text.copy(path, text.size());
    path[text.size()] = 0;
    return S_OK;
}
