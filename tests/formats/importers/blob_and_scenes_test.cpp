// Model blobs, SP3D scenes, 3D Studio files and COLLADA documents through LoadModelEx.
#include "formats/collada/collada_loader.h"
#include "formats/importers/import_3ds.h"
#include "formats/importers/records/import_cursor.h"
#include "tests/formats/importers/samples.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

#include <cmath>
#include <fstream>

using namespace wq5test;

namespace {

// Fixture whose tests place file images in the in-memory source and load them by name. Tests whose
// materials need a texture, or that load through a real path, also write files into a TempDir.
class Scenes : public ImporterTest {
protected:
    // The bytes are registered before the load, because the load finds them by this name. With hr
    // left null the caller judges by the returned pointer alone.
    ModelPtr LoadBytes(const std::string& name, const Bytes& bytes, HRESULT* hr = nullptr) {
        memory->Add(name, bytes);
        return Load(name, hr);
    }
};

// Smallest useful bitmap: 54 bytes of headers and 16 of pixels make the 70 written in the size
// field. A row of two 24-bit pixels takes 6 bytes and is padded to 8, and there are two rows.
Bytes Bmp2x2() {
    Bytes out = {'B', 'M'};
    for (uint32_t v : {70u, 0u, 54u, 40u, 2u, 2u})
        PutU32(out, v);
    PutU16(out, 1);
    PutU16(out, 24);
    for (int i = 0; i < 6; ++i)
        PutU32(out, 0);
    // The headers end at byte 54, so growing to 70 adds exactly the 16 pixel bytes, all 0x40.
    out.resize(70, 0x40);
    return out;
}

TEST_F(Scenes, ModelBlobWithNamedMaterialsAnimationAndRecords) {
    TempDir dir;
    const Bytes bmp = Bmp2x2();
    dir.write("wood.bmp", std::string(bmp.begin(), bmp.end()));
    const std::string wood = (dir.path() / "wood.bmp").string();
    // The list holds one zero-terminated name after another and ends with an extra zero. The zeros
    // are added as counted strings because a "\0" literal converted to std::string would come out
    // empty. The second name has no file behind it, and the checks below ask for a texture on the
    // first part only.
    const std::string names = wood + std::string(1, '\0') + "missing.mat" + std::string(2, '\0');
    // Record 999 is stored beside the blob, under the upper-case form of the name loaded next, and
    // has to come back as the model's single data record.
    memory->chunks["BLOB:1"] = {{999, {9}}};
    ModelPtr model = LoadBytes("blob:1", ModelBlob(CubeContainer(), names.c_str(), TwoKeyQpan()));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->parts.size(), 2u);
    ASSERT_NE(model->parts[0].material, nullptr);
    EXPECT_NE(model->parts[0].material->colorTexture, nullptr) << "the material loaded by its name";
    EXPECT_NE(model->Animation(), nullptr);
    ASSERT_EQ(model->dataRecords.size(), 1u);
    EXPECT_EQ(model->dataRecords[0].type, 999u);

    // A blob whose lengths reach past its data is refused without a model.
    Bytes lying = ModelBlob(CubeContainer(), nullptr);
    // Offset 16 holds the length of the geometry, which starts after the 20-byte header. Setting
    // it to the size of the whole blob makes the geometry end 20 bytes past the data.
    SetU32(lying, 16, static_cast<uint32_t>(lying.size()));
    // Starts as a failure code so that the S_OK expected below must have been written by the load:
    // refusal shows in the null model, not in the result code.
    HRESULT hr = E_FAIL;
    EXPECT_EQ(LoadBytes("lying", lying, &hr), nullptr);
    EXPECT_EQ(hr, S_OK);
    // A damaged animation is dropped, the model stays.
    Bytes damaged(60, 0);
    std::memcpy(damaged.data(), "QPAN", 4);
    ModelPtr still = LoadBytes("still", ModelBlob(CubeContainer(), nullptr, damaged));
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->Animation(), nullptr);
}

TEST_F(Scenes, SP3DPartsOfEqualColourMerge) {
    ModelPtr model = LoadBytes("scene.sp3d", WriteSP3D({}, Sp3dTriangles()));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->parts.size(), 2u);
    EXPECT_EQ(model->parts[0].triangleCount, 2u);
    const D3DMATERIAL9& d = model->parts[0].material->d3dMaterial;
    EXPECT_FLOAT_EQ(d.Diffuse.r, 0.25f);
    EXPECT_FLOAT_EQ(d.Ambient.r, 0.2f);
    EXPECT_FLOAT_EQ(d.Specular.g, 0.6f);
    EXPECT_FLOAT_EQ(d.Power, 8.0f);
    EXPECT_FLOAT_EQ(model->parts[1].material->d3dMaterial.Diffuse.r, 0.75f);
    // Indices relative to each part became absolute: the third part's triangle lies at x 5 to 6.
    std::vector<TriangleKey> triangles = ModelTriangles(*model);
    // A TriangleKey is nine floats, x y z for each corner in turn, so [0] is the first corner's x
    // and [2] its z.
    ASSERT_EQ(triangles.size(), 3u);
    EXPECT_FLOAT_EQ(triangles.back()[0], 5);
    EXPECT_FLOAT_EQ(triangles[1][2], 1) << "the second part's triangle at z 1";
}

// A 3DS file of one mesh "box" (four points, two faces, a material group), optionally with a
// keyframer node (or several).
struct ThreeDsLayout {
    // Three axis rows followed by the origin, by default the identity at zero. Negating matrix[0]
    // mirrors the mesh in x.
    float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // Name written into the face group. The material chunk itself is called "wood" whatever stands
    // here, so another value gives a group whose material cannot be found.
    std::string groupMaterial = "wood";
    // A fraction from 0 to 1, stored in the file as a whole percentage: 0.95 is written as 95.
    float transparency = 0;
    bool hasAmbient = false;
    // One keyframer node: the mesh it refers to by name, an instance name that is left out of the
    // file when empty, and (frame, position) keys in the file's own units.
    struct Node {
        std::string name;
        std::string instance;
        std::vector<std::pair<uint32_t, D3DXVECTOR3>> positions;
    };
    // When empty, the file gets no keyframer chunk at all, which is a different case from a
    // keyframer without nodes.
    std::vector<Node> nodes;
};

Bytes Floats(std::initializer_list<float> values) {
    Bytes b;
    for (float f : values)
        PutF32(b, f);
    return b;
}
// Builds a fresh array from copies of the parts, so a buffer may be extended by assigning the
// result back to it, as Write3ds does with points and track.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Name(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// Builds the chunk tree from the leaves up and serialises it once at the end. Children are copied
// into their parents, so a chunk must be complete before it is put into another; a later change to
// it would not reach the file.
Bytes Write3ds(const ThreeDsLayout& layout) {
    Bytes points, faces, group;
    // A count, then the corners of a flat square of side 100 at z 0.
    PutU16(points, 4);
    points = Cat({points, Floats({0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0})});
    // Two faces, each three corner numbers and a zero word: 0 1 2 and 0 2 3. Both run
    // counter-clockwise seen from positive z, which the winding test relies on.
    for (uint16_t v : {2, 0, 1, 2, 0, 0, 2, 3, 0})
        PutU16(faces, v);
    // The group is the material's name, a count of two and the face numbers 0 and 1, so it covers
    // the whole mesh.
    group = Name(layout.groupMaterial);
    for (uint16_t v : {2, 0, 1})
        PutU16(group, v);
    Bytes matrix;
    for (float f : layout.matrix)
        PutF32(matrix, f);
    Bytes transparency;
    // Rounded because a fraction such as 0.95 is not exact in binary, and truncating a product
    // just under a whole number would lose one percent.
    PutU16(transparency, static_cast<uint32_t>(std::lround(layout.transparency * 100)));
    Chunk3ds material{0xAFFF,
                      {},
                      {{0xA000, Name("wood"), {}},
                       {0xA020, {}, {{0x0010, Floats({1, 0.5f, 0}), {}}}},
                       {0xA050, {}, {{0x0030, transparency, {}}}},
                       {0xA200, {}, {{0xA300, Name("wood.bmp"), {}}}}}};
    // Must come before the editor chunk is built, since that takes a copy of the material.
    if (layout.hasAmbient)
        material.children.push_back({0xA010, {}, {{0x0010, Floats({0.1f, 0.1f, 0.1f}), {}}}});
    Chunk3ds keyframer{0xB000, {}, {}};
    for (const auto& node : layout.nodes) {
        // The key count has to match the keys that follow; each key is a frame number, a zero word
        // and three floats.
        Bytes track;
        PutU16(track, 0);
        PutU32(track, 0);
        PutU32(track, 0);
        PutU32(track, static_cast<uint32_t>(node.positions.size()));
        for (const auto& [frame, p] : node.positions) {
            PutU32(track, frame);
            PutU16(track, 0);
            track = Cat({track, Floats({p.x, p.y, p.z})});
        }
        Bytes header = Name(node.name);
        for (uint16_t v : {0, 0, 0xFFFF})
            PutU16(header, v);
        Chunk3ds n{0xB002, {}, {{0xB010, header, {}}, {0xB020, track, {}}}};
        if (!node.instance.empty()) n.children.push_back({0xB011, Name(node.instance), {}});
        keyframer.children.push_back(n);
    }
    Chunk3ds editor{
        0x3D3D,
        {},
        {{0x0100, Floats({1}), {}},
         {0x4000,
          Name("box"),
          {{0x4100,
            {},
            {{0x4110, points, {}}, {0x4120, faces, {{0x4130, group, {}}}}, {0x4160, matrix, {}}}}}},
         material}};
    Chunk3ds main{0x4D4D, {}, {editor}};
    if (!layout.nodes.empty()) main.children.push_back(keyframer);
    return WriteChunk(main);
}

std::vector<D3DXVECTOR3> Positions(const Model_& model) {
    std::vector<D3DXVECTOR3> out;
    for (const TriangleKey& t : ModelTriangles(model))
        for (int i = 0; i < 3; ++i)
            out.push_back({t[3 * i], t[3 * i + 1], t[3 * i + 2]});
    return out;
}

// A model without triangles gives -1e30, which fails any of the comparisons made with it.
float MaxX(const Model_& model) {
    float x = -1e30f;
    for (const D3DXVECTOR3& p : Positions(model))
        x = std::max(x, p.x);
    return x;
}

TEST_F(Scenes, ThreeDsWithoutKeyframerScalesInchesToMetres) {
    ModelPtr model = LoadBytes("box.3ds", Write3ds({}));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->parts.size(), 1u);
    EXPECT_EQ(TriangleCount(*model), 2u);
    // The square is 100 inches wide, so its far edge lies at 2.54 m.
    EXPECT_NEAR(MaxX(*model), 100 * 0.0254f, 1e-5);
    EXPECT_EQ(model->parts[0].groupWords[1], 0) << "the material's index";
    EXPECT_EQ(model->Animation(), nullptr);
}

TEST_F(Scenes, ThreeDsKeyframerPlacesAndAnimatesInstances) {
    ThreeDsLayout layout;
    layout.nodes = {{"box", "", {{0, {0, 0, 0}}, {30, {0, 0, 100}}}}};
    ModelPtr model = LoadBytes("anim.3ds", Write3ds(layout));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->parts.size(), 1u);
    EXPECT_NEAR(MaxX(*model), 100 * 0.0254f, 1e-5);
    KeyFrameAnimation_* a = model->Animation();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->clips.size(), 1u);
    EXPECT_FLOAT_EQ(a->clips[0].start, 0);
    // The last key is at frame 30 and the clip ends at 2, which puts the sample taken at 1.0
    // halfway between the two keys.
    EXPECT_FLOAT_EQ(a->clips[0].end, 2);
    ASSERT_NE(model->parts[0].track, nullptr);
    const D3DXMATRIX* m = nullptr;
    EvaluateAnimationTrack(model->parts[0].track, &a->clips[0], 1.0f, &m);
    // At 1 s the box is on its way up: its corner (100, 0, 0) of the file lifts by about half of
    // 100 inches.
    D3DXVECTOR3 corner(100 * 0.0254f, 0, 0), moved;
    D3DXVec3TransformCoord(&moved, &corner, m);
    EXPECT_NEAR(moved.x, 100 * 0.0254f, 1e-3);
    // The full lift is 2.54 m, so the bounds are about 0.51 and 2.03 m. The wide band accepts an
    // eased curve as well as a straight one.
    EXPECT_GT(moved.z, 0.2f * 100 * 0.0254f);
    EXPECT_LT(moved.z, 0.8f * 100 * 0.0254f);

    // Dummies and names without a mesh make no instance; two nodes on one mesh make two.
    layout.nodes = {{"$$$DUMMY", "", {{0, {0, 0, 0}}}},
                    {"nothing", "", {{0, {0, 0, 0}}}},
                    {"box", "a", {{0, {0, 0, 0}}}},
                    {"box", "b", {{0, {1000, 0, 0}}}}};
    ModelPtr two = LoadBytes("two.3ds", Write3ds(layout));
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->parts.size(), 2u);
    EXPECT_EQ(two->parts[0].sourceIndex, 0);
    EXPECT_EQ(two->parts[1].sourceIndex, 1);
    // The node shifts its copy by 1000 inches and the square reaches 100 further, so the edge is
    // at 1100 inches, or 27.94 m.
    EXPECT_NEAR(MaxX(*two), 1100 * 0.0254f, 1e-3) << "the second copy moved by its node";
    ASSERT_NE(two->Animation(), nullptr);
    // Bindings count every node of the file, including the dummy at 0 and the unmatched name at 1,
    // so the two box nodes are 2 and 3. The sourceIndex values above count from 0 instead.
    EXPECT_EQ(two->Animation()->bindings, (std::vector<int32_t>{2, 3})) << "each part bound to its node";
}

// The sign of the triangle normals' z.
float WindingZ(const Model_& model) {
    const std::vector<ModelVertex> v = SectionVertices(model.Section(0));
    const std::vector<uint16_t> i = SectionIndices(model.Section(0));
    // Looks at the first triangle of section 0. The cross product is not normalised, so its sign
    // alone has meaning: positive when the corners run counter-clockwise seen from positive z.
    const D3DXVECTOR3 a = v[i[1]].position - v[i[0]].position, b = v[i[2]].position - v[i[0]].position;
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &a, &b);
    return n.z;
}

TEST_F(Scenes, ThreeDsMirroredMeshMatrixReversesTheWinding) {
    ThreeDsLayout plain;
    plain.nodes = {{"box", "", {{0, {0, 0, 0}}}}};
    ThreeDsLayout mirrored = plain;
    // The sole difference between the two files. The points and face order stay the same, so the
    // opposite sign of the normal comes from the importer's handling of the mirrored matrix.
    mirrored.matrix[0] = -1;
    ModelPtr a = LoadBytes("plain.3ds", Write3ds(plain));
    ModelPtr b = LoadBytes("mirrored.3ds", Write3ds(mirrored));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_GT(WindingZ(*a), 0);
    EXPECT_LT(WindingZ(*b), 0);
}

// Keyframer nodes copy meshes; copies that pass 2^24 vertices are refused before anything is
// allocated for them.
TEST_F(Scenes, ThreeDsCopiesBeyondTheTotalsAreRefused) {
    Scene3ds scene;
    Mesh3ds mesh;
    mesh.name = "big";
    mesh.points.assign(65535, D3DXVECTOR3(0, 0, 0));
    mesh.faces.push_back({0, 1, 2});
    scene.meshes.push_back(std::move(mesh));
    // 257 is the first count over the limit: 256 copies of 65535 points make 16776960, just under
    // 2^24 = 16777216, while 257 make 16842495. With one face per mesh, it is the vertex total
    // that is exceeded.
    for (int i = 0; i < 257; ++i) {
        auto node = std::make_unique<Node3ds>();
        node->name = "big";
        scene.nodes.push_back(std::move(node));
    }
    Model_* model = nullptr;
    EXPECT_EQ(Build3dsModel(&scene, false, nullptr, &model), E_FAIL);
    EXPECT_EQ(model, nullptr);
}

TEST_F(Scenes, ThreeDsMaterialsAndGroups) {
    ThreeDsLayout layout;
    layout.transparency = 0.95f;
    ModelPtr model = LoadBytes("glass.3ds", Write3ds(layout));
    ASSERT_NE(model, nullptr);
    const Material_* m = model->parts[0].material;
    ASSERT_NE(m, nullptr);
    // Plain subtraction would give an opacity of 0.05; the expected 0.1 shows that a nearly
    // invisible material keeps a little more.
    EXPECT_NEAR(m->baseDiffuse.a, 0.1f, 1e-6);
    EXPECT_NEAR(m->baseDiffuse.r, 0.7f, 1e-6) << "without an ambient colour, 0.7 x diffuse";
    EXPECT_NEAR(m->d3dMaterial.Ambient.r, 0.3f, 1e-6);
    // No material has this name. The model must still load, with -1 in place of the material's
    // index.
    layout.groupMaterial = "stone";
    ModelPtr unknown = LoadBytes("stone.3ds", Write3ds(layout));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->parts[0].groupWords[1], -1);
}

TEST_F(Scenes, ThreeDsMaterialConversionRules) {
    Material3ds m;
    m.diffuse = D3DXCOLOR(0.5f, 1, 0, 1);
    m.specular = D3DXCOLOR(1, 1, 1, 1);
    m.shininess = 0.5f;
    m.shininessStrength = 0.5f;
    m.selfIlluminationOn = true;
    m.selfIllumination = 0.5f;
    m.texture.file = "tex.bmp";
    m.texture.strength = 0.25f;
    m.opacity.file = "tex.bmp";
    m.reflection.file = "env.bmp";
    m.reflection.strength = 0.75f;
    m.bump.file = "C:\\maps\\bump.bmp";
    m.texture.uScale = 2;
    m.texture.rotation = 90;
    MaterialRecord r;
    Convert3dsMaterialRecord(m, &r);
    EXPECT_FLOAT_EQ(r.diffuse.a, 1.0f) << "transparency 0: opacity 1";
    EXPECT_FLOAT_EQ(r.specular.r, 0.5f);
    EXPECT_FLOAT_EQ(r.power, 25.0f);
    // Self-illumination 0.5 times 0.7; the diffuse green is 1 and so does not alter the product.
    EXPECT_FLOAT_EQ(r.emissive.g, 0.5f * 0.7f);
    EXPECT_STREQ(r.colorTextureName, "tex.bmp");
    EXPECT_STREQ(r.reflectionTextureName, "env.bmp");
    EXPECT_STREQ(r.bumpTextureName, "bump.bmp") << "a name outside the model's folders keeps its last part";
    EXPECT_FLOAT_EQ(r.reflectionStrength, 0.75f);
    EXPECT_EQ(r.keepDiffuse, 1);
    EXPECT_EQ(r.alphaTest, 1);
    // The colour map was given a scale and a rotation, while the reflection map kept its default
    // placement and gets no layer despite having a texture.
    EXPECT_EQ(r.hasLayer[kColorLayer], 1);
    EXPECT_EQ(r.hasLayer[kReflectionLayer], 0);
    // Rotation by 90 degrees then scaling u by 2: u' = -2 v, v' = u.
    EXPECT_NEAR(r.layers[kColorLayer].matrix._12, 1, 1e-6);
    EXPECT_NEAR(r.layers[kColorLayer].matrix._21, -2, 1e-6);
    // The same record is filled several times, so it is cleared before each reuse and once more at
    // the end.
    ClearMaterialRecord(&r);
    m.transparency = 0.05f;
    Convert3dsMaterialRecord(m, &r);
    // A transparency of 0.05 would leave 0.95; so slight a value is expected to count as fully
    // opaque.
    EXPECT_FLOAT_EQ(r.diffuse.a, 1.0f);
    ClearMaterialRecord(&r);
    m.texture.strength = 0;
    m.reflection.strength = 0;
    Convert3dsMaterialRecord(m, &r);
    // Both maps still name their files, and a reflection strength of 0 comes out as 0.5 rather
    // than switching the reflection off.
    EXPECT_FLOAT_EQ(r.reflectionStrength, 0.5f);
    ClearMaterialRecord(&r);
}

TEST_F(Scenes, ColladaDocumentsWithTheirPartLabels) {
    const std::string text = ColladaTriangle();
    ModelPtr model = LoadBytes("doc.xml", Bytes(text.begin(), text.end()));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(TriangleCount(*model), 1u);
    ASSERT_EQ(model->dataRecords.size(), 1u);
    EXPECT_EQ(model->dataRecords[0].type, 0x10000u);
    EXPECT_EQ(model->dataRecords[0].data[0], 'D');
    // The same document in UTF-16 with a byte-order mark.
    Bytes wide = {0xFF, 0xFE};
    // Following each character with a zero byte gives little-endian UTF-16, matching the mark FF
    // FE. This holds for ASCII text; other characters would need real conversion.
    for (char c : text) {
        wide.push_back(static_cast<BYTE>(c));
        wide.push_back(0);
    }
    ModelPtr fromWide = LoadBytes("wide.xml", wide);
    ASSERT_NE(fromWide, nullptr);
    EXPECT_EQ(TriangleCount(*fromWide), 1u);
}

TEST_F(Scenes, KmzArchivesGoThroughTheColladaLoader) {
    TempDir dir;
    ZipWriter zip;
    // The KML has no reference to the model, so the document in the subfolder has to be found from
    // the archive's own entries.
    zip.Add("doc.kml", "<kml/>");
    zip.Add("models/model.dae", ColladaTriangle());
    const std::string archive = zip.Finish();
    dir.write("place.kmz", archive);
    CColladaLoader* loader = new CColladaLoader;
    Model_* model = nullptr;
    EXPECT_EQ(LoadModel((dir.path() / "place.kmz").string().c_str(), &model), S_OK);
    // Takes ownership before the assertion, so that a failing check does not leak the model.
    ModelPtr held(model);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(TriangleCount(*model), 1u);
    // The model is let go before the loader is released, so nothing loaded outlives it.
    held.reset();
    loader->Release();
}

} // namespace

namespace {

// Writes the seed corpus of the LoadModelEx fuzz target. Run by hand after a format change:
//   test_formats_importers --gtest_also_run_disabled_tests --gtest_filter='*WriteLoadModelSeeds*'
TEST_F(Scenes, DISABLED_WriteLoadModelSeeds) {
    const std::filesystem::path folder =
        std::filesystem::path(WQ5_SOURCE_DIR) / "fuzz" / "corpus" / "fuzz_load_model";
    std::filesystem::create_directories(folder);
    // Binary mode keeps line-end translation from changing the bytes on Windows. An existing seed
    // of the same name is overwritten.
    auto save = [&](const std::string& name, const Bytes& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    const Bytes cube = CubeContainer();
    save("p3d", P3DData(TwoKeyQpan(), cube));
    // The written zero and the literal's own terminator together form the double zero that ends
    // the list of names.
    save("model_blob", ModelBlob(cube, "wood.bmp\0", TwoKeyQpan()));
    const std::string x = CubeXText();
    save("directx", Bytes(x.begin(), x.end()));
    const std::string collada = ColladaTriangle();
    save("collada", Bytes(collada.begin(), collada.end()));
    ThreeDsLayout layout;
    layout.nodes = {{"box", "a", {{0, {0, 0, 0}}, {30, {0, 0, 100}}}}, {"box", "b", {{0, {1000, 0, 0}}}}};
    save("keyframed_3ds", Write3ds(layout));
}

} // namespace

#include "formats/importers/model_blob.h"

namespace {

TEST_F(Scenes, ModelBlobsWrittenFromAModelReadBack) {
    TempDir dir;
    const Bytes bmp = Bmp2x2();
    dir.write("a.bmp", std::string(bmp.begin(), bmp.end()));
    dir.write("b.bmp", std::string(bmp.begin(), bmp.end()));
    std::vector<ModelPartEntry> parts{Part(0, 6), Part(6, 6)};
    ModelPtr source(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), parts));
    const std::string a = (dir.path() / "a.bmp").string(), b = (dir.path() / "b.bmp").string();
    const std::string names = a + std::string(1, '\0') + b + std::string(2, '\0');
    BYTE* blob = nullptr;
    DWORD size = 0;
    ASSERT_EQ(EncodeModelBlob(source.get(), names.c_str(), &blob, &size), S_OK);
    // The bytes are copied out before the buffer is freed. Freeing also nulls the pointer, so the
    // later calls can use the same variable.
    const Bytes bytes(blob, blob + size);
    FreeBufferIfAny(&blob);
    EXPECT_EQ(blob, nullptr);
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "Q3DD");
    EXPECT_EQ(LoadU32(bytes.data() + 12), names.size());
    // The header takes 20 bytes, with the names' length at 12 and the geometry's at 16. Geometry
    // comes first, so the names begin at 20 plus its length.
    const uint32_t geometry = LoadU32(bytes.data() + 16);
    EXPECT_EQ(std::string(bytes.begin() + 20 + geometry, bytes.begin() + 20 + geometry + names.size()),
              names);
    // The upper 24 bits of the word at offset 4 give the size of the extra block; the shift drops
    // the low byte, which is not part of that size.
    EXPECT_EQ(bytes.size(), 20 + geometry + names.size() + ((LoadU32(bytes.data() + 4) >> 8)))
        << "no animation: header, geometry, names and the extra block";

    ModelPtr loaded = LoadBytes("written", bytes);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->parts.size(), 2u);
    EXPECT_EQ(TriangleCount(*loaded), 12u);
    // Positions come back within the 15-bit quantisation of the cube's extent.
    for (const D3DXVECTOR3& p : Positions(*loaded)) {
        // Every corner lies at plus or minus 1, hence the absolute value. An extent of 2 in 15
        // bits has steps of about 6e-5, so the tolerance allows roughly three of them.
        EXPECT_NEAR(std::fabs(p.x), 1, 2e-4);
        EXPECT_NEAR(std::fabs(p.y), 1, 2e-4);
        EXPECT_NEAR(std::fabs(p.z), 1, 2e-4);
    }
    for (const ModelPartEntry& part : loaded->parts) {
        ASSERT_NE(part.material, nullptr);
        EXPECT_NE(part.material->colorTexture, nullptr) << "each part's material loaded by its name";
    }
    EXPECT_EQ(EncodeModelBlob(nullptr, nullptr, &blob, &size), E_INVALIDARG);
    // A null model is a bad argument, whereas a model that exists but holds no geometry is a
    // failure to encode; the two codes must stay distinct.
    ModelPtr empty(new Model_(nullptr));
    EXPECT_EQ(EncodeModelBlob(empty.get(), nullptr, &blob, &size), E_FAIL) << "nothing to encode";
}

} // namespace
