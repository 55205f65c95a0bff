/*
 * Decides whether a script may use a local file, and turns an object address into the path that
 * decision is made on. LocalFileOfAddress comes first for an address; its empty result means there
 * is no local path to ask about. CheckScriptFileAccess then weighs the save switch, the
 * container's safety option and the host's safe-folders answer, in that order. Neither function
 * opens the file or keeps anything between calls.
 */
#include "player/control/file_gate.h"

#include "platform/com/bstr.h"
#include "platform/win32/text.h"

#include <cctype>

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
        // Compared with S_OK itself: S_FALSE is a success code too, and SUCCEEDED would turn that
        // answer into a permission.
        allowed = folders->IsPathAllowed(reinterpret_cast<LPCOLESTR>(wide.c_str())) == S_OK;
        folders->Release();
    }
    provider->Release();
    return allowed;
}

} // namespace

HRESULT CheckScriptFileAccess(const std::string& file, FileAccess access, DWORD safetyOptions,
                              IOleClientSite* site, bool localSaveAllowed) {
    // Tested before the safety option, so a write with saving switched off is refused even when
    // the container never asked for safety.
    if (access == FileAccess::Write && !localSaveAllowed) return E_ACCESSDENIED;
    if (!(safetyOptions & INTERFACESAFE_FOR_UNTRUSTED_CALLER)) return S_OK;
    return HostAllows(file, site) ? S_OK : E_ACCESSDENIED;
}

std::optional<std::string> LocalFileOfAddress(const std::string& address) {
    const size_t colon = address.find(':');
    // No scheme, or a drive letter: a plain path.
    if (colon == std::string::npos || colon < 2) return address;
    // Catches a colon inside a plain path: in "dir/a:b" the "/" before it cannot belong to a
    // scheme, so the text is returned unchanged.
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return address; // not a scheme
    }
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "file") return std::nullopt;
    std::string rest = address.substr(colon + 1);
    std::string host;
    // "//server/share/x" gives the host "server" and leaves "/share/x"; "///C:/x" gives an empty
    // host and leaves "/C:/x". With no slash after the host nothing is left, and the empty path is
    // refused below.
    if (rest.rfind("//", 0) == 0) {
        const size_t slash = rest.find('/', 2);
        host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    // Escapes are decoded the way the binder decodes them, so "%2e%2e" is the ".." it reads.
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // A "%" without two hex digits after it stays as it is. Decoding is a single pass: "%252e"
        // becomes "%2e", not ".".
        if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
            path += static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    // The path is handed on as a C string, which would end at an embedded NUL and name a different
    // file.
    if (path.empty() || path.find('\0') != std::string::npos || host.find('\0') != std::string::npos)
        return std::nullopt;
    std::string lowerHost = host;
    for (char& c : lowerHost)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!host.empty() && lowerHost != "localhost") {
        std::string share = "\\\\" + host + path;
        for (char& c : share)
            if (c == '/') c = '\\';
        return share;
    }
    // "/C|/x" loses its leading slash and becomes "C:/x"; a path without a drive letter keeps the
    // slash.
    if (path.size() >= 3 && path[0] == '/' && std::isalpha(static_cast<unsigned char>(path[1])) &&
        (path[2] == ':' || path[2] == '|')) {
        path.erase(0, 1);
        path[1] = ':';
    }
    return path;
}

} // namespace player
