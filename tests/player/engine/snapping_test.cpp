// Snap transforms, snap areas and distances along a ray on unit cubes (0 to 1 on every axis)
// placed by translations, some carrying magnets.
#include "player/engine/snapping.h"

#include "engine/scene/model_api.h"
#include "tests/engine/scene/model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using wq5test::Part;

D3DXMATRIX At(float x, float y = 0, float z = 0) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// A magnet at the point with the given polarity and type codes (the codes live in the caller's
// vector) and an optional first direction.
MagnetRecord Magnet(D3DXVECTOR3 point, int32_t polarity, std::vector<uint32_t>& codes,
                    const D3DXVECTOR3* first = nullptr, bool overlapCheck = false) {
    MagnetRecord r{};
    r.point[0] = point.x;
    r.point[1] = point.y;
    r.point[2] = point.z;
    if (first) {
        r.directions[0][0] = first->x;
        r.directions[0][1] = first->y;
        r.directions[0][2] = first->z;
        r.directionValid[0] = 1;
    }
    r.flag = overlapCheck ? 1 : 0;
    r.typeCode = static_cast<uint32_t>(polarity);
    r.indexCount = static_cast<uint32_t>(codes.size());
    r.indices = codes.data();
    return r;
}

class Snapping : public wq5test::EngineTest {
protected:
    void TearDown() override {
        held.ReleaseAll();
        wq5test::EngineTest::TearDown();
    }
    Model_* UnitCubeModel(std::vector<ModelPartEntry> parts = {}) {
        std::vector<D3DXVECTOR3> corners;
        for (const D3DXVECTOR3& c : wq5test::CubeCorners())
            corners.push_back((c + D3DXVECTOR3(1, 1, 1)) * 0.5f);
        HRESULT hr = E_FAIL;
        Model_* model = wq5test::BuildModel(wq5test::ShortVertices(corners), wq5test::CubeTriangles(),
                                            std::move(parts), &hr);
        EXPECT_EQ(hr, S_OK);
        held.models.push_back(model);
        return model;
    }
    Object_* Place(Model_* model, const D3DXMATRIX& world) {
        Object_* object = nullptr;
        EXPECT_EQ(CreateObject(model, &object, &world), S_OK);
        held.objects.push_back(object);
        return object;
    }
    Object_* Cube(float x, float y = 0, float z = 0) { return Place(UnitCubeModel(), At(x, y, z)); }
    // A cube whose model carries the magnets.
    Object_* MagnetCube(const D3DXMATRIX& world, const std::vector<MagnetRecord>& magnets) {
        Model_* model = UnitCubeModel();
        EXPECT_EQ(ModelSetPointList(model, magnets.data(), static_cast<UINT>(magnets.size())), S_OK);
        return Place(model, world);
    }

    struct Results {
        qornVector<D3DXMATRIX> matrices;
        qornVector<Object_*> objects;
    };
    // The snap test of a box from 0 to 1 placed by world.
    HRESULT BoxSnap(const D3DXMATRIX& world, std::vector<Object_*> targets, const SnapParameters& p,
                    Results& r, std::vector<MagnetRecord> magnets = {}, Object_* moving = nullptr) {
        const D3DXVECTOR3 lo(0, 0, 0), hi(1, 1, 1);
        return ObjectSnapTest(&lo, &hi, &world, static_cast<UINT>(magnets.size()),
                              magnets.empty() ? nullptr : magnets.data(), TRUE, targets.data(),
                              static_cast<UINT>(targets.size()), &p, moving, &r.matrices, &r.objects);
    }
    // A cube at x = 2 with an upright snap area at x = 1.9, 10 wide: its normal +x (away from
    // what lies before it) or, facing, -x.
    Object_* WallCube(bool facing = false) {
        Object_* target = Cube(2);
        const PolygonPoint square[] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
        uint32_t size = 4;
        PolygonWithHoles area{};
        area.points = const_cast<PolygonPoint*>(square);
        area.loopCount = 1;
        area.loopSizes = &size;
        D3DXMATRIX wall;
        D3DXMatrixIdentity(&wall);
        wall._11 = 0, wall._12 = 1; // in-plane x along world y
        wall._22 = 0, wall._23 = 1; // in-plane y along world z
        wall._31 = 1, wall._33 = 0; // normal along world x
        if (facing) wall._12 = -1, wall._31 = -1;
        wall._41 = -0.1f; // relative to the target
        target->SetNamedEntries(&area, &wall, 1);
        return target;
    }
    static SnapParameters Points(float distance = 0.5f) {
        SnapParameters p;
        p.SnapOnPoints = 1;
        p.MaxSnapDist = distance;
        p.MaxRotAngle = 0;
        return p;
    }
    wq5test::HeldParts held;
};

void ExpectTranslation(const D3DXMATRIX& m, D3DXVECTOR3 t, float tolerance = 1e-5f) {
    D3DXMATRIX expected;
    D3DXMatrixTranslation(&expected, t.x, t.y, t.z);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m.m[r][c], expected.m[r][c], tolerance) << r << "," << c;
}

TEST_F(Snapping, CornerOntoCornerIsTheBestPureTranslation) {
    Object_* target = Cube(0);
    for (BYTE areas : {1, 0}) {
        SnapParameters p = Points();
        p.SnapOnAreas = areas; // off: the faces only open the gate
        Results r;
        ASSERT_EQ(BoxSnap(At(1.3f), {target}, p, r), S_OK);
        ASSERT_GT(r.matrices.Size(), 0u);
        ExpectTranslation(r.matrices.At(0), {-0.3f, 0, 0});
        EXPECT_EQ(r.objects.At(0), target);
        EXPECT_EQ(r.objects.Size(), r.matrices.Size());
    }
    // The limit is inclusive: a corner exactly MaxSnapDist away still snaps; beyond it nothing.
    Results exact, beyond;
    ASSERT_EQ(BoxSnap(At(1.5f), {target}, Points(), exact), S_OK);
    ASSERT_GT(exact.matrices.Size(), 0u);
    ExpectTranslation(exact.matrices.At(0), {-0.5f, 0, 0});
    ASSERT_EQ(BoxSnap(At(1.5f), {target}, Points(0.49f), beyond), S_OK);
    EXPECT_EQ(beyond.matrices.Size(), 0u);
    // Corner to corner across the diagonal: near enough, but no corner lies over a face of the
    // other box, so the boxes do not snap.
    Results diagonal;
    ASSERT_EQ(BoxSnap(At(1.2f, 1.2f), {target}, Points(), diagonal), S_OK);
    EXPECT_EQ(diagonal.matrices.Size(), 0u);
}

TEST_F(Snapping, NoKindOfSnappingGivesNothingAndBadArgumentsAreRefused) {
    Object_* target = Cube(0);
    SnapParameters off = Points();
    off.SnapOnPoints = off.SnapOnAreas = 0;
    Results r;
    r.matrices.PushBack(At(9));
    r.objects.PushBack(target);
    ASSERT_EQ(BoxSnap(At(1.3f), {target}, off, r), S_OK);
    EXPECT_EQ(r.matrices.Size(), 0u); // cleared
    EXPECT_EQ(r.objects.Size(), 1u);  // left as it was

    const D3DXVECTOR3 lo(0, 0, 0), hi(1, 1, 1);
    const D3DXMATRIX world = At(1.3f);
    const SnapParameters p = Points();
    Object_* const targets[] = {target};
    EXPECT_EQ(ObjectSnapTest(&lo, nullptr, &world, 0, nullptr, TRUE, targets, 1, &p, nullptr, &r.matrices,
                             &r.objects),
              E_INVALIDARG);
    EXPECT_EQ(
        ObjectSnapTest(&lo, &hi, nullptr, 0, nullptr, TRUE, targets, 1, &p, nullptr, &r.matrices, &r.objects),
        E_INVALIDARG);
    EXPECT_EQ(ObjectSnapTest(&lo, &hi, &world, 0, nullptr, TRUE, targets, 1, nullptr, nullptr, &r.matrices,
                             &r.objects),
              E_INVALIDARG);
    EXPECT_EQ(
        ObjectSnapTest(&lo, &hi, &world, 0, nullptr, TRUE, nullptr, 1, &p, nullptr, &r.matrices, &r.objects),
        E_INVALIDARG);
    EXPECT_EQ(
        ObjectSnapTest(&lo, &hi, &world, 0, nullptr, TRUE, nullptr, 0, &p, nullptr, &r.matrices, &r.objects),
        S_OK);
    Object_* const nulls[] = {nullptr};
    EXPECT_EQ(
        ObjectSnapTest(&lo, &hi, &world, 0, nullptr, TRUE, nulls, 1, &p, nullptr, &r.matrices, &r.objects),
        S_OK);
    EXPECT_EQ(r.matrices.Size(), 0u);
    EXPECT_EQ(ObjectSnapTestForObject(nullptr, targets, 1, &p, &r.matrices, &r.objects), E_INVALIDARG);
}

TEST_F(Snapping, MagnetsPairByPolarityAndTypeCode) {
    const struct {
        int32_t moving, target;
        uint32_t movingCode;
        bool pairs;
    } cases[] = {{1, 1, 7, false}, {2, 2, 7, false}, {1, 2, 7, true},  {2, 1, 7, true}, {0, 1, 7, true},
                 {2, 0, 7, true},  {0, 0, 7, true},  {0, 0, 8, false}, {1, 3, 7, false}};
    for (const auto& c : cases) {
        std::vector<uint32_t> targetCodes{7}, movingCodes{c.movingCode};
        Object_* target = MagnetCube(At(0), {Magnet({0.5f, 0.5f, 0.5f}, c.target, targetCodes)});
        SnapParameters p;
        p.SnapOnMagnets = 1;
        p.MaxSnapDist = 1;
        Results r;
        const MagnetRecord moving = Magnet({0.2f, 0.5f, 0.5f}, c.moving, movingCodes);
        const D3DXMATRIX world = At(1);
        Object_* const targets[] = {target};
        ASSERT_EQ(ObjectSnapTest(nullptr, nullptr, &world, 1, &moving, TRUE, targets, 1, &p, nullptr,
                                 &r.matrices, &r.objects),
                  S_OK);
        ASSERT_EQ(r.matrices.Size(), c.pairs ? 1u : 0u) << c.moving << " " << c.target << " " << c.movingCode;
        if (c.pairs) ExpectTranslation(r.matrices.At(0), {-0.7f, 0, 0});
    }
    // A record that counts type codes but carries none pairs with nothing.
    std::vector<uint32_t> codes{7};
    Object_* target = MagnetCube(At(0), {Magnet({0.5f, 0.5f, 0.5f}, 0, codes)});
    MagnetRecord moving = Magnet({0.2f, 0.5f, 0.5f}, 0, codes);
    moving.indices = nullptr;
    SnapParameters p;
    p.SnapOnMagnets = 1;
    p.MaxSnapDist = 1;
    Results r;
    const D3DXMATRIX world = At(1);
    Object_* const targets[] = {target};
    ASSERT_EQ(ObjectSnapTest(nullptr, nullptr, &world, 1, &moving, TRUE, targets, 1, &p, nullptr, &r.matrices,
                             &r.objects),
              S_OK);
    EXPECT_EQ(r.matrices.Size(), 0u);
}

TEST_F(Snapping, AMagnetFartherAwayBeatsACornerByItsWeight) {
    std::vector<uint32_t> codes{3};
    // The target magnet sits on the target's face; the moving one in the moving cube's middle.
    Object_* target = MagnetCube(At(0), {Magnet({1.0f, 0.5f, 0.5f}, 0, codes)});
    SnapParameters p = Points(1.0f);
    p.SnapOnMagnets = 1;
    Results r;
    ASSERT_EQ(BoxSnap(At(1.5f), {target}, p, r, {Magnet({0.5f, 0.5f, 0.5f}, 0, codes)}), S_OK);
    ASSERT_GE(r.matrices.Size(), 2u);
    ExpectTranslation(r.matrices.At(0), {-1.0f, 0, 0}); // score 0.1
    ExpectTranslation(r.matrices.At(1), {-0.5f, 0, 0}); // a corner: score 0.25
}

TEST_F(Snapping, MagnetsWithDirectionsTurnTheMainDirectionOntoTheTargets) {
    std::vector<uint32_t> codes{5};
    const D3DXVECTOR3 up(0, 0, 1), side(1, 0, 0);
    Object_* target = MagnetCube(At(0), {Magnet({0.5f, 1.0f, 0.5f}, 0, codes, &up)});
    SnapParameters p;
    p.SnapOnMagnets = 1;
    p.MaxSnapDist = 2;
    Results r;
    const MagnetRecord moving = Magnet({0.5f, 0.0f, 0.5f}, 0, codes, &side);
    const D3DXMATRIX world = At(0, 1.5f);
    Object_* const targets[] = {target};
    ASSERT_EQ(ObjectSnapTest(nullptr, nullptr, &world, 1, &moving, TRUE, targets, 1, &p, nullptr, &r.matrices,
                             &r.objects),
              S_OK);
    ASSERT_EQ(r.matrices.Size(), 1u);
    const D3DXMATRIX placed = world * r.matrices.At(0);
    D3DXVECTOR3 point, direction;
    const D3DXVECTOR3 local(0.5f, 0, 0.5f);
    D3DXVec3TransformCoord(&point, &local, &placed);
    D3DXVec3TransformNormal(&direction, &side, &placed);
    EXPECT_NEAR(point.x, 0.5f, 1e-5f);
    EXPECT_NEAR(point.y, 1.0f, 1e-5f);
    EXPECT_NEAR(point.z, 0.5f, 1e-5f);
    EXPECT_NEAR(direction.x, 0, 1e-5f);
    EXPECT_NEAR(direction.y, 0, 1e-5f);
    EXPECT_NEAR(direction.z, 1, 1e-5f);
}

TEST_F(Snapping, MagnetDirectionsThatSpanNoFrameStillBringThePointsTogether) {
    // Second directions along the main ones (on one side or both), and a main direction of length
    // 0: the moving magnet still lands on the target's, turned where a frame can be had.
    std::vector<uint32_t> codes{5};
    const D3DXVECTOR3 up(0, 0, 1), side(1, 0, 0), zero(0, 0, 0), y(0, 1, 0);
    const struct {
        D3DXVECTOR3 movingFirst, movingSecond, targetSecond;
        bool movingHasSecond, targetHasSecond, turns;
    } cases[] = {
        {side, side * 2, y, true, true, true},
        {side, y, up * 3, true, true, true},
        {side, side, zero, true, false, true},
        {zero, y, y, true, true, false},
    };
    for (const auto& c : cases) {
        MagnetRecord fixed = Magnet({0.5f, 1.0f, 0.5f}, 0, codes, &up);
        fixed.directions[1][0] = c.targetSecond.x;
        fixed.directions[1][1] = c.targetSecond.y;
        fixed.directions[1][2] = c.targetSecond.z;
        fixed.directionValid[1] = c.targetHasSecond;
        Object_* target = MagnetCube(At(0), {fixed});
        MagnetRecord moving = Magnet({0.5f, 0.0f, 0.5f}, 0, codes, &c.movingFirst);
        moving.directions[1][0] = c.movingSecond.x;
        moving.directions[1][1] = c.movingSecond.y;
        moving.directions[1][2] = c.movingSecond.z;
        moving.directionValid[1] = c.movingHasSecond;
        SnapParameters p;
        p.SnapOnMagnets = 1;
        p.MaxSnapDist = 2;
        Results r;
        const D3DXMATRIX world = At(0, 1.5f);
        Object_* const targets[] = {target};
        ASSERT_EQ(ObjectSnapTest(nullptr, nullptr, &world, 1, &moving, TRUE, targets, 1, &p, nullptr,
                                 &r.matrices, &r.objects),
                  S_OK);
        ASSERT_EQ(r.matrices.Size(), 1u);
        const D3DXMATRIX placed = world * r.matrices.At(0);
        D3DXVECTOR3 point, direction;
        const D3DXVECTOR3 local(0.5f, 0, 0.5f);
        D3DXVec3TransformCoord(&point, &local, &placed);
        D3DXVec3TransformNormal(&direction, &side, &placed);
        EXPECT_NEAR(point.x, 0.5f, 1e-5f);
        EXPECT_NEAR(point.y, 1.0f, 1e-5f);
        EXPECT_NEAR(point.z, 0.5f, 1e-5f);
        if (c.turns) {
            EXPECT_NEAR(direction.z, 1, 1e-5f); // the main direction along the target's
        } else {
            ExpectTranslation(r.matrices.At(0), {0, -0.5f, 0});
        }
    }
}

TEST_F(Snapping, TheOverlapFilterRemovesSnapsThatSinkIntoATarget) {
    // The target's magnet at its centre pulls the moving cube fully into it; one on its face
    // beside it leaves a quarter overlapping.
    const struct {
        float magnetX, allowed;
        bool kept;
    } cases[] = {{0.5f, 0.5f, false},
                 {0.5f, 0.99f, true},
                 {0.5f, 1.0f, true},
                 {1.25f, 0.5f, true},
                 {1.25f, 0.2f, false}};
    for (const auto& c : cases) {
        std::vector<uint32_t> codes{1};
        Object_* target = MagnetCube(At(0), {Magnet({c.magnetX, 0.5f, 0.5f}, 0, codes, nullptr, true)});
        std::vector<uint32_t> movingCodes{1};
        const MagnetRecord movingMagnet = Magnet({0.5f, 0.5f, 0.5f}, 0, movingCodes);
        Object_* moving = MagnetCube(At(1.5f), {movingMagnet});
        SnapParameters p;
        p.SnapOnMagnets = 1;
        p.SnapOnAreas = 0; // magnet snaps only
        p.MaxSnapDist = 2;
        p.MaxBBVolIntersect = c.allowed;
        Results r;
        Object_* const targets[] = {target};
        ASSERT_EQ(ObjectSnapTestForObject(moving, targets, 1, &p, &r.matrices, &r.objects), S_OK);
        EXPECT_EQ(r.matrices.Size(), c.kept ? 1u : 0u) << c.magnetX << " " << c.allowed;
        // The moving object's own box is as it was.
        D3DXVECTOR3 lo, hi;
        moving->GetWorldBoundingBox(&lo, &hi);
        EXPECT_FLOAT_EQ(lo.x, 1.5f);
        EXPECT_FLOAT_EQ(hi.x, 2.5f);
    }
}

TEST_F(Snapping, ATurnedCubeIsTurnedBackOntoTheTargetsAxes) {
    Object_* target = Cube(0);
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, 0.17f);
    const D3DXMATRIX world = turn * At(1.3f);
    SnapParameters p = Points();
    p.MaxRotAngle = 1.5707964f;
    Results r;
    ASSERT_EQ(BoxSnap(world, {target}, p, r), S_OK);
    ASSERT_GT(r.matrices.Size(), 0u);
    const D3DXMATRIX placed = world * r.matrices.At(0);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const float v = std::fabs(placed.m[row][col]);
            EXPECT_TRUE(v < 1e-4f || std::fabs(v - 1) < 1e-4f)
                << row << "," << col << " " << placed.m[row][col];
        }
    // Without rotation allowed the turn stays.
    p.MaxRotAngle = 0;
    ASSERT_EQ(BoxSnap(world, {target}, p, r), S_OK);
    ASSERT_GT(r.matrices.Size(), 0u);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(r.matrices.At(0).m[row][col], row == col ? 1.0f : 0.0f);
}

TEST_F(Snapping, SnapAreasComeFromPlanarPartsOfTheType) {
    // The cube's top two triangles (faces 2 and 3 of the +z quad) as a planar part of type 0x3000,
    // the rest as an ordinary part.
    ModelPartEntry rest = Part(0, 2), top = Part(2, 2), sides = Part(4, 8);
    top.hasCullingPlane = 1;
    top.cullingPlane = {0, 0, 2, -2}; // z = 1, not normalised
    top.typeWord = kSnapAreaPartType | 0x5;
    Model_* model = UnitCubeModel({rest, top, sides});
    Object_* object = Place(model, At(3));
    ASSERT_EQ(ObjectBuildSnapAreas(object, kSnapAreaPartType), S_OK);
    ASSERT_EQ(object->namedEntryCount, 1u);
    const PolygonWithHoles& area = object->namedEntries[0];
    ASSERT_EQ(area.loopCount, 1u);
    ASSERT_EQ(area.loopSizes[0], 4u);
    // The rectangle's corners, carried back by the placement, are the top face's corners.
    const D3DXMATRIX& placement = object->namedEntryMatrices[0];
    D3DXVECTOR3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (int k = 0; k < 4; ++k) {
        const D3DXVECTOR3 local(area.points[k].x, area.points[k].y, 0);
        D3DXVECTOR3 q;
        D3DXVec3TransformCoord(&q, &local, &placement);
        EXPECT_NEAR(q.z, 1, 1e-5f);
        D3DXVec3Minimize(&lo, &lo, &q);
        D3DXVec3Maximize(&hi, &hi, &q);
    }
    EXPECT_NEAR(lo.x, 0, 1e-5f);
    EXPECT_NEAR(hi.x, 1, 1e-5f);
    EXPECT_NEAR(lo.y, 0, 1e-5f);
    EXPECT_NEAR(hi.y, 1, 1e-5f);

    // Another type builds none, and the old list goes.
    ASSERT_EQ(ObjectBuildSnapAreas(object, 0x2000), S_OK);
    EXPECT_EQ(object->namedEntryCount, 0u);
    EXPECT_EQ(ObjectBuildSnapAreas(nullptr, kSnapAreaPartType), E_INVALIDARG);
}

TEST_F(Snapping, ACornerSnapsOntoASnapArea) {
    // A level area 0.1 above the target cube, reaching beyond it; the moving cube's bottom corners
    // hover 0.1 above the area, nearer than above the cube's top face.
    Object_* target = Cube(0);
    const PolygonPoint square[] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    uint32_t size = 4;
    PolygonWithHoles area{};
    area.points = const_cast<PolygonPoint*>(square);
    area.loopCount = 1;
    area.loopSizes = &size;
    const D3DXMATRIX placement = At(0, 0, 1.1f);
    target->SetNamedEntries(&area, &placement, 1);
    SnapParameters p;
    p.turnBackToWall = 0;
    p.MaxRotAngle = 0;
    Results r;
    ASSERT_EQ(BoxSnap(At(0.5f, 0, 1.2f), {target}, p, r), S_OK);
    ASSERT_GT(r.matrices.Size(), 0u);
    ExpectTranslation(r.matrices.At(0), {0, 0, -0.1f});
}

TEST_F(Snapping, TheBackTurnsTowardsANearbyWall) {
    // The target cube at x = 2 with an upright area 0.1 before its face, facing the moving cube or
    // facing away; the moving cube 0.2 before the area (its box from 0.7 to 1.7 on x, 0 to 1 on
    // y), turned about z so that its back (+y) faces away from the wall, along it or already
    // towards it.
    const struct {
        bool facing;
        float degrees;
        D3DXVECTOR3 at;
    } cases[] = {{false, 0, {0.7f, 0, 0}},   {false, 90, {1.7f, 0, 0}}, {false, 180, {1.7f, 1, 0}},
                 {false, -90, {0.7f, 1, 0}}, {true, 0, {0.7f, 0, 0}},   {true, 90, {1.7f, 0, 0}},
                 {true, 180, {1.7f, 1, 0}},  {true, -90, {0.7f, 1, 0}}};
    for (const auto& c : cases) {
        Object_* target = WallCube(c.facing);
        D3DXMATRIX world;
        D3DXMatrixRotationZ(&world, D3DXToRadian(c.degrees));
        world = world * At(c.at.x, c.at.y, c.at.z);
        SnapParameters p;
        Results r;
        ASSERT_EQ(BoxSnap(world, {target}, p, r), S_OK);
        ASSERT_GT(r.matrices.Size(), 0u) << c.facing << " " << c.degrees;
        const D3DXMATRIX placed = world * r.matrices.At(0);
        D3DXVECTOR3 back, centre;
        const D3DXVECTOR3 y(0, 1, 0), middle(0.5f, 0.5f, 0.5f);
        D3DXVec3TransformNormal(&back, &y, &placed);
        D3DXVec3TransformCoord(&centre, &middle, &placed);
        EXPECT_NEAR(back.x, 1, 1e-5f) << c.facing << " " << c.degrees;
        EXPECT_NEAR(back.y, 0, 1e-5f) << c.facing << " " << c.degrees;
        EXPECT_NEAR(back.z, 0, 1e-5f) << c.facing << " " << c.degrees;
        // Against the wall, turned in place: the cube does not slide along the wall.
        EXPECT_NEAR(centre.x, 1.4f, 1e-5f) << c.facing << " " << c.degrees;
        EXPECT_NEAR(centre.y, 0.5f, 1e-5f) << c.facing << " " << c.degrees;
        EXPECT_NEAR(centre.z, 0.5f, 1e-5f) << c.facing << " " << c.degrees;
    }
}

TEST_F(Snapping, ATiltedCubeTurnsStraightAndLandsFlatOnTheWall) {
    // Turning back to a wall also straightens the cube: its face then lies on the wall, neither
    // in it nor before it.
    for (const bool facing : {false, true})
        for (const float degrees : {-10.0f, 5.0f, 20.0f}) {
            Object_* target = WallCube(facing);
            D3DXMATRIX world;
            D3DXMatrixRotationZ(&world, D3DXToRadian(degrees));
            world = world * At(0.6f);
            SnapParameters p;
            Results r;
            ASSERT_EQ(BoxSnap(world, {target}, p, r), S_OK);
            ASSERT_GT(r.matrices.Size(), 0u);
            const D3DXMATRIX placed = world * r.matrices.At(0);
            float right = -1e9f;
            for (int i = 0; i < 8; ++i) {
                const D3DXVECTOR3 corner(static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1),
                                         static_cast<float>((i >> 2) & 1));
                D3DXVECTOR3 q;
                D3DXVec3TransformCoord(&q, &corner, &placed);
                right = std::max(right, q.x);
            }
            D3DXVECTOR3 back;
            const D3DXVECTOR3 y(0, 1, 0);
            D3DXVec3TransformNormal(&back, &y, &placed);
            EXPECT_NEAR(back.x, 1, 1e-5f) << facing << " " << degrees;
            EXPECT_NEAR(right, 1.9f, 1e-5f) << facing << " " << degrees;
        }
}

TEST_F(Snapping, AMagnetOfTypeZeroSticksToAWallFacingIt) {
    Object_* target = WallCube();
    std::vector<uint32_t> zero{0};
    const D3DXVECTOR3 outwards(-1, 0, 0);
    const MagnetRecord magnet = Magnet({0.7f, 0.5f, 0.5f}, 1, zero, &outwards);
    SnapParameters p;
    p.SnapOnMagnets = 1;
    Results r;
    const D3DXMATRIX world = At(1);
    Object_* const targets[] = {target};
    ASSERT_EQ(ObjectSnapTest(nullptr, nullptr, &world, 1, &magnet, TRUE, targets, 1, &p, nullptr, &r.matrices,
                             &r.objects),
              S_OK);
    ASSERT_EQ(r.matrices.Size(), 1u);
    const D3DXMATRIX placed = world * r.matrices.At(0);
    D3DXVECTOR3 point, direction;
    const D3DXVECTOR3 local(0.7f, 0.5f, 0.5f);
    D3DXVec3TransformCoord(&point, &local, &placed);
    D3DXVec3TransformNormal(&direction, &outwards, &placed);
    EXPECT_NEAR(point.x, 1.9f, 1e-5f); // on the wall
    EXPECT_NEAR(point.y, 0.5f, 1e-5f);
    EXPECT_NEAR(point.z, 0.5f, 1e-5f);
    EXPECT_NEAR(direction.x, 1, 1e-5f); // along the wall's normal
    // Magnets of other types ignore walls.
    std::vector<uint32_t> three{3};
    const MagnetRecord typed = Magnet({0.7f, 0.5f, 0.5f}, 1, three, &outwards);
    ASSERT_EQ(ObjectSnapTest(nullptr, nullptr, &world, 1, &typed, TRUE, targets, 1, &p, nullptr, &r.matrices,
                             &r.objects),
              S_OK);
    EXPECT_EQ(r.matrices.Size(), 0u);
}

TEST_F(Snapping, AMagnetWithALineDirectionPullsOntoTheLine) {
    std::vector<uint32_t> codes{2};
    MagnetRecord line = Magnet({0.5f, 0.5f, 1.0f}, 0, codes);
    line.directions[2][2] = 3; // along z, normalised when placed
    line.directionValid[2] = 1;
    Object_* target = MagnetCube(At(0), {line});
    SnapParameters p;
    p.SnapOnMagnets = 1;
    const struct {
        float z;
        bool onLine;
    } cases[] = {{3.0f, true}, {6.0f, true}, {6.2f, false}};
    for (const auto& c : cases) {
        Results r;
        const MagnetRecord moving = Magnet({0.5f, 0.8f, c.z}, 0, codes);
        const D3DXMATRIX world = At(0);
        Object_* const targets[] = {target};
        ASSERT_EQ(ObjectSnapTest(nullptr, nullptr, &world, 1, &moving, TRUE, targets, 1, &p, nullptr,
                                 &r.matrices, &r.objects),
                  S_OK);
        ASSERT_EQ(r.matrices.Size(), c.onLine ? 1u : 0u) << c.z; // the line ends 5 from the point
        if (c.onLine) ExpectTranslation(r.matrices.At(0), {0, -0.3f, 0});
    }
}

// --- Distances along a ray

TEST_F(Snapping, DistanceAlongARayToTheNextObject) {
    Object_* moving = Cube(0);
    const struct {
        float x, y;
        D3DXVECTOR3 direction;
        float expected, tolerance;
    } cases[] = {
        {2, 0, {1, 0, 0}, 1.0f, 0.02f},             // centres 2 apart
        {2, 0, {5, 0, 0}, 1.0f, 0.02f},             // any length of direction
        {1, 0, {1, 0, 0}, 0.0f, 1e-6f},             // touching
        {-2, 0, {1, 0, 0}, kNoObstacleDistance, 0}, // behind
        {2, 3, {1, 0, 0}, kNoObstacleDistance, 0},  // beside the path
        {0.3f, 1.5f, {0, 1, 0}, 0.5f, 0.02f},       // partly in the path
        {2, 0, {0, 0, 0}, kNoObstacleDistance, 0},  // no direction
        {2, 0, {NAN, 0, 0}, kNoObstacleDistance, 0},
        {2, 0, {INFINITY, 0, 0}, kNoObstacleDistance, 0},
    };
    for (const auto& c : cases) {
        Object_* other = Cube(c.x, c.y);
        float distance = -1;
        ASSERT_EQ(GetObjectDistanceAlongRay(moving, &other, 1, &c.direction, &distance), S_OK);
        if (c.tolerance == 0)
            EXPECT_EQ(distance, c.expected) << c.x << " " << c.y;
        else
            EXPECT_NEAR(distance, c.expected, c.tolerance) << c.x << " " << c.y;
    }
    // A gap of 1e-5 is a gap, however small.
    Object_* near = Cube(1.00001f);
    float gap = -1;
    const D3DXVECTOR3 x(1, 0, 0);
    ASSERT_EQ(GetObjectDistanceAlongRay(moving, &near, 1, &x, &gap), S_OK);
    EXPECT_GT(gap, 1e-6f);
    EXPECT_LT(gap, 1e-4f);
}

TEST_F(Snapping, TheNearestOfSeveralObstaclesCountsAndObstaclesBehindDrop) {
    Object_* moving = Cube(0);
    std::vector<Object_*> others{Cube(-3), Cube(4), Cube(2.5f), Cube(-1.5f)};
    const D3DXVECTOR3 x(1, 0, 0);
    float distance = -1;
    ASSERT_EQ(
        GetObjectDistanceAlongRay(moving, others.data(), static_cast<UINT>(others.size()), &x, &distance),
        S_OK);
    EXPECT_NEAR(distance, 1.5f, 0.02f);
    EXPECT_EQ(GetObjectDistanceAlongRay(nullptr, others.data(), 1, &x, &distance), E_INVALIDARG);
    EXPECT_EQ(GetObjectDistanceAlongRay(moving, nullptr, 1, &x, &distance), E_INVALIDARG);
    EXPECT_EQ(GetObjectDistanceAlongRay(moving, others.data(), 0, &x, &distance), E_INVALIDARG);
    EXPECT_EQ(GetObjectDistanceAlongRay(moving, others.data(), 1, nullptr, &distance), E_INVALIDARG);
    EXPECT_EQ(GetObjectDistanceAlongRay(moving, others.data(), 1, &x, nullptr), E_INVALIDARG);
}

} // namespace
