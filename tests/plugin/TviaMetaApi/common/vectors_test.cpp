// The 2D transform value: row-major, applied to the row (x, y, 1), the third column never a weight.
#include "plugin/TviaMetaApi/common/vectors.h"

#include <gtest/gtest.h>

namespace {

TEST(Matrix3x3, MovesPointsAsARowTimesTheMatrix) {
    struct Case {
        const char* what;
        matrixC3x3<double> m;
        vectorC2d<double> in, want;
    };
    const Case cases[] = {
        {"the default is the identity", {}, {1.5, -2}, {1.5, -2}},
        {"translation in elements 6 and 7", {{1, 0, 0, 0, 1, 0, 3, -4, 1}}, {1, 2}, {4, -2}},
        {"a quarter turn: the first row is the image of x", {{0, 1, 0, -1, 0, 0, 0, 0, 1}}, {2, 1}, {-1, 2}},
        {"a mirror about the y axis, then a shift", {{-1, 0, 0, 0, 1, 0, 3, -2, 1}}, {1, 1}, {2, -1}},
        {"every element distinct: no transposition", {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, {1, 1}, {12, 15}},
        {"a third column of weights divides nothing", {{2, 0, 7, 0, 2, 5, 1, 1, 3}}, {1, 2}, {3, 5}},
        {"a zero third column divides nothing either", {{2, 0, 0, 0, 2, 0, 1, 1, 0}}, {1, 2}, {3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(transformPoint2d(c.in, c.m), c.want);
    }
    EXPECT_EQ(matrixC3x3<double>::identity(), matrixC3x3<double>{});
}

TEST(Matrix3x3, ARowTimesTheMatrixGivesAllThreeComponents) {
    const matrixC3x3<double> m{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    const vectorC3d<double> r = vectorC3d<double>{1, 2, 3} * m;
    EXPECT_EQ(r, (vectorC3d<double>{30, 36, 42})); // a·m[i] + b·m[3 + i] + c·m[6 + i]
    // A point keeps the exact sums written out, so transformed drawings keep their bytes.
    const matrixC3x3<double> odd{{0.1, 1.0 / 3, 0, -0.7, 0.3, 0, 1e-3, 2.5e7, 1}};
    const vectorC2d<double> p{1.0 / 7, -3.3};
    const vectorC2d<double> q = transformPoint2d(p, odd);
    EXPECT_EQ(q.x, p.x * odd[0] + p.y * odd[3] + odd[6]);
    EXPECT_EQ(q.y, p.x * odd[1] + p.y * odd[4] + odd[7]);
}

} // namespace
