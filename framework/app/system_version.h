// Checks of the system's and the shell library's versions, and showing pop-up windows with the
// system's animation (or plainly, where the user or an old shell rules animation out).
#pragma once

#include "platform/user32/user32.h"

#include <cstdint>

// Whether the shell library (Shlwapi) reports a major version above 5.
bool HasModernShell();
// (major << 16) | minor from the library's DllGetVersion; 0 when it cannot be loaded, has no
// DllGetVersion or the call fails.
uint32_t GetDllVersion(const char* libraryName);
bool IsWindowsVersionAtLeast(unsigned major, unsigned minor);
bool IsWindowsXPOrLater();
// Computed once per process: "OverrideWindowAnimation" under "Software\<company>\kelvora Engine"
// (HKEY_CURRENT_USER), else whether the shell library is older than 6.0.
bool IsWindowAnimationOff();
void ShowWindowAnimated(HWND window, DWORD flags, DWORD duration);
// Shows or hides with the menu animation of the system; direction 0 to 3.
void AnimateShowWindow(HWND window, bool show, int direction, DWORD duration);
// Each coordinate times 1000 over divisor; unchanged for divisor 0.
void ScalePointPair(const double in[4], double divisor, double out[4]);
