/*
 * Triangulates flat point sets and checks the resulting triangle lists by area, face count,
 * corners and texture coordinates. The leading points of a set can form an outline, which decides
 * what becomes of faces at the border. The tests go through ModelConstructorAddPointSet, except
 * the last, which hands a single face and a long outline to AddClippedPointSetFace. Area and
 * TrianglesWithCorner read the vertices three by three, so their answers do not depend on the
 * order of the triangles.
 */
#include "engine/scene/point_set.h"

#include "engine/scene/model_constructor.h"
#include "engine/scene/polygon_overlay.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

double Area(const ModelConstructor_& c) {
    double sum = 0;
    for (size_t i = 0; i + 2 < c.vertices.size(); i += 3) {
        const ConstructorVertex &a = c.vertices[i], &b = c.vertices[i + 1], &d = c.vertices[i + 2];
        // The absolute value makes the winding irrelevant, and overlapping faces count twice, so
        // an overlap shows up as too much area. Widening to double comes before the subtraction,
        // so the differences are not rounded to float.
        sum += 0.5 * std::fabs((double{b.x} - a.x) * (double{d.y} - a.y) -
                               (double{b.y} - a.y) * (double{d.x} - a.x));
    }
    return sum;
}

// Coordinates are compared exactly, so this suits input points that are passed on unchanged.
// Leaving the inner loop at the first match counts a triangle once even if it repeats the corner.
size_t TrianglesWithCorner(const ModelConstructor_& c, float x, float y) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < c.vertices.size(); i += 3)
        for (size_t k = 0; k < 3; ++k)
            if (c.vertices[i + k].x == x && c.vertices[i + k].y == y) {
                ++n;
                break;
            }
    return n;
}

TEST(PointSet, TrianglesTable) {
    // n distinct points with h of them on the hull make 2n - 2 - h triangles: 10 - 2 - 4 = 4 for
    // the square with its centre, and 8 - 2 - 4 = 2 for the bare square, also when one corner is
    // given twice.
    struct Case {
        const char* name;
        std::vector<float> points;
        UINT outline;
        size_t triangles;
        double area;
    } cases[] = {
        {"square", {0, 0, 2, 0, 2, 2, 0, 2}, 4, 2, 4},
        {"square and centre", {0, 0, 2, 0, 2, 2, 0, 2, 1, 1}, 4, 4, 4},
        {"duplicate ignored", {0, 0, 2, 0, 2, 2, 0, 2, 2, 0}, 4, 2, 4},
        {"no outline", {0, 0, 2, 0, 2, 2, 0, 2, 1, 1}, 0, 4, 4},
        {"fewer than three", {0, 0, 1, 1}, 2, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ModelConstructor_ c;
        ASSERT_EQ(ModelConstructorAddPointSet(&c, k.points.data(), static_cast<UINT>(k.points.size() / 2),
                                              k.outline, nullptr),
                  S_OK);
        EXPECT_EQ(c.faces.size(), k.triangles);
        EXPECT_NEAR(Area(c), k.area, 1e-5);
        for (const ConstructorVertex& v : c.vertices) {
            EXPECT_EQ(v.u, v.x);
            EXPECT_EQ(v.v, 1 - v.y);
        }
    }
}

// (5, 0.01) makes a sliver over the base whose circle holds a corner of the enclosing triangle,
// so the triangulation keeps border faces there instead: without an outline they are dropped,
// with the outline they are clipped back to the sliver.
TEST(PointSet, BorderFacesAreClippedOrDropped) {
    // The circle through (0, 0), (10, 0) and (5, 0.01) has a radius of about 1250, which is how it
    // gets so far out.
    const std::vector<float> points = {0, 0, 10, 0, 5, 5, 5, 0.01f};
    ModelConstructor_ clipped, dropped;
    ASSERT_EQ(ModelConstructorAddPointSet(&clipped, points.data(), 4, 3, nullptr), S_OK);
    ASSERT_EQ(ModelConstructorAddPointSet(&dropped, points.data(), 4, 0, nullptr), S_OK);
    EXPECT_NEAR(Area(clipped), 25, 1e-3);
    // The sliver's area is 0.5 * 10 * 0.01 = 0.05, fifty times the tolerance, so the two outcomes
    // cannot be mistaken for each other.
    EXPECT_NEAR(Area(dropped), 25 - 0.05, 1e-3);
    for (const ConstructorVertex& v : clipped.vertices) {
        EXPECT_GE(v.y, -1e-5f);
        EXPECT_NEAR(v.u, v.x, 1e-6f);
        EXPECT_NEAR(v.v, 1 - v.y, 1e-6f);
    }
}

TEST(PointSet, PointOnAnEdgeIsConnectedToFourCorners) {
    // The centre lies on the square's diagonal, whichever diagonal the triangulation chose.
    ModelConstructor_ c;
    const std::vector<float> points = {0, 0, 2, 0, 2, 2, 0, 2, 1, 1};
    ASSERT_EQ(ModelConstructorAddPointSet(&c, points.data(), 5, 4, nullptr), S_OK);
    EXPECT_EQ(TrianglesWithCorner(c, 1, 1), 4u);
    // A point on a side of a larger set's triangle: (1, 0) between two corners.
    ModelConstructor_ d;
    // The first three points are the outline; the fourth, (1, 0), lies on its base. Splitting
    // there gives two faces of area 1.
    const std::vector<float> more = {0, 0, 2, 0, 1, 2, 1, 0};
    ASSERT_EQ(ModelConstructorAddPointSet(&d, more.data(), 4, 3, nullptr), S_OK);
    EXPECT_NEAR(Area(d), 2, 1e-5);
    EXPECT_EQ(TrianglesWithCorner(d, 1, 0), 2u);
}

TEST(PointSet, ArgumentChecks) {
    ModelConstructor_ c;
    const std::vector<float> points = {0, 0, 2, 0, 2, 2, 0, 2};
    EXPECT_EQ(ModelConstructorAddPointSet(&c, points.data(), 4, 5, nullptr), E_FAIL);
    EXPECT_EQ(ModelConstructorAddPointSet(nullptr, points.data(), 4, 4, nullptr), E_INVALIDARG);
    EXPECT_EQ(ModelConstructorAddPointSet(&c, nullptr, 4, 4, nullptr), E_INVALIDARG);
    // With fewer than three points the null pointer does no harm to the result. The outline count
    // is still tested before that early success, as the next call shows with 3 outline points out
    // of 2.
    EXPECT_EQ(ModelConstructorAddPointSet(&c, nullptr, 2, 2, nullptr), S_OK);
    EXPECT_EQ(ModelConstructorAddPointSet(&c, nullptr, 2, 3, nullptr), E_FAIL);
    const std::vector<float> bad = {0, 0, 2, 0, NAN, 2, 0, 2};
    EXPECT_EQ(ModelConstructorAddPointSet(&c, bad.data(), 4, 4, nullptr), E_FAIL);
    EXPECT_TRUE(c.vertices.empty());
}

TEST(PointSet, GivenTextureCoordinatesTravelWithTheirPoints) {
    const std::vector<float> points = {0, 0, 2, 0, 2, 2, 0, 2, 1, 1};
    // Each pair is its point moved by (10, 20), so a pair that ends up at the wrong point is
    // noticed.
    const std::vector<float> tex = {10, 20, 12, 20, 12, 22, 10, 22, 11, 21};
    ModelConstructor_ c;
    ASSERT_EQ(ModelConstructorAddPointSet(&c, points.data(), 5, 4, tex.data()), S_OK);
    ASSERT_EQ(c.faces.size(), 4u);
    for (const ConstructorVertex& v : c.vertices) {
        EXPECT_EQ(v.u, v.x + 10);
        EXPECT_EQ(v.v, v.y + 20);
    }
}

// One face cut by a comb of 150 outline edges: far more than a hundred interpolated pairs.
TEST(PointSet, ClippedFaceWithManyNewVerticesInterpolatesEveryOne) {
    std::vector<PointSetRecord> corners = {{0, 0, 0, 0, 0}, {10, 0, 0, 1, 0}, {5, 10, 0, 0.5f, 1}};
    std::vector<PointSetRecord*> face = {&corners[0], &corners[1], &corners[2]};
    std::vector<PolygonPoint> outline;
    for (int i = 0; i <= 150; ++i)
        outline.push_back({1 + 0.05f * static_cast<float>(i), i % 2 ? 1.0f : -1.0f});
    outline.push_back({outline.back().x, -2});
    outline.push_back({1, -2});
    std::vector<std::array<float, 2>> uv;
    for (const PolygonPoint& p : outline)
        uv.push_back({p.x / 10, p.y / 10});
    std::vector<uintptr_t> values;
    // These addresses lead into uv, so they are taken only once uv has stopped growing.
    for (const auto& pair : uv)
        values.push_back(reinterpret_cast<uintptr_t>(pair.data()));

    for (const bool given : {true, false}) {
        SCOPED_TRACE(given);
        ModelConstructor_ c;
        ASSERT_EQ(AddClippedPointSetFace(c, face, outline.data(), given ? values.data() : nullptr,
                                         static_cast<UINT>(outline.size())),
                  S_OK);
        // Between (1, -1) and (1.05, 1) the outline meets the base at (1.025, 0). The first tip
        // thus leaves the triangle (1.025, 0), (1.05, 1), (1.075, 0), with two new vertices on the
        // base; 75 tips make 150 of them.
        size_t onCut = 0;
        for (const ConstructorVertex& v : c.vertices) {
            // Given: the interpolated pairs; without: u = x, v = 1 - y along the cut too.
            EXPECT_NEAR(v.u, given ? v.x / 10 : v.x, 1e-5f);
            EXPECT_NEAR(v.v, given ? v.y / 10 : 1 - v.y, 1e-5f);
            onCut += v.y == 0 ? 1 : 0;
        }
        EXPECT_EQ(c.faces.size(), 75u); // one tooth above the face's base each
        EXPECT_GE(onCut, 150u);
    }
}

} // namespace
