// Every COLLADA file of Debian's assimp test models (when the package is installed) loads or is
// refused cleanly; the triangle counts are recorded and, where assimp's own tool is installed too,
// compared with what it reports.
#include "formats/collada/collada_loader.h"
#include "formats/collada/collada_model.h"
#include "formats/collada/collada_root.h"

#include "engine/scene/model.h"
#include "tests/support/assimp_tool.h"
#include "tests/support/engine_fixture.h"

#include "collada_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;

fs::path ModelFolder() {
    for (const char* folder : {"/usr/share/assimp/models", "/usr/share/assimp-testmodels"})
        if (fs::is_directory(folder)) return folder;
    return {};
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<fs::path> ColladaFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string ext = Lower(e.path().extension().string());
        if (e.is_regular_file() && (ext == ".dae" || ext == ".zae" || ext == ".kmz"))
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Result {
    HRESULT hr = E_FAIL;
    size_t triangles = 0;
    size_t parts = 0;
    double seconds = 0;
};

// The document bytes: the file itself, or the COLLADA member of an archive.
std::string DocumentBytes(const fs::path& file) {
    const std::string ext = Lower(file.extension().string());
    if (ext == ".dae") {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CColladaLoadContext context(file.string().c_str(), nullptr);
    std::string reference;
    context.GetModelReference(reference);
    const std::string member = reference.substr(reference.find('*', 3) + 1);
    const int index = context.FindMember(member);
    if (!context.IsValid() || index < 0) return {};
    const CZipArchiveReader& zip = context.Archive();
    if (zip.IsDeflated(index)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        if (!zip.ExtractMember(index, &data, &size)) return {};
        std::string bytes(reinterpret_cast<const char*>(data), size);
        delete[] data;
        return bytes;
    }
    const BYTE* data = nullptr;
    DWORD size = 0;
    zip.GetStoredMember(index, &data, &size);
    return std::string(reinterpret_cast<const char*>(data), size);
}

Result LoadFile(const fs::path& file) {
    Result r;
    const std::string bytes = DocumentBytes(file);
    const auto start = std::chrono::steady_clock::now();
    ColladaSceneOutput out;
    r.hr = bytes.empty() ? E_FAIL
                         : LoadColladaGeometry(reinterpret_cast<const BYTE*>(bytes.data()),
                                               static_cast<DWORD>(bytes.size()), out);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.hr == S_OK) {
        r.triangles = out.indices.size() / 3;
        r.parts = out.parts.size();
        for (uint32_t index : out.indices)
            EXPECT_LT(index, out.vertices.size());
        size_t covered = 0;
        for (const ColladaPart& p : out.parts)
            covered += p.triangleCount;
        EXPECT_EQ(covered, r.triangles);
    }
    return r;
}

class ColladaRealFiles : public colladatest::ColladaTest {};

TEST_F(ColladaRealFiles, EveryFileLoadsOrIsRefusedCleanly) {
    const fs::path folder = ModelFolder();
    if (folder.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    const std::vector<fs::path> files = ColladaFiles(folder);
    ASSERT_FALSE(files.empty());
    size_t loaded = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const Result r = LoadFile(file);
        loaded += r.hr == S_OK;
        std::cout << fs::relative(file, folder).string() << ": hr=0x" << std::hex
                  << static_cast<uint32_t>(r.hr) << std::dec << " triangles=" << r.triangles
                  << " parts=" << r.parts << " time=" << r.seconds << "s\n";
        EXPECT_LT(r.seconds, 30.0);
    }
    RecordProperty("loaded", static_cast<int>(loaded));
    RecordProperty("files", static_cast<int>(files.size()));
    EXPECT_GT(loaded, files.size() / 2);
}

// Triangle counts equal assimp's but where the rules differ (docs/collada.md): this import converts
// every geometry instance and only what the scene instantiates through instance_geometry, assimp's
// tool joins meshes of equal content and counts the meshes of skin controllers and of the
// libraries; assimp's reader refuses the UTF-16 document.
TEST_F(ColladaRealFiles, TriangleCountsAgreeWithAssimpWhereTheRulesAgree) {
    const fs::path folder = ModelFolder();
    if (folder.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    if (std::system("command -v assimp > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "assimp-utils is not installed";
    const std::map<std::string, long> differing{
        {"anims_with_full_rotations_between_keys.DAE", 768}, // 64 equal boxes, each converted here
        {"box_nested_animation.dae", -1},                    // geometry only through a skin controller
        {"library_animation_clips.dae", -1},                 // the same (assimp refuses it as well)
        {"cameras.dae", -1},                                 // the scene instantiates cameras only
        {"lights.dae", -1},                                  // the scene instantiates lights only
        {"cube_UTF16LE.dae", 12},                            // assimp's reader refuses UTF-16
        {"teapot_instancenodes.DAE", 2048}, // two teapots, one an instance_node of a scene node
    };
    size_t compared = 0;
    for (const fs::path& file : ColladaFiles(folder)) {
        SCOPED_TRACE(file.string());
        const Result r = LoadFile(file);
        const long here = r.hr == S_OK ? static_cast<long>(r.triangles) : -1L;
        const long faces = wq5test::AssimpFaces(file);
        std::cout << fs::relative(file, folder).string() << ": here=" << here << " assimp=" << faces << "\n";
        if (const auto known = differing.find(file.filename().string()); known != differing.end()) {
            EXPECT_EQ(here, known->second);
        } else {
            EXPECT_EQ(here, faces);
            ++compared;
        }
    }
    RecordProperty("compared", static_cast<int>(compared));
}

// The same files as engine models: every file whose geometry loads becomes one model with the
// same triangles.
class ColladaRealModels : public wq5test::ComEngineTest {};

TEST_F(ColladaRealModels, EveryLoadedFileBecomesOneModel) {
    const fs::path folder = ModelFolder();
    if (folder.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    for (const fs::path& file : ColladaFiles(folder)) {
        SCOPED_TRACE(file.string());
        const Result geometry = LoadFile(file);
        const std::string bytes = DocumentBytes(file);
        Model_* model = nullptr;
        const HRESULT hr = bytes.empty() ? E_FAIL
                                         : LoadColladaModel(reinterpret_cast<const BYTE*>(bytes.data()),
                                                            static_cast<DWORD>(bytes.size()), &model);
        ASSERT_EQ(hr, geometry.hr);
        if (hr != S_OK) {
            EXPECT_EQ(model, nullptr);
            continue;
        }
        ASSERT_NE(model, nullptr);
        size_t triangles = 0;
        for (const ModelPartEntry& part : model->parts)
            triangles += part.triangleCount;
        EXPECT_EQ(triangles, geometry.triangles);
        EXPECT_EQ(model->dataRecords.size(), 1u);
        model->Release();
    }
}

} // namespace
