// The encoder: how objects, models, materials and lights become records, the geometry chunk rule,
// cancelling, and the options' file-level data.
#include "tests/formats/p3d/codec/p3d_codec_fixture.h"

#include <functional>

namespace {

using namespace p3dcodec;
using p3dtest::Bytes;

// Tests here build small scenes with the fixture's helpers, encode them into bytes, then either
// pick records out of those bytes or decode them again. The class adds nothing to its base; it
// gives the tests a name of their own. References that a test gets from the helpers or from
// getters are given back by that test, so a new exit path must not skip the release calls at its
// end.
class P3DEncoderTest : public P3DCodecTest {};

// One scene per row, written and looked at through its records.
TEST_F(P3DEncoderTest, RecordsOfScenes) {
    // The three lists hold the references that the loop at the end of the test releases. `params`
    // reaches the encoder only if `withParams` is set; otherwise the encoder gets a null pointer.
    // A row that uses it must call InitP3DWriteParams itself, as the braces here give plain zeros
    // and not the defaults.
    struct Scene {
        std::vector<Model_*> models;
        std::vector<Material_*> materials;
        std::vector<Object_*> objects;
        P3DWriteParams params{};
        bool withParams = false;
    };
    // The lambdas capture nothing, so the fixture comes in as an argument and its helpers are
    // called through `t`. `check` sees the bytes alone, which keeps it from comparing against live
    // engine objects.
    struct Case {
        const char* name;
        std::function<void(P3DEncoderTest&, Scene&)> build;
        std::function<void(const Bytes&)> check;
    };
    const std::vector<Case> cases = {
        {"two objects of one model",
         [](P3DEncoderTest& t, Scene& s) {
             s.models.push_back(t.Cube());
             // The second argument of Place ends up as the x translation, read back below as
             // element 12 of the world matrix.
             s.objects = {t.Place(s.models[0]), t.Place(s.models[0], 3)};
         },
         [](const Bytes& file) {
             const auto meshes = RecordsOfType(file, RecMesh);
             // One record for two objects: the geometry is written once per model and each object
             // becomes an instance in it. The ASSERT on the instance count must come before
             // Instance(1) is read.
             ASSERT_EQ(meshes.size(), 1u);
             const P3DMeshRecord mesh = MeshOf(meshes[0]);
             ASSERT_EQ(mesh.instanceCount, 2u);
             EXPECT_EQ(mesh.instanceSize, 76u);
             EXPECT_EQ(mesh.Instance(0).objectSlot, 0u);
             EXPECT_EQ(mesh.Instance(1).objectSlot, 1u);
             EXPECT_EQ(mesh.Instance(1).world[12], 3.0f);
             // No materials and no lights: number 0 for both.
             EXPECT_EQ(mesh.Instance(0).materialArray, 0u);
             EXPECT_EQ(mesh.Instance(0).lightSet, 0u);
             EXPECT_TRUE(RecordsOfType(file, RecMaterialArray).empty());
             // Without params the drop-out record is written; a later row turns it off.
             EXPECT_EQ(RecordsOfType(file, RecDropOutData).size(), 1u);
         }},
        {"equal materials on two models",
         [](P3DEncoderTest& t, Scene& s) {
             // Two separate calls with the same colour. The single material array expected below
             // shows that materials are matched by what they hold, so both meshes refer to one
             // array.
             s.materials = {t.ColoredMaterial(1, 0, 0), t.ColoredMaterial(1, 0, 0)};
             s.models = {t.Cube(s.materials[0]), t.Cube(s.materials[1], 2)};
             s.objects = {t.Place(s.models[0]), t.Place(s.models[1])};
         },
         [](const Bytes& file) {
             EXPECT_EQ(RecordsOfType(file, RecMaterialArray).size(), 1u);
             const auto meshes = RecordsOfType(file, RecMesh);
             ASSERT_EQ(meshes.size(), 2u);
             for (const auto& m : meshes)
                 EXPECT_EQ(MeshOf(m).Instance(0).materialArray, 1u);
         }},
        {"different materials",
         [](P3DEncoderTest& t, Scene& s) {
             s.materials = {t.ColoredMaterial(1, 0, 0), t.ColoredMaterial(0, 1, 0)};
             // The cubes differ in nothing but their material, yet two mesh records are expected:
             // mesh records go by model and equal geometry is not merged.
             s.models = {t.Cube(s.materials[0]), t.Cube(s.materials[1])};
             s.objects = {t.Place(s.models[0]), t.Place(s.models[1])};
         },
         [](const Bytes& file) {
             EXPECT_EQ(RecordsOfType(file, RecMaterialArray).size(), 2u);
             const auto meshes = RecordsOfType(file, RecMesh);
             ASSERT_EQ(meshes.size(), 2u);
             EXPECT_EQ(MeshOf(meshes[1]).Instance(0).materialArray, 2u);
         }},
        {"no objects", [](P3DEncoderTest&, Scene&) {},
         [](const Bytes& file) {
             const p3dtest::ReadBack back = p3dtest::Read(file);
             // A scene without objects still yields one chunk, with nothing in it. The count is
             // asserted first because `chunks[0]` and `records[0]` are read next.
             ASSERT_EQ(back.chunks.size(), 1u);
             EXPECT_EQ(back.chunks[0].header.unpackedSize, 0u);
             EXPECT_TRUE(back.records[0].empty());
             EXPECT_TRUE(back.whole);
         }},
        {"geometry chunk stored when compression saves too little",
         [](P3DEncoderTest& t, Scene& s) {
             s.models.push_back(t.Cube());
             s.objects = {t.Place(s.models[0])};
             InitP3DWriteParams(&s.params);
             // The bit has to be set after InitP3DWriteParams, which resets `valid` to 0. It makes
             // the threshold on the next line count.
             s.params.valid = kP3DValidGeoSizeThreshold;
             // The threshold is a percentage on top of the compressed size: 1000 percent more is
             // 11 times as much, so 1100 raw bytes would have to pack into about 100. A cube does
             // not get there and its chunk stays uncompressed.
             s.params.geoSizeIncThreshold = 1000.0f; // would have to shrink elevenfold
             s.withParams = true;
         },
         [](const Bytes& file) {
             const p3dtest::ReadBack back = p3dtest::Read(file);
             ASSERT_EQ(back.chunks.size(), 1u);
             EXPECT_EQ(back.chunks[0].header.type, kP3DChunkStored);
         }},
        {"geometry chunk compressed without the rule",
         [](P3DEncoderTest& t, Scene& s) {
             s.models.push_back(t.Cube());
             // The same scene as in the row before, but without params. The different chunk type
             // can thus come only from the threshold.
             s.objects = {t.Place(s.models[0])};
         },
         [](const Bytes& file) {
             const p3dtest::ReadBack back = p3dtest::Read(file);
             ASSERT_EQ(back.chunks.size(), 1u);
             EXPECT_EQ(back.chunks[0].header.type, kP3DChunkCompressed);
         }},
        {"drop-out data left out on request",
         [](P3DEncoderTest& t, Scene& s) {
             s.models.push_back(t.Cube());
             s.objects = {t.Place(s.models[0])};
             InitP3DWriteParams(&s.params);
             s.params.valid = kP3DValidStoreDropOut;
             // The default is 1, so both the bit and the 0 are needed. Calling the init function
             // after these lines would undo both.
             s.params.StoreDropOutOpt = 0;
             s.withParams = true;
         },
         [](const Bytes& file) { EXPECT_TRUE(RecordsOfType(file, RecDropOutData).empty()); }},
        {"null objects keep their slots",
         [](P3DEncoderTest& t, Scene& s) {
             s.models.push_back(t.Cube());
             // Nulls at positions 0 and 2 make no instances, but they still count as positions:
             // the two real objects must report slots 1 and 3, not 0 and 1.
             s.objects = {nullptr, t.Place(s.models[0]), nullptr, t.Place(s.models[0])};
         },
         [](const Bytes& file) {
             const auto meshes = RecordsOfType(file, RecMesh);
             ASSERT_EQ(meshes.size(), 1u);
             const P3DMeshRecord mesh = MeshOf(meshes[0]);
             ASSERT_EQ(mesh.instanceCount, 2u);
             EXPECT_EQ(mesh.Instance(0).objectSlot, 1u);
             EXPECT_EQ(mesh.Instance(1).objectSlot, 3u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.build(*this, scene);
        // Starts as a failure, so a helper that leaves `hr` alone cannot pass for a success.
        HRESULT hr = E_FAIL;
        const Bytes file = Encode(scene.objects, scene.withParams ? &scene.params : nullptr, &hr);
        ASSERT_EQ(hr, S_OK);
        // An ASSERT that fails inside the lambda returns from the lambda alone, so the releases
        // below still run and the next row starts.
        c.check(file);
        // Released in the reverse order of creation: objects, then models, then materials. The
        // loop variables are copies, so the lists keep stale pointers, which is harmless as the
        // scene ends with this pass. The null check serves the row with empty slots.
        for (Object_* o : scene.objects)
            if (o) QVReleaseObject(&o);
        for (Model_* m : scene.models)
            QVReleaseModel(&m);
        for (Material_* m : scene.materials)
            QVReleaseMaterial(&m);
    }
}

// Cancelling at any stage gives E_FAIL and no buffer.
TEST_F(P3DEncoderTest, CancellingGivesNoFile) {
    // The texture and material give the encoder more to do than bare geometry, so there is more
    // work for a cancel to interrupt.
    Texture_* texture = NamedTexture("T.PNG", 32, 32, NoisePixels(32, 32, false));
    Material_* material = ColoredMaterial(1, 1, 1, texture);
    Model_* model = Cube(material);
    Object_* objects[2] = {Place(model), Place(model, 2)};
    std::vector<float> seen;
    // Returning true lets the encoder go on. This first run records the reported values, on which
    // the cancelling runs below rely.
    const P3DProgress record = [&](float p) {
        seen.push_back(p);
        return true;
    };
    BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_EQ(P3DEncode(objects, 2, nullptr, &data, &size, nullptr, &kP3DFormatObjectConversion, record),
              S_OK);
    // The buffer belongs to the caller and comes from new[], hence delete[].
    delete[] data;
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The last report is exactly 1. That is what lets the stop value 1.0 below cancel at the very
    // last call.
    EXPECT_EQ(seen.back(), 1.0f);
    // A run is cancelled at the first report that is not below `stop`. With 0.0 the first call
    // already refuses; with 0.4 the reports below 0.4 pass and the next one ends the run; with 1.0
    // the refusal comes when the work is done, and it must still count.
    for (const float stop : {0.0f, 0.1f, 0.3f, 0.4f, 0.5f, 1.0f}) {
        SCOPED_TRACE(stop);
        const P3DProgress cancel = [&](float p) { return p < stop; };
        // Junk values that the encoder has to overwrite: had they been null and 0, the two checks
        // below would pass even if the encoder left them untouched. The pointer is not
        // dereferenced.
        data = reinterpret_cast<BYTE*>(1);
        size = 7;
        EXPECT_EQ(P3DEncode(objects, 2, nullptr, &data, &size, nullptr, &kP3DFormatObjectConversion, cancel),
                  E_FAIL);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
    }
    EXPECT_EQ(P3DEncode(objects, 2, nullptr, &data, &size, nullptr, nullptr), E_FAIL); // no format GUID
    for (Object_* o : objects)
        QVReleaseObject(&o);
    QVReleaseModel(&model);
    QVReleaseMaterial(&material);
    QVReleaseTexture(&texture);
}

TEST_F(P3DEncoderTest, LightsOfObjectsFormSharedLightSets) {
    Model_* model = Cube();
    // Light slots are indexed by point, and the test uses slot 1, so the model needs two points.
    model->points.resize(2);
    LightDesc desc;
    InitLightDesc(&desc);
    Light_* light = nullptr;
    ASSERT_EQ(CreateLight(&desc, &light), S_OK);
    Object_* objects[3] = {Place(model), Place(model, 1), Place(model, 2)};
    // The first two objects hold the same light in the same slot, and the third holds none. That
    // should give one shared set with number 1 and the number 0 for the third object.
    ObjectSetLight(objects[0], 1, light);
    ObjectSetLight(objects[1], 1, light);
    const Bytes file = Encode({objects[0], objects[1], objects[2]});
    const auto sets = RecordsOfType(file, RecLightSet);
    ASSERT_EQ(sets.size(), 1u);
    std::vector<P3DLightSetEntry> entries;
    ASSERT_TRUE(ParseP3DLightSet(P3DCursor(sets[0].payload.data(), sets[0].payload.size()), &entries));
    // Slot 0 is empty and has no entry. The single entry names its slot itself, so its position in
    // the list says nothing about the slot.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].slot, 1u);
    const auto meshes = RecordsOfType(file, RecMesh);
    const P3DMeshRecord mesh = MeshOf(meshes.at(0));
    EXPECT_EQ(mesh.Instance(0).lightSet, 1u);
    EXPECT_EQ(mesh.Instance(1).lightSet, 1u);
    EXPECT_EQ(mesh.Instance(2).lightSet, 0u);

    // Read back: the lit objects hold a light in slot 1.
    Decoded decoded;
    Decode(file, &decoded);
    ASSERT_EQ(decoded.objects.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        Light_* back = nullptr;
        // An empty slot is a success with a null light, so the result code alone does not tell
        // whether a light came back. A light that is returned carries a reference, released below.
        ASSERT_EQ(ObjectGetLight(decoded.objects[i], 1, &back), S_OK);
        EXPECT_EQ(back != nullptr, i < 2);
        if (back) QVReleaseLight(&back);
    }
    for (Object_* o : objects)
        QVReleaseObject(&o);
    QVReleaseLight(&light);
    QVReleaseModel(&model);
}

TEST_F(P3DEncoderTest, OptionalFileDataGoesIntoItsGroups) {
    Model_* model = Cube();
    Object_* object = Place(model);
    P3DWriteParams params;
    ASSERT_EQ(InitP3DWriteParams(&params), S_OK);
    // Each group of file data needs its bit here; filling in the fields is not enough.
    params.valid =
        kP3DValidCurrentViewing | kP3DValidViewings | kP3DValidValueList | kP3DValidLightBufferOptions;
    params.hasCurrentViewing = 2; // stored as given, not as 1
    // The last number is the field of view in radians. Its half, 0.4, comes back as a tangent in
    // the table below.
    params.currentViewing = {{0, -10, 0}, {0, 0, 0}, {1, 2, 3}, 0.8f};
    params.currentViewingName = "Start";
    // Zeroed, so the fields not set below are 0: the eye sits at (10, 0, 0) and the window runs
    // from -1 to 1.
    P3DViewingEntry viewing{};
    viewing.name = "Side";
    viewing.eye[0] = 10;
    viewing.left = -1;
    viewing.right = 1;
    params.viewingCount = 1;
    // The params hold plain pointers to `viewing`, `values` and `options`, so these locals must
    // live until Encode returns.
    params.viewings = &viewing;
    params.viewingForm = kP3DViewingPlainNames;
    const uint32_t values[3] = {7, 8, 9};
    params.valueCount = 3;
    params.values = values;
    LightBufOptions options;
    InitLightBufOptions(&options);
    options.AmbientOcclusion = 1;
    params.lightBufferOptions = &options;
    params.lightSetWord = 42;
    const Bytes file = Encode({object}, &params);

    // The current viewing (without its short form, as a table follows), then the table with names.
    const auto data = RecordsOfType(file, RecModelData);
    ASSERT_GE(data.size(), 2u);
    // Gathers the sub-record types over all model data records in file order. The comparison after
    // the loop thus checks the order and also that no other sub-record, such as the short form,
    // slipped in.
    std::vector<DWORD> subTypes;
    for (const auto& record : data) {
        P3DSubRecordReader walk(P3DCursor(record.payload.data(), record.payload.size()));
        P3DSubRecord sub;
        while (walk.Next(&sub)) {
            subTypes.push_back(sub.type);
            if (sub.type == kP3DSubCurrentViewing) {
                P3DCurrentViewing current;
                ASSERT_TRUE(ParseP3DCurrentViewing(sub.data, &current));
                EXPECT_EQ(current.currentFlag, 2);
                EXPECT_FLOAT_EQ(current.eye[1], -10);
            }
            if (sub.type == kP3DSubViewingNames) {
                std::vector<P3DViewingName> names;
                ASSERT_TRUE(ParseP3DViewingNames(sub.data, &names));
                // One viewing was put into the table, but two come out: the current viewing takes
                // the first place and brings its own name.
                ASSERT_EQ(names.size(), 2u);
                EXPECT_EQ(names[0].name, "Start");
                EXPECT_EQ(names[1].name, "Side");
            }
            if (sub.type == kP3DSubViewings32) {
                std::vector<P3DViewing32> views;
                ASSERT_TRUE(ParseP3DViewings32(sub.data, &views));
                ASSERT_EQ(views.size(), 2u);
                EXPECT_FLOAT_EQ(views[0].tanHalfFieldOfView, std::tan(0.4f));
                // Half the window width over the distance is 1 / 10, and this is taken as an
                // angle: the stored value is tan(0.1), about 0.1003, and not 0.1. The float
                // comparison is tight enough to tell the two apart.
                EXPECT_FLOAT_EQ(views[1].tanHalfFieldOfView, std::tan(1.0f / 10.0f));
            }
        }
    }
    EXPECT_EQ(subTypes, (std::vector<DWORD>{kP3DSubCurrentViewing, kP3DSubViewings32, kP3DSubViewingNames}));

    // Values and light buffer options come back through the loader.
    IP3DLoader* loader = nullptr;
    qornVector<Object_*> collector;
    ASSERT_EQ(P3DDecodeBuffer("scene.z3q", kP3DSystemFormats, file.data(), file.size(), &collector, &loader),
              S_OK);
    ASSERT_NE(loader, nullptr);
    std::vector<DWORD> back;
    ASSERT_TRUE(loader->GetValueList(&back));
    EXPECT_EQ(back, (std::vector<DWORD>{7, 8, 9}));
    LightBufOptions backOptions{};
    int32_t word = 0;
    ASSERT_TRUE(loader->GetLightBufferOptions(&backOptions, &word));
    EXPECT_EQ(word, 42);
    EXPECT_EQ(backOptions.AmbientOcclusion, 1);
    // The test leaves this field to InitLightBufOptions. Finding 3 in a struct that started as
    // zeros shows that the whole option block travels, not just the changed field.
    EXPECT_EQ(backOptions.OnWhat, 3u);
    std::vector<LightList> lists;
    // The light set bit was not set above, so the file has no lists to hand out.
    EXPECT_FALSE(loader->TakeLightSetLists(&lists));
    Model_* first = loader->GetModel(0);
    // EXPECT and the `if` instead of ASSERT, so that a missing model does not skip the releases at
    // the end.
    EXPECT_NE(first, nullptr);
    if (first) {
        // Named by the loader reference of the file and the model number.
        char* requested = nullptr;
        char* reference = nullptr;
        ASSERT_EQ(first->GetLoadNames(&requested, &reference), S_OK);
        // The file name given to P3DDecodeBuffer appears in upper case, and the 0 after the colon
        // is the index passed to GetModel.
        EXPECT_STREQ(reference, "*1;SCENE.Z3Q:0;");
        FreeStringPair(&requested, &reference);
        QVReleaseModel(&first);
    }
    // The file holds one model, so index 1 is past the end and gives null.
    EXPECT_EQ(loader->GetModel(1), nullptr);
    ReleaseObjectList(&collector);
    loader->Release();
    QVReleaseObject(&object);
    QVReleaseModel(&model);
}

TEST_F(P3DEncoderTest, LightSetListsMoveToTheCallerOnce) {
    LightDesc desc;
    InitLightDesc(&desc);
    Light_* a = nullptr;
    Light_* b = nullptr;
    CreateLight(&desc, &a);
    // The second light differs from the first by its range, which lets the check below tell the
    // order within the list.
    desc.light.Range = 77;
    CreateLight(&desc, &b);
    // The empty second list must come back as an empty list; dropping it would shift the numbers
    // of any sets after it.
    const std::vector<LightList> sets = {{a, b}, {}};
    P3DWriteParams params;
    InitP3DWriteParams(&params);
    params.valid = kP3DValidLightSets;
    params.lightSets = &sets;
    const Bytes file = Encode({}, &params);

    IP3DLoader* loader = nullptr;
    // Neither a file name nor a collector is needed to get a loader.
    ASSERT_EQ(P3DDecodeBuffer(nullptr, kP3DSystemFormats, file.data(), file.size(), nullptr, &loader), S_OK);
    std::vector<LightList> lists;
    ASSERT_TRUE(loader->TakeLightSetLists(&lists));
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[0].size(), 2u);
    EXPECT_TRUE(lists[1].empty());
    LightDesc back;
    GetLightDesc(lists[0][1], &back);
    EXPECT_EQ(back.light.Range, 77.0f);
    // The first call moved the lists out, so the second has nothing left. It must also leave
    // `lists` as it is, because the loop below releases the lights through it.
    EXPECT_FALSE(loader->TakeLightSetLists(&lists));
    loader->Release();
    // The lights handed over are the caller's to release and outlive the loader. `a` and `b` are
    // the originals, with references of their own.
    for (LightList& list : lists)
        for (Light_*& light : list)
            QVReleaseLight(&light);
    QVReleaseLight(&a);
    QVReleaseLight(&b);
}

TEST(P3DWriteParams, DefaultsAndPresets) {
    P3DWriteParams params;
    // Fills the struct with a pattern first, so a field the init function forgets shows up as
    // garbage and not as a lucky zero.
    std::memset(&params, 0xAB, sizeof params);
    ASSERT_EQ(InitP3DWriteParams(&params), S_OK);
    EXPECT_EQ(params.XYZBitCnt, 12);
    EXPECT_EQ(params.BlendWBitCnt, 10);
    EXPECT_EQ(params.UVBitCnt, 10);
    EXPECT_FLOAT_EQ(params.jpegCompression, 0.1f);
    EXPECT_FLOAT_EQ(params.geoSizeIncThreshold, 3.0f);
    EXPECT_FLOAT_EQ(params.SharpEdgeThreshold, 0.5235988f);
    EXPECT_EQ(params.maxTextureWidth, 1024);
    EXPECT_EQ(params.maxTextureRecordSize, 204800);
    EXPECT_EQ(params.StoreDropOutOpt, 1);
    // No optional group is on until the caller sets its bit.
    EXPECT_EQ(params.valid, 0u);
    EXPECT_EQ(params.textureCallback, nullptr);
    EXPECT_EQ(InitP3DWriteParams(nullptr), E_FAIL);

    // The presets are the bounds for the settings and enclose the defaults: 0.0001 to 1 around a
    // JPEG compression of 0.1, for instance.
    P3DWriteParams lower, upper;
    ASSERT_EQ(InitP3DWriteParamPresets(&lower, &upper), S_OK);
    EXPECT_EQ(lower.XYZBitCnt, 4);
    EXPECT_EQ(upper.UVBitCnt, 16);
    EXPECT_FLOAT_EQ(lower.jpegCompression, 0.0001f);
    EXPECT_FLOAT_EQ(upper.jpegCompression, 1.0f);
    EXPECT_EQ(InitP3DWriteParamPresets(nullptr, nullptr), E_FAIL);

    // FreeP3DBuffer takes this memory over, so the test has no delete[] of its own.
    P3DBuffer buffer{new BYTE[4], 4};
    EXPECT_EQ(FreeP3DBuffer(&buffer, 0), S_OK);
    EXPECT_EQ(buffer.data, nullptr);
    // A null argument gives E_POINTER here, unlike the init functions above, which give E_FAIL.
    EXPECT_EQ(FreeP3DBuffer(nullptr, 0), E_POINTER);
}

} // namespace

namespace {

// A turned model's objects come back where they were: the file holds the owner's matrix and the
// container the turn, which the decoder applies once.
TEST_F(P3DEncoderTest, TurnedModelsKeepTheirPlacement) {
    ModelBuildDesc desc;
    // Asks the builder for a turned model. The ASSERT on Turned() below makes sure it got one;
    // with an ordinary model the test would pass without proving anything.
    desc.turned = 1;
    HRESULT hr = E_FAIL;
    Model_* model = wq5test::BuildModel(wq5test::ShortVertices(wq5test::CubeCorners()),
                                        wq5test::CubeTriangles(), {}, &hr, desc);
    ASSERT_EQ(hr, S_OK);
    ASSERT_TRUE(model->Turned());
    Object_* object = Place(model, 2);
    // A copy taken before encoding, so the comparison does not depend on the object staying
    // unchanged.
    const D3DXMATRIX before = *object->world;
    const Bytes file = Encode({object});
    Decoded decoded;
    Decode(file, &decoded);
    ASSERT_EQ(decoded.objects.size(), 1u);
    EXPECT_TRUE(decoded.objects[0]->model->Turned());
    // All 16 elements are compared, since a turn applied twice or left out would show in the
    // rotation part while the translation might still look right. The small tolerance allows for
    // rounding when the turn is multiplied in.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(static_cast<const float*>(*decoded.objects[0]->world)[i],
                    static_cast<const float*>(before)[i], 1e-6f);
    QVReleaseObject(&object);
    QVReleaseModel(&model);
}

} // namespace
