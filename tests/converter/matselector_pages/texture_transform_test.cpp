// The transform maths of the texture-transform pages: splitting and building layer matrices, the
// layer-off rule, decimal truncation and the drag steps.
#include "converter/matselector/texture_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ms = matselector;

namespace {

constexpr double kPi = std::numbers::pi;

// The cases keep both scales positive and the rotation within half a turn either way. Outside that
// range two sets of values can share a matrix: scales of -1 and -1 equal a half turn, and the
// split could not return the values that went in.
TEST(TextureTransform, DecomposeThenComposeGivesTheMatrixBack) {
    const ms::TextureTransformValues cases[] = {
        {1.0f, 1.0f, 0.0f, 0.0f, 0.0f},    {2.0f, 0.5f, 0.25f, -0.75f, 0.3f},
        {0.1f, 3.0f, -1.5f, 2.0f, -2.5f},  {1.25f, 1.25f, 0.0f, 0.0f, static_cast<float>(kPi) / 2},
        {4.0f, 0.2f, 10.0f, -10.0f, 3.0f},
    };
    for (const auto& values : cases) {
        D3DMATRIX layer{};
        ASSERT_TRUE(ms::ComposeTextureMatrix(values, &layer));
        const ms::TextureTransformValues split = ms::DecomposeTextureMatrix(layer);
        EXPECT_NEAR(split.scaleU, values.scaleU, 1e-6);
        EXPECT_NEAR(split.scaleV, values.scaleV, 1e-6);
        // The tolerance grows with the offset: 1e-5 up to a size of 1, and 1e-4 for the offset of
        // 10 in the last case, since a float's rounding error grows with its size.
        EXPECT_NEAR(split.offsetU, values.offsetU, 1e-5 * std::fmax(1.0, std::fabs(values.offsetU)));
        EXPECT_NEAR(split.offsetV, values.offsetV, 1e-5 * std::fmax(1.0, std::fabs(values.offsetV)));
        EXPECT_NEAR(split.rotation, values.rotation, 1e-6);
        D3DMATRIX again{};
        ASSERT_TRUE(ms::ComposeTextureMatrix(split, &again));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(again.m[r][c], layer.m[r][c], 1e-6 * std::fmax(1.0, std::fabs(layer.m[r][c])))
                    << r << "," << c;
    }
}

TEST(TextureTransform, TheLayerMatrixIsTheInverseOfScaleRotateTranslate) {
    // Scale 2 x 1, a quarter turn, then moved by (3, 0): texture coordinate (1, 0) of M lands at
    // (3, 2), so the layer matrix takes (3, 2) back to (1, 0).
    D3DMATRIX layer{};
    ASSERT_TRUE(ms::ComposeTextureMatrix({2.0f, 1.0f, 3.0f, 0.0f, static_cast<float>(kPi / 2)}, &layer));
    const float x = 3.0f, y = 2.0f;
    // Points are row vectors, so the translation stands in _41 and _42. By hand: (3, 2) minus the
    // offset (3, 0) is (0, 2), a quarter turn back gives (2, 0), and dividing U by its scale of 2
    // gives (1, 0).
    EXPECT_NEAR(x * layer._11 + y * layer._21 + layer._41, 1.0f, 1e-6);
    EXPECT_NEAR(x * layer._12 + y * layer._22 + layer._42, 0.0f, 1e-6);
}

TEST(TextureTransform, PlainValuesGiveTheExactIdentityAndASingularTransformIsRefused) {
    D3DMATRIX layer{};
    // Empty braces take the struct's own defaults, so this also pins those defaults to the plain
    // transform.
    ASSERT_TRUE(ms::ComposeTextureMatrix({}, &layer));
    EXPECT_TRUE(ms::IsIdentityTextureMatrix(layer));

    // Starts from a matrix that is not the identity, so a refused call that wrote the identity, or
    // anything else, into its output would show in the byte comparison.
    D3DMATRIX kept = ms::IdentityTextureMatrix();
    kept._41 = 0.5f;
    D3DMATRIX before = kept;
    // A scale of 0 flattens the U axis and has no inverse. The call must report false and leave
    // the caller's matrix alone; the pages rely on this to keep the last usable matrix.
    EXPECT_FALSE(ms::ComposeTextureMatrix({0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, &kept));
    EXPECT_EQ(0, std::memcmp(&kept, &before, sizeof kept));

    // A matrix of zeros cannot be inverted either. Splitting has no failure result, so it falls
    // back on the plain scales and rotation.
    D3DMATRIX zero{};
    const ms::TextureTransformValues split = ms::DecomposeTextureMatrix(zero);
    EXPECT_EQ(split.scaleU, 1.0f);
    EXPECT_EQ(split.scaleV, 1.0f);
    EXPECT_EQ(split.rotation, 0.0f);
}

// The object transform has three offsets and two angles but only two scales; the depth scale is
// derived from those two, so there is no third one to compare after the split.
TEST(ObjectTextureTransform, DecomposeThenComposeGivesTheMatrixBack) {
    const ms::ObjectTransformValues cases[] = {
        {},
        {2.0f, 0.5f, {0.25f, -0.75f, 1.5f}, 0.3f, -0.4f},
        {1.0f, 3.0f, {-2.0f, 0.0f, 4.0f}, -2.5f, 1.2f},
    };
    for (const auto& values : cases) {
        D3DMATRIX layer{};
        ASSERT_TRUE(ms::ComposeObjectTextureMatrix(values, &layer));
        const ms::ObjectTransformValues split = ms::DecomposeObjectTextureMatrix(layer);
        EXPECT_NEAR(split.scaleU, values.scaleU, 1e-6);
        EXPECT_NEAR(split.scaleV, values.scaleV, 1e-6);
        EXPECT_NEAR(split.angle1, values.angle1, 1e-6);
        EXPECT_NEAR(split.angle2, values.angle2, 1e-6);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(split.offset[i], values.offset[i], 1e-5);
        D3DMATRIX again{};
        ASSERT_TRUE(ms::ComposeObjectTextureMatrix(split, &again));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(again.m[r][c], layer.m[r][c], 1e-6 * 4) << r << "," << c;
    }
}

TEST(TextureTransform, ALayerIsNeededUnlessPlain) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(TextureLayer&);
        bool needed;
    };
    const Case cases[] = {
        {"plain", [](TextureLayer&) {}, false},
        {"effect", [](TextureLayer& l) { l.effectOn = 1; }, true},
        {"moved", [](TextureLayer& l) { l.matrix._41 = 0.5f; }, true},
        {"clamped in U", [](TextureLayer& l) { l.addressU = 3; }, true},
        {"border in V", [](TextureLayer& l) { l.addressV = 4; }, true},
        {"effect type alone", [](TextureLayer& l) { l.effectIndex = 2; }, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh identity layer, so one change cannot carry over into the
        // next. The last case shows that an effect type without its switch does not count.
        TextureLayer layer = IdentityTextureLayer(1);
        c.change(layer);
        EXPECT_EQ(ms::TextureLayerNeeded(false, layer), c.needed) << c.what;
        // The first argument alone makes the layer needed, even for the plain one.
        EXPECT_TRUE(ms::TextureLayerNeeded(true, layer)) << c.what;
    }
}

// The cut follows the decimal number a user would read, not the stored binary one. 0.29f is held
// as about 0.28999999, so cutting it directly at three decimals would give 0.289 where 0.29 is
// expected.
TEST(TextureTransform, TruncationCutsTowardsZeroAtTheDecimalMeaning) {
    struct Case {
        float value;
        int decimals;
        float expected;
    };
    const Case cases[] = {
        {0.29f, 3, 0.29f},      {2.2f, 3, 2.2f},      {1.23456f, 3, 1.234f}, {-1.23456f, 3, -1.234f},
        {0.12345f, 4, 0.1234f}, {-0.00009f, 4, 0.0f}, {1.9999f, 3, 1.999f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ms::TruncateDecimals(c.value, c.decimals), c.expected) << c.value;
}

TEST(TextureTransformDrag, ScaleWithKeepAspectKeepsTheRatio) {
    float u = 2.0f, v = 1.0f;
    // With keep-aspect a pixel adds 0.02 to scale U: 2 + 10 * 0.02 = 2.2. V is then U divided by
    // the old ratio of 2, which is 1.1.
    ms::DragScale(&u, &v, 10, 0, true);
    EXPECT_FLOAT_EQ(u, 2.2f);
    EXPECT_FLOAT_EQ(v, 1.1f);
    // Down counts like right; a zero scale U takes ratio 1.
    float zu = 0.0f, zv = 5.0f;
    // U goes from 0 to 5 * 0.02 = 0.1 and V takes the same value; its old 5 is lost, because a
    // zero U gives no ratio to keep.
    ms::DragScale(&zu, &zv, 0, 5, true);
    EXPECT_FLOAT_EQ(zu, 0.1f);
    EXPECT_FLOAT_EQ(zv, 0.1f);
    // Without keep-aspect each axis follows its own movement.
    float fu = 1.0f, fv = 1.0f;
    // The free step is 0.01 a pixel, half the keep-aspect one. 25 pixels up take V from 1 to 0.75.
    ms::DragScale(&fu, &fv, 10, -25, false);
    EXPECT_FLOAT_EQ(fu, 1.1f);
    EXPECT_FLOAT_EQ(fv, 0.75f);
}

TEST(TextureTransformDrag, MoveFollowsTheMouseWithVUpwards) {
    float u = 0.0f, v = 0.0f;
    ms::DragMove(&u, &v, 7, 3);
    EXPECT_FLOAT_EQ(u, 0.07f);
    EXPECT_FLOAT_EQ(v, -0.03f);
    // The step is 0.01 a pixel and is added to the current offset, so U goes from 0.07 to 0.06 and
    // V, which runs against the screen's y, from -0.03 to -0.02.
    ms::DragMove(&u, &v, -1, -1);
    EXPECT_FLOAT_EQ(u, 0.06f);
    EXPECT_FLOAT_EQ(v, -0.02f);
}

TEST(TextureTransformDrag, RotatePointsAtTheMouseBeyondTenPixels) {
    float rotation = 0.7f;
    // sqrt(6 * 6 + 8 * 8) is 10, and the limit itself still counts as too close: the call returns
    // false and the old rotation stays.
    EXPECT_FALSE(ms::DragRotate(&rotation, 6, 8)); // exactly 10 pixels
    EXPECT_EQ(rotation, 0.7f);
    // Minus the angle of the mouse with y upwards: the screen angle with y down.
    ASSERT_TRUE(ms::DragRotate(&rotation, 0, -20)); // straight up
    EXPECT_NEAR(rotation, -kPi / 2, 1e-6);
    // The angle replaces the earlier one instead of adding to it: after -90 degrees the result is
    // plain 45.
    ASSERT_TRUE(ms::DragRotate(&rotation, 20, 20)); // down right
    EXPECT_NEAR(rotation, kPi / 4, 1e-6);
    // Cut towards zero to a tenth of a degree: atan2(1, 30) is 1.9091 degrees.
    ASSERT_TRUE(ms::DragRotate(&rotation, 30, -1));
    EXPECT_NEAR(rotation * 180 / kPi, -1.9, 1e-5);

    float a1 = 0.0f, a2 = 0.0f;
    EXPECT_FALSE(ms::DragRotateObject(&a1, &a2, 10, 0));
    // The object's angles do add up, at a quarter degree a pixel and without the cut to tenths: 12
    // pixels right give 3 degrees on the first angle, 4 pixels up give -1 on the second.
    ASSERT_TRUE(ms::DragRotateObject(&a1, &a2, 12, -4));
    EXPECT_NEAR(a1 * 180 / kPi, 3.0, 1e-5);
    EXPECT_NEAR(a2 * 180 / kPi, -1.0, 1e-5);
}

} // namespace
