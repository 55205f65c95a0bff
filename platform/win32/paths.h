// The path layer: Windows-style paths as the system writes them, mapped onto the host file system.
//
//  - `\` and `/` are both separators.
//  - "X:\..." uses the host folder configured for drive X (SetDriveRoot, else the environment
//    variable WQ5_DRIVE_X); drive C: defaults to the host root "/". Other drives are unmapped.
//    "X:name" (drive-relative) is taken from the drive's root.
//  - "\\server\share\..." uses the folder configured for that share (SetUncRoot); an unmapped share
//    fails with ERROR_BAD_NETPATH.
//  - A rooted path without a drive ("\tmp\x", "/tmp/x") is a host path.
//  - A relative path is taken from the current directory, in the form GetCurrentDirectory gives.
//  - "." and ".." are resolved lexically first; ".." above a root stays at that root, so a path
//    never reaches outside the folder its root names.
//  - Each component whose exact spelling does not exist is looked up without case, component by
//    component; when several spellings match, the first in name order (CompareNames) wins.
//
// Host paths are given back in host form (forward slashes), except those inside a drive root that
// was configured explicitly, which are given back as "X:\..." with backslashes.
#pragma once

#include "platform/win32/base.h"

#include <string>
#include <string_view>

namespace platform::win32 {

// Drive letters are A..Z in either case. An empty root unmaps the drive.
void SetDriveRoot(char letter, const std::string& hostRoot);
// Back to the default (environment variable, or "/" for C:).
void ClearDriveRoot(char letter);
// The host folder of a drive, "" when it is not mapped.
std::string DriveRoot(char letter);
// `share` is "server\share" (with or without the leading "\\"); compared without case.
void SetUncRoot(std::string_view share, const std::string& hostRoot);
void ClearUncRoot(std::string_view share);
// Every drive and share back to its default.
void ResetPathMappings();

struct HostPath {
    std::string path;          // absolute host path
    bool exists = false;       // every component was found
    bool parentExists = false; // every component but the last was found
};

// Maps a Windows-style path. ERROR_SUCCESS, or ERROR_PATH_NOT_FOUND (empty path, unmapped drive),
// ERROR_BAD_NETPATH (unmapped share), ERROR_INVALID_NAME (wildcards, control or reserved
// characters in a component).
DWORD MapToHost(std::string_view windowsPath, HostPath& out);
// The mapped host path, "" when the path cannot be mapped.
std::string ToHostPath(std::string_view windowsPath);
// An absolute host path as the layer shows it to callers (anything else is returned as it is).
std::string FromHostPath(std::string_view hostPath);
// The final path of an open file's host path, as GetFinalPathNameByHandle gives it with the drive
// form: "\\?\UNC\server\share\..." when a mapped share holds it (a drive mapped onto a share
// resolves to the share), else "\\?\X:\..." for the drive of the longest root holding it; ""
// when neither does.
std::string FinalPathOf(std::string_view hostPath);
// The Win32 error for a failed host call on a mapped path.
DWORD ErrorForPath(int err, const HostPath& path);

// True when the full form of the path is a drive root, a share root or the host root.
bool IsRootPath(std::string_view windowsPath);
// The current directory as GetCurrentDirectory gives it.
std::string CurrentDirectoryPath();
// The lexical full form of a path (what GetFullPathName gives); "" for an empty path.
std::string FullPathOf(std::string_view windowsPath);
// A name, a relative or a full path taken in a folder, in its full form: a relative name joins
// a drive path with "\" and a host path with "/"; a full one stands for itself.
std::string JoinPath(std::string_view folder, std::string_view name);

} // namespace platform::win32

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart);
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR pathName);
BOOL SetCurrentDirectoryW(LPCWSTR pathName);
// Long and short names are the names themselves here; both fail when the path does not exist.
DWORD GetLongPathNameA(LPCSTR shortPath, LPSTR longPath, DWORD bufferLength);
DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength);
DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength);
DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD bufferLength);
