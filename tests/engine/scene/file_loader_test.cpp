#include "engine/render/all_globals.h"
#include "engine/scene/file_loader.h"
#include "engine/scene/loader_api.h"
#include "platform/win32/paths.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A tree on drive M: whose files are spelled in mixed case, so that every hit goes through the
// case-insensitive lookup of the file layer.
class FileLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.write("Maps/Tex/Wood.png", "maps-tex-wood");
        tree.write("Maps/wood.PNG", "maps-wood");
        tree.write("Other/Wood.png", "other-wood");
        tree.write("Maps/Deep/a/B/Leaf.png", "leaf");
        tree.write("Current/Bark.png", "current-bark");
        tree.write("Abs/File.bin", "abs");
        tree.write(std::string(200, 'x') + "/" + std::string(200, 'y') + "/Far.bin", "far");
        platform::win32::SetDriveRoot('M', tree.path().string());
    }
    void TearDown() override { platform::win32::ClearDriveRoot('M'); }

    struct Read {
        int result;
        std::string bytes;
        std::string reported;
    };
    static Read Load(const DefaultFileLoaderRecord& record, const char* name) {
        LoaderRequest request{name, const_cast<DefaultFileLoaderRecord*>(&record)};
        BYTE* data = nullptr;
        DWORD size = 0;
        char* reported = nullptr;
        DWORD cookie = 7;
        const int result = DefaultFileLoaderRead(&request, &data, &size, &reported, &cookie);
        Read r{result, data ? std::string(reinterpret_cast<char*>(data), size) : "",
               reported ? reported : ""};
        EXPECT_EQ(cookie, 0u);
        DefaultFileLoaderFree(nullptr, data, reported, 0, nullptr);
        return r;
    }

    wq5test::TempDir tree;
};

TEST_F(FileLoaderTest, SearchOrderAndReportedNames) {
    struct Case {
        const char* what;
        const char* paths;
        const char* current;
        int recurse;
        const char* name;
        Read expected;
    };
    // clang-format off
    const Case cases[] = {
        {"search path", "M:\\Maps", "", 0, "tex\\wood.png", {0, "maps-tex-wood", "M:\\MAPS>TEX\\WOOD.PNG"}},
        {"slash separators", "M:/Maps/", "", 0, "tex/wood.png", {0, "maps-tex-wood", "M:/MAPS>TEX/WOOD.PNG"}},
        {"first folder that holds it", "M:\\Other;M:\\Maps", "", 0, "wood.png",
         {0, "other-wood", "M:\\OTHER>WOOD.PNG"}},
        {"reported form goes to its folder first", "M:\\Other;M:\\Maps", "", 0, "M:\\MAPS>WOOD.PNG",
         {0, "maps-wood", "M:\\MAPS>WOOD.PNG"}},
        {"folder written with a separator", "M:\\Other;M:\\Maps\\;M:\\Abs", "", 0, "m:\\maps>\\wood.png",
         {0, "maps-wood", "M:\\MAPS>WOOD.PNG"}},
        {"prefix not in the list: ordinary search", "M:\\Other", "", 0, "M:\\MAPS>WOOD.PNG",
         {0, "other-wood", "M:\\OTHER>WOOD.PNG"}},
        {"plain name in the current folder", "M:\\Other", "M:\\Current", 0, "x\\y\\bark.png",
         {0, "current-bark", "M:\\CURRENT>BARK.PNG"}},
        // A relative name with folders is relative to the current (the model's) folder.
        {"relative path from the current folder", "", "M:\\Current", 0, "./../other/wood.png",
         {0, "other-wood", "M:\\CURRENT>./../OTHER/WOOD.PNG"}},
        // Sub-folders keep the spelling the listing gives.
        {"sub-folders when asked", "M:\\Other;M:\\Maps", "", 1, "leaf.png",
         {0, "leaf", "M:\\MAPS>Deep\\a\\B\\LEAF.PNG"}},
        {"no sub-folders otherwise", "M:\\Maps", "", 0, "leaf.png", {-1, "", ""}},
        {"last as a path of its own", "", "", 0, "m:\\abs\\file.bin", {0, "abs", "M:\\ABS\\FILE.BIN"}},
        {"reported form without its folder listed", "M:\\Other", "", 0, "M:\\ABS>FILE.BIN",
         {0, "abs", "M:\\ABS\\FILE.BIN"}},
        {"a folder is not a file", "M:\\Maps", "", 0, "tex", {-1, "", ""}},
        {"empty entries are skipped", ";;M:\\Maps;", "", 0, "tex\\wood.png",
         {0, "maps-tex-wood", "M:\\MAPS>TEX\\WOOD.PNG"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        DefaultFileLoaderRecord record{c.paths, c.current, c.recurse};
        const Read r = Load(record, c.name);
        EXPECT_EQ(r.result, c.expected.result) << c.what;
        EXPECT_EQ(r.bytes, c.expected.bytes) << c.what;
        EXPECT_EQ(r.reported, c.expected.reported) << c.what;
    }
}

TEST_F(FileLoaderTest, PathsLongerThanMaxPath) {
    const std::string folder = "M:\\" + std::string(200, 'X') + "\\" + std::string(200, 'Y');
    DefaultFileLoaderRecord record{folder, "", 0};
    const Read r = Load(record, "far.bin");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.bytes, "far");
    EXPECT_EQ(r.reported.size(), folder.size() + 1 + 7);
}

TEST_F(FileLoaderTest, LoaderReferencesAndTheBlankNameAreNotRead) {
    DefaultFileLoaderRecord record{"M:\\Maps", "", 1};
    for (const char* name :
         {"*0;12;34;{00000000-0000-0000-0000-000000000000}", "*1;M:\\MAPS\\WOOD.PNG", " "}) {
        LoaderRequest request{name, &record};
        BYTE* data = reinterpret_cast<BYTE*>(1);
        DWORD size = 5;
        char* reported = reinterpret_cast<char*>(2);
        DWORD cookie = 9;
        EXPECT_EQ(DefaultFileLoaderRead(&request, &data, &size, &reported, &cookie), -1) << name;
        EXPECT_EQ(data, reinterpret_cast<BYTE*>(1));
        EXPECT_EQ(size, 5u);
        EXPECT_EQ(reported, reinterpret_cast<char*>(2));
        EXPECT_EQ(cookie, 9u);
    }
}

// A folder that links back to one of its parents is searched once.
TEST_F(FileLoaderTest, SubFolderSearchEndsInTreesWithLinkLoops) {
    tree.write("Loop/Sub/Deeper/Found.png", "found");
    fs::create_directory_symlink(tree.path() / "Loop", tree.path() / "Loop/Sub/Back");
    fs::create_directory_symlink(tree.path() / "Loop/Sub", tree.path() / "Loop/Again");
    DefaultFileLoaderRecord record{"M:\\Loop", "", 1};
    EXPECT_EQ(Load(record, "missing.png").result, -1);
    const Read found = Load(record, "found.png");
    EXPECT_EQ(found.result, 0);
    EXPECT_EQ(found.bytes, "found");
}

TEST_F(FileLoaderTest, SearchDepthIsBounded) {
    std::string deep = "Tall";
    for (int i = 0; i <= kMaxSearchDepth; ++i)
        deep += "/d";
    tree.write(deep + "/Bottom.png", "bottom");
    tree.write("Tall/d/d/Near.png", "near");
    DefaultFileLoaderRecord record{"M:\\Tall", "", 1};
    EXPECT_EQ(Load(record, "near.png").bytes, "near");
    EXPECT_EQ(Load(record, "bottom.png").result, -1);
}

// Through the engine: the material kind's default loader, its entry and a second lookup of the
// reported name.
class DefaultLoaderInEngine : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tree.write("Maps/Tex/Wood.png", "maps-tex-wood");
        platform::win32::SetDriveRoot('M', tree.path().string());
    }
    void TearDown() override {
        platform::win32::ClearDriveRoot('M');
        EngineTest::TearDown();
    }
    wq5test::TempDir tree;
};

TEST_F(DefaultLoaderInEngine, FoundOnceAndAgainByItsReportedName) {
    ASSERT_EQ(SetMaterialSearchPaths("M:\\Maps", FALSE), S_OK);
    EXPECT_EQ(SetMaterialSearchPaths(nullptr, FALSE), E_INVALIDARG);
    LoadEntry* entry = nullptr;
    ASSERT_EQ(engine->loaders.ResolveNameCached(kLoaderKindMaterial, "tex\\wood.png", &entry), 0);
    EXPECT_STREQ(entry->referenceName.get(), "M:\\MAPS>TEX\\WOOD.PNG");
    EXPECT_STREQ(entry->requestedName.get(), "TEX\\WOOD.PNG");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(entry->data), entry->size), "maps-tex-wood");
    auto* part = new LoadedPart_(entry);
    engine->loaders.AttachPart(entry, part);
    EXPECT_EQ(entry->data, nullptr); // the bytes went back to the loader
    LoadEntry* again = nullptr;
    ASSERT_EQ(engine->loaders.ResolveNameCached(kLoaderKindMaterial, "m:\\maps>tex\\wood.png", &again), 0);
    EXPECT_EQ(again, entry);
    EXPECT_EQ(part->refCount, 2);

    // The current folder is the kind's, upper-cased; the model kind's folder list has its own entry.
    engine->SetDefaultLoaderCurrentFolder(kLoaderKindMaterial, "m:\\maps\\tex");
    EXPECT_EQ(engine->DefaultLoader(kLoaderKindMaterial)->record.currentFolder, "M:\\MAPS\\TEX");
    EXPECT_EQ(SetLoaderSearchFolder("M:\\Models", TRUE), S_OK);
    EXPECT_EQ(engine->DefaultLoader(kLoaderKindModel)->record.searchPaths, "M:\\Models");
    EXPECT_EQ(SetLoaderSearchFolder(nullptr, FALSE), S_OK);
    EXPECT_EQ(engine->DefaultLoader(kLoaderKindModel)->record.searchPaths, "");
    EXPECT_EQ(engine->DefaultLoader(kLoaderKindModel)->record.recurse, TRUE);
}

// A reader may overwrite, or give back the pages of, only bytes that are the engine's own copy and
// that go when the reader is done: the default loader's file, a memory entry; not kept bytes.
TEST_F(DefaultLoaderInEngine, OnlyTheEnginesOwnBytesThatGoAreDisposable) {
    ASSERT_EQ(SetMaterialSearchPaths("M:\\Maps", FALSE), S_OK);
    LoadEntry* file = nullptr;
    ASSERT_EQ(engine->loaders.ResolveNameCached(kLoaderKindMaterial, "tex\\wood.png", &file), 0);
    EXPECT_TRUE(engine->loaders.DataIsDisposable(file));
    const BYTE bytes[] = {1, 2, 3};
    LoadEntry* memory = nullptr;
    ASSERT_EQ(engine->loaders.AddMemoryEntry(3, bytes, kLoaderKindModel, "m", &memory), S_OK);
    EXPECT_TRUE(engine->loaders.DataIsDisposable(memory));
    ASSERT_EQ(SetEngineOption(kLoaderKindMaterial, 1), S_OK); // the material kind keeps its bytes
    EXPECT_FALSE(engine->loaders.DataIsDisposable(file));
    EXPECT_TRUE(engine->loaders.DataIsDisposable(memory));
    engine->loaders.ReleaseUnkeptData(memory);
    EXPECT_FALSE(engine->loaders.DataIsDisposable(memory)); // gone already
    EXPECT_FALSE(engine->loaders.DataIsDisposable(nullptr));
    ASSERT_EQ(SetEngineOption(kLoaderKindMaterial, 0), S_OK);
    engine->loaders.AttachPart(file, new LoadedPart_(file));
    engine->loaders.AttachPart(memory, new LoadedPart_(memory));
}

TEST_F(DefaultLoaderInEngine, SearchPathsNeedTheirDefaultLoader) {
    // Destroyed through the flat interface by a copy of its handle: the engine's slot notices.
    Loader_* copy = engine->DefaultLoader(kLoaderKindMaterial)->loader;
    ASSERT_EQ(DestroyLoader(&copy), S_OK);
    engine->UnregisterDefaultLoader(kLoaderKindModel);
    EXPECT_EQ(SetMaterialSearchPaths("M:\\Maps", FALSE), E_FAIL);
    EXPECT_EQ(SetLoaderSearchFolder("M:\\Maps", FALSE), E_FAIL);
    engine->SetDefaultLoaderCurrentFolder(kLoaderKindMaterial, "M:\\X"); // no loader: nothing happens
    EXPECT_EQ(engine->DefaultLoader(kLoaderKindMaterial)->record.currentFolder, "");
}

} // namespace
