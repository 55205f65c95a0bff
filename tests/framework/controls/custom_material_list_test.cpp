/*
 * Checks how a custom material list is kept on disk, read back and merged. A test builds a list on
 * files in its own temporary folder, stores entries, lets the list go and opens another on the
 * same path to see what lasted. Damaged input goes straight to the parser as hand-built records,
 * and the ini import gets compressed, letter-coded data from the helpers here, so decoding is
 * checked against separate encoders.
 */
#include "framework/controls/custom_material_list.h"
#include "platform/win32/profile.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Files = CQFCustomMaterialList::Files;

// The blob and preview are not filled, so a round trip also covers empty data.
QFCustomMaterialEntry Named(int32_t id, const char* name) {
    QFCustomMaterialEntry entry;
    entry.id = id;
    entry.named = true;
    entry.name = name;
    entry.previewName = name;
    return entry;
}

// The seed shifts both byte patterns, so two entries can be told apart. The 300 blob bytes wrap
// past 255, so every byte value occurs, zero included.
QFCustomMaterialEntry Carried(int32_t id, uint8_t seed) {
    QFCustomMaterialEntry entry;
    entry.id = id;
    entry.previewName = "carried";
    for (int i = 0; i < 300; ++i)
        entry.blob.push_back(static_cast<uint8_t>(seed + i));
    entry.preview.resize(16384);
    for (size_t i = 0; i < entry.preview.size(); ++i)
        entry.preview[i] = static_cast<uint8_t>(i * 7 + seed);
    return entry;
}

// Each byte becomes two letters, low half first: 0x01 gives BA and 0x10 gives AB, the order
// DecodeIniBinary expects.
std::string Encode(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t b : bytes) {
        text += static_cast<char>('A' + (b & 15));
        text += static_cast<char>('A' + (b >> 4));
    }
    return text;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes) {
    uLongf size = compressBound(bytes.size());
    std::vector<uint8_t> out(size);
    // The size goes in as the buffer's room and comes back as the length used, so the resize must
    // follow this call.
    EXPECT_EQ(compress(out.data(), &size, bytes.data(), bytes.size()), Z_OK);
    out.resize(size);
    return out;
}

std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    const std::string text = wq5test::ReadFileBytes(file);
    return {text.begin(), text.end()};
}

// Writes each value as four bytes, lowest first, whatever the machine's own byte order: 19 becomes
// 13 00 00 00 in hex.
void Put(std::vector<uint8_t>& out, std::initializer_list<uint32_t> values) {
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

class CustomMaterials : public ::testing::Test {
protected:
    Files At(const std::string& file, const std::string& user = "") const {
        // An empty user name stays empty; joined to the folder it would name the folder itself
        // instead of no user file.
        return Files{(dir.path() / file).string(), user.empty() ? "" : (dir.path() / user).string(),
                     (dir.path() / "program.ini").string()};
    }
    // As a fixture member it outlives the lists local to a test body, so it is still there when
    // their destructors run.
    wq5test::TempDir dir;
};

TEST_F(CustomMaterials, TwoGroupsRoundTripByteExact) {
    {
        CQFCustomMaterialList list(At("list.qpmat"));
        EXPECT_TRUE(list.Groups().empty());
        list.StoreEntry(2001, 100, 0, Named(0, "Steel"));
        list.StoreEntry(2001, 100, 0, Carried(3, 1));
        // This is a local copy, so the description and entries set below reach the list only
        // through StoreGroup.
        QFCustomMaterialGroup second = list.FindGroup(2002, 101, 7);
        second.description = "Doors";
        second.entries = {Carried(1, 9), Named(2, "Glass")};
        list.StoreGroup(second);
        // The same id again replaces; a new id is appended.
        list.StoreEntry(2001, 100, 0, Named(0, "Brass"));
        EXPECT_EQ(list.GetEntry(2001, 100, 0, 0).name, CString("Brass"));
        EXPECT_EQ(list.FindGroup(2001, 100, 0).entries.size(), 2u);
        // A lookup that finds nothing gives a blank entry that still carries the id asked for.
        const QFCustomMaterialEntry fresh = list.GetEntry(9, 9, 9, 5);
        EXPECT_EQ(fresh.id, 5);
        EXPECT_TRUE(fresh.blob.empty() && fresh.name.IsEmpty() && !fresh.named);
    }
    const std::vector<uint8_t> written = Bytes(dir.path() / "list.qpmat");
    ASSERT_FALSE(written.empty());
    CQFCustomMaterialList again(At("list.qpmat"));
    ASSERT_EQ(again.Groups().size(), 2u);
    const QFCustomMaterialGroup& first = again.Groups()[0];
    EXPECT_EQ(first.description, CString(""));
    ASSERT_EQ(first.entries.size(), 2u);
    EXPECT_EQ(first.entries[0], Named(0, "Brass"));
    EXPECT_EQ(first.entries[1], Carried(3, 1));
    EXPECT_EQ(again.Groups()[1].description, CString("Doors"));
    EXPECT_EQ(again.Groups()[1].entries[0].preview.size(), 16384u);
    // Writing the groups just read must give the same bytes, so a value the reader loses shows up
    // even where no line above compares it.
    EXPECT_EQ(CQFCustomMaterialList::Serialize(again.Groups()), written);
}

TEST_F(CustomMaterials, AnEmptyListDeletesTheFileAndAMissingOneGivesNothing) {
    std::vector<uint8_t> header;
    // Type 19 is the header; its last two values are the version, 2, and the announced number of
    // groups, 0.
    Put(header, {19, 0, 2, 0});
    const auto file = dir.write("list.qpmat", std::string(header.begin(), header.end()));
    {
        // Nothing is stored here, so the deletion cannot depend on the list having been changed.
        CQFCustomMaterialList list(At("list.qpmat"));
        EXPECT_TRUE(list.Groups().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    { CQFCustomMaterialList list(At("list.qpmat")); }
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The reader keeps every complete record before the first one that breaks the format.
TEST_F(CustomMaterials, DamagedFilesKeepWhatCameBefore) {
    auto group = [](std::vector<uint8_t>& out, uint32_t entries) { Put(out, {18, 0, entries, 1, 2, 3, 0}); };
    // Type 17 is an entry. The announced blob size and the bytes really written are separate
    // arguments, so a case can make them disagree.
    auto entry = [](std::vector<uint8_t>& out, uint32_t id, uint32_t blobSize, size_t blobBytes) {
        Put(out, {17, 0, id, 0, 0});
        out.push_back(0);
        Put(out, {blobSize});
        out.insert(out.end(), blobBytes, 0xAB);
        Put(out, {0});
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t groups;
        size_t entries; // of the last group
    };
    std::vector<Case> cases;
    {
        Case c{"version 3 stops at the header", {}, 0, 0};
        Put(c.bytes, {19, 0, 3, 1});
        // This group and its entry are well formed, so only the version can make the result empty.
        group(c.bytes, 1);
        entry(c.bytes, 0, 0, 0);
        cases.push_back(c);
    }
    {
        Case c{"an entry before any group", {}, 0, 0};
        Put(c.bytes, {19, 0, 2, 1});
        entry(c.bytes, 0, 0, 0);
        // The group comes too late: reading has already stopped at the stray entry, so nothing is
        // kept.
        group(c.bytes, 1);
        cases.push_back(c);
    }
    {
        Case c{"more groups than announced", {}, 1, 0};
        Put(c.bytes, {19, 0, 1, 1});
        group(c.bytes, 0);
        group(c.bytes, 0);
        cases.push_back(c);
    }
    {
        Case c{"more entries than announced", {}, 1, 1};
        Put(c.bytes, {19, 0, 2, 1});
        group(c.bytes, 1);
        entry(c.bytes, 0, 0, 0);
        entry(c.bytes, 1, 0, 0);
        cases.push_back(c);
    }
    {
        Case c{"a blob beyond the file", {}, 1, 1};
        Put(c.bytes, {19, 0, 2, 1});
        group(c.bytes, 2);
        entry(c.bytes, 0, 4, 4);
        // The claimed size is close to 2^32, so adding it to a 32-bit offset would wrap and seem
        // to fit: 0xFFFFFFF0 + 0x20 is 0x10. Only the entry before it is kept.
        entry(c.bytes, 1, 0xFFFFFFF0u, 8);
        cases.push_back(c);
    }
    {
        Case c{"unknown records are skipped", {}, 1, 1};
        Put(c.bytes, {19, 0, 1, 1, 55, 0});
        group(c.bytes, 1);
        entry(c.bytes, 4, 2, 2);
        c.bytes.push_back(1); // a last partial header
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        const auto groups =
            CQFCustomMaterialList::Parse(platform::base::ByteView(c.bytes.data(), c.bytes.size()));
        ASSERT_EQ(groups.size(), c.groups) << c.what;
        // back() needs a non-empty vector, and a case that expects no groups has no entries to
        // count.
        if (c.groups) {
            EXPECT_EQ(groups.back().entries.size(), c.entries) << c.what;
        }
    }
}

TEST_F(CustomMaterials, ASecondInstanceLosesNothing) {
    // Both lists open before any file exists, so neither knows the other's entries. The one
    // released last must merge with what the first wrote: group 1, 1, 0 ends up with Oak as id 0
    // and Pine as id 1.
    auto first = std::make_unique<CQFCustomMaterialList>(At("list.qpmat"));
    auto second = std::make_unique<CQFCustomMaterialList>(At("list.qpmat"));
    first->StoreEntry(1, 1, 0, Named(0, "Oak"));
    second->StoreEntry(1, 1, 0, Named(1, "Pine"));
    second->StoreEntry(2, 2, 0, Named(0, "Slate"));
    first.reset();
    second.reset();
    CQFCustomMaterialList merged(At("list.qpmat"));
    ASSERT_EQ(merged.Groups().size(), 2u);
    EXPECT_EQ(merged.GetEntry(1, 1, 0, 0).name, CString("Oak"));
    EXPECT_EQ(merged.GetEntry(1, 1, 0, 1).name, CString("Pine"));
    EXPECT_EQ(merged.GetEntry(2, 2, 0, 0).name, CString("Slate"));
}

TEST_F(CustomMaterials, AnUnwritableFolderSendsTheListToTheUserFile) {
    const std::string user = (dir.path() / "user.qpmat").string();
    {
        // The folder "missing" is never created, so the main path cannot be written.
        CQFCustomMaterialList list(At("missing/list.qpmat", "user.qpmat"));
        list.StoreEntry(1, 1, 0, Named(0, "Oak"));
    }
    EXPECT_TRUE(std::filesystem::exists(user));
    {
        CQFCustomMaterialList list(At("missing/list.qpmat", "user.qpmat"));
        EXPECT_EQ(list.GetEntry(1, 1, 0, 0).name, CString("Oak"));
        list.StoreEntry(1, 1, 0, Named(1, "Elm"));
    }
    CQFCustomMaterialList list(At("missing/list.qpmat", "user.qpmat"));
    EXPECT_EQ(list.GetEntry(1, 1, 0, 1).name, CString("Elm"));
}

TEST_F(CustomMaterials, IniImportDecodesInflatesAndMerges) {
    std::vector<uint8_t> decoded;
    EXPECT_TRUE(CQFCustomMaterialList::DecodeIniBinary("BA", decoded));
    EXPECT_EQ(decoded, std::vector<uint8_t>{0x01});
    // The odd third letter is ignored.
    EXPECT_TRUE(CQFCustomMaterialList::DecodeIniBinary("ABA", decoded));
    EXPECT_EQ(decoded, std::vector<uint8_t>{0x10});
    // Q is 16 past A, too big for half a byte, so decoding fails and empties the output, which
    // still held 0x10.
    EXPECT_FALSE(CQFCustomMaterialList::DecodeIniBinary("AQ", decoded));
    EXPECT_TRUE(decoded.empty());

    std::vector<uint8_t> pixels(16384);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i % 251);
    // The name has the first two keys in the opposite order to the calls: 100 then 200 here, but
    // 200, 100, 3 in FindGroup and GetEntry.
    const std::string section = "MATERIALS-0000000100-0000000200-0000000003";
    const std::string ini =
        "[Other]\nx=1\n[" + section +
        "]\nDescription=Walls\nMATERIAL00=BAAB\nMATERIALPREVIEW00=" + Encode(Compress(pixels)) +
        "\nMATERIALNAME00=red\nMATERIALID01=Steel\nMATERIAL02=ZZ\nMATERIALNAME02=bad\n";
    const auto iniFile = dir.write("program.ini", ini);
    CQFCustomMaterialList list(At("list.qpmat"));
    list.StoreEntry(200, 100, 3, Named(0, "old"));
    list.StoreEntry(200, 100, 3, Named(5, "kept"));
    list.ImportIniMaterials();

    const QFCustomMaterialGroup group = list.FindGroup(200, 100, 3);
    EXPECT_EQ(group.description, CString("Walls"));
    // Ids 0 and 5 were there before; 1 and 2 come from the ini file. Id 2 counts although its
    // data, ZZ, cannot be decoded, and keeps an empty blob.
    ASSERT_EQ(group.entries.size(), 4u);
    const QFCustomMaterialEntry zero = list.GetEntry(200, 100, 3, 0);
    EXPECT_EQ(zero.blob, (std::vector<uint8_t>{0x01, 0x10}));
    // The stored entry was named, so this shows that the import replaced it whole.
    EXPECT_FALSE(zero.named);
    EXPECT_EQ(zero.preview, pixels);
    EXPECT_EQ(zero.previewName, CString("red"));
    const QFCustomMaterialEntry one = list.GetEntry(200, 100, 3, 1);
    EXPECT_TRUE(one.named);
    EXPECT_EQ(one.name, CString("Steel"));
    EXPECT_TRUE(list.GetEntry(200, 100, 3, 2).blob.empty());
    EXPECT_EQ(list.GetEntry(200, 100, 3, 5).name, CString("kept"));

    // Saved first, then the section's keys are gone; the other section stays.
    CQFCustomMaterialList saved(At("list.qpmat"));
    // The importing list is still alive, so the import itself must have written the file, not the
    // destructor.
    EXPECT_EQ(saved.FindGroup(200, 100, 3).entries.size(), 4u);
    char value[64] = {};
    // The call returns the length copied and the default is empty, so 0 means the key has no value
    // left.
    EXPECT_EQ(GetPrivateProfileStringA(section.c_str(), "MATERIAL00", "", value, sizeof value,
                                       iniFile.string().c_str()),
              0u);
    EXPECT_EQ(GetPrivateProfileStringA(section.c_str(), "Description", "", value, sizeof value,
                                       iniFile.string().c_str()),
              0u);
    EXPECT_GT(GetPrivateProfileStringA("Other", "x", "", value, sizeof value, iniFile.string().c_str()), 0u);
}

} // namespace
