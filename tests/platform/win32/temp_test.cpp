/*
 * Checks where the temporary folder comes from and how temporary file names are formed, in both
 * the narrow and the wide calls. The folder tests change environment variables through a helper
 * that restores them when it goes out of scope, while the name tests work in a fresh directory and
 * look at the files that appear there. Mapping drive C to that directory part-way through changes
 * the form of path that the calls return or accept, so the checks before and after it are not
 * interchangeable.
 */
#include "platform/win32/temp.h"

#include "platform/win32/files.h"
#include "platform/win32/paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace pw = platform::win32;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    // Records a variable's old value on the first change only, so several calls for one name still
    // restore what was there before the test. A null value removes the variable.
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

private:
    // An empty optional means that the variable did not exist, which is different from existing
    // with an empty value.
    std::map<std::string, std::optional<std::string>> saved_;
};

// The returned length excludes the terminator, so it is used directly as the string's size.
std::string TempPath() {
    char buffer[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, buffer);
    return std::string(buffer, n);
}

} // namespace

TEST(Temp, TempPathComesFromTheEnvironmentWithASeparator) {
    wq5test::TempDir dir;
    // Symbolic links are resolved first, because the results are compared with this path as plain
    // text.
    const std::string folder = fs::canonical(dir.path()).string();
    Environment env;
    env.Set("WQ5_TEST_TMP", nullptr);
    env.Set("TMP", folder.c_str());
    env.Set("TEMP", "/elsewhere");
    // TMP wins over TEMP, and the missing trailing separator is added.
    EXPECT_EQ(TempPath(), folder + "/");
    env.Set("TMP", nullptr);
    EXPECT_EQ(TempPath(), "/elsewhere/");
    env.Set("TEMP", nullptr);
    env.Set("TMPDIR", nullptr);
    EXPECT_EQ(TempPath(), "/tmp/");
    // This variable comes before TMP. The ".." step is folded away, and the slash already at the
    // end is not doubled.
    env.Set("WQ5_TEST_TMP", (folder + "/x/../y/").c_str()); // tests keep their files in the build tree
    env.Set("TMP", "/ignored");
    EXPECT_EQ(TempPath(), folder + "/y/");

    pw::SetDriveRoot('C', folder); // inside a configured drive the drive form comes back
    EXPECT_EQ(TempPath(), "C:\\y\\");
    WCHAR wide[MAX_PATH];
    // C, colon, backslash, y, backslash: five characters, not counting the terminator.
    EXPECT_EQ(GetTempPathW(MAX_PATH, wide), 5u);
    EXPECT_EQ(std::u16string(wide), u"C:\\y\\");
    char tiny[3];
    EXPECT_EQ(GetTempPathA(sizeof tiny, tiny), 6u); // the size needed, with its NUL
}

TEST(Temp, TempFileNames) {
    wq5test::TempDir dir;
    const std::string folder = fs::canonical(dir.path()).string();
    char name[MAX_PATH];
    // A number of 0 asks the call to pick one and create the file. Only JQO of the four-letter
    // prefix is used.
    UINT a = GetTempFileNameA(folder.c_str(), "JQOX", 0, name);
    ASSERT_NE(a, 0u);
    const std::string first = name;
    const std::string prefix = folder + "/JQO";
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first; // three characters of the prefix
    // Cuts off the prefix and the four characters of ".tmp", leaving the hexadecimal digits. The
    // assertion above makes sure that the prefix is there.
    const std::string number = first.substr(prefix.size(), first.size() - prefix.size() - 4);
    EXPECT_EQ(first.substr(first.size() - 4), ".tmp");
    EXPECT_TRUE(!number.empty() && number.size() <= 4 &&
                number.find_first_not_of("0123456789ABCDEF") == std::string::npos)
        << first;
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(fs::file_size(first), 0u);
    // The first file still exists, so a different number must come back. The trailing slash must
    // not matter.
    UINT b = GetTempFileNameA((folder + "/").c_str(), "JQO", 0, name);
    EXPECT_NE(b, a);
    EXPECT_NE(std::string(name), first);
    EXPECT_NE(GetTempFileNameA(folder.c_str(), "wq5", 0, name), 0u);
    EXPECT_EQ(std::string(name).rfind(folder + "/wq5", 0), 0u);

    // A number given: the name is only formed.
    EXPECT_EQ(GetTempFileNameA("C:\\Temp", "pic", 0x1ABCD, name), 0xABCDu);
    EXPECT_STREQ(name, "C:\\Temp\\picABCD.tmp");
    EXPECT_EQ(GetTempFileNameA("C:\\Temp\\", "", 7, name), 7u);
    EXPECT_STREQ(name, "C:\\Temp\\7.tmp");

    // A name already taken (in any spelling) is skipped.
    pw::SetDriveRoot('C', folder);
    UINT c = GetTempFileNameA("C:\\", "tb", 0, name);
    ASSERT_NE(c, 0u);
    HANDLE h = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE); // it exists: GetTempFileName created it
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    // Clears the error left by the failed CREATE_NEW above, so the next check sees only what this
    // call sets.
    SetLastError(0);
    EXPECT_EQ(GetTempFileNameA((folder + "/missing").c_str(), "mc", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);

    WCHAR wide[MAX_PATH];
    UINT w = GetTempFileNameW(u"C:\\", u"KVZ", 0, wide);
    ASSERT_NE(w, 0u);
    std::u16string wname(wide);
    EXPECT_EQ(wname.rfind(u"C:\\KVZ", 0), 0u);
    EXPECT_EQ(wname.substr(wname.size() - 4), u".tmp");
    char narrow[MAX_PATH];
    // The generated name is plain ASCII, so copying it unit by unit into a narrow string loses
    // nothing.
    EXPECT_GT(GetLongPathNameA(std::string(wname.begin(), wname.end()).c_str(), narrow, MAX_PATH),
              0u); // exists
}
