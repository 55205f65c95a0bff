/*
 * Checks which environment variable decides the application data folder: WQ5_APPDATA_DIR comes
 * before XDG_CONFIG_HOME, and that before .config under HOME.
 */
#include "platform/win32/shell_folders.h"

#include "platform/win32/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets a variable, or unsets it for null, and restores the former state at the end of the scope.
// The name is not copied and must outlive the object.
struct Env {
    Env(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) before = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Env() {
        if (before)
            ::setenv(name, before->c_str(), 1);
        else
            ::unsetenv(name);
    }
    const char* name;
    // Empty when the variable was not set, which differs from set to "".
    std::optional<std::string> before;
};

std::string AppData() {
    char16_t path[MAX_PATH] = u"junk";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return "<failed>";
    return platform::win32::Utf16ToUtf8(path);
}

} // namespace

TEST(ShellFolders, ApplicationDataFolderFollowsItsVariables) {
    Env home("HOME", "/home/someone");
    {
        Env xdg("XDG_CONFIG_HOME", nullptr);
        Env own("WQ5_APPDATA_DIR", nullptr);
        EXPECT_EQ(AppData(), "/home/someone/.config");
    }
    Env xdg("XDG_CONFIG_HOME", "/xdg");
    {
        Env own("WQ5_APPDATA_DIR", nullptr);
        EXPECT_EQ(AppData(), "/xdg");
    }
    Env own("WQ5_APPDATA_DIR", "/roaming");
    EXPECT_EQ(AppData(), "/roaming");
    char narrow[MAX_PATH];
    // The create flag must not change the path.
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, narrow), S_OK);
    EXPECT_STREQ(narrow, "/roaming");
    char16_t path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0005, nullptr, 0, path), E_INVALIDARG);
}
