// The matrix helpers: the row-vector convention, the rigid inverse, frames from two axes, and the
// matrix views' translation scaling.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m3d/matrix.h"

#include <cmath>
#include <random>

namespace {

using wq5test::ModelTest;

// Rows lie one after another: elements 0-2, 4-6 and 8-10 are the images of the axes, 12-14 the
// translation.
constexpr double kId[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Checks only as many elements as the list holds, so a pointer into a matrix tests a part of it;
// the index in a failure message then counts from that pointer.
void ExpectMatrix(const double* got, std::initializer_list<double> want, double eps = 1e-15) {
    int i = 0;
    for (double w : want) {
        EXPECT_NEAR(got[i], w, eps) << "element " << i;
        ++i;
    }
}

TEST(Matrix, RigidInverseAndProducts) {
    // 90 degrees about Z, then a translation by (1, 2, 3).
    const double m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    double inv[16];
    EXPECT_EQ(matrix4x4InvertRigid(m, inv), inv);
    // The rotation is transposed and the translation is the negated old one taken through that
    // transpose: (1, 2, 3) goes to (2, -1, 3), hence (-2, 1, -3).
    ExpectMatrix(inv, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -2, 1, -3, 1});
    double p[16];
    // The output is the middle argument. The product is taken in both orders, as the inverse must
    // cancel from either side.
    matrix4x4Multiply(inv, p, m);
    ExpectMatrix(p, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    matrix4x4Multiply(m, p, inv);
    ExpectMatrix(p, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Elements 3, 7, 11 and 15 come from the source, whatever they are.
    const double odd[16] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 8};
    matrix4x4InvertRigid(odd, p);
    EXPECT_EQ(p[3], 5);
    EXPECT_EQ(p[7], 6);
    EXPECT_EQ(p[11], 7);
    EXPECT_EQ(p[15], 8);

    // Right factor first: rotation (left) then translation (right) maps (1, 0, 0) to (1, 1, 0).
    const double rot[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    double both[16];
    matrix4x4Multiply(move, both, rot);
    // The rotation takes (1, 0, 0) to (0, 1, 0) and the translation adds (1, 0, 0). In the
    // opposite order the result would be (0, 2, 0).
    const vectorC3d<double> q = transformPoint3d({1, 0, 0}, both);
    EXPECT_NEAR(q.x, 1, 1e-15);
    EXPECT_NEAR(q.y, 1, 1e-15);
    EXPECT_NEAR(q.z, 0, 1e-15);
    // The output may be an input.
    double in[16];
    std::copy(rot, rot + 16, in);
    matrix4x4Multiply(move, in, in);
    ExpectMatrix(in, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1});
    matrix4x4InvertRigid(in, in);
    // The array now holds the inverse of the combined matrix, so this product must be the
    // identity, again written over an input.
    matrix4x4Multiply(both, in, in);
    ExpectMatrix(in, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST(Matrix, RigidInversesOfSeededPlacementsAndMirrors) {
    std::mt19937_64 random(18143);
    std::uniform_real_distribution<double> angle(-3.2, 3.2), shift(-100, 100);
    for (int n = 0; n < 100; ++n) {
        // Z-Y-X rotations, every other one mirrored in its first axis.
        const double a = angle(random), b = angle(random), c = angle(random);
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                     sc = std::sin(c);
        double m[16] = {ca * cb,
                        sa * cb,
                        -sb,
                        0,
                        ca * sb * sc - sa * cc,
                        sa * sb * sc + ca * cc,
                        cb * sc,
                        0,
                        ca * sb * cc + sa * sc,
                        sa * sb * cc - ca * sc,
                        cb * cc,
                        0,
                        shift(random),
                        shift(random),
                        shift(random),
                        1};
        // Negating one row turns the determinant from 1 to -1 but leaves the rows orthonormal, so
        // the transpose still inverts the matrix.
        if (n % 2) m[0] = -m[0], m[1] = -m[1], m[2] = -m[2];
        double inv[16], p[16];
        matrix4x4InvertRigid(m, inv);
        matrix4x4Multiply(m, p, inv);
        // Looser than the default tolerance: translations reach 100, where neighbouring doubles
        // are already about 1.4e-14 apart.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(p[i], kId[i], 1e-12) << n << " " << i;
    }
}

TEST(Matrix, FramesTranslationsAndPointPairs) {
    const double o[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, y2[3] = {0, 2, 0};
    double f[16];
    matrix4x4FromAxes(f, o, x, y);
    ExpectMatrix(f, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    matrix4x4FromAxes(f, o, x, y2);
    // The third row is the cross product of the axes and is not normalized: (1, 0, 0) x (0, 2, 0)
    // = (0, 0, 2).
    ExpectMatrix(f + 8, {0, 0, 2, 0});

    double t[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    double r[16];
    matrix4x4TransposeRotation(t, r);
    // Just the 3x3 block is transposed; elements 3, 7, 11 and the last row keep their values.
    ExpectMatrix(r, {0, 4, 8, 3, 1, 5, 9, 7, 2, 6, 10, 11, 12, 13, 14, 15});
    EXPECT_EQ(matrix4x4ScaleTranslation(t, 0.5), t);
    ExpectMatrix(t + 12, {6, 6.5, 7, 15});
    const double at[3] = {-1, -2, -3};
    matrix4x4SetTranslation(t, at);
    // Starts one element before the translation and ends one after it, to show that both
    // neighbours are left alone.
    ExpectMatrix(t + 11, {11, -1, -2, -3, 15});

    const double move[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    double pair[6] = {1, 0, 0, 0, 2, 5};
    transformPointPair(pair, move);
    // Both points are moved in place: (0, 2, 5) turns to (-2, 0, 5), then shifts by 10 to (8, 0,
    // 5).
    ExpectMatrix(pair, {10, 1, 0, 8, 0, 5});
    const double a[3] = {1, 2, 3}, b[3] = {4, -5, 6};
    EXPECT_EQ(vector3Dot(a, b), 12);
}

// The views work on document nodes, so these tests need the fixture's store, unlike the plain
// array tests above.
class MatrixViewTest : public ModelTest {};

TEST_F(MatrixViewTest, ScaleTranslationAndSetMatrix) {
    struct Case {
        const char* mat;
        const char* after;
    } cases[] = {
        {"MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 2.0 4.0 6.0 1.0}",
         "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 1.0 2.0 3.0 1.0}"},
        // Not 16 values: the identity is written.
        {"MAT{1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0 10.0 11.0 12.0}",
         "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}"},
        {"MAT", "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mat);
        metaTreePtrT mat = Doc(c.mat);
        // In the two malformed cases the translation read back is zero, which scaling leaves at
        // zero.
        mObjMatrix4x4C(mat, 0).scaleTranslation(0.5);
        EXPECT_EQ(Text(mat), c.after);
    }
    metaTreePtrT mat = Doc("MAT{1.0 2.0}");
    // Setting must also replace a list of the wrong length: two values before, sixteen after.
    mObjMatrix4x4C(mat, 0).setMatrix(kId);
    EXPECT_EQ(Text(mat), "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}");
}

} // namespace
