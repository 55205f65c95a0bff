// The shipped sample: the house loads as a COLLADA model with both of its textures.
#include "cli/convert/convert_programs.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/texture.h"
#include "formats/collada/collada_model.h"
#include "platform/com/objbase.h"
#include "tests/converter/drivers/object_file_check.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

class SampleTest : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(CoInitialize(nullptr), S_OK); // the COLLADA reader's DOM
    }
    void TearDown() override {
        CoUninitialize();
        EngineTest::TearDown();
    }
};

TEST_F(SampleTest, TheHouseHasFourteenTrianglesInATexturedWallAndRoofPart) {
    const std::filesystem::path folder = std::filesystem::path(WQ5_SAMPLES_DIR) / "house";
    const std::string document = wq5test::ReadFileBytes(folder / "house.dae");
    ASSERT_FALSE(document.empty());
    ASSERT_EQ(SetCurrentTextureFolder(folder.string().c_str()), S_OK);
    Model_* model = nullptr;
    ASSERT_EQ(LoadColladaModel(reinterpret_cast<const BYTE*>(document.data()),
                               static_cast<DWORD>(document.size()), &model),
              S_OK);
    ASSERT_NE(model, nullptr);
    ModelStatistics statistics{};
    ASSERT_EQ(model->GetStatistics(&statistics, nullptr), S_OK);
    EXPECT_EQ(statistics.faceCount, 14u);
    ASSERT_EQ(model->PartCount(), 2);
    EXPECT_EQ(model->parts[0].triangleCount, 10u);
    EXPECT_EQ(model->parts[1].triangleCount, 4u);
    for (int part = 0; part < 2; ++part) {
        Material_* material = model->GetPartMaterial(part);
        ASSERT_NE(material, nullptr) << part;
        EXPECT_NE(material->GetColorTexture(), nullptr) << part;
        QVReleaseMaterial(&material);
    }
    QVReleaseModel(&model);
}

TEST(SampleConversionTest, WQ5ConvertObjectWritesTheHouseBesideItsDocument) {
    wq5test::EngineStopper stopper;
    wq5test::TempDir dir;
    for (const char* file : {"house.dae", "brick.png", "roof.png"})
        std::filesystem::copy_file(std::filesystem::path(WQ5_SAMPLES_DIR) / "house" / file,
                                   dir.path() / file);
    const std::string source = (dir.path() / "house.dae").string();
    const char* argv[] = {"WQ5ConvertObject", source.c_str(), "/S:30"};
    std::ostringstream out;
    ASSERT_EQ(RunConvertObject(3, argv, "WQ5ConvertObject", out, &ConvertObjectFromConsole), 0);
    EXPECT_EQ(out.str(), "");
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    const wq5test::ObjectFileCheck check = wq5test::CheckObjectFile(dir.path() / "house.z3q");
    EXPECT_TRUE(check.whole);
    EXPECT_EQ(check.objects, 1);
    EXPECT_EQ(check.triangles, 14);
}

} // namespace
