/*
 * Sets up the disk, environment and registry state that a framework application reads when it
 * starts. Constructing the fixture creates the folders, writes a placeholder program file and
 * points the program path and WQ5_APPDATA_DIR at them; the destructor removes the variable. A test
 * then adds libraries, a user locale or plugin entries before it starts an application.
 */
#include "tests/framework/app/app_fixture.h"

#include "platform/gdiplus/seams.h"

namespace apptest {

IMPLEMENT_DYNAMIC(CWq5ConverterApp, CQFWinApp)

void CWq5ConverterApp::ExitSystem() {
    // Logged before the base class call, so the count is the one at entry, not what the base exit
    // step leaves.
    log.push_back("ExitSystem with GDI+ starts " +
                  std::to_string(platform::gdiplus::testing::StartupCount()));
    CQFWinAppImpl::ExitSystem();
}

ProgramFolder::ProgramFolder() {
    std::filesystem::create_directories(Folder());
    std::filesystem::create_directories(AppData());
    dir_.write("bin/WQ5Converter.exe", "program");
    framework::app::testing::SetProgramPath(Program().string());
    setenv("WQ5_APPDATA_DIR", AppData().c_str(), 1);
}

ProgramFolder::~ProgramFolder() {
    unsetenv("WQ5_APPDATA_DIR");
}

void ProgramFolder::Place(const char* built, const std::string& name) const {
    std::filesystem::copy_file(built, Folder() / name, std::filesystem::copy_options::overwrite_existing);
}

void ProgramFolder::SetUserLanguage(LCID lcid, const char* iso639, const char* iso3166) const {
    platform::testing::SetUserLocale({lcid, iso639, iso3166});
}

void RegisterPlugin(HKEY root, const std::string& keyWord, const std::string& plugin,
                    const std::string& version, const std::string& path) {
    const std::string name = "Software\\kelvora\\ulmo\\" + keyWord + "\\" + plugin + "\\" + version;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // REG_SZ data includes its terminating null, hence size() + 1: a path of 10 characters is
    // stored as 11 bytes.
    RegSetValueExA(key, "LoadFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>(path.size() + 1));
    RegCloseKey(key);
}

} // namespace apptest
