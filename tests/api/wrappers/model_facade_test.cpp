/*
 * Exercises the mesh helpers and the model facade, from raw vertex and index buffers up to the
 * triangles the facade adds to its model constructor. The FacadeGeometry tests call EllipsoidMesh
 * and CylinderAxes without starting an engine. The others run in a fixture that starts the engine,
 * makes one facade and reads faces, vertices, flag and part numbers straight from the constructor
 * behind it. Geometry piles up in that constructor for the length of a test, so later counts
 * include earlier calls. BuildModel consumes the constructor, after which nothing more can be
 * added.
 */
#include "api/wrappers/model_facade.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace qornvis;

// The facade's constructor needs a started engine, so the facade is made after the start.
class ModelFacade : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        facade = std::make_unique<CqornVisModelConstructor>();
        ASSERT_TRUE(facade->GetConstructorWrapper().IsValid());
    }
    // The facade goes first, while the engine it was made under is still running; the base class
    // stops the engine afterwards.
    void TearDown() override {
        facade.reset();
        EngineTest::TearDown();
    }
    // Dereferences the wrapper unchecked, so it may be used only until BuildModel has consumed the
    // constructor.
    ModelConstructor_& Constructor() { return *facade->GetConstructorWrapper().Get(); }
    size_t Triangles() { return Constructor().faces.size(); }
    std::unique_ptr<CqornVisModelConstructor> facade;
};

// The record borrows the storage of both vectors: they must outlive it and must not grow while it
// is in use. Points of all contours lie one after another, and sizes holds one point count per
// contour.
PolygonWithHoles Contours(std::vector<PolygonPoint>& points, std::vector<uint32_t>& sizes) {
    PolygonWithHoles record;
    record.points = points.data();
    record.loopCount = static_cast<uint32_t>(sizes.size());
    record.loopSizes = sizes.data();
    return record;
}

TEST(FacadeGeometry, EllipsoidRingsPolesAndFaces) {
    const uint32_t n = 4, m = 6;
    const FacadeMesh mesh = EllipsoidMesh(D3DXVECTOR3(1, 2, 3), n, m, 2, 0, 0); // radius y, z from x
    // Five rings of six vertices with three floats each make 90 floats. The pole rings are full
    // rings too, although their vertices coincide.
    ASSERT_EQ(mesh.positions.size(), size_t{(n + 1) * m * 3});
    ASSERT_EQ(mesh.triangles.size(), size_t{2 * m * 3});
    // Of the four bands between the rings, the first and last are pole triangles, which leaves n -
    // 2 = 2 bands of six quads.
    ASSERT_EQ(mesh.quads.size(), size_t{m * (n - 2) * 4});
    for (uint32_t h = 0; h < m; ++h) {
        const uint32_t next = (h + 1) % m;
        // The modulo closes the ring. For h = 5, next is 0, giving south {0, 6, 11} and north {23,
        // 18, 24}; each fan uses a single vertex of its pole ring.
        const uint32_t south[3] = {0, m + next, m + h};
        const uint32_t north[3] = {(n - 1) * m + h, (n - 1) * m + next, n * m};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(mesh.triangles[h * 6 + k], south[k]) << h;
            EXPECT_EQ(mesh.triangles[h * 6 + 3 + k], north[k]) << h;
        }
    }
    for (uint32_t r = 1; r + 1 < n; ++r)
        for (uint32_t t = 0; t < m; ++t) {
            const uint32_t next = (t + 1) % m;
            // Vertex r * m + t is step t on ring r. For r = 1, t = 5 the quad wraps round to {11,
            // 6, 12, 17}.
            const uint32_t quad[4] = {r * m + t, r * m + next, (r + 1) * m + next, (r + 1) * m + t};
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(mesh.quads[((r - 1) * m + t) * 4 + k], quad[k]);
        }
    // The first and last rings sit on the poles; every vertex is on the sphere of radius 2.
    for (uint32_t t = 0; t < m; ++t) {
        // The centre's z is 3 and the radius 2, so the rings run from z = 1 up to z = 5.
        EXPECT_NEAR(mesh.positions[t * 3 + 2], 1, 1e-5f);
        EXPECT_NEAR(mesh.positions[(n * m + t) * 3 + 2], 5, 1e-5f);
    }
    for (size_t v = 0; v < mesh.positions.size() / 3; ++v) {
        const float dx = mesh.positions[v * 3] - 1, dy = mesh.positions[v * 3 + 1] - 2,
                    dz = mesh.positions[v * 3 + 2] - 3;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 2, 1e-5f);
    }
    // Texture coordinates (l / n - 0.5, t / m) of vertex l m + t.
    EXPECT_FLOAT_EQ(mesh.texCoords[(2 * m + 3) * 2], 0.0f);
    // Vertex 15 has l = 2 and t = 3, hence 2 / 4 - 0.5 = 0 and 3 / 6 = 0.5.
    EXPECT_FLOAT_EQ(mesh.texCoords[(2 * m + 3) * 2 + 1], 0.5f);
}

TEST(FacadeGeometry, CylinderAxesLieAcrossTheSmallestComponent) {
    struct Case {
        D3DXVECTOR3 d;
        int smallest;
    };
    // The smallest component is chosen by magnitude: (-3, 1, 1) gives axis 1, not 0. Among equals
    // the first wins, so (0, 0, 5) gives 0 and (4, 0, 0) gives 1.
    const Case cases[] = {{{1, 2, 3}, 0}, {{2, -1, 3}, 1}, {{3, 2, 1}, 2}, {{0, 0, 5}, 0},
                          {{4, 0, 0}, 1}, {{2, 2, 2}, 0},  {{-3, 1, 1}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smallest);
        D3DXVECTOR3 u, v;
        const D3DXVECTOR3 base(1, 1, 1);
        CylinderAxes(base, base + c.d, &u, &v);
        const float uu[3] = {u.x, u.y, u.z};
        // Compared exactly, because U has a true zero in this component and not just a small
        // remainder.
        EXPECT_EQ(uu[c.smallest], 0.0f);
        EXPECT_NEAR(D3DXVec3Length(&u), 1, 1e-6f);
        EXPECT_NEAR(D3DXVec3Length(&v), 1, 1e-6f);
        EXPECT_NEAR(D3DXVec3Dot(&u, &c.d), 0, 1e-5f);
        EXPECT_NEAR(D3DXVec3Dot(&v, &c.d), 0, 1e-5f);
        D3DXVECTOR3 cross;
        D3DXVec3Cross(&cross, &c.d, &u);
        // d is not of unit length, so the product is normalised before the comparison. A dot
        // product of 1 then means the same direction; a V of the opposite sign would give -1.
        D3DXVec3Normalize(&cross, &cross);
        EXPECT_NEAR(D3DXVec3Dot(&cross, &v), 1, 1e-6f); // V = d x U
    }
    // Along z: U = (0, 1, 0), V = z x y = (-1, 0, 0).
    D3DXVECTOR3 u, v;
    CylinderAxes(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 2), &u, &v);
    EXPECT_EQ(u, D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(v, D3DXVECTOR3(-1, 0, 0));
}

TEST_F(ModelFacade, EllipsoidAddsQuadsThenPoleTriangles) {
    qvhMaterialWrapper white;
    ASSERT_TRUE(facade->GetDefaultMaterial(white));
    ASSERT_TRUE(facade->AddEllipsoid(white, D3DXVECTOR3(0, 0, 0), 4, 6, 1, 1, 1));
    EXPECT_EQ(Triangles(), size_t{6 * 2 * 2 + 12}); // 12 quads split in two, 12 pole triangles
    EXPECT_FALSE(facade->IsEmpty());
    EXPECT_EQ(Constructor().faces.back().material, white.Get());
}

TEST_F(ModelFacade, CylinderCapsOnlyWithCapMaterials) {
    qvhMaterialWrapper side, cap;
    ASSERT_TRUE(facade->GetColorMaterial(side, 1, 0, 0, 1));
    ASSERT_TRUE(facade->GetColorMaterial(cap, 0, 0, 1, 1));
    const qvhMaterialWrapper none = qvhMaterialWrapper::Empty();
    const D3DXVECTOR3 base(0, 0, 0), top(0, 0, 3);
    // A cap on eight segments is an octagon, which splits into 8 - 2 = 6 triangles; the side
    // always adds 8 * 2 = 16.
    struct Case {
        bool bottom, top;
        size_t capTriangles;
    };
    for (const Case& c :
         {Case{false, false, 0}, Case{true, false, 6}, Case{false, true, 6}, Case{true, true, 12}}) {
        // A new facade for each case keeps the face count free of the previous case's triangles.
        // The faces reference below points into it and is good only within this pass.
        CqornVisModelConstructor f;
        // An empty material wrapper is what switches a cap off; there is no separate flag for it.
        ASSERT_TRUE(f.AddCylinder(c.bottom ? cap : none, c.top ? cap : none, side, base, top, 8, 1, 0));
        const std::vector<FaceAttributes>& faces = f.GetConstructorWrapper().Get()->faces;
        ASSERT_EQ(faces.size(), 16 + c.capTriangles);
        size_t capFaces = 0;
        for (const FaceAttributes& a : faces)
            capFaces += a.material == cap.Get() ? 1 : 0;
        EXPECT_EQ(capFaces, c.capTriangles);
    }
    // A tube has no caps; radius 2 of 0 takes radius 1, so the side is a round cylinder.
    ASSERT_TRUE(facade->AddTube(side, base, top, 8, 2, 0));
    // The cases above used their own facades, so the fixture's constructor holds nothing but this
    // tube.
    ASSERT_EQ(Triangles(), 16u);
    for (const ConstructorVertex& v : Constructor().vertices)
        EXPECT_NEAR(std::hypot(v.x, v.y), 2, 1e-5f);
    // The bottom cap faces down, the top cap up.
    CqornVisModelConstructor capped;
    ASSERT_TRUE(capped.AddCylinder(cap, cap, side, base, top, 8, 1, 1));
    const ModelConstructor_& c = *capped.GetConstructorWrapper().Get();
    for (size_t t = 0; t < c.faces.size(); ++t) {
        if (c.faces[t].material != cap.Get()) continue;
        // Faces do not share vertices here: face t owns the three entries from t * 3 on.
        const ConstructorVertex* v = &c.vertices[t * 3];
        // The z component of (v1 - v0) x (v2 - v0), positive when the triangle runs
        // counter-clockwise seen from above.
        const float nz = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
        // A cap lies in one plane, z = 0 or z = 3, so its first vertex tells which cap it is. The
        // bottom's negative nz is multiplied by -1, and both caps must come out positive.
        EXPECT_GT(nz * (v[0].z > 1 ? 1 : -1), 0) << t;
    }
}

TEST_F(ModelFacade, WallsKeepTheWindingFlagAndReportFailures) {
    std::vector<PolygonPoint> one{{2, 3}};
    std::vector<uint32_t> oneSize{1};
    // Set before the first call, so that the later reads show whether AddWalls leaves the caller's
    // flag as it found it.
    ASSERT_EQ(ModelConstructorSetFlag(&Constructor(), 1), S_OK);
    ASSERT_TRUE(facade->AddWalls(Contours(one, oneSize), 0, 1));
    // One quad from the point to itself: two triangles without area, all on the point.
    EXPECT_EQ(Triangles(), 2u);
    for (const ConstructorVertex& v : Constructor().vertices) {
        EXPECT_EQ(v.x, 2);
        EXPECT_EQ(v.y, 3);
    }
    // Starts at 0, so a read that writes nothing cannot pass for the expected 1.
    BYTE flag = 0;
    ModelConstructorGetFlag(&Constructor(), &flag);
    EXPECT_EQ(flag, 1);

    // A square: a part per wall, each with the material; the walls stand outwards.
    std::vector<PolygonPoint> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<uint32_t> squareSize{4};
    qvhMaterialWrapper red;
    ASSERT_TRUE(facade->GetColorMaterial(red, 1, 0, 0, 1));
    // Read here and not assumed to be zero, because the one-point contour above has already gone
    // through the same constructor.
    const uint32_t partBefore = Constructor().current.part;
    ASSERT_TRUE(facade->AddWalls(Contours(square, squareSize), 0, 2, 7, 3, red, nullptr));
    EXPECT_EQ(Constructor().current.part, partBefore + 4);
    EXPECT_EQ(Constructor().current.codeA, 7);
    EXPECT_EQ(Constructor().current.codeB, 3);
    // Two triangles remain from the one-point contour, and four walls add two each.
    EXPECT_EQ(Triangles(), 2u + 8u);
    EXPECT_EQ(Constructor().faces.back().material, red.Get());

    // Contour sizes that cannot be read, or a consumed constructor: false, flag unchanged.
    PolygonWithHoles broken = Contours(square, squareSize);
    // The loop count stays at 1, so the record still announces a contour whose size cannot be
    // looked up.
    broken.loopSizes = nullptr;
    EXPECT_FALSE(facade->AddWalls(broken, 0, 1));
    ModelConstructorGetFlag(&Constructor(), &flag);
    EXPECT_EQ(flag, 1);
    qvhModelWrapper model;
    ASSERT_TRUE(facade->BuildModel(model));
    EXPECT_FALSE(facade->AddWalls(Contours(square, squareSize), 0, 1));
}

TEST_F(ModelFacade, TextAlignmentPlacesTheLettering) {
    qvhMaterialWrapper white;
    ASSERT_TRUE(facade->GetDefaultMaterial(white));
    QVTextRecord record;
    // The record keeps the address of the wrapper, so white has to stay alive for every AddText
    // call below.
    record.material = &white;
    record.text = "AB";
    record.faceName = "DejaVu Sans";
    record.fontHeight = 2;
    record.deviation = 0.01f;
    record.extrusion = 0.3f;
    // Indexed directly by alignment 1 to 4; entry 0 is not filled.
    QVTextPlacement placed[5];
    for (int alignment : {1, 2, 3, 4}) {
        record.alignment = alignment;
        ASSERT_TRUE(facade->AddText(record, &placed[alignment]));
        EXPECT_TRUE(placed[alignment].valid);
    }
    const float width = placed[1].box[3] - placed[1].box[0];
    EXPECT_GT(width, 1.0f);
    // The box holds the minimum in 0 to 2 and the maximum in 3 to 5. Its z extent is the
    // extrusion, although the placed letters have their height along z, so it describes the
    // lettering before the matrix turns it.
    EXPECT_NEAR(placed[1].box[5] - placed[1].box[2], 0.3f, 1e-5f);
    EXPECT_EQ(placed[3].matrix, placed[1].matrix); // any other alignment is left-aligned
    // Alignment 2 centres the text by moving it left by half its width, and 4 right-aligns it by
    // moving it a full width. For a width of 3 the x translation drops by 1.5 and by 3.
    EXPECT_NEAR(placed[1].matrix._41 - placed[2].matrix._41, width * 0.5f, 1e-5f);
    EXPECT_NEAR(placed[1].matrix._41 - placed[4].matrix._41, width, 1e-5f);
    // Standing up: the letters' height runs along z.
    float top = -1e9f;
    for (const ConstructorVertex& v : Constructor().vertices)
        top = std::max(top, v.z);
    // Lying flat, the letters would extend along z only by their extrusion of 0.3.
    EXPECT_GT(top, 0.3f);
    // The transform is cleared afterwards.
    EXPECT_EQ(Constructor().usePositionMatrix, 0);

    // A text that makes no lettering fails and leaves the placement invalid.
    record.text = "";
    QVTextPlacement failed;
    // Preset to true so that the check below shows AddText clearing it on failure.
    failed.valid = true;
    EXPECT_FALSE(facade->AddText(record, &failed));
    EXPECT_FALSE(failed.valid);
}

// Collects the arguments of each callback. The default stopAt is never reached, so a log walks all
// edges unless a test lowers it.
struct EdgeLog {
    std::vector<std::vector<float>> calls;
    size_t stopAt = SIZE_MAX;
};

// user1 carries the address of the EdgeLog, which must therefore outlive the walk. All arguments
// are stored as floats so that one vector comparison covers a whole call; the small integers used
// here convert exactly.
bool LogEdge(IqornVisModelConstructor*, float px, float py, float cx, float cy, uintptr_t user1,
             uintptr_t user2, int32_t counter, uint32_t index) {
    auto* log = reinterpret_cast<EdgeLog*>(user1);
    log->calls.push_back({px, py, cx, cy, float(user2), float(counter), float(index)});
    // The stopping call is logged as well: with stopAt = 2 the first call returns true (1 < 2) and
    // the second false.
    return log->calls.size() < log->stopAt;
}

TEST_F(ModelFacade, ForEachEdgeWalksEveryContourAndStopsOnFalse) {
    std::vector<PolygonPoint> points{{0, 0}, {4, 0}, {4, 4}, {1, 1}, {2, 1}, {2, 2}, {1, 2}};
    std::vector<uint32_t> sizes{3, 4};
    EdgeLog log;
    int32_t counter = 10;
    ASSERT_TRUE(facade->ForEachEdge(Contours(points, sizes), &LogEdge, reinterpret_cast<uintptr_t>(&log), 5,
                                    &counter));
    // The counter moves by the number of edges, 3 + 4, but only once the walk is complete: each
    // callback still saw 10.
    EXPECT_EQ(counter, 17);
    ASSERT_EQ(log.calls.size(), 7u);
    EXPECT_EQ(log.calls[0], (std::vector<float>{4, 4, 0, 0, 5, 10, 0})); // from the contour's last point
    // The second contour closes on its own last point (1, 2), not on the first contour's (4, 4),
    // while the edge index runs on from 3.
    EXPECT_EQ(log.calls[3], (std::vector<float>{1, 2, 1, 1, 5, 10, 3}));
    EXPECT_EQ(log.calls[6], (std::vector<float>{2, 2, 1, 2, 5, 10, 6}));

    EdgeLog stopped;
    stopped.stopAt = 2;
    counter = 10;
    EXPECT_FALSE(facade->ForEachEdge(Contours(points, sizes), &LogEdge, reinterpret_cast<uintptr_t>(&stopped),
                                     0, &counter));
    EXPECT_EQ(stopped.calls.size(), 2u);
    // A walk that was stopped leaves the caller's counter alone, even though two edges were
    // visited.
    EXPECT_EQ(counter, 10);
}

TEST_F(ModelFacade, OutlinesAndMaterialsAreKept) {
    EXPECT_EQ(facade->GetOutlineRecords(), nullptr);
    facade->AddOutline(PolygonWithHoles{}, QVOutlineAttributes{{1, 2, 3, 4}}); // no contours: ignored
    EXPECT_EQ(facade->GetOutlineList(), nullptr);
    std::vector<PolygonPoint> square{{0, 0}, {1, 0}, {1, 1}};
    std::vector<uint32_t> size{3};
    facade->AddOutline(Contours(square, size), QVOutlineAttributes{{7, 8, 9, 10}});
    facade->AddOutline(Contours(square, size), QVOutlineAttributes{{11, 0, 0, 0}});
    ASSERT_NE(facade->GetOutlineList(), nullptr);
    EXPECT_EQ(facade->GetOutlineList()->GetCount(), 2u);
    ASSERT_NE(facade->GetOutlineRecords(), nullptr);
    // The records begin with the outline that was added first.
    EXPECT_EQ(facade->GetOutlineRecords()->values[0], 7u);

    qvhMaterialWrapper a, b;
    ASSERT_TRUE(facade->GetDefaultMaterial(a));
    ASSERT_TRUE(facade->GetColorMaterial(b, 1, 1, 1, 1));
    // Opaque white and the default material are one shared object, so equality of the pointers is
    // checked and not just of the colours.
    EXPECT_EQ(a.Get(), b.Get());

    ASSERT_TRUE(facade->SetValues(3, 4));
    EXPECT_EQ(Constructor().values[1], 4);
}

} // namespace
