/*
 * Checks the string list, path and file helpers, then the mapped file class, mostly through edge
 * cases such as empty entries, null arguments and paths beyond MAX_PATH. The templates in refs
 * supply just enough of a table for the name collection to run on both entry kinds. Tests that
 * need real files work in a temporary folder, which one of them also reaches as drive Q.
 */
#include "engine/scene/util/file_helpers.h"
#include "engine/scene/util/mapped_file.h"
#include "platform/win32/paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

// Stand-ins of the two model load-reference entry kinds and of a query table over them: the
// extended entry holds a plain one, as the persistence layer's does.
namespace refs {
struct ModelLoadRef {
    std::string name, secondName;
};
struct ModelLoadRefEx {
    ModelLoadRef ref;
    float extent[3];
};
// The overloads sit in the entries' own namespace, so argument-dependent lookup can find them from
// a template declared before them.
inline const std::string& ModelLoadRefName(const ModelLoadRef& r) {
    return r.name;
}
inline const std::string& ModelLoadRefName(const ModelLoadRefEx& r) {
    return r.ref.name;
}
template <class Entry> struct Table {
    std::vector<Entry> entries;
    Entry none{};
    uint32_t GetCount() const { return static_cast<uint32_t>(entries.size()); }
    // An id past the end yields the empty entry instead of failing. The reference points into the
    // table and lasts only as long as the table does.
    const Entry& GetObject(unsigned short id) const { return id < entries.size() ? entries[id] : none; }
};
} // namespace refs

namespace {

TEST(Helpers, StringLists) {
    StringList list{"stale"};
    // Splitting replaces the old content, so "stale" goes. The empty pieces between the two
    // semicolons and after the last one are dropped.
    SplitStringList(list, "a;;b;");
    EXPECT_EQ(list, (StringList{"a", "b"}));
    SplitStringList(list, nullptr);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(JoinStringList({"a", "", "b"}), "a;b");
    std::string out = "old";
    // Joining nothing must still overwrite the output, or "old" would survive.
    JoinStringList({}, out);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(AppendNonEmpty(list, ""));
    EXPECT_TRUE(AppendNonEmpty(list, "x"));
    // The first entry stays as it is. The non-empty rest is folded into one second entry, each
    // with a semicolon in front: "p" and "q" become ";p;q".
    StringList compact{"x", "", "p", "", "q"};
    CompactPathList(compact);
    EXPECT_EQ(compact, (StringList{"x", ";p;q"}));
    // The result has two entries even when there is nothing to fold.
    StringList single{"only"};
    CompactPathList(single);
    EXPECT_EQ(single, (StringList{"only", ""}));
}

TEST(Helpers, ModelLoadRefNamesOfBothTableKinds) {
    // The middle entry has only a second name and must be skipped, since only the first name
    // counts.
    refs::Table<refs::ModelLoadRef> plain{{{"tree.3ds", "x"}, {"", "only a second name"}, {"*db:17", ""}}};
    refs::Table<refs::ModelLoadRefEx> extended{{{{"house.p3d", ""}, {1, 2, 3}}, {{"", ""}, {1, 1, 1}}}};
    // The entry already present shows that collecting appends and does not clear the list.
    StringList names{"kept"};
    CollectModelLoadRefNames(plain, names);
    CollectModelLoadRefNames(extended, names);
    EXPECT_EQ(names, (StringList{"kept", "tree.3ds", "*db:17", "house.p3d"}));
    CollectModelLoadRefNames(refs::Table<refs::ModelLoadRef>{}, names);
    EXPECT_EQ(names.size(), 4u);
}

TEST(Helpers, PathsOfAnyLength) {
    EXPECT_EQ(CombinePath("C:\\maps", "tex\\wood.png"), "C:\\maps\\tex\\wood.png");
    EXPECT_EQ(CombinePath("C:\\maps", "..\\other"), "C:\\other");
    // 303 characters, more than MAX_PATH (260). CombinePath answers with an empty string, while
    // the two extension helpers below must cope with such a length.
    const std::string longFolder = "C:\\" + std::string(300, 'a');
    EXPECT_EQ(CombinePath(longFolder.c_str(), "x"), "");
    // Only a dot after the last backslash starts an extension. The one in "dir.v2" must be left
    // alone, also when the file name has none and the new extension is simply added.
    EXPECT_EQ(RenameExtension("C:\\dir.v2\\name.dae", ".z3q"), "C:\\dir.v2\\name.z3q");
    EXPECT_EQ(RenameExtension("C:\\dir.v2\\name", ".z3q"), "C:\\dir.v2\\name.z3q");
    EXPECT_EQ(RemoveExtension("C:\\dir.v2\\name.tar.gz"), "C:\\dir.v2\\name.tar");
    const std::string longPath = longFolder + "\\model.dae";
    EXPECT_EQ(RenameExtension(longPath.c_str(), ".z3q"), longFolder + "\\model.z3q");
    EXPECT_EQ(RemoveExtension(longPath.c_str()), longFolder + "\\model");
}

TEST(Helpers, FilesAndFolders) {
    wq5test::TempDir dir;
    platform::win32::SetDriveRoot('Q', dir.path().string());
    dir.write("Exists.txt", "x");
    // Written as "Exists.txt" and found as "exists.txt": the lookup ignores case.
    EXPECT_TRUE(FileExists("Q:\\exists.txt"));
    EXPECT_FALSE(FileExists("Q:\\"));
    EXPECT_TRUE(DirectoryExists("Q:\\"));
    EXPECT_FALSE(DirectoryExists("Q:\\exists.txt"));
    EXPECT_TRUE(IsFileReadable("Q:\\EXISTS.TXT"));
    EXPECT_FALSE(IsFileReadable("Q:\\missing.txt"));
    for (auto f :
         {FileExists, DirectoryExists, IsFileReadable, EnsureDirectoryExists, FileExistsOrCreateParentFolder})
        EXPECT_FALSE(f(nullptr));

    EXPECT_TRUE(EnsureDirectoryExists("Q:\\one\\two"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "one" / "two"));
    // True here means that the parent folder now exists; the file itself is not created.
    EXPECT_TRUE(FileExistsOrCreateParentFolder("Q:\\three\\four\\file.bin"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "three" / "four"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "three" / "four" / "file.bin"));
    EXPECT_TRUE(FileExistsOrCreateParentFolder("Q:\\exists.txt"));
    EXPECT_FALSE(EnsureDirectoryExists("Q:\\exists.txt\\below")); // a file is in the way
    // The checks above are all EXPECTs, so a failed one still gets here. An ASSERT would return
    // early and leave Q mapped to the temporary folder.
    platform::win32::ClearDriveRoot('Q');
}

TEST(MappedFile, ViewOfAFileAndOfMemory) {
    wq5test::TempDir dir;
    const auto path = dir.write("data.bin", "0123456789");
    CMappedFile file(path.string().c_str());
    ASSERT_TRUE(file.IsOpen());
    // The 7 shows that GetSize also writes the high half, which is 0 for 10 bytes.
    DWORD low = 0, high = 7;
    file.GetSize(&low, &high);
    EXPECT_EQ(low, 10u);
    EXPECT_EQ(high, 0u);
    file.SetPosition(4);
    EXPECT_EQ(*file.GetCurrentPtr(), '4');
    EXPECT_EQ(file.GetRemainingSize(), 6u);
    // A position past the end leaves 0 bytes remaining; 10 - 40 must not wrap round to a huge
    // unsigned number.
    file.SetPosition(40);
    EXPECT_EQ(file.GetRemainingSize(), 0u);
    EXPECT_FALSE(file.Open(path.string().c_str())); // already open
    // Close returns non-zero when it had something to close and 0 when called again.
    EXPECT_NE(file.Close(), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Close(), 0);

    CMappedFile missing("no/such/file.bin");
    EXPECT_FALSE(missing.IsOpen());
    const auto empty = dir.write("empty.bin", "");
    CMappedFile none(empty.string().c_str());
    EXPECT_FALSE(none.IsOpen()); // an empty file cannot be mapped
    EXPECT_NE(none.Close(), 0);  // but its file was open

    const BYTE memory[] = {'a', 'b', 'c'};
    // A view of memory uses the caller's bytes in place, so the array must outlive it. It has no
    // file to close: Close returns 0 and the view stays open, which is also why Open refuses.
    CMappedFile view(memory, 3);
    EXPECT_TRUE(view.IsOpen());
    EXPECT_EQ(view.GetCurrentPtr(), memory);
    EXPECT_FALSE(view.Open(path.string().c_str()));
    EXPECT_EQ(view.Close(), 0);
    EXPECT_TRUE(view.IsOpen());
}

} // namespace
