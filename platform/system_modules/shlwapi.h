// Shlwapi's version: 6.0, the shell of the systems this one runs as.
#pragma once

#include "platform/win32/base.h"

struct DLLVERSIONINFO {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
struct DLLVERSIONINFO2 {
    DLLVERSIONINFO info1;
    DWORD dwFlags;
    ULONGLONG ullVersion; // major, minor, build and QFE, 16 bits each from the top
};
constexpr DWORD DLLVER_PLATFORM_NT = 0x00000002;

constexpr ULONGLONG MAKEDLLVERULL(WORD major, WORD minor, WORD build, WORD qfe) {
    return (static_cast<ULONGLONG>(major) << 48) | (static_cast<ULONGLONG>(minor) << 32) |
           (static_cast<ULONGLONG>(build) << 16) | qfe;
}

// Fills either record by its cbSize; E_INVALIDARG for a null record or another size.
HRESULT DllGetVersion(DLLVERSIONINFO* pdvi);
