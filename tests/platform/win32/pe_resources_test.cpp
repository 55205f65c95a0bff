// Windows program files loaded as data: their string tables through LoadString in the thread's
// user interface language, a named resource through FindResource, a plain load refused, and the
// reader refusing images whose headers or resource directory do not fit.
#include "platform/win32/locale.h"
#include "platform/win32/modules.h"
#include "platform/win32/pe_resources.h"
#include "platform/win32/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A hand-made image: one section ".rsrc" (raw bytes at 0x200, address 0x1000) with the string
// block 2 (ids 16 and 17) in English and German and the resource "SETUP" of type "INI".
const std::string kImage = std::string(WQ5_SOURCE_DIR) + "/tests/platform/win32/pe/bramo_setup.exe";

std::vector<uint8_t> ImageBytes() {
    std::ifstream in(kImage, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string String(HMODULE module, UINT id) {
    char text[256] = {};
    const int n = LoadStringA(module, id, text, sizeof text);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

TEST(PeResources, StringTablesAndNamedResourcesOfAProgramFile) {
    HMODULE module = LoadLibraryExA(kImage.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    const struct {
        LANGID language;
        const char* name;
        const char* folder;
    } cases[] = {{0x0409, "Bramo Studio", "C:\\Bramo\\Objects"},
                 {0x0407, "Bramo Studio (Deutsch)", "C:\\Bramo\\Objekte"}};
    for (const auto& c : cases) {
        const LANGID before = SetThreadUILanguage(c.language);
        EXPECT_EQ(String(module, 16), c.name);
        EXPECT_EQ(String(module, 17), c.folder);
        EXPECT_EQ(String(module, 18), ""); // an empty slot of the block
        EXPECT_EQ(String(module, 40), ""); // a block the file does not have
        SetThreadUILanguage(before);
    }
    // Names compare without case.
    HRSRC found = FindResourceA(module, "setup", "Ini");
    ASSERT_TRUE(found);
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data, SizeofResource(module, found)), "[Paths]\r\nObjects=C:\\Bramo\\Objects\r\n");
    EXPECT_TRUE(FreeLibrary(module));

    // Its code never runs: a plain load is refused.
    EXPECT_EQ(LoadLibraryA(kImage.c_str()), nullptr);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(PeResources, DamagedImagesAreRefused) {
    const std::vector<uint8_t> good = ImageBytes();
    ASSERT_EQ(good.size(), 1024u);
    std::vector<platform::win32::BundleEntry> entries;
    ASSERT_TRUE(platform::win32::ReadPeResources(good.data(), good.size(), &entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type.name, "INI");
    EXPECT_EQ(entries[0].name.name, "SETUP");

    // Offsets of the fixture: PE header 0x80, optional header 0x98, section header 0x178, the
    // resource block at 0x200 (root entries at 0x210, the first data entry at 0x288).
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        size_t length = 0; // the file cut to this length instead, when not 0
    } cases[] = {
        {"PE header beyond the file", 0x3C, 0xFFFFFFF0},
        {"no PE signature", 0x80, 0x00005850},
        {"more sections than the file holds", 0x84, 0x014C | (0x0200u << 16)},
        {"unknown optional header", 0x98, 0x0999},
        {"resources in no section", 0x108, 0x5000},
        {"section bytes beyond the file", 0x188, 0x10000},
        {"file cut inside the section", 0, 0, 0x300},
        {"name beyond the block", 0x210, 0x8000FFF0},
        {"directory loop", 0x214, 0x80000000},
        {"more entries than the block holds", 0x20C, 0xFFFF0000},
        {"data beyond its section", 0x28C, 0x100000},
        {"data at no address", 0x288, 0x7FFFFFF0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.length)
            bytes.resize(c.length);
        else
            Put32(bytes, c.at, c.value);
        EXPECT_FALSE(platform::win32::ReadPeResources(bytes.data(), bytes.size(), &entries)) << c.what;
        EXPECT_TRUE(entries.empty()) << c.what;
    }
    // Without a resource directory an image has no resources.
    std::vector<uint8_t> bare = good;
    Put32(bare, 0x108, 0);
    Put32(bare, 0x10C, 0);
    EXPECT_TRUE(platform::win32::ReadPeResources(bare.data(), bare.size(), &entries));
    EXPECT_TRUE(entries.empty());
}

} // namespace
