/*
 * Runs folders and single files through the conversion drivers and checks what ends up on disk, in
 * the tally and in the progress calls. The DriversTest cases install a fake encoder once the
 * engine is up; it records each call and writes "fake" and the face count, so order, parameters
 * and cancelling can be checked without real encoding. The RealEncoderTest cases leave the codec
 * in place and look at the files it writes. Two plain tests cover target file names and the
 * network path warning. The recorded calls are static state, which a new Install clears.
 */
#include "converter/drivers/conversion_drivers.h"

#include "api/wrappers/wrapper_helpers.h"
#include "engine/render/resources.h"
#include "formats/p3d/p3d_statistics.h"
#include "platform/win32/message_box.h"
#include "tests/converter/drivers/fake_encoder.h"
#include "tests/converter/drivers/object_file_check.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using wq5test::FakeEncoder;
using wq5test::TempDir;

// Every file below the folder, as "relative/path".
std::set<std::string> FilesBelow(const fs::path& root) {
    // Folders themselves are not listed, so an empty one needs its own fs::exists check. Paths
    // have forward slashes on every platform.
    std::set<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file()) files.insert(fs::relative(it->path(), root).generic_string());
    return files;
}

std::set<std::string> With(std::set<std::string> files, std::initializer_list<std::string> more) {
    files.insert(more);
    return files;
}

P3DParams Defaults() {
    P3DParams params;
    InitP3DParams(&params);
    return params;
}

class DriversTest : public wq5test::EngineTest {
protected:
    void SetUp() override {
        // The engine is set up before the encoder is replaced, and each test starts with a fake
        // that fails no call.
        EngineTest::SetUp();
        FakeEncoder::Install();
    }
    // A tree of sources: model files of two types, a file that is no model, a hidden folder and an
    // empty folder.
    void WriteTree() {
        dir.write("a.x", wq5test::CubeX());
        dir.write("e.wq5", wq5test::TriangleX()); // the content decides, not the extension
        dir.write("notes.txt", "not a model");
        dir.write("sub/b.x", wq5test::TriangleX());
        dir.write("sub/C.X", wq5test::CubeX());
        dir.write(".hid/c.x", wq5test::CubeX());
        fs::create_directories(dir.path() / "empty");
        // Taken before any conversion, so a test can expect these files plus the targets. Files
        // written later, such as an old a.z3q, have to be added by the test.
        sources = FilesBelow(dir.path());
    }
    std::string Path(const std::string& relative) const { return (dir.path() / relative).string(); }

    TempDir dir;
    std::set<std::string> sources;
};

TEST_F(DriversTest, ADirectoryRunConvertsEveryModelFileInPlaceAndLeavesHiddenFoldersAlone) {
    WriteTree();
    std::vector<std::string> order;
    ConversionProgress progress = [&](float value, const ConversionPathPair* pair) {
        // Calls with a pair announce a folder or a file; those without one come from the encoder
        // and are left out of the order.
        if (pair) order.push_back(fs::relative(pair->source, dir.path()).generic_string());
        return true;
    };
    ConversionTally tally;
    ASSERT_TRUE(ConvertDirectoryTree(dir.path().string(), dir.path().string(), Defaults(), nullptr, progress,
                                     &tally));
    EXPECT_EQ(FilesBelow(dir.path()), With(sources, {"a.z3q", "e.z3q", "sub/b.z3q", "sub/C.z3q"}));
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "a.z3q"), "fake 12");
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "e.z3q"), "fake 1");
    EXPECT_FALSE(fs::exists(dir.path() / "empty" / "empty.z3q"));
    // Folder first, then the files extension by extension ("wq5" before "x"), then sub-folders in
    // name order.
    EXPECT_EQ(order, (std::vector<std::string>{".", "e.wq5", "a.x", "empty", "sub", "sub/b.x", "sub/C.X"}));
    // Two files in the top folder and two in sub. The text file and the hidden folder's model are
    // not counted at all, not even as skipped.
    EXPECT_EQ(tally.converted, 4);
    EXPECT_EQ(tally.refused + tally.failed + tally.skipped, 0);
}

TEST_F(DriversTest, ATargetTreeGetsOnlyTheFoldersThatReceiveFiles) {
    WriteTree();
    // The target lies inside the source folder and does not exist yet; it must be created, and its
    // files must not be taken for sources of the same run.
    const fs::path out = dir.path() / "out" / "deeper";
    ASSERT_TRUE(ConvertDirectoryTree(dir.path().string(), out.string(), Defaults(), nullptr, nullptr));
    EXPECT_EQ(FilesBelow(out), (std::set<std::string>{"a.z3q", "e.z3q", "sub/b.z3q", "sub/C.z3q"}));
    EXPECT_FALSE(fs::exists(out / "empty"));
    EXPECT_FALSE(fs::exists(out / ".hid"));
}

TEST_F(DriversTest, OptionsKeepExistingTargetsAndStayInTheTopFolder) {
    WriteTree();
    dir.write("a.z3q", "kept");
    std::vector<std::string> reported;
    ConversionProgress progress = [&](float, const ConversionPathPair* pair) {
        if (pair) reported.push_back(fs::path(pair->target).filename().string());
        return true;
    };
    ConvDirectoryOptions options;
    options.OverwriteExistingFiles = 0;
    options.RecurseSubdirectories = 0;
    ConversionTally tally;
    ASSERT_TRUE(ConvertDirectoryTree(dir.path().string(), dir.path().string(), Defaults(), &options, progress,
                                     &tally));
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "a.z3q"), "kept");
    EXPECT_EQ(FilesBelow(dir.path()), With(sources, {"a.z3q", "e.z3q"}));
    EXPECT_NE(std::find(reported.begin(), reported.end(), "a.z3q"), reported.end())
        << "skipped, but reported";
    // Only e.wq5 is converted: a.x finds its target already there and is skipped, and the files in
    // sub are not looked at, so they count as neither.
    EXPECT_EQ(tally.converted, 1);
    EXPECT_EQ(tally.skipped, 1);
}

TEST_F(DriversTest, TheRunEndsAtTheFirstFileThatDoesNotConvert) {
    struct Case {
        const char* what;
        bool damaged; // a source that loads into nothing
        int failCall; // the encoder call that fails
        int refused, failed;
    };
    // The failing call is counted from 0, with -1 for none. a.wq5 is call 0 and b.x call 1, as
    // "wq5" comes before "x", so both cases stop at b.x.
    const Case cases[] = {
        {"refused source", true, -1, 1, 0},
        {"failed encoding", false, 1, 0, 1},
    };
    for (const Case& c : cases) {
        TempDir tree;
        tree.write("a.wq5", wq5test::TriangleX());
        tree.write("b.x", c.damaged ? "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;" : wq5test::CubeX());
        tree.write("b.z3q", "older"); // a target that exists from an earlier run
        tree.write("sub/c.x", wq5test::CubeX());
        // Installing again restarts the count of calls for this case.
        FakeEncoder::Install(c.failCall);
        ConversionTally tally;
        EXPECT_FALSE(ConvertDirectoryTree(tree.path().string(), tree.path().string(), Defaults(), nullptr,
                                          nullptr, &tally))
            << c.what;
        EXPECT_EQ(FilesBelow(tree.path()),
                  (std::set<std::string>{"a.wq5", "a.z3q", "b.x", "b.z3q", "sub/c.x"}))
            << c.what << ": files converted before stay, the rest is not visited, no temporary file is left";
        // A target is replaced only by a finished conversion, so the earlier bytes survive both
        // cases.
        EXPECT_EQ(wq5test::ReadFileBytes(tree.path() / "b.z3q"), "older") << c.what;
        EXPECT_EQ(tally.converted, 1) << c.what;
        EXPECT_EQ(tally.refused, c.refused) << c.what;
        EXPECT_EQ(tally.failed, c.failed) << c.what;
    }
}

TEST_F(DriversTest, AMissingFolderHasNothingToConvert) {
    ConversionTally tally;
    // Nothing to do is a success, and the target folder is not created for it.
    EXPECT_TRUE(ConvertDirectoryTree(Path("missing"), Path("out"), Defaults(), nullptr, nullptr, &tally));
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
    EXPECT_EQ(tally.converted, 0);
}

TEST_F(DriversTest, FoldersReachedAgainThroughALinkAreVisitedOnce) {
    dir.write("a.x", wq5test::TriangleX());
    dir.write("sub/b.x", wq5test::TriangleX());
    // The link leads back to the top folder. Following it without a record of visited folders
    // would meet a.x again below sub/back and go round without end.
    fs::create_directory_symlink(dir.path(), dir.path() / "sub" / "back");
    ConversionTally tally;
    ASSERT_TRUE(ConvertDirectoryTree(dir.path().string(), Path("out"), Defaults(), nullptr, nullptr, &tally));
    EXPECT_EQ(tally.converted, 2);
    EXPECT_EQ(FilesBelow(dir.path() / "out"), (std::set<std::string>{"a.z3q", "sub/b.z3q"}));
}

TEST_F(DriversTest, OneObjectGoesToTheEncoderWithTheParameters) {
    dir.write("chair.x", wq5test::CubeX());
    P3DParams params = Defaults();
    params.SharpEdgeOpt = 1;
    params.SharpEdgeThreshold = 0.25f;
    NetworkRoots roots;
    ASSERT_TRUE(ConvertObjectFile(Path("chair.x"), Path("chair.z3q"), params, &roots, nullptr));
    ASSERT_EQ(FakeEncoder::calls.size(), 1u);
    EXPECT_EQ(FakeEncoder::calls[0].faces, std::vector<uint32_t>{12});
    EXPECT_EQ(FakeEncoder::calls[0].params.SharpEdgeOpt, 1);
    EXPECT_EQ(FakeEncoder::calls[0].params.SharpEdgeThreshold, 0.25f);
    EXPECT_FALSE(FakeEncoder::calls[0].progress);
    // Network roots that turn up during the encoding are handed on to the caller's list; the call
    // below passes null because it does not want them.
    EXPECT_EQ(roots, NetworkRoots{"\\\\server\\share"});
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "chair.z3q"), "fake 12");

    EXPECT_FALSE(ConvertObjectFile(Path("missing.x"), Path("missing.z3q"), params, nullptr, nullptr));
    EXPECT_FALSE(fs::exists(dir.path() / "missing.z3q"));
}

TEST_F(DriversTest, TheEncodersProgressReachesTheCallerWithoutAPairAndCanStopIt) {
    dir.write("a.x", wq5test::CubeX());
    dir.write("a.z3q", "older");
    std::vector<bool> withPair;
    ConversionProgress stop = [&](float, const ConversionPathPair* pair) {
        withPair.push_back(pair != nullptr);
        // The folder and the file are accepted, so the run gets as far as the encoder, whose own
        // call is then refused.
        return pair != nullptr; // the encoder's call is answered with false
    };
    ConversionTally tally;
    EXPECT_FALSE(
        ConvertDirectoryTree(dir.path().string(), dir.path().string(), Defaults(), nullptr, stop, &tally));
    EXPECT_TRUE(FakeEncoder::cancelled);
    EXPECT_EQ(withPair, (std::vector<bool>{true, true, false})); // folder, file, encoder
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "a.z3q"), "older");
    // Cancelling during the encoding counts as a failure, not as a skip or refusal.
    EXPECT_EQ(tally.failed, 1);
}

TEST_F(DriversTest, WriteLoadedObjectCreatesTheTargetFolder) {
    dir.write("a.x", wq5test::TriangleX());
    // A list without objects is turned down before the target folder is made.
    qornvis::CQVLoadedObjects none(Path("nothing.x").c_str(), {});
    EXPECT_FALSE(WriteLoadedObject(none, Path("out/none.z3q"), Defaults(), nullptr, nullptr));
    EXPECT_FALSE(fs::exists(dir.path() / "out"));

    qornvis::CQVLoadedObjects objects(Path("a.x").c_str(), {});
    ASSERT_TRUE(objects.HasObjects());
    EXPECT_EQ(objects.GetDisplayName(), "a");
    EXPECT_TRUE(WriteLoadedObject(objects, Path("out/two/a.z3q"), Defaults(), nullptr, nullptr));
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "out" / "two" / "a.z3q"), "fake 1");
}

TEST(ObjectFileNameTest, ExtensionsAreReplacedOrAppended) {
    struct Case {
        const char* path;
        const char* objectFile;
        bool noObjectExtension;
    };
    // Only the part after the last dot of the file name is replaced: a.b.x gives a.b.z3q. A dot in
    // a folder does not count, so dir.v2\chair gets the extension appended. An extension that
    // differs only in case is accepted as it is, yet the made name has it in lower case. z3qq
    // merely begins alike and is replaced.
    const Case cases[] = {
        {"chair.3ds", "chair.z3q", true},
        {"dir/chair", "dir/chair.z3q", true},
        {"dir.v2\\chair", "dir.v2\\chair.z3q", true},
        {"a.b.x", "a.b.z3q", true},
        {"model.Z3Q", "model.z3q", false},
        {"model.z3q", "model.z3q", false},
        {"model.z3qq", "model.z3q", true},
        {"", ".z3q", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeObjectFileName(c.path), c.objectFile) << c.path;
        EXPECT_EQ(HasNoObjectFileExtension(c.path), c.noObjectExtension) << c.path;
    }
    EXPECT_STREQ(GetObjectFileExtension(), "z3q");
    EXPECT_EQ(GetObjectFileFilter(), "Z3Q Object |*.z3q||");
    EXPECT_EQ(kObjectFileFormat.format.Data1, 0xC6471CB9u);
}

TEST(ConversionWarningsTest, NetworkRootsAreListedInOneWarning) {
    auto put = [](int id, const std::string& text) {
        // The resource holds the bare characters without a terminating zero, as the byte vector is
        // built from begin to end.
        engine::SetResource(kStringResourceType, id, std::vector<BYTE>(text.begin(), text.end()));
    };
    put(kNetworkWarningStringId, "Textures on network paths:");
    put(kNetworkWarningHintStringId, "\r\nThey are stored relative to their share.");
    ShowConversionWarnings({});
    EXPECT_TRUE(platform::testing::MessageBoxCalls().empty());
    // Each root gets a line of its own after the first text: first string, line break, root, line
    // break, root, and then the hint, which brings its own line break.
    ShowConversionWarnings({"\\\\a\\x", "\\\\b\\y"});
    const auto calls = platform::testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(
        calls[0].text,
        "Textures on network paths:\r\n\\\\a\\x\r\n\\\\b\\y\r\nThey are stored relative to their share.");
    EXPECT_EQ(calls[0].type & MB_ICONWARNING, MB_ICONWARNING);
}

} // namespace

namespace {

// The real encoder: what the drivers write passes the decoder's checks and holds the source's
// triangles.
class RealEncoderTest : public wq5test::EngineTest {};

TEST_F(RealEncoderTest, WrittenObjectFilesAreWholeAndHoldTheSourcesTriangles) {
    TempDir dir;
    dir.write("cube.x", wq5test::CubeX());
    dir.write("sub/triangle.x", wq5test::TriangleX());
    P3DParams params = Defaults();
    ConversionTally tally;
    ASSERT_TRUE(ConvertDirectoryTree(dir.path().string(), (dir.path() / "out").string(), params, nullptr,
                                     nullptr, &tally));
    EXPECT_EQ(tally.converted, 2);
    struct Case {
        const char* file;
        long triangles;
    };
    // A cube has six square sides of two triangles each, hence 12.
    for (const Case& c : {Case{"out/cube.z3q", 12}, Case{"out/sub/triangle.z3q", 1}}) {
        const wq5test::ObjectFileCheck check = wq5test::CheckObjectFile(dir.path() / c.file);
        EXPECT_TRUE(check.whole) << c.file;
        EXPECT_EQ(check.objects, 1) << c.file;
        EXPECT_EQ(check.triangles, c.triangles) << c.file;
    }
}

// A source that gives no triangles (only degenerate ones here: a corner twice, three corners at
// one place or on one line) or that is damaged (an object file cut before its end) is refused: no
// target is written, not even an empty one.
TEST_F(RealEncoderTest, NoGeometryOrADamagedSourceIsRefusedWithoutATarget) {
    TempDir dir;
    // Three corners and one face of three indices; 0,0,1 names corner 0 twice, which leaves no
    // area.
    dir.write("degenerate.x", "xof 0303txt 0032\nMesh {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 1; 3;0,0,1;;\n}\n");
    dir.write("one-place.x", "xof 0303txt 0032\nMesh {\n 3; 1;2;3;, 1;2;3;, 1;2;3;;\n 1; 3;0,1,2;;\n}\n");
    dir.write("one-line.x", "xof 0303txt 0032\nMesh {\n 3; 0;0;0;, 1;1;0;, 2;2;0;;\n 1; 3;0,1,2;;\n}\n");
    dir.write("cube.x", wq5test::CubeX());
    ASSERT_TRUE(ConvertObjectFile((dir.path() / "cube.x").string(), (dir.path() / "cube.z3q").string(),
                                  Defaults(), nullptr, nullptr));
    std::string whole = wq5test::ReadFileBytes(dir.path() / "cube.z3q");
    // A good file without its last eight bytes: its beginning is intact, so the damage shows only
    // towards the end.
    dir.write("cut.z3q", whole.substr(0, whole.size() - 8));
    for (const char* source : {"degenerate.x", "one-place.x", "one-line.x", "cut.z3q"}) {
        SCOPED_TRACE(source);
        CqornP3DDLL codec;
        // Starts at the wrong answer, so a call that sets no outcome is noticed.
        ConversionOutcome outcome = ConversionOutcome::kConverted;
        EXPECT_FALSE(ConvertOneObject(codec, (dir.path() / source).string(),
                                      (dir.path() / "out.z3q").string(), Defaults(), nullptr, nullptr,
                                      &outcome));
        EXPECT_EQ(outcome, ConversionOutcome::kRefused);
        EXPECT_FALSE(fs::exists(dir.path() / "out.z3q"));
    }
}

TEST_F(RealEncoderTest, ACancelledEncodingLeavesTheEarlierTarget) {
    TempDir dir;
    dir.write("cube.x", wq5test::CubeX());
    dir.write("cube.z3q", "older");
    ConversionProgress cancel = [](float, const ConversionPathPair*) { return false; };
    EXPECT_FALSE(ConvertObjectFile((dir.path() / "cube.x").string(), (dir.path() / "cube.z3q").string(),
                                   Defaults(), nullptr, cancel));
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "cube.z3q"), "older");
    // No temporary file may stay behind after the cancel.
    EXPECT_EQ(FilesBelow(dir.path()), (std::set<std::string>{"cube.x", "cube.z3q"}));
}

} // namespace

namespace {

TEST_F(RealEncoderTest, TheCodecHandleReadsWrittenFilesBack) {
    TempDir dir;
    dir.write("cube.x", wq5test::CubeX());
    const std::string target = (dir.path() / "cube.z3q").string();
    ASSERT_TRUE(ConvertObjectFile((dir.path() / "cube.x").string(), target, Defaults(), nullptr, nullptr));
    CqornP3DDLL codec;
    P3DStatistics statistics{};
    // The list of accepted formats is an array of GUID pointers ended by null, as otherFormats
    // below shows.
    ASSERT_EQ(codec.GetStatistics(target.c_str(), kObjectFileFormats, &statistics), S_OK);
    EXPECT_EQ(statistics.fileSize, fs::file_size(target));
    EXPECT_EQ(codec.FreeStatistics(&statistics), S_OK);

    qornVector<Object_*> objects;
    DWORD low = 0, high = 0;
    ASSERT_EQ(codec.LoadObjects(target.c_str(), &objects, &low, &high, kObjectFileFormats), S_OK);
    EXPECT_EQ(objects.Size(), 1u);
    // The stamp comes in two 32-bit halves; one of them may be zero, so they are tested together.
    EXPECT_NE(low | high, 0u) << "the file's time stamp";
    // Releases the loaded objects before the vector is used again for the load that must fail.
    ReleaseObjectList(&objects);

    const GUID other{};
    // The file's own format is not on this list, so the load has to fail although the file is
    // whole.
    const GUID* const otherFormats[] = {&other, nullptr};
    EXPECT_TRUE(FAILED(codec.LoadObjects(target.c_str(), &objects, nullptr, nullptr, otherFormats)));
}

} // namespace
