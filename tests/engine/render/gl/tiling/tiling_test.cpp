// A wall of bricks on the OpenGL back end: the wall's material carries a brick as tiling model,
// and the scene pass draws one brick per texture cell of the wall, cut at its edges.
#include "engine/render/model_tiling.h"
#include "tests/engine/render/gl/scene_fixture.h"

namespace {

class TilingPixels : public wq5test::SceneFixture {};

TEST_F(TilingPixels, AWallOfBricks) {
    if (IsSkipped()) return;
    OpenWindow(256, 256);
    LookAt({-3, -9, 4}, {2, 0, 1.5f}, 0.7f);
    Directional({0.5f, 1, -0.6f});

    // A brick of 0.9 x 0.8 on a thin mortar plate that fills the cell.
    std::vector<D3DXVECTOR3> corners;
    std::vector<uint32_t> triangles;
    auto box = [&](D3DXVECTOR3 lo, D3DXVECTOR3 hi) {
        const auto base = static_cast<uint32_t>(corners.size());
        for (const D3DXVECTOR3& c : wq5test::CubeCorners())
            corners.push_back({c.x < 0 ? lo.x : hi.x, c.y < 0 ? lo.y : hi.y, c.z < 0 ? lo.z : hi.z});
        for (uint32_t t : wq5test::CubeTriangles())
            triangles.push_back(base + t);
    };
    box({0.05f, 0.1f, 0}, {0.95f, 0.9f, 0.3f});
    box({0, 0, 0}, {1, 1, 0.02f});
    Model_* brick = Keep(wq5test::BuildModel(wq5test::ShortVertices(corners), triangles));

    Material_* clay = Plain(0.75f, 0.3f, 0.2f);
    brick->AddRef();
    clay->attachedModel = brick;
    // A wall facing -y, 4 x 3 units, its texture repeating once per unit across and twice per unit
    // up (bricks of 1 x 0.5), half a cell cut off at the top.
    const std::vector<ShortVertex> wall{
        {{0, 0, 0}, 0, 0}, {{4, 0, 0}, 4, 0}, {{4, 0, 2.75f}, 4, 5.5f}, {{0, 0, 2.75f}, 0, 5.5f}};
    Model_* host = Keep(wq5test::BuildModel(wall, {0, 1, 2, 0, 2, 3}, {wq5test::Part(0, 2, clay)}));
    Object_* object = Place(host);

    request.flags = 0;
    const wq5test::Picture tiled = Render({object});
    tiled.Save("tiling_brick_wall.png");
    request.flags = kRenderNoModelTiling;
    const wq5test::Picture plain = Render({object});
    plain.Save("tiling_brick_wall_untiled.png");

    // The bricks stand out of the wall: the tiled picture differs from the flat one, and more
    // pixels are covered (the bricks' tops and sides).
    const auto drawn = [](D3DCOLOR c) { return (c & 0xFFFFFF) != (wq5test::kDefaultBackground & 0xFFFFFF); };
    size_t tiledCount = 0, plainCount = 0, differ = 0;
    for (size_t i = 0; i < tiled.pixels.size(); ++i) {
        tiledCount += drawn(tiled.pixels[i]);
        plainCount += drawn(plain.pixels[i]);
        differ += tiled.pixels[i] != plain.pixels[i];
    }
    EXPECT_GT(plainCount, 2000u);
    EXPECT_GE(tiledCount, plainCount);
    EXPECT_GT(differ, plainCount / 4);
}

} // namespace
