// The control's settings: defaults without the key, values read once, the once-read
// DoAntialiasing, writers (paths cut to 259 characters and stored with their own length), the
// last update check, and the folders of a Bramo installation (a hand-made program file with a
// string table, and its ini file).
#include "platform/com/com_ptr.h"
#include "platform/win32/files.h"
#include "platform/win32/paths.h"
#include "platform/win32/registry.h"
#include "player/control/control.h"
#include "player/control/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void SetNumber(const char* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, player::kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

DWORD StoredSize(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, player::kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD size = 0;
    RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    return size;
}

struct Settings : ::testing::Test {
    void SetUp() override { player::ForgetSettings(); }
    void TearDown() override { player::ForgetSettings(); }
};

TEST_F(Settings, DefaultsWithoutTheKeyAndValuesReadOnce) {
    const struct {
        const char* name;
        DWORD (*get)();
        DWORD fallback;
        bool readAgain; // read from the registry again while the key is missing
    } cases[] = {
        {"AutoSave", player::GetSettingAutoSave, 0, true},
        {"SaveFilesWithDocument", player::GetSettingSaveFilesWithDocument, 0, true},
        {"DlgOnDegradedDisplay", player::GetSettingDlgOnDegradedDisplay, 1, true},
        {"DoAntialiasing", player::GetSettingDoAntialiasing, 1, false},
        {"IndicateDegradedDisplay", player::GetSettingIndicateDegradedDisplay, 1, true},
        {"LanguageMenu", player::GetSettingLanguageMenu, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player::ForgetSettings();
        RegDeleteTreeA(HKEY_CURRENT_USER, player::kSettingsKey);
        EXPECT_EQ(c.get(), c.fallback);
        // Another process creates the key.
        SetNumber(c.name, 7);
        EXPECT_EQ(c.get(), c.readAgain ? 7u : c.fallback);
        // Once read from the key, later changes there are not seen.
        SetNumber(c.name, 8);
        EXPECT_EQ(c.get(), c.readAgain ? 7u : c.fallback);
    }
}

TEST_F(Settings, WritersKeepMemoryAndTheRegistry) {
    player::SetSettingAutoSave(1);
    EXPECT_EQ(player::GetSettingAutoSave(), 1u);
    player::ForgetSettings();
    EXPECT_EQ(player::GetSettingAutoSave(), 1u);

    const std::string longPath(300, 'p');
    player::SetSettingObjectPath(longPath.c_str());
    EXPECT_EQ(std::string(player::GetSettingObjectPath()), longPath.substr(0, 259));
    EXPECT_EQ(StoredSize("ObjectPath"), 260u);
    player::SetSettingTexturePath("C:\\tex");
    EXPECT_EQ(StoredSize("TexturePath"), 7u); // its own length and the terminator
    player::ForgetSettings();
    EXPECT_EQ(std::string(player::GetSettingTexturePath()), "C:\\tex");
    EXPECT_EQ(std::string(player::GetSettingObjectPath()), longPath.substr(0, 259));
}

TEST_F(Settings, LastCheckForUpdateIsReadEachTime) {
    DWORD value = 42;
    EXPECT_FALSE(player::GetSettingLastCheckForUpdate(&value));
    EXPECT_EQ(value, 42u);
    player::SetSettingLastCheckForUpdate(1234);
    EXPECT_TRUE(player::GetSettingLastCheckForUpdate(&value));
    EXPECT_EQ(value, 1234u);
    SetNumber("lastCheckForUpdate", 99);
    EXPECT_TRUE(player::GetSettingLastCheckForUpdate(&value));
    EXPECT_EQ(value, 99u);
}

// A Bramo application on drive C: its program file (whose string table has none of the names,
// so the ini file and its entries take their usual names) and its ini file beside it.
struct Bramo : Settings {
    std::filesystem::path root;
    void SetUp() override {
        Settings::SetUp();
        root = std::filesystem::temp_directory_path() / ("wq5_bramo_" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Bramo" / "Objects");
        std::filesystem::copy_file(std::string(WQ5_SOURCE_DIR) + "/tests/platform/win32/pe/bramo_setup.exe",
                                   root / "Bramo" / "Bramo.exe");
        std::ofstream(root / "Bramo" / "Bramo.ini")
            << "[Texturen]\r\nPfad=C:\\Bramo\\Textures\r\n[Kataloge]\r\nBasispfad=C:\\Bramo\\Objects\r\n";
        platform::win32::SetDriveRoot('C', root.string());
    }
    void TearDown() override {
        std::filesystem::remove_all(root);
        Settings::TearDown();
    }
    static void RegisterBramo(const char* path) {
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT,
                               "CLSID\\{63F5A1B0-CD37-11D1-9D47-00A0C9251384}\\LocalServer32", REG_SZ, path,
                               static_cast<DWORD>(std::strlen(path))),
                  ERROR_SUCCESS);
    }
};

TEST_F(Bramo, PathsComeFromTheInstallationAndTheObjectFolderIsMade) {
    RegisterBramo("C:\\Bramo\\Bramo.exe");
    EXPECT_EQ(std::string(player::GetSettingObjectPath()), "C:\\Bramo\\Objects\\WQ5");
    EXPECT_TRUE(std::filesystem::is_directory(root / "Bramo" / "Objects" / "WQ5"));
    EXPECT_EQ(std::string(player::GetSettingTexturePath()), "C:\\Bramo\\Textures");
    // A control takes the object folder at construction.
    platform::com::ComPtr<IWQ5Player2> control;
    ASSERT_EQ(platform::atl::CreateInstance<player::CPreviewCtrl>(
                  nullptr, IID_IWQ5Player2, reinterpret_cast<void**>(control.GetAddressOf())),
              S_OK);
    EXPECT_EQ(static_cast<player::CPreviewCtrl*>(control.Get())->ObjectFolder(), "C:\\Bramo\\Objects\\WQ5");
    EXPECT_TRUE(static_cast<player::CPreviewCtrl*>(control.Get())->Antialiasing()); // DoAntialiasing 1
}

TEST_F(Bramo, NoInstallationLeavesThePathsEmpty) {
    const struct {
        const char* what;
        const char* server; // null: not registered
    } cases[] = {{"not registered", nullptr},
                 {"program file missing", "C:\\Bramo\\Missing.exe"},
                 {"path without a folder", "Bramo.exe"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player::ForgetSettings();
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{63F5A1B0-CD37-11D1-9D47-00A0C9251384}");
        if (c.server) RegisterBramo(c.server);
        EXPECT_EQ(std::string(player::GetSettingObjectPath()), "");
        EXPECT_EQ(std::string(player::GetSettingTexturePath()), "");
        EXPECT_FALSE(std::filesystem::exists(root / "Bramo" / "Objects" / "WQ5"));
    }
}

} // namespace
