/*
 * Checks the registry emulation at two levels: the Reg* calls, which take handles and work on a
 * tree saved as one text file per root, and reg::WriteHive with reg::ParseHive, which turn such a
 * tree into text and back. Small helpers wrap the narrow calls so that a test can state a value in
 * one line. The tests of the first level share one registry per process, so they count on starting
 * with an empty tree; those about storage switch folders with UseRegistryFolder or drop the tree
 * with ReloadRegistry. Handles are plain values that the tests close by hand.
 */
#include "platform/win32/registry.h"

#include "platform/win32/registry_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace pw = platform::win32;
namespace pt = platform::testing;
namespace reg = platform::win32::reg;
namespace fs = std::filesystem;

namespace {

// Opens the key or creates it with its missing parents. The root may be a predefined root or an
// open key, in which case the path is relative to it. A failure is only recorded, not fatal, and
// the caller then gets a null handle. The caller closes the result.
HKEY Create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(
        RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    return key;
}

LONG SetDword(HKEY key, const char* name, DWORD v) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

// Stores the terminating NUL as part of the data, as the registry expects of strings: "high" is
// written as 5 bytes. The sizes checked in the tests follow from this.
LONG SetString(HKEY key, const char* name, const std::string& v, DWORD type = REG_SZ) {
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(v.c_str()),
                          static_cast<DWORD>(v.size() + 1));
}

std::string QueryString(HKEY key, const char* name) {
    char buf[260];
    DWORD size = sizeof buf, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS)
        return "<none>";
    return std::string(buf, size);
}

} // namespace

// The other tests rely on what is checked here: the tree has no keys left from the user's registry
// or from a test that ran before.
TEST(Registry, EveryTestStartsEmptyInATemporaryFolder) {
    const std::string folder = pt::RegistryFolder();
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(folder.find(std::string(home) + "/.config"), std::string::npos);
    }
    if (const char* tmp = std::getenv("WQ5_TEST_TMP")) {
        // rfind with position 0 can match only at the very start, so this is a "begins with" test.
        EXPECT_EQ(folder.rfind(tmp, 0), 0u) << folder;
    }
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(pw::DumpRegistry(HKEY_CURRENT_USER), "");
}

TEST(Registry, NamesWithoutCaseAndTypedValues) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Halvik\\WQ5 Player");
    ASSERT_EQ(SetDword(key, "lastCheckForUpdate", 1234), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "ObjectPath", "C:\\Objects"), ERROR_SUCCESS);
    RegCloseKey(key);

    HKEY again =
        Create(HKEY_CURRENT_USER, "SOFTWARE\\HALVIK\\WQ5 Player"); // another spelling of the same key
    DWORD disposition = 0;
    // This handle asks for read access only, although the same key is also open with full access
    // through "again". Access belongs to the handle, not to the key, which the refused write
    // further down depends on.
    HKEY third = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\halvik\\wq5 player", 0, nullptr, 0, KEY_READ,
                              nullptr, &third, &disposition),
              ERROR_SUCCESS);
    // The disposition tells an opened key from a created one. Had the comparison of names
    // respected case, this call would have made a second key.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    DWORD value = 0, size = sizeof value, type = 0;
    ASSERT_EQ(
        RegQueryValueExA(again, "LASTCHECKFORUPDATE", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 1234u);
    // Written through the first handle, which is closed by now, and read through another one: the
    // value belongs to the key and not to the handle.
    EXPECT_EQ(QueryString(third, "objectpath"), std::string("C:\\Objects", 11));
    // The spelling of the first creation stays.
    EXPECT_EQ(pw::DumpRegistry(HKEY_CURRENT_USER), "[\"Software\\\\Halvik\\\\WQ5 Player\"]\n"
                                                   "\"lastCheckForUpdate\"=dword:000004d2\n"
                                                   "\"ObjectPath\"=sz:\"C:\\\\Objects\"\n");
    EXPECT_EQ(SetDword(third, "x", 1), ERROR_ACCESS_DENIED); // opened for reading
    RegCloseKey(again);
    RegCloseKey(third);
    // The handle was closed one line earlier, so closing it again must be noticed. A predefined
    // root is different: closing it reports success.
    EXPECT_EQ(RegCloseKey(third), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST(Registry, SizesAndMoreData) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Test");
    ASSERT_EQ(SetString(key, "Path", "0123456789"), ERROR_SUCCESS);
    // The size is both input and output: capacity of the buffer on entry, size of the data on
    // return. With no buffer the capacity is ignored, so 0 is fine here.
    DWORD size = 0, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, nullptr, &size), ERROR_SUCCESS); // size only
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(type, REG_SZ);
    char small[4] = "abc";
    // Has to be set again, since the previous call left 11 in it. With 11 the call would take the
    // 4-byte buffer for large enough.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
              ERROR_MORE_DATA);
    // On ERROR_MORE_DATA the size still receives the full need, here 10 digits and the NUL, so a
    // caller can allocate and try again.
    EXPECT_EQ(size, 11u);
    EXPECT_STREQ(small, "abc"); // untouched
    // A buffer without a size is refused, because the call could not know how much it may write.
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(small), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key, "Absent", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, nullptr, nullptr),
              ERROR_SUCCESS); // existence only

    // A value of another type than expected is reported with its real type and size.
    ASSERT_EQ(SetString(key, "PicCompQuality", "high"), ERROR_SUCCESS);
    // "high" takes 5 bytes with its NUL and the DWORD has room for 4, so the query fails on size.
    // The type is filled in even so, which lets the caller see that it is a string.
    DWORD quality = 0;
    size = sizeof quality;
    EXPECT_EQ(
        RegQueryValueExA(key, "PicCompQuality", nullptr, &type, reinterpret_cast<BYTE*>(&quality), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(type, REG_SZ);
    RegCloseKey(key);
}

// Strings written through one family of calls are converted when read through the other, and sizes
// are given in bytes of the caller's encoding. Binary data must pass unchanged.
TEST(Registry, WideAndNarrowCallsSeeTheSameStrings) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Größe", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // Sizes of wide strings count bytes, not characters: 5 characters and the NUL make 12 bytes in
    // UTF-16.
    const std::u16string text = u"Grüße";
    ASSERT_EQ(RegSetValueExW(key, u"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * 2)),
              ERROR_SUCCESS);
    // The letters ü and ß take two bytes each in UTF-8, so the 5 characters become 7 bytes, and
    // the NUL makes 8.
    EXPECT_EQ(QueryString(key, "TEXT"), std::string("Grüße", 8)); // UTF-8 with its NUL
    ASSERT_EQ(SetString(key, "Narrow", "ölig", REG_EXPAND_SZ), ERROR_SUCCESS);
    WCHAR wide[16];
    DWORD size = sizeof wide, type = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"narrow", nullptr, &type, reinterpret_cast<BYTE*>(wide), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_EXPAND_SZ);
    // Four characters and the NUL, two bytes each. The same text took 6 bytes when it was written
    // as UTF-8.
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::u16string(wide), u"ölig");
    // Three bytes with a zero in the middle: an odd length and an embedded NUL would both suffer
    // if binary data went through the string conversion.
    const BYTE blob[] = {1, 0, 2};
    ASSERT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, blob, 3), ERROR_SUCCESS);
    BYTE back[3] = {};
    size = 3;
    EXPECT_EQ(RegQueryValueExA(key, "blob", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::memcmp(back, blob, 3), 0);
    RegCloseKey(key);
    HKEY opened = nullptr;
    // Case is folded one character at a time: Ö matches ö, but ß is not expanded to SS. The next
    // call, which keeps the ß, finds the key.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\GRÖSSE", 0, KEY_READ, &opened),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\GRÖßE", 0, KEY_READ, &opened), ERROR_SUCCESS);
    RegCloseKey(opened);
}

// Changes must reach the files without an explicit flush: the test checks that the files exist,
// drops the tree, then reads the values back from disk.
TEST(Registry, SurvivesAReopenOfTheProcess) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment");
    ASSERT_EQ(SetString(key, "VELTRA", "/opt/veltra"), ERROR_SUCCESS);
    // RegSetValueA creates the whole subkey path and sets the default value of its last key. The
    // length argument of 0 is not used for the data; the size read back below is 16, which is 15
    // characters and the NUL.
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\VELTRA\\PATH\\bin", REG_SZ, "/opt/veltra/bin", 0),
              ERROR_SUCCESS);
    const std::string folder = pt::RegistryFolder();
    EXPECT_TRUE(fs::exists(fs::path(folder) / "HKEY_LOCAL_MACHINE.txt"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "HKEY_CURRENT_USER.txt"));

    pt::ReloadRegistry(); // the tree in memory is gone, as after a restart
    // The handle outlives the tree it pointed into. It must report its key as deleted instead of
    // reaching into the discarded tree, and it still has to be closed.
    EXPECT_EQ(SetString(key, "x", "y"), ERROR_KEY_DELETED);
    RegCloseKey(key);
    HKEY reopened = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "system\\currentcontrolset\\control\\session manager\\environment", 0, KEY_READ,
                            &reopened),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(reopened, "veltra"), std::string("/opt/veltra", 12));
    RegCloseKey(reopened);
    char buf[64];
    LONG size = sizeof buf;
    ASSERT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\VELTRA\\PATH\\BIN", buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buf), "/opt/veltra/bin");
    EXPECT_EQ(size, 16);

    // Another folder is another registry.
    wq5test::TempDir other;
    // Switching is enough by itself: no ReloadRegistry follows, yet the SYSTEM key created above
    // under the same root is not found.
    pt::UseRegistryFolder(other.path().string());
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM", 0, KEY_READ, &reopened), ERROR_FILE_NOT_FOUND);
}

TEST(Registry, EnumerationAndInformation) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\kelvora\\ulmo\\Main");
    // Created out of order on purpose, to show that enumeration sorts. Closing the handles leaves
    // the keys in place.
    for (const char* name : {"zeta", "Alpha", "beta", "_under"})
        RegCloseKey(Create(key, name));
    ASSERT_EQ(SetDword(key, "second", 2), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "first", "1"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "SECOND", 3), ERROR_SUCCESS); // replaces, keeps its place

    std::vector<std::string> keys;
    char name[1000];
    for (DWORD i = 0;; ++i) {
        // The length is input and output as well. It must be reset on each pass, or the length of
        // the last name would become the capacity for the next one.
        DWORD len = sizeof name;
        LONG r = RegEnumKeyExA(key, i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(r, ERROR_SUCCESS);
        EXPECT_EQ(len, std::strlen(name));
        keys.emplace_back(name);
    }
    // Subkeys come sorted without regard to case, as if in upper case: "_" (0x5F) follows "Z"
    // (0x5A). Folding to lower case would put "_under" first, since "_" comes before "a" (0x61).
    EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "zeta", "_under"}));
    // "Alpha" needs 5 characters and a NUL, so a capacity of 3 is too small.
    DWORD len = 3;
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
        DWORD nameLen = sizeof name, type = 0, size = 0;
        LONG r = RegEnumValueA(key, i, name, &nameLen, nullptr, &type, nullptr, &size);
        if (r == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(r, ERROR_SUCCESS);
        values.push_back(std::string(name) + ":" + std::to_string(type) + ":" + std::to_string(size));
    }
    // Values, unlike subkeys, keep the order in which they were first set. Each entry is name,
    // type and size: REG_DWORD is 4 with 4 bytes, REG_SZ is 1 with "1" and its NUL. The name also
    // keeps its first spelling after the write to "SECOND".
    EXPECT_EQ(values, (std::vector<std::string>{"second:4:4", "first:1:2"}));
    // Room for 2 of the 4 bytes: the call fails and dsize returns the size needed.
    DWORD dword = 0, dsize = 2, nameLen = sizeof name;
    EXPECT_EQ(
        RegEnumValueA(key, 0, name, &nameLen, nullptr, nullptr, reinterpret_cast<BYTE*>(&dword), &dsize),
        ERROR_MORE_DATA);
    EXPECT_EQ(dsize, 4u);

    DWORD subKeys = 0, maxSub = 0, count = 0, maxName = 0, maxData = 0;
    // The longest names are counted without the NUL: "_under" and "second" both give 6. The
    // largest data is the 4-byte DWORD. A caller sizing name buffers has to add one.
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &count, &maxName,
                               &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 4u);
    EXPECT_EQ(maxSub, 6u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(maxName, 6u);
    EXPECT_EQ(maxData, 4u);
    RegCloseKey(key);
}

TEST(Registry, Deleting) {
    HKEY key = Create(HKEY_CLASSES_ROOT, "CLSID\\{63F5A1B0-CD37-11D1-9D47-00A0C9251384}\\LocalServer32");
    // A null name means the default value, and so does an empty one, as the read through "same"
    // shows. The 7 bytes are "player" with its NUL.
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("player"), 7),
              ERROR_SUCCESS);
    // HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes.
    HKEY same = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Classes\\clsid\\{63f5a1b0-cd37-11d1-9d47-00a0c9251384}\\LocalServer32",
                            0, KEY_READ, &same),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(same, ""), std::string("player", 7));

    EXPECT_EQ(RegDeleteValueA(key, "absent"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(key, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(same, nullptr), "<none>");
    // RegDeleteKeyA refuses a key that has subkeys, so the deepest key has to go first.
    // RegDeleteTreeA, used below, is the call that removes a whole branch.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID"), ERROR_ACCESS_DENIED); // it has subkeys
    EXPECT_EQ(
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{63F5A1B0-CD37-11D1-9D47-00A0C9251384}\\LocalServer32"),
        ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, "x", 1), ERROR_KEY_DELETED); // open handles see the deletion
    EXPECT_EQ(QueryString(same, nullptr), "<none>");
    RegCloseKey(key);
    RegCloseKey(same);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\absent"), ERROR_FILE_NOT_FOUND);

    RegCloseKey(Create(HKEY_CLASSES_ROOT, "WQ5Object\\shell\\open\\command"));
    RegCloseKey(Create(HKEY_CLASSES_ROOT, "WQ5Object\\DefaultIcon"));
    // Removes the key with both branches below it, found under another spelling. A second call
    // must then report that nothing is there.
    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "wq5object"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "WQ5Object", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "wq5object"), ERROR_FILE_NOT_FOUND);

    HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Tree");
    RegCloseKey(Create(parent, "a\\b"));
    SetDword(parent, "v", 1);
    // With a null subkey the tree call clears values and subkeys but leaves the key that the
    // handle refers to, so the handle stays usable for the next two calls.
    EXPECT_EQ(RegDeleteTreeA(parent, nullptr), ERROR_SUCCESS); // empties the key, keeps it
    EXPECT_EQ(pw::DumpRegistry(parent), "");
    EXPECT_EQ(RegDeleteKeyA(parent, ""), ERROR_SUCCESS); // the key itself
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tree", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    RegCloseKey(parent);
    // An empty name would mean the root itself, and a predefined root cannot be deleted.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
}

TEST(Registry, BadNamesAndHandles) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "\\Leading", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_BAD_PATHNAME);
    // One character over the limit of 255 for a single key name.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, std::string(256, 'k').c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    // An arbitrary number that no call returned. It must be rejected as a handle and not followed
    // as a pointer.
    EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(0x1234), "x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    HKEY reader = Create(HKEY_CURRENT_USER, "Software\\ReadOnly", KEY_READ);
    // Creating a subkey is a write to the parent, so the parent's handle decides. Asking for full
    // access to the child does not help.
    EXPECT_EQ(RegCreateKeyExA(reader, "child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);
    // RegSetValueA handles only REG_SZ; other types need RegSetValueExA.
    EXPECT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\X", REG_DWORD, "1", 0), ERROR_INVALID_PARAMETER);
    RegCloseKey(reader);
    // "/" is part of a name, not a separator (MIME types).
    HKEY mime = Create(HKEY_CLASSES_ROOT, "MIME\\Database\\Content Type\\application/x-wq5-object");
    // The dump doubles each backslash, which the C++ literal doubles once more. The slash stands
    // unchanged within the last component.
    EXPECT_NE(pw::DumpRegistry(HKEY_CLASSES_ROOT)
                  .find("[\"MIME\\\\Database\\\\Content Type\\\\application/x-wq5-object\"]"),
              std::string::npos);
    RegCloseKey(mime);
}

TEST(Registry, DamagedHiveIsReadAsFarAsPossibleAndKept) {
    wq5test::TempDir dir;
    // Two lines are damaged: the "Broken" value and the key line without its end. "Kept" must
    // survive, and "Also" must not slip into the previous key.
    const std::string text = "wq5 registry 1\n"
                             "[\"Software\\\\Good\"]\n"
                             "\"Kept\"=dword:00000007\n"
                             "\"Broken\"=dword:zz\n"
                             "[\"unterminated\n"
                             "\"Also\"=sz:\"fine\"\n";
    dir.write("HKEY_CURRENT_USER.txt", text);
    pt::UseRegistryFolder(dir.path().string());
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\good", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    DWORD v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Kept", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(v, 7u);
    EXPECT_EQ(QueryString(key, "Also"), "<none>"); // after a bad key line, its values have no home
    // This write saves the hive. The new file holds only what could be read plus the new value, so
    // the untouched original has to be available as ".damaged" or the unreadable lines would be
    // lost.
    ASSERT_EQ(SetDword(key, "New", 1), ERROR_SUCCESS);
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "HKEY_CURRENT_USER.txt.damaged"), text);
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "HKEY_CURRENT_USER.txt"),
              "wq5 registry 1\n[\"Software\\\\Good\"]\n\"Kept\"=dword:00000007\n\"New\"=dword:00000001\n");
    RegCloseKey(key);
}

TEST(Registry, UnwritableFolderIsReported) {
    wq5test::TempDir dir;
    dir.write("file", "not a folder");
    // The parent of this folder is a regular file, so the folder cannot be created. The error must
    // come from the call that changes the tree, not be dropped.
    pt::UseRegistryFolder((dir.path() / "file" / "registry").string());
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_CANTWRITE);
}

// Data is compared byte for byte, so forms that a plain string notation cannot express, such as a
// missing NUL or a DWORD of one byte, must survive as well.
TEST(RegistryFile, EveryValueRoundTripsExactly) {
    reg::Key root;
    const std::string noNul = "abc";
    const std::string embedded("a\0b\0", 4);
    const std::string multi("one\0two\0\0", 9);
    const std::string emptyMulti("\0\0", 2);
    // The data is given as raw bytes with explicit lengths, because a std::string made from a bare
    // literal would stop at the first NUL.
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
    } const cases[] = {
        {"plain", REG_SZ, std::string("text \"quoted\" \\ tab\t\n", 22)},
        {"no terminator", REG_SZ, noNul},
        {"embedded", REG_SZ, embedded},
        {"expand", REG_EXPAND_SZ, std::string("%TMP%\\x", 8)},
        {"multi", REG_MULTI_SZ, multi},
        {"empty multi", REG_MULTI_SZ, emptyMulti},
        {"dword", REG_DWORD, std::string("\x01\x02\x03\x04", 4)},
        {"short dword", REG_DWORD, std::string("\x01", 1)},
        {"qword", REG_QWORD, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
        {"binary", REG_BINARY, std::string("\x00\xff\x10", 3)},
        {"empty", REG_BINARY, std::string()},
        {"odd type", 0x12345678, std::string("zz")},
        {"ünïcode \x01 \xff", REG_SZ, std::string("Grüße \xfe\xff", 11)},
    };
    reg::Key* key = root.Child("Software")->Child("Round Trip");
    for (const auto& c : cases)
        key->SetValue(c.name, c.type, c.data);
    root.SetValue("", REG_SZ, std::string("root default", 13));
    // Child creates the key when it is missing, while FindChild only looks. A key without values
    // must be written too, or it would vanish on the next load.
    root.Child("Empty Key");
    const std::string text = reg::WriteHive(root);

    reg::Key back;
    reg::ParseReport report = reg::ParseHive(text, back);
    EXPECT_EQ(report.badLines, 0u);
    EXPECT_FALSE(report.headerMissing);
    // Writing the parsed tree again must give identical text, so loading and saving do not alter a
    // file.
    EXPECT_EQ(reg::WriteHive(back), text);
    const reg::Key* k = back.FindChild("software")->FindChild("ROUND TRIP");
    ASSERT_NE(k, nullptr);
    for (const auto& c : cases) {
        const reg::Value* v = k->FindValue(c.name);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->name, c.name);
        EXPECT_EQ(v->type, c.type) << c.name;
        EXPECT_EQ(v->data, c.data) << c.name;
    }
    ASSERT_NE(back.FindChild("empty key"), nullptr);
    EXPECT_EQ(back.FindValue("")->data, std::string("root default", 13));
    // A few forms pinned, so that the files stay readable.
    EXPECT_NE(text.find("\"dword\"=dword:04030201\n"), std::string::npos);
    // The list form leaves out the NULs: 3 + 1 + 3 + 1 bytes for the two strings and one for the
    // end of the list make the 9 bytes above.
    EXPECT_NE(text.find("\"multi\"=multi_sz:\"one\",\"two\"\n"), std::string::npos);
    // The quoted form stands for data ending in a NUL. "abc" has none, so it is written as hex
    // with its type number, REG_SZ being 1.
    EXPECT_NE(text.find("\"no terminator\"=hex(1):616263\n"), std::string::npos);
    // Valid UTF-8 stays readable, while control characters and bytes that are not UTF-8 are
    // escaped.
    EXPECT_NE(text.find("\"ünïcode \\x01 \\xff\"=sz:\"Grüße \\xfe\\xff\"\n"), std::string::npos);
    // The root key is written first, under an empty name, and "@" marks a default value.
    EXPECT_EQ(text.rfind("wq5 registry 1\n[\"\"]\n@=sz:\"root default\"\n", 0), 0u);
}

TEST(RegistryFile, DamagedLinesAreSkippedAndCounted) {
    // Each line breaks one rule, for example a dword with 3 digits instead of 8, a type number
    // beyond 32 bits, half a byte of hex, or a list ending in a comma.
    const char* bad[] = {
        "[no quotes]",
        "[\"a\\\\\\\\b\"]", // an empty component
        "[\"x\"] trailing",
        "\"v\"=dword:123",
        "\"v\"=qword:00",
        "\"v\"=hex(99999999999):00",
        "\"v\"=hex(3):0",
        "\"v\"=sz:\"open",
        "\"v\"=sz:\"bad escape \\q\"",
        "\"v\"=unknown:1",
        "\"\"=sz:\"empty quoted name\"",
        "\"v\"=multi_sz:\"a\",",
        "@ sz:\"x\"",
    };
    for (const char* line : bad) {
        reg::Key root;
        std::string text = std::string("wq5 registry 1\n[\"k\"]\n") + line + "\n";
        reg::ParseReport report = reg::ParseHive(text, root);
        EXPECT_EQ(report.badLines, 1u) << line;
        // The damaged line must leave nothing behind, not even a value with partly read data.
        const reg::Key* k = root.FindChild("k");
        if (k) {
            EXPECT_TRUE(k->values.empty()) << line;
        }
    }
    reg::Key root;
    std::string deep = "wq5 registry 1\n[\"";
    // Runs through kMaxDepth inclusive, which gives one component more than allowed. The
    // separators are written escaped, as in a hive file.
    for (size_t i = 0; i <= reg::kMaxDepth; ++i)
        deep += (i ? "\\\\" : "") + std::string("k");
    deep += "\"]\n";
    EXPECT_EQ(reg::ParseHive(deep, root).badLines, 1u);
    // The path is refused as a whole; its permitted leading part is not created either.
    EXPECT_TRUE(root.children.empty());
    EXPECT_TRUE(reg::ParseHive("no header\n", root).headerMissing);
}
