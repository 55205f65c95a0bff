// The material file: its bytes against a hand-made header, a round trip onto freshly loaded
// objects, the older bare material array, and damaged files that stop where they stop.
#include "converter/app/material_file.h"

#include "api/wrappers/loaded_objects.h"
#include "engine/render/model_entries.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/loaders.h"
#include "engine/scene/material_slots.h"
#include "platform/com/objbase.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using qornvis::CQVLoadedObjects;
using qornvis::ObjectWrapperVector;

// The folder comes from a build-time macro, and going through a path keeps the separators right
// before the loader gets a plain string.
const std::string kHouse = (std::filesystem::path(WQ5_SAMPLES_DIR) / "house" / "house.dae").string();
// An absolute path into the system's assimp models, so the test that uses the cube needs them
// installed.
const std::string kCube = "/usr/share/assimp/models/Collada/cube_triangulate.dae";

// Flattens the visited pairs into one list in visiting order, so two parts with (7, 8) and (9, 10)
// give {7, 8, 9, 10}. The lambda captures nothing and reaches the vector through the context
// pointer.
std::vector<int32_t> PartWords(const qornvis::qvhObjectWrapper& object) {
    std::vector<int32_t> words;
    object.VisitPartMaterials(&words, [](void* context, int32_t a, int32_t b) {
        static_cast<std::vector<int32_t>*>(context)->push_back(a);
        static_cast<std::vector<int32_t>*>(context)->push_back(b);
    });
    return words;
}

class MaterialFileTest : public wq5test::ComEngineTest {
protected:
    // A fresh load: the loader forgets what it holds, so every call gives models of their own.
    static ObjectWrapperVector Load(const std::string& path) {
        InvalidateLoaderKind(kLoaderKindModel);
        qornvis::LoadedObjectsOptions options;
        options.cache = 0;
        // This local is gone when the caller uses the result, so the returned wrappers have to
        // keep the models alive without it.
        CQVLoadedObjects loaded(path.c_str(), options);
        return loaded.Objects();
    }
    // The house with part 0 showing part 1's material and group words of its own.
    static ObjectWrapperVector EditedHouse() {
        ObjectWrapperVector objects = Load(kHouse);
        EXPECT_EQ(objects.size(), 1u);
        // EXPECT_EQ does not stop the function, and an ASSERT cannot be used where a value is
        // returned, so this keeps objects[0] from being read on an empty vector.
        if (objects.empty()) return objects;
        Material_* roof = nullptr;
        EXPECT_EQ(GetObjectMaterial(objects[0].Get(), 1, &roof, nullptr), S_OK);
        EXPECT_EQ(SetObjectMaterial(objects[0].Get(), 0, roof), S_OK);
        // The reference from GetObjectMaterial is given back only after slot 0 is set, so roof is
        // still valid for that call.
        QVReleaseMaterial(&roof);
        // The first argument is the part count, and the list holds two words for each part: 7 and
        // 8 for part 0, 9 and 10 for part 1.
        EXPECT_TRUE(objects[0].SetPartMaterialGroups(2, {7, 8, 9, 10}));
        return objects;
    }
    // A failed build is reported here and still returns the bytes, so callers check the size where
    // they depend on it.
    static std::vector<BYTE> Build(const ObjectWrapperVector& objects) {
        std::vector<BYTE> bytes;
        EXPECT_TRUE(BuildMaterialFile(objects, nullptr, &bytes));
        return bytes;
    }
};

TEST_F(MaterialFileTest, BytesMatchTheHandMadeHeaderAndReadBackOntoAFreshLoad) {
    const ObjectWrapperVector edited = EditedHouse();
    ASSERT_EQ(edited.size(), 1u);
    const std::vector<BYTE> bytes = Build(edited);
    // Identifier, version 1, five words: part count 2 and the two pairs.
    const std::vector<BYTE> header = {0xF9, 0x4D, 0xC6, 0xE2, 0x51, 0x9F, 0x13, 0x4F, 0xA7, 0xF9, 0x03,
                                      0x1A, 0x35, 0xBE, 0x3F, 0x07, 1,    0,    0,    0,    5,    0,
                                      0,    0,    2,    0,    0,    0,    7,    0,    0,    0,    8,
                                      0,    0,    0,    9,    0,    0,    0,    10,   0,    0,    0};
    // The header takes 44 bytes: 16 of identifier, 4 of version, 4 of word count and 5 * 4 of
    // words. The other tests patch or cut the file at these offsets.
    ASSERT_GT(bytes.size(), header.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + header.size()), header);
    // The material array starts right behind the words with its own tag, here at byte 44.
    EXPECT_EQ(std::string(bytes.begin() + header.size(), bytes.begin() + header.size() + 4), "QPMA");

    ObjectWrapperVector fresh = Load(kHouse);
    ASSERT_EQ(fresh.size(), 1u);
    // The fresh house must differ first, or the equality at the end would also hold if applying
    // did nothing.
    EXPECT_NE(Build(fresh), bytes);
    const MaterialFileApplied applied = ApplyMaterialFile(bytes.data(), bytes.size(), fresh);
    EXPECT_TRUE(applied.read);
    EXPECT_EQ(applied.materialObjects, 1);
    EXPECT_EQ(applied.partObjects, 1);
    EXPECT_EQ(PartWords(fresh[0]), (std::vector<int32_t>{7, 8, 9, 10}));
    EXPECT_EQ(Build(fresh), bytes); // byte for byte the file it was read from
}

TEST_F(MaterialFileTest, ABareMaterialArrayStillGivesTheMaterials) {
    const std::vector<BYTE> bytes = Build(EditedHouse());
    // Cutting the 44 header bytes leaves an array that begins with its tag and carries no part
    // words.
    const std::vector<BYTE> bare(bytes.begin() + 44, bytes.end());
    ObjectWrapperVector fresh = Load(kHouse);
    ASSERT_EQ(fresh.size(), 1u);
    // Taken before applying, because a bare array has no words to give and these must stay as
    // loaded.
    const std::vector<int32_t> words = PartWords(fresh[0]);
    const MaterialFileApplied applied = ApplyMaterialFile(bare.data(), bare.size(), fresh);
    EXPECT_TRUE(applied.read);
    EXPECT_EQ(applied.materialObjects, 1);
    EXPECT_EQ(applied.partObjects, 0);
    EXPECT_EQ(PartWords(fresh[0]), words);
    // The rebuilt file has a header with the fresh object's own words, so only the part after it
    // can equal the bare array.
    const std::vector<BYTE> rebuilt = Build(fresh);
    EXPECT_EQ(std::vector<BYTE>(rebuilt.begin() + 44, rebuilt.end()), bare);
}

TEST_F(MaterialFileTest, AWrongPartCountStopsThereAndKeepsWhatCameBefore) {
    // Two separate loads, so the file describes two objects of two parts each.
    ObjectWrapperVector two = EditedHouse();
    ObjectWrapperVector second = EditedHouse();
    two.push_back(second[0]);
    const std::vector<BYTE> bytes = Build(two);

    // The second object has a model of another part count: its entry is refused.
    ObjectWrapperVector target = Load(kHouse);
    ObjectWrapperVector cube = Load(kCube);
    ASSERT_EQ(cube.size(), 1u);
    // With two parts the cube would accept the second entry, and the test would prove nothing.
    ASSERT_NE(cube[0].GetMaterialCount(), 2);
    target.push_back(cube[0]);
    const std::vector<int32_t> cubeWords = PartWords(cube[0]);
    const MaterialFileApplied applied = ApplyMaterialFile(bytes.data(), bytes.size(), target);
    EXPECT_TRUE(applied.read);
    // Entries are applied in object order and a refusal does not undo earlier ones, so the first
    // object keeps its new words.
    EXPECT_EQ(applied.partObjects, 1);
    EXPECT_EQ(PartWords(target[0]), (std::vector<int32_t>{7, 8, 9, 10}));
    EXPECT_EQ(PartWords(target[1]), cubeWords);
}

TEST_F(MaterialFileTest, DamagedHeadersAreRefusedBeforeAnythingIsRead) {
    const std::vector<BYTE> good = Build(EditedHouse());
    // Returns a copy of the good file with one 32-bit word replaced, lowest byte first: 100000 is
    // written as A0 86 01 00. Offset 16 is the version, 20 the word count and 24 the first part
    // count.
    auto withWord = [&](size_t offset, uint32_t value) {
        std::vector<BYTE> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<BYTE>(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        MaterialFileRead read;
    };
    // 0x40000001 words times 4 is 0x100000004, which wraps to 4 in 32 bits and would seem to fit.
    // The last case keeps 20 bytes, identifier and version, and ends before the word count.
    const std::vector<Case> cases = {
        {"N beyond the file", withWord(20, 100000), MaterialFileRead::kTruncated},
        {"N overflowing 4N", withWord(20, 0x40000001), MaterialFileRead::kTruncated},
        {"N of all bits", withWord(20, 0xFFFFFFFF), MaterialFileRead::kTruncated},
        {"version 2", withWord(16, 2), MaterialFileRead::kWrongVersion},
        {"identifier only", std::vector<BYTE>(good.begin(), good.begin() + 20), MaterialFileRead::kTruncated},
    };
    for (const Case& c : cases) {
        MaterialFileLayout layout;
        EXPECT_EQ(ReadMaterialFileLayout(c.bytes.data(), c.bytes.size(), &layout), c.read) << c.name;
        // Each case gets its own load, so a change made by one cannot hide in the next.
        ObjectWrapperVector fresh = Load(kHouse);
        const std::vector<BYTE> before = Build(fresh);
        const MaterialFileApplied applied = ApplyMaterialFile(c.bytes.data(), c.bytes.size(), fresh);
        EXPECT_FALSE(applied.read) << c.name;
        // Building again covers both materials and part words, so equal bytes show that neither
        // was touched.
        EXPECT_EQ(Build(fresh), before) << c.name;
    }
    // A part count beyond the words that are left ends the table walk; the materials stay applied.
    std::vector<BYTE> longCount = withWord(24, 3);
    ObjectWrapperVector fresh = Load(kHouse);
    const MaterialFileApplied applied = ApplyMaterialFile(longCount.data(), longCount.size(), fresh);
    EXPECT_TRUE(applied.read);
    EXPECT_EQ(applied.materialObjects, 1);
    // The word count is still 5, but an entry for 3 parts needs 1 + 2 * 3 = 7 words, so no object
    // gets part words.
    EXPECT_EQ(applied.partObjects, 0);
}

} // namespace
