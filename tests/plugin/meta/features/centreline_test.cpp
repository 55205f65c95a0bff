// Centre-line operations of sketches and the 2D helpers: lines on the axis, snapping, loops rotated
// to start on the axis, circle centres, line intersections and the shell sort.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/sketch/sketch.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

// Runs a sketch's axis operations on parsed text and checks the nodes, coordinates or text they
// leave. The default centre line runs from (0, 0) to (0, 10), so a point's x is its distance from
// the axis. The remaining tests pass plain coordinates and arrays to free helpers and need no
// document.
class CentreLineTest : public ModelTest {
public:
    // An empty centre gives a sketch without CENTER. The loops text is inserted as it stands, so
    // it must close its own braces.
    m3dSketchC Sketch(const std::string& loops,
                      const char* centre = "CENTER{POINT{0.0 0.0} POINT{0.0 10.0}}") {
        return m3dSketchC(Doc("SKETCH{NAME{\"S\"} " + loops + " " + centre + "}"), 0);
    }
};

TEST_F(CentreLineTest, LinesOnTheAxis) {
    // The first line runs beyond both ends of the centre line and still counts, so the axis is
    // taken as endless. The tolerance lies between 1e-9 and 1e-7. The last line starts on the axis
    // but leaves it, so one end is not enough.
    struct Case {
        const char* line;
        int on;
    } cases[] = {
        {"LINE{POINT{0.0 -5.0} POINT{0.0 20.0}}", 1},
        {"LINE{POINT{1e-9 0.0} POINT{1e-9 5.0}}", 1},
        {"LINE{POINT{1e-7 0.0} POINT{1e-7 5.0}}", 0},
        {"LINE{POINT{0.0 0.0} POINT{3.0 0.0}}", 0},
    };
    // Collects the four lines in a loop left open on purpose; each use below adds the closing
    // brace.
    std::string loop = "LOOP{";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const m3dSketchC sketch = Sketch("");
        EXPECT_EQ(sketch.isLineOnCenterLine(mBaseLine2dC(Doc(c.line), 0)), c.on);
        loop += std::string(c.line) + " ";
    }
    // The arc's points all have x = 0, yet it must not be collected, because only lines are.
    const m3dSketchC sketch = Sketch(loop + "ARC{POINT{0.0 0.0} POINT{0.0 2.0} POINT{0.0 1.0}}}");
    const pageMemC<m3dLineC> on = sketch.collectLinesOnCenterLine();
    ASSERT_EQ(on.count(), 2);
    // Compares nodes, not text: the wrappers refer to the sketch's own lines, in loop order.
    EXPECT_EQ(on[0].getNode(), Child(Find(sketch.getNode(), "LOOP"), 0));
    EXPECT_EQ(on[1].getNode(), Child(Find(sketch.getNode(), "LOOP"), 1));
    // Without a centre line, or with one of no length, nothing lies on an axis.
    for (const char* centre : {"", "CENTER{POINT{0.0 1.0} POINT{0.0 1.0}}"}) {
        const m3dSketchC without = Sketch(loop + "}", centre);
        EXPECT_EQ(without.isLineOnCenterLine(mBaseLine2dC(Doc(cases[0].line), 0)), 0);
        EXPECT_EQ(without.collectLinesOnCenterLine().count(), 0);
        const std::string before = Text(without.getNode());
        // Having no axis counts as success, not failure. With a tolerance as wide as 0.5 the line
        // at 1e-7 would move if an axis were assumed, so the unchanged text is a real check.
        EXPECT_EQ(without.snapLinesToCenterLine(0.5), 1);
        EXPECT_EQ(without.rotateLoopsToCenterLine(0.5), 1);
        EXPECT_EQ(Text(without.getNode()), before);
    }
}

TEST_F(CentreLineTest, SnappingAndRotating) {
    const m3dSketchC sketch =
        Sketch("LOOP{LINE{POINT{0.005 7.0} POINT{0.02 7.0}} LINE{POINT{0.01 3.0} POINT{5.0 3.0}}}");
    // Each end point is judged by itself: 0.005 is within 0.01 and goes to x = 0 with its y kept,
    // while the other end of the same line, at 0.02, stays.
    EXPECT_EQ(sketch.snapLinesToCenterLine(0.01), 1);
    const metaTreePtrT loop = Find(sketch.getNode(), "LOOP");
    const mBaseLine2dC first(Child(loop, 0), 0), second(Child(loop, 1), 0);
    EXPECT_EQ(first.getStartPoint().x, 0.0);
    EXPECT_EQ(first.getStartPoint().y, 7.0);
    EXPECT_EQ(first.getEndPoint().x, 0.02);
    EXPECT_EQ(second.getStartPoint().x, 0.01); // exactly at the tolerance: stays

    // The rectangle's left edge, its fourth child, lies on the axis and becomes the first.
    const m3dSketchC rectangle =
        Sketch("LOOP{LINE{POINT{0.0 0.0} POINT{4.0 0.0}} LINE{POINT{4.0 0.0} POINT{4.0 3.0}} LINE{POINT{4.0 "
               "3.0} POINT{0.0 "
               "3.0}} LINE{POINT{0.0 3.0} POINT{0.0 0.0}}} LOOP{LINE{POINT{5.0 0.0} POINT{6.0 0.0}}}");
    // Child 0 is NAME and child 1 the rectangle, so child 2 is the second loop; its text is taken
    // before the rotation for comparison.
    const std::string second_loop = Text(Child(rectangle.getNode(), 2));
    EXPECT_EQ(rectangle.rotateLoopsToCenterLine(1e-6), 1);
    const metaTreePtrT turned = Find(rectangle.getNode(), "LOOP");
    ASSERT_EQ(metaObjectC(turned, 0).getChildCount(), 4);
    // The order turns as a ring, from 1 2 3 4 to 4 1 2 3, so each line still starts where the one
    // before it ends. No line is reversed.
    EXPECT_EQ(Text(Child(turned, 0)), "LINE{POINT{0.0 3.0} POINT{0.0 0.0}}");
    EXPECT_EQ(Text(Child(turned, 1)), "LINE{POINT{0.0 0.0} POINT{4.0 0.0}}");
    EXPECT_EQ(Text(Child(turned, 3)), "LINE{POINT{4.0 3.0} POINT{0.0 3.0}}");
    // A loop without a line on the axis stays.
    EXPECT_EQ(Text(Child(rectangle.getNode(), 2)), second_loop);
}

TEST(SketchHelpers2d, CentresIntersectionsAndParallels) {
    // The value 7 is a marker: it shows whether a helper wrote its output or left it alone when it
    // returned 0.
    vectorC2d<double> c{7, 7};
    EXPECT_EQ(circleCenterThroughPoints2d({1, 0}, {0, 1}, {-1, 0}, c), 1);
    EXPECT_NEAR(c.x, 0, 1e-15);
    EXPECT_NEAR(c.y, 0, 1e-15);
    c = {7, 7};
    // Points on one straight line have no common circle.
    EXPECT_EQ(circleCenterThroughPoints2d({0, 0}, {1, 1}, {2, 2}, c), 0);
    EXPECT_EQ(c.x, 7); // untouched
    vectorC2d<double> x{7, 7};
    EXPECT_EQ(intersectLines2d({-1, 0}, {1, 0}, {0, -2}, {0, 3}, x), 1);
    EXPECT_EQ(x.x, 0.0);
    EXPECT_EQ(x.y, 0.0);
    x = {7, 7};
    EXPECT_EQ(intersectLines2d({0, 0}, {1, 0}, {0, 1}, {2, 1}, x), 0);
    EXPECT_EQ(x.x, 7);
    // Opposite directions count as parallel: 1 * -4 - 2 * -2 = 0.
    EXPECT_EQ(areParallel2d({1, 2}, {-2, -4}), 1);
    // A zero vector counts as parallel too, so a result of 1 does not prove that both vectors have
    // a direction.
    EXPECT_EQ(areParallel2d({0, 0}, {1, 0}), 1);
    EXPECT_EQ(areParallel2d({1, 0}, {1, 1e-3}), 0);
    vectorC2d<double> foot;
    // The return value is the distance to the line, and foot receives the nearest point on it, (2,
    // 0).
    EXPECT_DOUBLE_EQ(projectPointOnLine2d({2, 5}, {0, 0}, {4, 0}, foot), 5.0);
    EXPECT_EQ(foot.x, 2.0);
    // Each coordinate is compared separately and the limit is included: both differ by exactly
    // 0.5, while the straight distance, about 0.71, would be too large.
    EXPECT_EQ(pointsEqual2d({1, 1}, {1.5, 0.5}, 0.5), 1);
    EXPECT_EQ(pointsEqual2d({1, 1}, {1.6, 1}, 0.5), 0);
}

TEST(SketchHelpers2d, SortAscending) {
    std::mt19937_64 random(19119);
    // Only eleven different values can occur, so the longer arrays are full of duplicates.
    std::uniform_int_distribution<int> small(-5, 5);
    for (int n : {0, 1, 17, 1000}) {
        SCOPED_TRACE(n);
        std::vector<double> v(static_cast<size_t>(n));
        for (double& x : v)
            x = small(random) * 0.5;
        std::vector<double> expected = v;
        std::stable_sort(expected.begin(), expected.end());
        sortAscending(v.data(), n);
        EXPECT_EQ(v, expected);
    }
    // Up to 17 values the sort is one insertion pass: equal values (here 0 and -0) keep their order.
    std::vector<double> zeros = {0.0, 1.0, -0.0, -1.0, 0.0, -0.0};
    sortAscending(zeros.data(), static_cast<int32_t>(zeros.size()));
    // Sorted, the values are -1, 0, -0, 0, -0, 1. Since 0 and -0 compare equal, only the sign bits
    // at positions 1 to 4 reveal whether the input order was kept.
    EXPECT_FALSE(std::signbit(zeros[1]));
    EXPECT_TRUE(std::signbit(zeros[2]));
    EXPECT_FALSE(std::signbit(zeros[3]));
    EXPECT_TRUE(std::signbit(zeros[4]));
}

} // namespace
