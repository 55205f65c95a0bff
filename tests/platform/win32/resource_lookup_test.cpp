// Look-ups in data modules with many resources, in compiler order and out of it.
#include "platform/win32/modules.h"
#include "platform/win32/resource_bundle.h"
#include "platform/win32/resources.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace pw = platform::win32;

namespace {

// Builds 601 entries: 300 ids in two languages each, plus one entry that has a name and a numeric
// type. Odd ids are of type IMAGE and even ones RAW, so both types are mixed in the id range.
std::vector<uint8_t> ManyResources() {
    std::vector<pw::BundleEntry> entries;
    for (uint16_t id = 1; id <= 300; ++id) {
        for (uint16_t language : {uint16_t(0x0407), uint16_t(0x0409)}) {
            pw::BundleEntry entry;
            entry.type.name = id % 2 ? "IMAGE" : "RAW";
            entry.name.id = id;
            entry.language = language;
            // The first byte is the low byte of the id, so 300 is stored as 44. ExpectAllFound
            // applies the same cast.
            entry.data = {static_cast<uint8_t>(id), static_cast<uint8_t>(language >> 8)};
            entries.push_back(std::move(entry));
        }
    }
    pw::BundleEntry named;
    named.type.id = 10;
    named.name.name = "CONFIG";
    named.data = {42};
    entries.push_back(std::move(named));
    return pw::WriteBundle(std::move(entries));
}

// Every resource is found in its own language, whatever the order of the entry table.
void ExpectAllFound(HMODULE module) {
    for (uint16_t id = 1; id <= 300; ++id) {
        const char* type = id % 2 ? "IMAGE" : "RAW";
        for (WORD language : {WORD(0x0407), WORD(0x0409)}) {
            HRSRC resource = FindResourceExA(module, type, MAKEINTRESOURCEA(id), language);
            ASSERT_NE(resource, nullptr) << id;
            const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
            ASSERT_EQ(SizeofResource(module, resource), 2u);
            EXPECT_EQ(bytes[0], static_cast<uint8_t>(id));
            EXPECT_EQ(bytes[1], language >> 8);
        }
        // The id exists, but under the other type, so nothing may be found. FindResourceA takes
        // the name before the type, the reverse of FindResourceExA above.
        EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(id), id % 2 ? "RAW" : "IMAGE"), nullptr);
    }
    // Stored as "CONFIG": names are matched without case.
    EXPECT_NE(FindResourceA(module, "config", MAKEINTRESOURCEA(10)), nullptr);
    // Just past the last id, with the type it would have.
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(301), "IMAGE"), nullptr);
}

HMODULE Load(const wq5test::TempDir& dir, const char* name, const std::vector<uint8_t>& bytes) {
    // Built from the byte range, so that zero bytes do not end the content early.
    const auto file = dir.write(name, std::string(bytes.begin(), bytes.end()));
    return LoadLibraryExA(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

} // namespace

TEST(Win32ResourceLookup, SortedAndUnsortedBundlesFindEveryResource) {
    wq5test::TempDir dir;
    const std::vector<uint8_t> sorted = ManyResources();
    HMODULE first = Load(dir, "sorted.dll", sorted);
    ASSERT_NE(first, nullptr);
    ExpectAllFound(first);

    // The last entry record moved to the front: the table is out of order but still well formed.
    std::vector<uint8_t> unsorted = sorted;
    // The entry count is stored little-endian in bytes 12 to 15 of the header.
    const size_t count = unsorted[12] | unsorted[13] << 8 | unsorted[14] << 16 | unsorted[15] << 24;
    uint8_t* table = unsorted.data() + pw::kBundleHeaderSize;
    // The last record becomes the first and the others move up by one. A binary search that
    // trusted the order would now miss entries.
    std::rotate(table, table + (count - 1) * pw::kBundleEntrySize, table + count * pw::kBundleEntrySize);
    HMODULE second = Load(dir, "unsorted.dll", unsorted);
    ASSERT_NE(second, nullptr);
    ExpectAllFound(second);

    // An address that is no resource handle has no size.
    HRSRC resource = FindResourceA(first, MAKEINTRESOURCEA(1), "IMAGE");
    EXPECT_EQ(SizeofResource(first, resource), 2u);
    // Must be recognised as foreign without being read as an entry.
    EXPECT_EQ(SizeofResource(first, reinterpret_cast<HRSRC>(unsorted.data())), 0u);
    FreeLibrary(first);
    FreeLibrary(second);
}
