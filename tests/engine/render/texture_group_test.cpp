/*
 * Builds a background texture group from its default description with a chosen nadir colour and
 * compares texels of the resulting gradient as ARGB values. SkyTexels creates the group, copies
 * the texels out and releases it again, so the tests work on plain numbers.
 */
#include "engine/render/texture_group.h"

#include "tests/engine/scene/texture_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TextureGroups : public wq5test::EngineTest {};

// The sky gradient of the default description, with the nadir colour given.
std::vector<uint32_t> SkyTexels(const D3DCOLORVALUE& nadir, UINT* levels) {
    TextureGroupDesc desc{};
    EXPECT_EQ(InitBackgroundDesc(&desc), S_OK);
    desc.colorD = nadir;
    TextureGroup* group = nullptr;
    EXPECT_EQ(CreateTextureGroup(&desc, &group), S_OK);
    if (!group) return {};
    EXPECT_EQ(group->desc.textureCount, 1u);
    std::vector<uint32_t> texels;
    // The count is tested again because a failed EXPECT goes on running, and textures[0] must not
    // be read from an empty group.
    if (group->desc.textureCount == 1) {
        Texture_* gradient = group->desc.textures[0];
        *levels = gradient->DefaultTexture()->GetLevelCount();
        texels = wq5test::Texels32(gradient);
    }
    EXPECT_EQ(ReleaseTextureGroup(&group), S_OK);
    EXPECT_EQ(group, nullptr);
    return texels;
}

TEST_F(TextureGroups, SkyGradientIsOneOpaqueLevel) {
    UINT levels = 0;
    const std::vector<uint32_t> texels = SkyTexels({60 / 255.0f, 214 / 255.0f, 0, 1}, &levels);
    ASSERT_EQ(texels.size(), kGradientRows);
    EXPECT_EQ(texels[0], 0xFF1A66FFu);   // (26, 102, 255): c x 255 taken in single precision
    EXPECT_EQ(texels[255], 0xFFCADAFBu); // (202, 218, 251)
    // Rows 255 and 256 are neighbours without a blend: the upper half ends in one colour and the
    // lower half starts with another.
    EXPECT_EQ(texels[256], 0xFF154A00u); // (21, 74, 0)
    EXPECT_EQ(texels[511], 0xFF3CD600u); // (60, 214, 0)
    for (uint32_t t : texels)
        EXPECT_EQ(t >> 24, 0xFFu);
    EXPECT_EQ(levels, 1u);

    // A black nadir is a colour, not the colour-key mark.
    EXPECT_EQ(SkyTexels({0, 0, 0, 1}, &levels)[511], 0xFF000000u);
}

} // namespace
