#include "engine/render/texture_group.h"

#include "tests/engine/scene/texture_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TextureGroups : public wq5test::EngineTest {
protected:
    void TearDown() override {
        SetTextureGroupServices({});
        EngineTest::TearDown();
    }
};

D3DCOLORVALUE Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            1.0f};
}

// The viewer's default sky.
TextureGroupDesc SkyDesc() {
    TextureGroupDesc d{};
    d.kind = kTextureGroupSky;
    d.colors[0] = Rgb(26, 102, 255);
    d.colors[1] = Rgb(202, 218, 251);
    d.colors[2] = Rgb(21, 74, 0);
    d.colors[3] = Rgb(60, 214, 0);
    d.stretch = 1;
    return d;
}

TEST_F(TextureGroups, SkyGradientRunsFromZenithToNadir) {
    const TextureGroupDesc desc = SkyDesc();
    const std::vector<D3DCOLOR> pixels = SkyGradientPixels(desc.colors);
    ASSERT_EQ(pixels.size(), 512u);
    EXPECT_EQ(pixels[0], 0xFF1A66FFu);   // 26, 102, 255
    EXPECT_EQ(pixels[255], 0xFFCADAFBu); // 202, 218, 251
    EXPECT_EQ(pixels[256], 0xFF154A00u); // 21, 74, 0
    EXPECT_EQ(pixels[511], 0xFF3CD600u); // 60, 214, 0
    for (D3DCOLOR p : pixels)
        EXPECT_EQ(p >> 24, 0xFFu);

    TextureGroup* group = nullptr;
    ASSERT_EQ(CreateTextureGroup(&desc, &group), S_OK);
    EXPECT_EQ(group->packedColor, 0xFF1A66FFu);
    ASSERT_EQ(group->desc.textureCount, 1u);
    ASSERT_EQ(group->desc.textures, group->textures.data());
    Texture_* gradient = group->textures[0];
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->refCount, 1) << "the group's reference only";
    const D3DSURFACE_DESC level = wq5test::LevelDesc(gradient);
    EXPECT_EQ(level.Width, 1u);
    EXPECT_EQ(level.Height, 512u);
    EXPECT_EQ(level.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(gradient->DefaultTexture()->GetLevelCount(), 1u);
    EXPECT_EQ(wq5test::Texels32(gradient), pixels) << "black stays opaque: no colour key";
    EXPECT_EQ(ReleaseTextureGroup(&group), S_OK);
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(ReleaseTextureGroup(&group), S_OK);
    EXPECT_EQ(ReleaseTextureGroup(nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateTextureGroup(&desc, nullptr), E_INVALIDARG);

    // Channels beyond the range are clamped.
    D3DCOLORVALUE bright[4] = {{2, -1, 0.5f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    EXPECT_EQ(SkyGradientPixels(bright)[0], 0xFFFF007Fu);
}

TEST_F(TextureGroups, KindsKeepTheTexturesTheyUse) {
    std::vector<wq5test::TexturePtr> owned;
    std::vector<Texture_*> given;
    for (int i = 0; i < 8; ++i) {
        Texture_* t = nullptr;
        ASSERT_EQ(CreateColorTexture(RGB(i, 0, 0), &t, nullptr), S_OK);
        owned.emplace_back(t);
        given.push_back(t);
    }
    struct Case {
        int32_t kind;
        uint32_t count;
        int32_t normalised;
        uint32_t kept;
        bool gradient;
    };
    const Case cases[] = {
        {0, 3, 0, 0, false}, {1000, 3, 0, 0, false}, {1, 3, 1, 1, true},        {1001, 3, 1, 1, true},
        {2, 3, 2, 1, false}, {3, 3, 3, 1, false},    {1002, 2, 1002, 1, false}, {1004, 2, 1004, 1, false},
        {4, 3, 4, 3, false}, {5, 8, 5, 6, false},    {5, 4, 5, 4, false},
    };
    for (const Case& k : cases) {
        TextureGroupDesc desc = SkyDesc();
        desc.kind = k.kind;
        desc.textureCount = k.count;
        desc.textures = given.data();
        TextureGroup* group = nullptr;
        ASSERT_EQ(CreateTextureGroup(&desc, &group), S_OK);
        EXPECT_EQ(group->desc.kind, k.normalised) << k.kind;
        EXPECT_EQ(group->desc.textureCount, k.kept) << k.kind;
        ASSERT_EQ(group->textures.size(), k.kept) << k.kind;
        for (uint32_t i = 0; i < k.kept; ++i) {
            if (k.gradient) {
                EXPECT_EQ(wq5test::LevelDesc(group->textures[i]).Height, kSkyGradientHeight);
            } else {
                EXPECT_EQ(group->textures[i], given[i]) << k.kind;
                EXPECT_EQ(given[i]->refCount, 2);
            }
        }
        ReleaseTextureGroup(&group);
        for (Texture_* t : given)
            EXPECT_EQ(t->refCount, 1) << k.kind;
    }
    // A count without an array keeps nothing.
    TextureGroupDesc desc = SkyDesc();
    desc.kind = kTextureGroupCube;
    desc.textureCount = 4;
    TextureGroup group(&desc);
    EXPECT_EQ(group.desc.textureCount, 0u);
}

TEST_F(TextureGroups, PlacementFollowsKindHeightAndTurn) {
    static float layoutScale;
    TextureGroupServices services{};
    services.layout = [](TextureGroup& g, float* scale) {
        EXPECT_EQ(*scale, 1.0f);
        *scale = layoutScale;
        EXPECT_EQ(g.desc.textures, g.textures.empty() ? nullptr : g.textures.data());
    };
    SetTextureGroupServices(services);
    struct Case {
        int32_t kind;
        float scale;
        bool identity;
    };
    for (const Case& k :
         {Case{kTextureGroupSphere, 3, false}, Case{kTextureGroupCylinder, 0.5f, false},
          Case{kTextureGroupPicture, 3, true}, Case{1003, 3, true}, Case{kTextureGroupColor, 3, true}}) {
        layoutScale = k.scale;
        TextureGroupDesc desc = SkyDesc();
        desc.kind = k.kind;
        desc.heightFactor = 2;
        desc.angle = D3DX_PI / 2;
        TextureGroup group(&desc);
        ASSERT_NE(group.placement, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(group.placement) % 16, 0u);
        const D3DXMATRIX& m = *group.placement;
        if (k.identity) {
            D3DXMATRIX identity;
            D3DXMatrixIdentity(&identity);
            EXPECT_TRUE(m == identity) << k.kind;
            continue;
        }
        EXPECT_NEAR(m._11, 0, 1e-6f);
        EXPECT_NEAR(m._12, 1, 1e-6f) << "turned about z";
        EXPECT_NEAR(m._21, -1, 1e-6f);
        EXPECT_EQ(m._43, 2 * k.scale) << "height times the layout's scale";
        EXPECT_EQ(group.scale, k.scale);
    }
}

TEST_F(TextureGroups, ExtraEntriesAndShapeAreTheGroupsOwn) {
    static std::vector<const Material_*> made;
    static std::vector<Object_*> released;
    static int teardowns;
    made.clear();
    released.clear();
    teardowns = 0;
    static int objects[3];
    TextureGroupServices services{};
    services.makeEntryObject = [](const TextureGroupEntry& entry) {
        made.push_back(entry.material);
        return reinterpret_cast<Object_*>(&objects[made.size() - 1]);
    };
    services.releaseEntryObject = [](Object_* object) { released.push_back(object); };
    services.teardown = [](TextureGroup&) { ++teardowns; };
    SetTextureGroupServices(services);

    Texture_* shape = nullptr;
    ASSERT_EQ(CreateColorTexture(RGB(1, 2, 3), &shape, nullptr), S_OK);
    wq5test::TexturePtr ownedShape(shape);
    Material_* m = reinterpret_cast<Material_*>(&objects[2]); // never dereferenced
    std::vector<TextureGroupEntry> behind = {{0, 10, 0, 20, m}, {5, 6, 7, 8, nullptr}};
    const TextureGroupEntry front[] = {{1, 2, 3, 4, m}};
    TextureGroupDesc desc{};
    desc.kind = kTextureGroupColorAlias;
    desc.colors[0] = {1, 0.5f, 0, 0.5f};
    desc.shape = shape;
    desc.firstEntryCount = 2;
    desc.firstEntries = behind.data();
    desc.secondEntryCount = 1;
    desc.secondEntries = front;
    auto* group = new TextureGroup(&desc);
    behind.clear(); // the group keeps copies
    EXPECT_EQ(group->packedColor, 0x7FFF7F00u);
    EXPECT_EQ(shape->refCount, 2);
    ASSERT_EQ(group->firstEntries.size(), 2u);
    EXPECT_EQ(group->firstEntries[1].y1, 8.0f);
    EXPECT_EQ(group->desc.firstEntries, group->firstEntries.data());
    EXPECT_EQ(group->desc.secondEntries, group->secondEntries.data());
    EXPECT_EQ(group->firstObjects.size(), 2u);
    EXPECT_EQ(group->secondObjects.size(), 1u);
    EXPECT_EQ(made, (std::vector<const Material_*>{m, nullptr, m}));
    EXPECT_EQ(group->refCount, 1);
    EXPECT_EQ(group->drawingData[0], nullptr);
    group->AddRef();
    EXPECT_EQ(group->Release(), 1);
    EXPECT_EQ(teardowns, 0);
    EXPECT_EQ(group->Release(), 0);
    EXPECT_EQ(teardowns, 1);
    EXPECT_EQ(released.size(), 3u);
    EXPECT_EQ(shape->refCount, 1);

    // No description: all zero.
    TextureGroup zero(nullptr);
    EXPECT_EQ(zero.desc.kind, kTextureGroupColor);
    EXPECT_EQ(zero.packedColor, 0u);
    EXPECT_TRUE(zero.firstObjects.empty());
    EXPECT_EQ(zero.desc.textures, nullptr);
}

} // namespace
