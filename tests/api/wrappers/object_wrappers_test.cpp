/*
 * Checks how the wrappers for objects, models, materials, lights and model constructors share and
 * give up the engine objects they hold, and how sets of objects are loaded from files. Most tests
 * load a small two-material cube that the fixture writes to a temporary directory, then compare
 * raw pointers and reference counts to tell a shared object from a copy. A static fake decoder
 * stands in for the object-file decoder, and must be configured and registered before a load can
 * reach it. The light and constructor tests build their own triangle models in memory.
 */
#include "api/wrappers/loaded_objects.h"
#include "api/wrappers/object_wrappers.h"

#include "api/sessions/dll_handles.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using namespace qornvis;

// A cube in two materials (12 faces) as DirectX text.
std::string CubeX() {
    // The corners lie at -1 and 1 on each axis. In the material list the first six faces use
    // material 0 and the last six material 1.
    return "xof 0303txt 0032\nMesh cube {\n 8;\n"
           " -1;-1;-1;, 1;-1;-1;, 1;1;-1;, -1;1;-1;, -1;-1;1;, 1;-1;1;, 1;1;1;, -1;1;1;;\n 12;\n"
           " 3;0,3,2;, 3;0,2,1;, 3;4,5,6;, 3;4,6,7;, 3;0,1,5;, 3;0,5,4;,\n"
           " 3;3,7,6;, 3;3,6,2;, 3;0,4,7;, 3;0,7,3;, 3;1,2,6;, 3;1,6,5;;\n"
           " MeshMaterialList {\n  2;\n  12;\n  0,0,0,0,0,0,1,1,1,1,1,1;\n"
           "  Material { 1.0;0.0;0.0;1.0;; 8.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; }\n"
           "  Material { 0.0;1.0;0.0;1.0;; 8.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; }\n }\n}\n";
}

class ObjectWrapperTest : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The path is kept as a string member so that cube.c_str() stays valid for the whole test.
        cube = dir.write("cube.x", CubeX()).string();
    }
    wq5test::TempDir dir;
    std::string cube;
};

TEST_F(ObjectWrapperTest, AnObjectLoadedFromAFileHoldsTheOnlyReferenceBesideTheModelsUsers) {
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    qvhObjectWrapper object(cube.c_str(), &world);
    ASSERT_TRUE(object.IsValid());
    // Whatever reference the loading took must have been dropped again, leaving the wrapper's own.
    EXPECT_EQ(object.Get()->refCount, 1);
    qvhModelWrapper model;
    ASSERT_TRUE(object.GetModel(model));
    EXPECT_EQ(model.GetMaterialCount(), 2);
    EXPECT_EQ(object.GetMaterialCount(), 2);
    EXPECT_FALSE(object.IsModelTurned());
    float box[6];
    ASSERT_TRUE(model.GetBoundingBox(box));
    // The box is in model space: the object's translation by (1, 2, 3) does not shift it, so x
    // still begins at -1 and z ends at 1.
    EXPECT_FLOAT_EQ(box[0], -1);
    EXPECT_FLOAT_EQ(box[5], 1);

    // The temporary path string lives until the end of the full expression, so its characters are
    // valid while the constructor reads them.
    EXPECT_FALSE(qvhObjectWrapper((dir.path() / "missing.x").string().c_str(), nullptr).IsValid());
    // The cast selects the file name constructor; there is also one that takes a model pointer.
    EXPECT_FALSE(qvhObjectWrapper(static_cast<const char*>(nullptr), nullptr).IsValid());
    qvhModelWrapper none;
    // An empty wrapper reports failure or a count of zero instead of reaching through its null
    // pointer.
    EXPECT_FALSE(qvhObjectWrapper().GetModel(none));
    EXPECT_EQ(qvhObjectWrapper().GetMaterialCount(), 0);
}

TEST_F(ObjectWrapperTest, MakeUniqueReplacesTheObjectByACopyOfTheSameModel) {
    qvhObjectWrapper object(cube.c_str(), nullptr);
    ASSERT_TRUE(object.IsValid());
    // The second reference keeps the old object alive once the first wrapper has let go, so before
    // can still be read below.
    qvhObjectWrapper other(object);
    Object_* before = object.Get();
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 5, 0, 0);
    ASSERT_TRUE(object.MakeUnique(&world));
    EXPECT_NE(object.Get(), before);
    // Only the object is duplicated. The copy points to the same model and takes the matrix passed
    // in as its own transform.
    EXPECT_EQ(object.Get()->model, before->model);
    EXPECT_EQ(before->refCount, 1) << "only the other wrapper holds the old object";
    D3DXMATRIX placed;
    object.Get()->GetTransform(&placed);
    EXPECT_EQ(placed._41, 5);
}

TEST_F(ObjectWrapperTest, PointerArraysEndWithNullAndAnEmptyListGivesNone) {
    ObjectWrapperVector objects;
    DWORD count = 7;
    // Both outputs start with values that are wrong for an empty list, so the checks show that
    // each is written. The made-up pointer is only compared, not followed.
    Object_** array = reinterpret_cast<Object_**>(&count);
    ToPointerArray(objects, &count, &array);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(array, nullptr);
    EXPECT_TRUE(HasFewerThanTwo(objects));

    objects.push_back(qvhObjectWrapper(cube.c_str(), nullptr));
    objects.push_back(objects[0]); // copied before the vector grows
    EXPECT_FALSE(HasFewerThanTwo(objects));
    EXPECT_EQ(objects[0].Get()->refCount, 2);
    // The array has one entry more than count reports: two objects, then the closing null.
    ToPointerArray(objects, &count, &array);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(array[0], objects[0].Get());
    EXPECT_EQ(array[1], objects[0].Get());
    EXPECT_EQ(array[2], nullptr);
    EXPECT_EQ(objects[0].Get()->refCount, 2) << "the array holds no references";
    // The array belongs to the caller, but the objects in it do not, so only the array is freed.
    // Its pointers are good just as long as the wrappers hold the objects.
    delete[] array;

    MakeAllUnique(objects);
    // Both entries held the same object before the call; afterwards each has its own.
    EXPECT_NE(objects[0].Get(), objects[1].Get());
}

TEST_F(ObjectWrapperTest, RecomputingNormalsKeepsSharedModelsShared) {
    qvhObjectWrapper first(cube.c_str(), nullptr);
    // Entries 0 and 1 are two objects on one model, while entry 2 comes from a separate load of
    // the same file.
    ObjectWrapperVector objects{first, qvhObjectWrapper(first.Get()->Clone()),
                                qvhObjectWrapper(cube.c_str(), nullptr)};
    objects[1].Get()->Release(); // Clone's own reference; the wrapper keeps one
    ASSERT_EQ(objects[0].Get()->model, objects[1].Get()->model);
    Model_* source = objects[0].Get()->model;
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 0, 4, 0);
    // Only the second object is moved, so the check at the end can tell whether each object keeps
    // its own transform through the rebuild.
    objects[1].Get()->SetWorldMatrix(&world, 0);

    ShareModelsAndRecomputeNormals(objects, 0.5f);
    ASSERT_TRUE(objects[0].IsValid() && objects[1].IsValid());
    // The recomputed normals go into a new model, and the two objects that shared the old one must
    // share the new one as well.
    EXPECT_NE(objects[0].Get()->model, source);
    EXPECT_EQ(objects[0].Get()->model, objects[1].Get()->model);
    D3DXMATRIX placed;
    objects[1].Get()->GetTransform(&placed);
    EXPECT_EQ(placed._42, 4);
}

TEST_F(ObjectWrapperTest, MaterialListsGroupByIdentity) {
    qvhMaterialWrapper red(1, 0, 0), green(0, 1, 0);
    ASSERT_TRUE(red.IsValid() && green.IsValid());
    // Copying a wrapper copies the pointer, so index 3 is the same material as 0 and 2.
    const MaterialVector materials{red, green, red, qvhMaterialWrapper(red), green};
    const auto groups = GroupIdentical(materials);
    // Groups come in the order of their first member, and the indices within a group ascend.
    EXPECT_EQ(groups, (std::vector<std::vector<size_t>>{{0, 2, 3}, {1, 4}}));
    MaterialVector distinct;
    // The adapter writes through to distinct, which is where the results are read.
    qornVectorWrapper<qvhMaterialWrapper> out(distinct);
    CollectDistinct(materials, out);
    ASSERT_EQ(distinct.size(), 2u);
    EXPECT_EQ(distinct[0].Get(), red.Get());
    EXPECT_EQ(distinct[1].Get(), green.Get());
    std::vector<size_t> indices;
    IndicesOf(materials, green.Get(), indices);
    EXPECT_EQ(indices, (std::vector<size_t>{1, 4}));
}

TEST_F(ObjectWrapperTest, TheLoadedSetIsNamedAfterItsFile) {
    CQVLoadedObjects loaded(cube.c_str(), {});
    ASSERT_TRUE(loaded.HasObjects());
    EXPECT_FALSE(loaded.IsLoadedThroughP3D());
    // The directory and the extension are dropped from the path.
    EXPECT_EQ(loaded.GetDisplayName(), "cube");
    int visited = 0;
    // Adds 1 only when the visited object is the first of the set; any other would add 0.
    loaded.ForEachObject([&](Object_* object) { visited += object == loaded.Objects()[0].Get(); }, false);
    EXPECT_EQ(visited, 1);

    CQVLoadedObjects missing((dir.path() / "missing.x").string().c_str(), {});
    EXPECT_FALSE(missing.HasObjects());
    EXPECT_EQ(missing.GetDisplayName(), "") << "no objects, no name, even with a file name";
    // The full path is kept even when nothing could be loaded.
    EXPECT_EQ(missing.GetFileName(), (dir.path() / "missing.x").string());
}

// A decoder that hands out objects of one model file, counting what it was given.
struct FakeDecoder {
    // Decode is registered as a plain function and has no instance to read from, so its settings
    // are static. They persist until changed, which is why a test sets model and count before it
    // loads.
    static inline std::string model;
    static inline const GUID* const* options = nullptr;
    static inline int count = 0;
    static HRESULT Decode(const char*, const GUID* const* given, IqornVector<Object_*>* objects,
                          IP3DLoader**) {
        options = given;
        for (int i = 0; i < count; ++i) {
            qvhObjectWrapper object(model.c_str(), nullptr);
            if (!object.IsValid()) return E_FAIL;
            // The vector receives a reference of its own, because the local wrapper drops its
            // reference at the end of each pass.
            objects->PushBack(object.GetAddRefed());
        }
        // A count of zero plays the part of a decoder that refuses the file.
        return count > 0 ? S_OK : E_FAIL;
    }
};

TEST_F(ObjectWrapperTest, FilesTheImportersRefuseGoToTheObjectFileDecoder) {
    const std::string file = dir.write("house.z3q", "not a model the importers take").string();
    FakeDecoder::model = cube;
    FakeDecoder::count = 2;
    persistence::testing::SetP3DCodecEntries({nullptr, nullptr, &FakeDecoder::Decode});
    const GUID format{};
    // The list of format pointers ends with null, not with a count.
    const GUID* const formats[] = {&format, nullptr};
    LoadedObjectsOptions options;
    // The file alone is not enough: as long as acceptedFormats is unset, the load fails although
    // the decoder is registered and ready.
    EXPECT_FALSE(CQVLoadedObjects(file.c_str(), options).HasObjects()) << "without a format no decoder";

    options.acceptedFormats = formats;
    CQVLoadedObjects loaded(file.c_str(), options);
    ASSERT_EQ(loaded.Objects().size(), 2u);
    EXPECT_TRUE(loaded.IsLoadedThroughP3D());
    // Compared by address: the decoder gets the caller's own list, not a copy. The array must
    // therefore live as long as options is used for loading.
    EXPECT_EQ(FakeDecoder::options, formats);
    EXPECT_EQ(loaded.Objects()[0].Get()->refCount, 1) << "the decoder's reference was dropped";
    EXPECT_EQ(loaded.GetDisplayName(), "house");

    FakeDecoder::count = 0;
    CQVLoadedObjects refused(file.c_str(), options);
    EXPECT_FALSE(refused.HasObjects());
    // The flag tells of a successful decode, not of an attempt.
    EXPECT_FALSE(refused.IsLoadedThroughP3D());
}

} // namespace

#include "engine/scene/material_slots.h"
#include "tests/engine/scene/model_fixture.h"

namespace {

using namespace qornvis;

// A triangle model with the given number of light slots.
Model_* ModelWithLights(UINT lights) {
    // Each light slot takes eight floats, zero here. The buffer ends with this function, so the
    // description must not be used after it returns.
    std::vector<float> sources(8 * lights, 0.0f);
    ModelBuildDesc desc;
    desc.lightSources = sources.data();
    desc.lightSourceCount = lights;
    return wq5test::BuildModel(wq5test::ShortVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 1, 2}, {},
                               nullptr, desc);
}

class ObjectLightsTest : public wq5test::EngineTest {};

TEST_F(ObjectLightsTest, LightSlotsAreNumberedAcrossTheObjects) {
    qvhModelWrapper two, one, none;
    two.Attach(ModelWithLights(2), false);
    one.Attach(ModelWithLights(1), false);
    none.Attach(ModelWithLights(0), false);
    ASSERT_EQ(two.GetLightCount(), 2);
    // The objects have 0, 2 and 1 slots. Index 2 passes the first object, uses up the two slots of
    // the second and lands on slot 0 of the third; an object without slots takes no number.
    ObjectWrapperVector objects{qvhObjectWrapper(none.Get(), nullptr), qvhObjectWrapper(two.Get(), nullptr),
                                qvhObjectWrapper(one.Get(), nullptr)};
    EXPECT_EQ(TotalLightCount(objects), 3);

    LightDesc desc{};
    desc.light.Range = 7;
    ASSERT_TRUE(SetLightDesc(objects, 2, desc)); // the third object's first slot
    qvhLightWrapper light;
    ASSERT_TRUE(objects[2].GetLight(0, light));
    ASSERT_TRUE(light.IsValid());
    EXPECT_EQ(light.Get()->desc.light.Range, 7);

    // The raw pointer stays valid because light still holds its reference, so the comparison below
    // cannot meet a reused address.
    Light_* before = light.Get();
    desc.light.Range = 9;
    ASSERT_TRUE(objects[2].SetLightDesc(0, desc));
    qvhLightWrapper again;
    ASSERT_TRUE(objects[2].GetLight(0, again));
    EXPECT_EQ(again.Get(), before) << "updated in place";
    EXPECT_EQ(again.Get()->desc.light.Range, 9);

    // Valid indices run from 0 to 2, so the total itself is already out of range.
    EXPECT_FALSE(SetLightDesc(objects, 3, desc));
    EXPECT_FALSE(objects[0].SetLightDesc(0, desc));
    qvhLightWrapper empty;
    // The slot exists but was given no light: the call succeeds and hands back an empty wrapper,
    // unlike a slot that does not exist.
    EXPECT_TRUE(objects[1].GetLight(1, empty));
    EXPECT_FALSE(empty.IsValid());
}

TEST_F(ObjectWrapperTest, SlotMaterialsTellWhetherTheyAreTheModels) {
    qvhObjectWrapper object(cube.c_str(), nullptr);
    ASSERT_TRUE(object.IsValid());
    qvhMaterialWrapper own(0, 0, 1);
    // Replaces slot 1 on this object only; slot 0 still takes its material from the model.
    ASSERT_EQ(SetObjectMaterial(object.Get(), 1, own.Get()), S_OK);
    std::vector<qvhMaterialWrapper> materials;
    std::vector<BYTE> flags;
    // The callback runs once per slot, in the order of the materials, so flags[i] belongs to
    // materials[i]: 1 for the model's material, 0 for the object's own.
    ASSERT_TRUE(object.CollectMaterials(materials, [&](BYTE fromModel) { flags.push_back(fromModel); }));
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(flags, (std::vector<BYTE>{1, 0}));
    // The failing call must leave materials as it was, because materials[1] is read next.
    EXPECT_FALSE(qvhObjectWrapper().CollectMaterials(materials));

    // The object's own material stays on the object whose normals were rebuilt.
    ObjectWrapperVector objects{object};
    Material_* ownCopy = materials[1].Get();
    ShareModelsAndRecomputeNormals(objects, 0.5f);
    Material_* after = nullptr;
    BYTE fromModel = 1;
    ASSERT_EQ(GetObjectMaterial(objects[0].Get(), 1, &after, &fromModel), S_OK);
    EXPECT_EQ(fromModel, 0);
    BYTE equal = 0;
    // Compared by content, since the material on the rebuilt object need not be the same instance.
    MaterialsEqual(after, ownCopy, &equal);
    EXPECT_EQ(equal, 1);
    // GetObjectMaterial handed out a reference, which has to be given back here.
    QVReleaseMaterial(&after);

    CQVLoadedObjects loaded(cube.c_str(), {});
    MaterialVector all;
    qornVectorWrapper<qvhMaterialWrapper> out(all);
    loaded.CollectMaterials(out);
    EXPECT_EQ(all.size(), 2u);
}

} // namespace

namespace {

// With copies, two wrappers would hold the same raw constructor, and each would try to consume it.
static_assert(!std::is_copy_constructible_v<qornvis::qvhModelConstructorWrapper>,
              "a model constructor has one owner");

TEST_F(ObjectLightsTest, AModelConstructorIsConsumedByItsBuildOrItsRelease) {
    const float triangle[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    qornvis::qvhModelConstructorWrapper constructor;
    ASSERT_TRUE(constructor.IsValid());
    ASSERT_EQ(ModelConstructorAddConvexPolygon(constructor.Get(), triangle, 3, nullptr), S_OK);
    qornvis::qvhModelWrapper model;
    ASSERT_TRUE(constructor.BuildModel(model));
    EXPECT_FALSE(constructor.IsValid());
    ASSERT_TRUE(model.IsValid());
    ModelStatistics statistics{};
    ASSERT_EQ(model.Get()->GetStatistics(&statistics, nullptr), S_OK);
    EXPECT_EQ(statistics.faceCount, 1u);
    EXPECT_FALSE(constructor.BuildModel(model)) << "nothing left to build";
    // The wrapper still held the first model when the second build was tried. A failed build
    // empties it, so an old model cannot be taken for a new one.
    EXPECT_FALSE(model.IsValid());

    qornvis::qvhModelConstructorWrapper released;
    ASSERT_EQ(ModelConstructorAddConvexPolygon(released.Get(), triangle, 3, nullptr), S_OK);
    released.Release(); // builds, releases the model, deletes the constructor (no leak under ASan)
    EXPECT_FALSE(released.IsValid());
    ModelConstructor_* none = nullptr;
    // A null constructor counts as already released and is no error.
    EXPECT_EQ(qornvis::QVReleaseModelConstructor(&none), S_OK);
}

} // namespace
