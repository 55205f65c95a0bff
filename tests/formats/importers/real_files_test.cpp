// The 3D Studio, DirectX and COLLADA files of Debian's assimp test models (when the package is
// installed) load through LoadModelEx or are refused cleanly: no crash, no hang, no leak under the
// sanitizers. The results are printed as a table.
#include "tests/formats/importers/importer_fixture.h"

#include <chrono>
#include <filesystem>
#include <iostream>

using namespace wq5test;

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class RealFiles : public ImporterTest {};

TEST_F(RealFiles, AssimpTestModelsLoadOrAreRefusedCleanly) {
    const fs::path folder = AssimpModelFolder();
    if (folder.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    std::map<std::string, std::pair<int, int>> byKind; // extension -> (files, models)
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && IsAssimpImportKind(e.path())) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const auto start = std::chrono::steady_clock::now();
        Model_* model = nullptr;
        const HRESULT hr = LoadModelEx(file.string().c_str(), 0, 1, 0, &model, 1, 1);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ModelPtr held(model);
        if (FAILED(hr)) {
            EXPECT_EQ(model, nullptr) << file;
        }
        auto& counts = byKind[Lower(file.extension().string())];
        ++counts.first;
        counts.second += model != nullptr;
        std::cout << (model ? "model  " : "refused") << " hr=0x" << std::hex << static_cast<uint32_t>(hr)
                  << std::dec << " triangles=" << (model ? TriangleCount(*model) : 0)
                  << " parts=" << (model ? model->parts.size() : 0) << " " << seconds << "s "
                  << fs::relative(file, folder).string() << "\n";
    }
    for (const auto& [ext, counts] : byKind)
        std::cout << ext << ": " << counts.second << " of " << counts.first << " files give a model\n";
    // The readers must work on files no one here wrote: most of each kind load.
    for (const auto& [ext, counts] : byKind)
        EXPECT_GE(2 * counts.second, counts.first) << ext;
}

} // namespace
