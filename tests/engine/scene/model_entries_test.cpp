// The flat object and model entries that do not draw: geometry containers of models, light-source
// slots, face-plane lists, part parameters and the entries of the viewer control's host slots.
#include "engine/render/model_entries.h"

#include "engine/render/all_globals.h"
#include "engine/scene/loader_api.h"
#include "tests/engine/scene/model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>

namespace {

using wq5test::EngineTest;

// Fixture for the entries that need a started engine. The tests at the end of the file use plain
// TEST instead, because they check what happens without one.
class ModelEntriesTest : public EngineTest {
protected:
    // Builds the cube from -1 to 1 as a single part of 12 triangles. The caller owns the returned
    // reference and gives it back with QVReleaseModel.
    Model_* Cube() {
        HRESULT hr = E_FAIL;
        Model_* model = wq5test::BuildModel(wq5test::ShortVertices(wq5test::CubeCorners()),
                                            wq5test::CubeTriangles(), {}, &hr);
        EXPECT_EQ(hr, S_OK);
        return model;
    }
};

TEST_F(ModelEntriesTest, ContainerOfAModelDecodesToTheSameTriangles) {
    Model_* cube = Cube();
    // One point goes in as well, so the container has to carry more than triangles; its z of 3 and
    // scale of 2 are read back after decoding.
    cube->points.push_back(ModelPoint{{1, 2, 3}, {0, 0, 1}, 2.0f});
    BYTE* container = nullptr;
    BYTE* dropOut = nullptr;
    DWORD size = 0, dropSize = 0;
    ASSERT_EQ(EncodeModelGeometry(cube, 0, 0, 0, 0.0f, &container, &size, &dropOut, &dropSize), S_OK);
    ASSERT_NE(container, nullptr);
    // The container is raw bytes without a terminator, so its opening letters are compared by
    // length and not as a string.
    EXPECT_EQ(std::memcmp(container, "QPGY", 4), 0);
    EXPECT_GT(dropSize, 0u);

    // The same container is decoded twice, first without and then with the drop-out buffer. Both
    // rounds must give the full triangle list, so the drop-out data is optional for decoding. The
    // size is passed in both rounds, even beside the null pointer.
    for (const bool withDropOut : {false, true}) {
        Model_* back = nullptr;
        ASSERT_EQ(CreateModelFromBuffers(container, size, withDropOut ? dropOut : nullptr, dropSize, &back),
                  S_OK);
        ASSERT_NE(back, nullptr);
        const auto expected = wq5test::ModelTriangles(*cube);
        const auto got = wq5test::ModelTriangles(*back);
        ASSERT_EQ(got.size(), expected.size());
        // 12 bits over the box widened by 1/128 on each side: one step is about 2.03 / 4095;
        // predicted vertices are within two. Corners are matched one to one.
        const float step = 2.0f * (1.0f + 2.0f / 128.0f) / 4095.0f;
        // Marks the expected triangles already claimed. With equal counts on both sides, one claim
        // per decoded triangle makes the match one to one, so a triangle decoded twice cannot hide
        // a lost one.
        std::vector<bool> used(expected.size(), false);
        for (const auto& g : got) {
            bool found = false;
            // Rounding can change which corner of a triangle sorts first, so the decoded key may
            // start at another corner. All three rotations are tried: turn 1 compares decoded
            // corner 0 with expected corner 1, since (0 + 3) % 9 = 3. A triangle wound the other
            // way still fails.
            for (size_t e = 0; e < expected.size() && !found; ++e)
                for (int turn = 0; turn < 3 && !found && !used[e]; ++turn) {
                    bool near = true;
                    // The tolerance is two steps, about 0.001, while the cube's corners lie 2
                    // apart, so a wrong corner cannot pass.
                    for (int k = 0; k < 9 && near; ++k)
                        near = std::fabs(g[k] - expected[e][(k + 3 * turn) % 9]) <= 2 * step;
                    if (near) found = used[e] = true;
                }
            EXPECT_TRUE(found);
        }
        ASSERT_EQ(back->points.size(), 1u);
        EXPECT_EQ(back->points[0].position[2], 3.0f);
        EXPECT_EQ(back->points[0].scale, 2.0f);
        QVReleaseModel(&back);
    }
    // Both buffers come from the encoder as arrays that the caller deletes. They had to last
    // through both decoding rounds.
    delete[] container;
    delete[] dropOut;

    // Without a started engine, and for a model without sections.
    Model_ empty;
    // The pointer still holds the address just deleted, so the null check after this call shows
    // that a failing encode clears its output.
    EXPECT_EQ(EncodeModelGeometry(&empty, 0, 0, 0, 0, &container, &size, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(container, nullptr);
    Model_* none = nullptr;
    // The opening letters are right and the other twelve bytes are zero, so the letters alone must
    // not be enough for a model.
    const BYTE junk[16] = {'Q', 'P', 'G', 'Y'};
    EXPECT_TRUE(FAILED(CreateModelFromBuffers(junk, sizeof junk, nullptr, 0, &none)));
    EXPECT_EQ(none, nullptr);
    QVReleaseModel(&cube);
}

TEST_F(ModelEntriesTest, PlacementDrawModeAndPointRecords) {
    Model_* cube = Cube();
    Object_* object = nullptr;
    D3DXMATRIX move;
    // Moving by 3 along x puts 3 into _41 and shifts the box from -1..1 to 2..4, which the next
    // checks read.
    D3DXMatrixTranslation(&move, 3, 0, 0);
    ASSERT_EQ(CreateObject(cube, &object, &move), S_OK);
    D3DXMATRIX m;
    ASSERT_EQ(ObjectGetTransform(object, &m), S_OK);
    EXPECT_EQ(m._41, 3.0f);
    D3DXVECTOR3 lo, hi;
    ASSERT_EQ(ObjectGetBoundingBox(object, &lo, &hi), S_OK);
    EXPECT_NEAR(lo.x, 2.0f, 1e-5f);
    EXPECT_NEAR(hi.x, 4.0f, 1e-5f);
    // A null matrix takes the placement away: the box goes back to starting at -1. The box asked
    // for before must therefore not be reused.
    ASSERT_EQ(ObjectSetTransform(object, nullptr), S_OK);
    ASSERT_EQ(ObjectGetBoundingBox(object, &lo, &hi), S_OK);
    EXPECT_NEAR(lo.x, -1.0f, 1e-5f);
    // Unlike the other object entries tested here, this one accepts a null object and reports
    // success.
    EXPECT_EQ(ObjectSetDrawMode(nullptr, 1, 2), S_OK);
    ASSERT_EQ(ObjectSetDrawMode(object, 3, 0.5f), S_OK);
    EXPECT_EQ(object->drawMode, 3);
    EXPECT_EQ(object->drawFactor, 0.5f);
    // Both start at 9, so a 0 read afterwards was really written by the call.
    BYTE first = 9, second = 9;
    ASSERT_EQ(ObjectHasPartOverrides(object, &first, &second), S_OK);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);

    // Point records through their blob.
    BYTE has = 9;
    ASSERT_EQ(ModelHasPointRecords(cube, &has), S_OK);
    EXPECT_EQ(has, 0);
    PointRecord record{};
    record.point[0] = 7;
    std::vector<BYTE> blob;
    ASSERT_TRUE(WritePointRecordBlob(&record, 1, blob));
    ASSERT_EQ(ModelReadPointRecords(cube, blob.data(), static_cast<DWORD>(blob.size())), S_OK);
    ASSERT_EQ(ModelHasPointRecords(cube, &has), S_OK);
    EXPECT_EQ(has, 1);
    // Four bytes cut the blob short, and the entry refuses it.
    EXPECT_EQ(ModelReadPointRecords(cube, blob.data(), 4), E_FAIL);

    // ReleaseObjectList gives back one reference per entry, skips null entries and empties the
    // list. The object is therefore not released again below; only the model reference is left.
    qornVector<Object_*> list;
    list.PushBack(object); // the list's reference is the creation's
    list.PushBack(nullptr);
    EXPECT_EQ(ReleaseObjectList(&list), S_OK);
    EXPECT_EQ(list.Size(), 0u);
    QVReleaseModel(&cube);
}

// Subsets stand for their subobject, material and texture; the names record gives each subobject
// its name per language, "XX" serving every language but "XY".
TEST_F(ModelEntriesTest, SubsetInfoAndSubobjectNames) {
    std::vector<ModelPartEntry> parts = {wq5test::Part(0, 6), wq5test::Part(6, 6)};
    // The checks below show the mapping: sourceIndex is the subobject, groupWords[0] the texture
    // and groupWords[1] the material. Part 0 therefore reads as (4, 2, -1) and part 1 as (1, 0,
    // 7).
    parts[0].sourceIndex = 4;
    parts[0].groupWords[0] = -1; // untextured
    parts[0].groupWords[1] = 2;
    parts[1].sourceIndex = 1;
    parts[1].groupWords[0] = 7;
    parts[1].groupWords[1] = 0;
    HRESULT hr = E_FAIL;
    Model_* model = wq5test::BuildModel(wq5test::ShortVertices(wq5test::CubeCorners()),
                                        wq5test::CubeTriangles(), parts, &hr);
    ASSERT_EQ(hr, S_OK);
    Object_* object = nullptr;
    ASSERT_EQ(CreateObject(model, &object, nullptr), S_OK);
    int32_t subobject = 0, material = 0, texture = 0;
    ASSERT_EQ(ObjectGetSubsetInfo(object, 0, &subobject, &material, &texture), S_OK);
    EXPECT_EQ(std::make_tuple(subobject, material, texture), std::make_tuple(4, 2, -1));
    ASSERT_EQ(ObjectGetSubsetInfo(object, 1, &subobject, &material, &texture), S_OK);
    EXPECT_EQ(std::make_tuple(subobject, material, texture), std::make_tuple(1, 0, 7));
    // There are only subsets 0 and 1. An index past the end fails and still sets all three outputs
    // to -1, so no values of the previous subset stay behind.
    EXPECT_EQ(ObjectGetSubsetInfo(object, 2, &subobject, &material, &texture), E_FAIL);
    EXPECT_EQ(std::make_tuple(subobject, material, texture), std::make_tuple(-1, -1, -1));
    // The outputs may be null here, as the index is refused anyway. A null object is a different
    // error, E_INVALIDARG.
    EXPECT_EQ(ObjectGetSubsetInfo(object, -1, nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(ObjectGetSubsetInfo(nullptr, 0, &subobject, nullptr, nullptr), E_INVALIDARG);

    // The old content must go even when the call fails.
    std::string name = "x";
    EXPECT_EQ(ModelGetPartName(model, 0, "DE", &name), E_FAIL) << "no names record";
    EXPECT_TRUE(name.empty());
    // Subobject 0: German and universal names; 1: no entries; 2: English only.
    const std::string record =
        std::string("DETisch\x01XXTable\x01", 16) + '\0' + '\0' + "ENChair\x01" + '\0' + '\0';
    // An entry is two language letters, the name and a byte 1; a zero byte closes the subobject.
    // The first text is 16 bytes long, the zero after it closes subobject 0, and the next zero
    // closes subobject 1 with no entries.
    std::vector<BYTE> bytes(record.begin(), record.end());
    model->ApplyDataRecord({kDataRecordPartNames, bytes.data(), static_cast<DWORD>(bytes.size())});
    // Once a record exists, a name that is not found gives S_FALSE and an empty string, not
    // E_FAIL. The language is matched without regard to case, and subobjects outside the record,
    // such as 3 and -1, count as nameless.
    const struct {
        int32_t subobject;
        const char* language;
        HRESULT result;
        const char* name;
    } cases[] = {{0, "DE", S_OK, "Tisch"}, {0, "de", S_OK, "Tisch"}, {0, "FR", S_OK, "Table"},
                 {0, "XY", S_FALSE, ""},   {1, "DE", S_FALSE, ""},   {2, "EN", S_OK, "Chair"},
                 {2, "DE", S_FALSE, ""},   {3, "DE", S_FALSE, ""},   {-1, "DE", S_FALSE, ""}};
    // The string is shared by all cases, so an S_FALSE case following a found name also shows that
    // the old name is cleared.
    for (const auto& c : cases) {
        EXPECT_EQ(ModelGetPartName(model, c.subobject, c.language, &name), c.result)
            << c.subobject << " " << c.language;
        EXPECT_EQ(name, c.name) << c.subobject << " " << c.language;
    }
    QVReleaseObject(&object);
    QVReleaseModel(&model);
}

TEST_F(ModelEntriesTest, OverridesScaleRatiosAndMergedModels) {
    Model_* cube = Cube();
    Object_* object = nullptr;
    ASSERT_EQ(CreateObject(cube, &object, nullptr), S_OK);
    const D3DXPLANE plane(0, 0, 1, 0);
    // Part 0 gets the value 5 and the back-face flag 1 in the light-buffer list. The scene list is
    // kept apart and still reports 0 entries below.
    ASSERT_EQ(SetObjectLightBufferPartOverride(object, 0, 5, &plane, 1), S_OK);
    UINT count = 0;
    uint32_t* parts = nullptr;
    int32_t* values = nullptr;
    BYTE* backFaces = nullptr;
    ASSERT_EQ(ObjectGetLightBufferOverrides(object, &count, &parts, &values, &backFaces), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(backFaces[0], 1);
    // The arrays were allocated for the caller; FreeArrays deletes them and clears the caller's
    // pointers.
    EXPECT_EQ(FreeArrays(&parts, &values, &backFaces), S_OK);
    EXPECT_EQ(parts, nullptr);
    ASSERT_EQ(ObjectGetSceneOverrides(object, &count, &parts, &values), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ObjectGetSceneOverrides(object, &count, nullptr, &values), E_INVALIDARG);

    // s = c / d, the horizontal axes times a / b; d = 0 and b = 0 count as 1.
    struct Ratio {
        float a, b, c, d;
        D3DXVECTOR3 scale;
    };
    // First case: s = 3 / 6 = 0.5 and 0.5 * 2 / 1 = 1, so (1, 1, 0.5). With b = 0 the whole ratio
    // a / b is 1, so a = 4 has no effect. With d = 0, s is 1 and the horizontal axes become 2.
    // These values are exact in binary, so they are compared with equality.
    for (const Ratio& r : {Ratio{2, 1, 3, 6, {1, 1, 0.5f}}, Ratio{4, 0, 3, 6, {0.5f, 0.5f, 0.5f}},
                           Ratio{2, 1, 3, 0, {2, 2, 1}}}) {
        ASSERT_EQ(ModelSetScaleRatios(cube, r.a, r.b, r.c, r.d, 10), S_OK);
        EXPECT_EQ(cube->parameterScale.startScale, r.scale);
        EXPECT_EQ(cube->parameterScale.endParameter, 10.0f);
    }

    // Starts as a pointer that is not null, so the null found afterwards was written by the call.
    // Merging nothing is a success without a model, both for an empty list and for an object whose
    // model has no sections.
    Model_* merged = reinterpret_cast<Model_*>(1);
    EXPECT_EQ(CreateModelFromObjects(&object, 0, 0, 0, 0, &merged), S_OK);
    EXPECT_EQ(merged, nullptr);
    Model_ empty;
    Object_* emptyObject = new Object_(&empty, nullptr, nullptr, 0);
    EXPECT_EQ(CreateModelFromObjects(&emptyObject, 1, 0, 0, 0, &merged), S_OK);
    EXPECT_EQ(merged, nullptr);
    // Released while the model on the stack, which the object was made from, still exists.
    emptyObject->Release();
    ASSERT_EQ(CreateModelFromObjects(&object, 1, 0, 0, 0, &merged), S_OK);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(wq5test::ModelTriangles(*merged).size(), 12u);
    QVReleaseModel(&merged);
    QVReleaseObject(&object);
    QVReleaseModel(&cube);
}

// The object entries the viewer control's host slots use: the model-light switch, the full
// quality of the last draw, the change notice and the removal of an object's part records; and
// the engine's switch table and size values. Every started entry refuses without an engine.
TEST_F(ModelEntriesTest, ModelLightsCompletenessRefreshAndPartRecords) {
    Model_* cube = Cube();
    Object_* object = nullptr;
    ASSERT_EQ(CreateObject(cube, &object, nullptr), S_OK);
    EXPECT_EQ(ObjectEnableModelLights(object, TRUE), S_OK);
    EXPECT_EQ(object->lampsOn, 1);
    EXPECT_EQ(ObjectEnableModelLights(object, FALSE), S_OK);
    EXPECT_EQ(object->lampsOn, 0);
    // With the engine started, a null object is an argument error; without one the same call gives
    // E_FAIL, as the test further down checks.
    EXPECT_EQ(ObjectEnableModelLights(nullptr, TRUE), E_INVALIDARG);

    BYTE complete = 7;
    // The entry reports the drawn flag of the object, so the test sets that flag by hand instead
    // of drawing.
    object->drawn = 0;
    EXPECT_EQ(ObjectIsComplete(object, &complete), S_OK);
    EXPECT_EQ(complete, 0);
    object->drawn = 1;
    EXPECT_EQ(ObjectIsComplete(object, &complete), S_OK);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(ObjectIsComplete(object, nullptr), E_INVALIDARG);

    D3DXVECTOR3 low, high;
    // Asking for the box computes it and marks it valid. ObjectRefresh only has to clear the mark,
    // and the next query measures again.
    ASSERT_EQ(ObjectGetBoundingBox(object, &low, &high), S_OK);
    ASSERT_EQ(object->boundsValid, 1);
    EXPECT_EQ(ObjectRefresh(object), S_OK);
    EXPECT_EQ(object->boundsValid, 0);

    const D3DXPLANE plane(0, 0, 1, 0);
    // Part 0 gets a record in both lists. One removal must clear both, and a second one then finds
    // nothing and fails.
    ASSERT_EQ(SetObjectPartOverride(object, 0, 1, &plane), S_OK);
    ASSERT_EQ(SetObjectLightBufferPartOverride(object, 0, 1, &plane, 0), S_OK);
    EXPECT_EQ(ObjectRemovePartRecord(object, 3), E_FAIL); // no record of part 3
    EXPECT_EQ(ObjectRemovePartRecord(object, 0), S_OK);
    EXPECT_TRUE(object->Overrides(PartOverrideList::Scene).empty());
    EXPECT_TRUE(object->Overrides(PartOverrideList::LightBuffer).empty());
    EXPECT_EQ(ObjectRemovePartRecord(object, 0), E_FAIL);

    AllGlobals_* engine = StartedEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(SetEngineGlobalSwitch(1, TRUE), S_OK);
    EXPECT_EQ(engine->keepLoadedData[1], 1);
    EXPECT_EQ(SetEngineGlobalSwitch(1, FALSE), S_OK);
    EXPECT_EQ(engine->keepLoadedData[1], 0);
    // The switch number indexes keepLoadedData, so kLoaderKindCount is the first value past the
    // table.
    EXPECT_EQ(SetEngineGlobalSwitch(kLoaderKindCount, TRUE), E_INVALIDARG);
    LONG width = 0, height = 0;
    EXPECT_EQ(GetEngineGlobalSizes(&width, &height), S_OK);
    EXPECT_EQ(width, static_cast<LONG>(engine->lightBufferWidthLimit));
    EXPECT_EQ(height, static_cast<LONG>(engine->lightBufferHeightLimit));
    EXPECT_EQ(GetEngineGlobalSizes(&width, nullptr), E_INVALIDARG);
    QVReleaseObject(&object);
    QVReleaseModel(&cube);
}

// The engine is checked before the arguments: null objects give E_FAIL here and not E_INVALIDARG.
// The test needs a process in which no engine is running at this point.
TEST(ModelEntries, TheHostEntriesRefuseWithoutAnEngine) {
    LONG width = 0, height = 0;
    EXPECT_EQ(ObjectEnableModelLights(nullptr, TRUE), E_FAIL);
    EXPECT_EQ(ObjectRefresh(nullptr), E_FAIL);
    EXPECT_EQ(ObjectRemovePartRecord(nullptr, 0), E_FAIL);
    EXPECT_EQ(SetEngineGlobalSwitch(0, TRUE), E_FAIL);
    EXPECT_EQ(GetEngineGlobalSizes(&width, &height), E_FAIL);
}

// The filter can be asked for without an engine. The flag 1 appends two more file types to the
// same list.
TEST(ModelEntries, SupportedFileFilter) {
    const char* filter = nullptr;
    ASSERT_EQ(GetSupportedFileFilter(0, &filter), S_OK);
    EXPECT_STREQ(filter, "*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d");
    ASSERT_EQ(GetSupportedFileFilter(1, &filter), S_OK);
    EXPECT_STREQ(filter, "*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d;*.3ds;*.prj");
    EXPECT_EQ(GetSupportedFileFilter(1, nullptr), E_INVALIDARG);
    Model_* model = nullptr;
    BYTE* block = nullptr;
    DWORD size = 0;
    EXPECT_EQ(EncodeModelGeometry(model, 0, 0, 0, 0, &block, &size, nullptr, nullptr), E_FAIL); // not started
}

} // namespace
