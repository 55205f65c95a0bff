// Writes the seed corpora of the importers' fuzz targets. Run by hand after a format change:
//   test_formats_importers_records --gtest_also_run_disabled_tests --gtest_filter='*WriteFuzzSeeds*'
#include "engine/scene/animation/animation_block.h"
#include "engine/scene/animation/keyframer.h"
#include "formats/importers/records/model_blob_format.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using wq5test::Bytes;

// Writes into the source tree and replaces a seed of the same name. The folder is named after the
// fuzz target.
void Save(const std::string& target, const std::string& name, const Bytes& bytes) {
    const std::filesystem::path folder = std::filesystem::path(WQ5_SOURCE_DIR) / "fuzz" / "corpus" / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

PolygonGeometry SampleGeometry(bool textureNames) {
    PolygonGeometry g;
    g.section0.resize(1);
    g.section0[0].fill(0);
    g.materials.resize(2);
    g.materials[0].colour[0] = 1;
    g.materials[0].diffuseFactor = 1;
    g.materials[1].flags = kPolygonMaterialTextured | kPolygonMaterialSecondTexture;
    g.materials[1].textureIndex = 0;
    // A block inside an object blob has no names of its own, since the blob lists them separately.
    // Material 1 refers to texture 0 in both forms, so the caller has to supply that name in the
    // blob's list.
    if (textureNames) g.textureNames = {"wood.jpg"};
    g.objects.resize(2);
    g.objects[0].faceCount = 1;
    // One face for the first object and one, with the negative sign of a mirrored object, for the
    // second. Without the signs the counts must add up to the two faces below.
    g.objects[1].faceCount = -1;
    g.normals = {{0, 0, 1}};
    const float xy[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 2}};
    for (const auto& p : xy) {
        PolygonVertex v;
        v.x = p[0];
        v.y = p[1];
        v.flags = kPolygonVertexEdgeSharing;
        g.vertices.push_back(v);
    }
    PolygonFace quad;
    // Shifting the flag of edge 0 by one gives the flag of edge 1, the edge between corners 1 and
    // 2.
    quad.flags = kPolygonFaceQuad | kPolygonFaceTextured | (kPolygonFaceHardEdge0 << 1);
    const uint32_t corners[4] = {0, 1, 2, 3};
    std::copy(corners, corners + 4, quad.corners);
    // Edge 2 of the quad runs from vertex 2 to 3 and edge 0 of the triangle from 3 to 2. It is the
    // same edge in opposite directions, so each face names the other as its neighbour there.
    quad.neighbours[2] = 1;
    quad.material = 1;
    PolygonFace tri;
    tri.corners[0] = 3;
    tri.corners[1] = 2;
    tri.corners[2] = 4;
    tri.neighbours[0] = 0;
    g.faces = {quad, tri};
    return g;
}

wq5test::BodyLayout SampleBody() {
    wq5test::BodyLayout layout;
    layout.textureNames = {"a.png"};
    layout.points = {{{255, 255, 255}, {1, 2, 3}}};
    layout.materials.resize(2);
    layout.materials[1].texture = 0;
    layout.materials[1].flags = 1;
    wq5test::BodyPart part;
    part.vertices = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
    part.faces = {{0, 1, 2}, {0, 2, 3}};
    // One material number for each face, so the first triangle uses the plain material and the
    // second the one with texture 0.
    part.faceMaterials = {0, 1};
    wq5test::BodyPart copy;
    // This part has no vertices or faces of its own and points to part 0, so the seed also reaches
    // the handling of instances.
    copy.instanceOf = 0;
    copy.transform[9] = 5;
    layout.parts = {part, copy};
    layout.records = {{277, Bytes(8, 0)}};
    return layout;
}

// The least the serializer needs from a model: two parts, each its own source, which matches the
// bindings 0 and 1 used below. Tracks handed to it are ignored.
class TwoParts : public AnimatedModel {
public:
    UINT AnimatedPartCount() const override { return 2; }
    int32_t AnimatedPartSourceIndex(UINT part) const override { return static_cast<int32_t>(part); }
    void SetAnimatedPartTrack(UINT, AnimationTrack*) override {}
};

Bytes SampleAnimationBlock() {
    KeyframerNode nodes[2];
    // The nodes form a linked list through plain pointers into this array, so the array has to
    // outlive the conversion.
    nodes[0].next = &nodes[1];
    nodes[1].id = 1;
    nodes[1].parent = 0;
    for (uint32_t f : {0u, 15u}) {
        KeyframerKey key;
        key.frame = f;
        nodes[0].position.keys.push_back(key);
        // Values lie flat beside the keys, three floats a key for a position and four for a
        // rotation. Two keys thus need 6 and 8 floats, and a different number would put keys and
        // values out of step.
        nodes[0].position.values.insert(nodes[0].position.values.end(), {float(f), 0, 0});
        nodes[1].rotation.keys.push_back(key);
        nodes[1].rotation.values.insert(nodes[1].rotation.values.end(), {0.5f, 0, 1, 0});
    }
    KeyFrameAnimation_* a = NewKeyFrameAnimation();
    const int32_t bindings[] = {0, 1};
    EXPECT_EQ(a->FromKeyframerNodes(&nodes[0], 2, bindings, 2), S_OK);
    TwoParts parts;
    BYTE* data = nullptr;
    UINT size = 0;
    SerializeKeyFrameAnimationBlock(a, &parts, &data, &size);
    // The serializer's array belongs to the caller and is freed with delete[], so the bytes are
    // copied out first.
    Bytes out(data, data + size);
    delete[] data;
    ReleaseKeyFrameAnimation(&a);
    return out;
}

// Builds a small 3DS scene as a tree of chunks, each with an id, its own data and its children;
// WriteChunk turns the tree into bytes. The parts refer to each other by name: the face group to
// "mat" and the keyframer node to "box", so these strings have to stay equal.
Bytes Sample3ds() {
    using wq5test::Chunk3ds;
    auto name = [](const std::string& s) {
        Bytes b(s.begin(), s.end());
        b.push_back(0);
        return b;
    };
    auto floats = [](std::initializer_list<float> values) {
        Bytes b;
        for (float f : values)
            wq5test::PutF32(b, f);
        return b;
    };
    auto u16s = [](std::initializer_list<uint16_t> values) {
        Bytes b;
        for (uint16_t v : values)
            wq5test::PutU16(b, v);
        return b;
    };
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // The track head is a 16-bit flag word and three 32-bit words, the last of which is the number
    // of keys. It must match the loop below, which writes two.
    Bytes track = u16s({0});
    for (uint32_t v : {0u, 0u, 2u})
        wq5test::PutU32(track, v);
    for (uint32_t frame : {0u, 30u}) {
        wq5test::PutU32(track, frame);
        // Flag 1 says that one spline value, the tension, follows. That is the 0.5 ahead of the
        // three coordinates, so a key takes 4 + 2 + 4 + 12 = 22 bytes.
        wq5test::PutU16(track, 1);
        track = cat({track, floats({0.5f, float(frame), 0, 0})});
    }
    // The material group lists only face 1, so face 0 stays without a material. The matrix has -1
    // on its first axis and thus a negative determinant, the mirrored case a reader has to treat
    // separately.
    const Chunk3ds mesh{
        0x4000,
        name("box"),
        {{0x4100,
          {},
          {{0x4110, cat({u16s({4}), floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0})}), {}},
           {0x4120, u16s({2, 0, 1, 2, 0, 0, 2, 3, 0}), {{0x4130, cat({name("mat"), u16s({1, 1})}), {}}}},
           {0x4140, cat({u16s({4}), floats({0, 0, 1, 0, 1, 1, 0, 1})}), {}},
           {0x4160, floats({-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}), {}}}}}};
    const Chunk3ds light{
        0x4000, name("spot"), {{0x4600, floats({1, 1, 1}), {{0x4610, floats({0, 0, 0, 0, 0}), {}}}}}};
    const Chunk3ds material{0xAFFF,
                            {},
                            {{0xA000, name("mat"), {}},
                             {0xA020, {}, {{0x0011, {200, 10, 10}, {}}}},
                             {0xA050, {}, {{0x0030, u16s({20}), {}}}},
                             {0xA200, {}, {{0xA300, name("t.png"), {}}, {0xA35C, floats({45}), {}}}}}};
    // 0xFFFF as the parent means that the node has none. The extra name "copy" makes it an
    // instance of the mesh.
    const Chunk3ds node{0xB002,
                        {},
                        {{0xB010, cat({name("box"), u16s({0, 0, 0xFFFF})}), {}},
                         {0xB011, name("copy"), {}},
                         {0xB020, track, {}}}};
    // The mesh comes before the material, so a reader meets the name "mat" before its definition.
    const Chunk3ds file{
        0x4D4D, {}, {{0x3D3D, {}, {{0x0100, floats({1}), {}}, mesh, light, material}}, {0xB000, {}, {node}}}};
    return wq5test::WriteChunk(file);
}

// The DISABLED_ prefix keeps this out of normal runs, because it changes files in the source tree.
TEST(ImporterSeeds, DISABLED_WriteFuzzSeeds) {
    wq5test::BramoFileLayout bramo;
    bramo.block = wq5test::WriteGeometryBlock(SampleGeometry(true), true);
    Bytes table;
    // Two entries: a solid colour for texture 0, and a second one that refers back to entry 0. The
    // reference points to an earlier entry, as the reader requires.
    wq5test::PutU16(table, 2);
    wq5test::PutU16(table, 0x8000);
    wq5test::PutU32(table, 0x00FF00);
    wq5test::PutU16(table, 0);
    wq5test::PutU32(table, 0x80000000);
    // Four records, one more than the header holds, so the last one goes through the overflow
    // table. One has no data at all.
    bramo.records = {{256, table}, {20, Bytes(28, 0)}, {0x10000, {}}, {277, Bytes(8, 0)}};
    Save("fuzz_bramo", "bramo_file", wq5test::WriteBramoFile(bramo));
    bramo.forceOverflowTable = true;
    Save("fuzz_bramo", "bramo_overflow_table", wq5test::WriteBramoFile(bramo));
    Save("fuzz_bramo", "object_blob",
         wq5test::WriteObjectBlob({"wood.jpg"}, wq5test::WriteGeometryBlock(SampleGeometry(false), false)));
    Bytes embedded(kEmbeddedObjectBodyTag, kEmbeddedObjectBodyTag + 16);
    const Bytes body = wq5test::WriteObjectBody(SampleBody());
    embedded.insert(embedded.end(), body.begin(), body.end());
    Save("fuzz_bramo", "embedded_body", embedded);
    // The mesh test on stacked triangles compares this seed with the writer's output for 65000
    // faces, so the number has to be changed in both places.
    Save("fuzz_bramo", "stacked_triangles", wq5test::WriteStackedTrianglesBramo(65000));

    Save("fuzz_object_container", "stored", wq5test::WriteObjectContainer(body, false));
    Save("fuzz_object_container", "compressed", wq5test::WriteObjectContainer(body, true));
    Save("fuzz_object_container", "body", body);

    Bytes blob;
    const Bytes geometry = {'Q', 'P', 'G', 'Y', 0, 0, 0, 0};
    const Bytes animation = SampleAnimationBlock();
    // The literal adds its own zero after "metal\0", and that empty name ends the list; no length
    // is passed for it.
    AssembleModelBlob(geometry.data(), geometry.size(), "wood\0metal\0", animation.data(), animation.size(),
                      nullptr, 0, false, &blob);
    Save("fuzz_model_blob", "model_blob", blob);
    Save("fuzz_model_blob", "object_blob", wq5test::WriteObjectBlob({"a", "b"}, Bytes(64, 0)));

    Save("fuzz_three_ds", "scene", Sample3ds());
    Save("fuzz_animation_block", "two_tracks", animation);

    wq5test::Sp3dLayoutPart part;
    part.texture = 0;
    part.vertices = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}};
    part.triangles = {{0, 1, 2}};
    // The same part is written twice and both use texture 0, whose data is just the two letters of
    // a BMP signature and no complete image.
    Save("fuzz_sp3d", "one_part", wq5test::WriteSP3D({{"t.bmp", {'B', 'M'}}}, {part, part}));
}

} // namespace
