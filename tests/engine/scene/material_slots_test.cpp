#include "engine/scene/material_slots.h"

#include "engine/scene/loader_api.h"
#include "engine/scene/material_entries.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A model and an object reduced to their slots.
struct FakeModel {
    std::vector<Material_*> materials;
    std::vector<uint32_t> partIndices;
};
struct FakeObject {
    FakeModel* model = nullptr;
    std::vector<Material_*> own; // null: the model's
    std::vector<std::pair<Material_*, DWORD>> assigned;
    std::vector<uint32_t> listed;
    std::pair<Material_*, Material_*> replaced{};
};

struct FakeSlots {
    using Model = FakeModel;
    using Object = FakeObject;
    static DWORD PartCount(const Model& m) { return static_cast<DWORD>(m.materials.size()); }
    static uint32_t PartIndex(const Model& m, DWORD part) { return m.partIndices[part]; }
    static Material_* PartMaterial(Model& m, DWORD part) {
        if (m.materials[part]) m.materials[part]->AddRef();
        return m.materials[part];
    }
    static Model* ModelOf(const Object& o) { return o.model; }
    static Material_* SlotMaterial(Object& o, DWORD slot, BYTE* fromModel) {
        Material_* own = slot < o.own.size() ? o.own[slot] : nullptr;
        if (fromModel) *fromModel = own ? 0 : 1;
        if (!own) return PartMaterial(*o.model, slot);
        own->AddRef();
        return own;
    }
    static HRESULT SetSlotMaterial(Object& o, Material_* m, DWORD slot) {
        o.assigned.emplace_back(m, slot);
        return S_OK;
    }
    static HRESULT SetPartsMaterial(Object& o, Material_*, const uint32_t* parts, DWORD count) {
        o.listed.assign(parts, parts + count);
        return S_OK;
    }
    static HRESULT ReplaceMaterial(Object& o, Material_* old, Material_* fresh) {
        o.replaced = {old, fresh};
        return S_OK;
    }
};
using Entries = MaterialSlotEntries<FakeSlots>;

class MaterialSlots : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (Material_*& m : materials)
            ASSERT_EQ(CreateColorMaterial(0.5f, 0.5f, 0.5f, 1, &m), S_OK);
        model.materials = {materials[0], materials[1], materials[1]};
        model.partIndices = {0, 2, 2};
        object.model = &model;
        object.own = {nullptr, materials[2]};
    }
    void TearDown() override {
        for (Material_*& m : materials)
            QVReleaseMaterial(&m);
        EngineTest::TearDown();
    }
    Material_* materials[3] = {};
    FakeModel model;
    FakeObject object;
};

TEST_F(MaterialSlots, ReadingSlots) {
    DWORD count = 0;
    ASSERT_EQ(Entries::GetModelMaterialCount(&model, &count), S_OK);
    EXPECT_EQ(count, 3u);
    Material_* m = nullptr;
    EXPECT_EQ(Entries::GetModelMaterial(&model, 3, &m), E_FAIL);
    ASSERT_EQ(Entries::GetModelMaterial(&model, 2, &m), S_OK);
    EXPECT_EQ(m, materials[1]);
    EXPECT_EQ(materials[1]->refCount, 2);
    QVReleaseMaterial(&m);

    Material_** array = nullptr;
    ASSERT_EQ(Entries::GetObjectMaterials(&object, &array, &count), S_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(array[0], materials[0]);
    EXPECT_EQ(array[1], materials[2]) << "the object's own";
    EXPECT_EQ(array[2], materials[1]);
    EXPECT_EQ(materials[2]->refCount, 2);
    ReleasePartArray(&array, count);
    EXPECT_EQ(materials[2]->refCount, 1);

    BYTE fromModel = 7;
    EXPECT_EQ(Entries::GetObjectMaterial(&object, 3, &m, &fromModel), E_FAIL);
    EXPECT_EQ(m, nullptr);
    ASSERT_EQ(Entries::GetObjectMaterial(&object, 1, &m, &fromModel), S_OK);
    EXPECT_EQ(fromModel, 0);
    QVReleaseMaterial(&m);
    ASSERT_EQ(Entries::GetObjectMaterial(&object, 0, &m, nullptr), S_OK);
    QVReleaseMaterial(&m);

    FakeObject bare;
    ASSERT_EQ(Entries::GetObjectMaterials(&bare, &array, &count), S_OK);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Entries::GetObjectMaterials(nullptr, &array, &count), E_INVALIDARG);
    EXPECT_EQ(Entries::GetModelMaterialCount(nullptr, &count), E_INVALIDARG);
}

TEST_F(MaterialSlots, SettingSlots) {
    Material_* m = materials[0];
    EXPECT_EQ(Entries::SetObjectMaterial(&object, 2, m), S_OK) << "the last slot";
    EXPECT_EQ(Entries::SetObjectMaterial(&object, 3, m), E_FAIL) << "the part count";
    EXPECT_EQ(Entries::SetObjectMaterial(&object, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(object.assigned, (std::vector<std::pair<Material_*, DWORD>>{{m, 2}}));

    object.assigned.clear();
    EXPECT_EQ(Entries::SetObjectMaterialById(&object, 2, m), S_OK);
    EXPECT_EQ(object.assigned, (std::vector<std::pair<Material_*, DWORD>>{{m, 1}, {m, 2}}))
        << "every part of index 2";
    EXPECT_EQ(Entries::SetObjectMaterialById(&object, 3, m), E_FAIL);

    const uint32_t parts[] = {0, 2};
    EXPECT_EQ(Entries::SetObjectPartsMaterial(&object, m, parts, 2), S_OK);
    EXPECT_EQ(object.listed, (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(Entries::SetObjectPartsMaterial(&object, nullptr, parts, 2), E_INVALIDARG);
    EXPECT_EQ(Entries::SetObjectPartsMaterial(&object, m, nullptr, 2), E_INVALIDARG);

    EXPECT_EQ(Entries::ReplaceObjectMaterial(&object, materials[1], m), S_OK);
    EXPECT_EQ(object.replaced, std::make_pair(materials[1], m));
    EXPECT_EQ(Entries::ReplaceObjectMaterial(nullptr, materials[1], m), E_INVALIDARG);
}

} // namespace
