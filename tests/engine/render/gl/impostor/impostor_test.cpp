// Impostors on the OpenGL back end: the atlas of 40 views of a model, its cells and transparent
// background, the scene pass drawing large groups of small objects from one shared atlas, and the
// material setters that release it.
#include "engine/render/impostors.h"
#include "engine/scene/model_api.h"
#include "platform/d3d9/policy.h"
#include "tests/engine/render/gl/scene_fixture.h"

#include <cmath>
#include <numbers>

namespace {

class Impostors : public wq5test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Wider than the atlas views, so that no device is resized while the atlas is made.
        OpenWindow(256, 256);
    }
    // A tower: a 12-sided prism of radius 0.5 and height 1.6 (48 triangles), its sides red and
    // its top green, so that the views from the side and from above differ.
    Model_* Tower() {
        constexpr int kSides = 12;
        std::vector<D3DXVECTOR3> p;
        std::vector<uint32_t> t;
        for (int i = 0; i < kSides; ++i) {
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
            p.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), 0});
            p.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), 1.6f});
        }
        for (uint32_t i = 0; i < kSides; ++i) {
            const uint32_t a = 2 * i, b = 2 * ((i + 1) % kSides);
            t.insert(t.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
        const auto bottom = static_cast<uint32_t>(p.size());
        p.push_back({0, 0, 0});
        const auto top = static_cast<uint32_t>(p.size());
        p.push_back({0, 0, 1.6f});
        for (uint32_t i = 0; i < kSides; ++i) {
            const uint32_t a = 2 * i, b = 2 * ((i + 1) % kSides);
            t.insert(t.end(), {bottom, b, a});
        }
        for (uint32_t i = 0; i < kSides; ++i) {
            const uint32_t a = 2 * i + 1, b = 2 * ((i + 1) % kSides) + 1;
            t.insert(t.end(), {top, a, b});
        }
        Material_* red = Plain(0.9f, 0.2f, 0.1f);
        Material_* green = Plain(0.1f, 0.9f, 0.2f);
        return Keep(wq5test::BuildModel(
            wq5test::ShortVertices(p), t,
            {wq5test::Part(0, 2 * kSides + kSides, red), wq5test::Part(3 * kSides, kSides, green)}));
    }
    // count towers on a grid in the plane z = 0, 3 units apart, centred on the origin.
    std::vector<Object_*> Field(Model_* model, int count) {
        std::vector<Object_*> field;
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        for (int i = 0; i < count; ++i) {
            D3DXMATRIX at;
            D3DXMatrixTranslation(&at, 3.0f * static_cast<float>(i % side - side / 2),
                                  3.0f * static_cast<float>(i / side - side / 2), 0);
            field.push_back(Place(model, &at));
        }
        return field;
    }
    wq5test::Picture Atlas(Object_* object) {
        wq5test::Picture p;
        IDirect3DTexture9* texture =
            object->impostorAtlas ? object->impostorAtlas->DefaultTexture() : nullptr;
        D3DLOCKED_RECT locked{};
        if (!texture || FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return p;
        p.width = kImpostorAtlasWidth;
        p.height = kImpostorAtlasHeight;
        for (UINT y = 0; y < p.height; ++y) {
            const auto* row = static_cast<const D3DCOLOR*>(
                static_cast<const void*>(static_cast<const BYTE*>(locked.pBits) + size_t{y} * locked.Pitch));
            p.pixels.insert(p.pixels.end(), row, row + p.width);
        }
        texture->UnlockRect(0);
        return p;
    }
};

TEST(ImpostorCells, DirectionsPickColumnsAndRows) {
    struct Case {
        D3DXVECTOR3 towardsEye;
        int column; // modulo 8
        int row;
    };
    for (const Case& c :
         {Case{{-1, 0, 0}, 0, 2}, Case{{1, 0, 0}, 4, 2}, Case{{0, 1, 0}, 6, 2}, Case{{0, -1, 0}, 2, 2},
          Case{{0, 0, 1}, 4, 4}, Case{{1, 0, -1}, 4, 1}, Case{{0.001f, 0, -1}, 4, 0}}) {
        int column = -1, row = -1;
        ImpostorCellFor(c.towardsEye, &column, &row);
        EXPECT_EQ(column % kImpostorColumns, c.column) << c.towardsEye.x << " " << c.towardsEye.y;
        EXPECT_EQ(row, c.row) << c.towardsEye.z;
    }
    const RECT first = ImpostorCell(0, 0), last = ImpostorCell(7, 4);
    EXPECT_EQ(first.right - first.left, 64);
    EXPECT_EQ(first.bottom - first.top, 51);
    EXPECT_EQ(last.left, 448);
    EXPECT_EQ(last.top, 205); // trunc(4 x 51.2 + 0.5)
    EXPECT_LE(last.bottom, 256);
}

TEST_F(Impostors, TheAtlasHolds40ViewsOnATransparentBackground) {
    if (IsSkipped()) return;
    Object_* tower = Place(Tower());
    platform::d3d9::EnableCallLog(true);
    platform::d3d9::ClearCallLog(device);
    tower->BuildImpostor(0);
    const size_t scenes = platform::d3d9::CallLogText(device, {"BeginScene"}).size();
    platform::d3d9::EnableCallLog(false);
    EXPECT_EQ(scenes, 40u) << "one RenderSingleObject per view";
    ASSERT_NE(tower->impostorAtlas, nullptr);
    EXPECT_EQ(tower->impostorFlags, 0);
    const wq5test::Picture atlas = Atlas(tower);
    ASSERT_EQ(atlas.width, kImpostorAtlasWidth);
    atlas.Save("impostor_atlas.png", 2);

    // Outside the model every texel is transparent black; inside the model opaque.
    size_t opaque = 0;
    for (const D3DCOLOR c : atlas.pixels) {
        const BYTE alpha = c >> 24;
        if (alpha == 0)
            EXPECT_EQ(c & 0xFFFFFF, 0u);
        else
            ++opaque;
    }
    EXPECT_GT(opaque, 40u * 300);
    for (int c = 0; c < kImpostorColumns; ++c)
        for (int r = 0; r < kImpostorRows; ++r) {
            const RECT cell = ImpostorCell(c, r);
            EXPECT_EQ(atlas.At(cell.left, cell.top) >> 24, 0u) << c << ", " << r;
            const D3DCOLOR middle = atlas.At((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
            EXPECT_EQ(middle >> 24, 0xFFu) << c << ", " << r;
        }
    // From the side the tower shows its red walls, from above its green top.
    const RECT side = ImpostorCell(0, 2), plan = ImpostorCell(0, 4);
    const D3DCOLOR wall = atlas.At((side.left + side.right) / 2, (side.top + side.bottom) / 2);
    const D3DCOLOR roof = atlas.At((plan.left + plan.right) / 2, (plan.top + plan.bottom) / 2);
    EXPECT_GT((wall >> 16) & 0xFF, (wall >> 8) & 0xFF);
    EXPECT_GT((roof >> 8) & 0xFF, (roof >> 16) & 0xFF);

    // A material change releases it.
    ASSERT_EQ(ObjectSetAllMaterials(tower, Plain(0.2f, 0.2f, 0.9f)), S_OK);
    EXPECT_EQ(tower->impostorAtlas, nullptr);
    EXPECT_EQ(ObjectSetAllMaterials(nullptr, Plain(1, 1, 1)), E_INVALIDARG);
    EXPECT_EQ(ObjectSetAllMaterials(tower, nullptr), E_INVALIDARG);
}

TEST_F(Impostors, LargeGroupsOfSmallObjectsDrawFromOneAtlas) {
    if (IsSkipped()) return;
    Model_* tower = Tower();
    LookAt({0, -45, 25}, {0, 0, 0}, 0.6f, 1.0f, 400.0f);
    request.flags = 1;
    Directional({0.4f, 0.6f, -1});

    // 63 objects: drawn in full.
    const std::vector<Object_*> few = Field(tower, 63);
    request.impostorSize = 1000;
    Render(few);
    for (Object_* o : few)
        EXPECT_EQ(o->impostorAtlas, nullptr);

    // 64: every one shares the atlas one of them made.
    ReleaseScene();
    tower = Tower();
    Directional({0.4f, 0.6f, -1});
    const std::vector<Object_*> field = Field(tower, 64);
    request.impostorSize = 0;
    const wq5test::Picture full = Render(field);
    request.impostorSize = 1000;
    const wq5test::Picture impostors = Render(field);
    full.Save("impostor_field_full.png");
    impostors.Save("impostor_field_impostors.png");
    Texture_* shared = field.front()->impostorAtlas;
    ASSERT_NE(shared, nullptr);
    for (Object_* o : field) {
        EXPECT_EQ(o->impostorAtlas, shared);
        EXPECT_EQ(o->impostorFlags, 1);
    }
    // The same silhouettes: coverage differs in under 3 % of the pixels.
    const auto drawn = [](D3DCOLOR c) { return (c & 0xFFFFFF) != (wq5test::kDefaultBackground & 0xFFFFFF); };
    const std::vector<bool> a = full.Mask(drawn), b = impostors.Mask(drawn);
    size_t differ = 0, covered = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i];
        covered += a[i];
    }
    EXPECT_GT(covered, 500u);
    EXPECT_LT(static_cast<double>(differ) / static_cast<double>(a.size()), 0.03);

    // A second picture reuses the atlas.
    Render(field);
    EXPECT_EQ(field.front()->impostorAtlas, shared);
}

} // namespace
