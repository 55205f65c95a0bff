/*
 * Checks the path functions of the shell emulation, mostly with tables of inputs and expected
 * results. The functions that edit a path work in the caller's buffer of MAX_PATH characters, so
 * the tests copy each literal into such a buffer first and also try lengths at its limit. Nearly
 * all of this is pure text handling; the last test alone creates a file and maps a drive to reach
 * it.
 */
#include "platform/win32/shell.h"

#include "platform/win32/paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The buffer starts with "junk", and a failure returns what is left in it. "<null:>" therefore
// means that the call both failed and emptied the buffer.
std::string Combine(const char* dir, const char* file) {
    char out[MAX_PATH] = "junk";
    LPSTR r = PathCombineA(out, dir, file);
    return r ? std::string(out) : "<null:" + std::string(out) + ">";
}

// Gives f a writable copy, since literals cannot be edited, and returns the text it leaves. The
// path must fit into MAX_PATH with its NUL.
template <class F> std::string InPlace(const char* path, F f) {
    char buf[MAX_PATH];
    std::strcpy(buf, path);
    f(buf);
    return buf;
}

} // namespace

TEST(Shell, PathCombine) {
    struct Case {
        const char* dir;
        const char* file;
        const char* result;
    } const cases[] = {
        {"C:\\maps", "tex\\wood.png", "C:\\maps\\tex\\wood.png"},
        {"C:\\maps\\", "tex", "C:\\maps\\tex"},
        {"C:\\maps", "..\\tex", "C:\\tex"},
        {"C:\\maps\\a", "..\\..\\..\\tex", "C:\\tex"}, // ".." stops at the root
        {"C:\\maps", ".\\a\\.\\b\\", "C:\\maps\\a\\b\\"},
        {"C:\\maps", "D:\\other\\x", "D:\\other\\x"},     // a drive wins
        {"C:\\maps\\deep", "\\root.txt", "C:\\root.txt"}, // a leading separator keeps only the drive
        {"\\\\srv\\share\\x", "..\\..\\y", "\\\\srv\\share\\y"},
        {"\\\\srv\\share\\x", "\\y", "\\\\srv\\share\\y"},
        {"C:\\maps", "\\\\srv\\share\\z", "\\\\srv\\share\\z"},
        {"C:\\maps", "", "C:\\maps"},
        {"C:\\maps", nullptr, "C:\\maps"},
        {nullptr, "a\\b", "a\\b"},
        {"", "a\\..\\b", "b"},
        {"rel", "..\\..\\x", "..\\x"},       // a relative path keeps what it cannot resolve
        {"/tmp/x", "a.png", "/tmp/x/a.png"}, // a slash-only path stays so
        {"/tmp/x", "../y", "/tmp/y"},
        {"C:", "x", "C:\\x"},
        {"C:\\", "..", "C:\\"},
        {nullptr, nullptr, "<null:>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Combine(c.dir, c.file), c.result)
            << (c.dir ? c.dir : "null") << " + " << (c.file ? c.file : "null");

    // "C:\maps\" adds 8 characters, making MAX_PATH + 3. In the call after it, "C:\" adds only 3,
    // so MAX_PATH - 2 characters and the NUL fit.
    const std::string longName(MAX_PATH - 5, 'n');
    EXPECT_EQ(Combine("C:\\maps", longName.c_str()), "<null:>"); // would not fit: refused, emptied
    EXPECT_EQ(Combine(("C:\\" + std::string(MAX_PATH - 5, 'n')).c_str(), ""),
              "C:\\" + std::string(MAX_PATH - 5, 'n'));
}

TEST(Shell, AppendTakesTheSecondPartAsRelative) {
    char buf[MAX_PATH] = "C:\\maps";
    // PathCombineA would take the leading separator as the root and give "C:\tex\wood.png";
    // appending ignores it.
    EXPECT_TRUE(PathAppendA(buf, "\\tex\\wood.png"));
    EXPECT_STREQ(buf, "C:\\maps\\tex\\wood.png");
    EXPECT_TRUE(PathAppendA(buf, "..\\x"));
    EXPECT_STREQ(buf, "C:\\maps\\tex\\x");
    std::string big(MAX_PATH, 'a');
    // Leaves MAX_PATH - 1 letters before the NUL. The part would fit alone, but not after the
    // existing path.
    big.back() = 0;
    EXPECT_FALSE(PathAppendA(buf, big.c_str()));
    EXPECT_STREQ(buf, "C:\\maps\\tex\\x"); // unchanged
}

TEST(Shell, Extensions) {
    // One path serves three calls: the extension found, the path without it, and the path with a
    // new one. Only a dot in the last component counts, so "C:\maps.old\model" has no extension
    // and gets one appended.
    struct Case {
        const char* path;
        const char* extension;
        const char* removed;
        const char* renamed; // with ".z3q"
    } const cases[] = {
        {"C:\\maps\\model.dae", ".dae", "C:\\maps\\model", "C:\\maps\\model.z3q"},
        {"C:\\maps.old\\model", "", "C:\\maps.old\\model", "C:\\maps.old\\model.z3q"},
        {"a.tar.gz", ".gz", "a.tar", "a.tar.z3q"},
        {"/tmp/v1.2/file", "", "/tmp/v1.2/file", "/tmp/v1.2/file.z3q"},
        {"name.my ext", "", "name.my ext", "name.my ext.z3q"}, // a dot followed by a space starts none
        {".hidden", ".hidden", "", ".z3q"},
        {"", "", "", ".z3q"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(PathFindExtensionA(c.path), c.extension) << c.path;
        EXPECT_EQ(InPlace(c.path, [](char* p) { PathRemoveExtensionA(p); }), c.removed) << c.path;
        EXPECT_EQ(InPlace(c.path, [](char* p) { EXPECT_TRUE(PathRenameExtensionA(p, ".z3q")); }), c.renamed)
            << c.path;
    }
    char buf[MAX_PATH];
    // With ".x" the name fills the buffer exactly, NUL included. ".long" is three characters
    // longer, so the call must fail and leave the old name.
    std::string name(MAX_PATH - 3, 'n');
    std::strcpy(buf, (name + ".x").c_str());
    EXPECT_FALSE(PathRenameExtensionA(buf, ".long"));
    EXPECT_EQ(std::string(buf), name + ".x");
}

TEST(Shell, RemoveFileSpecKeepsRoots) {
    // The result is TRUE only if something was cut off. A separator that belongs to the root
    // stays: "C:\file.txt" becomes "C:\" and not "C:".
    struct Case {
        const char* path;
        const char* result;
        BOOL removed;
    } const cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir", TRUE},
        {"C:\\file.txt", "C:\\", TRUE},
        {"C:\\", "C:\\", FALSE},
        {"C:\\dir\\", "C:\\dir", TRUE},
        {"C:file", "C:", TRUE},
        {"\\\\server\\share\\file", "\\\\server\\share", TRUE},
        {"\\\\server\\share", "\\\\server\\share", FALSE},
        {"\\file", "\\", TRUE},
        {"/a/b", "/a", TRUE},
        {"/", "/", FALSE},
        {"file", "", TRUE},
        {"", "", FALSE},
    };
    for (const auto& c : cases) {
        char buf[MAX_PATH];
        std::strcpy(buf, c.path);
        EXPECT_EQ(PathRemoveFileSpecA(buf), c.removed) << c.path;
        EXPECT_STREQ(buf, c.result) << c.path;
    }
}

TEST(Shell, ComponentsAndNames) {
    // A trailing separator stays with the name, so "C:\dir\" yields "dir\". After the last
    // component the next one is an empty string; null comes only for an empty path.
    struct Case {
        const char* path;
        const char* fileName;
        const char* next; // null: none
    } const cases[] = {
        {"C:\\path1\\path2\\file.txt", "file.txt", "path1\\path2\\file.txt"},
        {"C:\\dir\\", "dir\\", "dir\\"},
        {"maps/tex/x.png", "x.png", "tex/x.png"},
        {"file.txt", "file.txt", ""},
        {"C:file", "file", ""},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(PathFindFileNameA(c.path), c.fileName) << c.path;
        EXPECT_EQ(InPlace(c.path, [](char* p) { PathStripPathA(p); }), c.fileName) << c.path;
        LPSTR next = PathFindNextComponentA(c.path);
        if (c.next) {
            ASSERT_NE(next, nullptr) << c.path;
            EXPECT_STREQ(next, c.next) << c.path;
        } else {
            EXPECT_EQ(next, nullptr) << c.path;
        }
    }
}

TEST(Shell, Roots) {
    // A path such as "\dir" has a root without a drive and so is not relative. A network root
    // covers server and share together.
    struct Case {
        const char* path;
        BOOL isRoot, relative, network;
        const char* stripped; // PathStripToRoot, null when FALSE
        const char* skipped;  // PathSkipRoot, null when none
    } const cases[] = {
        {"C:\\", TRUE, FALSE, FALSE, "C:\\", ""},
        {"C:\\dir\\f", FALSE, FALSE, FALSE, "C:\\", "dir\\f"},
        {"c:/dir", FALSE, FALSE, FALSE, "c:/", "dir"},
        {"\\", TRUE, FALSE, FALSE, "\\", ""},
        {"\\dir", FALSE, FALSE, FALSE, "\\", "dir"},
        {"\\\\server\\share", TRUE, FALSE, TRUE, "\\\\server\\share", ""},
        {"\\\\server\\share\\", TRUE, FALSE, TRUE, "\\\\server\\share", ""},
        {"\\\\server\\share\\x\\y", FALSE, FALSE, TRUE, "\\\\server\\share", "x\\y"},
        {"\\\\server", TRUE, FALSE, TRUE, "\\\\server", ""},
        {"//server/share/x", FALSE, FALSE, TRUE, "//server/share", "x"},
        {"dir\\file", FALSE, TRUE, FALSE, nullptr, nullptr},
        {"..\\x", FALSE, TRUE, FALSE, nullptr, nullptr},
        {"", FALSE, TRUE, FALSE, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathIsRootA(c.path), c.isRoot) << c.path;
        EXPECT_EQ(PathIsRelativeA(c.path), c.relative) << c.path;
        EXPECT_EQ(PathIsNetworkPathA(c.path), c.network) << c.path;
        char buf[MAX_PATH];
        std::strcpy(buf, c.path);
        EXPECT_EQ(PathStripToRootA(buf), c.stripped ? TRUE : FALSE) << c.path;
        // When there is no root to keep, only the return value is checked, not the buffer.
        if (c.stripped) {
            EXPECT_STREQ(buf, c.stripped) << c.path;
        }
        LPSTR skipped = PathSkipRootA(c.path);
        if (c.skipped) {
            ASSERT_NE(skipped, nullptr) << c.path;
            EXPECT_STREQ(skipped, c.skipped) << c.path;
        } else {
            EXPECT_EQ(skipped, nullptr) << c.path;
        }
    }
    EXPECT_TRUE(PathIsSameRootA("C:\\a\\b", "c:\\other"));
    EXPECT_TRUE(PathIsSameRootA("\\\\Srv\\Share\\a", "\\\\srv\\share\\b"));
    // Neither the case of the drive letter nor the kind of separator matters.
    EXPECT_TRUE(PathIsSameRootA("c:/a", "C:\\b"));
    EXPECT_FALSE(PathIsSameRootA("C:\\a", "D:\\a"));
    EXPECT_FALSE(PathIsSameRootA("\\\\srv\\one\\a", "\\\\srv\\two\\a"));
    // Two relative paths have no root, so they cannot share one, even with the same first
    // component.
    EXPECT_FALSE(PathIsSameRootA("a\\b", "a\\c"));
}

TEST(Shell, Backslashes) {
    // A path with only slashes gets a slash, and an empty path stays empty, since a separator
    // would turn it into a root.
    struct Case {
        const char* path;
        const char* added;
        const char* removed;
    } const cases[] = {
        {"C:\\dir", "C:\\dir\\", "C:\\dir"},
        {"C:\\dir\\", "C:\\dir\\", "C:\\dir"},
        {"C:\\", "C:\\", "C:\\"},
        {"/tmp", "/tmp/", "/tmp"},
        {"\\", "\\", "\\"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InPlace(c.path, [](char* p) { EXPECT_NE(PathAddBackslashA(p), nullptr); }), c.added)
            << c.path;
        // Starts from the path with the separator added, so it undoes the step before. Roots keep
        // theirs.
        EXPECT_EQ(InPlace(c.added, [](char* p) { PathRemoveBackslashA(p); }), c.removed) << c.path;
    }
    char buf[MAX_PATH];
    // MAX_PATH - 1 letters and the NUL fill the buffer, so one more character would be written
    // past its end.
    std::memset(buf, 'a', MAX_PATH - 1);
    buf[MAX_PATH - 1] = 0;
    EXPECT_EQ(PathAddBackslashA(buf), nullptr); // no room
    EXPECT_EQ(std::strlen(buf), MAX_PATH - 1);
    std::strcpy(buf, "C:\\dir\\");
    // The separator at index 6 is replaced by the NUL, and the returned pointer refers to that
    // place.
    EXPECT_EQ(PathRemoveBackslashA(buf), buf + 6);
    EXPECT_EQ(*PathRemoveBackslashA(buf), 'r'); // nothing more to remove: the last character
}

TEST(Shell, UrlsAndSpecs) {
    EXPECT_TRUE(PathIsURLA("http://example.test/x"));
    EXPECT_TRUE(PathIsURLA("file:///C:/x"));
    EXPECT_TRUE(PathIsURLA("res://module/x"));
    // A single letter before the colon is a drive, not a scheme.
    EXPECT_FALSE(PathIsURLA("C:\\x"));
    EXPECT_FALSE(PathIsURLA("relative\\x"));
    EXPECT_FALSE(PathIsURLA(""));
    EXPECT_TRUE(PathMatchSpecA("C:\\dir\\MODEL.DAE", "*.dae"));
    // Several patterns are separated by semicolons, and the space after one is skipped.
    EXPECT_TRUE(PathMatchSpecA("pic.PNG", "*.jpg; *.png"));
    // "*.*" matches any name, even one without a dot.
    EXPECT_TRUE(PathMatchSpecA("noext", "*.*"));
    EXPECT_FALSE(PathMatchSpecA("pic.gif", "*.jpg;*.png"));
}

TEST(Shell, ExistenceGoesThroughThePathLayer) {
    wq5test::TempDir dir;
    dir.write("Sub/File.TXT", "x");
    // Maps drive C: to the temporary folder. The lookups below use other case than the names on
    // disk and must still find them.
    platform::win32::SetDriveRoot('C', std::filesystem::canonical(dir.path()).string());
    EXPECT_TRUE(PathFileExistsA("C:\\sub\\file.txt"));
    EXPECT_FALSE(PathFileExistsA("C:\\sub\\other.txt"));
    // The result for a folder is nonzero but not TRUE, so callers must not compare it with TRUE.
    EXPECT_EQ(PathIsDirectoryA("C:\\SUB"), static_cast<BOOL>(0x10));
    EXPECT_FALSE(PathIsDirectoryA("C:\\sub\\file.txt"));
    EXPECT_FALSE(PathFileExistsA("\\\\server\\share\\x"));
}
