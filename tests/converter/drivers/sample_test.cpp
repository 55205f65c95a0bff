// The shipped sample: the house loads as a COLLADA model with both of its textures.
#include "cli/convert/convert_programs.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/texture.h"
#include "formats/collada/collada_model.h"
#include "formats/p3d/p3d_statistics.h"
#include "platform/com/objbase.h"
#include "tests/converter/drivers/object_file_check.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

// The COLLADA reader's DOM is a COM object.
class SampleTest : public wq5test::ComEngineTest {};

TEST_F(SampleTest, TheHouseHasFourteenTrianglesInATexturedWallAndRoofPart) {
    const std::filesystem::path folder = std::filesystem::path(WQ5_SAMPLES_DIR) / "house";
    const std::string document = wq5test::ReadFileBytes(folder / "house.dae");
    ASSERT_FALSE(document.empty());
    // The reader gets the document as bytes in memory, without a path, so the folder of its
    // textures has to be set before the load.
    ASSERT_EQ(SetCurrentTextureFolder(folder.string().c_str()), S_OK);
    Model_* model = nullptr;
    ASSERT_EQ(LoadColladaModel(reinterpret_cast<const BYTE*>(document.data()),
                               static_cast<DWORD>(document.size()), &model),
              S_OK);
    ASSERT_NE(model, nullptr);
    ModelStatistics statistics{};
    ASSERT_EQ(model->GetStatistics(&statistics, nullptr), S_OK);
    // 14 is the sum of the two parts checked below, 10 and 4.
    EXPECT_EQ(statistics.faceCount, 14u);
    // An assertion, because the lines below index parts 0 and 1.
    ASSERT_EQ(model->PartCount(), 2);
    EXPECT_EQ(model->parts[0].triangleCount, 10u);
    EXPECT_EQ(model->parts[1].triangleCount, 4u);
    for (int part = 0; part < 2; ++part) {
        Material_* material = model->GetPartMaterial(part);
        ASSERT_NE(material, nullptr) << part;
        EXPECT_NE(material->GetColorTexture(), nullptr) << part;
        // The material obtained for a part is released in the same pass, before the model is
        // released at the end.
        QVReleaseMaterial(&material);
    }
    QVReleaseModel(&model);
}

TEST(SampleConversionTest, WQ5ConvertObjectWritesTheHouseBesideItsDocument) {
    // Locals are destroyed in reverse order, so the stopper's destructor runs last, also when an
    // assertion leaves the test early.
    wq5test::EngineStopper stopper;
    wq5test::TempDir dir;
    for (const char* file : {"house.dae", "brick.png", "roof.png"})
        std::filesystem::copy_file(std::filesystem::path(WQ5_SAMPLES_DIR) / "house" / file,
                                   dir.path() / file);
    const std::string source = (dir.path() / "house.dae").string();
    // No target is passed, so the object is expected beside the source under the same stem,
    // house.z3q. The count given to RunConvertObject has to match this array.
    const char* argv[] = {"WQ5ConvertObject", source.c_str(), "/S:30"};
    std::ostringstream out;
    ASSERT_EQ(RunConvertObject(3, argv, "WQ5ConvertObject", out, &ConvertObjectFromConsole), 0);
    EXPECT_EQ(out.str(), "");
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    const wq5test::ObjectFileCheck check = wq5test::CheckObjectFile(dir.path() / "house.z3q");
    EXPECT_TRUE(check.whole);
    EXPECT_EQ(check.objects, 1);
    // The same 14 triangles as in the loaded model, now counted in the written file.
    EXPECT_EQ(check.triangles, 14);
}

// A texture file holding a JPEG-2000 code stream (the form object files embed textures in) is
// read as that picture and written with the object, not left out without a word.
TEST(SampleConversionTest, AJpeg2000TextureFileIsWrittenWithTheObject) {
    wq5test::EngineStopper stopper;
    wq5test::TempDir dir;
    // brick.png is left out on purpose: a brick texture in the result can then only come from
    // brick.j2k.
    for (const char* file : {"house.dae", "roof.png"})
        std::filesystem::copy_file(std::filesystem::path(WQ5_SAMPLES_DIR) / "house" / file,
                                   dir.path() / file);
    std::filesystem::copy_file(std::filesystem::path(WQ5_SOURCE_DIR) / "fuzz/corpus/fuzz_jpeg2000/lossy_48",
                               dir.path() / "brick.j2k");
    std::string document = wq5test::ReadFileBytes(dir.path() / "house.dae");
    // Both names are 9 characters long, and only the first occurrence is replaced. If the document
    // did not name brick.png, find would answer npos and replace would throw.
    document.replace(document.find("brick.png"), 9, "brick.j2k");
    dir.write("house.dae", document);
    const std::string source = (dir.path() / "house.dae").string();
    const char* argv[] = {"WQ5ConvertObject", source.c_str()};
    std::ostringstream out;
    ASSERT_EQ(RunConvertObject(2, argv, "WQ5ConvertObject", out, &ConvertObjectFromConsole), 0);
    P3DStatistics statistics{};
    ASSERT_EQ(P3DGetStatistics((dir.path() / "house.z3q").string().c_str(), kObjectFileFormats, &statistics),
              S_OK);
    std::vector<std::string> textures;
    // Name and size are joined into one text such as "BRICK.J2K 48x48", so one search checks both.
    // The texts are copies and outlive the statistics freed below.
    for (INT i = 0; i < statistics.textureCount; ++i)
        textures.push_back(statistics.textures[i].name + " " + std::to_string(statistics.textures[i].width) +
                           "x" + std::to_string(statistics.textures[i].height));
    P3DFreeStatistics(&statistics);
    // Sorting puts the brick at index 0 whatever order the file stores its textures in.
    std::sort(textures.begin(), textures.end());
    ASSERT_EQ(textures.size(), 2u) << "the brick texture is written too";
    EXPECT_NE(textures[0].find("BRICK.J2K 48x48"), std::string::npos) << textures[0];
}

} // namespace
