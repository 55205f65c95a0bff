/*
 * Checks the transform, vector and GUID helpers against D3DX matrix products and hand-worked
 * values. Composed matrices must match the product of separate scaling, rotation and translation
 * matrices, and decomposing them must give back the inputs. The GUID test seeds the platform's
 * sequence first, so that a generated GUID has a predictable first field.
 */
#include "framework/util/transform_helpers.h"
#include "platform/testing/seams.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace persistence::util;

constexpr float kPi = 3.14159265358979f;

// D3DX multiplies row vectors from the left, so s * r * t scales first, then turns, then moves,
// and the translation stays unscaled in the last row. For (kPi / 2, 5, 7, 2, 3) the upper rows are
// about (0, 2) and (-3, 0): their lengths are the scales.
D3DXMATRIX Product(float angle, float tx, float ty, float sx, float sy) {
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, sx, sy, 1);
    D3DXMatrixRotationZ(&r, angle);
    D3DXMatrixTranslation(&t, tx, ty, 0);
    return s * r * t;
}

TEST(Transform2D, ComposeAndDecomposeInvertEachOther) {
    D3DXMATRIX m;
    ComposeTransform2D(&m, 0, 0, 0, 1, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(m(r, c), r == c ? 1.0f : 0.0f);

    float angle = 0;
    D3DXVECTOR2 origin, scale;
    DecomposeTransform2D(Product(kPi / 2, 5, 7, 2, 3), &angle, &origin, &scale);
    EXPECT_NEAR(angle, kPi / 2, 1e-6);
    EXPECT_FLOAT_EQ(origin.x, 5);
    EXPECT_FLOAT_EQ(origin.y, 7);
    EXPECT_NEAR(scale.x, 2, 1e-6);
    EXPECT_NEAR(scale.y, 3, 1e-6);

    // An angle beyond a quarter turn needs the signs of both sine and cosine: their ratio alone
    // would give about 0.64 instead of -2.5.
    ComposeTransform2D(&m, -2.5f, -1, 4, 0.5f, 6);
    DecomposeTransform2D(m, &angle, &origin, &scale);
    EXPECT_NEAR(angle, -2.5f, 1e-6);
    EXPECT_FLOAT_EQ(origin.x, -1);
    EXPECT_FLOAT_EQ(origin.y, 4);
    EXPECT_NEAR(scale.x, 0.5f, 1e-6);
    EXPECT_NEAR(scale.y, 6, 1e-5);
}

TEST(Transform3D, DecomposeGivesBackTheComposedValues) {
    D3DXMATRIX m;
    ComposeTransform3D(&m, 0.7f, -0.4f, 1, 2, 3, 2, 4, 5);
    D3DXMATRIX s, rx, rz, t;
    D3DXMatrixScaling(&s, 2, 4, 5);
    D3DXMatrixRotationX(&rx, -0.4f);
    D3DXMatrixRotationZ(&rz, 0.7f);
    D3DXMatrixTranslation(&t, 1, 2, 3);
    // The tilt about x comes before the turn about z; swapping them gives a different matrix.
    const D3DXMATRIX expected = s * rx * rz * t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(m(r, c), expected(r, c));

    float z = 0, x = 0;
    D3DXVECTOR3 translation;
    // Only the x and y factors come back; the z factor of 5 has no output.
    D3DXVECTOR2 scale;
    DecomposeTransform3D(m, &z, &x, &translation, &scale);
    EXPECT_NEAR(z, 0.7f, 1e-5);
    EXPECT_NEAR(x, -0.4f, 1e-5);
    EXPECT_FLOAT_EQ(translation.x, 1);
    EXPECT_FLOAT_EQ(translation.y, 2);
    EXPECT_FLOAT_EQ(translation.z, 3);
    EXPECT_NEAR(scale.x, 2, 1e-5);
    EXPECT_NEAR(scale.y, 4, 1e-5);
}

TEST(VectorHelpers, WeightedSumSphericalAndProjection) {
    D3DXVECTOR2 sum;
    EXPECT_EQ(WeightedSum2D(&sum, {1, 2}, {10, 20}, 0.5f, 2), &sum);
    EXPECT_FLOAT_EQ(sum.x, 20.5f);
    EXPECT_FLOAT_EQ(sum.y, 41);

    const struct {
        D3DXVECTOR3 v;
        double length, azimuth, elevation;
    } spherical[] = {
        {{0, 0, 2}, 2, 0, M_PI / 2},
        {{0, 0, -3}, 3, 0, -M_PI / 2},
        {{0, 0, 0}, 0, 0, 0},
        {{0, 1, 0}, 1, M_PI / 2, 0},
        {{1, 0, 1}, std::sqrt(2.0), 0, M_PI / 4},
    };
    for (const auto& c : spherical) {
        // Starting from -1 shows that every output is written, even for the zero vector, whose
        // angles are expected as 0.
        double length = -1, azimuth = -1, elevation = -1;
        CartesianToSpherical(c.v, &length, &azimuth, &elevation);
        EXPECT_NEAR(length, c.length, 1e-6) << c.v.x << c.v.y << c.v.z;
        EXPECT_NEAR(azimuth, c.azimuth, 1e-6) << c.v.x << c.v.y << c.v.z;
        EXPECT_NEAR(elevation, c.elevation, 1e-6) << c.v.x << c.v.y << c.v.z;
    }

    D3DXVECTOR3 foot;
    ProjectPointOnLine(&foot, {5, 3, 0}, {0, 0, 0}, {1, 0, 0});
    EXPECT_FLOAT_EQ(foot.x, 5);
    EXPECT_FLOAT_EQ(foot.y, 0);
    ProjectPointOnLine(&foot, {-4, 1, 1}, {1, 1, 1}, {2, 1, 1});
    EXPECT_FLOAT_EQ(foot.x, -4) << "the line is not clamped to the segment";
    // Two equal points give no direction, so the foot is that point itself.
    EXPECT_EQ(ProjectPointOnLine(&foot, {5, 3, 0}, {1, 2, 3}, {1, 2, 3}), &foot);
    EXPECT_FLOAT_EQ(foot.x, 1);
    EXPECT_FLOAT_EQ(foot.z, 3);
}

TEST(Guids, MakeAndOrder) {
    platform::testing::SetGuidSequence(0x10);
    // Filled beforehand, so that the call with false has something to clear.
    GUID g{1, 2, 3, {4}};
    EXPECT_TRUE(MakeGUID(&g, false));
    EXPECT_EQ(g, GUID{});
    EXPECT_TRUE(MakeGUID(&g, true));
    EXPECT_EQ(g.Data1, 0x10u);

    const GUID one = {1, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    const GUID two = {2, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    const GUID high = {0x80000000, 0, 0, {}};
    const GUID lastByte = {2, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    // Data3 outranks the trailing bytes, so this sorts after lastByte although its own last byte
    // is 0.
    const GUID data3 = {2, 0, 1, {}};
    EXPECT_TRUE(GUIDLess(one, two));
    EXPECT_FALSE(GUIDLess(two, one));
    EXPECT_TRUE(GUIDLess(two, high)) << "Data1 compares unsigned";
    EXPECT_TRUE(GUIDLess(two, lastByte));
    EXPECT_TRUE(GUIDLess(lastByte, data3));
    // The order is strict, as sorted containers require: equal GUIDs are not less.
    EXPECT_FALSE(GUIDLess(two, two));
}

} // namespace
