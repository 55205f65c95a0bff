/*
 * Checks that the material cache returns one shared object for equal keys and another object when
 * a colour, the power or a flag byte differs. Sharing is judged by comparing pointers, while the
 * wrappers held by the test keep the compared materials alive.
 */
#include "api/wrappers/material_cache.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

using qornvis::CqornVisMaterials;

class MaterialCache : public wq5test::EngineTest {};

D3DMATERIAL9 Colours(float red) {
    return D3DMATERIAL9{{red, 0.5f, 0.5f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 10};
}

TEST_F(MaterialCache, EqualKeysShareOneMaterial) {
    CqornVisMaterials cache;
    const auto white = cache.GetColorMaterial(1, 1, 1, 1);
    ASSERT_TRUE(white.IsValid());
    EXPECT_EQ(cache.GetColorMaterial(1, 1, 1, 1).Get(), white.Get());
    EXPECT_NE(cache.GetColorMaterial(1, 1, 1, 0.5f).Get(), white.Get());
    // The temporaries returned by the two calls above released their references when their
    // statements ended.
    EXPECT_EQ(white.Get()->refCount, 2); // the cache's and this one's

    // These differ only in diffuse red, 1 against 0.9, so one changed component must be enough for
    // a separate material.
    const D3DMATERIAL9 red = Colours(1), other = Colours(0.9f);
    const auto a = cache.GetMaterial(&red, nullptr);
    const auto none = cache.GetMaterial(nullptr, nullptr);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(none.IsValid());
    EXPECT_EQ(cache.GetMaterial(&red, nullptr).Get(), a.Get());
    EXPECT_EQ(cache.GetMaterial(nullptr, nullptr).Get(), none.Get());
    EXPECT_NE(none.Get(), a.Get()); // a null description matches only null descriptions
    EXPECT_NE(cache.GetMaterial(&other, nullptr).Get(), a.Get());
    D3DMATERIAL9 powered = red;
    powered.Power = 11;
    EXPECT_NE(cache.GetMaterial(&powered, nullptr).Get(), a.Get());

    const auto ex = cache.GetMaterialEx(&red, nullptr, 1, 0, 0, 0);
    ASSERT_TRUE(ex.IsValid());
    EXPECT_NE(ex.Get(), a.Get());                                                // a list of its own
    // 257 is 0x101, whose low byte is 1, so it gives the same key as the call before.
    EXPECT_EQ(cache.GetMaterialEx(&red, nullptr, 257, 0, 0, 0).Get(), ex.Get()); // taken as bytes
    EXPECT_NE(cache.GetMaterialEx(&red, nullptr, 1, 0, 1, 0).Get(), ex.Get());
}

} // namespace
