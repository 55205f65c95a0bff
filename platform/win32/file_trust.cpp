/*
 * Maps the Windows path to the host, then judges the target's type, owner and world-write bit; a
 * failed mapping or stat gives false.
 */
#include "platform/win32/file_trust.h"

#include "platform/win32/paths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform::win32 {

bool IsTrustedConfigFile(std::string_view windowsPath) {
    HostPath host;
    if (MapToHost(windowsPath, host) != ERROR_SUCCESS || !host.exists) return false;
    struct stat st {};
    if (::stat(host.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
    return (st.st_mode & S_IWOTH) == 0;
}

} // namespace platform::win32
