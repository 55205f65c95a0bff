#include "player/control/update_check.h"

#include "platform/shell32/shellapi.h"
#include "platform/user32/user32.h"
#include "platform/win32/registry.h"
#include "platform/win32/time.h"
#include "player/control/control.h"
#include "player/control/settings.h"
#include "player/control/texture_names.h"
#include "player/services/downloads.h"

#include <atomic>

namespace player {
namespace {

std::atomic<bool> lastCheckRead{false};
std::atomic<uint32_t> lastCheck{0};

bool ReadValue(const char* name, DWORD wantedType, std::string& bytes) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    bool ok = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              type == wantedType && size <= 4096;
    if (ok) {
        bytes.assign(size, '\0');
        ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size) ==
             ERROR_SUCCESS;
        bytes.resize(ok ? size : 0);
    }
    RegCloseKey(key);
    return ok;
}

} // namespace

bool UpdateCheckEnabled() {
    std::string bytes;
    if (!ReadValue("UpdateCheck", REG_DWORD, bytes) || bytes.size() != sizeof(DWORD)) return false;
    return bytes.find_first_not_of('\0') != std::string::npos;
}

std::string UpdateServerAddress() {
    std::string bytes;
    if (ReadValue("UpdateServer", REG_SZ, bytes)) {
        if (const size_t end = bytes.find('\0'); end != std::string::npos) bytes.resize(end);
        while (!bytes.empty() && bytes.back() == '/')
            bytes.pop_back();
        if (IsWebAddress(bytes)) return bytes;
    }
    return kDefaultUpdateServer;
}

std::string UpdateAddress(std::string_view path) {
    return UpdateServerAddress() + std::string(path);
}

bool TakeUpdateCheckTurn(uint32_t now) {
    if (!lastCheckRead.load()) {
        DWORD stored = 0;
        if (!GetSettingLastCheckForUpdate(&stored)) {
            stored = now - kFirstCheckOffset;
            SetSettingLastCheckForUpdate(stored);
        }
        lastCheck.exchange(stored);
        lastCheckRead.exchange(true);
    }
    // A clock set back before the last check waits until a day after it.
    const uint32_t last = lastCheck.load();
    if (now < last || now - last < kUpdateCheckInterval) return false;
    lastCheck.exchange(now);
    SetSettingLastCheckForUpdate(now);
    return true;
}

void ForgetUpdateCheckState() {
    lastCheckRead.exchange(false);
    lastCheck.exchange(0);
}

bool OpenWebAddress(HWND owner, const std::string& address) {
    if (!IsWebAddress(address)) return false;
    const auto result = reinterpret_cast<intptr_t>(
        ShellExecuteA(owner, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

void CPreviewCtrl::CheckForUpdate(bool check, DWORD lastDataTick) {
    if (!check || !UpdateCheckEnabled()) return;
    if (Now() - lastDataTick >= kUpdateCheckRecency) return;
    if (!TakeUpdateCheckTurn(platform_time32())) return;
    StartUpdateDownload(kDownloadVersionText, UpdateAddress("/version.txt"));
}

} // namespace player
