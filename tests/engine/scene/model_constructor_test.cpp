#include "engine/scene/model_constructor.h"

#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "tests/engine/scene/model_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

class ModelConstructors : public wq5test::EngineTest {
protected:
    Material_* NewMaterial(float red) {
        Material_* m = nullptr;
        EXPECT_EQ(CreateColorMaterial(red, 0, 0, 1, &m), S_OK);
        return m;
    }
};

using P3 = std::array<float, 3>;

std::vector<float> Flat(std::initializer_list<P3> points) {
    std::vector<float> out;
    for (const P3& p : points)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

void AddPolygon(ModelConstructor_& c, std::initializer_list<P3> points) {
    const std::vector<float> flat = Flat(points);
    ASSERT_EQ(ModelConstructorAddConvexPolygon(&c, flat.data(), static_cast<UINT>(points.size()), nullptr),
              S_OK);
}

P3 At(const ConstructorVertex& v) {
    return {v.x, v.y, v.z};
}

std::vector<P3> Positions(const ModelConstructor_& c) {
    std::vector<P3> out;
    for (const ConstructorVertex& v : c.vertices)
        out.push_back(At(v));
    return out;
}

void ExpectPlane(const float* plane, float a, float b, float c, float d) {
    EXPECT_NEAR(plane[0], a, 1e-6f);
    EXPECT_NEAR(plane[1], b, 1e-6f);
    EXPECT_NEAR(plane[2], c, 1e-6f);
    EXPECT_NEAR(plane[3], d, 1e-6f);
}

TEST(ModelConstructor, UnitSquareBecomesOnePlanarPart) {
    ModelConstructor_ c;
    BYTE empty = 0;
    ModelConstructorIsEmpty(&c, &empty);
    EXPECT_EQ(empty, 1);
    AddPolygon(c, {P3{0, 0, 0}, P3{1, 0, 0}, P3{1, 1, 0}, P3{0, 1, 0}});
    ModelConstructorIsEmpty(&c, &empty);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(ModelConstructorIsEmpty(&c, nullptr), S_OK);
    EXPECT_EQ(Positions(c),
              (std::vector<P3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(c.vertices[5].u, 0.0f);
    EXPECT_EQ(c.vertices[5].v, 0.0f) << "v = 1 - y";

    ASSERT_EQ(c.PrepareModelData(), S_OK);
    EXPECT_EQ(c.weldedVertices.size(), 4u);
    EXPECT_EQ(c.indexList.size(), 6u);
    ASSERT_EQ(c.partEntries.size(), 1u);
    const ConstructorPartEntry& part = c.partEntries[0];
    EXPECT_EQ(part.firstTriangle, 0u);
    EXPECT_EQ(part.triangleCount, 2u);
    EXPECT_EQ(part.sourceIndex, 0u);
    EXPECT_EQ(part.groupWords[0], -1);
    EXPECT_EQ(part.groupWords[1], -1);
    ExpectPlane(part.planarNormal, 0, 0, 1, 0);
    EXPECT_EQ(part.hasCullingPlane, 1);
    EXPECT_EQ(part.hasMirrorPlane, 1);
    ExpectPlane(part.cullingPlane, 0, 0, 1, 0);
    ExpectPlane(part.mirrorPlane, 0, 0, 1, 0);
    // The first of the equally long edges, normalised.
    ExpectPlane(part.principalDirection, 1, 0, 0, 0);
    // Every triangle keeps its winding through the welding.
    for (size_t t = 0; t < 2; ++t) {
        const P3 p0 = At(c.weldedVertices[c.indexList[3 * t]]);
        const P3 p1 = At(c.weldedVertices[c.indexList[3 * t + 1]]);
        const P3 p2 = At(c.weldedVertices[c.indexList[3 * t + 2]]);
        const float z = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]);
        EXPECT_GT(z, 0.0f) << t;
    }
}

TEST(ModelConstructor, CornersWeldWithinTheTolerance) {
    struct Case {
        float offset;
        size_t welded;
    };
    for (const Case& k : {Case{0.000005f, 4}, Case{0.00002f, 5}, Case{0.0f, 4}}) {
        ModelConstructor_ c;
        AddPolygon(c, {P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 0}});
        AddPolygon(c, {P3{1 + k.offset, 0, 0}, P3{1, 1, 0}, P3{0, 1, 0}});
        ASSERT_EQ(c.PrepareModelData(), S_OK);
        EXPECT_EQ(c.weldedVertices.size(), k.welded) << k.offset;
    }
    // A corner that lies between two close corners in sorted order, but differs from both in y,
    // does not keep them apart.
    ModelConstructor_ c;
    AddPolygon(c, {P3{0, 0.5f, 0}, P3{5, 5, 0}, P3{5, 6, 0}});
    AddPolygon(c, {P3{0.000006f, 0.5f, 0}, P3{7, 7, 0}, P3{7, 8, 0}});
    AddPolygon(c, {P3{0.000003f, 0.1f, 0}, P3{9, 9, 0}, P3{9, 10, 0}});
    ASSERT_EQ(c.PrepareModelData(), S_OK);
    EXPECT_EQ(c.weldedVertices.size(), 8u);
    // Triangles follow their first corners' order (x): the first, the third, the second.
    EXPECT_EQ(c.indexList[0], c.indexList[6]);

    // Exact duplicates in the thousands weld in one pass.
    ModelConstructor_ grid;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            AddPolygon(grid, {P3{fx, fy, 0}, P3{fx + 1, fy, 0}, P3{fx + 1, fy + 1, 0}, P3{fx, fy + 1, 0}});
        }
    ASSERT_EQ(grid.PrepareModelData(), S_OK);
    EXPECT_EQ(grid.weldedVertices.size(), 41u * 41u);
    EXPECT_EQ(grid.indexList.size(), 40u * 40u * 6u);
}

TEST(ModelConstructor, IndexedFacesCheckTheirIndices) {
    const uint32_t far = kMaxIndexSpan + 1;
    std::vector<float> points(3 * (size_t{far} + 1), 0.0f);
    points[3 * 1] = 1;
    points[3 * size_t{far} + 1] = 1;
    points[3 * (size_t{far} - 1) + 1] = 2;
    ModelConstructor_ c;
    const uint32_t tooWide[] = {0, 1, far};
    EXPECT_EQ(ModelConstructorAddIndexedTriangles(&c, points.data(), far + 1, tooWide, 1, nullptr), E_FAIL);
    EXPECT_TRUE(c.IsEmpty());
    const uint32_t widest[] = {0, 1, far - 1};
    EXPECT_EQ(ModelConstructorAddIndexedTriangles(&c, points.data(), far + 1, widest, 1, nullptr), S_OK);
    EXPECT_EQ(c.vertices.size(), 3u);

    const float square[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const uint32_t past[] = {0, 1, 2, 4};
    EXPECT_EQ(ModelConstructorAddIndexedFaces(&c, square, 4, past, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(ModelConstructorAddIndexedFaces(&c, nullptr, 4, past, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(ModelConstructorAddIndexedFaces(&c, square, 4, nullptr, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(ModelConstructorAddIndexedFaces(&c, nullptr, 0, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(ModelConstructorAddConvexPolygon(&c, nullptr, 2, nullptr), S_OK);
    EXPECT_EQ(ModelConstructorAddConvexPolygon(&c, nullptr, 3, nullptr), E_FAIL);
    EXPECT_EQ(c.vertices.size(), 3u) << "failed calls add nothing";
    EXPECT_EQ(ModelConstructorAddConvexPolygon(nullptr, square, 4, nullptr), E_INVALIDARG);
}

TEST(ModelConstructor, ReverseWindingTurnsEveryPrimitive) {
    const float square[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const P3 p0{0, 0, 0}, p1{1, 0, 0}, p2{1, 1, 0}, p3{0, 1, 0};
    const uint32_t face[] = {0, 1, 2, 3};
    const uint32_t triangle[] = {0, 1, 2};
    struct Case {
        BYTE reverse;
        int primitive; // 0 convex polygon, 1 indexed face, 2 indexed triangle
        std::vector<P3> expected;
    };
    const Case cases[] = {
        {0, 0, {p0, p1, p2, p0, p2, p3}},
        {1, 0, {p2, p1, p0, p3, p2, p0}},
        {0, 1, {p0, p1, p2, p3, p0, p2}},
        {1, 1, {p3, p2, p1, p0, p3, p1}},
        {1, 2, {p2, p1, p0}},
    };
    for (const Case& k : cases) {
        ModelConstructor_ c;
        ASSERT_EQ(ModelConstructorSetFlag(&c, k.reverse), S_OK);
        BYTE flag = 9;
        ASSERT_EQ(ModelConstructorGetFlag(&c, &flag), S_OK);
        EXPECT_EQ(flag, k.reverse);
        if (k.primitive == 0) ModelConstructorAddConvexPolygon(&c, square, 4, nullptr);
        if (k.primitive == 1) ModelConstructorAddIndexedFaces(&c, square, 4, face, 1, nullptr);
        if (k.primitive == 2) ModelConstructorAddIndexedTriangles(&c, square, 4, triangle, 1, nullptr);
        EXPECT_EQ(Positions(c), k.expected) << int{k.reverse} << " " << k.primitive;
        EXPECT_EQ(c.faces.size(), k.expected.size() / 3);
    }
    ModelConstructor_ c;
    EXPECT_EQ(ModelConstructorGetFlag(&c, nullptr), E_INVALIDARG);
}

TEST(ModelConstructor, VerticesPassTheCallbackOrTheMatrices) {
    const float point[] = {2, 0.25f, 5, 3, 0.25f, 5, 2, 1.25f, 5};
    {
        ModelConstructor_ c;
        ModelConstructorAddConvexPolygon(&c, point, 3, nullptr);
        EXPECT_EQ(c.vertices[0].u, 2.0f);
        EXPECT_EQ(c.vertices[0].v, 0.75f);
    }
    D3DXMATRIX move, scale;
    D3DXMatrixTranslation(&move, 10, 0, 0);
    D3DXMatrixScaling(&scale, 2, 3, 1);
    ModelConstructor_ c;
    ASSERT_EQ(SetModelConstructorTransforms(&c, &move._11, &scale._11), S_OK);
    const float uv[] = {0.5f, 0.5f, 1, 0, 0, 1};
    ModelConstructorAddConvexPolygon(&c, point, 3, uv);
    EXPECT_EQ(c.vertices[0].x, 12.0f);
    EXPECT_EQ(c.vertices[0].u, 1.0f);
    EXPECT_EQ(c.vertices[0].v, 1.5f);
    // A null matrix stops using it and keeps it.
    ASSERT_EQ(SetModelConstructorTransforms(&c, nullptr, &scale._11), S_OK);
    ModelConstructorAddConvexPolygon(&c, point, 3, uv);
    EXPECT_EQ(c.vertices[3].x, 2.0f);
    EXPECT_EQ(c.positionMatrix._41, 10.0f);

    // With a callback the matrices do nothing; indexed faces call it once per source vertex.
    struct Calls {
        int count = 0;
    } calls;
    auto callback = [](uintptr_t data, float* position, float* texCoord) {
        ++reinterpret_cast<Calls*>(data)->count;
        position[2] = -1;
        texCoord[0] = 7;
    };
    ASSERT_EQ(SetModelConstructorTransforms(&c, &move._11, &scale._11), S_OK);
    ASSERT_EQ(SetModelConstructorVertexCallback(&c, callback, reinterpret_cast<uintptr_t>(&calls)), S_OK);
    const float strip[] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0};
    const uint32_t faces[] = {0, 1, 4, 3, 1, 2, 5, 4};
    const size_t before = c.vertices.size();
    ASSERT_EQ(ModelConstructorAddIndexedFaces(&c, strip, 6, faces, 2, nullptr), S_OK);
    EXPECT_EQ(calls.count, 6);
    EXPECT_EQ(c.vertices.size() - before, 12u);
    EXPECT_EQ(c.vertices[before].x, 0.0f) << "no translation under a callback";
    EXPECT_EQ(c.vertices[before].z, -1.0f);
    EXPECT_EQ(c.vertices[before].u, 7.0f);
}

TEST(ModelConstructor, ModesMakePartsAndSharingGroups) {
    struct Case {
        BYTE join;
        bool sameCodes;
        size_t parts;
        size_t welded;
    };
    for (const Case& k : {Case{1, true, 1, 6}, Case{0, true, 2, 6}, Case{1, false, 2, 6}}) {
        ModelConstructor_ c;
        SetModelConstructorModeEx(&c, 3, 4, 0);
        AddPolygon(c, {P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 0}});
        SetModelConstructorModeEx(&c, 3, k.sameCodes ? 4 : 5, k.join);
        AddPolygon(c, {P3{1, 0, 0}, P3{1, 1, 0}, P3{0, 1, 0}});
        ASSERT_EQ(c.PrepareModelData(), S_OK);
        EXPECT_EQ(c.partEntries.size(), k.parts);
        EXPECT_EQ(c.weldedVertices.size(), k.welded) << "sharing groups and parts never share vertices";
        EXPECT_EQ(c.partEntries[0].sourceIndex, 1u) << "the first mode starts part 1";
        EXPECT_EQ(c.partEntries[0].codeA, 3);
        EXPECT_EQ(c.partEntries[0].codeB, 4);
    }
    // In one sharing group the same triangles share their edge.
    ModelConstructor_ c;
    SetModelConstructorMode(&c, 3, 0);
    AddPolygon(c, {P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 0}});
    AddPolygon(c, {P3{1, 0, 0}, P3{1, 1, 0}, P3{0, 1, 0}});
    ASSERT_EQ(c.PrepareModelData(), S_OK);
    EXPECT_EQ(c.weldedVertices.size(), 4u);
    EXPECT_EQ(c.partEntries[0].codeB, 0);
}

TEST_F(ModelConstructors, MaterialsAndPartNumbersCutParts) {
    Material_* red = NewMaterial(1);
    Material_* blue = NewMaterial(0);
    ModelConstructor_* c = nullptr;
    ASSERT_EQ(CreateModelConstructor(&c), S_OK);
    SetModelConstructorMaterial(c, red);
    SetModelConstructorMode(c, 0, 0); // part 1
    AddPolygon(*c, {P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 0}});
    SetModelConstructorMaterial(c, blue);
    AddPolygon(*c, {P3{0, 0, 1}, P3{1, 0, 1}, P3{0, 1, 1}});
    SetModelConstructorMaterial(c, red);
    SetModelConstructorMode(c, 0, 0); // part 2
    AddPolygon(*c, {P3{0, 0, 2}, P3{1, 0, 2}, P3{0, 1, 2}});
    AddPolygon(*c, {P3{0, 0, 3}, P3{3, 0, 3}, P3{3, 0.5f, 3.5f}});
    SetModelConstructorMaterial(c, nullptr);
    EXPECT_EQ(red->refCount, 1 + 3) << "one reference per triangle";
    EXPECT_EQ(blue->refCount, 1 + 1);

    ASSERT_EQ(c->PrepareModelData(), S_OK);
    ASSERT_EQ(c->partEntries.size(), 3u);
    uint32_t next = 0;
    for (const ConstructorPartEntry& part : c->partEntries) {
        EXPECT_EQ(part.firstTriangle, next) << "parts follow each other in the index list";
        next += part.triangleCount;
    }
    EXPECT_EQ(next, 4u);
    EXPECT_EQ(c->partEntries[0].sourceIndex, 1u);
    EXPECT_EQ(c->partEntries[1].sourceIndex, 1u);
    EXPECT_NE(c->partEntries[0].material, c->partEntries[1].material);
    EXPECT_EQ(c->partEntries[2].sourceIndex, 2u);
    EXPECT_EQ(c->partEntries[2].material, red);
    EXPECT_EQ(c->partEntries[2].triangleCount, 2u);
    EXPECT_EQ(c->partEntries[2].hasCullingPlane, 0) << "the normals are 45 degrees apart";
    ExpectPlane(c->partEntries[2].planarNormal, 0, 0, 0, 0);
    ExpectPlane(c->partEntries[2].principalDirection, 1, 0, 0, 0);

    // The model holds one reference per part; the constructor went with every reference it held.
    Model_* model = nullptr;
    ASSERT_EQ(CreateModelFromConstructor(&c, &model, 0), S_OK);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(model->parts.size(), 3u);
    EXPECT_EQ(red->refCount, 1 + 2);
    EXPECT_EQ(blue->refCount, 1 + 1);
    QVReleaseModel(&model);
    EXPECT_EQ(red->refCount, 1);
    EXPECT_EQ(blue->refCount, 1);
    QVReleaseMaterial(&red);
    QVReleaseMaterial(&blue);
}

TEST(ModelConstructor, PlanesOfModesAndPlanarParts) {
    // A culling plane given stays; the planar part gets its mirror plane.
    {
        ModelConstructor_ c;
        const float cull[] = {0, 0, 1, -2};
        SetModelConstructorModeWithPlane(&c, 0, 0, cull, 0);
        AddPolygon(c, {P3{0, 0, 0}, P3{1, 0, 0}, P3{1, 1, 0}, P3{0, 1, 0}});
        ASSERT_EQ(c.PrepareModelData(), S_OK);
        ExpectPlane(c.partEntries[0].cullingPlane, 0, 0, 1, -2);
        ExpectPlane(c.partEntries[0].mirrorPlane, 0, 0, 1, 0);
        EXPECT_EQ(c.partEntries[0].hasMirrorPlane, 1);
        ExpectPlane(c.partEntries[0].planarNormal, 0, 0, 1, 0);
    }
    // Normals 1 degree apart: not planar.
    {
        ModelConstructor_ c;
        const float t = std::tan(1.0f * D3DX_PI / 180);
        AddPolygon(c, {P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 0}});
        AddPolygon(c, {P3{1, 0, 0}, P3{1, 1, t}, P3{0, 1, 0}});
        ASSERT_EQ(c.PrepareModelData(), S_OK);
        EXPECT_EQ(c.partEntries[0].hasCullingPlane, 0);
        EXPECT_EQ(c.partEntries[0].hasMirrorPlane, 0);
    }
    // Planes pass through the position matrix; a joined mode keeps a plane that moved less than
    // the limits and starts a new part for one that moved more.
    ModelConstructor_ c;
    D3DXMATRIX lift;
    D3DXMatrixTranslation(&lift, 0, 0, 5);
    SetModelConstructorTransforms(&c, &lift._11, nullptr);
    const float floor[] = {0, 0, 1, 0};
    const float near[] = {0, 0, 1, -0.01f};
    const float moved[] = {0, 0, 1, -0.05f};
    SetModelConstructorModeWithPlane(&c, 0, 0, floor, 0);
    ExpectPlane(c.current.cullingPlane, 0, 0, 1, -5);
    EXPECT_EQ(c.current.part, 1u);
    SetModelConstructorModeWithPlane(&c, 0, 0, near, 1);
    EXPECT_EQ(c.current.part, 1u);
    EXPECT_EQ(c.current.group, 1u);
    ExpectPlane(c.current.cullingPlane, 0, 0, 1, -5);
    SetModelConstructorModeWithPlane(&c, 0, 0, moved, 1);
    EXPECT_EQ(c.current.part, 2u);
    ExpectPlane(c.current.cullingPlane, 0, 0, 1, -5.05f);
    SetModelConstructorMode(&c, 0, 1); // the plane is gone: not joinable
    EXPECT_EQ(c.current.part, 3u);
    EXPECT_EQ(c.current.hasCullingPlane, 0);
    EXPECT_EQ(c.partDirections.size(), 4u);
}

TEST_F(ModelConstructors, BuildMakesTheModel) {
    Material_* red = NewMaterial(1);
    Material_* blue = NewMaterial(0.25f);
    ModelConstructor_* c = nullptr;
    ASSERT_EQ(CreateModelConstructor(&c), S_OK);
    SetModelConstructorMaterial(c, red);
    AddPolygon(*c, {P3{0, 0, 0}, P3{1, 0, 0}, P3{1, 1, 0}, P3{0, 1, 0}});
    SetModelConstructorMaterial(c, blue);
    SetModelConstructorMode(c, 7, 0);
    AddPolygon(*c, {P3{0, 0, 1}, P3{0, 1, 1}, P3{1, 0, 1}});
    Model_* model = nullptr;
    ASSERT_EQ(CreateModelFromConstructor(&c, &model, 1), S_OK);
    EXPECT_EQ(c, nullptr);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->refCount, 1);
    EXPECT_EQ(model->modelFlags[1], 1) << "the constructor's flag";
    ASSERT_EQ(model->parts.size(), 2u);
    const ModelPartEntry& quad = model->parts[0];
    const ModelPartEntry& triangle = model->parts[1];
    EXPECT_EQ(quad.material, red);
    EXPECT_EQ(quad.triangleCount, 2u);
    EXPECT_EQ(quad.sourceIndex, 0);
    EXPECT_EQ(quad.hasCullingPlane, 1);
    EXPECT_EQ(quad.hasMirrorPlane, 1);
    EXPECT_NEAR(quad.planarNormal.z, 1, 1e-6f);
    EXPECT_EQ(triangle.material, blue);
    EXPECT_EQ(triangle.sourceIndex, 1);
    EXPECT_EQ(triangle.codeA, 7);
    EXPECT_NEAR(triangle.planarNormal.z, -1, 1e-6f) << "wound the other way";
    EXPECT_EQ(red->refCount, 2) << "own and the model's";
    EXPECT_EQ(blue->refCount, 2);
    ASSERT_EQ(model->SectionCount(), 1u);
    EXPECT_EQ(wq5test::SectionVertices(model->Section(0)).size(), 7u) << "the quad's corners welded";
    EXPECT_EQ(wq5test::SectionIndices(model->Section(0)).size(), 9u);
    QVReleaseModel(&model);
    EXPECT_EQ(red->refCount, 1);
    EXPECT_EQ(blue->refCount, 1);

    // The scene background builds with flag 0 on a constructor of its own.
    ModelConstructor_ own;
    AddPolygon(own, {P3{0, 0, 0}, P3{1, 0, 0}, P3{1, 1, 0}});
    ASSERT_EQ(own.BuildModel(&model, 0, 0), S_OK);
    EXPECT_EQ(model->modelFlags[1], 0);
    EXPECT_EQ(model->parts[0].material, nullptr);
    EXPECT_TRUE(own.vertices.empty());
    EXPECT_TRUE(own.partEntries.empty());
    QVReleaseModel(&model);
    QVReleaseMaterial(&red);
    QVReleaseMaterial(&blue);
}

// Welded corners share their normal; a fold between two sharing groups stays sharp.
TEST_F(ModelConstructors, NormalsFollowTheWelding) {
    for (BYTE join : {BYTE{0}, BYTE{1}}) {
        ModelConstructor_* c = nullptr;
        ASSERT_EQ(CreateModelConstructor(&c), S_OK);
        AddPolygon(*c, {P3{0, 0, 0}, P3{1, 0, 0}, P3{1, 1, 0}, P3{0, 1, 0}});
        if (join) SetModelConstructorMode(c, 0, 1); // a new sharing group in the same part
        AddPolygon(*c, {P3{0, 0, 0}, P3{0, 1, 0}, P3{0, 1, 1}, P3{0, 0, 1}});
        Model_* model = nullptr;
        ASSERT_EQ(CreateModelFromConstructor(&c, &model, 0), S_OK);
        ASSERT_EQ(model->parts.size(), 1u);
        const std::vector<ModelVertex> v = wq5test::SectionVertices(model->Section(0));
        EXPECT_EQ(v.size(), join ? 8u : 6u);
        for (const ModelVertex& vertex : v) {
            const bool onEdge = vertex.position.x == 0 && vertex.position.z == 0;
            SCOPED_TRACE(testing::Message() << "join " << int{join} << " at " << vertex.position.x << ", "
                                            << vertex.position.y << ", " << vertex.position.z);
            if (onEdge && !join) {
                EXPECT_NEAR(std::fabs(vertex.normal.x), std::fabs(vertex.normal.z), 1e-5f) << "shared";
            } else {
                EXPECT_NEAR(std::fabs(vertex.normal.x) + std::fabs(vertex.normal.z), 1, 1e-5f)
                    << "a face's own";
            }
        }
        QVReleaseModel(&model);
    }
}

TEST_F(ModelConstructors, TooLittleGeometryBuildsNothing) {
    Material_* m = NewMaterial(1);
    struct Case {
        const char* what;
        std::vector<float> points;
    };
    const Case cases[] = {
        {"nothing added", {}},
        {"corners within the tolerance", {0, 0, 0, 0.000001f, 0, 0, 0, 0.000002f, 0}},
    };
    for (const Case& k : cases) {
        ModelConstructor_* c = nullptr;
        ASSERT_EQ(CreateModelConstructor(&c), S_OK);
        SetModelConstructorMaterial(c, m);
        if (!k.points.empty()) ModelConstructorAddConvexPolygon(c, k.points.data(), 3, nullptr);
        Model_* model = reinterpret_cast<Model_*>(&m);
        EXPECT_EQ(CreateModelFromConstructor(&c, &model, 0), E_FAIL) << k.what;
        EXPECT_EQ(model, nullptr);
        EXPECT_EQ(c, nullptr) << "deleted";
        EXPECT_EQ(m->refCount, 1) << k.what;
    }
    ModelConstructor_* none = nullptr;
    Model_* model = nullptr;
    EXPECT_EQ(CreateModelFromConstructor(&none, &model, 0), E_INVALIDARG);
    EXPECT_EQ(CreateModelFromConstructor(nullptr, &model, 0), E_INVALIDARG);
    ModelConstructor_* c = nullptr;
    ASSERT_EQ(CreateModelConstructor(&c), S_OK);
    EXPECT_EQ(CreateModelFromConstructor(&c, nullptr, 0), E_INVALIDARG);
    EXPECT_NE(c, nullptr) << "kept when there is nowhere to put the model";
    delete c;
    EXPECT_EQ(CreateModelConstructor(nullptr), E_INVALIDARG);
    QVReleaseMaterial(&m);
}

} // namespace

namespace {

TEST(ModelConstructor, AFailedModelBuildLeavesNoModel) {
    // Without an engine there is no device to build meshes on.
    ModelConstructor_ c;
    AddPolygon(c, {P3{0, 0, 0}, P3{1, 0, 0}, P3{1, 1, 0}});
    Model_* model = reinterpret_cast<Model_*>(&c);
    EXPECT_EQ(c.BuildModel(&model, 1, 0), E_FAIL);
    EXPECT_EQ(model, nullptr);
    EXPECT_TRUE(c.vertices.empty());
    EXPECT_TRUE(c.faces.empty());
}

} // namespace
