// LoadModelEx: recognition by content in its fixed order, the results of every way out, the cache,
// levels of detail and alternatives, and the current folders.
#include "formats/importers/model_loader.h"
#include "platform/win32/paths.h"
#include "tests/formats/importers/samples.h"
#include "tests/support/temp_dir.h"

#include <fstream>

using namespace wq5test;

namespace {

class LoadModel : public ImporterTest {};

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST_F(LoadModel, EachFormatByItsContentWhateverTheName) {
    const Bytes cube = CubeContainer();
    const Bytes x = Text(CubeXText());
    // This text holds a COLLADA tag as well, yet the table expects the 12 triangles of the X cube
    // and not the single triangle of the COLLADA sample, so the X test has to run before the
    // COLLADA one.
    std::string xWithCollada = CubeXText() + "\n// <COLLADA>\n";
    const struct {
        const char* name;
        Bytes data;
        UINT triangles;
    } cases[] = {
        {"p3d.dae", P3DData(TwoKeyQpan(), cube, "<COLLADA>"), 12},
        {"blob.x", ModelBlob(cube, nullptr), 12},
        {"scene.3ds", WriteSP3D({}, Sp3dTriangles()), 3},
        {"a.dae", Text(xWithCollada), 12},
        {"square.jqo", ThreeDsSquare(), 2},
        {"container.lmo", WriteObjectContainer(WriteObjectBody(SquareBody()), true), 2},
        {"bramo.wq5", BramoSquare(), 2},
        {"blob.jqo", WriteObjectBlob({}, WriteGeometryBlock(SquareGeometry(), false)), 2},
        {"document.x", Text(ColladaTriangle()), 1},
    };
    // The result starts as a failure code, so S_OK can only come from the loader having written
    // it. The triangle count then tells which reader ran, since the names are often chosen to
    // suggest another format.
    for (const auto& c : cases) {
        memory->Add(c.name, c.data);
        HRESULT hr = E_FAIL;
        ModelPtr model = Load(c.name, &hr);
        EXPECT_EQ(hr, S_OK) << c.name;
        ASSERT_NE(model, nullptr) << c.name;
        EXPECT_EQ(TriangleCount(*model), c.triangles) << c.name;
    }
}

TEST_F(LoadModel, ResultsOfEveryWayOut) {
    memory->Add("garbage", Text("this is no model at all, in no format"));
    memory->Add("broken.jqo", BramoSquare(2)); // a Bramo file whose checksum fails
    memory->Add("cut.dae", Text("<?xml version=\"1.0\"?><COLLADA><asset>"));
    memory->Add("square.3ds", ThreeDsSquare());
    const struct {
        const char* name;
        BYTE allow3ds;
        HRESULT hr;
    } cases[] = {
        {"garbage", 1, E_FAIL},
        {"nowhere.jqo", 1, static_cast<HRESULT>(kLoaderNotFound)},
        {"broken.jqo", 1, S_OK},
        {"square.3ds", 0, kModel3dsNotAllowed},
    };
    // A null model does not imply a failure code: broken.jqo is recognised by its content but does
    // not decode, and the expected result is S_OK with no model. Callers therefore have to test
    // the pointer as well as the result.
    for (const auto& c : cases) {
        // 12345 matches none of the expected codes, so a way out that forgets to store its result
        // is caught.
        HRESULT hr = 12345;
        ModelPtr model = Load(c.name, &hr, 1, c.allow3ds);
        EXPECT_EQ(hr, c.hr) << c.name;
        EXPECT_EQ(model, nullptr) << c.name;
    }
    // A COLLADA document MSXML cannot parse fails with the parser's code.
    HRESULT hr = S_OK;
    EXPECT_EQ(Load("cut.dae", &hr), nullptr);
    EXPECT_TRUE(FAILED(hr));
    // Data that did not read leaves no entry behind: the next load asks the loader again.
    Load("broken.jqo");
    // One read comes from the table above and one from the load just made; a cached failure would
    // leave the count at 1. The counter's key is the name in capitals.
    EXPECT_EQ(memory->reads["BROKEN.JQO"], 2);
    Load("square.3ds", nullptr, 1, 0);
    EXPECT_NE(Load("square.3ds"), nullptr) << "the refusal was not cached";

    // A non-null marker that is never dereferenced: the null check after the failing calls holds
    // only if the loader clears the output itself.
    Model_* out = reinterpret_cast<Model_*>(1);
    EXPECT_EQ(LoadModelEx(nullptr, 1, 1, 0, &out, 0, 0), E_INVALIDARG);
    EXPECT_EQ(LoadModelEx("x", 1, 1, 0, nullptr, 0, 0), E_INVALIDARG);
    EXPECT_EQ(LoadModelEx("", 1, 1, 0, &out, 0, 0), E_FAIL);
    EXPECT_EQ(out, nullptr);
    StopEngine();
    // The same name loaded a few steps earlier and 3DS is allowed here, so the failure is due to
    // the stopped engine and not to the file.
    EXPECT_EQ(LoadModelEx("square.3ds", 1, 1, 0, &out, 0, 0), E_FAIL);
}

TEST_F(LoadModel, TheCacheDecodesOnce) {
    memory->Add("square.jqo", BramoSquare());
    ModelPtr first = Load("square.jqo");
    // The different case is deliberate: both spellings must reach one cache entry, with one read
    // and one shared object.
    ModelPtr second = Load("Square.JQO");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(memory->reads["SQUARE.JQO"], 1);
    // The two holders account for both references, so the cache entry adds none to the count.
    EXPECT_EQ(first->refCount, 2);
    ModelPtr third = Load("square.jqo", nullptr, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third.get(), first.get()) << "without the cache the data is decoded again";
    EXPECT_EQ(memory->reads["SQUARE.JQO"], 2);
}

TEST_F(LoadModel, LevelsOfDetailInAscendingDistanceAndAlternatives) {
    memory->Add("main.jqo", BramoSquare());
    memory->Add("far.jqo", BramoSquare());
    memory->Add("near.jqo", BramoSquare());
    memory->Add("mid.jqo", BramoSquare());
    memory->Add("other.jqo", BramoSquare());
    // The distances are given as 10, 2, 3, 5 so that plain insertion order would fail. missing.jqo
    // was never added, so its level at 3 drops out and 2, 5, 10 remain.
    memory->lods["MAIN.JQO"] = {{"far.jqo", 10}, {"near.jqo", 2}, {"missing.jqo", 3}, {"mid.jqo", 5}};
    memory->alternatives["MAIN.JQO"] = {{"other.jqo", 7}, {"missing.jqo", 8}};
    memory->lods["OTHER.JQO"] = {{"near.jqo", 1}};
    // This closes a circle, main to other and back to main. Loading ends because an alternative is
    // loaded without its own alternatives, which the check for an empty list below confirms.
    memory->alternatives["OTHER.JQO"] = {{"main.jqo", 1}};
    ModelPtr model = Load("main.jqo");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->levelsOfDetail.size(), 3u) << "a level that fails is left out";
    EXPECT_FLOAT_EQ(model->levelsOfDetail[0].second, 2);
    EXPECT_FLOAT_EQ(model->levelsOfDetail[1].second, 5);
    EXPECT_FLOAT_EQ(model->levelsOfDetail[2].second, 10);
    ASSERT_EQ(model->alternatives.size(), 1u);
    EXPECT_EQ(model->alternatives[0].second, 7);
    Model_* alternative = model->alternatives[0].first;
    EXPECT_EQ(alternative->levelsOfDetail.size(), 1u) << "an alternative gets its own levels of detail";
    EXPECT_TRUE(alternative->alternatives.empty()) << "but not its alternatives";
    // The cached model comes back as it is.
    ModelPtr again = Load("main.jqo");
    EXPECT_EQ(again->levelsOfDetail.size(), 3u);
    Model_* bare = nullptr;
    // The last two arguments leave out levels of detail and alternatives. The cache is off as
    // well, so the copy of other.jqo that was filled in as an alternative cannot be returned here.
    ASSERT_EQ(LoadModelEx("other.jqo", 0, 1, 0, &bare, 1, 1), S_OK);
    // Takes over the reference handed out through the raw pointer, so it is released when the test
    // ends, also if a later check fails.
    ModelPtr held(bare);
    EXPECT_TRUE(bare->levelsOfDetail.empty());
    EXPECT_TRUE(bare->alternatives.empty());
}

// A 2 x 2 24-bit BMP of one colour.
Bytes Bmp(BYTE r, BYTE g, BYTE b) {
    Bytes out = {'B', 'M'};
    // The file is 70 bytes: 14 of file header, 40 of info header and 16 of pixels. A row of two
    // pixels takes 6 bytes and is padded to 8, and there are two rows.
    PutU32(out, 54 + 16);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, 2);
    PutU32(out, 2);
    PutU16(out, 1);
    PutU16(out, 24);
    // These six words (compression, image size, two resolutions, two colour counts) fill the info
    // header up to its 40 bytes. Zero is valid for all of them in an uncompressed 24-bit image.
    for (int i = 0; i < 6; ++i)
        PutU32(out, 0);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 2; ++x)
            out.insert(out.end(), {b, g, r});
        // BMP rows are padded to a multiple of four bytes; without these two the second row would
        // be read from the wrong place.
        out.insert(out.end(), {0, 0});
    }
    return out;
}

Bytes TexturedBramo(const std::string& textureName) {
    PolygonGeometry g = SquareGeometry();
    g.materials[0].flags = kPolygonMaterialTextured;
    g.materials[0].textureIndex = 0;
    g.textureNames = {textureName};
    BramoFileLayout layout;
    layout.block = WriteGeometryBlock(g, true);
    return WriteBramoFile(layout);
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    // The models folder does not exist yet when the first file is written, and opening a stream
    // does not create folders.
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a loader opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool HasTexture(const Model_& model) {
    return !model.parts.empty() && model.parts[0].material && model.parts[0].material->colorTexture;
}

void WriteChairFiles(const std::filesystem::path& folder) {
    WriteFile(folder / "models" / "chair.jqo", TexturedBramo("wood.bmp"));
    WriteFile(folder / "models" / "wood.bmp", Bmp(200, 100, 0));
    WriteFile(folder / "models" / "outside.jqo", TexturedBramo("../wood.bmp"));
    // Same file name as the orange bitmap but blue and one folder up, so the colour reveals which
    // of the two a lookup found.
    WriteFile(folder / "wood.bmp", Bmp(0, 0, 255));
}

TEST_F(LoadModel, TexturesAreFoundNextToTheModelFile) {
    TempDir dir;
    WriteChairFiles(dir.path());
    ModelPtr chair = Load((dir.path() / "models" / "chair.jqo").string());
    ASSERT_NE(chair, nullptr);
    EXPECT_TRUE(HasTexture(*chair));
    // A name that leads out of the model's folder is looked up by its last part next to the model:
    // the orange texture of the model's folder, not the blue one above it.
    ModelPtr outside = Load((dir.path() / "models" / "outside.jqo").string());
    ASSERT_NE(outside, nullptr);
    ASSERT_TRUE(HasTexture(*outside));
    float r = 0, g = 0, b = 0, a = 0;
    ASSERT_EQ(outside->parts[0].material->colorTexture->GetAverageColor(&r, &g, &b, &a), S_OK);
    // Orange averages to more red than blue (200 against 0), the other bitmap to the opposite (0
    // against 255). Comparing the channels avoids depending on their scale.
    EXPECT_GT(r, b);
}

TEST_F(LoadModel, WithoutAFolderTheCurrentDirectoryIsTheModelsFolder) {
    TempDir dir;
    WriteChairFiles(dir.path());
    char previous[4096] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(SetCurrentDirectoryA((dir.path() / "models").string().c_str()));
    ModelPtr relative = Load("chair.jqo");
    // Restored before the assertions, because a failing ASSERT returns at once and would leave
    // later tests in this folder. Windows also refuses to remove a directory that is still
    // current, which TempDir's cleanup would run into.
    SetCurrentDirectoryA(previous);
    ASSERT_NE(relative, nullptr);
    EXPECT_TRUE(HasTexture(*relative));
}

} // namespace
