/*
 * Saves arrays of materials into one byte block, loads them back and checks what is shared, named
 * and refused. Save turns a list of material pointers into bytes, and the tests pass those bytes
 * to Load, to the layout and name readers or to the decoder. Equal pointers in the list become one
 * stored material, with null slots kept as gaps, so most checks compare slot indices, reference
 * counts or bytes. Names read from a block point into it, so the block has to outlive them. The
 * last test stops the engine, so its other checks come first.
 */
#include "engine/scene/material_array.h"

#include "engine/scene/loader_api.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/records/material_array.h"
#include "tests/engine/scene/texture_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

class MaterialArrays : public wq5test::TextureTest {
protected:
    // A 16 x 16 image (large enough that a material made from a record adds no small-texture layer).
    Texture_* FileTexture(const char* file, uint32_t argb) {
        // The texture has to come from a file, because a material record stores its texture by
        // name and loading the array looks that name up again. A 16 x 16 image needs exactly 256
        // pixels.
        files.write(file, wq5test::PngBytes(16, 16, std::vector<uint32_t>(256, argb)));
        Texture_* texture = nullptr;
        EXPECT_EQ(LoadTexture((std::string("M:\\") + file).c_str(), nullptr, &texture), S_OK);
        return texture;
    }
};

std::vector<BYTE> Save(const std::vector<Material_*>& materials, IP3DMatBlobReplaceName* replacer = nullptr) {
    BYTE* block = nullptr;
    DWORD size = 0;
    EXPECT_EQ(
        SaveMaterialArray(materials.data(), static_cast<DWORD>(materials.size()), &block, &size, replacer),
        S_OK);
    // The block belongs to the caller and is freed with delete[], so its bytes are copied out
    // first.
    std::vector<BYTE> out(block, block + size);
    delete[] block;
    return out;
}

// Owns the result of one load. The destructor needs the count as well as the array, so the two
// have to stay as the loader set them.
struct Loaded {
    HRESULT result = E_FAIL;
    Material_** array = nullptr;
    DWORD count = 0;
    DWORD used = 0;
    ~Loaded() {
        if (array) ReleasePartArray(&array, count);
    }
    // Copies bare pointers without adding references: they are good only while this Loaded lives.
    // With no array and count 0 the result is an empty vector.
    std::vector<Material_*> slots() const { return {array, array + count}; }
};

// Fills the caller's object instead of returning one, since a copied Loaded would release the same
// array twice.
void Load(const std::vector<BYTE>& block, Loaded& out) {
    out.result =
        LoadMaterialArray(block.data(), static_cast<DWORD>(block.size()), &out.array, &out.count, &out.used);
}

D3DMATERIAL9 Colors(float r, float g, float b) {
    D3DMATERIAL9 m = kDefaultMaterialColors;
    m.Diffuse = {r, g, b, 1.0f};
    return m;
}

TEST_F(MaterialArrays, SlotsShareStoredMaterialsAndReadBackIntoEqualBytes) {
    wq5test::TexturePtr wood(FileTexture("wood.png", 0xFF806040));
    const D3DMATERIAL9 ca = Colors(0.2f, 0.4f, 0.6f);
    const D3DMATERIAL9 cb = Colors(0.8f, 0.1f, 0.0f);
    Material_* a = nullptr;
    Material_* b = nullptr;
    ASSERT_EQ(CreateMaterial(&ca, wood.get(), &a), S_OK);
    ASSERT_EQ(CreateMaterialEx(&cb, wood.get(), 1, 0, 1, 0, &b), S_OK);

    // Slot by slot this gives the indices 0, -1, 0, 1: a is stored once for slots 0 and 2, the
    // null slot stores nothing and b is the second stored material.
    const std::vector<BYTE> block = Save({a, nullptr, a, b});
    MaterialArrayLayout layout;
    ASSERT_EQ(ReadMaterialArrayLayout(block.data(), static_cast<DWORD>(block.size()), &layout), S_OK);
    EXPECT_EQ(layout.entryCount, 4u);
    EXPECT_EQ(layout.materialCount, 2u);
    ASSERT_EQ(layout.strings.size(), 1u) << "the shared texture name is stored once";
    int32_t entries[4];
    std::memcpy(entries, block.data() + kMaterialArrayHeaderSize, sizeof entries);
    EXPECT_EQ(entries[0], 0);
    EXPECT_EQ(entries[1], -1);
    EXPECT_EQ(entries[2], 0);
    EXPECT_EQ(entries[3], 1);

    Loaded loaded;
    Load(block, loaded);
    ASSERT_EQ(loaded.result, S_OK);
    EXPECT_EQ(loaded.used, block.size());
    ASSERT_EQ(loaded.count, 4u);
    const std::vector<Material_*> slots = loaded.slots();
    ASSERT_NE(slots[0], nullptr);
    EXPECT_EQ(slots[0], slots[2]);
    EXPECT_EQ(slots[0]->refCount, 2) << "one reference per slot, none kept by the reader";
    EXPECT_EQ(slots[1], nullptr);
    ASSERT_NE(slots[3], nullptr);
    EXPECT_EQ(slots[3]->refCount, 1);
    // Pointer equality works here because wood is still held, so loading by name finds the texture
    // that already exists.
    EXPECT_EQ(slots[0]->colorTexture, wood.get()) << "the texture loads again by its name";
    EXPECT_EQ(slots[3]->colorTexture, wood.get());
    EXPECT_FLOAT_EQ(slots[0]->baseDiffuse.g, 0.4f);
    EXPECT_TRUE(slots[3]->flags & kMaterialKeepDiffuse);
    EXPECT_TRUE(slots[3]->flags & kMaterialAlphaTest);

    // Slots 0 and 2 hold the same pointer again after loading, so a second save finds the same two
    // distinct materials and has to give identical bytes.
    EXPECT_EQ(Save(slots), block);

    const char** names = nullptr;
    DWORD nameCount = 0;
    ASSERT_EQ(GetMaterialArrayNames(block.data(), static_cast<DWORD>(block.size()), &names, &nameCount),
              S_OK);
    ASSERT_EQ(nameCount, 1u);
    // Compares addresses, not text. Freeing the name array therefore leaves the strings alone, as
    // they are part of the block.
    EXPECT_EQ(names[0], layout.strings[0]) << "pointers into the block";
    EXPECT_EQ(FreeNameArray(&names), S_OK);
    EXPECT_EQ(names, nullptr);

    QVReleaseMaterial(&a);
    QVReleaseMaterial(&b);
}

TEST_F(MaterialArrays, ArraysWithoutNamesAndWithAReplacer) {
    Material_* plain = nullptr;
    ASSERT_EQ(CreateColorMaterial(1, 0, 0, 1, &plain), S_OK);
    const std::vector<BYTE> block = Save({plain});
    // Neither start value is a valid answer, so the checks below prove that both outputs are
    // written even when there are no names.
    const char** names = reinterpret_cast<const char**>(1);
    DWORD count = 7;
    ASSERT_EQ(GetMaterialArrayNames(block.data(), static_cast<DWORD>(block.size()), &names, &count), S_OK);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(count, 0u);

    struct Replacer final : IP3DMatBlobReplaceName {
        std::map<std::string, std::string> pairs;
        int asked = 0;
        void Destroy() override {}
        const char* ReplaceName(const char* name) override {
            ++asked;
            auto it = pairs.find(name);
            // An unknown name is handed back unchanged. A replacement points into the map, so
            // pairs must not change while a save is using it.
            return it == pairs.end() ? name : it->second.c_str();
        }
    } replacer;
    wq5test::TexturePtr stone(FileTexture("stone.png", 0xFF404040));
    wq5test::TexturePtr sky(FileTexture("sky.png", 0xFF4080FF));
    MaterialRecord* probe = nullptr;
    Material_* textured = nullptr;
    ASSERT_EQ(CreateMaterial(nullptr, stone.get(), &textured), S_OK);
    ASSERT_EQ(GetMaterialRecord(textured, &probe), S_OK);
    // The key is read from a real record, so it matches the spelling that the save will ask for.
    // The map copies the string, which lets the record be freed on the next line.
    replacer.pairs[probe->colorTextureName] = "*2#0";
    FreeMaterialRecord(&probe);
    Material_* reflecting = nullptr;
    ASSERT_EQ(CreateMaterialEx(nullptr, sky.get(), 0, 0, 0, 0x101, &reflecting), S_OK);

    // Three slots but two distinct materials with one texture name each: the repeated slot causes
    // no third question.
    const std::vector<BYTE> replaced = Save({textured, reflecting, textured}, &replacer);
    EXPECT_EQ(replacer.asked, 2) << "once per name of each distinct material";
    ASSERT_EQ(GetMaterialArrayNames(replaced.data(), static_cast<DWORD>(replaced.size()), &names, &count),
              S_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(names[0], "*2#0");
    EXPECT_STRNE(names[1], "*2#0");
    FreeNameArray(&names);
    // The blob of the first material names the replacement.
    DecodedMaterialArray decoded;
    ASSERT_EQ(DecodeMaterialArray(replaced.data(), static_cast<DWORD>(replaced.size()), &decoded), S_OK);
    EXPECT_STREQ(decoded.records[0]->colorTextureName, "*2#0");
    EXPECT_EQ(decoded.records[1]->reflectionOnly, 1);

    QVReleaseMaterial(&plain);
    QVReleaseMaterial(&textured);
    QVReleaseMaterial(&reflecting);
}

TEST_F(MaterialArrays, ArgumentsAndDamagedBlocks) {
    Material_* m = nullptr;
    ASSERT_EQ(CreateColorMaterial(0, 1, 0, 1, &m), S_OK);
    Material_* list[] = {m, m};
    BYTE* block = nullptr;
    DWORD size = 0;
    EXPECT_EQ(SaveMaterialArray(nullptr, 1, &block, &size, nullptr), E_INVALIDARG);
    EXPECT_EQ(SaveMaterialArray(list, 0, &block, &size, nullptr), E_INVALIDARG);
    EXPECT_EQ(SaveMaterialArray(list, 2, nullptr, &size, nullptr), E_INVALIDARG);
    EXPECT_EQ(SaveMaterialArray(list, 2, &block, nullptr, nullptr), E_INVALIDARG);

    std::vector<BYTE> good = Save({m, m});
    Material_** array = nullptr;
    DWORD count = 0;
    EXPECT_EQ(LoadMaterialArray(nullptr, 10, &array, &count, nullptr), E_INVALIDARG);
    EXPECT_EQ(LoadMaterialArray(good.data(), static_cast<DWORD>(good.size()), nullptr, &count, nullptr),
              E_INVALIDARG);
    // The pointers are valid, so the short length is reported as E_FAIL and not as E_INVALIDARG.
    EXPECT_EQ(LoadMaterialArray(good.data(), 27, &array, &count, nullptr), E_FAIL);

    // A stored material this reader cannot read leaves its slots empty and says so.
    std::vector<BYTE> damaged = good;
    // Two slots take two 4-byte entries after the header, so the first stored blob begins 8 bytes
    // further on. Saving a different number of slots would move this offset.
    damaged[kMaterialArrayHeaderSize + 8] = 9; // the blob's version
    Loaded loaded;
    Load(damaged, loaded);
    EXPECT_EQ(loaded.result, S_FALSE);
    ASSERT_EQ(loaded.count, 2u);
    EXPECT_EQ(loaded.array[0], nullptr);
    EXPECT_EQ(loaded.array[1], nullptr);
    EXPECT_EQ(loaded.used, damaged.size());
    QVReleaseMaterial(&m);

    // The same bytes are intact, so the failure comes from the stopped engine. The material is
    // released before the stop.
    wq5test::StopEngine();
    EXPECT_EQ(LoadMaterialArray(good.data(), static_cast<DWORD>(good.size()), &array, &count, nullptr),
              E_FAIL);
}

} // namespace
