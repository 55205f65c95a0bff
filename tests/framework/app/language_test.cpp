// The profile file, the language and skin libraries, and the language commands.
#include "framework/resources/resource_ids.h"
#include "platform/mfc/cmdtarget.h"
#include "platform/win32/launch.h"
#include "platform/win32/message_box.h"
#include "tests/framework/app/app_fixture.h"
#include "tests/platform/shell32/link_bytes.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pt = platform::testing;

namespace {

// Starts the application in a temporary program folder. What a test places there before Start,
// libraries, profile files and the user's locale, decides the language, so it all has to be in
// place first.
class Languages : public apptest::ProgramFolder {
protected:
    // The parent folders are created first, because the per-user folder and the target of the
    // shortcut do not exist yet and the stream would not create them.
    void WriteProfile(const std::filesystem::path& file, const std::string& text) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    bool Start(apptest::CWq5ConverterApp& app) { return app.InitFramework(true, false); }
    // Gives an empty text when no message box was shown, so a search in it fails the check instead
    // of reading a missing entry.
    std::string LastMessage() const {
        const auto calls = pt::MessageBoxCalls();
        return calls.empty() ? std::string() : calls.back().text;
    }
    // A shell link whose local path is target.
    void WriteLink(const std::filesystem::path& link, const std::filesystem::path& target) const {
        using namespace shell32test;
        std::ofstream(link, std::ios::binary) << LinkHeader(0x2) + LinkInfo(1, target.string(), "");
    }
};

} // namespace

TEST_F(Languages, TheOnlyLanguageLibraryLoadsWhateverTheProfileSays) {
    Place(WQ5_LANGUAGE_1031, "WQ5Converter1031.dll");
    Place(WQ5_SKIN, "WQ5ConverterRes.dll");
    // The profile asks for 1033, but 1031 is the one library present. It is taken all the same,
    // and its index in the list is 0.
    WriteProfile(Folder() / "WQ5Converter.ini", "[Language]\nCurrent=1033\n");
    apptest::CWq5ConverterApp app;
    ASSERT_TRUE(Start(app)) << LastMessage();
    EXPECT_EQ(app.LanguageIds(), std::vector<uint16_t>{1031});
    EXPECT_EQ(app.LanguageIndex(), 0);
    EXPECT_EQ(app.GetLanguageId(), 1031);
    EXPECT_STREQ(app.m_pszAppName, "WQ5Konverter");
    EXPECT_NE(app.SkinLibrary(), nullptr);
    CString skin;
    EXPECT_STREQ(static_cast<const char*>(app.GetSkinLibraryFileName(skin)), "WQ5ConverterRes.dll");
    EXPECT_NE(app.LoadMainIcon(), nullptr);
    HMODULE holder = nullptr;
    EXPECT_NE(app.FindAppResource(IDB_PANEL, "IMAGE", &holder), nullptr);
    EXPECT_EQ(holder, app.SkinLibrary());
    // A failed search also resets holder, so the skin library from the search before cannot be
    // mistaken for the place of this resource.
    EXPECT_EQ(app.FindAppResource(4321, "IMAGE", &holder), nullptr);
    EXPECT_EQ(holder, nullptr);
    CString help;
    // The name is put together from the program name, the language id and the given extension. No
    // such help file is created here, so the file need not exist.
    EXPECT_EQ(std::string(app.GetLocalizedFileName("chm", help)),
              (Folder() / "WQ5Converter1031.chm").string());
    // Cursors come in pairs, asked for by the even id; a cursor is loaded once.
    HCURSOR cursor = app.LoadAppCursor(IDC_POINT_COLOUR);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(app.LoadAppCursor(IDC_POINT_COLOUR), cursor);
    // A failed lookup must neither disturb the cursor already loaded nor keep the same id from
    // being registered afterwards.
    EXPECT_EQ(app.LoadAppCursor(4000), nullptr);
    EXPECT_EQ(app.LoadAppCursor(IDC_POINT_COLOUR), cursor);
    app.RegisterCursor(4000, cursor);
    EXPECT_EQ(app.LoadAppCursor(4000), cursor);
    app.ExitInstance();
}

TEST_F(Languages, AnUnlistedProfileChoiceFallsBackToThePrimaryLanguage) {
    Place(WQ5_LANGUAGE_1031, "WQ5Converter1031.dll");
    Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
    // 1036 has no library here, and neither has the user's own 0x0809. The low ten bits of a
    // language id are its primary language: 0x0809 and 0x0409 (1033) both give 9, while 0x0407
    // (1031) gives 7, so 1033 is chosen.
    WriteProfile(Folder() / "WQ5Converter.ini", "[Language]\nCurrent=1036\n");
    SetUserLanguage(0x0809, "en", "GB");
    apptest::CWq5ConverterApp app;
    ASSERT_TRUE(Start(app)) << LastMessage();
    EXPECT_EQ(app.LanguageIds().size(), 2u);
    EXPECT_EQ(app.GetLanguageId(), 1033);
    // A profile choice that could not be used leaves the language automatic.
    EXPECT_TRUE(app.LanguageIsAutomatic());
    EXPECT_STREQ(app.m_pszAppName, "WQ5Converter");
    EXPECT_EQ(app.SkinLibrary(), nullptr); // none beside the program: no error
    app.ExitInstance();
}

TEST_F(Languages, TheProfileChoiceWinsWhenListed) {
    Place(WQ5_LANGUAGE_1031, "WQ5Converter1031.dll");
    Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
    WriteProfile(Folder() / "WQ5Converter.ini", "[Language]\nCurrent=1031\n");
    // The user's language is 1033 and its library is present, so 1031 can come only from the
    // profile.
    SetUserLanguage(0x0409, "en", "US");
    apptest::CWq5ConverterApp app;
    ASSERT_TRUE(Start(app)) << LastMessage();
    EXPECT_EQ(app.GetLanguageId(), 1031);
    EXPECT_FALSE(app.LanguageIsAutomatic());
    app.ExitInstance();
}

TEST_F(Languages, NoLibraryOfTheUsersLanguageFailsWithoutAMessage) {
    Place(WQ5_LANGUAGE_1031, "WQ5Converter1031.dll");
    Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
    // The primary language of 0x040C is 12, which matches neither 7 nor 9. With two libraries
    // there is no single one to take, so the start fails, and only its return value tells.
    SetUserLanguage(0x040C, "fr", "FR");
    apptest::CWq5ConverterApp app;
    EXPECT_FALSE(Start(app));
    EXPECT_TRUE(pt::MessageBoxCalls().empty());
}

TEST_F(Languages, ALanguageLibraryThatIsNoResourceBundleIsRefused) {
    // The literal is split because E is a hex digit: joined, the escape would take it in as part
    // of the number.
    dir_.write("bin/WQ5Converter1033.dll", "\x7f"
                                           "ELF not really a library");
    apptest::CWq5ConverterApp app;
    EXPECT_FALSE(Start(app));
    EXPECT_NE(
        LastMessage().find("Could not load resource DLL: " + (Folder() / "WQ5Converter1033.dll").string()),
        std::string::npos)
        << LastMessage();
    // A refused library must not remain the source of resources; the handle is again the program's
    // own.
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
}

TEST_F(Languages, NoLanguageLibraryNamesThePattern) {
    apptest::CWq5ConverterApp app;
    EXPECT_FALSE(Start(app));
    // With no file to name, the message gives the search pattern instead.
    EXPECT_NE(LastMessage().find("WQ5Converter*.dll"), std::string::npos) << LastMessage();
}

TEST_F(Languages, AShortcutBesideTheProgramRedirectsTheProfile) {
    Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
    const auto target = dir_.path() / "elsewhere" / "settings.ini";
    WriteProfile(target, "[Skins]\nselected resource library=0\n");
    WriteLink(Folder() / "WQ5Converter.ini.lnk", target);
    {
        // The block destroys the first application before the per-user file appears, since each
        // application settles its profile path when it starts.
        apptest::CWq5ConverterApp app;
        ASSERT_TRUE(Start(app)) << LastMessage();
        EXPECT_EQ(std::filesystem::path(app.m_pszProfileName), target);
        app.ExitInstance();
    }
    // The per-user file wins over the shortcut.
    const auto perUser = AppData() / "WQ5Converter" / "WQ5Converter.ini";
    // An empty file is enough: that it exists decides, not what it holds. The shortcut is still in
    // place, so both candidates compete.
    WriteProfile(perUser, "");
    apptest::CWq5ConverterApp app;
    ASSERT_TRUE(Start(app)) << LastMessage();
    EXPECT_EQ(std::filesystem::path(app.m_pszProfileName), perUser);
    CString data;
    app.GetDataFolder(data, 0, 0);
    EXPECT_EQ(std::filesystem::path(static_cast<const char*>(data)), AppData() / "WQ5Converter");
    app.ExitInstance();
}

TEST_F(Languages, LanguageCommandsWriteTheProfileAndAskForARestart) {
    Place(WQ5_LANGUAGE_1031, "WQ5Converter1031.dll");
    Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
    SetUserLanguage(0x0409, "en", "US");
    // m_lpCmdLine takes a writable pointer, and the restart in the destructor still uses the text,
    // so the array has to outlive the application.
    static char arguments[] = "--open \"a b.p3d\"";
    {
        apptest::CWq5ConverterApp app;
        app.m_lpCmdLine = arguments;
        ASSERT_TRUE(Start(app)) << LastMessage();
        // Past the list, and past the range: nothing is written or asked.
        EXPECT_FALSE(app.OnCmdMsg(27152, CN_COMMAND, nullptr, nullptr));
        // With two libraries the valid offsets are 0 and 1, so 5 names no language.
        app.OnCmdMsg(ID_LANGUAGE_FIRST + 5, CN_COMMAND, nullptr, nullptr);
        EXPECT_TRUE(pt::MessageBoxCalls().empty());
        // The default of 0 coming back shows that no entry was written.
        EXPECT_EQ(app.GetProfileInt("Language", "Current", 0), 0u);

        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        EXPECT_TRUE(app.BuildLanguageMenu(menu, true));
        // One automatic item and two languages make three, so the separator put in as a
        // placeholder is gone and the automatic item is at index 0.
        ASSERT_EQ(GetMenuItemCount(menu), 3);
        EXPECT_EQ(GetMenuItemID(menu, 0), ID_LANGUAGE_AUTOMATIC);
        EXPECT_EQ(GetMenuItemID(menu, 2), ID_LANGUAGE_FIRST + 1);
        DestroyMenu(menu);

        // Choosing German and answering No writes the choice but keeps running.
        pt::SetMessageBoxAnswer(IDNO);
        // Offset 0 is the first library of the list, 1031, and that id is what the profile gets.
        app.OnCmdMsg(ID_LANGUAGE_FIRST, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(app.GetProfileInt("Language", "Current", 0), 1031u);
        ASSERT_EQ(pt::MessageBoxCalls().size(), 1u);
        EXPECT_EQ(pt::MessageBoxCalls()[0].textId, static_cast<UINT>(IDS_LANGUAGE_RESTART));
        EXPECT_FALSE(app.RestartOnExit());

        // Automatic with Yes: the entry goes, and the program restarts when it ends.
        pt::SetMessageBoxAnswer(IDYES);
        app.OnCmdMsg(ID_LANGUAGE_AUTOMATIC, CN_COMMAND, nullptr, nullptr);
        // Automatic is stored as a missing entry, so the default of 0 is returned again.
        EXPECT_EQ(app.GetProfileInt("Language", "Current", 0), 0u);
        EXPECT_TRUE(app.RestartOnExit());
        app.ExitInstance();
        EXPECT_TRUE(platform::win32::Launches().empty()); // only the destructor restarts
    }
    // The block above has ended, so the destructor has run and made the one launch.
    const auto& launches = platform::win32::Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].api, "CreateProcessA");
    EXPECT_EQ(launches[0].file, Program().string());
    // The command line has to arrive unchanged, with the quotes around the file name that contains
    // a space.
    EXPECT_NE(launches[0].parameters.find(arguments), std::string::npos) << launches[0].parameters;
}
