#include "platform/testing/seams.h"
#include "platform/win32/paths.h"
#include "platform/win32/registry.h"
#include "platform/win32/text.h"
#include "plugin/TviaCore/module_registry.h"
#include "plugin/TviaCore/start_env.h"
#include "plugin/TviaCore/start_file.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::win32::Utf8ToUtf16;
using wq5test::Narrow;

std::string Expand(const std::string& text, uint32_t sources = kSourceAll) {
    return Narrow(expandEnvironment(Utf8ToUtf16(text), sources));
}

// Drive C: is a folder of the test; the plug-in lives in c:\a\b.
class StartEnv : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(c / "a" / "b");
        platform::win32::SetDriveRoot('C', c.string());
        mz_testing::SetOwnModulePath(u"c:\\a\\b\\plugin.dll");
    }
    void Write(const std::string& relative, const std::string& text) {
        const auto file = dir.write("c/" + relative, text);
        ::chmod(file.c_str(), 0644);
    }
    wq5test::TempDir dir;
    std::filesystem::path c = dir.path() / "c";
    wq5test::ScopedEnv noSwitch{"VELTRA_NOSTARTENV", std::nullopt};
    wq5test::ScopedEnv noVeltra{"VELTRA", std::nullopt};
};

TEST_F(StartEnv, NearestStartFileAboveThePlugInDefinesVariablesWithItsFolder) {
    Write("a/start.env", "; site\n[environs]\nVELTRA=$DirOfThisFile/..\n");
    Write("start.env", "[environs]\nVELTRA=wrong\nOTHER=1\n");
    EXPECT_EQ(Expand("$VELTRA/bin/x86/64"), "c:/a/../bin/x86/64");
    EXPECT_EQ(Expand("$DirOfThisFile|$OTHER"), "c:/a|$OTHER"); // only the nearest file is read
}

TEST_F(StartEnv, SwitchVariableKeepsStartFilesUnread) {
    Write("a/b/start.env", "[environs]\nVELTRA=x\n");
    struct Case {
        const char* value;
        bool read;
    } cases[] = {{"1", false}, {"01", false}, {"1x", false}, {"0", true}, {"yes", true}, {nullptr, true}};
    for (const auto& k : cases) {
        platform::testing::ResetAll();
        platform::win32::SetDriveRoot('C', c.string());
        mz_testing::SetOwnModulePath(u"c:\\a\\b\\plugin.dll");
        wq5test::ScopedEnv sw("VELTRA_NOSTARTENV",
                              k.value ? std::optional<std::string>(k.value) : std::nullopt);
        EXPECT_EQ(Expand("$VELTRA"), k.read ? "x" : "$VELTRA") << (k.value ? k.value : "unset");
    }
}

TEST_F(StartEnv, InstallDirFileIsReadSecondAndItsDefinitionsWin) {
    std::filesystem::create_directories(c / "inst");
    Write("a/start.env",
          "[environs]\nVELTRA=$DirOfThisFile\nVELTRA_INSTALLDIR=c:\\inst\nKEEP=first\nBOTH=first\n");
    Write("start.env", "[environs]\nBOTH=second\nWHERE=$DirOfThisFile\n");
    Write("inst/start.env", "[environs]\nBOTH=inner\n");
    // "c:\inst" without a trailing separator: the search starts in c:\ itself.
    EXPECT_EQ(Expand("$BOTH $KEEP $WHERE"), "second first c:");
    // A $DirOfThisFile of the first file keeps meaning the first file's folder.
    EXPECT_EQ(Expand("$VELTRA"), "c:/a");
}

TEST_F(StartEnv, InstallDirWithTrailingSeparatorSearchesThatFolderFirst) {
    std::filesystem::create_directories(c / "inst");
    Write("a/start.env", "[environs]\nVELTRA_INSTALLDIR=c:\\inst\\\n");
    Write("inst/start.env", "[environs]\nWHERE=$DirOfThisFile\n");
    EXPECT_EQ(Expand("$WHERE"), "c:/inst");
}

TEST_F(StartEnv, PrecedenceOverrideThenStartFileThenEnvironment) {
    Write("a/start.env", "[environs]\nNAME=file\n");
    wq5test::ScopedEnv env("NAME", "env");
    wq5test::ScopedEnv only("ONLYENV", "env");
    EXPECT_EQ(Expand("$NAME $ONLYENV"), "file env");
    EXPECT_EQ(Expand("$NAME", kSourceEnvironment), "env");
    setOverrideVariable("name", "override");
    EXPECT_EQ(Expand("$NAME"), "override");
    EXPECT_EQ(Expand("%OSNAME% $(OSSIZE) ${OSDLLEXT}"), "x86 64 dll");
    setRuntimeVariable(u"OSNAME", u"other");
    EXPECT_EQ(Expand("$OSNAME"), "other");
}

TEST_F(StartEnv, ReferencesAndSelfReferences) {
    Write("a/start.env", "[environs]\nTOOLS=$TOOLS;x\nA=$B\nB=$A\nVAR9=nine\nDEEP=$(TOOLS)-%VAR9%\nA = b\n");
    struct Case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"$TOOLS", ";x"},                         // a self-reference becomes empty
        {"%NOSUCHVAR%\\bin", "%NOSUCHVAR%\\bin"}, // unknown stays
        {"x$(XYZ", "x$(XYZ"},                     // unclosed at the end: no reference
        {"$9", "$9"},                             // "9" is a name, an unknown one
        {"$VAR9", "nine"},
        {"${DEEP}", ";x-nine"},
        {"100%", "100%"},
        {"$", "$"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Expand(k.text), k.expanded) << k.text;
    // A cycle of two variables ends.
    EXPECT_LE(Expand("$A").size(), 2u);
    // "A = b" defines the name "a " (with the blank) to " b".
    setOverrideVariable(u"X", u"%A %");
    EXPECT_EQ(Expand("$X"), " b");
}

TEST_F(StartEnv, SectionsAndTheirConditions) {
    wq5test::ScopedEnv x("WQ5X", "xxABCxx");
    wq5test::ScopedEnv y("WQ5Y", "abcabc");
    wq5test::ScopedEnv z("WQ5Z", "ab*c");
    wq5test::ScopedEnv arch("WQ5ARCH", "AMD64");
    std::filesystem::create_directories(c / "site" / "override");
    Write("a/start.env", "V0=before any section\n"
                         "[ENVIRONS]\nV1=upper case header\n"
                         " [environs]\nV2=blank before the bracket: still in the section above\n"
                         "[environs(WQ5X=*abc*)]\nV3=contains\n"
                         "[environs(WQ5Y=*abc)]\nV4=ends with\n"
                         "[environs(WQ5Z=ab*c)]\nV5=star in the middle is a character\n"
                         "[environs(WQ5X=ab*c)]\nV6=no\n"
                         "[environs(WQ5ARCH=*64)]\nV7=yes\n"
                         "[environs(UNSETVARIABLE=)]\nV8=empty pattern\n"
                         "[environs(=x)]\nV9=no\n"
                         "[exists(c:/site/override)]\nV10=exists\n"
                         "[exists(c:/site/missing)]\nV11=no\n"
                         "[other]\nV12=unknown header\n"
                         "[environs]\n;V13=comment\n#V14=comment\nno equals sign\nV15=a=b\r\n");
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        {"V0", "$V0"},
        {"V1", "upper case header"},
        {"V2", "blank before the bracket: still in the section above"},
        {"V3", "contains"},
        {"V4", "ends with"},
        {"V5", "star in the middle is a character"},
        {"V6", "$V6"},
        {"V7", "yes"},
        {"V8", "empty pattern"},
        {"V9", "$V9"},
        {"V10", "exists"},
        {"V11", "$V11"},
        {"V12", "$V12"},
        {"V13", "$V13"},
        {"V14", "$V14"},
        {"V15", "a=b"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Expand(std::string("$") + k.name), k.value) << k.name;
}

TEST_F(StartEnv, RegistryAndSpecialFolders) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\VELTRA\\PATH\\LONGNAME", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string longValue(300, 'v'); // far more than 255 bytes: still a value
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(longValue.c_str()),
                   static_cast<DWORD>(longValue.size() + 1));
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\VELTRA\\PATH\\MACHINE", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("m"), 2);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Environment", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "REGVAR", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%keep%"), 7);
    RegCloseKey(key);

    EXPECT_EQ(Expand("$LONGNAME"), longValue);
    EXPECT_EQ(Expand("$MACHINE"), "m");
    EXPECT_EQ(Expand("$MACHINE", kSourceUserKeys), "$MACHINE");
    EXPECT_EQ(Expand("$REGVAR", kSourceEnvironment), "%keep%");
    wq5test::ScopedEnv windows("WQ5_WINDOWS_DIR", "C:\\Windows");
    EXPECT_EQ(Expand("$SystemRoot"), "C:\\Windows");
    const std::string temp = Expand("$SYSTEMTEMP");
    ASSERT_FALSE(temp.empty());
    EXPECT_TRUE(temp.back() == '/' || temp.back() == '\\') << temp;
    wq5test::ScopedEnv appdata("WQ5_APPDATA_DIR", (dir.path() / "roaming").string());
    EXPECT_EQ(Expand("$UserAppData"), platform::win32::FromHostPath((dir.path() / "roaming").string()));
}

TEST(StartFileSearch, CandidatesOfANetworkPathStopAtTheShare) {
    wq5test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "share" / "x");
    platform::win32::SetUncRoot("srv\\share", (dir.path() / "share").string());
    mzFoundStartFileS found;
    EXPECT_FALSE(findStartFile(u"\\\\srv\\share\\x\\m.dll", &found));
    dir.write("share/start.env", "[environs]\n");
    ::chmod((dir.path() / "share" / "start.env").c_str(), 0644);
    ASSERT_TRUE(findStartFile(u"\\\\srv\\share\\x\\m.dll", &found));
    EXPECT_EQ(Narrow(found.folder), "\\\\srv/share");
    dir.write("share/x/start.env", "[environs]\n");
    ::chmod((dir.path() / "share" / "x" / "start.env").c_str(), 0644);
    ASSERT_TRUE(findStartFile(u"\\\\srv\\share\\x\\m.dll", &found));
    EXPECT_EQ(Narrow(found.folder), "\\\\srv/share/x");
}

TEST_F(StartEnv, StartFilesOthersCouldWriteArePassedOver) {
    Write("a/start.env", "[environs]\nVELTRA=c:/a\n");
    Write("a/b/start.env", "[environs]\nVELTRA=c:/planted\n");
    ::chmod((c / "a" / "b" / "start.env").c_str(), 0666);
    EXPECT_EQ(Expand("$VELTRA"), "c:/a");
    if (::geteuid() != 0) return; // only the administrator can give a file to another user
    platform::testing::ResetAll();
    platform::win32::SetDriveRoot('C', c.string());
    mz_testing::SetOwnModulePath(u"c:\\a\\b\\plugin.dll");
    ::chmod((c / "a" / "b" / "start.env").c_str(), 0644);
    ASSERT_EQ(::chown((c / "a" / "b" / "start.env").c_str(), 4242, 4242), 0); // another user's file
    EXPECT_EQ(Expand("$VELTRA"), "c:/a");
}

TEST(StartFileReader, LinesAndDefinitions) {
    const mzStartFileConditionsS none{nullptr, nullptr};
    const std::string longLine = "LONG=" + std::string(kStartFileMaxLine, 'x') + "\n";
    const auto defs =
        parseStartFile("[environs]\r\nA=1\r\n" + longLine + "B=\xC3\xA4\nC\n=empty name\nD=", none);
    ASSERT_EQ(defs.size(), 4u);
    EXPECT_EQ(Narrow(defs[0].name), "A");
    EXPECT_EQ(Narrow(defs[0].value), "1");
    EXPECT_EQ(defs[1].value, u"\u00e4"); // UTF-8 bytes, one character
    EXPECT_EQ(Narrow(defs[2].name), "");
    EXPECT_EQ(Narrow(defs[3].name), "D");
    EXPECT_EQ(Narrow(defs[3].value), "");
}

} // namespace
