/*
 * Checks the D3DX math routines against results worked out by hand and against each other. The
 * local helpers compare component by component within a tolerance, or push one point through a
 * matrix, so a matrix can be judged both by its entries and by where it sends points. Points are
 * row vectors: in a product the left factor acts first, and quaternion products are held to the
 * same order. Quaternion and matrix routes to the same rotation are compared, with signs ignored
 * where q and -q mean the same turn.
 */
#include "platform/d3dx9/d3dx9math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Absolute, not relative, so checks on larger values or longer chains of arithmetic pass a looser
// tolerance of their own.
constexpr float kTol = 1e-5f;

void ExpectNear(const D3DXMATRIX& a, const D3DXMATRIX& b, const char* what, float tol = kTol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << what << " at " << r << "," << c;
}

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const char* what, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// v is a copy, so writing the result over the input leaves the caller's point alone.
// TransformCoord divides by the resulting w, which is what lets the projection and shadow matrices
// be checked as points.
D3DXVECTOR3 Apply(const D3DXMATRIX& m, D3DXVECTOR3 v) {
    D3DXVec3TransformCoord(&v, &v, &m);
    return v;
}

} // namespace

TEST(D3dxMatrix, TableOfHandComputedResults) {
    const D3DXVECTOR3 eye(3, 0, 0), at(0, 0, 0), up(0, 0, 1);
    struct Case {
        const char* what;
        D3DXMATRIX actual;
        D3DXMATRIX expected;
    };
    // One slot per row of the table. The D3DX calls return their output pointer, so each row
    // copies its result at once, and the slots stay filled for the point checks after the loop; a
    // new row in the middle would shift the indices used there.
    D3DXMATRIX m[14];
    // LookAtRH as an example: z is eye - at normalised, (1,0,0); x is up cross z, (0,1,0); y is z
    // cross x, (0,0,1). These axes form the columns, and the last row holds minus their dot
    // products with the eye, hence -3. The off-centre perspective has 2*1/(3+1) = 0.5 for x and
    // 11/(1-11) = -1.1 for depth.
    Case cases[] = {
        {"LookAtRH", *D3DXMatrixLookAtRH(&m[0], &eye, &at, &up),
         D3DXMATRIX(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -3, 1)},
        {"LookAtLH", *D3DXMatrixLookAtLH(&m[1], &eye, &at, &up),
         D3DXMATRIX(0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 3, 1)},
        {"PerspectiveOffCenterRH", *D3DXMatrixPerspectiveOffCenterRH(&m[2], -1, 3, -2, 2, 1, 11),
         D3DXMATRIX(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, -1.1f, -1, 0, 0, -1.1f, 0)},
        {"PerspectiveOffCenterLH", *D3DXMatrixPerspectiveOffCenterLH(&m[3], -1, 3, -2, 2, 1, 11),
         D3DXMATRIX(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, -0.5f, 0, 1.1f, 1, 0, 0, -1.1f, 0)},
        {"OrthoOffCenterRH", *D3DXMatrixOrthoOffCenterRH(&m[4], 0, 4, 0, 2, 0, 10),
         D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.1f, 0, -1, -1, 0, 1)},
        {"OrthoOffCenterLH", *D3DXMatrixOrthoOffCenterLH(&m[5], 0, 4, 0, 2, 0, 10),
         D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, -1, -1, 0, 1)},
        {"PerspectiveFovLH", *D3DXMatrixPerspectiveFovLH(&m[6], D3DX_PI / 2, 2, 1, 3),
         D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0)},
        {"PerspectiveFovRH", *D3DXMatrixPerspectiveFovRH(&m[7], D3DX_PI / 2, 2, 1, 3),
         D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.5f, -1, 0, 0, -1.5f, 0)},
        {"PerspectiveLH", *D3DXMatrixPerspectiveLH(&m[8], 2, 4, 1, 3),
         D3DXMATRIX(1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0)},
        {"PerspectiveRH", *D3DXMatrixPerspectiveRH(&m[9], 2, 4, 1, 3),
         D3DXMATRIX(1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -1.5f, -1, 0, 0, -1.5f, 0)},
        {"OrthoLH", *D3DXMatrixOrthoLH(&m[10], 4, 2, 1, 5),
         D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.25f, 0, 0, 0, -0.25f, 1)},
        {"OrthoRH", *D3DXMatrixOrthoRH(&m[11], 4, 2, 1, 5),
         D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.25f, 0, 0, 0, -0.25f, 1)},
        // The plane 2y - 4 = 0 is normalised to y = 2 first.
        {"Reflect", *D3DXMatrixReflect(&m[12], &static_cast<const D3DXPLANE&>(D3DXPLANE(0, 2, 0, -4))),
         D3DXMATRIX(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 4, 0, 1)},
        {"Shadow of a point light onto y = 0",
         *D3DXMatrixShadow(&m[13], &static_cast<const D3DXVECTOR4&>(D3DXVECTOR4(0, 10, 0, 1)),
                           &static_cast<const D3DXPLANE&>(D3DXPLANE(0, 1, 0, 0))),
         D3DXMATRIX(-10, 0, 0, 0, 0, 0, 0, 1, 0, 0, -10, 0, 0, 0, 0, -10)},
    };
    for (const Case& c : cases)
        ExpectNear(c.actual, c.expected, c.what);

    // What the formulas mean for points.
    ExpectNear(Apply(m[0], {0, 0, 0}), {0, 0, -3}, "the target lies ahead, down -z");
    // At the near distance of 1, w is 1: x = 3*0.5 - 1*0.5 = 1, and depth = 1.1 - 1.1 = 0.
    ExpectNear(Apply(m[2], {3, 2, -1}), {1, 1, 0}, "near top-right corner");
    // Depth runs from 0 to 1, not from -1 to 1: -10 * -0.1 = 1 at the far plane.
    ExpectNear(Apply(m[4], {4, 2, -10}), {1, 1, 1}, "far top-right corner");
    ExpectNear(Apply(m[12], {1, 5, 3}), {1, -1, 3}, "mirror image");
    // Before the divide the result is (-10, 0, 0) with w = 5 - 10 = -5, which gives x = 2. The
    // light at height 10 passes (1,5) halfway down and so lands at twice its x.
    ExpectNear(Apply(m[13], {1, 5, 0}), {2, 0, 0}, "shadow along the ray from the light");
    D3DXMATRIX directional;
    // A light with w = 0 is a direction, so the points move parallel to it and w stays 1. The cast
    // makes the temporary addressable; it lives until the end of this statement, long enough for
    // the call but not for keeping the pointer.
    D3DXMatrixShadow(&directional, &static_cast<const D3DXVECTOR4&>(D3DXVECTOR4(0, 1, 0, 0)),
                     &static_cast<const D3DXPLANE&>(D3DXPLANE(0, 1, 0, 0)));
    ExpectNear(Apply(directional, {2, 3, 4}), {2, 0, 4}, "directional shadow");

    // D3DX's bottom and top parameters keep their meaning: passing the top into the bottom
    // parameter flips y, which is what viewport projections rely on.
    D3DXMATRIX flipped;
    // With bottom 2 and top -2 the y scale is 2*1/(-2-2) = -0.5, so y = 2 ends at -1.
    D3DXMatrixPerspectiveOffCenterRH(&flipped, -1, 3, 2, -2, 1, 11);
    ExpectNear(Apply(flipped, {3, 2, -1}), {1, -1, 0}, "flipped y");
    // Here both scale and offset change sign: the scale is 2/(0-2) = -1 and the offset +1, so y =
    // 2 gives -1.
    D3DXMatrixOrthoOffCenterRH(&flipped, 0, 4, 2, 0, 0, 10);
    ExpectNear(Apply(flipped, {4, 2, -10}), {1, -1, 1}, "flipped orthographic y");
}

TEST(D3dxMatrix, MultiplyAppliesTheLeftFactorFirst) {
    D3DXMATRIX t, r, tr, rt;
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixRotationZ(&r, D3DX_PI / 2);
    D3DXMatrixMultiply(&tr, &t, &r);
    D3DXMatrixMultiply(&rt, &r, &t);
    // The origin moves to (1,0,0) first and the quarter turn then carries it to (0,1,0). In the
    // other order the rotation leaves the origin where it is and only the translation shows.
    ExpectNear(Apply(tr, {0, 0, 0}), {0, 1, 0}, "translate, then rotate");
    ExpectNear(Apply(rt, {0, 0, 0}), {1, 0, 0}, "rotate, then translate");
    ExpectNear(t * r, tr, "operator*");
    // Aliasing the output with an input.
    D3DXMatrixMultiply(&t, &t, &r);
    // From here t holds the product and no longer the translation; tr was computed earlier into
    // separate storage and serves as the reference.
    ExpectNear(t, tr, "aliased output");

    // Row vectors: RotationX/Y/Z turn the axes as D3DX does.
    D3DXMATRIX rx, ry;
    D3DXMatrixRotationX(&rx, D3DX_PI / 2);
    D3DXMatrixRotationY(&ry, D3DX_PI / 2);
    ExpectNear(Apply(rx, {0, 1, 0}), {0, 0, 1}, "x turns y to z");
    ExpectNear(Apply(ry, {0, 0, 1}), {1, 0, 0}, "y turns z to x");
    ExpectNear(Apply(r, {1, 0, 0}), {0, 1, 0}, "z turns x to y");

    D3DXMATRIX axis, ypr, expected;
    const D3DXVECTOR3 unnormalised(0, 0, 5);
    // The axis has length 5. Used as it is, it would scale the terms of the rotation formula and
    // the result would not be a pure rotation.
    ExpectNear(*D3DXMatrixRotationAxis(&axis, &unnormalised, 0.7f), *D3DXMatrixRotationZ(&expected, 0.7f),
               "the axis is normalised");
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, -0.4f, 1.1f);
    D3DXMATRIX ry2, rx2, rz2;
    D3DXMatrixRotationY(&ry2, 0.3f);
    D3DXMatrixRotationX(&rx2, -0.4f);
    D3DXMatrixRotationZ(&rz2, 1.1f);
    // The parameters come as yaw (y), pitch (x), roll (z), but the turns are applied in the
    // opposite order, so the z matrix stands leftmost.
    ExpectNear(ypr, rz2 * rx2 * ry2, "roll, pitch, then yaw");
}

TEST(D3dxMatrix, InverseDeterminantAndDecomposition) {
    D3DXMATRIX s, q, t, m;
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixRotationYawPitchRoll(&q, 0.5f, 0.25f, -1.f);
    D3DXMatrixTranslation(&t, 5, 6, 7);
    // Scale, rotate, translate is the order that Decompose takes apart below. Rotation and
    // translation have determinant 1, so the whole product keeps 2*3*4 = 24.
    m = s * q * t;
    EXPECT_NEAR(D3DXMatrixDeterminant(&s), 24.f, kTol);
    D3DXMATRIX inverse, product, identity;
    float det = 0;
    // Fatal on null, because inverse would then hold no result for the product below.
    ASSERT_NE(D3DXMatrixInverse(&inverse, &det, &m), nullptr);
    EXPECT_NEAR(det, 24.f, 1e-4f);
    D3DXMatrixIdentity(&identity);
    ExpectNear(*D3DXMatrixMultiply(&product, &m, &inverse), identity, "M x inverse");
    EXPECT_TRUE(D3DXMatrixIsIdentity(&identity));

    // A singular matrix has no inverse: null, the output untouched, the determinant 0.
    D3DXMATRIX singular(1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // The first two rows of singular are equal, so its determinant is 0. Starting from the
    // identity makes a stray write to the output visible.
    D3DXMATRIX untouched = identity;
    // A nonzero start shows that the determinant is written even when the call fails.
    det = 5;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.f);
    EXPECT_EQ(untouched, identity);
    // The determinant pointer is optional, on the failing path too.
    EXPECT_EQ(D3DXMatrixInverse(&untouched, nullptr, &singular), nullptr);

    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation, expectedRotation;
    ASSERT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &m), S_OK);
    ExpectNear(scale, {2, 3, 4}, "scale", 1e-4f);
    ExpectNear(translation, {5, 6, 7}, "translation");
    D3DXQuaternionRotationYawPitchRoll(&expectedRotation, 0.5f, 0.25f, -1.f);
    // Two unit quaternions describe the same rotation when their dot product is 1 or -1, and
    // Decompose may return either sign.
    EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&rotation, &expectedRotation)), 1.f, 1e-5f);
    D3DXMATRIX flat;
    // A zero scale on y wipes out that row, so no rotation can be recovered from it.
    D3DXMatrixScaling(&flat, 1, 0, 1);
    EXPECT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &flat), D3DERR_INVALIDCALL);

    D3DXMATRIX transposed;
    D3DXMatrixTranspose(&transposed, &m);
    // Exact comparison works because transposing only moves values. The translation's 5 sits in
    // m._41, so an unchanged copy would fail the second check.
    EXPECT_EQ(transposed._12, m._21);
    EXPECT_EQ(transposed._41, m._14);

    // The first element's alignment depends on the array allocation, that of the later ones on the
    // element size being a multiple of 16.
    auto aligned = std::make_unique<D3DXMATRIXA16[]>(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&aligned[i]) % 16, 0u);
}

TEST(D3dxQuaternion, MultiplicationOrderMatchesMatrices) {
    const D3DXVECTOR3 a1(1, 2, 3), a2(-1, 0.5f, 0.25f);
    D3DXQUATERNION q1, q2, q12;
    D3DXQuaternionRotationAxis(&q1, &a1, 0.8f);
    D3DXQuaternionRotationAxis(&q2, &a2, -1.3f);
    D3DXQuaternionMultiply(&q12, &q1, &q2);
    D3DXMATRIX m1, m2, m12, axis1;
    D3DXMatrixRotationQuaternion(&m1, &q1);
    D3DXMatrixRotationQuaternion(&m2, &q2);
    D3DXMatrixRotationQuaternion(&m12, &q12);
    // D3DXQuaternionMultiply applies its first argument first, the reverse of the usual
    // mathematical quaternion product, which is what keeps it in step with the matrix order.
    ExpectNear(m12, m1 * m2, "q1 then q2 is M1 x M2");
    ExpectNear(m1, *D3DXMatrixRotationAxis(&axis1, &a1, 0.8f), "axis rotation");
    EXPECT_EQ(q1 * q2, q12);

    // Back from matrices, including half turns where w is 0.
    for (float angle : {0.f, 0.5f, 2.f, D3DX_PI, -3.f})
        for (const D3DXVECTOR3& axis :
             {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1), a1, a2}) {
            // At D3DX_PI w is cos(pi/2), close to 0, so a conversion that always divided by w
            // would break down. The axes make x, y and z the largest component in turn, which
            // exercises the different ways to start the extraction.
            D3DXQUATERNION q, back;
            D3DXMATRIX rm, rm2;
            D3DXQuaternionRotationAxis(&q, &axis, angle);
            D3DXMatrixRotationQuaternion(&rm, &q);
            D3DXQuaternionRotationMatrix(&back, &rm);
            EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&q, &back)), 1.f, 1e-5f) << angle;
            // q and -q give the same matrix, so this comparison needs no allowance for the sign.
            ExpectNear(*D3DXMatrixRotationQuaternion(&rm2, &back), rm, "round trip");
        }

    D3DXQUATERNION ypr;
    D3DXMATRIX yprMatrix, fromQuaternion;
    D3DXQuaternionRotationYawPitchRoll(&ypr, 0.3f, -0.4f, 1.1f);
    D3DXMatrixRotationYawPitchRoll(&yprMatrix, 0.3f, -0.4f, 1.1f);
    ExpectNear(*D3DXMatrixRotationQuaternion(&fromQuaternion, &ypr), yprMatrix, "yaw pitch roll");

    D3DXQUATERNION inverse, product;
    D3DXQuaternionInverse(&inverse, &q1);
    D3DXQuaternionMultiply(&product, &q1, &inverse);
    // A w of 1 together with a length of 1 leaves nothing for x, y and z, so the product is the
    // identity.
    EXPECT_NEAR(product.w, 1.f, kTol);
    EXPECT_NEAR(D3DXQuaternionLength(&product), 1.f, kTol);

    D3DXVECTOR3 axis;
    float angle = 0;
    D3DXQuaternionToAxisAngle(&q1, &axis, &angle);
    EXPECT_NEAR(angle, 0.8f, kTol);
    // Dividing by a length of 2 is exact in floating point, so the result can be compared with
    // EXPECT_EQ.
    D3DXQUATERNION scaled(2, 0, 0, 0), unit;
    D3DXQuaternionNormalize(&unit, &scaled);
    EXPECT_EQ(unit, D3DXQUATERNION(1, 0, 0, 0));
}

TEST(D3dxQuaternion, SlerpTakesTheShorterArc) {
    const D3DXVECTOR3 z(0, 0, 1);
    D3DXQUATERNION identity, quarter, half, mid;
    D3DXQuaternionIdentity(&identity);
    D3DXQuaternionRotationAxis(&quarter, &z, D3DX_PI / 2);
    D3DXQuaternionRotationAxis(&half, &z, D3DX_PI / 4);
    D3DXQuaternionSlerp(&mid, &identity, &quarter, 0.5f);
    // Halfway from no turn to 90 degrees is 45 degrees. Both quaternions have positive w, so the
    // dot product can be compared with its sign.
    EXPECT_NEAR(D3DXQuaternionDot(&mid, &half), 1.f, 1e-5f);
    // The same rotation written as -q interpolates the same short way.
    const D3DXQUATERNION negated = -quarter;
    // The dot product of identity and negated is negative, so one end has to be flipped before
    // interpolating. Without that the midpoint would be a turn of -135 degrees, whose dot product
    // with half is 0.
    D3DXQuaternionSlerp(&mid, &identity, &negated, 0.5f);
    EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&mid, &half)), 1.f, 1e-5f);
    D3DXQuaternionSlerp(&mid, &identity, &quarter, 0.f);
    EXPECT_NEAR(mid.w, 1.f, kTol);
}

TEST(D3dxVector, TransformsHermiteAndNormalisation) {
    D3DXMATRIX projection, translation;
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1, 1, 3);
    D3DXMatrixTranslation(&translation, 10, 20, 30);
    const D3DXVECTOR3 p(1, 1, 2);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &projection); // divided by w = z = 2
    // Depth maps by 3/(3-1) = 1.5 and -1.5: z = 2*1.5 - 1.5 = 1.5, and 1.5/2 = 0.75.
    ExpectNear(out, {0.5f, 0.5f, 0.75f}, "TransformCoord");
    D3DXVECTOR4 full;
    // Unlike TransformCoord this keeps the undivided result, so w is still the view depth.
    D3DXVec3Transform(&full, &p, &projection);
    EXPECT_NEAR(full.w, 2.f, kTol);
    D3DXVec3TransformNormal(&out, &p, &translation);
    ExpectNear(out, p, "TransformNormal ignores translation");
    const D3DXVECTOR2 q(1, 2);
    D3DXVECTOR2 q2;
    // A 2D point counts as (x, y, 0, 1), so the translation applies: 1 + 10 and 2 + 20.
    D3DXVec2TransformCoord(&q2, &q, &translation);
    EXPECT_NEAR(q2.x, 11.f, kTol);
    EXPECT_NEAR(q2.y, 22.f, kTol);

    D3DXVECTOR3 array[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Input and output are the same array, and the strides are in bytes, so the points are
    // transformed in place.
    D3DXVec3TransformCoordArray(array, sizeof(D3DXVECTOR3), array, sizeof(D3DXVECTOR3), &translation, 3);
    ExpectNear(array[2], {10, 21, 30}, "array form");

    const D3DXVECTOR4 v1(1, 2, 3, 4), t1(1, 0, 0, 0), v2(5, 6, 7, 8), t2(0, 1, 0, 0);
    D3DXVECTOR4 h;
    D3DXVec4Hermite(&h, &v1, &t1, &v2, &t2, 0.f);
    EXPECT_EQ(h, v1);
    D3DXVec4Hermite(&h, &v1, &t1, &v2, &t2, 1.f);
    EXPECT_EQ(h, v2);
    // At 0.5 the weights are 0.5 and 0.5 for the points, 0.125 and -0.125 for the tangents. t1
    // acts only on x and t2 only on y, so x = 3.125 and y = 3.875 test each tangent by itself.
    D3DXVec4Hermite(&h, &v1, &t1, &v2, &t2, 0.5f);
    EXPECT_NEAR(h.x, 0.5f * 1 + 0.125f * 1 + 0.5f * 5, kTol);
    EXPECT_NEAR(h.y, 0.5f * 2 + 0.5f * 6 - 0.125f * 1, kTol);

    const D3DXVECTOR3 zero(0, 0, 0), v(3, 0, 4);
    // Dividing by the zero length would give NaN, which compares unequal to everything, so the
    // check below would catch it.
    D3DXVec3Normalize(&out, &zero);
    EXPECT_EQ(out, zero); // the zero vector stays zero
    D3DXVec3Normalize(&out, &v);
    ExpectNear(out, {0.6f, 0, 0.8f}, "normalised");
    D3DXVECTOR3 cross;
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    ExpectNear(*D3DXVec3Cross(&cross, &x, &y), {0, 0, 1}, "x cross y");
}

TEST(D3dxVector, ProjectAndUnprojectRoundTrip) {
    D3DXMATRIX projection, view, world;
    D3DXMatrixPerspectiveFovRH(&projection, 1.f, 4.f / 3.f, 0.5f, 100.f);
    const D3DXVECTOR3 eye(1, 2, 10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixRotationY(&world, 0.3f);
    const D3DVIEWPORT9 vp{10, 20, 640, 480, 0.f, 1.f};
    const D3DXVECTOR3 p(0.5f, -0.25f, 1.f);
    D3DXVECTOR3 screen, back;
    D3DXVec3Project(&screen, &p, &vp, &projection, &view, &world);
    EXPECT_GT(screen.x, 10.f);
    EXPECT_LT(screen.x, 650.f);
    ASSERT_NE(D3DXVec3Unproject(&back, &screen, &vp, &projection, &view, &world), nullptr);
    // Unprojecting inverts the combined matrix, and a far to near ratio of 200 magnifies rounding,
    // hence the looser tolerance.
    ExpectNear(back, p, "round trip", 1e-3f);
    // The viewport centre at depth 0 is on the line of sight.
    const D3DXVECTOR3 centre(10 + 320.f, 20 + 240.f, 0.f);
    // A null matrix stands for the identity, so the result is in world space. The centre (330,
    // 260) is the middle of the near plane, 0.5 in front of the eye.
    D3DXVec3Unproject(&back, &centre, &vp, &projection, &view, nullptr);
    // Both vectors point towards the eye but differ in length, about 0.5 against 10.2, so only
    // their directions can be compared.
    D3DXVECTOR3 toEye = eye - back, dir = eye - at;
    D3DXVec3Normalize(&toEye, &toEye);
    D3DXVec3Normalize(&dir, &dir);
    ExpectNear(toEye, dir, "centre ray", 1e-4f);
}

TEST(D3dxPlane, PointsLinesAndTransforms) {
    const D3DXVECTOR3 a(0, 0, 2), b(1, 0, 2), c(0, 1, 2);
    D3DXPLANE plane;
    // The normal is (b - a) cross (c - a) = (0,0,1), so the order of the points decides which side
    // it faces; d is minus its dot product with a.
    D3DXPlaneFromPoints(&plane, &a, &b, &c);
    EXPECT_EQ(plane, D3DXPLANE(0, 0, 1, -2));
    const D3DXVECTOR3 normal(0, 0, 3);
    D3DXPLANE fromNormal;
    D3DXPlaneFromPointNormal(&fromNormal, &a, &normal); // not normalised
    EXPECT_EQ(fromNormal, D3DXPLANE(0, 0, 3, -6));
    const D3DXVECTOR3 p(5, 5, 7);
    // DotCoord adds d, 7 - 2 = 5, the signed distance for a unit normal. DotNormal leaves d out
    // and gives 7.
    EXPECT_EQ(D3DXPlaneDotCoord(&plane, &p), 5.f);
    EXPECT_EQ(D3DXPlaneDotNormal(&plane, &p), 7.f);

    // The line meets the plane outside the segment too; parallel lines give null.
    const D3DXVECTOR3 l1(1, 1, 0), l2(1, 1, 1), l3(3, 1, 0);
    D3DXVECTOR3 hit;
    // The line reaches z = 2 at twice the distance from l1 to l2. l1 to l3 runs along x, at right
    // angles to the normal, and never meets the plane.
    ASSERT_NE(D3DXPlaneIntersectLine(&hit, &plane, &l1, &l2), nullptr);
    ExpectNear(hit, {1, 1, 2}, "beyond the segment");
    EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &plane, &l1, &l3), nullptr);

    // Moving a plane by M takes the inverse transpose of M.
    D3DXMATRIX move, inverse, inverseTranspose;
    D3DXMatrixTranslation(&move, 0, 0, 5);
    D3DXMatrixInverse(&inverse, nullptr, &move);
    D3DXMatrixTranspose(&inverseTranspose, &inverse);
    D3DXPLANE moved;
    // The plane z = 2 becomes z = 7. Passing move itself would give c = 1 - 2*5 = -9 and leave d
    // at -2.
    D3DXPlaneTransform(&moved, &plane, &inverseTranspose);
    EXPECT_NEAR(moved.c, 1.f, kTol);
    EXPECT_NEAR(moved.d, -7.f, kTol);
    D3DXPLANE scaled(0, 0, 4, -8), unit;
    // All four components are divided by the length of the normal, 4; leaving d out would move the
    // plane.
    D3DXPlaneNormalize(&unit, &scaled);
    EXPECT_EQ(unit, plane);
}

TEST(D3dxColor, ConversionsClampAndRound) {
    // The packed order is alpha, red, green, blue from the top byte down: 0x80, 0xFF, 0x00, 0x40.
    const D3DXCOLOR c(0x80FF0040u);
    EXPECT_FLOAT_EQ(c.r, 1.f);
    EXPECT_FLOAT_EQ(c.g, 0.f);
    EXPECT_FLOAT_EQ(c.b, 64.f / 255.f);
    EXPECT_FLOAT_EQ(c.a, 128.f / 255.f);
    EXPECT_EQ(static_cast<DWORD>(c), 0x80FF0040u);
    // 2 is clamped to 0xFF and -1 to 0. 0.5 * 255 = 127.5 rounds up to 128, which is 0x80;
    // truncating would give 0x7F.
    EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(2.f, -1.f, 0.5f, 1.f)), 0xFFFF0080u);
    D3DXCOLOR lerp, modulated;
    const D3DXCOLOR black(0, 0, 0, 0), white(1, 1, 1, 1);
    D3DXColorLerp(&lerp, &black, &white, 0.25f);
    EXPECT_FLOAT_EQ(lerp.g, 0.25f);
    D3DXColorModulate(&modulated, &c, &lerp);
    EXPECT_FLOAT_EQ(modulated.r, 0.25f);
    const D3DCOLORVALUE value = c;
    EXPECT_FLOAT_EQ(value.a, c.a);
}
