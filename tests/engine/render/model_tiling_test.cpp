// Texture-space tiling: which cells a triangle covers, the placements' frames, the normalised
// tiling model, the animated texture transform on the test clock and the placement cap.
#include "engine/render/model_tiling.h"

#include "engine/render/all_globals.h"
#include "engine/scene/material.h"
#include "engine/scene/texture_effects.h"
#include "platform/testing/seams.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/released_ptr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace {

class Tiling : public wq5test::EngineTest {
protected:
    // One triangle in the plane z = 0 with the given texture coordinates at its corners.
    Model_* Triangle(const D3DXVECTOR2 (&t)[3]) {
        const std::vector<ShortVertex> v{
            {{0, 0, 0}, t[0].x, t[0].y}, {{4, 0, 0}, t[1].x, t[1].y}, {{0, 4, 0}, t[2].x, t[2].y}};
        return Keep(wq5test::BuildModel(v, {0, 1, 2}));
    }
    // A 2 x 1 x 0.5 box from (1, 1, 1), the piece to tile with.
    Model_* Brick() {
        std::vector<D3DXVECTOR3> corners;
        for (const D3DXVECTOR3& c : wq5test::CubeCorners())
            corners.push_back({c.x < 0 ? 1.0f : 3.0f, c.y < 0 ? 1.0f : 2.0f, c.z < 0 ? 1.0f : 1.5f});
        return Keep(wq5test::BuildModel(wq5test::ShortVertices(corners), wq5test::CubeTriangles()));
    }
    Model_* Keep(Model_* m) {
        models.emplace_back(m);
        return m;
    }
    // The cells (column, row) of the placements: where each placement's origin lies in texture
    // space, on the triangle's map from world space (x / 4 x span + start).
    InstanceList Tile(Model_* host, Material_& material, BYTE* animated = nullptr) {
        Object_* object = nullptr;
        EXPECT_EQ(CreateObject(host, &object, nullptr), S_OK);
        objects.emplace_back(object);
        InstanceList entries;
        EXPECT_EQ(TileModelOverPart(Brick(), host, object, 0, &material, &entries, animated), S_OK);
        return entries;
    }
    std::vector<wq5test::ModelPtr> models;
    std::vector<wq5test::ObjectPtr> objects;
};

TEST_F(Tiling, CellsOfATriangleAndTheirFrames) {
    Material_ material(1, 1, 1, 1, 0);
    // u over [0.2, 2.7] along x, v over [0, 1] along y: the triangle covers columns 0 to 2 of one
    // row (v runs 1 - v, so the row is row 0).
    const InstanceList entries = Tile(Triangle({{0.2f, 0}, {2.7f, 0}, {0.2f, 1}}), material);
    std::set<int> columns;
    for (const InstanceEntry& e : entries) {
        EXPECT_EQ(e.clippedPlacement, 1);
        // Origin O = W(j, 0): x = (j - 0.2) / 2.5 x 4, y = 4 (v = 0 there after the flip).
        const float column = e.world._41 / 4 * 2.5f + 0.2f;
        columns.insert(static_cast<int>(std::lround(column)));
        EXPECT_NEAR(e.world._42, 4.0f, 1e-4f) << "row 0 starts where v is 1";
        EXPECT_NEAR(e.world._11, 4 / 2.5f, 1e-4f) << "one cell along x";
        EXPECT_NEAR(e.world._22, -4.0f, 1e-4f) << "one cell along y, downwards";
        // The edge planes hold the triangle's inside.
        const D3DXVECTOR3 inside(1, 1, 0);
        for (const D3DXPLANE& plane : e.clipPlanes)
            EXPECT_GT(D3DXPlaneDotCoord(&plane, &inside), 0);
        EXPECT_FLOAT_EQ(e.textureMatrix._22, -1.0f);
        EXPECT_FLOAT_EQ(e.textureMatrix._32, 1.0f) << "the flip's move, in the third row";
    }
    EXPECT_EQ(columns, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(entries.size(), 3u);

    // Two corners with the same coordinates: nothing.
    EXPECT_TRUE(Tile(Triangle({{0.5f, 0.5f}, {0.5f, 0.5f}, {2, 3}}), material).empty());
    // Cells beside a thin diagonal triangle are left out.
    EXPECT_TRUE(CellOutsideTriangle(3, 1, {0, 0}, {3, 0}, {0, 3}));
    EXPECT_FALSE(CellOutsideTriangle(1, 1, {0, 0}, {3, 0}, {0, 3}));
    EXPECT_FALSE(CellOutsideTriangle(0, 0, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.5f, 0.6f})) << "inside one cell";
    EXPECT_TRUE(CellOutsideTriangle(2, 2, {3, 0}, {0, 0}, {0, 3})) << "clockwise";
}

TEST_F(Tiling, TheTilingModelIsNormalisedOnce) {
    Model_* brick = Brick();
    float ratio = 0;
    NormaliseTilingModel(brick, &ratio);
    EXPECT_FLOAT_EQ(ratio, 0.5f / 1.5f);
    D3DXVECTOR3 lo, hi;
    brick->GetBoundingBox(&lo, &hi);
    EXPECT_NEAR(lo.x, 0, 1e-5f);
    EXPECT_NEAR(hi.x, 1, 1e-5f);
    EXPECT_NEAR(hi.y, 1, 1e-5f);
    EXPECT_NEAR(hi.z, 0.5f / 1.5f, 1e-5f);
    NormaliseTilingModel(brick, &ratio);
    EXPECT_NEAR(ratio, 0.5f / 1.5f, 1e-5f) << "the z extent of a normalised model";
    brick->GetBoundingBox(&lo, &hi);
    EXPECT_NEAR(hi.x, 1, 1e-5f) << "not scaled again";

    D3DXVECTOR3 n;
    ASSERT_TRUE(EdgeInwardNormal({0, 0, 0}, {2, 0, 0}, {1, 3, 0}, &n));
    EXPECT_NEAR(n.y, 1, 1e-6f);
    EXPECT_FALSE(EdgeInwardNormal({1, 1, 1}, {1, 1, 1}, {0, 0, 0}, &n));
}

TEST_F(Tiling, PingPongTransformsRunOnTheTestClock) {
    platform::testing::SetTicks(10000);
    Material_ material(1, 1, 1, 1, 0);
    TextureLayer layer = IdentityTextureLayer(D3DTADDRESS_WRAP);
    layer.effectOn = 1;
    layer.effectIndex = kFloatingTexEffect;
    layer.effectParams[0] = 1; // floats along u by the phase
    layer.effectSpeed = 0.5f;
    layer.pingPong = 1;
    D3DXMATRIX at0 = TilingLayerMatrix(layer, 10000, 10000, nullptr);
    struct Sample {
        DWORD ms;
        float phase;
    };
    BYTE animated = 0;
    const float base = at0._31;
    // Phase 0 to 1 over the first two seconds, then back over the next two.
    for (const Sample s :
         {Sample{0, 0}, Sample{1000, 0.5f}, Sample{1900, 0.95f}, Sample{3000, 0.5f}, Sample{3900, 0.05f}}) {
        const D3DXMATRIX m = TilingLayerMatrix(layer, 10000, 10000 + s.ms, &animated);
        D3DXMATRIX expected;
        const float params[3] = {1, 0, 0};
        CurrentEngine()->texEffects[kFloatingTexEffect]->Compute(s.phase, params, layer.effectBytes,
                                                                 &expected);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(m[k], expected[k], 1e-4f) << s.ms << " ms, element " << k;
    }
    EXPECT_EQ(animated, 1);
    (void)base;

    // Placed with the material's colour layer, the entries carry the running transform and the
    // animated byte is set.
    material.layers[kColorLayer] = std::make_unique<TextureLayer>(layer);
    material.creationTime = 10000;
    platform::testing::SetTicks(11000);
    animated = 0;
    const InstanceList entries = Tile(Triangle({{0, 0}, {2, 0}, {0, 2}}), material, &animated);
    EXPECT_EQ(animated, 1);
    EXPECT_FALSE(entries.empty());
}

TEST_F(Tiling, TooManyCellsLeaveThePartUntiled) {
    Material_ material(1, 1, 1, 1, 0);
    Object_* object = nullptr;
    Model_* host = Triangle({{0, 0}, {1000, 0}, {0, 1000}});
    ASSERT_EQ(CreateObject(host, &object, nullptr), S_OK);
    objects.emplace_back(object);
    InstanceList entries;
    EXPECT_EQ(TileModelOverPart(Brick(), host, object, 0, &material, &entries, nullptr), S_FALSE);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(TileModelOverPart(Brick(), host, object, 1, &material, &entries, nullptr), E_FAIL);
}

} // namespace
