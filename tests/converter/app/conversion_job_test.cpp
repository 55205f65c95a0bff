// The conversion job's lists and light slots: the copies are objects of their own, and the light
// slot records give each slot a light on both copies, typed 2 until the light commands say more.
#include "converter/app/conversion_job.h"

#include "converter/drivers/object_file_format.h"
#include "engine/render/model_entries.h"
#include "formats/p3d/codec/p3d_encoder.h"
#include "formats/p3d/codec/p3d_write_params.h"
#include "tests/support/temp_dir.h"

#include "engine/scene/light.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/model.h"
#include "platform/com/objbase.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kHouse = (std::filesystem::path(WQ5_SAMPLES_DIR) / "house" / "house.dae").string();

class ConversionJobTest : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        InvalidateLoaderKind(kLoaderKindModel);
    }
    void TearDown() override {
        CoUninitialize();
        EngineTest::TearDown();
    }
};

TEST_F(ConversionJobTest, TheCopiesAreObjectsOfTheirOwnOfTheSameModel) {
    Cwq5ConversionJob job(kHouse, nullptr);
    ASSERT_TRUE(job.IsLoaded());
    EXPECT_EQ(job.GetMaterialFilePath(), kHouse + ".matfile");
    const Object_* loaded = job.GetLoadedList().Objects()[0].Get();
    const Object_* written = job.GetWrittenList().Objects()[0].Get();
    const Object_* displayed = job.GetDisplayedList().Objects()[0].Get();
    EXPECT_NE(loaded, written);
    EXPECT_NE(loaded, displayed);
    EXPECT_NE(written, displayed);
    EXPECT_EQ(written->model, loaded->model);
    EXPECT_EQ(job.HasLightSets(), nullptr);
    EXPECT_FALSE(Cwq5ConversionJob("/no/such/file.dae", nullptr).IsLoaded());
}

TEST_F(ConversionJobTest, EveryLightSlotGetsALightOnBothCopiesAndTheMaskFiltersByType) {
    Cwq5ConversionJob job(kHouse, nullptr);
    ASSERT_TRUE(job.IsLoaded());
    Model_* model = job.GetDisplayedList().Objects()[0].Get()->model;
    model->points.push_back(ModelPoint{{1, 2, 3}, {0, 0, 0}, 1});
    model->points.push_back(ModelPoint{{-1, 0, 4}, {0, 0, 0}, 1});

    EXPECT_EQ(job.GetLights(2).size(), 2u);
    Light_* first = nullptr;
    uint32_t type = 0;
    ASSERT_TRUE(job.GetLight(0, &first, &type));
    EXPECT_EQ(type, 2u);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->desc.light.Position.x, 1.0f);
    EXPECT_FLOAT_EQ(first->desc.light.Position.z, 3.0f);
    EXPECT_FALSE(job.GetLight(2, nullptr, nullptr));
    EXPECT_FALSE(job.SetLightType(2, 4));

    // The written object has a light of its own in the slot.
    qornvis::qvhLightWrapper writtenLight;
    ASSERT_TRUE(job.GetWrittenList().Objects()[0].GetLight(0, writtenLight));
    ASSERT_NE(writtenLight.Get(), nullptr);
    EXPECT_NE(writtenLight.Get(), first);

    ASSERT_TRUE(job.SetLightType(1, 4));
    EXPECT_EQ(job.GetLights(4).size(), 1u);
    EXPECT_EQ(job.GetLights(2).size(), 1u);
    EXPECT_TRUE(job.GetLights(1).empty());
    EXPECT_EQ(job.GetLights(6).size(), 2u);
}

// Writes the objects as an object file, with the light sets when given.
void WriteObjectFile(const std::string& path, std::vector<Object_*> objects,
                     const std::vector<LightList>* sets) {
    P3DWriteParams params;
    InitP3DWriteParams(&params);
    if (sets) {
        params.valid |= kP3DValidLightSets;
        params.lightSets = sets;
    }
    BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_EQ(P3DEncode(objects.data(), static_cast<DWORD>(objects.size()), &params, &data, &size, nullptr,
                        &kObjectFileFormat.format),
              S_OK);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    P3DBuffer buffer{data, size};
    FreeP3DBuffer(&buffer, size);
}

float PlacedX(const qornvis::CQVLoadedObjects& list, size_t index) {
    D3DXMATRIX world;
    ObjectGetTransform(list.Objects()[index].Get(), &world);
    return world._41;
}

// An object file's light sets reach the job (the importers' files have none), and a single model
// is shown and written at its base while several keep where the file put them.
TEST_F(ConversionJobTest, ObjectFilesGiveTheirLightSetsAndASingleModelStandsAtItsBase) {
    wq5test::TempDir dir;
    qornvis::qvhObjectWrapper house(kHouse.c_str(), nullptr);
    ASSERT_TRUE(house.IsValid());
    Object_* moved = house.Get()->Clone();
    Object_* still = house.Get()->Clone();
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, 10, 0, 0);
    ASSERT_EQ(ObjectSetTransform(moved, &shift), S_OK);
    D3DXMATRIX placed;
    ObjectGetTransform(moved, &placed);
    ASSERT_FLOAT_EQ(placed._41, 10.0f);
    LightDesc desc;
    InitLightDesc(&desc);
    Light_* light = nullptr;
    ASSERT_EQ(CreateLight(&desc, &light), S_OK);
    const std::vector<LightList> sets = {{light}};
    const std::string one = (dir.path() / "one.z3q").string(), two = (dir.path() / "two.z3q").string();
    WriteObjectFile(one, {moved}, &sets);
    WriteObjectFile(two, {moved, still}, nullptr);
    QVReleaseObject(&moved);
    QVReleaseObject(&still);
    QVReleaseLight(&light);

    {
        Cwq5ConversionJob job(one, nullptr);
        ASSERT_TRUE(job.IsLoaded());
        ASSERT_NE(job.HasLightSets(), nullptr);
        ASSERT_EQ(job.HasLightSets()->size(), 1u);
        ASSERT_EQ((*job.HasLightSets())[0].size(), 1u);
        EXPECT_NE((*job.HasLightSets())[0][0], nullptr);
        for (const qornvis::CQVLoadedObjects* list :
             {&job.GetLoadedList(), &job.GetWrittenList(), &job.GetDisplayedList()})
            EXPECT_FLOAT_EQ(PlacedX(*list, 0), 0.0f);
    }
    {
        Cwq5ConversionJob job(two, nullptr);
        ASSERT_TRUE(job.IsLoaded());
        EXPECT_EQ(job.HasLightSets(), nullptr);
        ASSERT_EQ(job.GetWrittenList().Objects().size(), 2u);
        EXPECT_FLOAT_EQ(PlacedX(job.GetWrittenList(), 0), 10.0f);
        EXPECT_FLOAT_EQ(PlacedX(job.GetDisplayedList(), 0), 10.0f);
        EXPECT_FLOAT_EQ(PlacedX(job.GetWrittenList(), 1), 0.0f);
    }
}

} // namespace
