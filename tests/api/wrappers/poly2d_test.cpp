// 2D shapes and planar geometry: containment of a concave shape, hit priorities, nearest edges,
// appending, offsetting (also between edges that run back along each other), lengths, and the
// intersection, distance and clipping functions in one table.
#include "api/wrappers/poly2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<CPoly2D> Shape(std::vector<D3DXVECTOR2> points, bool closed = true) {
    auto shape = std::make_unique<CPoly2D>(points.data(), static_cast<uint32_t>(points.size()), false, true);
    shape->SetClosed(closed);
    return shape;
}

// A U: the notch runs from x = 1 to 3 above y = 1.
std::vector<D3DXVECTOR2> UShape() {
    return {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}};
}
std::vector<D3DXVECTOR2> Square() {
    return {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
}

TEST(Poly2D, ContainsFollowsTheOutlineOfAConcaveShape) {
    const auto u = Shape(UShape());
    struct Case {
        D3DXVECTOR2 point;
        bool inside;
    } cases[] = {{{2, 3}, false}, {{2, 0.5f}, true}, {{0.5f, 3}, true}, {{3.5f, 3}, true},
                 {{5, 2}, false}, {{-1, 2}, false},  {{2, 1.5f}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(u->Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    // Two points are no area.
    EXPECT_FALSE(Shape({{0, 0}, {4, 4}})->Contains(D3DXVECTOR2(2, 2)));
}

TEST(Poly2D, HitTestPrefersVertexThenInsideThenEdge) {
    const auto square = Shape(Square());
    struct Case {
        D3DXVECTOR2 point;
        float tolerance;
        int32_t hit;
        int32_t index;
    } cases[] = {
        {{0.05f, 0.05f}, 0.2f, kPoly2DVertex, 0}, // inside too, and near two edges
        {{1.9f, 1.95f}, 0.2f, kPoly2DVertex, 2},
        {{1, 0.05f}, 0.2f, kPoly2DInside, -1}, // on an edge's inner side
        {{1, -0.1f}, 0.2f, kPoly2DEdge, 0},    // outside, near the first edge
        {{-0.1f, 1}, 0.2f, kPoly2DEdge, 3},    // near the closing edge
        {{1, 1}, 0.2f, kPoly2DInside, -1},
        {{3, 1}, 0.2f, kPoly2DMiss, -1},
    };
    for (const Case& c : cases) {
        int32_t index = -1;
        EXPECT_EQ(square->HitTest(c.point, c.tolerance, &index), c.hit) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(index, c.index) << c.point.x << ", " << c.point.y;
    }
}

TEST(Poly2D, NearestVertexTakesTheFirstOfEqualDistancesStrictlyWithinTheTolerance) {
    const auto square = Shape(Square());
    float squared = -1;
    EXPECT_EQ(square->NearestVertex(D3DXVECTOR2(1, 0), 1.5f, &squared), 0); // vertices 0 and 1 tie
    EXPECT_FLOAT_EQ(squared, 1);
    squared = -1;
    EXPECT_EQ(square->NearestVertex(D3DXVECTOR2(1, 0), 1.0f, &squared), -1); // at the tolerance
    EXPECT_EQ(squared, -1);
}

TEST(Poly2D, NearestEdgeReportsTheClosingEdgeOnlyWhenItIsNearest) {
    auto square = Shape(Square());
    float distance = -1, parameter = -1;
    D3DXVECTOR2 closest(-1, -1);
    // Nearest to the closing edge (0, 2) -> (0, 0).
    EXPECT_EQ(square->NearestEdge(D3DXVECTOR2(-0.1f, 0.5f), 0.5f, &distance, &closest, &parameter), 3);
    EXPECT_NEAR(distance, 0.1f, 1e-6f);
    EXPECT_NEAR(closest.x, 0, 1e-6f);
    EXPECT_NEAR(closest.y, 0.5f, 1e-6f);
    EXPECT_NEAR(parameter, 0.75f, 1e-6f);
    // Near the closing edge but nearer to edge 0: edge 0 wins and reports its own distance.
    EXPECT_EQ(square->NearestEdge(D3DXVECTOR2(0.1f, -0.05f), 0.5f, &distance, &closest, &parameter), 0);
    EXPECT_NEAR(distance, 0.05f, 1e-6f);
    EXPECT_NEAR(closest.x, 0.1f, 1e-6f);
    // An open shape has no closing edge; nothing is written when nothing is near.
    square->SetClosed(false);
    distance = -1;
    EXPECT_EQ(square->NearestEdge(D3DXVECTOR2(-0.1f, 0.5f), 0.5f, &distance, nullptr, nullptr), -1);
    EXPECT_EQ(distance, -1);
}

TEST(Poly2D, AppendingSkipsRepeatedPoints) {
    CPoly2D shape;
    EXPECT_TRUE(shape.AppendIfNewNotFirst(D3DXVECTOR2(0, 0)));
    EXPECT_TRUE(shape.AppendIfNewNotFirst(D3DXVECTOR2(1, 0)));
    EXPECT_FALSE(shape.AppendIfNewNotFirst(D3DXVECTOR2(1, 0))); // the last
    EXPECT_FALSE(shape.AppendIfNewNotFirst(D3DXVECTOR2(0, 0))); // the first
    EXPECT_FALSE(shape.AppendIfNew(D3DXVECTOR2(1, 0)));
    EXPECT_TRUE(shape.AppendIfNew(D3DXVECTOR2(0, 0)));
    EXPECT_EQ(shape.GetCount(), 3u);
    // Edits: an index past the end appends on Insert and fails elsewhere.
    shape.Insert(1, D3DXVECTOR2(5, 5));
    shape.Insert(99, D3DXVECTOR2(6, 6));
    EXPECT_FALSE(shape.SetPoint(5, D3DXVECTOR2(0, 0)));
    EXPECT_FALSE(shape.Remove(5));
    EXPECT_TRUE(shape.Remove(0));
    const D3DXVECTOR2 expected[] = {{5, 5}, {1, 0}, {0, 0}, {6, 6}};
    ASSERT_EQ(shape.GetCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(shape.GetPoints()[i], expected[i]);
}

TEST(Poly2D, BorrowedPointsAreEditedInPlaceUntilTheyMustGrow) {
    D3DXVECTOR2 quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    CPoly2DN<4> shape(quad);
    EXPECT_TRUE(shape.IsQuad());
    shape.TranslatePoint(2, D3DXVECTOR2(1, 1));
    EXPECT_EQ(quad[2], D3DXVECTOR2(2, 2));
    shape.Append(D3DXVECTOR2(9, 9));
    EXPECT_TRUE(shape.OwnsPoints());
    shape.SetPoint(0, D3DXVECTOR2(7, 7));
    EXPECT_EQ(quad[0], D3DXVECTOR2(0, 0));
    EXPECT_EQ(shape.GetCount(), 5u);
}

TEST(Poly2D, OffsetMovesSquareCornersAlongTheirDiagonals) {
    // Counter-clockwise (y up): a positive distance grows the square->
    auto square = Shape(Square());
    const float d = 0.25f;
    ASSERT_TRUE(square->Offset(d));
    const D3DXVECTOR2 expected[] = {{-d, -d}, {2 + d, -d}, {2 + d, 2 + d}, {-d, 2 + d}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(square->GetPoints()[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(square->GetPoints()[i].y, expected[i].y, 1e-6f) << i;
        const D3DXVECTOR2 moved = square->GetPoints()[i] - Square()[i];
        EXPECT_NEAR(std::sqrt(moved.x * moved.x + moved.y * moved.y), d * std::sqrt(2.0f), 1e-6f);
    }
    // OffsetTowards a point inside shrinks it back.
    ASSERT_TRUE(square->OffsetTowards(D3DXVECTOR2(1, 1), d));
    EXPECT_NEAR(square->GetPoints()[0].x, 0, 1e-6f);
    EXPECT_NEAR(square->GetPoints()[2].y, 2, 1e-6f);
    // An open polyline moves its end points along their one edge.
    auto line = Shape({{0, 0}, {2, 0}}, false);
    ASSERT_TRUE(line->Offset(1));
    EXPECT_EQ(line->GetPoints()[0], D3DXVECTOR2(0, -1));
    EXPECT_EQ(line->GetPoints()[1], D3DXVECTOR2(2, -1));
    EXPECT_FALSE(Shape({{0, 0}})->Offset(1));
}

TEST(Poly2D, OffsetEdgesMovesEachEdgeByItsOwnDistance) {
    auto square = Shape(Square());
    const float bottomOnly[] = {1, 0, 0, 0};
    ASSERT_TRUE(square->OffsetEdges(bottomOnly));
    const D3DXVECTOR2 expected[] = {{0, -1}, {2, -1}, {2, 2}, {0, 2}};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(square->GetPoints()[i], expected[i]) << i;
    // Open: the closing edge's distance does not reach the first vertex.
    auto open = Shape(Square(), false);
    const float leftOnly[] = {0, 0, 0, 1};
    ASSERT_TRUE(open->OffsetEdges(leftOnly));
    EXPECT_EQ(open->GetPoints()[0], D3DXVECTOR2(0, 0));
    EXPECT_FALSE(open->OffsetEdges(nullptr));
}

TEST(Poly2D, AVertexBetweenOppositeEdgesMovesByTheDistanceAlongTheBisector) {
    // The spike (0, 0) -> (2, 0) -> (0, 0): at (2, 0) the two edges run back along each other.
    auto spike = Shape({{0, 0}, {2, 0}, {0, 0.0f}}, false);
    D3DXVECTOR2 out;
    const D3DXVECTOR2 a(0, 0), p(2, 0);
    spike->OffsetVertexUniform(&out, 0.5f, p, &a, &a);
    ASSERT_TRUE(std::isfinite(out.x) && std::isfinite(out.y));
    // N1 = (0, -1) for a -> p, so the turned normal is (1, 0): the tip moves on by the distance.
    EXPECT_EQ(out, D3DXVECTOR2(2.5f, 0));
    const D3DXVECTOR2 expected = p + BisectorNormal(D3DXVECTOR2(0, -1), D3DXVECTOR2(0, 1)) * 0.5f;
    EXPECT_EQ(out, expected);
    ASSERT_TRUE(spike->Offset(0.5f));
    EXPECT_TRUE(std::isfinite(spike->GetPoints()[1].x));
}

TEST(Poly2D, LengthsBoundsAndExtents) {
    auto square = Shape(Square());
    EXPECT_FLOAT_EQ(square->GetLength(), 8);
    EXPECT_FLOAT_EQ(square->GetLengthOfEdges(2), 4);
    EXPECT_FLOAT_EQ(square->GetLengthOfEdges(3), 6);
    square->SetClosed(false);
    EXPECT_FLOAT_EQ(square->GetLength(), 6);
    D3DXVECTOR2 lo, hi;
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 10, 20, 0);
    ASSERT_TRUE(square->ComputeBoundingBox(&move, &lo, &hi));
    EXPECT_EQ(lo, D3DXVECTOR2(10, 20));
    EXPECT_EQ(hi, D3DXVECTOR2(12, 22));
    ASSERT_TRUE(square->GetProjectedExtent(nullptr, &lo, &hi, D3DXVECTOR2(1, 0)));
    EXPECT_EQ(lo, D3DXVECTOR2(0, 0));
    EXPECT_EQ(hi, D3DXVECTOR2(2, 2));
    EXPECT_FALSE(CPoly2D().ComputeBoundingBox(nullptr, &lo, &hi));
    // The open square's outline has no closing edge.
    EXPECT_TRUE(square->OutlineHit(nullptr, D3DXVECTOR2(1, 2.1f), 0.2f));
    EXPECT_FALSE(square->OutlineHit(nullptr, D3DXVECTOR2(-0.1f, 1), 0.2f));
    EXPECT_TRUE(square->OutlineHit(&move, D3DXVECTOR2(11, 19.9f), 0.2f));
    EXPECT_TRUE(Shape({{5, 5}})->OutlineHit(nullptr, D3DXVECTOR2(5.1f, 5), 0.2f));
    float distance = 1;
    EXPECT_TRUE(square->ReduceOutlineDistance(nullptr, D3DXVECTOR2(1, -0.25f), &distance));
    EXPECT_FLOAT_EQ(distance, 0.25f);
    EXPECT_FALSE(square->ReduceOutlineDistance(nullptr, D3DXVECTOR2(1, -0.5f), &distance));
}

TEST(PlanarGeometry, IntersectionDistanceAndClippingTable) {
    // LineIntersection and SegmentsIntersect.
    struct Lines {
        D3DXVECTOR2 a, b, c, d;
        bool lines;
        double t, u;
        bool segments; // tolerance 0
    } lines[] = {
        {{0, 0}, {2, 0}, {1, -1}, {1, 1}, true, 0.5, 0.5, true},
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, true, 2.0, 0.5, false}, // crossing beyond b
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, 0, 0, false},     // parallel
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, 0.5, 0.5, true},
        {{0, 0}, {1, 0}, {1, 0}, {1, 1}, true, 1.0, 0.0, true}, // touching ends
    };
    for (const Lines& c : lines) {
        double t = -9, u = -9;
        D3DXVECTOR2 point;
        EXPECT_EQ(LineIntersection(c.a, c.b, c.c, c.d, &t, &u, &point), c.lines);
        if (c.lines) {
            EXPECT_NEAR(t, c.t, 1e-9);
            EXPECT_NEAR(u, c.u, 1e-9);
        }
        EXPECT_EQ(SegmentsIntersect(c.a, c.b, c.c, c.d, 0, &point), c.segments);
    }
    D3DXVECTOR2 point;
    EXPECT_TRUE(SegmentsIntersect({0, 0}, {1, 0}, {1.05f, -1}, {1.05f, 1}, 0.1f, &point));
    EXPECT_NEAR(point.x, 1.05f, 1e-6f);

    // PointLineDistance: signed, positive on the left of a -> b.
    struct Distance {
        D3DXVECTOR2 p, a, b;
        float distance;
        D3DXVECTOR2 closest;
        float length, projection;
    } distances[] = {
        {{1, 1}, {0, 0}, {2, 0}, 1, {1, 0}, 2, 1},
        {{1, -2}, {0, 0}, {2, 0}, -2, {1, 0}, 2, 1},
        {{3, 1}, {0, 0}, {2, 0}, 1, {3, 0}, 2, 3}, // beyond the end: the line, not the segment
        {{3, 4}, {0, 0}, {0, 0}, 5, {0, 0}, 0, 0}, // a = b
    };
    for (const Distance& c : distances) {
        D3DXVECTOR2 closest;
        float length = -1, projection = -1;
        EXPECT_FLOAT_EQ(PointLineDistance(c.p, c.a, c.b, &closest, &length, &projection), c.distance);
        EXPECT_EQ(closest, c.closest);
        EXPECT_FLOAT_EQ(length, c.length);
        EXPECT_FLOAT_EQ(projection, c.projection);
    }

    // ClipLineToRect against [0, 10] x [0, 10].
    struct Clip {
        D3DXVECTOR2 p0, p1;
        bool open0, open1;
        bool hit;
        D3DXVECTOR2 start, end;
    } clips[] = {
        {{-5, 5}, {15, 5}, false, false, true, {0, 5}, {10, 5}},
        {{2, 2}, {4, 4}, false, false, true, {2, 2}, {4, 4}},   // inside: the ends as given
        {{2, 2}, {4, 4}, true, true, true, {0, 0}, {10, 10}},   // a line through the box
        {{2, 5}, {3, 5}, false, true, true, {2, 5}, {10, 5}},   // a ray
        {{12, 5}, {11, 5}, false, false, false, {}, {}},        // outside
        {{12, 5}, {11, 5}, false, true, true, {10, 5}, {0, 5}}, // a ray back into it
        {{5, 15}, {5, 12}, true, false, false, {}, {}},         // the ray's open end points away
        {{3, 3}, {3, 3}, true, true, false, {}, {}},            // zero length
        {{-1, 11}, {11, -1}, false, false, true, {0, 10}, {10, 0}},
    };
    for (const Clip& c : clips) {
        D3DXVECTOR2 start(-99, -99), end(-99, -99);
        const bool hit = ClipLineToRect(c.p0, c.p1, c.open0, c.open1, {0, 0}, {10, 10}, &start, &end);
        EXPECT_EQ(hit, c.hit) << c.p0.x << "," << c.p0.y << " " << c.p1.x << "," << c.p1.y;
        if (!hit || !c.hit) continue;
        EXPECT_NEAR(start.x, c.start.x, 1e-5f);
        EXPECT_NEAR(start.y, c.start.y, 1e-5f);
        EXPECT_NEAR(end.x, c.end.x, 1e-5f);
        EXPECT_NEAR(end.y, c.end.y, 1e-5f);
    }
}

TEST(PlanarGeometry, PlacementsRoundTrip) {
    Placement2D placement{2, 3, 0.5f, 10, -4, 0};
    const D3DXVECTOR2 p(1.5f, -2);
    const D3DXVECTOR2 placed = ApplyPlacement2D(placement, p);
    placement.inverse = 1;
    const D3DXVECTOR2 back = ApplyPlacement2D(placement, placed);
    EXPECT_NEAR(back.x, p.x, 1e-5f);
    EXPECT_NEAR(back.y, p.y, 1e-5f);
    auto shape = Shape({{1, 0}});
    shape->RotatePoint(0, 3.14159265f / 2);
    EXPECT_NEAR(shape->GetPoints()[0].x, 0, 1e-6f);
    EXPECT_NEAR(shape->GetPoints()[0].y, 1, 1e-6f);
}

} // namespace
