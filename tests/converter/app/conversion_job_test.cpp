// The conversion job's lists and light slots: the copies are objects of their own, and the light
// slot records give each slot a light on both copies, typed 2 until the light commands say more.
#include "converter/app/conversion_job.h"

#include "engine/scene/light.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/model.h"
#include "platform/com/objbase.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

} // namespace
