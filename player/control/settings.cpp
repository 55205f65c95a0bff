/*
 * Serves the settings from one in-memory object that is created on first use and filled from the
 * registry value by value. Number and path getters go through a Read overload that answers from
 * memory once an entry is marked as read; setters go through Write, which changes memory first and
 * then the registry. A path the registry does not supply leads to FindBramoInstallation, which
 * works on both paths in one go. The time of the last update check bypasses the memory copy. Path
 * getters return pointers into the shared object, so a later set or ForgetSettings changes the
 * text behind them.
 */
#include "player/control/settings.h"

#include "platform/win32/files.h"
#include "platform/win32/modules.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/resources.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace player {
namespace {

struct NumberSetting {
    const char* name;
    // The answer when the key or the value cannot be read.
    DWORD fallback;
    bool fixedOnce; // marked as read before the key is opened
    DWORD value = 0;
    bool read = false;
};

struct PathSetting {
    const char* name;
    // Room for 259 characters and the terminator.
    char text[kMaxSettingPath + 1] = {};
    bool read = false;
};

struct Settings {
    NumberSetting autoSave{"AutoSave", 0, false};
    NumberSetting saveFiles{"SaveFilesWithDocument", 0, false};
    NumberSetting dlgOnDegraded{"DlgOnDegradedDisplay", 1, false};
    // The only entry marked as read before the key is opened: if the key is missing, 1 stays the
    // answer until a set or ForgetSettings.
    NumberSetting antialiasing{"DoAntialiasing", 1, true};
    NumberSetting indicateDegraded{"IndicateDegradedDisplay", 1, false};
    NumberSetting languageMenu{"LanguageMenu", 0, false};
    PathSetting objectPath{"ObjectPath"};
    PathSetting texturePath{"TexturePath"};
};

// The object lives until the process ends and never moves, so text pointers handed out stay valid
// even though their content may change.
Settings& S() {
    static Settings settings;
    return settings;
}

// Null when the key does not exist or cannot be opened; otherwise the caller closes it.
HKEY OpenForReading() {
    HKEY key = nullptr;
    return RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr;
}

// Creates the key when it is missing, so the first setting ever stored needs no preparation. The
// caller closes it.
HKEY OpenForWriting() {
    HKEY key = nullptr;
    return RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key,
                           nullptr) == ERROR_SUCCESS
               ? key
               : nullptr;
}

DWORD Read(NumberSetting& s) {
    if (s.read) return s.value;
    // Set before any registry access, so each early way out returns the fallback. With no key,
    // AutoSave gives 0 and looks again on the next call.
    s.value = s.fallback;
    if (s.fixedOnce) s.read = true;
    HKEY key = OpenForReading();
    if (!key) return s.value;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExA(key, s.name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        size == sizeof value)
        s.value = value;
    RegCloseKey(key);
    // Marked even when the value itself was missing: once the key has opened, the fallback is
    // remembered too.
    s.read = true;
    return s.value;
}

// Memory is updated whether or not the registry accepts the value, so this process sees the new
// setting in either case.
void Write(NumberSetting& s, DWORD value) {
    s.value = value;
    s.read = true;
    if (HKEY key = OpenForWriting()) {
        RegSetValueExA(key, s.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
}

const char* Read(PathSetting& s) {
    if (s.read) return s.text;
    HKEY key = OpenForReading();
    if (key) {
        char text[kMaxSettingPath + 1] = {};
        DWORD type = 0;
        // A stored text larger than the 260-byte buffer makes the query fail and is treated like a
        // missing one.
        DWORD size = sizeof text;
        const LONG status =
            RegQueryValueExA(key, s.name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
            // The stored text up to its terminator, at most the buffer's characters.
            std::memcpy(s.text, text, std::min<size_t>(size, kMaxSettingPath));
            // The size normally counts the terminator: "C:\Obj" arrives as 7 bytes, and the zero
            // goes to index 7. Data that fills all 260 bytes is cut to 259 characters, with the
            // zero at index 259. An empty stored text counts as read and does not lead to the
            // Bramo folders.
            s.text[std::min<size_t>(size, kMaxSettingPath)] = 0;
            s.read = true;
            return s.text;
        }
    }
    // This fills the same object s belongs to, so s.text holds the result afterwards. If the
    // search stops early, s stays unmarked and the next call tries again.
    FindBramoInstallation();
    return s.text;
}

void Write(PathSetting& s, const char* text) {
    // Clearing the whole buffer and copying at most 259 characters keeps the last byte zero, which
    // strncpy alone would not ensure. A null text stores an empty path.
    std::memset(s.text, 0, sizeof s.text);
    if (text) std::strncpy(s.text, text, kMaxSettingPath);
    s.read = true;
    if (HKEY key = OpenForWriting()) {
        // The text with its terminator, not the whole buffer.
        RegSetValueExA(key, s.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.text),
                       static_cast<DWORD>(std::strlen(s.text) + 1));
        RegCloseKey(key);
    }
}

// The Bramo application's class and the string resources that name its ini file and entries.
constexpr char kBramoServer[] = "CLSID\\{63F5A1B0-CD37-11D1-9D47-00A0C9251384}\\LocalServer32";
constexpr size_t kMaxText = 260;
constexpr char kObjectFolder[] = "\\WQ5";

// Falls back when there is no module or when the string is missing or empty, so the result is
// empty only if the fallback is.
std::string AppString(HMODULE module, UINT id, const char* fallback) {
    char text[kMaxText + 1] = {};
    const int n = module ? LoadStringA(module, id, text, sizeof text) : 0;
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string(fallback);
}

} // namespace

DWORD GetSettingAutoSave() {
    return Read(S().autoSave);
}
void SetSettingAutoSave(DWORD value) {
    Write(S().autoSave, value);
}
DWORD GetSettingSaveFilesWithDocument() {
    return Read(S().saveFiles);
}
void SetSettingSaveFilesWithDocument(DWORD value) {
    Write(S().saveFiles, value);
}
DWORD GetSettingDlgOnDegradedDisplay() {
    return Read(S().dlgOnDegraded);
}
void SetSettingDlgOnDegradedDisplay(DWORD value) {
    Write(S().dlgOnDegraded, value);
}
DWORD GetSettingDoAntialiasing() {
    return Read(S().antialiasing);
}
void SetSettingDoAntialiasing(DWORD value) {
    Write(S().antialiasing, value);
}
DWORD GetSettingIndicateDegradedDisplay() {
    return Read(S().indicateDegraded);
}
void SetSettingIndicateDegradedDisplay(DWORD value) {
    Write(S().indicateDegraded, value);
}
DWORD GetSettingLanguageMenu() {
    return Read(S().languageMenu);
}
void SetSettingLanguageMenu(DWORD value) {
    Write(S().languageMenu, value);
}

// Asks the registry on each call. A null value pointer is allowed and only tests whether the entry
// can be read.
bool GetSettingLastCheckForUpdate(DWORD* value) {
    HKEY key = OpenForReading();
    if (!key) return false;
    DWORD read = 0;
    DWORD size = sizeof read;
    const bool ok = RegQueryValueExA(key, "lastCheckForUpdate", nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(&read), &size) == ERROR_SUCCESS &&
                    size == sizeof read;
    RegCloseKey(key);
    if (ok && value) *value = read;
    return ok;
}

void SetSettingLastCheckForUpdate(DWORD value) {
    if (HKEY key = OpenForWriting()) {
        RegSetValueExA(key, "lastCheckForUpdate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value);
        RegCloseKey(key);
    }
}

const char* GetSettingObjectPath() {
    return Read(S().objectPath);
}
void SetSettingObjectPath(const char* text) {
    Write(S().objectPath, text);
}
const char* GetSettingTexturePath() {
    return Read(S().texturePath);
}
void SetSettingTexturePath(const char* text) {
    Write(S().texturePath, text);
}

void FindBramoInstallation() {
    Settings& s = S();
    char application[kMaxText + 1] = {};
    // One less than the zeroed buffer, so the text stays terminated.
    LONG size = kMaxText;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, kBramoServer, application, &size) != ERROR_SUCCESS ||
        !application[0])
        return;
    HMODULE module = LoadLibraryExA(application, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return;
    const std::string iniName = AppString(module, 4100, "Bramo.ini");
    const std::string textureSection = AppString(module, 24616, "Texturen");
    const std::string textureKey = AppString(module, 24618, "Pfad");
    const std::string catalogueSection = AppString(module, 24624, "Kataloge");
    const std::string catalogueKey = AppString(module, 24625, "Basispfad");
    // The strings above are copies, so the module can go before they are used.
    FreeLibrary(module);

    std::string ini(application);
    const size_t slash = ini.find_last_of('\\');
    if (slash == std::string::npos) return;
    // The ini file is expected beside the application: "C:\Bramo\Bramo.exe" leads to
    // "C:\Bramo\Bramo.ini" with the fallback name.
    ini = ini.substr(0, slash + 1) + iniName;
    if (!textureSection.empty())
        GetPrivateProfileStringA(textureSection.c_str(), textureKey.c_str(), "", s.texturePath.text,
                                 sizeof s.texturePath.text, ini.c_str());
    if (!catalogueSection.empty()) {
        char base[kMaxSettingPath + 1] = {};
        GetPrivateProfileStringA(catalogueSection.c_str(), catalogueKey.c_str(), "", base, sizeof base,
                                 ini.c_str());
        if (base[0]) {
            // A base path too long for the folder's name leaves the object path empty.
            const std::string folder = std::string(base) + kObjectFolder;
            // The folder name takes 4 characters, so a base path of up to 255 fits the limit of
            // 259.
            if (folder.size() <= kMaxSettingPath) {
                std::memcpy(s.objectPath.text, folder.c_str(), folder.size() + 1);
                // The result is ignored, since the folder usually exists already.
                CreateDirectoryA(folder.c_str(), nullptr);
            }
        }
    }
    // Marked even when the ini file gave nothing, so a completed search is not repeated for empty
    // paths.
    s.objectPath.read = true;
    s.texturePath.read = true;
}

void ForgetSettings() {
    // Assigning a fresh object brings back the fallbacks and clears the read marks.
    S() = Settings();
}

} // namespace player
