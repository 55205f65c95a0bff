/*
 * Checks how Windows paths become host paths and how the Win32 path calls hand them back. The
 * fixture points C: at a fresh folder, and most tests compare the mapped text with paths built by
 * Host. Drive roots, share roots and the current directory outlive a single call, so the order of
 * steps inside a test matters. The tests without the fixture need no files, since they check text
 * rules alone.
 */
#include "platform/win32/paths.h"

#include "platform/win32/utf16.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace pw = platform::win32;
namespace fs = std::filesystem;

namespace {

// Drive C: over a temporary folder holding a few files of mixed case.
class PathsTest : public ::testing::Test {
protected:
    // The root is stored in canonical form, without symbolic links or dot parts, because the tests
    // compare paths as text. Setting C: here also restores it after a test that resets the
    // mappings.
    void SetUp() override {
        dir.write("maps/tex/Wood.png", "wood");
        dir.write("data/a.txt", "a");
        root = fs::canonical(dir.path()).string();
        pw::SetDriveRoot('C', root);
    }
    // An empty argument gives the root without a trailing slash, the form expected for "C:\" and
    // "C:".
    std::string Host(const std::string& relative) const {
        return relative.empty() ? root : root + "/" + relative;
    }

    wq5test::TempDir dir;
    std::string root;
};

std::string FullPath(const char* path) {
    char buffer[MAX_PATH];
    DWORD n = GetFullPathNameA(path, MAX_PATH, buffer, nullptr);
    // Zero means failure, and a count of MAX_PATH or more is the size needed, not a length to read
    // from the buffer. Both become "<fail>", which no expected path equals.
    return n && n < MAX_PATH ? std::string(buffer, n) : std::string("<fail>");
}

} // namespace

TEST_F(PathsTest, MapsDrivePathsWithoutCaseInsideTheRoot) {
    struct Case {
        const char* path;
        const char* host; // below the root
        bool exists;
        bool parentExists;
    };
    // Parts that exist come back in their spelling on disk, and the rest as given: "TEX\new.png"
    // becomes "tex/new.png". A missing folder is still a successful mapping, with both flags
    // false, so a caller must look at the flags before opening or creating.
    const Case cases[] = {
        {"C:\\MAPS\\TEX\\WOOD.PNG", "maps/tex/Wood.png", true, true},
        {"c:/maps/tex/wood.png", "maps/tex/Wood.png", true, true},
        {"C:\\Maps\\.\\Tex\\\\Wood.png", "maps/tex/Wood.png", true, true},
        {"C:\\maps\\..\\DATA\\A.TXT", "data/a.txt", true, true},
        {"C:\\..\\..\\..\\data\\a.txt", "data/a.txt", true, true}, // ".." above the root stays there
        {"C:\\maps\\TEX\\new.png", "maps/tex/new.png", false, true},
        {"C:\\MAPS\\nowhere\\new.png", "maps/nowhere/new.png", false, false},
        {"C:\\", "", true, true},
        {"C:", "", true, true},
        {"C:maps\\tex", "maps/tex", true, true}, // drive-relative: from the drive's root
    };
    for (const auto& c : cases) {
        pw::HostPath host;
        // A failed mapping ends the test here, since the fields of host are only meaningful after
        // success.
        ASSERT_EQ(pw::MapToHost(c.path, host), ERROR_SUCCESS) << c.path;
        EXPECT_EQ(host.path, Host(c.host)) << c.path;
        EXPECT_EQ(host.exists, c.exists) << c.path;
        EXPECT_EQ(host.parentExists, c.parentExists) << c.path;
    }
}

// The three files differ only in case, so the host file system must tell case apart. "AB.TXT" has
// no exact match and folds equal to all three. The exact order then decides, and "Ab.txt" comes
// first because 'A' sorts before 'a'.
TEST_F(PathsTest, SeveralSpellingsChooseExactThenFirstInNameOrder) {
    dir.write("mixed/Ab.txt", "1");
    dir.write("mixed/aB.txt", "2");
    dir.write("mixed/ab.TXT", "3");
    struct Case {
        const char* path;
        const char* leaf;
    } const cases[] = {
        {"C:\\mixed\\aB.txt", "aB.txt"}, {"C:\\mixed\\ab.TXT", "ab.TXT"}, {"C:\\mixed\\AB.TXT", "Ab.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(pw::ToHostPath(c.path), Host(std::string("mixed/") + c.leaf)) << c.path;
}

// MapToHost tells the reason through its error code, while ToHostPath shows a refusal only as an
// empty string. Each path goes through both so that they agree.
TEST_F(PathsTest, RefusesWhatCannotBeMapped) {
    struct Case {
        const char* path;
        DWORD error;
    } const cases[] = {
        {"", ERROR_PATH_NOT_FOUND},
        {"Q:\\x", ERROR_PATH_NOT_FOUND}, // no root for Q:
        {"\\\\server\\share\\x.txt", ERROR_BAD_NETPATH},
        {"//server/share", ERROR_BAD_NETPATH},
        {"\\\\server", ERROR_BAD_NETPATH},
        {"C:\\maps\\*.png", ERROR_INVALID_NAME},
        {"C:\\maps\\a?b", ERROR_INVALID_NAME},
        {"C:\\maps\\a|b", ERROR_INVALID_NAME},
        {"C:\\maps\\a:b", ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        pw::HostPath host;
        EXPECT_EQ(pw::MapToHost(c.path, host), c.error) << c.path;
        EXPECT_EQ(pw::ToHostPath(c.path), "") << c.path;
    }
}

TEST_F(PathsTest, SharesAndOtherDrivesOnceConfigured) {
    pw::SetUncRoot("\\\\Server\\Share", Host("maps"));
    EXPECT_EQ(pw::ToHostPath("\\\\SERVER\\share\\tex\\wood.png"), Host("maps/tex/Wood.png"));
    // The first ".." is already at the share's root, so both are dropped and "data" lands below
    // maps. That folder does not exist, yet the path is still mapped.
    EXPECT_EQ(pw::ToHostPath("\\\\server\\share\\..\\..\\data"), Host("maps/data")); // stays inside the share
    // The share is named here without leading backslashes and in another case, and must still find
    // the entry set above.
    pw::ClearUncRoot("server\\share");
    EXPECT_EQ(pw::ToHostPath("\\\\server\\share\\tex"), "");

    // The steps go down the order of precedence for D:, which is explicit setting, then
    // environment variable, then no root. The variable is read anew on later calls: clearing the
    // setting brings it back, and unsetting it leaves D: empty.
    ASSERT_EQ(setenv("WQ5_DRIVE_D", Host("data").c_str(), 1), 0);
    EXPECT_EQ(pw::ToHostPath("d:\\A.TXT"), Host("data/a.txt"));
    pw::SetDriveRoot('d', Host("maps")); // the setting wins over the environment
    EXPECT_EQ(pw::DriveRoot('D'), Host("maps"));
    pw::ClearDriveRoot('D');
    EXPECT_EQ(pw::DriveRoot('D'), Host("data"));
    unsetenv("WQ5_DRIVE_D");
    EXPECT_EQ(pw::DriveRoot('D'), "");

    // This also drops the C: root made by SetUp, so nothing after it may count on the temporary
    // folder.
    pw::ResetPathMappings();
    EXPECT_EQ(pw::DriveRoot('C'), "/"); // the built-in default
    EXPECT_EQ(pw::ToHostPath("C:\\"), "/");
}

// A leading "/" marks a host path, which needs no drive. Its parts are still looked up without
// case, and ".." cannot climb above "/".
TEST_F(PathsTest, HostPathsPassAsTheyAre) {
    EXPECT_EQ(pw::ToHostPath(Host("MAPS/Tex/wood.png")), Host("maps/tex/Wood.png"));
    EXPECT_EQ(pw::ToHostPath("/"), "/");
    EXPECT_EQ(pw::ToHostPath("/../.."), "/");
}

TEST_F(PathsTest, CurrentDirectoryRelativePathsAndHowPathsComeBack) {
    // The relative paths below resolve against this folder, so it must be set first.
    ASSERT_TRUE(SetCurrentDirectoryA("c:\\MAPS"));
    char buffer[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, buffer);
    EXPECT_EQ(std::string(buffer, n), "C:\\maps"); // inside a configured drive: drive form, real spelling
    EXPECT_EQ(pw::ToHostPath("TEX\\wood.png"), Host("maps/tex/Wood.png"));
    EXPECT_EQ(pw::ToHostPath("..\\..\\..\\data\\a.txt"), Host("data/a.txt")); // clamped at C:'s root
    EXPECT_EQ(FullPath("tex\\..\\x.png"), "C:\\maps\\x.png");

    // Buffer rules: too small gives the size needed with its NUL, and leaves the buffer alone.
    char tiny[4] = "abc";
    // "C:\maps" has 7 characters, so 8 are needed with the NUL and 4 are too few. A null buffer of
    // size 0 is the way to ask for that size.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof tiny, tiny), n + 1);
    EXPECT_STREQ(tiny, "abc");
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), n + 1);
    WCHAR wide[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, wide), n);
    EXPECT_EQ(std::u16string(wide), u"C:\\maps");

    // Outside every configured drive the host form comes back.
    ASSERT_TRUE(SetCurrentDirectoryW(u"/"));
    n = GetCurrentDirectoryA(MAX_PATH, buffer);
    EXPECT_EQ(std::string(buffer, n), "/");
    // The current directory decides the separators: below a host folder, the backslash in "a\b"
    // becomes a slash.
    EXPECT_EQ(FullPath("a\\b"), "/a/b");

    SetLastError(0);
    // Three failures are told apart: the path is a file, only the last part is missing, or its
    // parent folder is missing too. A change that merges them would break callers that test the
    // code.
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\data\\a.txt"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\missing"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\missing\\deeper"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// No fixture is used, as the result comes from the text alone and the files need not exist. A
// trailing separator is kept, ".." stops at the drive or share root, and a single leading
// backslash is taken as a host path.
TEST(Paths, FullPathNamesAreLexical) {
    struct Case {
        const char* path;
        const char* full;
    } const cases[] = {
        {"C:\\a\\..\\b", "C:\\b"},
        {"c:/a/./b/", "C:\\a\\b\\"},
        {"C:\\..\\..", "C:\\"},
        {"C:", "C:\\"},
        {"C:rel\\x", "C:\\rel\\x"},
        {"\\\\srv\\share\\a\\..\\..\\b", "\\\\srv\\share\\b"},
        {"\\\\srv\\share", "\\\\srv\\share"},
        {"/tmp//x/../y", "/tmp/y"},
        {"\\tmp\\y", "/tmp/y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullPath(c.path), c.full) << c.path;
}

TEST(Paths, FullPathNameBufferAndFilePart) {
    char buffer[MAX_PATH];
    LPSTR filePart = nullptr;
    DWORD n = GetFullPathNameA("C:\\maps\\tex\\wood.png", MAX_PATH, buffer, &filePart);
    ASSERT_EQ(n, 20u);
    ASSERT_NE(filePart, nullptr);
    // filePart points into buffer, here 12 characters in, so it holds only as long as the buffer
    // keeps this result.
    EXPECT_STREQ(filePart, "wood.png");
    EXPECT_EQ(GetFullPathNameA("C:\\maps\\", MAX_PATH, buffer, &filePart), 8u);
    EXPECT_EQ(filePart, nullptr); // a folder with a trailing separator has no file part
    EXPECT_EQ(GetFullPathNameA("C:\\maps\\tex\\wood.png", 20, buffer, &filePart), 21u); // no room for the NUL

    WCHAR wide[MAX_PATH];
    LPWSTR widePart = nullptr;
    n = GetFullPathNameW(u"C:\\Grüße\\x.txt", MAX_PATH, wide, &widePart);
    // The count is in 16-bit units: 14 here, where the same path takes 16 bytes in UTF-8.
    EXPECT_EQ(std::u16string(wide, n), u"C:\\Grüße\\x.txt");
    ASSERT_NE(widePart, nullptr);
    EXPECT_EQ(std::u16string(widePart), u"x.txt");

    SetLastError(0);
    EXPECT_EQ(GetFullPathNameA("", MAX_PATH, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(PathsTest, LongAndShortNamesAreTheNamesOfExistingFiles) {
    char buffer[MAX_PATH];
    // The name comes back in the caller's spelling, not the one on disk ("tex/Wood.png"). The file
    // only has to exist.
    EXPECT_EQ(GetLongPathNameA("C:\\MAPS\\tex\\WOOD.png", buffer, MAX_PATH), 20u);
    EXPECT_STREQ(buffer, "C:\\MAPS\\tex\\WOOD.png");
    EXPECT_EQ(GetShortPathNameA("C:\\MAPS\\tex\\WOOD.png", buffer, 5), 21u); // size needed
    WCHAR wide[MAX_PATH];
    EXPECT_EQ(GetShortPathNameW(u"C:\\data\\a.txt", wide, MAX_PATH), 13u);
    EXPECT_EQ(GetLongPathNameW(u"C:\\data\\a.txt", wide, MAX_PATH), 13u);
    EXPECT_EQ(std::u16string(wide), u"C:\\data\\a.txt");

    SetLastError(0);
    EXPECT_EQ(GetLongPathNameA("C:\\data\\missing.txt", buffer, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetShortPathNameW(u"C:\\missing\\x.txt", wide, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(Paths, WideTextRoundTripsEverySixteenBitSequence) {
    // The last two samples hold lone surrogates, which strict UTF-8 cannot express, and they must
    // still survive the round trip.
    const std::u16string samples[] = {u"plain", u"Grüße", u"\U0001F600", std::u16string(1, u'\xD800') + u"x",
                                      std::u16string(1, u'\xDC00')};
    for (const auto& s : samples)
        EXPECT_EQ(pw::wide::FromUtf8(pw::wide::ToUtf8(s)), s);
    // The other direction does lose data: a byte that is not valid UTF-8 becomes U+FFFD.
    EXPECT_EQ(pw::wide::FromUtf8("a\xff"), u"a\uFFFD");
}

// The folder's form sets the separators: backslashes below a drive, slashes below a host folder.
// Dot parts are resolved in the joined text, and a folder that already ends in a separator gets no
// second one.
TEST_F(PathsTest, JoinPathTakesANameInAFolderInTheFolderOwnForm) {
    struct Case {
        std::string folder, name, joined;
    };
    const Case cases[] = {
        {"C:\\data", "a.txt", "C:\\data\\a.txt"},
        {"C:\\", "data", "C:\\data"},
        {"C:\\data", "..\\maps", "C:\\maps"},
        {"C:\\data", "D:\\x", "D:\\x"}, // a full name stands for itself
        {"/srv/files", "b.txt", "/srv/files/b.txt"},
        {"/srv/files/", "sub/../c.txt", "/srv/files/c.txt"},
        {"/srv/files", "/etc/x", "/etc/x"},
        {"/srv", "\\tmp\\y", "/tmp/y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pw::JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}
