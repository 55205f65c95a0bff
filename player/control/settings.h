// The control's per-user settings (HKEY_CURRENT_USER\SOFTWARE\Halvik\WQ5 Player), one copy per
// process read at most once, and the folders borrowed from an installed Bramo application when no
// object or texture path is set.
#pragma once

#include "platform/win32/base.h"

namespace player {

inline constexpr char kSettingsKey[] = "SOFTWARE\\Halvik\\WQ5 Player";
// Paths hold at most this many characters.
inline constexpr size_t kMaxSettingPath = 259;

DWORD GetSettingAutoSave();
void SetSettingAutoSave(DWORD value);
DWORD GetSettingSaveFilesWithDocument();
void SetSettingSaveFilesWithDocument(DWORD value);
DWORD GetSettingDlgOnDegradedDisplay();
void SetSettingDlgOnDegradedDisplay(DWORD value);
// Read once per process even when the key is missing: the first answer stays.
DWORD GetSettingDoAntialiasing();
void SetSettingDoAntialiasing(DWORD value);
DWORD GetSettingIndicateDegradedDisplay();
void SetSettingIndicateDegradedDisplay(DWORD value);
DWORD GetSettingLanguageMenu();
void SetSettingLanguageMenu(DWORD value);
// Not kept in memory: false (and value unchanged) when it does not read.
bool GetSettingLastCheckForUpdate(DWORD* value);
void SetSettingLastCheckForUpdate(DWORD value);
// The paths; when the registry has none, those of the Bramo installation (or empty).
const char* GetSettingObjectPath();
void SetSettingObjectPath(const char* text);
const char* GetSettingTexturePath();
void SetSettingTexturePath(const char* text);

// Fills the in-memory object and texture paths from the Bramo application's ini file: the
// application found by its class registration, its file read as data (its code never runs).
void FindBramoInstallation();

// Forgets every in-memory copy, so that the next reads go to the registry (for tests).
void ForgetSettings();

} // namespace player
