// The exporter corpus: files that the comparison tests' exporter (assimp) writes from generated
// sources, in every format this converter reads. Each file that holds triangles converts with the
// exporter's triangle count; files of only points or lines are refused.
#include "converter/drivers/conversion_drivers.h"
#include "converter/settings/converter_settings.h"
#include "platform/com/objbase.h"
#include "tests/converter/drivers/object_file_check.h"
#include "tests/support/assimp_tool.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

bool Shell(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// A grid of n x n points and its 2 (n - 1)^2 triangles; the object's name is long, as exporters
// write them.
std::string Grid(int n) {
    std::string obj = "o defaultobject_with_a_long_name\n";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            obj +=
                "v " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string((x * y) % 7) + "\n";
    for (int y = 0; y + 1 < n; ++y)
        for (int x = 0; x + 1 < n; ++x) {
            const int a = y * n + x + 1, b = a + 1, c = a + n, d = c + 1;
            obj += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(d) + "\n";
            obj += "f " + std::to_string(a) + " " + std::to_string(d) + " " + std::to_string(c) + "\n";
        }
    return obj;
}

// The converter's own set-up (importers, the COLLADA loader), as the console programs have it.
class ExporterCorpus : public wq5test::EngineTest {
protected:
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK); // the COLLADA reader parses through COM
        wq5test::EngineTest::SetUp();
        settings_ = std::make_unique<ConverterSettings>(
            ConverterSettings::Locations{"", (profile_.path() / "program").string()});
        settings_->Initialize();
    }
    void TearDown() override {
        settings_->Shutdown();
        settings_.reset();
        wq5test::EngineTest::TearDown();
        CoUninitialize();
    }
    wq5test::TempDir profile_;
    std::unique_ptr<ConverterSettings> settings_;
};

TEST_F(ExporterCorpus, EveryExportedFileWithTrianglesConvertsWithItsTriangleCount) {
    if (!Shell("command -v assimp")) GTEST_SKIP() << "assimp-utils is not installed";
    struct Source {
        const char* name;
        std::string obj;
        bool triangles;
    } const sources[] = {
        {"box", Grid(2) + "v 0 0 5\nf 1 2 5\nf 2 4 5\n", true},
        {"grid", Grid(20), true},
        {"large", Grid(260), true}, // 67 600 vertices: 32-bit indices in .x
        {"points", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\n", false},
        {"lines", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2 3\n", false},
    };
    wq5test::TempDir dir;
    P3DParams params;
    InitP3DParams(&params);
    int converted = 0, refused = 0;
    for (const Source& source : sources) {
        dir.write(std::string(source.name) + ".obj", source.obj);
        for (const char* extension : {"x", "3ds", "dae"}) {
            const std::string stem = std::string(source.name) + "_" + extension;
            const fs::path file = dir.path() / (stem + "." + extension);
            SCOPED_TRACE(file.filename().string());
            if (!Shell("assimp export '" + (dir.path() / (std::string(source.name) + ".obj")).string() +
                       "' '" + file.string() + "'"))
                continue; // the exporter does not write this one
            const fs::path target = dir.path() / (stem + ".z3q");
            const bool ok = ConvertObjectFile(file.string(), target.string(), params, nullptr, nullptr);
            if (!source.triangles) {
                EXPECT_FALSE(ok);
                EXPECT_FALSE(fs::exists(target));
                refused += !ok;
                continue;
            }
            ASSERT_TRUE(ok);
            const wq5test::ObjectFileCheck check = wq5test::CheckObjectFile(target);
            EXPECT_TRUE(check.whole);
            EXPECT_EQ(check.triangles, wq5test::AssimpFaces(file));
            ++converted;
        }
    }
    std::cout << "exporter corpus: " << converted << " converted, " << refused << " refused\n";
    RecordProperty("converted", converted);
    RecordProperty("refused", refused);
    EXPECT_GE(converted, 6);
}

} // namespace
