/*
 * Turns polygons of one or more contours into triangle lists and checks which regions end up
 * filled. Square and Join build flat x, y, z arrays, and a separate list of sizes divides them
 * into contours. The results are read back from the constructor's vertices three at a time: Area
 * sums the faces, and Covers asks whether a point lies inside one. Together they tell a real hole
 * from one that was filled or covered twice. The later tests cover self-crossing outlines, refused
 * input and the defaults for texture coordinates.
 */
#include "engine/scene/model_constructor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Signed: positive for corners in counter-clockwise order. Covers relies on the sign, while Area
// drops it.
double TriangleArea(const ConstructorVertex& a, const ConstructorVertex& b, const ConstructorVertex& c) {
    return 0.5 * ((double{b.x} - a.x) * (double{c.y} - a.y) - (double{b.y} - a.y) * (double{c.x} - a.x));
}

// Total unsigned area of the triangles in the xy plane.
double Area(const ModelConstructor_& c) {
    double sum = 0;
    for (size_t i = 0; i + 2 < c.vertices.size(); i += 3)
        sum += std::fabs(TriangleArea(c.vertices[i], c.vertices[i + 1], c.vertices[i + 2]));
    return sum;
}

bool Covers(const ModelConstructor_& c, float x, float y) {
    const ConstructorVertex p{x, y, 0, 0, 0};
    for (size_t i = 0; i + 2 < c.vertices.size(); i += 3) {
        const ConstructorVertex *a = &c.vertices[i], *b = &c.vertices[i + 1], *d = &c.vertices[i + 2];
        // u and v are the shares of the triangle's area that belong to corners a and b; dividing
        // by the signed s makes the winding irrelevant. For (0, 0), (2, 0), (0, 2) and the point
        // (0.5, 0.5), s = 2, u = 0.5 and v = 0.25, so the point is inside. Points on an edge count
        // as outside, and a triangle of zero area covers nothing, since the infinities or NaN fail
        // the test.
        const double s = TriangleArea(*a, *b, *d);
        const double u = TriangleArea(p, *b, *d) / s, v = TriangleArea(*a, p, *d) / s;
        if (u > 0 && v > 0 && u + v < 1) return true;
    }
    return false;
}

// Both directions start at (x0, y0), and z is 0 throughout.
std::vector<float> Square(float x0, float y0, float x1, float y1, bool clockwise) {
    if (clockwise) return {x0, y0, 0, x0, y1, 0, x1, y1, 0, x1, y0, 0};
    return {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
}

std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PolygonWithHoles, RingAndFilledHoleByOrientation) {
    struct Case {
        bool outlineClockwise, holeClockwise;
        // With 0 a hole is turned against the outline, so the given directions do not matter. With
        // 1 they stay as given and decide whether the inner square is a hole.
        BYTE keep;
        size_t triangles; // 0: not checked
        double area;
        bool centreCovered;
    } cases[] = {
        {false, true, 0, 8, 12, false},  // the hole given the other way
        {false, false, 0, 8, 12, false}, // the hole given the same way: turned clockwise
        {true, false, 0, 8, 12, false},  // both given the other way
        {false, false, 1, 0, 16, true},  // kept: winding number 2 inside the hole
        {false, true, 1, 8, 12, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.outlineClockwise << k.holeClockwise << int{k.keep});
        ModelConstructor_ c;
        const std::vector<float> points =
            Join(Square(0, 0, 4, 4, k.outlineClockwise), Square(1, 1, 3, 3, k.holeClockwise));
        const UINT sizes[] = {4, 4};
        ASSERT_EQ(ModelConstructorAddPolygonEx(&c, points.data(), 8, 2, sizes, k.keep, nullptr, nullptr),
                  S_OK);
        // A ring of 8 points with one hole takes 8 + 2 - 2 = 8 triangles.
        if (k.triangles) {
            EXPECT_EQ(c.faces.size(), k.triangles);
        }
        EXPECT_EQ(c.vertices.size(), c.faces.size() * 3);
        // In the kept row this is 16 and not 16 + 4 = 20: the region that is wound twice is filled
        // only once.
        EXPECT_NEAR(Area(c), k.area, 1e-4);
        EXPECT_EQ(Covers(c, 2.1f, 1.8f), k.centreCovered); // off the diagonals
        EXPECT_TRUE(Covers(c, 0.5f, 0.3f));
    }
}

TEST(PolygonWithHoles, ShortContoursAreSkipped) {
    ModelConstructor_ c;
    const std::vector<float> pair = {0, 0, 0, 1, 0, 0};
    EXPECT_EQ(ModelConstructorAddPolygon(&c, pair.data(), 2, nullptr), S_OK);
    EXPECT_TRUE(c.vertices.empty());

    // Outline, a single point, a pair and the hole: the short ones take no part.
    const std::vector<float> points =
        Join(Join(Square(0, 0, 4, 4, false), {9, 9, 0, 5, 5, 0, 6, 6, 0}), Square(1, 1, 3, 3, false));
    // Skipped contours still use up their points, so the hole starts at point 4 + 1 + 2 = 7.
    const UINT sizes[] = {4, 1, 2, 4};
    ASSERT_EQ(ModelConstructorAddPolygonEx(&c, points.data(), 11, 4, sizes, 0, nullptr, nullptr), S_OK);
    EXPECT_NEAR(Area(c), 12, 1e-4);
    EXPECT_FALSE(Covers(c, 2.1f, 1.8f));
    // The stray points have coordinates of 5, 6 and 9, so a vertex taken from them would exceed 4.
    for (const ConstructorVertex& v : c.vertices)
        EXPECT_TRUE(v.x <= 4 && v.y <= 4);
}

TEST(PolygonWithHoles, ReverseWindingSwapsFirstAndThird) {
    const std::vector<float> points = Join(Square(0, 0, 4, 4, false), Square(1, 1, 3, 3, true));
    const UINT sizes[] = {4, 4};
    ModelConstructor_ plain, reversed;
    reversed.reverseWinding = 1;
    ASSERT_EQ(ModelConstructorAddPolygonEx(&plain, points.data(), 8, 2, sizes, 0, nullptr, nullptr), S_OK);
    ASSERT_EQ(ModelConstructorAddPolygonEx(&reversed, points.data(), 8, 2, sizes, 0, nullptr, nullptr), S_OK);
    ASSERT_EQ(plain.vertices.size(), reversed.vertices.size());
    ASSERT_FALSE(plain.vertices.empty());
    const auto same = [](const ConstructorVertex& a, const ConstructorVertex& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v;
    };
    // Swapping the first and third corners turns a triangle over and leaves its second corner in
    // place. The comparison also needs both constructors to produce their triangles in the same
    // order.
    for (size_t i = 0; i < plain.vertices.size(); i += 3) {
        EXPECT_TRUE(same(plain.vertices[i], reversed.vertices[i + 2]));
        EXPECT_TRUE(same(plain.vertices[i + 1], reversed.vertices[i + 1]));
        EXPECT_TRUE(same(plain.vertices[i + 2], reversed.vertices[i]));
    }
}

TEST(PolygonWithHoles, FigureEightGetsAnInterpolatedCrossing) {
    // (0,0) -> (2,2) -> (2,0) -> (0,2): the first and third edges cross at (1,1).
    const std::vector<float> points = {0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 2, 0};
    // Texture coordinates linear in the position, so the crossing's pair is known: (0.5 + 0.25 x, 2 y).
    std::vector<float> tex;
    for (size_t i = 0; i < 4; ++i)
        tex.insert(tex.end(), {0.5f + 0.25f * points[i * 3], 2 * points[i * 3 + 1]});
    ModelConstructor_ c;
    ASSERT_EQ(ModelConstructorAddPolygon(&c, points.data(), 4, tex.data()), S_OK);
    // The crossing splits the outline into (0,0), (1,1), (0,2) and (1,1), (2,2), (2,0). These wind
    // in opposite directions, and both must be filled: 1 + 1 = 2.
    EXPECT_EQ(c.faces.size(), 2u);
    EXPECT_NEAR(Area(c), 2, 1e-4);
    bool crossing = false;
    for (const ConstructorVertex& v : c.vertices) {
        if (std::fabs(v.x - 1) > 1e-5f || std::fabs(v.y - 1) > 1e-5f) continue;
        crossing = true;
        // 0.5 + 0.25 * 1 = 0.75 and 2 * 1 = 2. The default pair at (1, 1) would be (1, 0), so this
        // shows that the given pairs were interpolated.
        EXPECT_NEAR(v.u, 0.75f, 1e-5f);
        EXPECT_NEAR(v.v, 2.0f, 1e-5f);
    }
    EXPECT_TRUE(crossing);
}

TEST(PolygonWithHoles, RefusedPolygonsAddNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ModelConstructor_ c;
    const std::vector<float> base = Square(0, 0, 1, 1, false);
    // An accepted unit square comes first, to show that a refusal keeps earlier faces. The refused
    // squares have sides of 8, so longestEdge would give away a partly added one.
    ASSERT_EQ(ModelConstructorAddPolygon(&c, base.data(), 4, nullptr), S_OK);
    const std::vector<ConstructorVertex> before = c.vertices;
    const float longest = c.longestEdge;
    for (const float bad : {nan, inf, -inf}) {
        std::vector<float> points = Square(0, 0, 8, 8, false);
        points[4] = bad;
        EXPECT_EQ(ModelConstructorAddPolygon(&c, points.data(), 4, nullptr), E_FAIL);
        const UINT sizes[] = {4};
        const std::vector<float> good = Square(0, 0, 8, 8, false);
        // A bad tessellation point alone refuses the polygon too.
        EXPECT_EQ(ModelConstructorAddPolygonEx(&c, good.data(), 4, 1, sizes, 1, nullptr, points.data()),
                  E_FAIL);
    }
    EXPECT_EQ(c.vertices.size(), before.size());
    EXPECT_EQ(c.faces.size(), before.size() / 3);
    EXPECT_EQ(c.longestEdge, longest);

    // Huge but finite coordinates: either whole triangles or nothing.
    std::vector<float> huge = Square(-3e38f, -3e38f, 3e38f, 3e38f, false);
    // The sides are 6e38 long, beyond the float maximum of about 3.4e38, so a difference taken in
    // float becomes infinite. Success and failure are both allowed, but a failure must add
    // nothing.
    const HRESULT hr = ModelConstructorAddPolygon(&c, huge.data(), 4, nullptr);
    EXPECT_TRUE(hr == S_OK || hr == E_FAIL);
    EXPECT_EQ(c.vertices.size(), c.faces.size() * 3);
    if (FAILED(hr)) {
        EXPECT_EQ(c.vertices.size(), before.size());
    }
}

TEST(PolygonWithHoles, ArgumentsAndCounts) {
    ModelConstructor_ c;
    const std::vector<float> points = Square(0, 0, 1, 1, false);
    // The two entries add up to 8 points while the calls pass 4, so only a contour count of 1
    // fits.
    const UINT sizes[] = {4, 4};
    EXPECT_EQ(ModelConstructorAddPolygonEx(nullptr, points.data(), 4, 1, sizes, 1, nullptr, nullptr),
              E_INVALIDARG);
    // Contour sizes that reach beyond the points the caller holds.
    EXPECT_EQ(ModelConstructorAddPolygonEx(&c, points.data(), 4, 2, sizes, 1, nullptr, nullptr),
              E_INVALIDARG);
    // No contours at all is a valid empty polygon, unlike the null points or null sizes in the
    // next two calls.
    EXPECT_EQ(ModelConstructorAddPolygonEx(&c, points.data(), 4, 0, sizes, 1, nullptr, nullptr), S_OK);
    EXPECT_EQ(ModelConstructorAddPolygonEx(&c, nullptr, 4, 1, sizes, 1, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(ModelConstructorAddPolygonEx(&c, points.data(), 4, 1, nullptr, 1, nullptr, nullptr), E_FAIL);
    EXPECT_TRUE(c.vertices.empty());
    // Without texture coordinates: u = x, v = 1 - y.
    ASSERT_EQ(ModelConstructorAddPolygon(&c, points.data(), 4, nullptr), S_OK);
    for (const ConstructorVertex& v : c.vertices) {
        EXPECT_EQ(v.u, v.x);
        EXPECT_EQ(v.v, 1 - v.y);
    }
    // The tessellator sees the tessellation points: a figure eight in position, a square to it.
    ModelConstructor_ t;
    const std::vector<float> eight = {0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0};
    // Here points holds the square and serves as the tessellation points, so no crossing is found.
    // A vertex made at (0.5, 0.5) would fail the corner test below.
    ASSERT_EQ(ModelConstructorAddPolygonEx(&t, eight.data(), 4, 1, sizes, 1, nullptr, points.data()), S_OK);
    EXPECT_EQ(t.faces.size(), 2u);
    for (const ConstructorVertex& v : t.vertices)
        EXPECT_TRUE((v.x == 0 || v.x == 1) && (v.y == 0 || v.y == 1));
    // The outline's longest edge becomes the part's direction.
    EXPECT_FLOAT_EQ(c.longestEdge, 1.0f);
}

} // namespace
