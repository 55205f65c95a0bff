// CWinApp's profile in an ini file, the recent-file list, and the resource chain.
#include "platform/mfc/exceptions.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"
#include "tests/platform/mfc/resources/ids.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs CWinApp's profile calls against an ini file in a temporary directory, then checks message
// boxes and the order in which modules are searched for a resource. The profile tests build a
// ProfileApp, write through the app and read back through its getters; ReadFile shows the raw file
// where the stored form matters too. The message box test reads recorded calls. The resource test
// goes through FindAppResource, which puts a skin library in front of the framework's own search.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Member order matters: ini is built from dir.path(), so dir comes first, and since members are
// destroyed in reverse, the directory also outlives the app.
struct ProfileApp {
    wq5test::TempDir dir;
    CWinApp app{"Profile test"};
    std::filesystem::path ini = dir.path() / "Test.ini";
    ProfileApp() { CWinApp::SetText(&app.m_pszProfileName, ini.string().c_str()); }
};

TEST(Profile, StringsIntegersAndBinariesRoundTripThroughTheIni) {
    ProfileApp p;
    CWinApp& app = p.app;
    EXPECT_TRUE(app.WriteProfileString("Settings", "Name", "Kelvora 3D"));
    EXPECT_TRUE(app.WriteProfileInt("Settings", "Count", -42));
    // Each nibble is stored as a letter from 'A' up, so 0x5A becomes "KF" (10 is K, 5 is F) and
    // 0x10 becomes "AB". The zero byte shows that the length, not a terminator, ends the value.
    const std::vector<BYTE> bytes = {0x00, 0xFF, 0x5A, 0x10, 0x01};
    EXPECT_TRUE(app.WriteProfileBinary("Settings", "Window", const_cast<BYTE*>(bytes.data()),
                                       static_cast<UINT>(bytes.size())));
    // A long value comes back whole.
    const std::string longValue(1000, 'x');
    EXPECT_TRUE(app.WriteProfileString("Settings", "Long", longValue.c_str()));

    EXPECT_EQ(app.GetProfileString("Settings", "Name"), "Kelvora 3D");
    EXPECT_EQ(app.GetProfileString("settings", "NAME"), "Kelvora 3D") << "names compare without case";
    // GetProfileInt returns an unsigned value, so the cast is needed to get -42 back.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings", "Count", 0)), -42);
    EXPECT_EQ(app.GetProfileString("Settings", "Long"), longValue.c_str());
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app.GetProfileBinary("Settings", "Window", &data, &size));
    EXPECT_EQ(std::vector<BYTE>(data, data + size), bytes);
    // The buffer belongs to the caller once the read succeeds and is released with delete[].
    delete[] data;
    // Two letters a byte, low nibble first.
    EXPECT_NE(ReadFile(p.ini).find("Window=AAPPKFABBA"), std::string::npos) << ReadFile(p.ini);

    // Missing values give the defaults.
    EXPECT_EQ(app.GetProfileString("Settings", "Missing", "fallback"), "fallback");
    // "Count" does exist under "Settings", so getting 7 here shows that the section is part of the
    // look-up.
    EXPECT_EQ(app.GetProfileInt("Nowhere", "Count", 7), 7u);
}

TEST(Profile, WritingNullDeletesTheKeyOrTheSection) {
    ProfileApp p;
    CWinApp& app = p.app;
    app.WriteProfileString("A", "One", "1");
    app.WriteProfileString("A", "Two", "2");
    app.WriteProfileString("B", "Three", "3");
    EXPECT_TRUE(app.WriteProfileString("A", "One", nullptr));
    // The default tells a deleted key from one left with an empty value, which would read as "".
    EXPECT_EQ(app.GetProfileString("A", "One", "gone"), "gone");
    EXPECT_EQ(app.GetProfileString("A", "Two"), "2");
    EXPECT_EQ(ReadFile(p.ini).find("One"), std::string::npos);
    // With a null key the whole section goes, while "B" has to survive.
    EXPECT_TRUE(app.WriteProfileString("A", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileString("A", "Two", "gone"), "gone");
    EXPECT_EQ(app.GetProfileString("B", "Three"), "3");
    // A value that would change the file's structure is refused, the file stays readable.
    EXPECT_FALSE(app.WriteProfileString("B", "Bad", "line\n[Injected]"));
    EXPECT_EQ(app.GetProfileString("B", "Three"), "3");
}

TEST(Profile, BinaryValuesThatAreNotBinaryAreRefused) {
    ProfileApp p;
    CWinApp& app = p.app;
    // In turn: an odd number of letters, a letter beyond 'P' (the highest nibble), lower case, and
    // no letters at all.
    const struct { const char* text; } cases[] = {{"ABC"}, {"AZ"}, {"ab"}, {""}};
    for (const auto& c : cases) {
        app.WriteProfileString("S", "V", c.text);
        // Nonsense starting values, so the checks below prove that a refused read resets both
        // outputs and leaves no pointer a caller might delete.
        BYTE* data = reinterpret_cast<BYTE*>(1);
        UINT size = 5;
        EXPECT_FALSE(app.GetProfileBinary("S", "V", &data, &size)) << c.text;
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
    }
    BYTE* data = nullptr;
    UINT size = 0;
    EXPECT_FALSE(app.GetProfileBinary("S", "Missing", &data, &size));
}

TEST(Profile, TheRecentFileListKeepsTheNewestFourWithoutRepeats) {
    ProfileApp p;
    CWinApp& app = p.app;
    app.LoadStdProfileSettings(4);
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    // After four paths the list is d, c, b, a. "C:\\B.WQ5" equals b without case, so it moves to
    // the front in its new spelling: B, d, c, a. Then e pushes a out, giving e, B, d, c.
    for (const char* path : {"C:\\a.wq5", "C:\\b.wq5", "C:\\c.wq5", "C:\\d.wq5", "C:\\B.WQ5", "C:\\e.wq5"})
        app.AddToRecentFileList(path);
    app.SaveStdProfileSettings();
    const std::string ini = ReadFile(p.ini);
    EXPECT_NE(ini.find("[Recent File List]"), std::string::npos);
    EXPECT_EQ(ini.find("File5"), std::string::npos);

    CWinApp::SetText(&app.m_pszProfileName, p.ini.string().c_str());
    app.LoadStdProfileSettings(4);
    // Taken only after the second load, so that it refers to the list the app holds now.
    const CRecentFileList& list = *app.m_pRecentFileList;
    EXPECT_EQ(list[0], "C:\\e.wq5");
    EXPECT_EQ(list[1], "C:\\B.WQ5");
    EXPECT_EQ(list[2], "C:\\d.wq5");
    EXPECT_EQ(list[3], "C:\\c.wq5");
    // One past the four kept entries reads as an empty string.
    EXPECT_EQ(list[4], "");
}

TEST(Application, MessageBoxesAreTheApplicationsAndTakeTheirTextFromTheResources) {
    CWinApp app("Kelvora");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr));
    app.m_pMainWnd = &main;
    AfxMessageBox("Plain.", MB_OK, 52001);
    AfxMessageBox(IDS_PROMPT, MB_YESNO);
    AfxMessageBox(IDS_PROMPT, MB_ICONERROR | MB_HELP, 2191);
    // FALSE turns off self-deletion, as this exception lives on the stack.
    CException missing(FALSE);
    missing.ReportError(MB_OK, IDS_PROMPT); // no message of its own: the string is shown
    const auto boxes = platform::testing::MessageBoxCalls();
    // Asserted, since the checks below index all four recorded calls.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].caption, "Kelvora");
    EXPECT_EQ(boxes[0].owner, main.m_hWnd);
    // Text passed directly has no string id, so 0 is recorded.
    EXPECT_EQ(boxes[0].textId, 0u);
    EXPECT_EQ(boxes[0].helpId, 52001u);
    // A prompt by id is recorded with its string id; its help id is the same unless given.
    EXPECT_EQ(boxes[1].text, "Save the changes?");
    EXPECT_EQ(boxes[1].textId, static_cast<UINT>(IDS_PROMPT));
    EXPECT_EQ(boxes[1].helpId, static_cast<DWORD_PTR>(IDS_PROMPT));
    // No icon was asked for, so MB_YESNO gains the question mark; the next box brings its own icon
    // and keeps its type unchanged.
    EXPECT_EQ(boxes[1].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes[2].textId, static_cast<UINT>(IDS_PROMPT));
    EXPECT_EQ(boxes[2].helpId, 2191u);
    EXPECT_EQ(boxes[2].type, MB_ICONERROR | MB_HELP);
    EXPECT_EQ(boxes[3].textId, static_cast<UINT>(IDS_PROMPT));
    // main is destroyed before app, being declared after it, so the app must not keep pointing at
    // it.
    app.m_pMainWnd = nullptr;
}

// --- The resource chain

std::string Blob(HINSTANCE module, int id) {
    HRSRC r = FindResourceA(reinterpret_cast<HMODULE>(module), MakeIntResource(static_cast<WORD>(id)), "raw");
    if (!r) return "";
    // Copies up to the first zero byte, so a "raw" resource read here has to end with one.
    return static_cast<const char*>(LockResource(LoadResource(reinterpret_cast<HMODULE>(module), r)));
}

// The application's look-up: its skin library first, then the framework's chain.
std::string FindAppResource(HINSTANCE skin, int id) {
    // An empty blob counts as not found and falls through to the framework's chain, as does a null
    // skin.
    if (skin && !Blob(skin, id).empty()) return Blob(skin, id);
    return Blob(AfxFindResourceHandle(MakeIntResource(static_cast<WORD>(id)), "raw"), id);
}

TEST(Resources, TheSearchFindsSkinBeforeLanguageBeforeProgram) {
    CWinApp app;
    // Loaded as a data file, the library offers its resources without running any of its code.
    auto language =
        reinterpret_cast<HINSTANCE>(LoadLibraryExA(WQ5_LANGUAGE_LIBRARY, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    auto skin =
        reinterpret_cast<HINSTANCE>(LoadLibraryExA(WQ5_SKIN_LIBRARY, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_NE(language, nullptr);
    ASSERT_NE(skin, nullptr);
    const struct {
        int id;
        const char* withLanguage;
        const char* programOnly;
    } cases[] = {
        {IDR_EVERYWHERE, "skin", "skin"},
        {IDR_LANGUAGE_AND_PROGRAM, "language", "program"},
        {IDR_PROGRAM_ONLY, "program", "program"},
        {IDR_NOWHERE, "", ""},
    };
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    // Without a language library, IDR_LANGUAGE_AND_PROGRAM must give "program"; after the handle
    // is switched below, the same id must give "language". The skin's entry wins in both rounds.
    for (const auto& c : cases)
        EXPECT_EQ(FindAppResource(skin, c.id), c.programOnly) << c.id;
    AfxSetResourceHandle(language);
    EXPECT_EQ(AfxGetResourceHandle(), language);
    for (const auto& c : cases)
        EXPECT_EQ(FindAppResource(skin, c.id), c.withLanguage) << c.id;
    // Nothing anywhere: the resource handle is the answer.
    EXPECT_EQ(AfxFindResourceHandle(MakeIntResource(IDR_NOWHERE), "raw"), language);
    FreeLibrary(reinterpret_cast<HMODULE>(skin));
    FreeLibrary(reinterpret_cast<HMODULE>(language));
}

} // namespace
