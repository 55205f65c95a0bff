// The directory of jqo and lmo headers on hand-made files: the type texts, the size field, empty
// and partly used directories, the extension record and headers that lie about it.
#include "player/engine/object_files.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes object-file headers into a string, sends them through a temporary file to
// ReadObjectFileHeader and compares the answer code and the returned entries. Header gives a
// header whose type and size field the reader accepts, PutEntry fills its directory, and Read does
// the round trip and takes over the array. The tests on contents each spoil or fill one part of
// such a header, so the result can be put down to that part.
void Put32(std::string& s, size_t at, uint32_t v) {
    if (s.size() < at + 4) s.resize(at + 4, '\0');
    // Lowest byte first: 301 (0x12D) is stored as 2D 01 00 00.
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An entry is four words of 4 bytes, so the header's four entries start at 24, 40, 56 and 72.
void PutEntry(std::string& s, size_t at, uint32_t type, uint32_t offset, uint32_t size, uint32_t fourth) {
    Put32(s, at, type);
    Put32(s, at + 4, offset);
    Put32(s, at + 8, size);
    Put32(s, at + 12, fourth);
}

// A 256-byte header (plus padding to total bytes) of the given type whose size field is right.
std::string Header(const char* type = "JQO V1.0", size_t total = 300) {
    std::string s(total, '\0');
    // Text and replaced range are both eight characters; a text of another length would move the
    // fields behind it.
    s.replace(1, 8, type);
    Put32(s, 88, static_cast<uint32_t>(total));
    return s;
}

struct Directory {
    HRESULT hr = E_UNEXPECTED;
    std::vector<ObjectFileEntry> entries;
};

Directory Read(const std::string& bytes) {
    wq5test::TempDir dir;
    const std::string file = dir.write("object.jqo", bytes).string();
    // Neither start value may survive the call: a pointer left at 1 would be deleted below.
    UINT count = 77;
    ObjectFileEntry* entries = reinterpret_cast<ObjectFileEntry*>(1);
    Directory d;
    d.hr = ReadObjectFileHeader(file.c_str(), &count, &entries);
    // The caller owns the array and frees it with delete[].
    std::unique_ptr<ObjectFileEntry[]> owned(entries);
    if (count) {
        EXPECT_NE(entries, nullptr);
    }
    d.entries.assign(entries, entries + count);
    return d;
}

TEST(ObjectFileHeader, TypeTextsAndSizeField) {
    for (const char* type : {"JQO V1.0", "JQO V1.1", "LMO V1.0", "LMO V1.1"}) {
        std::string s = Header(type);
        PutEntry(s, 24, 21, 256, 10, 0);
        const Directory d = Read(s);
        EXPECT_EQ(d.hr, S_OK) << type;
        ASSERT_EQ(d.entries.size(), 1u) << type;
        EXPECT_EQ(d.entries[0].type, 21u);
        EXPECT_EQ(d.entries[0].offset, 256u);
        EXPECT_EQ(d.entries[0].size, 10u);
    }
    for (const char* type : {"JQO V1.2", "jqo V1.0", "LMO V2.0"})
        EXPECT_EQ(Read(Header(type)).hr, E_FAIL) << type;

    std::string lying = Header();
    PutEntry(lying, 24, 21, 256, 10, 0);
    // One byte more than the file's 300, then one less: the field must match exactly.
    Put32(lying, 88, 301);
    EXPECT_EQ(Read(lying).hr, E_FAIL);
    Put32(lying, 88, 299);
    EXPECT_EQ(Read(lying).hr, E_FAIL);
    EXPECT_EQ(Read(Header().substr(0, 255)).hr, E_FAIL); // shorter than a header
}

TEST(ObjectFileHeader, EntryCountFollowsTheUsedEntries) {
    // The last used entry sets the count, so {true, false, true, false} gives 3 with zeros in the
    // middle.
    const struct {
        bool used[4];
        size_t count;
    } cases[] = {
        {{false, true, true, true}, 0}, // entry 1 empty: no entries at all
        {{true, false, false, false}, 1}, {{true, true, false, false}, 2},
        {{true, false, true, false}, 3},  {{true, true, false, true}, 4}, // entry 3 unused between used ones
        {{true, true, true, true}, 4}};
    for (const auto& c : cases) {
        std::string s = Header();
        for (uint32_t i = 0; i < 4; ++i)
            if (c.used[i]) PutEntry(s, 24 + 16 * i, 10 + i, 100 + i, 20 + i, 30 + i);
        const Directory d = Read(s);
        EXPECT_EQ(d.hr, S_OK);
        ASSERT_EQ(d.entries.size(), c.count);
        for (uint32_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(d.entries[i].type, c.used[i] ? 10 + i : 0u);
            EXPECT_EQ(d.entries[i].reserved, c.used[i] ? 30 + i : 0u);
        }
    }
}

TEST(ObjectFileHeader, ExtensionRecordIsFollowed) {
    std::string s = Header("LMO V1.1", 256 + 3 * 16);
    PutEntry(s, 24, 1, 11, 12, 13);
    PutEntry(s, 40, 2, 21, 22, 23);
    PutEntry(s, 56, 3, 31, 32, 33);
    // Type 0xFFFFFFFF marks the link to a further table: offset 256 is its place, and 6 counts the
    // header's three entries as well.
    PutEntry(s, 72, 0xFFFFFFFF, 256, 6, 0);
    for (uint32_t i = 0; i < 3; ++i)
        PutEntry(s, 256 + 16 * i, 4 + i, 41 + i, 42 + i, 43 + i);
    const Directory d = Read(s);
    EXPECT_EQ(d.hr, S_OK);
    ASSERT_EQ(d.entries.size(), 6u);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(d.entries[i].type, i + 1);
    // The table's last record has i = 2: 41 + 2 = 43 and 43 + 2 = 45.
    EXPECT_EQ(d.entries[5].offset, 43u);
    EXPECT_EQ(d.entries[5].reserved, 45u);

    // Exactly the three header entries.
    std::string three = Header();
    PutEntry(three, 24, 1, 0, 0, 0);
    PutEntry(three, 72, 0xFFFFFFFF, 0, 3, 0);
    EXPECT_EQ(Read(three).entries.size(), 3u);
}

TEST(ObjectFileHeader, LyingExtensionRecordsAreRefused) {
    const struct {
        uint32_t offset;
        uint32_t total;
    } cases[] = {{256, 2},        {256, 0},           // fewer than the header's three
                 {256, 7},        {290, 6},           // the table runs past the end
                 {0xFFFFFFF0, 4}, {256, 0xFFFFFFFF}}; // offsets and counts that would wrap
    // The file has 304 bytes. A total of 7 needs four records, 256 + 64 = 320; offset 290 needs
    // 290 + 48 = 338; and 0xFFFFFFF0 + 16 is 0 in 32 bits.
    for (const auto& c : cases) {
        std::string s = Header("JQO V1.1", 256 + 3 * 16);
        PutEntry(s, 24, 1, 0, 0, 0);
        PutEntry(s, 72, 0xFFFFFFFF, c.offset, c.total, 0);
        const Directory d = Read(s);
        EXPECT_EQ(d.hr, E_FAIL) << c.offset << " " << c.total;
        EXPECT_TRUE(d.entries.empty());
    }
}

TEST(ObjectFileHeader, ArgumentsAndMissingFiles) {
    UINT count = 5;
    ObjectFileEntry* entries = nullptr;
    EXPECT_EQ(ReadObjectFileHeader("x.jqo", nullptr, &entries), E_INVALIDARG);
    EXPECT_EQ(ReadObjectFileHeader("x.jqo", &count, nullptr), E_INVALIDARG);
    EXPECT_EQ(ReadObjectFileHeader(nullptr, &count, &entries), E_INVALIDARG);
    // The count started at 5, so the refused calls have cleared it.
    EXPECT_EQ(count, 0u);
    wq5test::TempDir dir;
    EXPECT_EQ(ReadObjectFileHeader((dir.path() / "none.jqo").string().c_str(), &count, &entries), E_FAIL);
    EXPECT_EQ(entries, nullptr);
}

} // namespace
