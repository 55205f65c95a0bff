// Models from Bramo files, object blobs and object containers: materials and their textures, the
// model fields the file carries, the animation and the data records.
#include "engine/scene/animation/animation_block.h"
#include "engine/scene/animation/keyframer.h"
#include "formats/importers/records/import_cursor.h"
#include "tests/formats/importers/samples.h"

using namespace wq5test;

namespace {

// Loads in-memory bytes through the same LoadModelEx path that a real file name would take. The
// cache is on, so each load in a test uses a name of its own; a repeated name could bring back the
// model of an earlier load.
class GeometryModels : public ImporterTest {
protected:
    // Registers the bytes first, because the memory loader declines names it does not hold. The
    // two 1s are the cache and 3DS switches of Load, which come before the option. A null result
    // is a valid outcome, so callers check the pointer before using it.
    ModelPtr LoadBytes(const std::string& name, const Bytes& bytes, BYTE option = 0, HRESULT* hr = nullptr) {
        memory->Add(name, bytes);
        return Load(name, hr, 1, 1, option);
    }
};

TEST_F(GeometryModels, BramoChecksumDecides) {
    // The delta shifts the stored checksum away from the right one: 0 and 1 are accepted, 2 and -1
    // are not, so the tolerance is one-sided.
    const struct {
        int delta;
        bool model;
    } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        HRESULT hr = E_FAIL;
        ModelPtr model = LoadBytes("sum" + std::to_string(c.delta) + ".jqo", BramoSquare(c.delta), 0, &hr);
        // A rejected file still reports S_OK and shows itself only by the null model. Code that
        // looks at the HRESULT alone would miss the rejection.
        EXPECT_EQ(hr, S_OK) << c.delta;
        EXPECT_EQ(model != nullptr, c.model) << c.delta;
    }
}

TEST_F(GeometryModels, BramoFieldsMaterialsAndRecords) {
    PolygonGeometry g = SquareGeometry();
    // One zeroed entry with a single float set in it, so the point read back below can only have
    // got its 2 from byte 12.
    g.section0.resize(1);
    g.section0[0].fill(0);
    StoreU32(g.section0[0].data() + 12, 0x40000000); // position x = 2
    BramoFileLayout layout;
    layout.objectName = "Chair 12";
    layout.headerFlags = 0x10; // the second switch
    // These are the bits of a float, not an integer: 0x3F000000 is 0.5f, the value expected of
    // modelValue.
    layout.modelValue = 0x3F000000;
    layout.block = WriteGeometryBlock(g, true);
    Bytes types;
    // Record 277 holds one word after another, here 0 and then 0x123000. The model's only part
    // must end up with the second word, so a reader that took the first would leave typeWord at 0.
    PutU32(types, 0);
    PutU32(types, 0x123000);
    layout.records = {{277, types}, {999, {1, 2, 3}}};
    ModelPtr model = LoadBytes("chair.jqo", WriteBramoFile(layout), 1);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name, "Chair 12");
    EXPECT_EQ(model->modelFlags[0], 0) << "the turn flag is not a switch";
    EXPECT_EQ(model->modelFlags[2], 1);
    EXPECT_FLOAT_EQ(model->modelValue, 0.5f);
    EXPECT_EQ(model->createdAsIs, 1) << "model option 1";
    ASSERT_EQ(model->points.size(), 1u);
    EXPECT_FLOAT_EQ(model->points[0].position[0], 2);
    ASSERT_EQ(model->parts.size(), 1u);
    EXPECT_EQ(model->parts[0].typeWord, 0x123000u);
    // Two records went in and one remains: 277 is used up for the parts' type words, while 999 has
    // no importer meaning here and is kept for the caller.
    ASSERT_EQ(model->dataRecords.size(), 1u);
    EXPECT_EQ(model->dataRecords[0].type, 999u);
    const Material_* m = model->parts[0].material;
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->d3dMaterial.Power, 16) << "shininess 4";
    EXPECT_FLOAT_EQ(m->d3dMaterial.Ambient.g, 0.25f);
    EXPECT_FLOAT_EQ(m->d3dMaterial.Diffuse.r, 1.0f);
    EXPECT_EQ(TriangleCount(*model), 2u);
}

// Builds an embedded texture table: a 16-bit entry count, then 6 bytes an entry (16-bit reference,
// 32-bit value), then the image bytes. With three entries the images start at byte 2 + 3 * 6 = 20.
// The value is a colour when the reference has bit 0x8000 set, otherwise the byte length of an
// image.
Bytes TableRecord(std::initializer_list<std::pair<uint16_t, uint32_t>> entries, const Bytes& images = {}) {
    Bytes t;
    PutU16(t, static_cast<uint32_t>(entries.size()));
    for (const auto& [reference, value] : entries) {
        PutU16(t, reference);
        PutU32(t, value);
    }
    t.insert(t.end(), images.begin(), images.end());
    return t;
}

// Width of the top level of the material's colour texture, or 0 when any link to it is missing. No
// real texture is 0 wide, so a missing one fails the width check instead of crashing the test.
UINT TextureWidth(const Material_* m) {
    if (!m || !m->colorTexture || !m->colorTexture->DefaultTexture()) return 0;
    D3DSURFACE_DESC desc{};
    m->colorTexture->DefaultTexture()->GetLevelDesc(0, &desc);
    return desc.Width;
}

TEST_F(GeometryModels, TexturesFromNamesAndTheEmbeddedTable) {
    // Materials 0 to 2 name textures 0 to 2; texture 0 is " ", 1 is a solid colour of the table,
    // 2 an image of the table.
    PolygonGeometry g = SquareGeometry();
    // The new materials are copies of the first one, so they differ only in the texture index set
    // in the loop.
    g.materials.resize(3, g.materials[0]);
    for (uint32_t i = 0; i < 3; ++i) {
        g.materials[i].flags = kPolygonMaterialTextured;
        g.materials[i].textureIndex = i;
    }
    g.textureNames = {" ", "red.bmp", "image.tga"};
    // The object's face count has to match the face list set below. The three faces share their
    // corners and differ only in material, which is what splits them into three parts.
    g.objects[0].faceCount = 3;
    PolygonFace tri;
    tri.corners[0] = 0;
    tri.corners[1] = 1;
    tri.corners[2] = 2;
    g.faces = {tri, tri, tri};
    g.faces[1].material = 1;
    g.faces[2].material = 2;
    // An 8 x 4 TGA image.
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 4, 0, 24, 0};
    // The header is 18 bytes and the pixels take 8 * 4 * 3 = 96, so the table entry below
    // announces 114 bytes. The size must be final before the record is built, since it is written
    // as the entry's value.
    tga.resize(tga.size() + 8 * 4 * 3, 0x80);
    BramoFileLayout layout;
    layout.block = WriteGeometryBlock(g, true);
    layout.records = {
        {256,
         TableRecord({{0x8000, 0x00FF00}, {0x8001, 0xFF0000}, {2, static_cast<uint32_t>(tga.size())}}, tga)}};
    ModelPtr model = LoadBytes("textured.jqo", WriteBramoFile(layout));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->parts.size(), 3u);
    // The table does hold a colour for texture 0 (reference 0x8000), so a null texture here shows
    // that the name is looked at before the table.
    EXPECT_EQ(model->parts[0].material->colorTexture, nullptr)
        << "\" \" names no texture, whatever the table says";
    EXPECT_EQ(TextureWidth(model->parts[1].material), 1u) << "a solid colour gives a 1 x 1 texture";
    // A width of 8 is that of the embedded image. It also shows that the two colour entries before
    // it take up no image bytes, as the image is read from the start of the data after the table.
    EXPECT_EQ(TextureWidth(model->parts[2].material), 8u);
    // With a texture the diffuse colour is the diffuse factor in grey, the specular colour 0.
    const D3DMATERIAL9& d = model->parts[1].material->d3dMaterial;
    EXPECT_FLOAT_EQ(d.Specular.r, 0);
    EXPECT_FLOAT_EQ(model->parts[1].material->baseDiffuse.g, 1.0f);
}

TEST_F(GeometryModels, AnAnimationRecordBindsTheObjectsParts) {
    PolygonGeometry g = SquareGeometry();
    // Two objects of one face each, so that the parts can be told apart by sourceIndex alone.
    g.objects.resize(2);
    g.objects[0].faceCount = 1;
    g.objects[1].faceCount = 1;
    g.faces.push_back(g.faces[0]);
    BramoFileLayout layout;
    layout.block = WriteGeometryBlock(g, true);
    layout.records = {{20, TwoKeyQpan()}};
    ModelPtr model = LoadBytes("moving.jqo", WriteBramoFile(layout));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->Animation(), nullptr);
    ASSERT_EQ(model->parts.size(), 2u) << "the animation keeps the objects apart";
    EXPECT_EQ(model->parts[0].sourceIndex, 0);
    EXPECT_EQ(model->parts[1].sourceIndex, 1);
    // A part points at a track inside the animation and holds no copy, so the test compares
    // addresses. The track is valid only as long as the model's animation is.
    EXPECT_EQ(model->parts[0].track, &model->Animation()->tracks[0]);
    EXPECT_EQ(model->parts[1].track, nullptr) << "the binding table has one entry";
    // A damaged animation record leaves the model without animation.
    layout.records = {{20, Bytes(40, 7)}};
    ModelPtr still = LoadBytes("still.jqo", WriteBramoFile(layout));
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->Animation(), nullptr);
}

TEST_F(GeometryModels, ObjectBlobsTakeTheirNamesAndTheLoadersRecords) {
    PolygonGeometry g = SquareGeometry();
    g.materials[0].flags = kPolygonMaterialTextured;
    g.materials[0].textureIndex = 1;
    // The chunk map is filled directly, without the upper-casing that Add does, so the key is
    // written in capitals. The load below asks for "blob:7", which the chunk loader turns into the
    // same key.
    memory->chunks["BLOB:7"] = {{999, {4, 5}}, {277, Bytes(8, 0)}};
    // The blob carries names and geometry only; its records come from the chunk loader under the
    // same name. Texture index 1 refers to the second name in the list.
    ModelPtr model = LoadBytes("blob:7", WriteObjectBlob({"a.bmp", "b.bmp"}, WriteGeometryBlock(g, false)));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->nameCount, 2u);
    // The length is given because the list contains zero bytes: 5 characters and a terminator for
    // each name make 12. Without it the string would end after the first "a.bmp".
    EXPECT_EQ(model->nameList, std::string("a.bmp\0b.bmp\0", 12));
    // As with records inside a file, 277 is used up and 999 stays, here with its two bytes.
    ASSERT_EQ(model->dataRecords.size(), 1u);
    EXPECT_EQ(model->dataRecords[0].type, 999u);
    EXPECT_EQ(model->dataRecords[0].size, 2u);
}

TEST_F(GeometryModels, ObjectContainersWithTheirAnimationBlock) {
    BodyLayout body = SquareBody();
    body.points = {{{255, 0, 0}, {1, 2, 3}}};
    // An animation block of one track bound to the body's only part.
    KeyframerNode node;
    // Keys and values run in parallel, three floats to a key. Frames 0 and 15 give two keys and
    // the six values 0, 0, 0, 15, 0, 0.
    for (uint32_t f : {0u, 15u}) {
        KeyframerKey key;
        key.frame = f;
        node.position.keys.push_back(key);
        node.position.values.insert(node.position.values.end(), {float(f), 0, 0});
    }
    KeyFrameAnimation_* a = NewKeyFrameAnimation();
    // The table gives a track for each part: its single entry binds part 0 to track 0.
    const int32_t bindings[] = {0};
    ASSERT_EQ(a->FromKeyframerNodes(&node, 1, bindings, 1), S_OK);
    // The serializer takes a model along with the animation. This cube serves only that call; the
    // loaded models get their parts from the body.
    ModelPtr partsModel(BuildModel(ShortVertices(CubeCorners()), CubeTriangles()));
    BYTE* block = nullptr;
    UINT size = 0;
    ASSERT_EQ(SerializeKeyFrameAnimationBlock(a, partsModel.get(), &block, &size), S_OK);
    // The serializer hands over a new[] buffer, so the bytes are copied into the record before the
    // buffer is freed. The animation can go as well, because the loads below rebuild it from the
    // record.
    body.records = {{20, Bytes(block, block + size)}};
    delete[] block;
    ReleaseKeyFrameAnimation(&a);
    // Both packings hold the same body and must give the same model, so every check runs for each
    // of them.
    for (bool compressed : {false, true}) {
        const std::string name = compressed ? "packed.wq5" : "stored.wq5";
        ModelPtr model = LoadBytes(name, WriteObjectContainer(WriteObjectBody(body), compressed));
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->name, "body square");
        EXPECT_EQ(TriangleCount(*model), 2u);
        ASSERT_NE(model->Animation(), nullptr) << name;
        EXPECT_EQ(model->parts[0].track, &model->Animation()->tracks[0]);
        ASSERT_EQ(model->points.size(), 1u);
        EXPECT_FLOAT_EQ(model->points[0].second[0], 1.0f) << "the point's colour byte / 255";
    }
    // A container whose header announces less than the body is cut there and does not read.
    Bytes cut = WriteObjectContainer(WriteObjectBody(body), false);
    // Overwrites the size in the header with 100 and leaves the body bytes whole, so the announced
    // size alone makes the load fail. As with a bad checksum, the result is S_OK without a model.
    SetU32(cut, 16, 100);
    HRESULT hr = E_FAIL;
    EXPECT_EQ(LoadBytes("cut.wq5", cut, 0, &hr), nullptr);
    EXPECT_EQ(hr, S_OK);
}

TEST_F(GeometryModels, ABramoFileMayEmbedAnObjectBody) {
    // The 16-byte tag at the start of the block marks what follows as an object body in place of a
    // geometry block, so the body must come directly after it.
    Bytes block(kEmbeddedObjectBodyTag, kEmbeddedObjectBodyTag + 16);
    const Bytes body = WriteObjectBody(SquareBody());
    block.insert(block.end(), body.begin(), body.end());
    BramoFileLayout layout;
    layout.objectName = "outer";
    layout.block = block;
    ModelPtr model = LoadBytes("embedded.jqo", WriteBramoFile(layout));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(TriangleCount(*model), 2u);
    // The embedded body has a name of its own, "body square", so this tells the two sources apart.
    EXPECT_EQ(model->name, "outer") << "the file's name wins";
}

} // namespace

#include "engine/render/model_entries.h"

namespace {

TEST_F(GeometryModels, ApplyModelDataRecordAttachesAnimations) {
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles()));
    const Bytes qpan = TwoKeyQpan();
    // The record only points at the bytes, so qpan has to outlive it. The cast is needed because
    // the field is not const.
    ModelDataRecord record{20, const_cast<BYTE*>(qpan.data()), static_cast<DWORD>(qpan.size())};
    ASSERT_EQ(ApplyModelDataRecord(model.get(), &record), S_OK);
    ASSERT_NE(model->Animation(), nullptr);
    EXPECT_EQ(model->parts[0].track, &model->Animation()->tracks[0]);
    EXPECT_TRUE(model->dataRecords.empty()) << "the animation is not kept as a record";
    // An empty record changes nothing; one that does not read leaves the model without animation.
    record.size = 0;
    ASSERT_EQ(ApplyModelDataRecord(model.get(), &record), S_OK);
    EXPECT_NE(model->Animation(), nullptr);
    const Bytes garbage(120, 0x55);
    record = {20, const_cast<BYTE*>(garbage.data()), static_cast<DWORD>(garbage.size())};
    // Unreadable data is not an error to the caller: the call returns S_OK and drops the old
    // animation. The part's track must be cleared with it, or it would point into an animation the
    // model no longer has.
    ASSERT_EQ(ApplyModelDataRecord(model.get(), &record), S_OK);
    EXPECT_EQ(model->Animation(), nullptr);
    EXPECT_EQ(model->parts[0].track, nullptr);
    EXPECT_EQ(ApplyModelDataRecord(nullptr, &record), E_INVALIDARG);
}

} // namespace

#include "engine/render/model_geometry.h"
#include "formats/importers/geometry_model.h"
#include "formats/importers/records/bramo_file.h"

namespace {

// A body that needs two device sections: a grid of two materials in runs (one run out of order),
// an instance of it moved aside, a face with a repeated corner and two faces back to back.
BodyLayout TwoSectionBody() {
    BodyLayout layout;
    layout.name = "grid";
    layout.materials.resize(3);
    layout.materials[1].colour[0] = 200;
    layout.materials[2].texture = 0;
    layout.materials[2].flags = 1;
    layout.textureNames = {"missing.png"};
    BodyPart grid;
    // With the instance this makes 61,600 grid triangles, the bulk that forces the second section.
    // Smaller numbers could let everything fit in one and make the section check of the test fail.
    constexpr uint32_t kWidth = 140, kRows = 110; // 30,800 triangles a copy
    // Both bounds are inclusive, as a grid has one more vertex than cells each way: 141 * 111 =
    // 15,651 vertices. The height varies between 0 and 0.6, so neighbouring faces have different
    // normals and a wrong normal shows up.
    for (uint32_t r = 0; r <= kRows; ++r)
        for (uint32_t c = 0; c <= kWidth; ++c)
            grid.vertices.push_back(
                {float(c), float(r), float((c * r) % 7) * 0.1f, c / float(kWidth), r / float(kRows)});
    for (uint32_t r = 0; r < kRows; ++r)
        for (uint32_t c = 0; c < kWidth; ++c) {
            // A row holds 141 vertices, so for r = 1, c = 2 the cell's corners are a = 143, b =
            // 144, d = 284 and e = 285. Its two triangles share the diagonal from a to e.
            const uint32_t a = r * (kWidth + 1) + c, b = a + 1, d = a + kWidth + 1, e = d + 1;
            grid.faces.push_back({a, b, e});
            grid.faces.push_back({a, e, d});
            // The runs are rows 0 to 39 with material 0, 40 to 79 with 2, 80 to 99 with 1 and 100
            // to 109 with 0 again. Material 0 thus comes in two separate runs that a builder has
            // to bring together.
            const uint16_t material = r < 40 ? 0 : r < 80 ? 2 : r < 100 ? 1 : 0;
            // One entry per face: a cell adds two faces, so it adds its material twice. The three
            // extra faces below keep the lists equally long in the same way.
            grid.faceMaterials.insert(grid.faceMaterials.end(), 2, material);
        }
    grid.faces.push_back({0, 0, 1});
    grid.faces.push_back({5, 6, 7});
    grid.faces.push_back({5, 7, 6});
    grid.faceMaterials.insert(grid.faceMaterials.end(), 3, 1);
    layout.parts.push_back(grid);
    BodyPart copy;
    // The copy has no vertices or faces and takes them from part 0. The grid is 140 across at
    // most, so an offset of 500 keeps the two from overlapping.
    copy.instanceOf = 0;
    copy.transform[9] = 500;
    layout.parts.push_back(copy);
    return layout;
}

// Compares bounds and buffers bit for bit, with no tolerance, so both builders must do the same
// arithmetic in the same order. A failed ASSERT leaves only this function; the calling test goes
// on.
void ExpectSameModels(const Model_& a, const Model_& b) {
    EXPECT_EQ(std::memcmp(&a.restMin, &b.restMin, sizeof a.restMin), 0);
    EXPECT_EQ(std::memcmp(&a.restMax, &b.restMax, sizeof a.restMax), 0);
    EXPECT_EQ(a.radius, b.radius);
    ASSERT_EQ(a.parts.size(), b.parts.size());
    for (size_t i = 0; i < a.parts.size(); ++i) {
        const ModelPartEntry &p = a.parts[i], &q = b.parts[i];
        EXPECT_EQ(std::tie(p.firstTriangle, p.triangleCount, p.meshIndex, p.sourceIndex, p.groupWords[0]),
                  std::tie(q.firstTriangle, q.triangleCount, q.meshIndex, q.sourceIndex, q.groupWords[0]))
            << "part " << i;
        EXPECT_EQ(std::memcmp(&p.restMin, &q.restMin, sizeof p.restMin), 0) << "part " << i;
        EXPECT_EQ(std::memcmp(&p.restMax, &q.restMax, sizeof p.restMax), 0) << "part " << i;
        EXPECT_EQ(std::memcmp(&p.planarNormal, &q.planarNormal, sizeof p.planarNormal), 0) << "part " << i;
        // Either both parts have a material or neither has, which makes it enough to test one
        // pointer before both are read.
        ASSERT_EQ(p.material != nullptr, q.material != nullptr);
        if (p.material) {
            EXPECT_EQ(std::memcmp(&p.material->d3dMaterial, &q.material->d3dMaterial, sizeof(D3DMATERIAL9)),
                      0);
        }
    }
    const DeviceSpecificModelData_* da = a.MainData();
    const DeviceSpecificModelData_* db = b.MainData();
    ASSERT_TRUE(da && db);
    // The counts must agree before the loop, which indexes both lists with one counter. The same
    // holds for the parts above and the attribute ranges below.
    ASSERT_EQ(da->meshes.size(), db->meshes.size());
    for (size_t s = 0; s < da->meshes.size(); ++s) {
        SCOPED_TRACE(::testing::Message() << "section " << s);
        const QPXMesh_* sa = da->meshes[s];
        const QPXMesh_* sb = db->meshes[s];
        ASSERT_TRUE(sa && sb && sa->mesh && sb->mesh);
        ASSERT_EQ(sa->mesh->GetNumVertices(), sb->mesh->GetNumVertices());
        ASSERT_EQ(sa->mesh->GetNumFaces(), sb->mesh->GetNumFaces());
        LockedMeshBuffers la, lb;
        ASSERT_TRUE(LockMeshBuffers(sa, &la, false, true, true));
        ASSERT_TRUE(LockMeshBuffers(sb, &lb, false, true, true));
        // Positions, normals and texture coordinates, and the triangles.
        EXPECT_EQ(std::memcmp(la.vertices, lb.vertices, size_t{sa->mesh->GetNumVertices()} * sa->vertexSize),
                  0);
        // Three 16-bit indices make 6 bytes a triangle. The comparisons between lock and unlock
        // are EXPECTs, so a mismatch still reaches the unlock calls.
        EXPECT_EQ(std::memcmp(la.indices, lb.indices, size_t{sa->mesh->GetNumFaces()} * 3 * sizeof(uint16_t)),
                  0);
        UnlockMeshBuffers(&la);
        UnlockMeshBuffers(&lb);
        ASSERT_EQ(sa->attributeTable.size(), sb->attributeTable.size());
        for (size_t r = 0; r < sa->attributeTable.size(); ++r)
            EXPECT_EQ(std::memcmp(&sa->attributeTable[r], &sb->attributeTable[r], sizeof(D3DXATTRIBUTERANGE)),
                      0);
    }
}

// An object body makes the model its geometry block makes: the same sections (vertices with their
// normals, triangles, attribute ranges), parts, materials and bounds, with objects kept apart or
// not.
TEST_F(GeometryModels, AnObjectBodyMakesTheModelOfItsGeometryBlock) {
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "objects kept apart" : "objects merged");
        BodyLayout layout = TwoSectionBody();
        // The record has no data; its presence alone asks for separate objects.
        if (apart) layout.records = {{kRecordTypeKeepObjectsApart, {}}};
        const Bytes bytes = WriteObjectBody(layout);
        // The same bytes are read twice because the second builder uses up the body it is given,
        // while the first path still needs its own for the geometry and the records.
        ObjectBody body, again;
        ASSERT_TRUE(ReadObjectBody(bytes.data(), bytes.size(), &body));
        ASSERT_TRUE(ReadObjectBody(bytes.data(), bytes.size(), &again));
        PolygonGeometry block;
        ObjectBodyToGeometry(body, &block);
        GeometryBuildInput in;
        // The input refers to the geometry by pointer, so block must stay alive until the build
        // returns.
        in.geometry = &block;
        for (const ObjectBodyRecord& r : body.records)
            in.records.push_back({r.type, r.data, r.size});
        Model_* fromBlock = nullptr;
        ASSERT_EQ(BuildModelFromGeometryBlock(in, &fromBlock), S_OK);
        // The builder returns a raw pointer that the caller must release. Wrapping it at once
        // keeps it from leaking if a later ASSERT ends the test.
        ModelPtr expected(fromBlock);
        Model_* fromBody = nullptr;
        ASSERT_EQ(BuildModelFromObjectBody(std::move(again), 0, {}, nullptr, &fromBody), S_OK);
        ModelPtr made(fromBody);
        EXPECT_TRUE(again.objects.empty()) << "the body's objects are used up";
        EXPECT_EQ(made->name, "grid");
        // Makes sure the grid really was split; with a single section the comparison would say
        // nothing about how triangles are divided among sections.
        ASSERT_GE(made->MainData()->meshes.size(), 2u);
        ExpectSameModels(*made, *expected);
    }
}

} // namespace
