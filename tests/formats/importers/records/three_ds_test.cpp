/*
 * Builds trees of 3DS chunks, writes them to bytes and checks the scene that Parse3dsData reads
 * from them. A Chunk3ds holds an id, its own data and its child chunks, and the helpers put
 * together names, numbers, meshes and keyframer tracks from these. One test covers a complete
 * scene; the others cover long names, wrong chunk lengths, indices that do not fit the points and
 * tracks that declare more keys than they hold.
 */
#include "formats/importers/records/three_ds.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

namespace {

using wq5test::Bytes;
using wq5test::Chunk3ds;

Bytes Name(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}
Bytes Floats(std::initializer_list<float> values) {
    Bytes b;
    for (float f : values)
        wq5test::PutF32(b, f);
    return b;
}
Bytes U16s(std::initializer_list<uint16_t> values) {
    Bytes b;
    for (uint16_t v : values)
        wq5test::PutU16(b, v);
    return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The count is written as given and not derived from the coordinates, so the caller must pass
// three floats for each point.
Chunk3ds Points(std::initializer_list<float> xyz, uint16_t count) {
    return {k3dsPoints, Cat({U16s({count}), Floats(xyz)}), {}};
}

Chunk3ds Mesh(const std::string& name, std::vector<Chunk3ds> meshChunks) {
    return {k3dsNamedObject, Name(name), {{k3dsTriangleMesh, {}, std::move(meshChunks)}}};
}

// Each face is three corners and a flags word, after a count of 2. The material group is a child
// of the faces chunk and holds a name, a count and face numbers. The matrix is twelve floats, of
// which the last three, 5, 6 and 7, are the translation. Tests reach into this tree by child
// position, so the order of the chunks matters.
Chunk3ds Square() {
    return Mesh("box", {
                           Points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 4),
                           {k3dsFaces,
                            U16s({2, 0, 1, 2, 7, 0, 2, 3, 7}),
                            {{k3dsMaterialGroup, Cat({Name("red"), U16s({2, 0, 1})}), {}}}},
                           {k3dsTexCoords, Cat({U16s({4}), Floats({0, 0, 1, 0, 1, 0.25f, 0, 1})}), {}},
                           {k3dsMeshMatrix, Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7}), {}},
                       });
}

// The declared count is separate from the keys that follow, which lets a test claim more keys than
// the chunk contains.
Chunk3ds Track(uint16_t id, uint32_t count, const Bytes& keys) {
    Bytes header = U16s({3});
    wq5test::PutU32(header, 0);
    wq5test::PutU32(header, 0);
    wq5test::PutU32(header, count);
    return {id, Cat({header, keys}), {}};
}
// The flags say which spline parameters come before the values: bit 1 puts a tension there and bit
// 2 a continuity. With flags 0 the floats are values alone, so flags and list must agree.
Bytes Key(uint32_t frame, uint16_t flags, std::initializer_list<float> parametersAndValues) {
    Bytes b;
    wq5test::PutU32(b, frame);
    wq5test::PutU16(b, flags);
    return Cat({b, Floats(parametersAndValues)});
}

// The keyframer is a sibling of the editor chunk inside the main chunk and is left out when there
// are no nodes.
Bytes File(std::vector<Chunk3ds> editor, std::vector<Chunk3ds> keyframer = {}) {
    Chunk3ds main{k3dsMain, {}, {{k3dsEditor, {}, std::move(editor)}}};
    if (!keyframer.empty()) main.children.push_back({k3dsKeyframer, {}, std::move(keyframer)});
    return wq5test::WriteChunk(main);
}

TEST(ThreeDs, ReadsMeshesMaterialsLightsAndNodes) {
    const Chunk3ds material{k3dsMaterial,
                            {},
                            {
                                {k3dsMaterialName, Name("red"), {}},
                                {k3dsAmbient, {}, {{k3dsColourBytes, {51, 102, 255}, {}}}},
                                {k3dsDiffuse, {}, {{k3dsColourFloat, Floats({1, 0, 0}), {}}}},
                                {k3dsShininess, {}, {{k3dsPercent, U16s({50}), {}}}},
                                {k3dsTransparency, {}, {{k3dsPercent, U16s({95}), {}}}},
                                {k3dsTwoSided, {}, {}},
                                {k3dsTextureMap,
                                 {},
                                 {{k3dsPercent, U16s({40}), {}},
                                  {k3dsMapFile, Name("t.bmp"), {}},
                                  {k3dsMapUScale, Floats({2}), {}}}},
                            }};
    const Chunk3ds light{k3dsNamedObject,
                         Name("lamp"),
                         {{k3dsLight,
                           Floats({1, 2, 3}),
                           {{k3dsColourFloat, Floats({1, 0.5f, 0}), {}},
                            {k3dsSpotlight, Floats({0, 0, 0, 30, 40}), {}},
                            {k3dsLightMultiplier, Floats({2}), {}}}}}};
    const Chunk3ds node{
        k3dsObjectNode,
        {},
        {
            {k3dsNodeHeader, Cat({Name("box"), U16s({0, 0, 0xFFFF})}), {}},
            {k3dsPivot, Floats({1, 1, 1}), {}},
            Track(k3dsPositionTrack, 2, Cat({Key(10, 1, {0.5f, 4, 5, 6}), Key(3, 0, {7, 8, 9})})),
            Track(k3dsRotationTrack, 1, Key(0, 0, {1.5f, 0, 0, 0})),
            {k3dsNodeId, U16s({5}), {}},
        }};
    const Chunk3ds second{k3dsObjectNode, {}, {{k3dsNodeHeader, Cat({Name("box"), U16s({0, 0, 5})}), {}}}};
    const Bytes file = File({{k3dsMasterScale, Floats({2}), {}}, Square(), light, material}, {node, second});
    Scene3ds scene;
    ASSERT_TRUE(Parse3dsData(file.data(), file.size(), &scene));
    EXPECT_FLOAT_EQ(scene.masterScale, 2);
    ASSERT_EQ(scene.meshes.size(), 1u);
    const Mesh3ds& mesh = scene.meshes[0];
    EXPECT_EQ(mesh.name, "box");
    EXPECT_EQ(mesh.points.size(), 4u);
    ASSERT_EQ(mesh.faces.size(), 2u);
    EXPECT_EQ(mesh.faces[1][2], 3);
    ASSERT_EQ(mesh.groups.size(), 1u);
    EXPECT_EQ(mesh.groups[0].material, "red");
    EXPECT_EQ(mesh.groups[0].faces, (std::vector<uint16_t>{0, 1}));
    ASSERT_EQ(mesh.texCoords.size(), 4u);
    EXPECT_FLOAT_EQ(mesh.texCoords[2].y, 0.75f) << "v is stored as 1 - v";
    EXPECT_FLOAT_EQ(mesh.matrix[10], 6);

    ASSERT_EQ(scene.materials.size(), 1u);
    const Material3ds& m = scene.materials[0];
    EXPECT_EQ(m.name, "red");
    // Colours have three components in the file, as bytes or floats: 102 / 255 gives 0.4. Alpha is
    // set by the reader, 0 for this ambient colour and 1 for the diffuse one.
    EXPECT_TRUE(m.hasAmbient);
    EXPECT_FLOAT_EQ(m.ambient.g, 0.4f);
    EXPECT_FLOAT_EQ(m.ambient.a, 0.0f);
    EXPECT_FLOAT_EQ(m.diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(m.diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(m.specular.a, 0.0f) << "no specular chunk";
    EXPECT_FLOAT_EQ(m.shininess, 0.5f);
    EXPECT_FLOAT_EQ(m.transparency, 0.95f);
    EXPECT_TRUE(m.twoSided);
    EXPECT_EQ(m.texture.file, "t.bmp");
    // Percentages become fractions, 40 to 0.4. Without a chunk for it the v scale is 1, and so is
    // the strength of the bump map, which the material does not have.
    EXPECT_FLOAT_EQ(m.texture.strength, 0.4f);
    EXPECT_FLOAT_EQ(m.texture.uScale, 2);
    EXPECT_FLOAT_EQ(m.texture.vScale, 1);
    EXPECT_FLOAT_EQ(m.bump.strength, 1);

    ASSERT_EQ(scene.lights.size(), 1u);
    EXPECT_TRUE(scene.lights[0].spotlight);
    EXPECT_FLOAT_EQ(scene.lights[0].target.y, 0);
    EXPECT_FLOAT_EQ(scene.lights[0].multiplier, 2);
    EXPECT_FLOAT_EQ(scene.lights[0].colour.y, 0.5f);

    ASSERT_EQ(scene.nodes.size(), 2u);
    const Node3ds& n = *scene.nodes[0];
    EXPECT_EQ(n.name, "box");
    EXPECT_EQ(n.parentId, -1);
    EXPECT_EQ(n.keyframer.parent, kKeyframerNoParent);
    EXPECT_EQ(n.keyframer.id, 5);
    EXPECT_FLOAT_EQ(n.pivot.z, 1);
    // Keys stay in file order, so the first one is that of frame 10 with its tension, although the
    // rest position is taken from frame 3.
    ASSERT_EQ(n.keyframer.position.keys.size(), 2u);
    EXPECT_EQ(n.keyframer.position.flags, 3);
    EXPECT_FLOAT_EQ(n.keyframer.position.keys[0].tension, 0.5f);
    EXPECT_EQ(n.restPosition, D3DXVECTOR3(7, 8, 9)) << "the key of the smallest frame";
    // A rotation key holds an angle and then an axis. The replaced axis is also written back to
    // the track, where values[3] is the z of the first key.
    EXPECT_FLOAT_EQ(n.restAngle, 1.5f);
    EXPECT_EQ(n.restAxis, D3DXVECTOR3(0, 0, 1)) << "a zero axis becomes z";
    EXPECT_FLOAT_EQ(n.keyframer.rotation.values[3], 1.0f);
    // The second node has no id chunk and gets 1, its index in the list. Its parent number 5 is
    // the id of the first node, not an index.
    EXPECT_EQ(scene.nodes[1]->keyframer.id, 1) << "by default the node's position";
    EXPECT_EQ(scene.nodes[1]->keyframer.parent, 5);
}

// Exporters write names longer than the classic 10, 16 and 12 characters ("DefaultMaterial_0",
// "defaultobject_defaultobject_0"): they are read; only names beyond the limit are dropped.
TEST(ThreeDs, LongNamesOfOtherToolsAreReadUpToTheLimit) {
    const std::string object(29, 'o'), materialName = "DefaultMaterial_0", map = "a_long_texture_name.png";
    const Chunk3ds material{
        k3dsMaterial,
        {},
        {{k3dsMaterialName, Name(materialName), {}}, {k3dsTextureMap, {}, {{k3dsMapFile, Name(map), {}}}}}};
    const Chunk3ds tooLongMaterial{k3dsMaterial, {}, {{k3dsMaterialName, Name(std::string(256, 'm')), {}}}};
    // A named object has the triangle mesh as its child 0; in that mesh, child 1 is the faces
    // chunk, whose child 0 is the material group. The new data names the material for one face,
    // face 0.
    Chunk3ds grouped = Mesh(object, Square().children[0].children);
    grouped.children[0].children[1].children[0].data = Cat({Name(materialName), U16s({1, 0})});
    Chunk3ds groupTooLong = Square();
    groupTooLong.children[0].children[1].children[0].data = Cat({Name(std::string(256, 'g')), U16s({1, 0})});
    const Bytes file =
        File({Mesh(std::string(256, 'o'), Square().children[0].children), grouped, groupTooLong, material,
              tooLongMaterial},
             {{k3dsObjectNode, {}, {{k3dsNodeHeader, Cat({Name(object), U16s({0, 0, 0xFFFF})}), {}}}}});
    Scene3ds scene;
    ASSERT_TRUE(Parse3dsData(file.data(), file.size(), &scene));
    // A name of 256 characters costs something different in each place: the object is skipped
    // whole, the group is left out of a mesh that stays, and the material still counts as one of
    // the two.
    ASSERT_EQ(scene.meshes.size(), 2u) << "the object of 256 characters is skipped";
    EXPECT_EQ(scene.meshes[0].name, object);
    ASSERT_EQ(scene.meshes[0].groups.size(), 1u);
    EXPECT_EQ(scene.meshes[0].groups[0].material, materialName);
    EXPECT_TRUE(scene.meshes[1].groups.empty());
    ASSERT_EQ(scene.materials.size(), 2u);
    EXPECT_EQ(scene.materials[0].name, materialName);
    EXPECT_EQ(scene.materials[0].texture.file, map);
    EXPECT_EQ(scene.materials[1].name, "");
    ASSERT_EQ(scene.nodes.size(), 1u);
    EXPECT_EQ(scene.nodes[0]->name, object);
}

TEST(ThreeDs, TruncatedChunksEndTheirParentsWalk) {
    Bytes file = File({Square(), Mesh("second", Square().children[0].children)});
    Scene3ds scene;
    ASSERT_TRUE(Parse3dsData(file.data(), file.size(), &scene));
    EXPECT_EQ(scene.meshes.size(), 2u);
    // The second object claims more than the editor chunk holds: the first stays.
    const size_t second = 12 + wq5test::WriteChunk(Square()).size();
    wq5test::SetU32(file, second + 2, 1000);
    ASSERT_TRUE(Parse3dsData(file.data(), file.size(), &scene));
    EXPECT_EQ(scene.meshes.size(), 1u);
    // A file cut short: its main chunk runs past the data, which ends the walk at once.
    file.resize(file.size() - 20);
    EXPECT_FALSE(Parse3dsData(file.data(), file.size(), &scene));
    // A sub-chunk longer than its parent ends the parent's walk.
    Chunk3ds square = Square();
    Bytes lying = File({square});
    // Main (6), editor (6), named object (6), "box\0" (4), mesh (6), then the points chunk.
    wq5test::SetU32(lying, 6 + 6 + 6 + 4 + 6 + 2, 0x7FFFFFFF);
    EXPECT_FALSE(Parse3dsData(lying.data(), lying.size(), &scene)) << "no points: no mesh";
    // A chunk length below its own header.
    Bytes tiny = File({square});
    // Offset 8 is the length of the editor chunk. A header alone is 6 bytes, so stepping on by 3
    // would land inside the header itself.
    wq5test::SetU32(tiny, 6 + 2, 3);
    EXPECT_FALSE(Parse3dsData(tiny.data(), tiny.size(), &scene));
}

TEST(ThreeDs, IndicesAndTextureCoordinatesAreCheckedAgainstThePoints) {
    // In the first mesh corner 9 is read before the number of points is known, so it can be judged
    // only once the points are there. In the second, corner 3 is one past points 0 to 2. Both
    // become 0 and the faces stay, whereas texture coordinates that do not match the points in
    // number are dropped as a whole.
    const Bytes facesFirst = File({Mesh("a",
                                        {
                                            {k3dsFaces, U16s({1, 0, 1, 9, 0}), {}},
                                            Points({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3),
                                            {k3dsTexCoords, Cat({U16s({2}), Floats({0, 0, 1, 1})}), {}},
                                        }),
                                   Mesh("b",
                                        {
                                            Points({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3),
                                            {k3dsFaces, U16s({1, 3, 1, 2, 0}), {}},
                                        }),
                                   Mesh("c", {Points({0, 0, 0}, 1)})});
    Scene3ds scene;
    ASSERT_TRUE(Parse3dsData(facesFirst.data(), facesFirst.size(), &scene));
    ASSERT_EQ(scene.meshes.size(), 2u) << "a mesh without faces is dropped";
    EXPECT_EQ(scene.meshes[0].faces[0][2], 0) << "faces before points";
    EXPECT_TRUE(scene.meshes[0].texCoords.empty()) << "two coordinates for three points";
    EXPECT_EQ(scene.meshes[1].faces[0][0], 0) << "faces after points";
}

TEST(ThreeDs, TracksKeepTheirDeclaredKeysWhenCut) {
    // The position track declares three keys and holds two. The third is still made, with all
    // zeros, and its frame 0 comes before 4 and 8, so it decides the rest position. Positions take
    // three floats a key, which makes values[5] the z of the second.
    const Chunk3ds node{k3dsObjectNode,
                        {},
                        {Track(k3dsPositionTrack, 3, Cat({Key(4, 0, {1, 2, 3}), Key(8, 2, {0.5f, 4, 5, 6})})),
                         Track(k3dsScaleTrack, 70000, Key(1, 0, {2, 2, 2}))}};
    const Bytes file = File({Square()}, {node});
    Scene3ds scene;
    ASSERT_TRUE(Parse3dsData(file.data(), file.size(), &scene));
    const KeyframerTrack& position = scene.nodes[0]->keyframer.position;
    ASSERT_EQ(position.keys.size(), 3u);
    EXPECT_EQ(position.keys[1].frame, 8u);
    EXPECT_FLOAT_EQ(position.keys[1].continuity, 0.5f);
    EXPECT_FLOAT_EQ(position.values[5], 6);
    EXPECT_EQ(position.keys[2].frame, 0u) << "the key not read stays zero";
    EXPECT_EQ(scene.nodes[0]->restPosition, D3DXVECTOR3(0, 0, 0)) << "and has the smallest frame";
    EXPECT_TRUE(scene.nodes[0]->keyframer.scale.keys.empty()) << "a count of 65536 or more is 0";

    // A count the chunk cannot hold makes no more keys than it could: one read, one cut short.
    const Chunk3ds boastful{k3dsObjectNode, {}, {Track(k3dsPositionTrack, 65535, Key(4, 0, {1, 2, 3}))}};
    // A position key without parameters takes 4 + 2 + 12 = 18 bytes, and that is all the track
    // holds. Two keys of three floats come out instead of 65535, so a declared count cannot make
    // the reader allocate far more than the data supports.
    const Bytes small = File({Square()}, {boastful});
    Scene3ds bounded;
    ASSERT_TRUE(Parse3dsData(small.data(), small.size(), &bounded));
    const KeyframerTrack& few = bounded.nodes[0]->keyframer.position;
    ASSERT_EQ(few.keys.size(), 2u);
    EXPECT_EQ(few.keys[0].frame, 4u);
    EXPECT_EQ(few.values.size(), 6u);
}

} // namespace
