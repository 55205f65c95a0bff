/*
 * Checks the ray and bounds helpers against figures that can be worked out by hand. A single
 * triangle comes first and settles what U, V and the distance mean; the mesh queries then build on
 * that with several faces, subsets and the list of hits. The box and sphere probes answer only yes
 * or no, so they run as tables of named rays without a device. The last test computes a box and a
 * sphere from positions inside larger vertices.
 */
#include "mesh_fixture.h"

#include <cmath>

using D3dxIntersect = DeviceTest;

TEST_F(D3dxIntersect, BarycentricsAndDistanceAlongTheDirection) {
    // hit = V1 + U (V2 - V1) + V (V3 - V1); the distance is in units of the direction's length.
    const D3DXVECTOR3 p0(0, 0, 0), p1(2, 0, 0), p2(0, 2, 0), pos(0.5f, 1.f, 5.f), dir(0, 0, -2);
    // The ray meets z = 0 after 2.5 steps of dir, at (0.5, 1, 0), which is a quarter of the way
    // along p1 and half along p2. Measured in plain units the distance would be 5.
    float u = 0, v = 0, dist = 0;
    ASSERT_TRUE(D3DXIntersectTri(&p0, &p1, &p2, &pos, &dir, &u, &v, &dist));
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_FLOAT_EQ(dist, 2.5f);
    // Both sides are hit; behind the start nothing is.
    ASSERT_TRUE(D3DXIntersectTri(&p0, &p2, &p1, &pos, &dir, &u, &v, &dist));
    // With p1 and p2 exchanged, U runs along the old V side, so the same point has U = 0.5.
    EXPECT_FLOAT_EQ(u, 0.5f);
    const D3DXVECTOR3 away(0, 0, 1), outside(3, 3, 5);
    EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &pos, &away, &u, &v, &dist));
    EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &outside, &dir, &u, &v, &dist));
    const D3DXVECTOR3 parallel(1, 0, 0);
    EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &pos, &parallel, &u, &v, &dist));
}

TEST_F(D3dxIntersect, AllHitsInFaceOrderAndTiesGoToTheFirst) {
    // Face 0 lies further away; faces 1 and 2 overlap at z = 0, face 3 belongs to another subset.
    const std::vector<D3DXVECTOR3> positions = {{-1, -1, -1}, {3, -1, -1}, {-1, 3, -1}, {-1, -1, 0},
                                                {3, -1, 0},   {-1, 3, 0},  {-2, -2, 0}, {2, -2, 0},
                                                {-2, 2, 0},   {-1, -1, 2}, {3, -1, 2},  {-1, 3, 2}};
    const std::vector<DWORD> indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The last argument gives one subset number per face. From pos the four faces lie 6, 5, 5 and
    // 3 away.
    Com<ID3DXMesh> mesh(MakeMesh(device_, positions, indices, {0, 0, 0, 1}));
    const D3DXVECTOR3 pos(0, 0, 5), dir(0, 0, -1);
    BOOL hit = FALSE;
    DWORD face = 99, count = 0;
    float u = 0, v = 0, dist = 0;
    Com<ID3DXBuffer> all;
    ASSERT_EQ(D3DXIntersectSubset(mesh.get(), 0, &pos, &dir, &hit, &face, &u, &v, &dist, all.out(), &count),
              D3D_OK);
    EXPECT_TRUE(hit);
    EXPECT_EQ(face, 1u); // faces 1 and 2 are equally near; the first wins
    EXPECT_FLOAT_EQ(dist, 5.f);
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(all->GetBufferSize(), 3 * sizeof(D3DXINTERSECTINFO));
    const auto* hits = static_cast<const D3DXINTERSECTINFO*>(all->GetBufferPointer());
    EXPECT_EQ(hits[0].FaceIndex, 0u);
    EXPECT_FLOAT_EQ(hits[0].Dist, 6.f);
    EXPECT_EQ(hits[1].FaceIndex, 1u);
    EXPECT_EQ(hits[2].FaceIndex, 2u);
    // The ray meets face 2 on its long edge, where U + V = 1, so a point on an edge counts as a
    // hit.
    EXPECT_FLOAT_EQ(hits[2].U, 0.5f);
    EXPECT_FLOAT_EQ(hits[2].V, 0.5f);

    // Over the whole mesh the face of the other subset is hit too (and is the nearest).
    ASSERT_EQ(D3DXIntersect(mesh.get(), &pos, &dir, &hit, &face, &u, &v, &dist, all.out(), &count), D3D_OK);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(face, 3u);

    // A miss: no hit, no list.
    const D3DXVECTOR3 side(10, 10, 5);
    // hit is TRUE and count is 4 from the call before, so the miss has to overwrite both.
    ASSERT_EQ(D3DXIntersectSubset(mesh.get(), 0, &side, &dir, &hit, &face, &u, &v, &dist, all.out(), &count),
              D3D_OK);
    EXPECT_FALSE(hit);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(all);
    // A ray through an edge shared by two faces hits both.
    const Grid grid = MakeGrid(1, 1);
    Com<ID3DXMesh> quad(MakeMesh(device_, grid.positions, grid.indices));
    const D3DXVECTOR3 diagonal(0.5f, 0.5f, 1);
    ASSERT_EQ(
        D3DXIntersect(quad.get(), &diagonal, &dir, &hit, &face, nullptr, nullptr, &dist, nullptr, &count),
        D3D_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(face, 0u);
}

TEST(D3dxProbe, BoxAndSphereRays) {
    const D3DXVECTOR3 lo(-1, -1, -1), hi(1, 1, 1);
    // In the near miss, the ray from (3, 0, 0) along (-1, 1.01, 0) reaches x = 1 at step 2, when y
    // is already 2.02. Running along a face counts as a hit.
    struct Case {
        const char* what;
        D3DXVECTOR3 pos, dir;
        BOOL box;
    } cases[] = {
        {"towards the box", {0, 0, 5}, {0, 0, -1}, TRUE},
        {"away from the box", {0, 0, 5}, {0, 0, 1}, FALSE},
        {"from inside", {0.5f, 0, 0}, {1, 2, 3}, TRUE},
        {"parallel outside a slab", {2, 0, 5}, {0, 0, -1}, FALSE},
        {"parallel along a face", {1, 0, 5}, {0, 0, -1}, TRUE},
        {"through a corner", {2, 2, 0}, {-1, -1, 0}, TRUE},
        {"passing by a corner", {3, 0, 0}, {-1, 1.01f, 0}, FALSE},
        {"short direction still a ray", {0, 0, 100}, {0, 0, -0.001f}, TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D3DXBoxBoundProbe(&lo, &hi, &c.pos, &c.dir), c.box) << c.what;

    const D3DXVECTOR3 centre(0, 0, 0);
    struct SphereCase {
        const char* what;
        D3DXVECTOR3 pos, dir;
        BOOL hit;
    } spheres[] = {
        {"towards the centre", {0, 0, 5}, {0, 0, -1}, TRUE},
        {"away from it", {0, 0, 5}, {0, 0, 1}, FALSE},
        {"from inside", {0.5f, 0, 0}, {1, 0, 0}, TRUE},
        {"touching", {1, 0, 5}, {0, 0, -1}, TRUE},
        {"passing by", {1.5f, 0, 5}, {0, 0, -1}, FALSE},
        {"where the box corner was", {2, 2, 0}, {-1, -1, 0}, TRUE},
    };
    for (const SphereCase& c : spheres)
        EXPECT_EQ(D3DXSphereBoundProbe(&centre, 1.f, &c.pos, &c.dir), c.hit) << c.what;
}

TEST(D3dxBounds, BoxAndSphereOfStridedPositions) {
    struct Vertex {
        D3DXVECTOR3 p;
        float rest[7];
    } v[3] = {{{1, 2, 3}, {}}, {{-1, 5, 0}, {}}, {{3, -2, 1}, {}}};
    D3DXVECTOR3 lo, hi, centre;
    float radius = 0;
    // The stride is 40 bytes, three floats of position and seven others, so the functions must
    // step over `rest`.
    ASSERT_EQ(D3DXComputeBoundingBox(&v[0].p, 3, sizeof(Vertex), &lo, &hi), D3D_OK);
    EXPECT_EQ(lo, D3DXVECTOR3(-1, -2, 0));
    EXPECT_EQ(hi, D3DXVECTOR3(3, 5, 3));
    ASSERT_EQ(D3DXComputeBoundingSphere(&v[0].p, 3, sizeof(Vertex), &centre, &radius), D3D_OK);
    // The centre is the mean of the points, not the middle of the box, which would be (1, 1.5,
    // 1.5). From it (3, -2, 1) differs by (2, -11/3, -1/3), whose squares sum to 158/9.
    EXPECT_NEAR(centre.x, 1.f, 1e-6f);
    EXPECT_NEAR(centre.y, 5.f / 3.f, 1e-6f);
    EXPECT_NEAR(centre.z, 4.f / 3.f, 1e-6f);
    EXPECT_NEAR(radius, std::sqrt(158.f) / 3.f, 1e-5f); // to (3, -2, 1), the furthest point
    EXPECT_EQ(D3DXComputeBoundingBox(&v[0].p, 0, sizeof(Vertex), &lo, &hi), D3DERR_INVALIDCALL);
}
