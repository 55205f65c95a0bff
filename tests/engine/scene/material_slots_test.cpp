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
    void SetUp() override {
        EngineTest::SetUp();
        for (Material_*& m : materials)
            ASSERT_EQ(CreateColorMaterial(0.5f, 0.5f, 0.5f, 1, &m), S_OK);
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
        QVReleaseObject(&object);
        QVReleaseModel(&model);
        for (Material_*& m : materials)
            QVReleaseMaterial(&m);
        EngineTest::TearDown();
    }
    Material_* Shown(DWORD slot, BYTE* fromModel = nullptr) {
        Material_* m = nullptr;
        EXPECT_EQ(GetObjectMaterial(object, slot, &m, fromModel), S_OK);
        if (m) m->Release();
        return m;
    }
    Material_* materials[4] = {};
    Model_* model = nullptr;
    Object_* object = nullptr;
};

TEST_F(MaterialSlots, ReadingSlots) {
    DWORD count = 0;
    ASSERT_EQ(GetModelMaterialCount(model, &count), S_OK);
    EXPECT_EQ(count, 3u);
    Material_* m = materials[0];
    EXPECT_EQ(GetModelMaterial(model, 3, &m), E_FAIL);
    EXPECT_EQ(m, nullptr);
    ASSERT_EQ(GetModelMaterial(model, 2, &m), S_OK);
    EXPECT_EQ(m, materials[1]);
    const LONG held = materials[1]->refCount;
    QVReleaseMaterial(&m);
    EXPECT_EQ(materials[1]->refCount, held - 1) << "the entry added one reference";

    ASSERT_EQ(SetObjectMaterial(object, 1, materials[2]), S_OK);
    Material_** array = nullptr;
    ASSERT_EQ(GetObjectMaterials(object, &array, &count), S_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(array[0], materials[0]);
    EXPECT_EQ(array[1], materials[2]) << "the object's own";
    EXPECT_EQ(array[2], materials[1]);
    const LONG own = materials[2]->refCount;
    ReleasePartArray(&array, count);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(materials[2]->refCount, own - 1);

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

    EXPECT_EQ(SetObjectMaterialById(object, 1, materials[2]), S_OK);
    EXPECT_EQ(Shown(1), materials[2]);
    EXPECT_EQ(Shown(0), materials[0]);
    EXPECT_EQ(SetObjectMaterialById(object, 3, m), E_FAIL);

    const int32_t parts[] = {0, 2, 99};
    EXPECT_EQ(SetObjectPartsMaterial(object, m, parts, 3), S_OK);
    EXPECT_EQ(Shown(0), m);
    EXPECT_EQ(Shown(2), m);
    EXPECT_EQ(Shown(1), materials[2]);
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
