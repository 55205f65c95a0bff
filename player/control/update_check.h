// The daily check for a newer version of the control on the update server, and the opening of web
// addresses that the control's links and objects carry.
#pragma once

#include "platform/win32/base.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace player {

// The update server when the "UpdateServer" setting names none.
inline constexpr char kDefaultUpdateServer[] = "http://update.wq5.invalid";
// The check runs at most once in this many seconds.
inline constexpr uint32_t kUpdateCheckInterval = 86400;
// A missing "lastCheckForUpdate" is taken as this long ago, so the first check runs at once.
inline constexpr uint32_t kFirstCheckOffset = 3538800;
// Only a download that received data within this many milliseconds leads to a check.
inline constexpr DWORD kUpdateCheckRecency = 100000;

// The "UpdateCheck" setting (a number; anything but 0 switches the check on). Off when missing.
bool UpdateCheckEnabled();
// The "UpdateServer" setting without a trailing '/', else kDefaultUpdateServer.
std::string UpdateServerAddress();
// An address on the update server: the server and `path` ("/version.txt").
std::string UpdateAddress(std::string_view path);

// Whether a check is due at `now` (seconds since 1970), for every control of the process: the
// first call reads "lastCheckForUpdate"; a due check is recorded there at once.
bool TakeUpdateCheckTurn(uint32_t now);
// Forgets the process's record of the last check (for tests).
void ForgetUpdateCheckState();

// Opens a web address (IsWebAddress: http or https, the scheme in any case) with the shell's "open" verb in a
// normal window; false (and nothing opened) for any other address or when the shell fails.
bool OpenWebAddress(HWND owner, const std::string& address);

} // namespace player
