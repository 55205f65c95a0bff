// The conversion job's lists and light slots: the copies are objects of their own, and the light
// slot records give each slot a light on both copies, typed 2 until the light commands say more.
#include "converter/app/conversion_job.h"

#include "converter/drivers/object_file_format.h"
#include "engine/render/model_entries.h"
#include "formats/p3d/codec/p3d_encoder.h"
#include "formats/p3d/codec/p3d_write_params.h"
#include "tests/support/importer_writers.h"
#include "tests/support/temp_dir.h"

#include "engine/scene/light.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/model.h"
#include "platform/com/objbase.h"
#include "platform/mfc/winapp.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The sample is a Collada file, so it loads through the importers and not the P3D decoder; the
// last test relies on this when it expects IsLoadedThroughP3D to be false for it.
const std::string kHouse = (std::filesystem::path(WQ5_SAMPLES_DIR) / "house" / "house.dae").string();

// Gives each test an engine with COM initialised on the test's thread. COM comes up after the
// engine and goes down before it, so the two stay nested.
class ConversionJobTest : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // SUCCEEDED also accepts S_FALSE, the answer when the thread had COM already; that answer
        // needs its CoUninitialize just as S_OK does.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        InvalidateLoaderKind(kLoaderKindModel);
    }
    void TearDown() override {
        CoUninitialize();
        EngineTest::TearDown();
    }
};

TEST_F(ConversionJobTest, TheCopiesAreObjectsOfTheirOwnOfTheSameModel) {
    Cwq5ConversionJob job(kHouse, nullptr);
    ASSERT_TRUE(job.IsLoaded());
    // The suffix is appended to the whole path and the extension stays, which gives
    // house.dae.matfile.
    EXPECT_EQ(job.GetMaterialFilePath(), kHouse + ".matfile");
    const Object_* loaded = job.GetLoadedList().Objects()[0].Get();
    const Object_* written = job.GetWrittenList().Objects()[0].Get();
    const Object_* displayed = job.GetDisplayedList().Objects()[0].Get();
    EXPECT_NE(loaded, written);
    EXPECT_NE(loaded, displayed);
    EXPECT_NE(written, displayed);
    // The same pointer, not an equal copy: the objects differ but share one model, so a change
    // made to the model through one of them is seen through the others.
    EXPECT_EQ(written->model, loaded->model);
    // A file without light sets gives a null pointer, not an empty list, so callers test the
    // pointer before they read the size.
    EXPECT_EQ(job.HasLightSets(), nullptr);
    // A load that fails is reported through IsLoaded; the constructor still completes.
    EXPECT_FALSE(Cwq5ConversionJob("/no/such/file.dae", nullptr).IsLoaded());
}

TEST_F(ConversionJobTest, EveryLightSlotGetsALightOnBothCopiesAndTheMaskFiltersByType) {
    Cwq5ConversionJob job(kHouse, nullptr);
    ASSERT_TRUE(job.IsLoaded());
    // Reached through the displayed object, but the model is shared, so the points added below
    // become slots of the written object too.
    Model_* model = job.GetDisplayedList().Objects()[0].Get()->model;
    // The points are added after the job was built, so the checks below hold only if the job looks
    // at the model's points when asked and not just at construction. The first triple is the
    // position: slot 0 must get a light at x 1 and z 3.
    model->points.push_back(ModelPoint{{1, 2, 3}, {0, 0, 0}, 1});
    model->points.push_back(ModelPoint{{-1, 0, 4}, {0, 0, 0}, 1});

    EXPECT_EQ(job.GetLights(2).size(), 2u);
    Light_* first = nullptr;
    uint32_t type = 0;
    ASSERT_TRUE(job.GetLight(0, &first, &type));
    EXPECT_EQ(type, 2u);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->desc.light.Position.x, 1.0f);
    EXPECT_FLOAT_EQ(first->desc.light.Position.z, 3.0f);
    // Two points make slots 0 and 1, so 2 is the first index out of range. Reading and typing it
    // both answer false.
    EXPECT_FALSE(job.GetLight(2, nullptr, nullptr));
    EXPECT_FALSE(job.SetLightType(2, 4));

    // The written object has a light of its own in the slot.
    qornvis::qvhLightWrapper writtenLight;
    ASSERT_TRUE(job.GetWrittenList().Objects()[0].GetLight(0, writtenLight));
    ASSERT_NE(writtenLight.Get(), nullptr);
    EXPECT_NE(writtenLight.Get(), first);

    // Only slot 1 changes, leaving slot 0 at type 2 and slot 1 at type 4. The argument of
    // GetLights is a bit mask over the types: 4 finds slot 1, 2 finds slot 0, 1 finds neither and
    // 6 (2 | 4) finds both.
    ASSERT_TRUE(job.SetLightType(1, 4));
    EXPECT_EQ(job.GetLights(4).size(), 1u);
    EXPECT_EQ(job.GetLights(2).size(), 1u);
    EXPECT_TRUE(job.GetLights(1).empty());
    EXPECT_EQ(job.GetLights(6).size(), 2u);
}

// Writes the objects as an object file, with the light sets when given.
void WriteObjectFile(const std::string& path, std::vector<Object_*> objects,
                     const std::vector<LightList>* sets) {
    P3DWriteParams params;
    InitP3DWriteParams(&params);
    // The encoder is told by the valid bit that the pointer counts, so bit and pointer are set
    // together; without sets both stay as InitP3DWriteParams left them.
    if (sets) {
        params.valid |= kP3DValidLightSets;
        params.lightSets = sets;
    }
    BYTE* data = nullptr;
    DWORD size = 0;
    // A fatal assertion leaves only this helper, which must return void for it. The calling test
    // goes on and stops at its own check that the file loaded.
    ASSERT_EQ(P3DEncode(objects.data(), static_cast<DWORD>(objects.size()), &params, &data, &size, nullptr,
                        &kObjectFileFormat.format),
              S_OK);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a caller loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    // P3DEncode allocated the data, so it goes back through the format's own release function,
    // wrapped in a P3DBuffer, and not through delete or free.
    P3DBuffer buffer{data, size};
    FreeP3DBuffer(&buffer, size);
}

// Direct3D matrices keep the translation in the fourth row, so _41 is the x offset of the object:
// 10 for one moved by (10, 0, 0).
float PlacedX(const qornvis::CQVLoadedObjects& list, size_t index) {
    D3DXMATRIX world;
    ObjectGetTransform(list.Objects()[index].Get(), &world);
    return world._41;
}

// An object file's light sets reach the job (the importers' files have none), and a single model
// is shown and written at its base while several keep where the file put them.
TEST_F(ConversionJobTest, ObjectFilesGiveTheirLightSetsAndASingleModelStandsAtItsBase) {
    wq5test::TempDir dir;
    qornvis::qvhObjectWrapper house(kHouse.c_str(), nullptr);
    ASSERT_TRUE(house.IsValid());
    // Two clones are needed so that one can be moved while the other stays at x 0; the wrapper's
    // own object is not changed.
    Object_* moved = house.Get()->Clone();
    Object_* still = house.Get()->Clone();
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, 10, 0, 0);
    ASSERT_EQ(ObjectSetTransform(moved, &shift), S_OK);
    D3DXMATRIX placed;
    ObjectGetTransform(moved, &placed);
    // Confirms that the shift took effect before anything is written. Otherwise the 0 expected of
    // the single model below could come from a move that never happened.
    ASSERT_FLOAT_EQ(placed._41, 10.0f);
    LightDesc desc;
    InitLightDesc(&desc);
    Light_* light = nullptr;
    ASSERT_EQ(CreateLight(&desc, &light), S_OK);
    // The outer list holds the sets, the inner one the lights of a set: here one set with one
    // light.
    const std::vector<LightList> sets = {{light}};
    const std::string one = (dir.path() / "one.z3q").string(), two = (dir.path() / "two.z3q").string();
    WriteObjectFile(one, {moved}, &sets);
    WriteObjectFile(two, {moved, still}, nullptr);
    // The files now hold all that is needed. The jobs below read from disk, so the test's
    // references can go first.
    QVReleaseObject(&moved);
    QVReleaseObject(&still);
    QVReleaseLight(&light);

    {
        Cwq5ConversionJob job(one, nullptr);
        ASSERT_TRUE(job.IsLoaded());
        ASSERT_NE(job.HasLightSets(), nullptr);
        ASSERT_EQ(job.HasLightSets()->size(), 1u);
        ASSERT_EQ((*job.HasLightSets())[0].size(), 1u);
        EXPECT_NE((*job.HasLightSets())[0][0], nullptr);
        // The object was written at x 10, yet it must stand at 0 in all three lists, the loaded
        // one included.
        for (const qornvis::CQVLoadedObjects* list :
             {&job.GetLoadedList(), &job.GetWrittenList(), &job.GetDisplayedList()})
            EXPECT_FLOAT_EQ(PlacedX(*list, 0), 0.0f);
    }
    {
        Cwq5ConversionJob job(two, nullptr);
        ASSERT_TRUE(job.IsLoaded());
        EXPECT_EQ(job.HasLightSets(), nullptr);
        ASSERT_EQ(job.GetWrittenList().Objects().size(), 2u);
        // With two objects the placement survives, and the order is that of writing: index 0 is
        // the moved one at 10, index 1 the other at 0.
        EXPECT_FLOAT_EQ(PlacedX(job.GetWrittenList(), 0), 10.0f);
        EXPECT_FLOAT_EQ(PlacedX(job.GetDisplayedList(), 0), 10.0f);
        EXPECT_FLOAT_EQ(PlacedX(job.GetWrittenList(), 1), 0.0f);
    }
}

// A Bramo file of one square whose model carries the given data records.
void WriteBramoSquare(const std::string& path, std::vector<wq5test::BramoFileLayout::Record> records) {
    PolygonGeometry g;
    g.materials.resize(1);
    g.materials[0].diffuseFactor = 1;
    g.objects.resize(1);
    g.objects[0].faceCount = 1;
    g.normals = {{0, 0, 1}};
    // The corners run counter-clockwise seen from +z, which agrees with the single normal (0, 0,
    // 1).
    for (const auto& p : {std::array<float, 2>{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        PolygonVertex v;
        v.x = p[0];
        v.y = p[1];
        g.vertices.push_back(v);
    }
    PolygonFace quad;
    // The flag goes with the four corner indices filled in below, which refer to the vertices in
    // the order they were added.
    quad.flags = kPolygonFaceQuad;
    for (uint32_t i = 0; i < 4; ++i)
        quad.corners[i] = i;
    g.faces = {quad};
    wq5test::BramoFileLayout layout;
    layout.block = wq5test::WriteGeometryBlock(g, true);
    layout.records = std::move(records);
    const wq5test::Bytes bytes = wq5test::WriteBramoFile(layout);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A light block of entries (colour A, direction 1, colour B, direction 2, colour C), with an
// ambient level after them when given.
wq5test::Bytes LightBlock(size_t entries, std::optional<float> ambient) {
    // The layout is a 32-bit entry count followed by 15 floats per entry. One entry with an
    // ambient level takes 4 + 60 + 4 = 68 bytes, two entries without one take 4 + 120 = 124.
    wq5test::Bytes b;
    wq5test::PutU32(b, static_cast<uint32_t>(entries));
    for (size_t e = 0; e < entries; ++e)
        for (float v :
             {0.1f, 0.1f, 0.1f, 0.0f, 0.0f, -1.0f, 0.8f, 0.8f, 0.8f, 1.0f, 0.0f, 0.0f, 0.2f, 0.2f, 0.2f})
            wq5test::PutF32(b, v);
    // When absent, the level is left out altogether and not written as 0; the count does not tell
    // the two forms apart, only the length does.
    if (ambient) wq5test::PutF32(b, *ambient);
    return b;
}

// A settings record of background kind 1002 (a flat picture), z offset 1.5 and the texture sky.png.
wq5test::Bytes SettingsRecord() {
    // The fixed part is 96 zeroed bytes with fields set by offset; the one at 72 is the z offset
    // read back as 1.5, and the one at 92 fills the last four bytes. The texture name must be
    // appended after these, so it follows the fixed part.
    wq5test::Bytes b(96, 0);
    wq5test::SetU32(b, 0, 2);
    wq5test::SetF32(b, 72, 1.5f);
    wq5test::SetU32(b, 92, 1);
    wq5test::PutText(b, "sky.png");
    return b;
}

// The loader hands the lights to the caller, and the lists hold plain pointers: clearing them
// alone would release nothing. The inner loop takes references because QVReleaseLight wants the
// address of the pointer.
void ReleaseAll(std::vector<LightList>& sets) {
    for (LightList& set : sets)
        for (Light_*& light : set)
            QVReleaseLight(&light);
    sets.clear();
}

// A file of the importers gives the light block and the settings record its model carries: the
// block's lights as light sets with its ambient level, the settings as a background; a damaged
// block gives nothing and leaves the ambient level alone.
TEST_F(ConversionJobTest, AnImportedModelGivesItsLightBlockAndSettingsRecord) {
    wq5test::TempDir dir;
    // One row of the table: the records put in the file and what the load must give. An ambient of
    // -1 means that the caller's value must be left untouched.
    struct Case {
        const char* what;
        std::vector<wq5test::BramoFileLayout::Record> records;
        size_t lists;
        float ambient;
        bool settings;
    };
    // The count still says 2, but the 124 bytes are now 123 and the last float is incomplete. The
    // whole block must be refused, with no set even for the intact first entry.
    wq5test::Bytes cut = LightBlock(2, std::nullopt);
    cut.resize(cut.size() - 1);
    // Record 278 is the light block and 279 the settings. Each entry gives one set, so two entries
    // give two. A valid block without a level sets the ambient to 0.8, and a damaged light block
    // does not keep the settings from being read.
    const Case cases[] = {
        {"both records", {{278, LightBlock(1, 0.6f)}, {279, SettingsRecord()}}, 1, 0.6f, true},
        {"a block without ambient level", {{278, LightBlock(2, std::nullopt)}}, 2, 0.8f, false},
        {"a block cut short", {{278, cut}, {279, SettingsRecord()}}, 0, -1.0f, true},
        {"no records", {}, 0, -1.0f, false},
    };
    // Numbers the files lit0 to lit3 in table order. The job after the loop opens lit0, so the row
    // with both records has to stay first.
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = (dir.path() / ("lit" + std::to_string(n++) + ".jqo")).string();
        WriteBramoSquare(path, c.records);
        std::vector<LightList> sets;
        float ambient = -1.0f;
        // Starts with a value on purpose: in the rows without a settings record the load has to
        // empty it, which an optional that was empty from the start could not show.
        std::optional<qornvis::LoadedSettings> settings = qornvis::LoadedSettings{};
        qornvis::LoadedObjectsOptions options;
        options.lightSets = &sets;
        options.lightAmbient = &ambient;
        options.settings = &settings;
        qornvis::CQVLoadedObjects loaded(path.c_str(), options);
        ASSERT_TRUE(loaded.HasObjects()) << c.what;
        EXPECT_FALSE(loaded.IsLoadedThroughP3D()) << c.what;
        ASSERT_EQ(sets.size(), c.lists) << c.what;
        for (const LightList& set : sets) {
            // Of an entry's five triples, colour B (0.8) becomes the diffuse colour of the first
            // light and colour C (0.2) that of the second; the 0.1 of colour A shows up in
            // neither.
            ASSERT_EQ(set.size(), 2u) << c.what << ": two directional lights per entry";
            EXPECT_EQ(set[0]->desc.light.Type, D3DLIGHT_DIRECTIONAL);
            EXPECT_FLOAT_EQ(set[0]->desc.light.Diffuse.r, 0.8f) << c.what;
            EXPECT_FLOAT_EQ(set[1]->desc.light.Diffuse.r, 0.2f) << c.what;
        }
        EXPECT_FLOAT_EQ(ambient, c.ambient) << c.what;
        ASSERT_EQ(settings.has_value(), c.settings) << c.what << ": reset before the load";
        if (c.settings) {
            EXPECT_EQ(settings->background.kind, 1002) << c.what;
            EXPECT_FLOAT_EQ(settings->background.zOffset, 1.5f) << c.what;
            EXPECT_EQ(settings->textureName, "sky.png") << c.what;
        }
        ReleaseAll(sets);
    }

    // The job takes the light sets of such a file.
    const std::string lit = (dir.path() / "lit0.jqo").string();
    Cwq5ConversionJob job(lit, nullptr);
    ASSERT_TRUE(job.IsLoaded());
    ASSERT_NE(job.HasLightSets(), nullptr);
    ASSERT_EQ(job.HasLightSets()->size(), 1u);
    EXPECT_EQ((*job.HasLightSets())[0].size(), 2u);
}

// An object file gives its light buffer options, their word and its value list through the
// decoder's loader, while the application shows its wait cursor; a file of the importers does
// not touch the cursor.
TEST_F(ConversionJobTest, AnObjectFileGivesItsLightOptionsAndValuesUnderTheWaitCursor) {
    wq5test::TempDir dir;
    qornvis::qvhObjectWrapper house(kHouse.c_str(), nullptr);
    ASSERT_TRUE(house.IsValid());
    LightBufOptions stored;
    InitLightBufOptions(&stored);
    stored.OnWhat = 2;
    stored.AmbientOcclusion = 1;
    const uint32_t values[] = {7, 8, 9};
    P3DWriteParams params;
    InitP3DWriteParams(&params);
    // One bit covers the options and one the value list. No further bit is set here for the word,
    // which still has to come back as 42.
    params.valid |= kP3DValidLightBufferOptions | kP3DValidValueList;
    params.lightBufferOptions = &stored;
    params.lightSetWord = 42;
    params.valueCount = 3;
    params.values = values;
    Object_* objects[] = {house.Get()};
    BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_EQ(P3DEncode(objects, 1, &params, &data, &size, nullptr, &kObjectFileFormat.format), S_OK);
    const std::string withOptions = (dir.path() / "options.z3q").string();
    std::ofstream(withOptions, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    P3DBuffer buffer{data, size};
    FreeP3DBuffer(&buffer, size);
    const std::string without = (dir.path() / "plain.z3q").string();
    WriteObjectFile(without, {house.Get()}, nullptr);

    std::unique_ptr<CWinApp> app;
    // A process has one application object, so one is made only if none exists; the pointer keeps
    // it alive through all three loads below.
    if (!AfxGetApp()) app = std::make_unique<CWinApp>("Loaded objects");
    const HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    // A shape that no load sets by itself. If the arrow is there afterwards, the load has changed
    // the cursor; if the cross is still there, it has not.
    SetCursor(cross);
    LightBufOptions options;
    InitLightBufOptions(&options);
    int32_t word = 5;
    std::vector<DWORD> valueList;
    // The same load options serve all three loads, so each writes into the same variables; these
    // are put back by hand where a check needs a known start.
    qornvis::LoadedObjectsOptions load;
    load.acceptedFormats = kObjectFileFormats;
    load.lightOptions = &options;
    load.lightOptionWord = &word;
    load.valueList = &valueList;
    {
        qornvis::CQVLoadedObjects loaded(withOptions.c_str(), load);
        ASSERT_TRUE(loaded.IsLoadedThroughP3D());
    }
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW)) << "the wait cursor ended";
    EXPECT_EQ(options.OnWhat, 2u);
    EXPECT_EQ(options.AmbientOcclusion, 1);
    EXPECT_EQ(word, 42);
    EXPECT_EQ(valueList, (std::vector<DWORD>{7, 8, 9}));

    // Without options in the file the word starts again at 0 and the options stay.
    InitLightBufOptions(&options);
    options.OnWhat = 1;
    valueList.clear();
    {
        qornvis::CQVLoadedObjects loaded(without.c_str(), load);
        ASSERT_TRUE(loaded.IsLoadedThroughP3D());
    }
    EXPECT_EQ(word, 0);
    EXPECT_EQ(options.OnWhat, 1u);
    EXPECT_TRUE(valueList.empty());

    // The earlier loads ended on the arrow, so the cross has to be set again before the importers'
    // file is read.
    SetCursor(cross);
    {
        qornvis::CQVLoadedObjects loaded(kHouse.c_str(), load);
        ASSERT_FALSE(loaded.IsLoadedThroughP3D());
    }
    EXPECT_EQ(GetCursor(), cross) << "the importers' files are read without the wait cursor";
}

} // namespace
