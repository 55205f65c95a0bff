/*
 * Answers a version query with one fixed version; the caller must set cbSize first, as it alone
 * decides whether the longer record's extra fields are written.
 */
#include "platform/system_modules/shlwapi.h"

namespace {
constexpr WORD kMajor = 6, kMinor = 0, kBuild = 0;
}

HRESULT DllGetVersion(DLLVERSIONINFO* pdvi) {
    if (!pdvi) return E_INVALIDARG;
    const DWORD size = pdvi->cbSize;
    if (size != sizeof(DLLVERSIONINFO) && size != sizeof(DLLVERSIONINFO2)) return E_INVALIDARG;
    pdvi->dwMajorVersion = kMajor;
    pdvi->dwMinorVersion = kMinor;
    pdvi->dwBuildNumber = kBuild;
    pdvi->dwPlatformID = DLLVER_PLATFORM_NT;
    if (size == sizeof(DLLVERSIONINFO2)) {
        auto* v2 = reinterpret_cast<DLLVERSIONINFO2*>(pdvi);
        v2->dwFlags = 0;
        // Major 6 lands in the top 16 bits: 0x0006000000000000.
        v2->ullVersion = MAKEDLLVERULL(kMajor, kMinor, kBuild, 0);
    }
    return S_OK;
}
