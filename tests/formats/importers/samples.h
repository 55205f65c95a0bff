// Small models of every format the importers read, made by the project's writers.
#pragma once

#include "engine/geometry/geometry_encoder.h"
#include "engine/scene/animation/qpan.h"
#include "formats/importers/records/model_blob_format.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/formats/collada/collada_fixture.h"
#include "tests/formats/importers/importer_fixture.h"

namespace wq5test {

// The cube of the model tests in two parts as a QPGY geometry container.
inline Bytes CubeContainer() {
    // The cube's twelve triangles split in half: the first part covers triangles 0 to 5 and the
    // second starts at 6, so the ranges neither overlap nor leave a gap.
    std::vector<ModelPartEntry> parts{Part(0, 6), Part(6, 6)};
    ModelPtr source(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), parts));
    GeometryEncoderPart encoderParts[2];
    BYTE* block = nullptr;
    DWORD blockSize = 0;
    DWORD firstStripEnd = 0;
    // The encoder hands back an array that this function must free with delete[]. It also reports
    // firstStripEnd, which the container writer below needs, so the two calls have to run in this
    // order.
    EXPECT_EQ(EncodeMeshBlock(0, 0, 0, 2, encoderParts, source->Section(0)->mesh, 0, true, false, &block,
                              &blockSize, nullptr, nullptr, &firstStripEnd),
              S_OK);
    // The entry carries the block's pointer and size, so the block is freed only once the
    // container has been written.
    std::vector<GeometryBlockBytes> blocks{{block, blockSize, nullptr, 0}};
    BYTE* container = nullptr;
    DWORD size = 0;
    EXPECT_EQ(WriteGeometryContainer(GeometryContainerFields{}, nullptr, 0, blocks.data(), 1, firstStripEnd,
                                     &container, &size, nullptr, nullptr),
              S_OK);
    delete[] block;
    Bytes out(container, container + size);
    delete[] container;
    return out;
}

// A QPAN animation of one track with two position keys.
inline Bytes TwoKeyQpan() {
    KeyFrameAnimation_* a = NewKeyFrameAnimation();
    a->tracks = std::vector<AnimationTrack>(1);
    a->tracks[0].position = std::make_unique<AnimationCurve>();
    // Only the second key is filled in below; the first stays as resize made it.
    a->tracks[0].position->keys.resize(2);
    a->tracks[0].position->keys[1].time = 1;
    a->tracks[0].position->keys[1].value.x = 2;
    // The range ends at the time of the last key, 1. It is set before current is copied from
    // defaults, otherwise current would miss it.
    a->tracks[0].position->defaults.end = 1;
    a->tracks[0].position->current = a->tracks[0].position->defaults;
    // Tangents depend on the key times and values, so they are computed after both keys are final.
    a->tracks[0].position->ComputeTangents();
    a->bindings = {0};
    a->FinishBuild();
    BYTE* data = nullptr;
    UINT size = 0;
    EXPECT_EQ(SerializeKeyFrameAnimation(a, &data, &size), S_OK);
    Bytes out(data, data + size);
    delete[] data;
    ReleaseKeyFrameAnimation(&a);
    return out;
}

// Writes a 20-byte header, the four letters and four 32-bit numbers, then the animation, the
// geometry and the trailer with no padding. With 10 bytes of animation and 30 of geometry, the
// animation starts at 20, the geometry at 30 and the trailer at 60. No size field counts the
// trailer.
inline Bytes P3DData(const Bytes& animation, const Bytes& geometry, const std::string& trailer = "") {
    Bytes out = {'Q', 'P', '3', 'D'};
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(animation.size()));
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(geometry.size()));
    out.insert(out.end(), animation.begin(), animation.end());
    out.insert(out.end(), geometry.begin(), geometry.end());
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

inline Bytes ModelBlob(const Bytes& geometry, const char* names, const Bytes& animation = {}) {
    Bytes blob;
    EXPECT_TRUE(AssembleModelBlob(geometry.data(), geometry.size(), names, animation.data(), animation.size(),
                                  nullptr, 0, false, &blob));
    return blob;
}

// A unit square of two triangles in the xy plane as a polygon geometry block: one material, one
// object, one face normal along +z; the face given as a quad.
inline PolygonGeometry SquareGeometry() {
    PolygonGeometry g;
    PolygonMaterial m;
    m.colour[0] = 1;
    m.colour[1] = 0.5f;
    m.diffuseFactor = 1;
    m.ambientFactor = 0.5f;
    m.shininess = 4;
    g.materials = {m};
    g.objects.resize(1);
    // Counts polygons, not triangles: the one quad is a single face and must match the length of
    // g.faces.
    g.objects[0].faceCount = 1;
    g.normals = {{0, 0, 1}};
    const float xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& p : xy) {
        PolygonVertex v;
        v.x = p[0];
        v.y = p[1];
        // Texture coordinates equal the position, so the square spans 0 to 1 in both directions.
        v.u = p[0];
        v.v = p[1];
        g.vertices.push_back(v);
    }
    PolygonFace quad;
    // The corners run (0,0), (1,0), (1,1), (0,1), counter-clockwise seen from +z, which agrees
    // with the face normal.
    quad.flags = kPolygonFaceQuad;
    for (uint32_t i = 0; i < 4; ++i) {
        quad.corners[i] = i;
        quad.neighbours[i] = 0;
    }
    g.faces = {quad};
    return g;
}

// Wraps the block of SquareGeometry as one named object; checksumDelta goes to the writer
// unchanged through the layout.
inline Bytes BramoSquare(int checksumDelta = 0) {
    BramoFileLayout layout;
    layout.objectName = "square";
    layout.block = WriteGeometryBlock(SquareGeometry(), true);
    layout.checksumDelta = checksumDelta;
    return WriteBramoFile(layout);
}

inline BodyLayout SquareBody() {
    BodyLayout layout = SquareLayout();
    layout.name = "body square";
    return layout;
}

// Three single-triangle parts: the first two share a colour and differ only in z (0 and 1), while
// the third has another colour and lies 5 along x. The copies are taken after the colour and
// triangles of the first are set, and indices count from 0 within each part.
inline std::vector<Sp3dLayoutPart> Sp3dTriangles() {
    Sp3dLayoutPart a;
    a.colour[0] = 0.25f;
    a.vertices = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}};
    a.triangles = {{0, 1, 2}};
    Sp3dLayoutPart b = a;
    b.vertices = {{0, 0, 1, 0, 0}, {1, 0, 1, 1, 0}, {0, 1, 1, 0, 1}};
    Sp3dLayoutPart c = a;
    c.colour[0] = 0.75f;
    c.vertices = {{5, 0, 0, 0, 0}, {6, 0, 0, 1, 0}, {5, 1, 0, 0, 1}};
    return {a, b, c};
}

// A 3DS file of one mesh (a square of two faces) without keyframer data.
inline Bytes ThreeDsSquare(float masterScale = 1) {
    auto floats = [](std::initializer_list<float> values) {
        Bytes b;
        for (float f : values)
            PutF32(b, f);
        return b;
    };
    Bytes points, faces;
    // The point list begins with its 16-bit count, so four points take 2 + 4 * 12 = 50 bytes.
    PutU16(points, 4);
    const Bytes xyz = floats({0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0});
    points.insert(points.end(), xyz.begin(), xyz.end());
    // The face count 2 comes first, then three corner indices and a flags word of 0 for each face:
    // (0, 1, 2) and (0, 2, 3), which share the diagonal from 0 to 2.
    for (uint16_t v : {2, 0, 1, 2, 0, 0, 2, 3, 0})
        PutU16(faces, v);
    // Each chunk is an id, its own bytes and its children. The object's name ends in a zero byte
    // because the mesh chunk follows directly after it.
    const Chunk3ds file{
        0x4D4D,
        {},
        {{0x3D3D,
          {},
          {{0x0100, floats({masterScale}), {}},
           {0x4000, {'s', 'q', 0}, {{0x4100, {}, {{0x4110, points, {}}, {0x4120, faces, {}}}}}}}}}};
    return WriteChunk(file);
}

// The ids must agree: "#g-v" and "#g" both refer to the geometry "g". With a single input at
// offset 0, the index list holds one number per corner.
inline std::string ColladaTriangle() {
    return colladatest::Document("<unit meter=\"1\"/><up_axis>Z_UP</up_axis>",
                                 colladatest::Libraries(colladatest::Geometry(
                                     "g", "tri", "0 0 0 1 0 0 0 1 0",
                                     "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#g-v\" "
                                     "offset=\"0\"/><p>0 1 2</p></triangles>")),
                                 "<node id=\"n\" name=\"n\"><instance_geometry url=\"#g\"/></node>");
}

} // namespace wq5test
