/*
 * Answers version questions about Windows and the shell library, and shows or hides pop-up windows
 * animated or plainly according to them. The two callers of DllGetVersion load the library just
 * for the length of the call. IsWindowAnimationOff joins a registry value with the shell version
 * and keeps its answer in one static flag, which both show functions ask before they animate.
 */
#include "framework/app/system_version.h"

#include "framework/app/qf_winapp.h"
#include "platform/system_modules/shlwapi.h"
#include "platform/testing/seams.h"
#include "platform/win32/env.h"
#include "platform/win32/modules.h"
#include "platform/win32/registry.h"

#include <string>

namespace {

using DllGetVersionProc = HRESULT (*)(DLLVERSIONINFO*);

struct AnimationFlag {
    bool known = false;
    bool off = false;
};

AnimationFlag& Flag() {
    static AnimationFlag flag;
    return flag;
}

// Makes the next IsWindowAnimationOff read the registry and the shell version again.
void ResetFlag() {
    Flag() = {};
}

} // namespace

uint32_t GetDllVersion(const char* libraryName) {
    HMODULE library = LoadLibraryA(libraryName);
    if (!library) return 0;
    uint32_t version = 0;
    if (const auto proc = reinterpret_cast<DllGetVersionProc>(GetProcAddress(library, "DllGetVersion"))) {
        DLLVERSIONINFO info{};
        // DllGetVersion reads cbSize to learn which structure it was handed, so it must be set
        // before the call.
        info.cbSize = sizeof info;
        if (SUCCEEDED(proc(&info))) version = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
    }
    // proc points into the library, so the library is released after the call.
    FreeLibrary(library);
    return version;
}

bool HasModernShell() {
    HMODULE library = LoadLibraryA("Shlwapi.dll");
    if (!library) return false;
    bool result = false;
    if (const auto proc = reinterpret_cast<DllGetVersionProc>(GetProcAddress(library, "DllGetVersion"))) {
        DLLVERSIONINFO info{};
        info.cbSize = sizeof info;
        result = SUCCEEDED(proc(&info)) && info.dwMajorVersion > 5;
    }
    FreeLibrary(library);
    return result;
}

bool IsWindowsVersionAtLeast(unsigned major, unsigned minor) {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return false;
    // The minor number counts just when the majors are equal: asked for 5.1, version 6.0 passes
    // and 5.0 does not.
    return info.dwMajorVersion > major || (info.dwMajorVersion == major && info.dwMinorVersion >= minor);
}

bool IsWindowsXPOrLater() {
    return IsWindowsVersionAtLeast(5, 1);
}

bool IsWindowAnimationOff() {
    static const bool registered = (platform::testing::RegisterReset(ResetFlag), true);
    (void)registered;
    AnimationFlag& flag = Flag();
    if (flag.known) return flag.off;
    // Set before the lookup, so a missing key or value is remembered too and not looked up again.
    flag.known = true;
    CQFWinApp* app = GetQFApp();
    const std::string key =
        std::string("Software\\") + (app ? app->GetCompanyName() : "kelvora") + "\\kelvora Engine";
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &handle) == ERROR_SUCCESS) {
        DWORD value = 0;
        DWORD size = sizeof value;
        if (RegQueryValueExA(handle, "OverrideWindowAnimation", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
            size == sizeof value) {
            flag.off = value != 0;
        }
        RegCloseKey(handle);
    }
    // A stored 0 does not force animation on: a shell below 6.0 still turns it off, and so does a
    // version of 0 from a failed query.
    if (!flag.off && GetDllVersion("SHLWAPI.DLL") < 0x60000) flag.off = true;
    return flag.off;
}

void ShowWindowAnimated(HWND window, DWORD flags, DWORD duration) {
    if (IsWindowAnimationOff()) {
        ShowWindow(window, SW_SHOW);
    } else {
        AnimateWindow(window, duration, flags);
    }
}

void AnimateShowWindow(HWND window, bool show, int direction, DWORD duration) {
    BOOL animation = FALSE;
    BOOL fade = FALSE;
    if (IsWindowAnimationOff() || !SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &animation, 0) ||
        !animation || !SystemParametersInfoA(SPI_GETMENUFADE, 0, &fade, 0)) {
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        return;
    }
    DWORD flags = 0;
    if (fade) {
        flags = show ? (AW_ACTIVATE | AW_CENTER) : (AW_BLEND | AW_HIDE);
    } else {
        static constexpr DWORD kShow[4] = {AW_HOR_POSITIVE, AW_VER_POSITIVE, AW_HOR_NEGATIVE,
                                           AW_VER_NEGATIVE};
        // Each entry is the opposite of the one in kShow at the same index.
        static constexpr DWORD kHide[4] = {AW_HOR_NEGATIVE, AW_VER_NEGATIVE, AW_HOR_POSITIVE,
                                           AW_VER_POSITIVE};
        // Keeps the table index within 0 to 3: 4 becomes 0 and -1 becomes 3.
        const int d = direction & 3;
        flags = show ? (AW_SLIDE | AW_ACTIVATE | kShow[d]) : (AW_BLEND | AW_HIDE | kHide[d]);
    }
    AnimateWindow(window, duration, flags);
}

// With divisor 2000 a coordinate of 5 becomes 2.5. Each element is read before it is written, so
// in and out may be the same array.
void ScalePointPair(const double in[4], double divisor, double out[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = divisor == 0 ? in[i] : in[i] * 1000.0 / divisor;
}
