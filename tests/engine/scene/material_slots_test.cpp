/*
 * Tests the entries that read and write the material slots of an object, using a model of three
 * parts in two materials. A slot shows the object's own material if it has one and otherwise the
 * material of the model's part; Shown and its fromModel output tell the two apart. Setting or
 * replacing a material goes to the object and leaves the model's materials alone, but parts set
 * together also get matching group words in the model. The last test works on materials alone and
 * follows the name of a texture that could not be found through record, clone and replacement.
 */
#include "engine/scene/material_slots.h"

#include "engine/scene/loader_api.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/object.h"
#include "tests/engine/scene/model_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A model of three parts (one triangle each) in materials 0, 1 and 1, and an object of it.
class MaterialSlots : public wq5test::EngineTest {
protected:
    // The base SetUp comes first because the creating entries fail while the engine is not
    // running.
    void SetUp() override {
        EngineTest::SetUp();
        // All four get the same colour, so the tests have to tell them apart by address.
        for (Material_*& m : materials)
            ASSERT_EQ(CreateColorMaterial(0.5f, 0.5f, 0.5f, 1, &m), S_OK);
        // Nine vertices, three for each triangle and none shared, with the triangles lying at z =
        // 0, 1 and 2.
        const std::vector<ShortVertex> vertices = wq5test::ShortVertices({{0, 0, 0},
                                                                          {1, 0, 0},
                                                                          {0, 1, 0},
                                                                          {0, 0, 1},
                                                                          {1, 0, 1},
                                                                          {0, 1, 1},
                                                                          {0, 0, 2},
                                                                          {1, 0, 2},
                                                                          {0, 1, 2}});
        HRESULT hr = E_FAIL;
        model = wq5test::BuildModel(vertices, {0, 1, 2, 3, 4, 5, 6, 7, 8},
                                    {wq5test::Part(0, 1, materials[0]), wq5test::Part(1, 1, materials[1]),
                                     wq5test::Part(2, 1, materials[1])},
                                    &hr);
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(CreateObject(model, &object, nullptr), S_OK);
    }
    void TearDown() override {
        // Takes things down in the reverse order of SetUp: the object, the model it was made from,
        // the materials, and the engine last.
        QVReleaseObject(&object);
        QVReleaseModel(&model);
        for (Material_*& m : materials)
            QVReleaseMaterial(&m);
        EngineTest::TearDown();
    }
    // Returns what a slot shows without leaving a reference behind. The pointer is borrowed: it
    // stays valid only while the slot, the model or the fixture still holds the material, so use
    // it before changing the slot.
    Material_* Shown(DWORD slot, BYTE* fromModel = nullptr) {
        Material_* m = nullptr;
        EXPECT_EQ(GetObjectMaterial(object, slot, &m, fromModel), S_OK);
        if (m) m->Release();
        return m;
    }
    // 0 and 1 belong to the model's parts; 2 and 3 are spare ones for the tests to put into slots.
    Material_* materials[4] = {};
    Model_* model = nullptr;
    Object_* object = nullptr;
};

TEST_F(MaterialSlots, ReadingSlots) {
    DWORD count = 0;
    ASSERT_EQ(GetModelMaterialCount(model, &count), S_OK);
    EXPECT_EQ(count, 3u);
    // Preset so that the null below proves a failed read clears its output. Index 3 equals the
    // count and is the first one out of range.
    Material_* m = materials[0];
    EXPECT_EQ(GetModelMaterial(model, 3, &m), E_FAIL);
    EXPECT_EQ(m, nullptr);
    ASSERT_EQ(GetModelMaterial(model, 2, &m), S_OK);
    EXPECT_EQ(m, materials[1]);
    // Read after the entry has handed out m, so this count includes the reference that the release
    // takes back.
    const LONG held = materials[1]->refCount;
    QVReleaseMaterial(&m);
    EXPECT_EQ(materials[1]->refCount, held - 1) << "the entry added one reference";

    ASSERT_EQ(SetObjectMaterial(object, 1, materials[2]), S_OK);
    Material_** array = nullptr;
    // The array gives what each part shows, mixing the object's own material in slot 1 with the
    // model's in slots 0 and 2.
    ASSERT_EQ(GetObjectMaterials(object, &array, &count), S_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(array[0], materials[0]);
    EXPECT_EQ(array[1], materials[2]) << "the object's own";
    EXPECT_EQ(array[2], materials[1]);
    // Taken while the array is alive. This material is in the array once, so freeing the array
    // lowers the count by exactly one.
    const LONG own = materials[2]->refCount;
    ReleasePartArray(&array, count);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(materials[2]->refCount, own - 1);

    // 7 is neither answer, so the 0 and 1 checked below must have been written by the entry.
    BYTE fromModel = 7;
    m = materials[0];
    EXPECT_EQ(GetObjectMaterial(object, 3, &m, &fromModel), E_FAIL);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(Shown(1, &fromModel), materials[2]);
    EXPECT_EQ(fromModel, 0);
    EXPECT_EQ(Shown(2, &fromModel), materials[1]);
    EXPECT_EQ(fromModel, 1);
    EXPECT_EQ(Shown(0), materials[0]) << "no from-model output";

    EXPECT_EQ(GetObjectMaterials(nullptr, &array, &count), E_INVALIDARG);
    EXPECT_EQ(GetObjectMaterials(object, nullptr, &count), E_INVALIDARG);
    EXPECT_EQ(GetModelMaterialCount(nullptr, &count), E_INVALIDARG);
    EXPECT_EQ(GetModelMaterial(nullptr, 0, &m), E_INVALIDARG);
    EXPECT_EQ(GetObjectMaterial(object, 0, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(MaterialSlots, SettingSlots) {
    Material_* m = materials[3];
    EXPECT_EQ(SetObjectMaterial(object, 2, m), S_OK) << "the last slot";
    EXPECT_EQ(Shown(2), m);
    EXPECT_EQ(SetObjectMaterial(object, 3, m), E_FAIL) << "the part count";
    EXPECT_EQ(SetObjectMaterial(object, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(SetObjectMaterial(nullptr, 0, m), E_INVALIDARG);
    EXPECT_EQ(model->parts[2].material, materials[1]) << "the model keeps its material";

    // With this model, id 1 reaches slot 1 and leaves slot 0 alone; id 3 matches nothing and
    // fails.
    EXPECT_EQ(SetObjectMaterialById(object, 1, materials[2]), S_OK);
    EXPECT_EQ(Shown(1), materials[2]);
    EXPECT_EQ(Shown(0), materials[0]);
    EXPECT_EQ(SetObjectMaterialById(object, 3, m), E_FAIL);

    // 99 is not a part of the model. It is passed over and the call still succeeds, with parts 0
    // and 2 set.
    const int32_t parts[] = {0, 2, 99};
    EXPECT_EQ(SetObjectPartsMaterial(object, m, parts, 3), S_OK);
    EXPECT_EQ(Shown(0), m);
    EXPECT_EQ(Shown(2), m);
    EXPECT_EQ(Shown(1), materials[2]);
    // The group words are written to the model's parts, not to the object, so other objects of the
    // same model would see them too. Parts 0 and 2 get the same pair, while part 1 was not listed
    // and keeps -1.
    EXPECT_NE(model->parts[0].groupWords[0], -1) << "the listed parts share group words";
    EXPECT_EQ(model->parts[0].groupWords[0], model->parts[2].groupWords[0]);
    EXPECT_EQ(model->parts[0].groupWords[1], model->parts[2].groupWords[1]);
    EXPECT_EQ(model->parts[1].groupWords[0], -1);
    EXPECT_EQ(SetObjectPartsMaterial(object, nullptr, parts, 2), E_INVALIDARG);
    EXPECT_EQ(SetObjectPartsMaterial(object, m, nullptr, 2), E_INVALIDARG);
}

TEST_F(MaterialSlots, ReplacingSharesOneCopy) {
    // Slots 1 and 2 show the model's material 1; slot 0 shows material 0.
    EXPECT_EQ(ReplaceObjectMaterial(object, materials[1], materials[3]), S_OK);
    // Starts at 1, so the 0 below shows that the slot now has a material of the object's own.
    BYTE fromModel = 1;
    Material_* first = Shown(1, &fromModel);
    EXPECT_EQ(fromModel, 0);
    EXPECT_NE(first, materials[1]);
    EXPECT_EQ(Shown(2), first) << "later slots share the first copy";
    EXPECT_EQ(Shown(0), materials[0]);
    EXPECT_EQ(ReplaceObjectMaterial(nullptr, materials[1], materials[3]), E_INVALIDARG);
    EXPECT_EQ(ReplaceObjectMaterial(object, nullptr, materials[3]), E_INVALIDARG);
}

} // namespace

namespace {

// The texture of an index goes onto the parts of that index, each through its own copy of the
// material it shows; the model and the other parts keep theirs.
TEST_F(MaterialSlots, ATextureByIndexGoesOntoThePartsOfThatIndex) {
    // The first group word is the index the entry looks for. Parts 0 and 2 get index 4 although
    // they use different materials, so the match cannot be by material.
    model->parts[0].groupWords[0] = 4;
    model->parts[1].groupWords[0] = -1;
    model->parts[2].groupWords[0] = 4;
    Texture_* texture = nullptr;
    ASSERT_EQ(CreateColorTexture(RGB(200, 30, 30), &texture, nullptr), S_OK);
    EXPECT_EQ(ObjectSetTextureByIndex(object, 4, texture), S_OK);
    for (DWORD slot : {0u, 2u}) {
        Material_* shown = Shown(slot);
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown, model->parts[slot].material) << slot;
        EXPECT_EQ(shown->colorTexture, texture) << slot;
        // Under a colour texture the diffuse colour is white.
        EXPECT_FLOAT_EQ(shown->d3dMaterial.Diffuse.g, 1.0f);
        // The white is only for drawing. The base colour keeps its 0.5, and that is what returns
        // when the texture is taken away below.
        EXPECT_FLOAT_EQ(shown->baseDiffuse.g, 0.5f);
    }
    EXPECT_EQ(Shown(1), materials[1]);
    // Only the object's copy was given the texture, so other objects of this model are not
    // affected.
    EXPECT_EQ(model->parts[0].material->colorTexture, nullptr);
    // A null texture takes the texture away again; an index no part has changes nothing.
    EXPECT_EQ(ObjectSetTextureByIndex(object, 4, nullptr), S_OK);
    EXPECT_EQ(Shown(0)->colorTexture, nullptr);
    EXPECT_FLOAT_EQ(Shown(0)->d3dMaterial.Diffuse.g, 0.5f);
    EXPECT_EQ(ObjectSetTextureByIndex(object, 5, texture), E_FAIL);
    // Part 1 holds -1 in its group word. The entry refuses -1 as an argument instead of matching
    // it with such parts.
    EXPECT_EQ(ObjectSetTextureByIndex(object, -1, texture), E_INVALIDARG);
    EXPECT_EQ(ObjectSetTextureByIndex(nullptr, 4, texture), E_INVALIDARG);
    QVReleaseTexture(&texture);
}

// A material whose colour texture cannot be found draws as a textured one would (white under the
// texture, unless it keeps its diffuse colour), keeps the name in its record and tells it.
TEST_F(MaterialSlots, AMissingColourTextureLeavesTheColourUnderTheTexture) {
    // The record's diffuse is black, so the red channel tells the cases apart: 1 means white under
    // the missing texture, 0 means the black was kept.
    struct Case {
        BYTE keepDiffuse;
        float shown;
    } const cases[] = {{0, 1.0f}, {1, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepDiffuse);
        MaterialRecord record{};
        record.diffuse = {0, 0, 0, 1};
        record.keepDiffuse = c.keepDiffuse;
        char name[] = "no such folder/brick.png";
        // The record only borrows this local array, so the test clears the pointer again and does
        // not free the name through the record.
        record.colorTextureName = name;
        Material_* material = nullptr;
        // A texture that cannot be found does not make creation fail; the material exists and
        // reports the name afterwards.
        ASSERT_EQ(CreateMaterialFromRecord(&record, &material), S_OK);
        record.colorTextureName = nullptr;
        EXPECT_EQ(material->colorTexture, nullptr);
        EXPECT_FLOAT_EQ(material->d3dMaterial.Diffuse.r, c.shown);
        std::string missing;
        // S_OK means a texture is missing and S_FALSE means none is. Both count as success for
        // SUCCEEDED, so callers have to compare the exact code.
        EXPECT_EQ(GetMaterialMissingTexture(material, &missing), S_OK);
        EXPECT_EQ(missing, name);
        // The record and a copy keep the name.
        MaterialRecord* back = nullptr;
        ASSERT_EQ(GetMaterialRecord(material, &back), S_OK);
        ASSERT_NE(back->colorTextureName, nullptr);
        EXPECT_STREQ(back->colorTextureName, name);
        // The record came from GetMaterialRecord with its own name string and goes back through
        // the matching free function.
        FreeMaterialRecord(&back);
        Material_* copy = material->Clone();
        EXPECT_EQ(GetMaterialMissingTexture(copy, &missing), S_OK);
        EXPECT_FLOAT_EQ(copy->d3dMaterial.Diffuse.r, c.shown);
        // Given a texture, nothing is missing any more.
        Texture_* texture = nullptr;
        ASSERT_EQ(CreateColorTexture(RGB(10, 20, 30), &texture, nullptr), S_OK);
        // Only the copy gets a texture. Setting it drops the remembered name, so the answer
        // changes from S_OK to S_FALSE and the string comes back empty.
        SetMaterialColorTexture(copy, texture);
        EXPECT_EQ(GetMaterialMissingTexture(copy, &missing), S_FALSE);
        EXPECT_TRUE(missing.empty());
        QVReleaseTexture(&texture);
        QVReleaseMaterial(&copy);
        QVReleaseMaterial(&material);
    }
    Material_* plain = nullptr;
    ASSERT_EQ(CreateColorMaterial(0.2f, 0.2f, 0.2f, 1, &plain), S_OK);
    // Starts non-empty to show that the entry clears the string when there is nothing to report.
    std::string missing = "x";
    EXPECT_EQ(GetMaterialMissingTexture(plain, &missing), S_FALSE);
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(GetMaterialMissingTexture(nullptr, &missing), E_INVALIDARG);
    QVReleaseMaterial(&plain);
}

} // namespace
