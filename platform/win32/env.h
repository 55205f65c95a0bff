// The process environment with Windows' rules: names compare without case, and setting a name that
// exists in another spelling replaces that variable (keeping its spelling). The functions work on
// the real environment of the process, so the C library's getenv sees their changes; they are safe
// against each other from any thread.
#pragma once

#include "platform/win32/base.h"

constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;

// The length without terminator when the value fits, else the size needed with it; 0 with
// ERROR_ENVVAR_NOT_FOUND for an unknown name (and 0 with ERROR_SUCCESS for an empty value).
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// A null value removes the variable.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
// Replaces each %NAME% of a defined variable; unknown names and a lone % stay as they are. Returns the
// characters needed including the terminator, written only when they fit.
DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size);
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);

// The C run time's forms. _wgetenv's result stays valid until the same name is read again after a
// change of its value. "NAME=" removes NAME. 0 on success, -1 on failure.
char16_t* _wgetenv(const char16_t* name);
int _wputenv(const char16_t* assignment);
int _putenv(const char* assignment);

// The Windows folder: the environment variable WQ5_WINDOWS_DIR when set, else "C:\Windows" (which the
// path layer maps like any other drive path). Buffer rules as GetEnvironmentVariable.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
// The host name before its first dot, upper-cased and cut to 15 characters. *size: in, the buffer's
// characters; out, the length written (without terminator), or the size needed with ERROR_BUFFER_OVERFLOW.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);
// The login name of the process's user. *size: in, the buffer's characters; out, the characters
// written including the terminator, or the size needed with ERROR_INSUFFICIENT_BUFFER.
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);

// The version of the system this layer stands in for: Windows 6.1 (build 7601), of the NT family.
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
// FALSE with ERROR_INVALID_PARAMETER unless dwOSVersionInfoSize is 148.
BOOL GetVersionExA(OSVERSIONINFOA* info);
