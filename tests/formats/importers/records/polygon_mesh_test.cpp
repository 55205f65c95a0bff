/*
 * Builds small polygon geometries and checks the triangles, output vertices, parts and materials
 * made from them. BuildPolygonMesh takes the geometry, a model option, whether objects stay apart
 * and whether triangles turn to their face normals; the tests mostly compare positions, because
 * output vertices are numbered anew. Splitting materials by texture and working out Direct3D
 * colours are tested on their own. Seeded random bodies then hold BuildObjectBodyMesh to what the
 * longer way through a geometry block gives.
 */
#include "formats/importers/records/polygon_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

namespace {

PolygonVertex V(float x, float y, float z, uint16_t flags = 0, uint32_t sharing = 0) {
    PolygonVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.u = x;
    v.v = y;
    v.flags = flags;
    v.sharing = sharing;
    return v;
}

// Makes a face without neighbours. Tests set a fourth corner, a shared edge, a texture or a normal
// afterwards; corners[3] is not filled in here.
PolygonFace Tri(uint32_t a, uint32_t b, uint32_t c, uint16_t flags = 0, uint16_t material = 0) {
    PolygonFace f;
    f.corners[0] = a;
    f.corners[1] = b;
    f.corners[2] = c;
    f.flags = flags;
    f.material = material;
    for (uint32_t& n : f.neighbours)
        n = 0xFFFFFFFF; // none: the face itself
    return f;
}

// Tests compare positions through this, since the output has its own vertex numbers and they need
// not match the corner numbers of the records.
std::array<float, 3> Position(const PolygonMesh& m, uint32_t index) {
    return {m.vertices[index][0], m.vertices[index][1], m.vertices[index][2]};
}

// Corner 1 lies 0.01 below the line from corner 0 to corner 2. A cut along 0 and 2 would give
// triangles of area 0.01 and 1; the cut along 1 and 3 gives two of 0.505 and is taken.
TEST(PolygonMesh, ASliverQuadIsCutAlongTheOtherDiagonal) {
    PolygonGeometry g;
    g.vertices = {V(0, 0, 0), V(1, -0.01f, 0), V(2, 0, 0), V(1, 1, 0)};
    PolygonFace quad = Tri(0, 1, 2, kPolygonFaceQuad);
    quad.corners[3] = 3;
    g.faces = {quad};
    PolygonMesh mesh;
    ASSERT_TRUE(BuildPolygonMesh(g, 1, false, false, &mesh));
    ASSERT_EQ(mesh.indices.size(), 6u);
    // Triangles (1, 2, 3) and (1, 3, 0) of the records, in order of first use.
    const std::array<float, 3> expected[6] = {{1, -0.01f, 0}, {2, 0, 0}, {1, 1, 0},
                                              {1, -0.01f, 0}, {1, 1, 0}, {0, 0, 0}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Position(mesh, mesh.indices[i]), expected[i]) << i;

    // A square keeps the cut along corners 0 and 2 (equal areas: the first cut stays).
    g.vertices = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)};
    // Both cuts give areas of 0.5. Triangles (0, 1, 2) and (0, 2, 3) put corner 0 at index 0 and
    // corner 2 at index 4; the other cut would put corners 1 and 3 there. The second build
    // replaces what the mesh held.
    ASSERT_TRUE(BuildPolygonMesh(g, 1, false, false, &mesh));
    EXPECT_EQ(Position(mesh, mesh.indices[0]), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(Position(mesh, mesh.indices[4]), (std::array<float, 3>{1, 1, 0}));
}

// Two triangles across the edge of vertices 1 and 2; which uses share an output vertex.
size_t OutputVertices(uint16_t flags, uint32_t sharing, bool hardEdge, BYTE modelOption) {
    // The result is 4 when both faces use the same output vertex for vertex 1 and for vertex 2,
    // and 6 when each of the six corners gets its own.
    PolygonGeometry g;
    g.vertices = {V(0, 0, 0), V(1, 0, 0, flags, sharing), V(0, 1, 0, flags, sharing), V(1, 1, 0)};
    PolygonFace f0 = Tri(0, 1, 2);
    PolygonFace f1 = Tri(2, 1, 3);
    // Neighbour n lies across the edge that starts at corner n. The second face walks the shared
    // edge the other way, so it is edge 1 for one face and edge 0 for the other, and its hard bit
    // is shifted by the same number.
    f0.neighbours[1] = 1; // edge 1 -> 2
    f1.neighbours[0] = 0; // edge 2 -> 1
    if (hardEdge) {
        f0.flags |= kPolygonFaceHardEdge0 << 1;
        f1.flags |= kPolygonFaceHardEdge0 << 0;
    }
    g.faces = {f0, f1};
    PolygonMesh mesh;
    // EXPECT and not ASSERT: a fatal googletest assertion returns without a value, which does not
    // compile in a function that returns one.
    EXPECT_TRUE(BuildPolygonMesh(g, modelOption, false, false, &mesh));
    EXPECT_EQ(mesh.indices.size(), 6u);
    return mesh.vertices.size();
}

TEST(PolygonMesh, VertexUsesGroupByEdgesSharingModeAndOption) {
    // A hard edge splits vertices in edge sharing mode (6) but not under plain sharing (4), and a
    // vertex that lacks one of the mode's bits behaves like plain sharing. No sharing splits even
    // across a soft edge. The last row has everything that would split, yet option 1 still gives
    // 4.
    const struct {
        const char* what;
        uint16_t flags;
        uint32_t sharing;
        bool hard;
        BYTE option;
        size_t vertices;
    } cases[] = {
        {"edge sharing across a soft edge", kPolygonVertexEdgeSharing, 0, false, 0, 4},
        {"edge sharing across a hard edge", kPolygonVertexEdgeSharing, 0, true, 0, 6},
        {"edge sharing needs all its bits", kPolygonVertexEdgeSharing & ~0x0200, 0, true, 0, 4},
        {"no sharing", 0, kPolygonVertexNoSharing, false, 0, 6},
        {"plain sharing", 0, 0, true, 0, 4},
        {"a model option shares everything", kPolygonVertexEdgeSharing, kPolygonVertexNoSharing, true, 1, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputVertices(c.flags, c.sharing, c.hard, c.option), c.vertices) << c.what;
}

TEST(PolygonMesh, CornersMustNameVertices) {
    PolygonGeometry g;
    g.vertices = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
    g.faces = {Tri(0, 1, 3)};
    PolygonMesh mesh;
    EXPECT_FALSE(BuildPolygonMesh(g, 0, false, false, &mesh));
    // Neighbours and normals out of range are repaired instead.
    g.faces = {Tri(0, 1, 2)};
    // There is one face and no normal at all, so both numbers are out of range. Turning to normals
    // is switched on so that the bad normal number matters.
    g.faces[0].neighbours[0] = 99;
    g.faces[0].normal = 5;
    EXPECT_TRUE(BuildPolygonMesh(g, 0, false, true, &mesh));
    EXPECT_EQ(mesh.indices.size(), 3u);
}

TEST(PolygonMesh, TrianglesTurnToTheirFaceNormalOnlyWhenAsked) {
    PolygonGeometry g;
    g.vertices = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
    // Corners 0, 1, 2 wind towards +z, against this normal. When turning is asked for, the last
    // two corners change places and index 1 becomes (0, 1, 0); otherwise the order of the record
    // stays.
    g.normals = {{0, 0, -1}};
    g.faces = {Tri(0, 1, 2)};
    PolygonMesh mesh;
    ASSERT_TRUE(BuildPolygonMesh(g, 0, false, true, &mesh));
    EXPECT_EQ(Position(mesh, mesh.indices[1]), (std::array<float, 3>{0, 1, 0})) << "swapped to face -z";
    ASSERT_TRUE(BuildPolygonMesh(g, 0, false, false, &mesh));
    EXPECT_EQ(Position(mesh, mesh.indices[1]), (std::array<float, 3>{1, 0, 0}));
}

TEST(PolygonMesh, PartsByMirroringObjectAndMaterial) {
    PolygonGeometry g;
    g.vertices = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(5, 5, 5), V(9, 9, 9)};
    g.materials.resize(2);
    g.materials[1].flags = kPolygonMaterialTextured;
    g.materials[1].textureIndex = 0;
    g.textureNames = {"t.png"};
    // Objects take faces in list order, as many as the size of their count: faces 0 and 1, then 2
    // and 3. Within an object parts are ordered by material, so face 1 with material 0 comes out
    // before face 0 with material 1.
    g.faces = {Tri(0, 1, 2, 0, 1), Tri(0, 2, 1, 0, 0), Tri(1, 0, 2, 0, 1), Tri(0, 0, 1, 0, 0)};
    g.objects.resize(2);
    g.objects[0].faceCount = 2;
    g.objects[1].faceCount = -2; // mirrored
    PolygonMesh mesh;
    ASSERT_TRUE(BuildPolygonMesh(g, 0, true, false, &mesh));
    // Face 3 has two equal corners and is dropped; vertices 3 and 4 are not used.
    ASSERT_EQ(mesh.parts.size(), 3u);
    EXPECT_EQ(mesh.vertices.size(), 3u);
    const struct {
        uint32_t material;
        int32_t source;
        bool mirrored;
        int32_t texture;
        uint32_t first, count;
    } expected[] = {{0, 0, false, -1, 0, 1}, {1, 0, false, 0, 1, 1}, {1, 1, true, 0, 2, 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mesh.parts[i].materialIndex, expected[i].material) << i;
        EXPECT_EQ(mesh.parts[i].sourceIndex, expected[i].source) << i;
        EXPECT_EQ(mesh.parts[i].mirrored, expected[i].mirrored) << i;
        EXPECT_EQ(mesh.parts[i].textureIndex, expected[i].texture) << i;
        EXPECT_EQ(mesh.parts[i].firstTriangle, expected[i].first) << i;
        EXPECT_EQ(mesh.parts[i].triangleCount, expected[i].count) << i;
    }
    // Without keeping objects apart the source index is the part index.
    ASSERT_TRUE(BuildPolygonMesh(g, 0, false, false, &mesh));
    // Still three parts: the mirrored triangle has the same material as one that is not mirrored,
    // but the two must not share a part.
    ASSERT_EQ(mesh.parts.size(), 3u);
    EXPECT_EQ(mesh.parts[2].sourceIndex, 2);
    EXPECT_TRUE(mesh.parts[2].mirrored);
}

TEST(PolygonMesh, TexturedFacesGetMaterialsOfTheirTexture) {
    std::vector<PolygonMaterial> materials(2);
    materials[1].flags = kPolygonMaterialTextured;
    materials[1].textureIndex = 1;
    std::vector<PolygonFace> faces = {
        Tri(0, 1, 2, kPolygonFaceTextured, 0),                            // untextured material: copy
        Tri(0, 1, 2, kPolygonFaceTextured, 0),                            // the same pair: same copy
        Tri(0, 1, 2, kPolygonFaceTextured, 1),                            // fits as it is
        Tri(0, 1, 2, kPolygonFaceTextured | kPolygonFaceMaterialBit1, 1), // needs bit 1
        Tri(0, 1, 2, kPolygonFaceTextured, 9),                            // material out of range: 0
        Tri(0, 1, 2, 0, 0),                                               // not textured
    };
    faces[0].texture = 1;
    faces[1].texture = 1;
    faces[2].texture = 1;
    faces[3].texture = 1;
    faces[4].texture = 77; // out of range: 0
    // Changes both lists in place. Copies are appended, so the numbers of existing materials stay
    // valid for faces 2 and 5. Faces 0 and 1 share copy 2, face 3 gets copy 3 and face 4 copy 4,
    // which makes five materials out of two.
    SplitMaterialsByTexture(materials, faces, 2);
    ASSERT_EQ(materials.size(), 5u);
    EXPECT_EQ(faces[0].material, 2);
    EXPECT_EQ(faces[1].material, 2);
    EXPECT_EQ(faces[2].material, 1);
    EXPECT_EQ(faces[3].material, 3);
    EXPECT_EQ(faces[4].material, 4);
    EXPECT_EQ(faces[5].material, 0);
    EXPECT_EQ(materials[2].flags, kPolygonMaterialTextured);
    EXPECT_EQ(materials[2].textureIndex, 1u);
    EXPECT_EQ(materials[3].flags, kPolygonMaterialTextured | kPolygonMaterialBit1);
    EXPECT_EQ(materials[4].textureIndex, 0u);
}

TEST(PolygonMesh, MaterialColours) {
    // Colour (1, 0.5, 0) times the diffuse factor 0.5 gives (0.5, 0.25, 0). The specular blue of 1
    // times 2 gives 2: the result is not clamped to 1.
    PolygonMaterial m;
    m.colour[0] = 1;
    m.colour[1] = 0.5f;
    m.specular[2] = 1;
    m.diffuseFactor = 0.5f;
    m.ambientFactor = 0.25f;
    m.specularFactor = 2;
    // A named texture makes the ambient colour white before its factor is applied, 0.25 in each
    // channel. A loaded one does the same to the diffuse colour and clears the specular. Keeping
    // the colour affects the diffuse alone, and a second texture clears the ambient. Opacity 0
    // gives alpha 1. Shininess 4 gives power 16, while 0, 0.5 and 1 all give 5.
    const struct {
        const char* what;
        float shininess;
        float opacity;
        uint32_t flags;
        bool names, has;
        D3DCOLORVALUE diffuse, ambient, specular, emissive;
        float power;
    } cases[] = {
        {"plain",
         0.5f,
         0,
         0,
         false,
         false,
         {0.5f, 0.25f, 0, 1},
         {0.25f, 0.125f, 0, 1},
         {0, 0, 2, 1},
         {0, 0, 0, 0},
         5},
        {"shininess 4",
         4,
         0.5f,
         0,
         false,
         false,
         {0.5f, 0.25f, 0, 0.5f},
         {0.25f, 0.125f, 0, 1},
         {0, 0, 2, 1},
         {0, 0, 0, 0},
         16},
        {"self-illuminated",
         1,
         0,
         kPolygonMaterialSelfIlluminated,
         false,
         false,
         {0.5f, 0.25f, 0, 1},
         {0.25f, 0.125f, 0, 1},
         {0, 0, 2, 1},
         {0.5f, 0.25f, 0, 1},
         5},
        {"textured",
         0,
         0,
         kPolygonMaterialTextured,
         true,
         true,
         {0.5f, 0.5f, 0.5f, 1},
         {0.25f, 0.25f, 0.25f, 1},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         5},
        {"texture named but not loaded",
         0,
         0,
         kPolygonMaterialTextured,
         true,
         false,
         {0.5f, 0.25f, 0, 1},
         {0.25f, 0.25f, 0.25f, 1},
         {0, 0, 2, 1},
         {0, 0, 0, 0},
         5},
        {"textured keeping its colour",
         0,
         0,
         kPolygonMaterialTextured | kPolygonMaterialKeepColour,
         true,
         true,
         {0.5f, 0.25f, 0, 1},
         {0.25f, 0.25f, 0.25f, 1},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         5},
        {"second texture",
         0,
         0,
         kPolygonMaterialTextured | kPolygonMaterialSecondTexture,
         true,
         true,
         {0.5f, 0.5f, 0.5f, 1},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         5},
    };
    for (const auto& c : cases) {
        m.shininess = c.shininess;
        m.opacity = c.opacity;
        m.flags = c.flags;
        const D3DMATERIAL9 d = PolygonMaterialColours(m, c.names, c.has);
        const D3DCOLORVALUE* got[4] = {&d.Diffuse, &d.Ambient, &d.Specular, &d.Emissive};
        const D3DCOLORVALUE* want[4] = {&c.diffuse, &c.ambient, &c.specular, &c.emissive};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(got[i]->r, want[i]->r) << c.what << " colour " << i;
            EXPECT_FLOAT_EQ(got[i]->g, want[i]->g) << c.what << " colour " << i;
            EXPECT_FLOAT_EQ(got[i]->b, want[i]->b) << c.what << " colour " << i;
            EXPECT_FLOAT_EQ(got[i]->a, want[i]->a) << c.what << " colour " << i;
        }
        EXPECT_FLOAT_EQ(d.Power, c.power) << c.what;
    }
    // A texture is named when the textured flag is set, the index lies inside the name list and
    // the name there is not blank. Index 0 is already out of range for an empty list.
    m.flags = kPolygonMaterialTextured;
    m.textureIndex = 0;
    EXPECT_FALSE(PolygonMaterialNamesTexture(m, {" "})) << "a blank names no texture";
    EXPECT_FALSE(PolygonMaterialNamesTexture(m, {""}));
    EXPECT_FALSE(PolygonMaterialNamesTexture(m, {}));
    EXPECT_TRUE(PolygonMaterialNamesTexture(m, {"a.png"}));
    m.flags = 0;
    EXPECT_FALSE(PolygonMaterialNamesTexture(m, {"a.png"}));
}

// A body of random objects (seeded): vertices on a coarse lattice (so that repeats happen),
// materials with and without textures and bit 1, faces with repeated corners, corners naming the
// next object's vertices, material numbers past the table and, unless sortedFaces, materials out of
// order; instances share their source's faces.
ObjectBody RandomBody(uint32_t seed, bool sortedFaces, bool large = false) {
    uint32_t state = seed;
    // A linear congruential generator whose 32-bit state wraps. The low bits of such a state
    // repeat after few steps, so eight of them are shifted out. A seed gives the same body on each
    // run. The bound must not be 0, as it is a divisor.
    const auto next = [&](uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    ObjectBody body;
    body.textureNames = {"a.png", "", "b.png"};
    body.materials.resize(1 + next(4));
    for (ObjectBodyMaterial& m : body.materials) {
        m.flags = static_cast<BYTE>(next(64));
        m.textureIndex = static_cast<uint16_t>(next(4));
        m.opacity = static_cast<uint16_t>(next(2) * 1000);
    }
    body.objects.resize((large ? 3 : 1) + next(4));
    uint32_t total = 0;
    for (ObjectBodyObject& o : body.objects) {
        // There are 5 * 5 * 3 positions and 3 * 3 texture coordinates, 675 different vertices in
        // all, so an object of 3000 or more is certain to repeat some.
        o.vertices.resize(large ? 3000 + next(20000) : next(40));
        for (auto& v : o.vertices)
            v = {float(next(5)), float(next(5)), float(next(3)), float(next(3)) / 2, float(next(3)) / 2};
        total += static_cast<uint32_t>(o.vertices.size());
    }
    uint32_t base = 0;
    for (ObjectBodyObject& o : body.objects) {
        // Corners count from the object's first vertex and may go up to three past its last if
        // vertices follow. With objects of 10 and 2 vertices the first reaches min(13, 12) = 12,
        // the second min(5, 2) = 2. base is advanced afterwards because it must not include this
        // object yet.
        const uint32_t reach = std::min(static_cast<uint32_t>(o.vertices.size()) + 3, total - base);
        base += static_cast<uint32_t>(o.vertices.size());
        // No vertex is left to name, and next(0) would divide by zero.
        if (reach == 0) continue;
        o.faces.resize(large ? 20000 + next(40000) : next(60));
        uint16_t material = 0;
        for (ObjectBodyFace& f : o.faces) {
            for (uint32_t& c : f.corners)
                c = next(reach);
            // next(3) / 2 is 0, 0 or 1, so sorted numbers stay or rise by one until they reach the
            // table size, which is one past the last material. Unsorted faces draw from the same
            // range in no order.
            if (sortedFaces)
                material =
                    static_cast<uint16_t>(std::min<uint32_t>(material + next(3) / 2, body.materials.size()));
            else
                material = static_cast<uint16_t>(next(static_cast<uint32_t>(body.materials.size()) + 1));
            f.material = material;
        }
    }
    return body;
}

// The body's own mesh build gives what the block's build gives for its geometry block, byte for
// byte, for every model option and either way of keeping objects; large bodies too, whose sorted
// faces are numbered in chunks on several threads.
TEST(PolygonMesh, AnObjectBodyBuildsTheMeshOfItsBlock) {
    std::vector<ObjectBody> bodies;
    for (uint32_t seed = 1; seed <= 60; ++seed)
        bodies.push_back(RandomBody(seed, seed % 2 == 0));
    for (uint32_t seed = 61; seed <= 64; ++seed) {
        bodies.push_back(RandomBody(seed, seed % 2 == 0, true));
        size_t faces = 0;
        for (const ObjectBodyObject& o : bodies.back().objects)
            faces += o.faces.size();
        // Face counts are random, and three objects of the least size would have just 60000, so
        // the total is checked rather than assumed.
        ASSERT_GT(faces, 100000u) << "large enough to be numbered in chunks";
    }
    bodies.emplace_back(); // no objects at all
    for (size_t b = 0; b < bodies.size(); ++b)
        for (const bool apart : {false, true})
            for (const BYTE option : {BYTE{0}, BYTE{1}}) {
                SCOPED_TRACE(::testing::Message()
                             << "body " << b << " apart " << apart << " option " << int(option));
                const ObjectBody& body = bodies[b];
                // The expected mesh goes through a full geometry block; the other is built
                // straight from the body and takes only the converted materials from the head.
                // BuildObjectBodyMesh has no model option, so its result must match the block's
                // under option 0 and option 1 alike.
                PolygonGeometry block;
                ObjectBodyToGeometry(body, &block);
                PolygonMesh expected, made;
                ASSERT_TRUE(BuildPolygonMesh(block, option, apart, false, &expected));
                PolygonGeometry head;
                ObjectBodyHeadToGeometry(body, &head);
                EXPECT_TRUE(head.vertices.empty() && head.faces.empty());
                ASSERT_TRUE(BuildObjectBodyMesh(body, head.materials, apart, &made));
                ASSERT_EQ(made.materials.size(), expected.materials.size());
                for (size_t i = 0; i < made.materials.size(); ++i)
                    EXPECT_EQ(
                        std::memcmp(&made.materials[i], &expected.materials[i], sizeof(PolygonMaterial)), 0);
                EXPECT_EQ(made.vertices, expected.vertices);
                EXPECT_EQ(made.indices, expected.indices);
                ASSERT_EQ(made.parts.size(), expected.parts.size());
                for (size_t i = 0; i < made.parts.size(); ++i) {
                    const PolygonMeshPart &m = made.parts[i], &e = expected.parts[i];
                    EXPECT_EQ(std::tie(m.firstTriangle, m.triangleCount, m.sourceIndex, m.textureIndex,
                                       m.materialIndex, m.mirrored),
                              std::tie(e.firstTriangle, e.triangleCount, e.sourceIndex, e.textureIndex,
                                       e.materialIndex, e.mirrored))
                        << "part " << i;
                }
            }
}

TEST(PolygonMesh, AnObjectBodyCornerMustNameAVertex) {
    ObjectBody body;
    body.materials.resize(1);
    body.objects.resize(2);
    // All objects share one run of vertices, here numbers 0 to 3. Corner 3 of object 0 is
    // therefore the vertex of object 1. Object 1 starts at 3, so its corners 0, 1, 2 mean 3, 4, 5,
    // and 4 is past the end.
    body.objects[0].vertices.resize(3);
    body.objects[1].vertices.resize(1);
    body.objects[0].faces.assign(1, ObjectBodyFace{{0, 1, 3}, 0}); // the next object's vertex: taken
    PolygonMesh mesh;
    EXPECT_TRUE(BuildObjectBodyMesh(body, {PolygonMaterial{}}, false, &mesh));
    body.objects[1].faces.assign(1, ObjectBodyFace{{0, 1, 2}, 0}); // past the last vertex
    EXPECT_FALSE(BuildObjectBodyMesh(body, {PolygonMaterial{}}, false, &mesh));
}

} // namespace
