// The directory converter over a copy of Debian's assimp test models (when the package is
// installed): the run finishes with its summary line; and every model file of the source types,
// converted one by one, is either refused or written as a whole object file holding the source's
// triangles.
#include "api/sessions/sessions.h"
#include "cli/convert/convert_programs.h"
#include "converter/drivers/conversion_drivers.h"

#include "tests/converter/drivers/object_file_check.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Gives the first of the two folders that exists, or an empty path when neither does, which the
// test takes as its sign to skip.
fs::path ModelsFolder() {
    for (const char* folder : {"/usr/share/assimp/models", "/usr/share/assimp-testmodels"})
        if (fs::is_directory(folder)) return folder;
    return {};
}

// The extension is compared without its dot and in lower case, so "House.DAE" is looked up as
// "dae". A name without an extension is no source.
bool IsSourceType(const fs::path& file) {
    std::string extension = file.extension().string();
    if (extension.empty()) return false;
    extension.erase(0, 1);
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char may hold for bytes outside ASCII.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* type : kDirectorySourceExtensions)
        if (extension == type) return true;
    return false;
}

// The folder tree with the files the converter looks at (the others it never opens).
std::vector<fs::path> CopySources(const fs::path& from, const fs::path& to) {
    std::vector<fs::path> copied;
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        // Keeping the path relative to the root lets files of the same name in different folders
        // stay apart.
        const fs::path target = to / fs::relative(it->path(), from);
        if (it->is_directory()) {
            // The iterator gives a folder before its contents, so the parent of each file exists
            // by the time it is copied.
            fs::create_directories(target);
        } else if (it->is_regular_file() && IsSourceType(it->path())) {
            fs::copy_file(it->path(), target);
            copied.push_back(target);
        }
    }
    // Directory iteration has no specified order; sorting makes the one by one pass run in the
    // same order each time.
    std::sort(copied.begin(), copied.end());
    return copied;
}

// Two passes over one copied tree: first the whole directory through the console entry point,
// judged by its summary and exit code, then each copied source alone, judged by its outcome and
// the written file.
TEST(RealFilesTest, TheDirectoryConverterFinishesOverTheAssimpModels) {
    const fs::path models = ModelsFolder();
    if (models.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    wq5test::EngineStopper stopper;
    wq5test::TempDir dir;
    const std::vector<fs::path> sources = CopySources(models, dir.path() / "models");
    ASSERT_FALSE(sources.empty());

    const std::string tree = (dir.path() / "models").string();
    const char* argv[] = {"WQ5ConvertDirectory", tree.c_str()};
    std::ostringstream out, err;
    const int exit =
        RunConvertDirectory(2, argv, "WQ5ConvertDirectory", out, err, &ConvertDirectoryFromConsole);
    const std::string summary = out.str();
    int converted = -1, refused = -1, failed = -1;
    // Three parsed numbers do not prove the text after the last one, so the whole line is rebuilt
    // from them below and compared, which also rules out any further output.
    ASSERT_EQ(std::sscanf(summary.c_str(), "WQ5ConvertDirectory: %d converted, %d refused, %d failed",
                          &converted, &refused, &failed),
              3)
        << summary;
    EXPECT_EQ(summary, "WQ5ConvertDirectory: " + std::to_string(converted) + " converted, " +
                           std::to_string(refused) + " refused, " + std::to_string(failed) + " failed\n");
    EXPECT_GE(converted + refused + failed, 1);
    // A refused file counts against the exit code just as a failed one does: 5 converted and 1
    // refused must not exit with 0.
    EXPECT_EQ(exit == 0, refused + failed == 0);
    EXPECT_EQ(err.str(), "");
    std::cout << "  directory run over " << sources.size() << " files: " << summary;

    // Each file on its own.
    int fileConverted = 0, fileRefused = 0;
    // The engine has to be running for the rest of the test, as CheckObjectFile decodes into
    // engine objects.
    EngineSession engine;
    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.string());
        long sourceTriangles = 0;
        {
            // The expected triangle count comes from loading the source directly. The inner scope
            // ends the life of the loaded objects before the same file is converted.
            qornvis::CQVLoadedObjects loaded(source.string().c_str(), {});
            for (const qornvis::qvhObjectWrapper& object : loaded.Objects()) {
                ModelStatistics statistics{};
                object.Get()->model->GetStatistics(&statistics, nullptr);
                sourceTriangles += statistics.faceCount;
            }
        }
        const fs::path target = dir.path() / "single" / (source.stem().string() + ".z3q");
        fs::create_directories(target.parent_path());
        CqornP3DDLL codec;
        // Starts as failed, so a conversion that returns without setting an outcome is caught by
        // the check below.
        ConversionOutcome outcome = ConversionOutcome::kFailed;
        P3DParams params;
        InitP3DParams(&params);
        ConvertOneObject(codec, source.string(), target.string(), params, nullptr, nullptr, &outcome);
        EXPECT_NE(outcome, ConversionOutcome::kFailed);
        // A file must be there exactly when the outcome is converted; a refusal may leave nothing
        // behind.
        EXPECT_EQ(fs::exists(target), outcome == ConversionOutcome::kConverted);
        if (outcome == ConversionOutcome::kConverted) {
            const wq5test::ObjectFileCheck check = wq5test::CheckObjectFile(target);
            EXPECT_TRUE(check.whole);
            EXPECT_EQ(check.triangles, sourceTriangles);
        }
        fileConverted += outcome == ConversionOutcome::kConverted;
        fileRefused += outcome == ConversionOutcome::kRefused;
    }
    // The counts are printed rather than checked, since they depend on which models are installed.
    std::cout << "  one by one: " << fileConverted << " converted, " << fileRefused << " refused\n";
}

} // namespace
