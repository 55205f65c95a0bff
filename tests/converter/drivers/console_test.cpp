// The console converters over the real drivers, as a user runs them: no engine before, none after.
#include "cli/convert/convert_programs.h"

#include "engine/render/all_globals.h"
#include "tests/converter/drivers/fake_encoder.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using wq5test::FakeEncoder;

// Builds a command line: the name of the program goes in front as argv[0], and argv points into
// the strings of args, which must not change until the run is over.
int RunConsole(std::vector<std::string> args, bool directory, std::string* out = nullptr,
               std::string* err = nullptr) {
    args.insert(args.begin(), "program");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream o, e;
    const int exit = directory
                         ? RunConvertDirectory(static_cast<int>(argv.size()), argv.data(),
                                               "WQ5ConvertDirectory", o, e, &ConvertDirectoryFromConsole)
                         : RunConvertObject(static_cast<int>(argv.size()), argv.data(), "WQ5ConvertObject", o,
                                            &ConvertObjectFromConsole);
    if (out) *out = o.str();
    if (err) *err = e.str();
    return exit;
}

TEST(ConsoleConversionTest, ATreeIsConvertedInPlaceWithTheAngleOfTheLastOption) {
    wq5test::EngineStopper stopper;
    wq5test::TempDir dir;
    dir.write("a.x", wq5test::CubeX());
    dir.write("sub/b.x", wq5test::TriangleX());
    // Neither converted nor counted: the run reports 2 although three model files lie in the tree.
    dir.write(".hid/c.x", wq5test::CubeX());
    FakeEncoder::Install();
    std::string out;
    EXPECT_EQ(RunConsole({"/s:45", "/s:30", dir.path().string()}, true, &out), 0);
    EXPECT_TRUE(fs::exists(dir.path() / "a.z3q"));
    EXPECT_TRUE(fs::exists(dir.path() / "sub" / "b.z3q"));
    EXPECT_FALSE(fs::exists(dir.path() / ".hid" / "c.z3q"));
    EXPECT_EQ(out, "WQ5ConvertDirectory: 2 converted, 0 refused, 0 failed\n");
    ASSERT_EQ(FakeEncoder::calls.size(), 2u);
    EXPECT_EQ(FakeEncoder::calls[0].params.SharpEdgeOpt, 1);
    // The later /s:30 wins over /s:45, and degrees arrive as radians: 30 * pi / 180 = 0.5235988.
    EXPECT_FLOAT_EQ(FakeEncoder::calls[0].params.SharpEdgeThreshold, 0.5235988f);
    EXPECT_EQ(CurrentEngine(), nullptr);
}

TEST(ConsoleConversionTest, ARefusedFileEndsTheRunWithMinusOne) {
    wq5test::EngineStopper stopper;
    wq5test::TempDir dir;
    // The mesh is opened but never filled or closed, so the file is refused instead of becoming an
    // empty object.
    dir.write("a.x", "xof 0303txt 0032\nMesh {");
    FakeEncoder::Install();
    std::string out;
    // One refused file is enough for -1, and the summary still goes to the output.
    EXPECT_EQ(RunConsole({dir.path().string()}, true, &out), -1);
    EXPECT_EQ(out, "WQ5ConvertDirectory: 0 converted, 1 refused, 0 failed\n");
    EXPECT_FALSE(fs::exists(dir.path() / "a.z3q"));
}

TEST(ConsoleConversionTest, OneFileIsWrittenBesideItsSource) {
    wq5test::EngineStopper stopper;
    wq5test::TempDir dir;
    const std::string source = dir.write("chair.x", wq5test::CubeX()).string();
    FakeEncoder::Install();
    std::string out;
    // Options may start with - or / and stand before or after the file name.
    EXPECT_EQ(RunConsole({"-s:30", source, "/P:1"}, false, &out), 0);
    // The fake encoder writes the number of faces it was given, 12 for the triangles of a cube.
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "chair.z3q"), "fake 12");
    EXPECT_EQ(out, ".\n") << "one dot per progress call, then a line break";
    ASSERT_EQ(FakeEncoder::calls.size(), 1u);
    EXPECT_FLOAT_EQ(FakeEncoder::calls[0].params.SharpEdgeThreshold, 0.5235988f);
    // Without output arguments the texts are dropped and only the exit code counts.
    EXPECT_EQ(RunConsole({(dir.path() / "missing.x").string()}, false), -1);
    EXPECT_EQ(CurrentEngine(), nullptr);
}

} // namespace
