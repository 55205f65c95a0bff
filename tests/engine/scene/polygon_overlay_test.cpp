/*
 * Overlays sets of polygons with holes and checks the areas, loops and user values that come out.
 * Without clips the subjects are united; with clips the result is what subjects and clips have in
 * common. Shape builds an input record, Intersect runs the public entry point, and Result owns and
 * sums up what it returns. Tests that look at the graph itself run overlay::PolygonOverlay
 * directly and read its edges, half-edges and nodes after Run, while the object is still alive.
 * The records they get from Run are then released through FreePolygonWithHolesArray.
 */
#include "engine/scene/polygon_overlay.h"
#include "engine/scene/polygon_overlay_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Loop = std::vector<PolygonPoint>;

// A polygon with holes over vectors it owns.
struct Shape {
    std::vector<PolygonPoint> points;
    std::vector<uint32_t> sizes;
    // Holds plain pointers into the two vectors above. A copied Shape would still lead to the
    // source's storage, so the tests hand Shapes on by address and keep them alive during the
    // call.
    PolygonWithHoles record;

    Shape(std::initializer_list<Loop> loops, uintptr_t user = 0) {
        for (const Loop& l : loops) {
            points.insert(points.end(), l.begin(), l.end());
            sizes.push_back(static_cast<uint32_t>(l.size()));
        }
        // Taken after the last insertion, since growth moves the vectors' storage.
        record.points = points.data();
        record.loopCount = static_cast<uint32_t>(sizes.size());
        record.loopSizes = sizes.data();
        record.userPointer = user;
    }
};

// Both forms start at (x0, y0); the default is counter-clockwise and so has a positive SignedArea.
Loop Rect(float x0, float y0, float x1, float y1, bool clockwise = false) {
    if (clockwise) return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Shoelace sum, positive for counter-clockwise loops and negative for clockwise ones. The modulo
// joins the last point to the first. Rect(1, 1, 3, 3) gives 4, or -4 when built clockwise.
double SignedArea(const PolygonPoint* p, uint32_t n) {
    double sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const PolygonPoint& a = p[i];
        const PolygonPoint& b = p[(i + 1) % n];
        sum += double{a.x} * b.y - double{b.x} * a.y;
    }
    return sum / 2;
}

// Frees the returned records even when a failed assertion leaves the test early. hr starts as a
// failure, so a call that never happened cannot pass for a success. Hand it on by reference: a
// copy would free the same records twice.
struct Result {
    PolygonWithHoles* records = nullptr;
    uint32_t count = 0;
    HRESULT hr = E_FAIL;
    ~Result() {
        if (records) FreePolygonWithHolesArray(&records, count);
    }
    // Net area (outer loops positive, holes negative) and loop count of each result polygon.
    std::vector<std::pair<double, uint32_t>> Summary() const {
        std::vector<std::pair<double, uint32_t>> out;
        for (uint32_t i = 0; i < count; ++i) {
            const PolygonWithHoles& r = records[i];
            double area = 0;
            // Start of the current loop, as a record's loops lie one after another in r.points. A
            // 4 by 4 square with a clockwise 2 by 2 hole sums to 16 - 4 = 12.
            uint32_t at = 0;
            for (uint32_t l = 0; l < r.loopCount; ++l) {
                area += SignedArea(r.points + at, r.loopSizes[l]);
                at += r.loopSizes[l];
            }
            out.emplace_back(area, r.loopCount);
        }
        return out;
    }
};

// Gathers the records without copying any points, so the Shapes must outlive the call. An empty
// clip list is passed as a null pointer with count 0.
void Intersect(std::vector<const Shape*> subjects, std::vector<const Shape*> clips, Result& out,
               float tolerance = -0.00001f) {
    std::vector<PolygonWithHoles> s, c;
    for (const Shape* x : subjects)
        s.push_back(x->record);
    for (const Shape* x : clips)
        c.push_back(x->record);
    out.hr =
        IntersectPolygonSets(s.data(), static_cast<uint32_t>(s.size()), c.empty() ? nullptr : c.data(),
                             static_cast<uint32_t>(c.size()), nullptr, &out.records, &out.count, tolerance);
}

TEST(PolygonOverlay, AreasAndLoopsTable) {
    const Shape half0({Rect(0, 0, 2, 2)}, 11), half1({Rect(1, 0, 3, 2)}, 22);
    const Shape over0({Rect(0, 0, 2, 2)}), over1({Rect(1, 1, 3, 3)});
    const Shape ring({Rect(0, 0, 4, 4), Rect(1, 1, 3, 3)}, 33);
    const Shape island({Rect(1.5f, 1.5f, 2.5f, 2.5f)}, 44);
    // These two share only the point (1, 1), which is not enough to join them, so two results are
    // expected.
    const Shape corner0({Rect(0, 0, 1, 1)}), corner1({Rect(1, 1, 2, 2)});
    const Shape flat({{{1, 0}, {1, 1}, {1, 2}}});
    using Rows = std::vector<std::pair<double, uint32_t>>;
    struct Case {
        const char* name;
        std::vector<const Shape*> subjects, clips;
        Rows expected;
        // The userPointer expected of each result, in result order. In the first row it is the
        // subject's 11, not the clip's 22. The areas follow from the rectangles: two squares of
        // area 4 overlapping in a unit square unite to 4 + 4 - 1 = 7.
        std::vector<uintptr_t> users;
    } cases[] = {
        {"clip over half", {&half0}, {&half1}, {{2, 1}}, {11}},
        {"overlapping subjects", {&over0, &over1}, {}, {{7, 1}}, {0}},
        {"hole stays", {&ring}, {}, {{12, 2}}, {33}},
        {"square inside a hole", {&ring, &island}, {}, {{12, 2}, {1, 1}}, {33, 44}},
        {"clip inside a hole", {&ring}, {&island}, {}, {}},
        {"touching corners", {&corner0, &corner1}, {}, {{1, 1}, {1, 1}}, {0, 0}},
        {"zero width", {&flat}, {}, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Result r;
        Intersect(k.subjects, k.clips, r);
        ASSERT_EQ(r.hr, S_OK);
        const Rows got = r.Summary();
        ASSERT_EQ(got.size(), k.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, k.expected[i].first, 1e-4);
            EXPECT_EQ(got[i].second, k.expected[i].second);
            EXPECT_EQ(r.records[i].userPointer, k.users[i]);
        }
        // An empty result is a success that comes without an array.
        if (k.expected.empty()) {
            EXPECT_EQ(r.records, nullptr);
        }
    }
}

TEST(PolygonOverlay, HoleComesOutClockwise) {
    for (const bool holeClockwise : {false, true}) {
        // The hole is given once in each direction, and its signed area must come out as -4 both
        // times.
        const Shape ring({Rect(0, 0, 4, 4), Rect(1, 1, 3, 3, holeClockwise)});
        Result r;
        Intersect({&ring}, {}, r);
        ASSERT_EQ(r.count, 1u);
        ASSERT_EQ(r.records[0].loopCount, 2u);
        const uint32_t outer = r.records[0].loopSizes[0];
        EXPECT_GT(SignedArea(r.records[0].points, outer), 0);
        EXPECT_NEAR(SignedArea(r.records[0].points + outer, r.records[0].loopSizes[1]), -4, 1e-4);
    }
}

// The collinear relations of a listed edge E and a new edge N on the line y = 0: E is the base of
// a triangle above the line, N the base of one below, so their union is one polygon.
TEST(PolygonOverlay, CollinearRelations) {
    struct Piece {
        float x0, x1;
        // How many further edges were folded into the listed one: 1 where E and N overlap, 0 where
        // only one of them runs.
        size_t duplicates;
    };
    struct Case {
        int relation;
        float e0, e1, n0, n1;
        // In relation 2, E covers 0 to 2 and N covers 1 to 3, so the line is split at 1 and 2: 0
        // to 1 from E, the shared 1 to 2, then 2 to 3 from N. The order is part of the check:
        // relation 3 is the mirrored case and lists its pieces from right to left.
        std::vector<Piece> listed; // the listed pieces on the line, in list order
    } cases[] = {
        {1, 0, 2, 0, 2, {{0, 2, 1}}},
        {2, 0, 2, 1, 3, {{0, 1, 0}, {1, 2, 1}, {2, 3, 0}}},
        {3, 1, 3, 0, 2, {{2, 3, 0}, {1, 2, 1}, {0, 1, 0}}},
        {4, 0, 3, 1, 2, {{2, 3, 0}, {1, 2, 1}, {0, 1, 0}}},
        {5, 1, 2, 0, 3, {{1, 2, 1}, {0, 1, 0}, {2, 3, 0}}},
        {6, 0, 2, 0, 1, {{1, 2, 0}, {0, 1, 1}}},
        {7, 0, 1, 0, 2, {{0, 1, 1}, {1, 2, 0}}},
        {8, 0, 2, 1, 2, {{0, 1, 0}, {1, 2, 1}}},
        {9, 1, 2, 0, 2, {{1, 2, 1}, {0, 1, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "relation " << k.relation);
        const Shape above({{{k.e0, 0}, {k.e1, 0}, {(k.e0 + k.e1) / 2, 1.3f}}});
        // N is given from n1 to n0, which makes this triangle counter-clockwise too. Its listed
        // pieces are nevertheless expected with the start left of the end.
        const Shape below({{{k.n1, 0}, {k.n0, 0}, {(k.n0 + k.n1) / 2 + 0.1f, -1.7f}}});
        const PolygonWithHoles subjects[] = {above.record, below.record};
        overlay::PolygonOverlay work(nullptr);
        const std::vector<PolygonWithHoles> result = work.Run(subjects, 2, nullptr, 0, 0.0001f);
        std::vector<Piece> listed;
        // Only pieces of the two bases have both ends on y = 0; the other sides of the triangles
        // lead to an apex off the line.
        for (const overlay::Edge* e : work.Edges())
            if (e->start.y == 0 && e->end.y == 0)
                listed.push_back(
                    {static_cast<float>(e->start.x), static_cast<float>(e->end.x), e->duplicates.size()});
        ASSERT_EQ(listed.size(), k.listed.size());
        for (size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i].x0, k.listed[i].x0) << i;
            EXPECT_EQ(listed[i].x1, k.listed[i].x1) << i;
            EXPECT_EQ(listed[i].duplicates, k.listed[i].duplicates) << i;
        }
        // The union: one polygon of both triangles' areas.
        const double expected = 0.5 * (k.e1 - k.e0) * 1.3 + 0.5 * (k.n1 - k.n0) * 1.7;
        // The shared piece must vanish from the boundary, leaving a single loop. For relation 4
        // the expected area is 0.5 * 3 * 1.3 + 0.5 * 1 * 1.7 = 2.8.
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0].loopCount, 1u);
        EXPECT_NEAR(SignedArea(result[0].points, result[0].loopSizes[0]), expected, 1e-4);
        // Run returns the records by value, but their arrays still have to be released. Moving the
        // record into a new[] array gives FreePolygonWithHolesArray the form it takes.
        PolygonWithHoles* owned = new PolygonWithHoles[1]{result[0]};
        FreePolygonWithHolesArray(&owned, 1);
    }
}

TEST(PolygonOverlay, SharedEdgeInOppositeDirections) {
    const Shape left({Rect(0, 0, 1, 1)}), right({Rect(1, 0, 2, 1)});
    const PolygonWithHoles subjects[] = {left.record, right.record};
    overlay::PolygonOverlay work(nullptr);
    std::vector<PolygonWithHoles> result = work.Run(subjects, 2, nullptr, 0, -0.00001f);
    size_t shared = 0, duplicates = 0;
    // The side x = 1 runs upwards in left and downwards in right, so finding it listed once with
    // one duplicate shows that direction does not keep equal edges apart.
    for (const overlay::Edge* e : work.Edges())
        if (e->start.x == 1 && e->end.x == 1) ++shared, duplicates += e->duplicates.size();
    EXPECT_EQ(shared, 1u);
    EXPECT_EQ(duplicates, 1u);
    size_t pairs = 0;
    // Counting only the rising direction gives 1 for a single undirected edge. A count of 2 would
    // mean that the duplicate had entered the graph as well.
    for (const overlay::HalfEdge& h : work.HalfEdges()) {
        const overlay::Vec a = work.Nodes()[h.from].position, b = work.Nodes()[h.to].position;
        if (a.x == 1 && b.x == 1 && a.y < b.y) ++pairs;
    }
    EXPECT_EQ(pairs, 1u);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_NEAR(SignedArea(result[0].points, result[0].loopSizes[0]), 2, 1e-5);
    PolygonWithHoles* owned = new PolygonWithHoles[1]{result[0]};
    FreePolygonWithHolesArray(&owned, 1);
}

TEST(PolygonOverlay, GraphDetails) {
    // An edge shorter than the tolerance: its two ends are one node.
    {
        const Shape s({{{0, 0}, {2, 0}, {2, 0.000001f}, {2, 2}, {0, 2}}});
        overlay::PolygonOverlay work(nullptr);
        const std::vector<PolygonWithHoles> result = work.Run(&s.record, 1, nullptr, 0, -0.00001f);
        EXPECT_EQ(work.Nodes().size(), 4u);
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0].loopSizes[0], 4u);
        PolygonWithHoles* owned = new PolygonWithHoles[1]{result[0]};
        FreePolygonWithHolesArray(&owned, 1);
    }
    // Two edges crossing at their midpoints: one node with four outgoing half-edges.
    {
        // The edge y = x of a meets the edge y = 1.5 - 0.75 * x of b where 1.75 * x = 1.5, so at x
        // = y = 0.857142. Both edges run on from that node in two directions, hence four
        // half-edges.
        const Shape a({{{0, 0}, {2, 2}, {0, 2}}}), b({{{0, 2.5f}, {0, 1.5f}, {2, 0}}});
        const PolygonWithHoles subjects[] = {a.record, b.record};
        overlay::PolygonOverlay work(nullptr);
        const std::vector<PolygonWithHoles> result = work.Run(subjects, 2, nullptr, 0, 0.0001f);
        size_t found = 0;
        for (const overlay::Node& n : work.Nodes())
            if (std::fabs(n.position.x - 0.857142) < 1e-3 && std::fabs(n.position.y - 0.857142) < 1e-3) {
                ++found;
                EXPECT_EQ(n.out.size(), 4u);
            }
        EXPECT_EQ(found, 1u);
        if (!result.empty()) {
            PolygonWithHoles* owned = new PolygonWithHoles[result.size()];
            std::copy(result.begin(), result.end(), owned);
            FreePolygonWithHolesArray(&owned, static_cast<uint32_t>(result.size()));
        }
    }
    // An edge passing within the tolerance of another polygon's corner is split at that corner.
    {
        // The wedge is given clockwise, but result loops are expected counter-clockwise, so its
        // area of 0.5 * 1 * 1 = 0.5 is positive below.
        const Shape square({Rect(0, 0, 2, 2)}), wedge({{{1, 0.000001f}, {1.5f, -1}, {0.5f, -1}}});
        const PolygonWithHoles subjects[] = {square.record, wedge.record};
        overlay::PolygonOverlay work(nullptr);
        const std::vector<PolygonWithHoles> result = work.Run(subjects, 2, nullptr, 0, -0.00001f);
        size_t onBase = 0;
        for (const overlay::Node& n : work.Nodes())
            if (std::fabs(n.position.x - 1) < 1e-3 && std::fabs(n.position.y) < 1e-3) {
                ++onBase;
                // The node keeps the height of the wedge's corner rather than the 0 of the base.
                // The two halves of the base and the two sides of the wedge leave from it.
                EXPECT_EQ(n.position.y, 0.000001f);
                EXPECT_EQ(n.out.size(), 4u);
            }
        EXPECT_EQ(onBase, 1u);
        // Touching in one point: two polygons, the square's base through the wedge's corner.
        PolygonWithHoles* owned = new PolygonWithHoles[result.size()];
        std::copy(result.begin(), result.end(), owned);
        EXPECT_EQ(result.size(), 2u);
        if (result.size() == 2) {
            // Four corners plus the point where the base was split.
            EXPECT_EQ(owned[0].loopSizes[0], 5u);
            EXPECT_NEAR(SignedArea(owned[0].points, owned[0].loopSizes[0]), 4, 1e-4);
            EXPECT_NEAR(SignedArea(owned[1].points, owned[1].loopSizes[0]), 0.5, 1e-4);
        }
        if (!result.empty()) FreePolygonWithHolesArray(&owned, static_cast<uint32_t>(result.size()));
    }
    // An absolute tolerance of 0 still joins corners that are exactly equal.
    {
        const Shape subject({Rect(0, 0, 2, 2)}), clip({Rect(1, 0, 3, 2)});
        Result r;
        Intersect({&subject}, {&clip}, r, 0);
        ASSERT_EQ(r.count, 1u);
        EXPECT_NEAR(r.Summary()[0].first, 2, 1e-6);
    }
    // A hole whose box lies outside its outer loop's is dropped; its record stays with count 0.
    {
        const Shape s({Rect(0, 0, 1, 1), {{5, 5}, {6, 5}, {6, 6}}});
        Result r;
        Intersect({&s}, {}, r);
        ASSERT_EQ(r.count, 1u);
        EXPECT_EQ(r.records[0].loopCount, 1u);
    }
}

void CountingCallback(int, const OverlayCrossingInfo* info, uintptr_t* out) {
    // userPointer carries the address of the test's counter. The weight is then stored as a number
    // the test can recognise: 0.5 becomes 0x1000 + 500, with the added 0.5f rounding to the
    // nearest integer.
    ++*reinterpret_cast<int*>(info->userPointer);
    *out = 0x1000 + static_cast<uintptr_t>(info->secondWeight * 1000 + 0.5f);
}

TEST(PolygonOverlay, CrossingValuesComeFromTheCallback) {
    int calls = 0;
    uintptr_t values[4] = {1, 2, 3, 4};
    Shape subject({Rect(0, 0, 2, 2)}, reinterpret_cast<uintptr_t>(&calls));
    subject.record.vertexValues = values;
    // This reaches past the subject above and below, so its side x = 1 is what cuts the subject.
    // None of the clip's own corners, which have no values, becomes part of the result.
    Shape clip({Rect(1, -1, 3, 3)}, reinterpret_cast<uintptr_t>(&calls));
    PolygonWithHoles* out = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(
        IntersectPolygonSets(&subject.record, 1, &clip.record, 1, &CountingCallback, &out, &count, -0.00001f),
        S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_GT(calls, 0);
    // The corners (2,0) and (2,2) keep their values; (1,0) and (1,2) are halfway along the
    // subject's edges 0 -> 1 and 2 -> 3.
    for (uint32_t i = 0; i < out[0].loopSizes[0]; ++i) {
        const PolygonPoint p = out[0].points[i];
        const uintptr_t v = out[0].vertexValues[i];
        EXPECT_EQ(v, p.x == 2 ? (p.y == 0 ? 2u : 3u) : 0x1000u + 500u) << p.x << "," << p.y;
    }
    FreePolygonWithHolesArray(&out, count);
}

TEST(PolygonOverlay, EntryAndRecordFunctions) {
    const Shape s({Rect(0, 0, 1, 1)});
    // Junk on entry, so the null and the 0 checked below prove that a refused call resets its
    // outputs.
    PolygonWithHoles* out = reinterpret_cast<PolygonWithHoles*>(1);
    uint32_t count = 7;
    EXPECT_EQ(IntersectPolygonSets(&s.record, 1, nullptr, 0, nullptr, nullptr, &count, 0), E_INVALIDARG);
    EXPECT_EQ(IntersectPolygonSets(&s.record, 1, nullptr, 0, nullptr, &out, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(IntersectPolygonSets(&s.record, 0, nullptr, 0, nullptr, &out, &count, 0), E_INVALIDARG);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(IntersectPolygonSets(nullptr, 1, nullptr, 0, nullptr, &out, &count, 0), E_INVALIDARG);
    EXPECT_EQ(IntersectPolygonSets(&s.record, 1, nullptr, 0, nullptr, &out, &count, NAN), E_INVALIDARG);

    PolygonWithHoles* copy = CopyPolygonWithHolesArray(&s.record, 1);
    ASSERT_NE(copy, nullptr);
    // The copy has points of its own with the same numbers, while arrays that the source lacks
    // stay null.
    EXPECT_NE(copy[0].points, s.record.points);
    EXPECT_EQ(copy[0].points[2].x, 1);
    EXPECT_EQ(copy[0].edgeValues, nullptr);
    EXPECT_EQ(copy[0].vertexValues, nullptr);
    EXPECT_EQ(copy[0].loopValues, nullptr);
    EXPECT_EQ(CopyPolygonWithHolesArray(&s.record, 0), nullptr);
    // Count 0 with a live array is refused and leaves the pointer alone, so the next call can
    // still free it with the right count.
    EXPECT_EQ(FreePolygonWithHolesArray(&copy, 0), E_FAIL);
    EXPECT_NE(copy, nullptr);
    EXPECT_EQ(FreePolygonWithHolesArray(&copy, 1), S_OK);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(FreePolygonWithHolesArray(nullptr, 0), S_OK);
    EXPECT_EQ(FreePolygonWithHolesArray(nullptr, 1), E_FAIL);
}

} // namespace
