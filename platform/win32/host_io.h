// Small helpers shared by the file, profile and registry code: error codes from errno, the
// Windows rule for copying a result into a caller's buffer, whole-file reads and atomic writes,
// and FILETIME conversion.
#pragma once

#include "platform/win32/base.h"

#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform::win32 {

// The Win32 error for an errno value. `missingParent` turns ENOENT into ERROR_PATH_NOT_FOUND.
DWORD ErrorFromErrno(int err, bool missingParent = false);

// Windows' buffer rule for a path or text result: when it fits (with its NUL) it is copied and its
// length is returned; otherwise nothing is written and the size needed, NUL included, is returned.
template <class C> DWORD CopyOutString(std::basic_string_view<C> text, C* buffer, DWORD size) {
    if (buffer && size > text.size()) {
        std::memmove(buffer, text.data(), text.size() * sizeof(C));
        buffer[text.size()] = 0;
        return static_cast<DWORD>(text.size());
    }
    return static_cast<DWORD>(text.size() + 1);
}

// The whole content of a host file, or nothing (errno set) when it cannot be read. Files larger
// than maxBytes are refused with EFBIG, so that outside files cannot exhaust memory.
std::optional<std::string> ReadHostFile(const std::string& hostPath, size_t maxBytes);
// Replaces a host file with bytes through a temporary file in the same folder and a rename, so
// that readers see either the old or the new content. Keeps the permissions of a file it
// replaces. Returns 0 or an errno value.
int WriteHostFileAtomically(const std::string& hostPath, std::string_view bytes);

// FILETIME (100 ns since 1601-01-01 UTC) from and to POSIX time.
FILETIME FileTimeFromTimespec(const timespec& t);
timespec TimespecFromFileTime(const FILETIME& t);
// The creation time of a host file: its birth time where the file system keeps one, else the
// last write time (`st` is the file's stat record).
FILETIME CreationTimeOf(const std::string& hostPath, const struct stat& st);
constexpr uint64_t FileTimeValue(const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

} // namespace platform::win32
