// Debian's assimp test models (when the package is installed): every model the importers load is
// written as a container and read back with its triangles and, within quantisation, its box.
#include "tests/formats/importers/importer_fixture.h"

#include "engine/scene/model_api.h"
#include "formats/wq5/container_writer.h"
#include "formats/wq5/wq5_dump.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using namespace wq5test;

// Deleter for unique_ptr. QVReleaseObject wants the address of a pointer, so it gets that of the
// parameter o, and the unique_ptr's own pointer is not touched.
struct ObjectReleaser {
    void operator()(Object_* o) const { QVReleaseObject(&o); }
};

class RealContainers : public ImporterTest {};

TEST_F(RealContainers, AssimpTestModelsRoundTrip) {
    const fs::path folder = AssimpModelFolder();
    if (folder.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && IsAssimpImportKind(e.path())) files.push_back(e.path());
    // Directory iteration has no fixed order; sorting makes the loads and the printed lines come
    // in the same order on each run.
    std::sort(files.begin(), files.end());
    TempDir dir;
    const fs::path target = dir.path() / "model.wq5";
    size_t written = 0;
    bool sawDuck = false;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        Model_* loaded = nullptr;
        // A model that does not load is passed over, not failed, since the writer is what is
        // tested here. The count of written files at the end catches a run in which nearly
        // everything was passed over.
        if (FAILED(LoadModelEx(file.string().c_str(), 0, 1, 0, &loaded, 1, 1)) || !loaded) continue;
        ModelPtr model(loaded);
        const UINT triangles = TriangleCount(*model);
        if (triangles == 0) continue;
        Object_* placed = nullptr;
        ASSERT_EQ(CreateObject(model.get(), &placed, nullptr), S_OK);
        // Declared after model, so it is destroyed first and the object goes before the model it
        // was made from.
        std::unique_ptr<Object_, ObjectReleaser> object(placed);
        D3DXVECTOR3 minimum, maximum;
        object->GetWorldBoundingBox(&minimum, &maximum);
        const HRESULT hr =
            WriteObjectContainer(target.string().c_str(), "model", &placed, 1, TRUE, nullptr, 0, nullptr);
        std::cout << "hr=0x" << std::hex << static_cast<uint32_t>(hr) << std::dec
                  << " triangles=" << triangles << " " << fs::relative(file, folder).string() << "\n";
        EXPECT_EQ(hr, S_OK);
        if (FAILED(hr)) continue;
        ++written;
        Model_* back = nullptr;
        ASSERT_EQ(LoadModelEx(target.string().c_str(), 0, 0, 0, &back, 1, 1), S_OK);
        ASSERT_NE(back, nullptr);
        ModelPtr read(back);
        EXPECT_EQ(TriangleCount(*read), triangles);
        D3DXVECTOR3 readMin, readMax;
        ASSERT_EQ(ModelGetBoundingBox(read.get(), &readMin, &readMax), S_OK);
        // Edge lengths are compared, not corners, so the result does not depend on where the box
        // lies.
        const float in[3] = {maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z};
        const float out[3] = {readMax.x - readMin.x, readMax.y - readMin.y, readMax.z - readMin.z};
        // The tolerance grows with the edge: for a length of 100 it is about 0.0061 + 0.0010 =
        // 0.0071. A flat model with an edge of 0 still gets 0.00001.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], in[k], 2 * in[k] / 32767 + 1e-5f * (1 + in[k])) << "axis " << k;
        if (file.filename() == "duck.dae") {
            sawDuck = true;
            const std::string bytes = ReadFileBytes(target);
            const Wq5Listing listing = ReadWq5Listing(
                platform::base::ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            ASSERT_TRUE(listing.whole) << listing.problem;
            EXPECT_FALSE(listing.textures.empty()) << "the duck keeps its texture in the table";
        }
    }
    // At least eleven files must have been written, so a run that skips nearly all models cannot
    // pass.
    EXPECT_GT(written, 10u);
    EXPECT_TRUE(sawDuck);
}

} // namespace
