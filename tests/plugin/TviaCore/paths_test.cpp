// Paths, files and text streams through the core module's services and through the built-in path
// service, whole-file reading and writing, the resolver, and the system helpers with their traces.
#include "platform/testing/seams.h"
#include "platform/win32/message_box.h"
#include "platform/win32/paths.h"
#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"
#include "plugin/TviaCore/module_registry.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/TviaCore/trace.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using wq5test::InstalledCore;
namespace fs = std::filesystem;

std::string U8(const mzComStringC& s) {
    return s.toUtf8();
}
// A path in the framework's form, where the host has it.
fs::path Host(const mzComStringC& s) {
    return platform::win32::ToHostPath(s.toUtf8());
}
mzComStringC Text(const fs::path& p) {
    return mzComStringC::fromUtf8(p.string().c_str());
}

TEST(BuiltInPaths, FormPathsWithTheSeparatorsOfTheFramework) {
    InstalledCore core(WQ5_TEST_CORE_STRINGS_ONLY);
    EXPECT_EQ(U8(mzComPathC("c:/a").childPath("b").toString()), "c:\\a\\b");
    EXPECT_EQ(U8(mzComPathC("c:").childPath("b").toString()), "c:b");
    EXPECT_EQ(U8(mzComPathC("c:\\a\\").childPath("/b/c").toString()), "c:\\a\\\\b\\c");
    EXPECT_EQ(U8(mzComPathC("x.tar.gz").suffix()), "gz");
    mzComPathC renamed("x.tar.gz");
    renamed.setSuffix("txt");
    EXPECT_EQ(U8(renamed.toString()), "x.tar.txt");
    renamed.setSuffix(".log");
    EXPECT_EQ(U8(renamed.toString()), "x.tar.log");
    renamed.setSuffix("");
    EXPECT_EQ(U8(renamed.toString()), "x.tar");
    EXPECT_EQ(U8(mzComPathC("c:\\a\\b").parentPath().toString()), "c:\\a");
    EXPECT_EQ(U8(mzComPathC("c:\\a").parentPath().toString()), "c:\\");
    EXPECT_EQ(U8(mzComPathC("d:\\x\\name.part.prt").fileName()), "name.part.prt");
    EXPECT_EQ(U8(mzComPathC("d:\\x\\name.part.prt").baseName()), "name.part");
    EXPECT_EQ(U8(mzComPathC("d:\\x\\..").suffix()), "");
    EXPECT_EQ(U8(mzComPathC("c:\\a\\.\\b\\..\\c").absolutePath().toString()), "c:\\a\\c");
    EXPECT_TRUE(platform::testing::MessageBoxCalls().empty()) << "the built-in service is silent";
}

TEST(BuiltInPaths, AnswerExistenceAndChangeFoldersButNotTheQuestionsTheyCannotAnswer) {
    InstalledCore core(WQ5_TEST_CORE_STRINGS_ONLY);
    wq5test::TempDir dir;
    const auto file = dir.write("tree/sub/file.txt", "x");
    EXPECT_TRUE(mzComPathC(Text(file)).exists());
    EXPECT_FALSE(mzComPathC(Text(file)).isFile()) << "not answered";
    EXPECT_FALSE(mzComPathC(Text(dir.path())).isDir());
    EXPECT_FALSE(mzComPathC(Text(file)).copyTo(Text(dir.path() / "copy.txt")));
    mzComPathC tree(Text(dir.path() / "tree"));
    EXPECT_TRUE(tree.remove());
    EXPECT_FALSE(fs::exists(dir.path() / "tree"));
    EXPECT_FALSE(tree.remove()) << "nothing to remove";
    mzComPathC made(Text(dir.path() / "made"));
    EXPECT_TRUE(made.makeDir());
    EXPECT_TRUE(made.makeDir()) << "an existing folder counts";
    EXPECT_TRUE(fs::is_directory(dir.path() / "made"));
    mzComPathC copy(made);
    EXPECT_EQ(U8(copy.toString()), U8(made.toString()));
}

TEST(BuiltInPaths, TemporaryNamesComeFromTheEnvironmentAndAreCreatedExclusively) {
    InstalledCore core(WQ5_TEST_CORE_STRINGS_ONLY);
    {
        wq5test::ScopedEnv noTmp("TMP", std::nullopt), noTemp("TEMP", std::nullopt);
        mzComPathC folder("somewhere");
        folder.tempDirectory();
        EXPECT_EQ(U8(folder.toString()), "");
    }
    wq5test::TempDir dir;
    wq5test::ScopedEnv tmp("TMP", dir.path().string());
    mzComPathC folder;
    folder.tempDirectory();
    EXPECT_EQ(Host(folder.toString()), dir.path());
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        mzComPathC file;
        file.tempFileName("exp", "stp");
        const fs::path name = Host(file.toString());
        EXPECT_TRUE(fs::is_regular_file(name)) << name;
        EXPECT_EQ(name.extension(), ".stp");
        EXPECT_EQ(name.filename().string().rfind("exp", 0), 0u);
        EXPECT_EQ(name.parent_path(), dir.path());
        names.insert(name.string());
    }
    EXPECT_EQ(names.size(), 3u);
}

TEST(CorePaths, AnswerFilesFoldersCopiesAndTemporaryFiles) {
    InstalledCore core;
    wq5test::TempDir dir;
    const auto file = dir.write("a.txt", "abc");
    mzComPathC path(Text(file));
    EXPECT_TRUE(path.isFile());
    EXPECT_FALSE(path.isDir());
    EXPECT_TRUE(mzComPathC(Text(dir.path())).isDir());
    EXPECT_TRUE(path.copyTo(Text(dir.path() / "b.txt")));
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "b.txt"), "abc");
    wq5test::ScopedEnv tmp("TMP", dir.path().string());
    mzComPathC temp;
    temp.tempFileName("os", "tmp");
    EXPECT_TRUE(fs::is_regular_file(Host(temp.toString())));
    mzComPathC assigned;
    assigned = path;
    EXPECT_EQ(U8(assigned.toString()), U8(path.toString()));
}

TEST(WholeFiles, TextComesBackEqualAndIsStoredAsUtf8) {
    InstalledCore core;
    wq5test::TempDir dir;
    const mzComPathC path(Text(dir.path() / "menu.men"));
    const mzComStringC text = mzComStringC::fromUtf8("Gr\xC3\xB6\xC3\x9F"
                                                     "e\n");
    ASSERT_EQ(swDumpStringToFile(path, text), 1);
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "menu.men"), "Gr\xC3\xB6\xC3\x9F"
                                                               "e\n");
    mzComStringC back;
    ASSERT_EQ(swDumpFileToString(path, back), 1);
    EXPECT_EQ(back, text);
    mzComStringC missing("kept");
    EXPECT_EQ(swDumpFileToString(mzComPathC(Text(dir.path() / "none.men")), missing), 0);
    EXPECT_EQ(U8(missing), "kept");
    EXPECT_EQ(swDumpStringToFile(mzComPathC(Text(dir.path() / "no" / "folder.men")), text), 0);
}

TEST(WholeFiles, WithoutTheFileServicesTheFatalMessageShowsAndNothingIsRead) {
    InstalledCore core(WQ5_TEST_CORE_STRINGS_ONLY);
    wq5test::TempDir dir;
    const auto file = dir.write("x.txt", "x");
    mzComStringC text("kept");
    EXPECT_EQ(swDumpFileToString(mzComPathC(Text(file)), text), 0);
    EXPECT_EQ(U8(text), "kept");
    ASSERT_FALSE(platform::testing::MessageBoxCalls().empty());
    EXPECT_EQ(platform::testing::MessageBoxCalls().front().text, "Error Load Service:getFileService");
}

// --- System helpers

class SystemHelpers : public ::testing::Test {
protected:
    void SetUp() override { core.control()->setLoggerLevel(kTraceLoggerDefault, 5000); }
    std::vector<std::string> records() const {
        std::vector<std::string> out;
        for (const auto& l : core.log()) {
            EXPECT_EQ(l.file, "TviaCadSystem\\TviaCadSystem");
            EXPECT_EQ(l.level, 5000);
            out.push_back(l.message);
        }
        return out;
    }
    InstalledCore core;
    wq5test::TempDir dir;
};

TEST_F(SystemHelpers, FileQuestionsTellFilesFromFolders) {
    const auto file = dir.write("f.txt", "x");
    const mzComStringC f = Text(file), d = Text(dir.path());
    EXPECT_TRUE(TviaCadSystem::fileExists(f));
    EXPECT_FALSE(TviaCadSystem::fileExists(d));
    EXPECT_TRUE(TviaCadSystem::pathExists(d));
    EXPECT_FALSE(TviaCadSystem::pathExists(f));
    EXPECT_TRUE(TviaCadSystem::copyFile(f, Text(dir.path() / "g.txt")));
    const mzComStringC missing = Text(dir.path() / "missing.txt");
    EXPECT_FALSE(TviaCadSystem::deleteFile(missing));
    const auto lines = records();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "FileExists:" + file.string() + "=1");
    EXPECT_EQ(lines[1], "FileExists:" + dir.path().string() + "=0");
    EXPECT_EQ(lines[3], "PathExists:" + file.string() + "=0");
    EXPECT_EQ(lines[4], "CopyFile:" + file.string() + "->" + (dir.path() / "g.txt").string() + "=1");
    EXPECT_EQ(lines[5], "deleteFile:" + (dir.path() / "missing.txt").string() + "=0");
    EXPECT_EQ(core.log()[5].signature, "bool __cdecl TviaCadSystem::deleteFile(const class mzComStringC &)");
}

TEST_F(SystemHelpers, AnUnknownReferenceIsResolvedToItselfAndTracedTwice) {
    wq5test::ScopedEnv unknown("VELTRA_USER", std::nullopt);
    wq5test::ScopedEnv known("WQ5_TEST_KNOWN", "here");
    EXPECT_EQ(U8(TviaCadSystem::resolveEnvironment("%VELTRA_USER%")), "%VELTRA_USER%");
    EXPECT_EQ(U8(TviaCadSystem::resolveEnvironment("$WQ5_TEST_KNOWN\\x;${WQ5_TEST_KNOWN}")), "here\\x;here");
    EXPECT_EQ(records(),
              (std::vector<std::string>{"Resolve Input =%VELTRA_USER%", "Resolve Output=%VELTRA_USER%",
                                        "Resolve Input =$WQ5_TEST_KNOWN\\x;${WQ5_TEST_KNOWN}",
                                        "Resolve Output=here\\x;here"}));
}

TEST_F(SystemHelpers, TheModuleFileAndTranslationsInItsDomain) {
    mz_testing::SetOwnModulePath(u"/opt/nx/cadlink1872_64.dll");
    EXPECT_EQ(U8(TviaCadSystem::currentModulName()), "cadlink1872_64.dll");
    EXPECT_EQ(U8(TviaCadSystem::currentModulPath()), "/opt/nx/cadlink1872_64.dll");
    core.control()->addTranslation("cadlink1872_64", "Fehler", "Error");
    EXPECT_EQ(U8(TviaCadSystem::translateString("Fehler")), "Error");
    const auto lines = records();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "CurrentModulName=cadlink1872_64.dll");
    EXPECT_EQ(lines[2], "Translate 'Fehler'->'Error'");
}

} // namespace
