/*
 * Checks the Win32 calls that read and write INI files, and the document parser on its own. Each
 * fixture test starts with a fresh app.ini below a temporary C:. Reads go through the API into
 * small buffers, and writes are mostly checked against the raw bytes of the file, so that line
 * ends, comments and untouched lines count too. Within a test, later steps often build on what
 * earlier ones wrote.
 */
#include "platform/win32/profile.h"

#include "platform/win32/paths.h"
#include "platform/win32/profile_format.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pw = platform::win32;
namespace fs = std::filesystem;

namespace {

// Each oddity serves a test: blanks around "=", a quoted value, an entry without "=", a comment
// between sections and a second [db]. Expected counts and whole-file texts below depend on these
// exact bytes.
constexpr const char* kIni = "; converter settings\r\n"
                             "[DB]\r\n"
                             "Path = C:\\Data\\Objects.mdb \r\n"
                             "Quoted=\"  spaced  \"\r\n"
                             "Flag\r\n"
                             "\r\n"
                             "; colours follow\r\n"
                             "[COLORS]\r\n"
                             "COLOR01=0xFF102030\r\n"
                             "Count=  42xyz\r\n"
                             "Negative=-7\r\n"
                             "Empty=\r\n"
                             "[db]\r\n"
                             "Path=never seen: the first section of a name counts\r\n";

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        pw::SetDriveRoot('C', fs::canonical(dir.path()).string());
        dir.write("app.ini", kIni);
    }
    // Reads around the profile calls, so a wrong line end or a lost blank cannot be hidden by
    // their own parsing.
    std::string Text() const { return wq5test::ReadFileBytes(dir.path() / "app.ini"); }

    wq5test::TempDir dir;
    // Spelled in capitals although the file is "app.ini", so each use also goes through the lookup
    // without case.
    const char* file = "C:\\APP.INI";
};

std::string Get(const char* app, const char* key, const char* def, const char* file, DWORD size = 256) {
    // The spare element keeps the vector from being empty when size is 0. The '#' filling makes
    // characters that were counted but not written show up in the result.
    std::vector<char> buf(size + 1, '#');
    DWORD n = GetPrivateProfileStringA(app, key, def, buf.data(), size, file);
    return std::string(buf.data(), n);
}

// A double-NUL list as its strings.
std::vector<std::string> List(const char* buf, DWORD n) {
    std::vector<std::string> out;
    // Stops at the returned count or at an empty string, whichever comes first. For "DB", "COLORS"
    // the count is 10, and p goes 0, 3, 10.
    for (const char* p = buf; p < buf + n && *p; p += std::strlen(p) + 1)
        out.emplace_back(p);
    return out;
}

} // namespace

TEST_F(ProfileTest, ValuesWithAndWithoutTheirSection) {
    struct Case {
        const char* app;
        const char* key;
        const char* def;
        const char* value;
    } const cases[] = {
        {"DB", "Path", "x", "C:\\Data\\Objects.mdb"},
        {"db", "PATH", "x", "C:\\Data\\Objects.mdb"}, // names without case
        {"DB", "Quoted", "x", "  spaced  "},          // one pair of quotes removed
        {"DB", "Flag", "x", ""},                      // an entry without "="
        {"DB", "Missing", "default  ", "default"},    // the default, trailing blanks removed
        {"DB", "Missing", nullptr, ""},
        {"Nowhere", "Path", "fallback", "fallback"},
        {"COLORS", "Empty", "x", ""},
        {"COLORS", "Path", "x", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.app, c.key, c.def, file), c.value) << c.app << "/" << c.key;
    // Cleared first, so that the code checked below must come from this call. A missing file gives
    // the default and still sets an error.
    SetLastError(0);
    EXPECT_EQ(Get("DB", "Path", "none", "C:\\missing.ini"), "none");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(ProfileTest, TruncationFollowsWindows) {
    char buf[8];
    EXPECT_EQ(GetPrivateProfileStringA("DB", "Path", "", buf, 5, file), 4u); // size - 1
    // Size 5 leaves room for 4 characters and the NUL. A default is cut in the same way.
    EXPECT_STREQ(buf, "C:\\D");
    EXPECT_EQ(GetPrivateProfileStringA("DB", "Missing", "long default", buf, 5, file), 4u);
    EXPECT_STREQ(buf, "long");
    EXPECT_EQ(GetPrivateProfileStringA("DB", "Path", "", buf, 0, file), 0u);

    // Lists: the last string cut, two NULs, size - 2.
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buf, 6, file), 4u);
    // The full list would be "DB", "COLORS". With 6 characters, two are kept for the closing NULs
    // and four remain: 'D', 'B', a NUL and 'C'.
    EXPECT_EQ(std::string(buf, 6), std::string("DB\0C\0\0", 6));
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, 4, file), 2u);
    EXPECT_EQ(std::string(buf, 4), std::string("DB\0\0", 4));
    // Two characters hold just the closing NULs, so the count is 0 and the buffer is still a valid
    // empty list.
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, 2, file), 0u);
    EXPECT_EQ(std::string(buf, 2), std::string("\0\0", 2));
}

TEST_F(ProfileTest, ListForms) {
    char buf[256];
    DWORD n = GetPrivateProfileStringA(nullptr, "ignored", "", buf, sizeof buf, file);
    EXPECT_EQ(List(buf, n), (std::vector<std::string>{"DB", "COLORS"})); // each name once
    EXPECT_EQ(buf[n], 0);
    n = GetPrivateProfileStringA("colors", nullptr, "", buf, sizeof buf, file);
    EXPECT_EQ(List(buf, n), (std::vector<std::string>{"COLOR01", "Count", "Negative", "Empty"}));
    // 8 + 6 + 9 + 6 for COLOR01, Count, Negative and Empty, each with its NUL.
    EXPECT_EQ(n, 29u); // every string with its NUL, the closing NUL not counted
    // The default applies to single values only. Asking for the keys of an unknown section gives
    // an empty list, not "default".
    n = GetPrivateProfileStringA("Nowhere", nullptr, "default", buf, sizeof buf, file);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(std::string(buf, 2), std::string("\0\0", 2));
    n = GetPrivateProfileSectionA("DB", buf, sizeof buf, file);
    // Blanks around "=" and at the line's end are gone, but the quotes stay, unlike in a single
    // value. Comments and blank lines are left out.
    EXPECT_EQ(List(buf, n),
              (std::vector<std::string>{"Path=C:\\Data\\Objects.mdb", "Quoted=\"  spaced  \"", "Flag"}));
    n = GetPrivateProfileSectionNamesA(buf, sizeof buf, "C:\\missing.ini");
    EXPECT_EQ(n, 0u);
}

TEST_F(ProfileTest, Integers) {
    struct Case {
        const char* key;
        INT def;
        UINT value;
    } const cases[] = {
        {"Count", 5, 42u}, {"Negative", 5, static_cast<UINT>(-7)}, {"COLOR01", 5, 0u}, // no hex
        {"Empty", 5, 5u},  {"Missing", -1, static_cast<UINT>(-1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileIntA("COLORS", c.key, c.def, file), c.value) << c.key;
}

TEST_F(ProfileTest, WritesChangeOnlyTheirLines) {
    // The key is found without case and keeps the file's spelling "Path", while the blanks around
    // "=" go. Only the first [DB] is touched, and the later [db] keeps its own Path.
    ASSERT_TRUE(WritePrivateProfileStringA("db", "PATH", "D:\\new.mdb", file));
    ASSERT_TRUE(WritePrivateProfileStringA("DB", "Added", "1", file));
    ASSERT_TRUE(WritePrivateProfileStringA("COLORS", "Negative", nullptr, file)); // delete a key
    ASSERT_TRUE(WritePrivateProfileStringA("New Section", "k", "v", file));
    // "Added" goes after the section's last entry, before the blank line and the comment, so that
    // these stay in front of [COLORS].
    EXPECT_EQ(Text(), "; converter settings\r\n"
                      "[DB]\r\n"
                      "Path=D:\\new.mdb\r\n"
                      "Quoted=\"  spaced  \"\r\n"
                      "Flag\r\n"
                      "Added=1\r\n"
                      "\r\n"
                      "; colours follow\r\n"
                      "[COLORS]\r\n"
                      "COLOR01=0xFF102030\r\n"
                      "Count=  42xyz\r\n"
                      "Empty=\r\n"
                      "[db]\r\n"
                      "Path=never seen: the first section of a name counts\r\n"
                      "[New Section]\r\n"
                      "k=v\r\n");
    EXPECT_EQ(Get("New Section", "K", "", file), "v");

    // Deleting a section takes every copy of it with all its lines, up to the next section.
    ASSERT_TRUE(WritePrivateProfileStringA("DB", nullptr, nullptr, file));
    // "; colours follow" goes as well, because it stands among the lines of [DB]. The first
    // comment stays, since it comes before any section.
    EXPECT_EQ(Text(), "; converter settings\r\n"
                      "[COLORS]\r\n"
                      "COLOR01=0xFF102030\r\n"
                      "Count=  42xyz\r\n"
                      "Empty=\r\n"
                      "[New Section]\r\n"
                      "k=v\r\n");
    // No temporary file is left behind.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        files += e.is_regular_file();
    // Only app.ini may remain after all the writes above.
    EXPECT_EQ(files, 1u);
}

TEST_F(ProfileTest, NewFilesAndLineEnds) {
    // A file that does not exist yet is created with "\r\n" line ends.
    ASSERT_TRUE(WritePrivateProfileStringA("Texture", "WriteProtected", "1", "C:\\wood.texdef"));
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "wood.texdef"), "[Texture]\r\nWriteProtected=1\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("texture", "writeprotected", 0, "C:\\WOOD.TEXDEF"), 1u);

    dir.write("unix.ini", "[A]\nx=1"); // "\n" ends, and no end on the last line
    ASSERT_TRUE(WritePrivateProfileStringA("A", "y", "2", "C:\\unix.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("B", "z", "3", "C:\\unix.ini"));
    // New lines take the line end the file already uses. "x=1" had none, so it must get one first,
    // or "y=2" would be glued to it.
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "unix.ini"), "[A]\nx=1\ny=2\n[B]\nz=3\n");

    // Deleting from a file that does not exist creates nothing.
    EXPECT_TRUE(WritePrivateProfileStringA("A", "x", nullptr, "C:\\absent.ini"));
    EXPECT_FALSE(fs::exists(dir.path() / "absent.ini"));
    // A missing file is created, but a missing folder is not.
    EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "1", "C:\\no\\such\\folder.ini"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// Each case would read back as something else: a line break splits the entry, "a=b" would give key
// "a" with value "b=v", "]" ends the section name early, and a key starting with "[" or ";"
// becomes a header or a comment.
TEST_F(ProfileTest, RefusesWhatCouldNotBeReadBack) {
    const std::string before = Text();
    struct Case {
        const char* app;
        const char* key;
        const char* value;
    } const cases[] = {
        {"DB", "Path", "two\r\nlines"},
        {"DB", "a=b", "v"},
        {"D]B", "k", "v"},
        {"DB", "[x", "v"},
        {"DB", ";x", "v"},
        {"D\nB", "k", "v"},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringA(c.app, c.key, c.value, file)) << c.key;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", file));
    // Refusal has to come before any writing, so the file stays the same to the byte.
    EXPECT_EQ(Text(), before);
}

TEST_F(ProfileTest, WholeSections) {
    // The literal's own closing NUL follows the written one, which makes the double NUL that ends
    // the list.
    ASSERT_TRUE(WritePrivateProfileSectionA("COLORS", "A=1\0B=2\0", file));
    char buf[64];
    DWORD n = GetPrivateProfileSectionA("colors", buf, sizeof buf, file);
    EXPECT_EQ(List(buf, n), (std::vector<std::string>{"A=1", "B=2"}));
    // The old entries are replaced as a whole, while the header keeps its place and the next
    // section follows directly.
    EXPECT_NE(Text().find("[COLORS]\r\nA=1\r\nB=2\r\n[db]"), std::string::npos);
    ASSERT_TRUE(WritePrivateProfileSectionA("Fresh", "x=y\0", file));
    EXPECT_EQ(Get("Fresh", "x", "", file), "y");
    // A null list removes the section, so the read below falls back to its default.
    ASSERT_TRUE(WritePrivateProfileSectionA("Fresh", nullptr, file));
    EXPECT_EQ(Get("Fresh", "x", "gone", file), "gone");
}

// Text written through the narrow call as UTF-8 must come back as UTF-16, where "ö" is one unit
// instead of two bytes.
TEST_F(ProfileTest, WideStrings) {
    ASSERT_TRUE(WritePrivateProfileStringA("Material", "Name", "Eiche geölt", file));
    WCHAR buf[64];
    DWORD n = GetPrivateProfileStringW(u"material", u"name", u"", buf, 64, u"C:\\app.ini");
    EXPECT_EQ(std::u16string(buf, n), u"Eiche geölt");
    // The size counts WCHARs, not bytes: 6 leaves five characters and the NUL.
    n = GetPrivateProfileStringW(u"material", u"name", u"", buf, 6, u"C:\\app.ini");
    EXPECT_EQ(std::u16string(buf, n), u"Eiche");
    n = GetPrivateProfileStringW(u"Material", nullptr, u"", buf, 64, u"C:\\app.ini");
    // n is 5, "Name" with its NUL, so n + 1 takes in the closing NUL as well.
    EXPECT_EQ(std::u16string(buf, n + 1), std::u16string(u"Name\0\0", 6));
    n = GetPrivateProfileStringW(u"Material", u"Other", u"Vorgabe", buf, 64, u"C:\\app.ini");
    EXPECT_EQ(std::u16string(buf, n), u"Vorgabe");
}

// The samples hold what a tidy writer would change: a byte order mark, a lone "\r", a last line
// without an end, a header without "]" and an entry with no key. Writing back unknown lines as
// they were is what lets an edit leave the rest of a file alone.
TEST(ProfileFormat, ParseAndSerializeKeepEveryByte) {
    const std::string samples[] = {kIni, "", "\xEF\xBB\xBF[A]\nx=1\n", "no section\r\nx=1\r[B]\rend",
                                   "[unclosed\n=\n"};
    for (const auto& s : samples)
        EXPECT_EQ(pw::ini::Document::Parse(s).Serialize(), s);
    auto doc = pw::ini::Document::Parse("\xEF\xBB\xBF[A]\nx=1\n");
    // The byte order mark must not hide the first header, or section "a" would not be found. It
    // also has to stay in front after Set adds a line.
    EXPECT_EQ(doc.Value("a", "X"), "1");
    doc.Set("A", "y", "2");
    EXPECT_EQ(doc.Serialize(), "\xEF\xBB\xBF[A]\nx=1\ny=2\n");
}
