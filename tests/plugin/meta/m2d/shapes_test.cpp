// The base 2D shapes through their plain view (dispatch by tag), the shape list, ellipses and the
// fitting of lines, arcs and circles.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m2d/shapes2d.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using wq5test::ExpectNear;
using wq5test::ModelTest;

constexpr double kPi = 3.14159265358979323846;
// Negates x and keeps y, so it mirrors about the y axis and reverses the sense of rotation.
const matrixC3x3<double> kMirrorY{{-1, 0, 0, 0, 1, 0, 0, 0, 1}};

// Gives the tests two short ways in: Shape wraps a text in the plain view, whose operations are
// chosen by the node's tag, and Fit runs the fitting and reduces its result to a string of tags.
// Typed views such as mBaseArc2dC are placed on the same node when a test needs values the plain
// view does not offer.
class ShapesTest : public ModelTest {
public:
    // The view sits on a newly built node, so changes in one test do not reach another; getNode
    // gives that node to a typed view.
    mBaseShape2dC Shape(const std::string& text) { return mBaseShape2dC(Doc(text), 0); }

    // The fitted shapes of the points as the tags of the output list, and the output's node.
    std::string Fit(const std::vector<vectorC2d<double>>& points, metaTreePtrT* out = nullptr,
                    double tol = 1e-5) {
        point2dListT list;
        for (const auto& p : points)
            list.push(p);
        // A new output node for each call, so the tags are those of this fit alone. A caller that
        // passes out can go on to inspect the fitted shapes.
        metaTreePtrT output = Doc("OUT");
        fitPointsToShapes(list, tol, output);
        if (out) *out = output;
        std::string tags;
        // nextSibling writes the next node into c itself, and the loop ends when that is null. No
        // fitted shape gives an empty string, as the one point case expects.
        for (metaTreePtrT c = Child(output, 0); c; api->nextSibling(c, &c))
            tags += (tags.empty() ? "" : " ") + Name(c);
        return tags;
    }
};

std::vector<vectorC2d<double>> CirclePoints(double r, double fromDeg, double toDeg, double stepDeg) {
    std::vector<vectorC2d<double>> points;
    // The small margin keeps the last angle when repeated adding of the step lands just above it,
    // as can happen with 360 / 7. Both ends are included: 0 to 180 in steps of 5 gives 37 points.
    for (double a = fromDeg; a <= toDeg + 1e-9; a += stepDeg)
        points.push_back({r * std::cos(a * kPi / 180), r * std::sin(a * kPi / 180)});
    return points;
}

TEST_F(ShapesTest, LinesMeasureBoundReverseAndKeepTwoPoints) {
    mBaseShape2dC line = Shape("LINE{POINT{0.0 0.0} POINT{3.0 4.0}}");
    EXPECT_DOUBLE_EQ(line.length(), 5.0);
    vectorC2d<double> lo, hi;
    EXPECT_EQ(line.boundingBox(lo, hi), 1);
    ExpectNear(lo, {0, 0});
    ExpectNear(hi, {3, 4});
    point2dListT points;
    // A straight line needs its two end points only, whatever the tolerance.
    EXPECT_EQ(line.polylinePoints(points, 0.3), 2);
    EXPECT_EQ(line.reverse(), 1);
    vectorC2d<double> a, b;
    EXPECT_EQ(line.getEndPoints(a, b), 1);
    ExpectNear(a, {3, 4});
    ExpectNear(b, {0, 0});
}

TEST_F(ShapesTest, ArcsByTheirThreePoints) {
    // At tolerance 0 these arcs are cut every 5 degrees: a half circle has 180 / 5 + 1 = 37 points
    // and a quarter 90 / 5 + 1 = 19. The first two cases differ in the through point alone, which
    // decides the side and so the direction.
    struct Case {
        const char* text;
        int clockwise;
        double length;
        int32_t points;
        vectorC2d<double> middle; // polyline point in the middle
    } cases[] = {
        {"ARC{POINT{1.0 0.0} POINT{0.0 1.0} POINT{-1.0 0.0}}", 0, kPi, 37, {0, 1}},
        {"ARC{POINT{1.0 0.0} POINT{0.0 -1.0} POINT{-1.0 0.0}}", 1, kPi, 37, {0, -1}},
        {"ARC{POINT{1.0 0.0} POINT{0.70710678118654757 0.70710678118654757} POINT{0.0 1.0}}",
         0,
         kPi / 2,
         19,
         {std::cos(kPi / 4), std::sin(kPi / 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mBaseArc2dC arc(Doc(c.text), 0);
        ExpectNear(arc.getCenter(), {0, 0});
        EXPECT_NEAR(arc.getRadius(), 1.0, 1e-12);
        EXPECT_EQ(arc.isClockwise(), c.clockwise);
        mBaseShape2dC plain(arc.getNode(), 0);
        EXPECT_NEAR(plain.length(), c.length, 1e-12);
        point2dListT points;
        // A wrong count must stop the test here, because the checks below index the list by the
        // expected count.
        ASSERT_EQ(plain.polylinePoints(points, 0), c.points);
        ExpectNear(points.at(0), {1, 0});
        // Integer division finds the middle: 37 / 2 = 18 is 90 degrees along the half circle, and
        // 19 / 2 = 9 is 45 degrees along the quarter.
        ExpectNear(points.at(c.points / 2), c.middle, 1e-12);
        ExpectNear(points.at(c.points - 1), arc.getEndPoint(), 1e-12);
    }
    mBaseArc2dC half(Doc("ARC{POINT{1.0 0.0} POINT{0.0 1.0} POINT{-1.0 0.0}}"), 0);
    // Angles are in degrees, measured from the positive x axis.
    EXPECT_DOUBLE_EQ(half.getStartAngle(), 0.0);
    EXPECT_DOUBLE_EQ(half.getEndAngle(), 180.0);
}

TEST_F(ShapesTest, ArcMirroredOrReversedKeepsItsShape) {
    mBaseArc2dC arc(Doc("ARC{POINT{1.0 0.0} POINT{0.0 1.0} POINT{-1.0 0.0}}"), 0);
    // The quarter-sweep mirror image: the start (1, 0) goes to (-1, 0) and the arc turns clockwise.
    mBaseShape2dC(arc.getNode(), 0).transform(kMirrorY);
    ExpectNear(arc.getStartPoint(), {-1, 0});
    // No direction is stored in the node; it follows from the three points. After the mirror they
    // run from (-1, 0) over (0, 1) to (1, 0), which is clockwise.
    EXPECT_EQ(arc.isClockwise(), 1);
    EXPECT_NEAR(arc.length(), kPi, 1e-12);
    // Reversing swaps start and end and keeps the through point, so the arc covers the same half
    // and turns counter-clockwise again.
    EXPECT_EQ(mBaseShape2dC(arc.getNode(), 0).reverse(), 1);
    ExpectNear(arc.getStartPoint(), {1, 0});
    ExpectNear(arc.getThroughPoint(), {0, 1});
    EXPECT_EQ(arc.isClockwise(), 0);
    EXPECT_NEAR(arc.length(), kPi, 1e-12);
}

TEST_F(ShapesTest, DegenerateArcs) {
    // The through point on the chord: no circle, the centre is the origin.
    mBaseArc2dC chord(Doc("ARC{POINT{5.0 5.0} POINT{6.0 5.0} POINT{7.0 5.0}}"), 0);
    // All three points have y = 5, so no finite circle passes through them. The origin is a
    // fallback value here, not a point related to the arc.
    ExpectNear(chord.getCenter(), {0, 0});
    // A zero sweep (start and end in one direction from the centre) tessellates to its end points.
    mBaseShape2dC zero = Shape("ARC{POINT{1.0 0.0} POINT{0.0 1.0} POINT{1.0 0.0}}");
    point2dListT points;
    // Equal start and end are not taken for a full turn, which would give 73 points as a circle
    // does.
    ASSERT_EQ(zero.polylinePoints(points, 0), 2);
    ExpectNear(points.at(0), {1, 0});
    ExpectNear(points.at(1), {1, 0});
}

TEST_F(ShapesTest, CirclesAndPoints) {
    mBaseShape2dC circle = Shape("CIRCLE{POINT{1.0 1.0} RAD{2.0}}");
    vectorC2d<double> lo, hi;
    // The box is the centre plus and minus the radius: 1 - 2 = -1 and 1 + 2 = 3 on both axes.
    EXPECT_EQ(circle.boundingBox(lo, hi), 1);
    ExpectNear(lo, {-1, -1});
    ExpectNear(hi, {3, 3});
    point2dListT points;
    // 360 / 5 + 1 points, beginning at angle 0, which is (1 + 2, 1).
    EXPECT_EQ(circle.polylinePoints(points, 0), 73);
    ExpectNear(points.at(0), {3, 1});
    const matrixC3x3<double> shift{{1, 0, 0, 0, 1, 0, 5, -1, 1}};
    circle.transform(shift);
    // Made once after the move, this view also reports the later scaling, because it reads the
    // node on each call. The move leaves the radius alone; scale doubles both centre and radius.
    mBaseCircle2dC view(circle.getNode(), 0);
    ExpectNear(view.getCenter(), {6, 0});
    EXPECT_DOUBLE_EQ(view.getRadius(), 2.0);
    circle.scale(2);
    ExpectNear(view.getCenter(), {12, 0});
    EXPECT_DOUBLE_EQ(view.getRadius(), 4.0);

    mBaseShape2dC point = Shape("SPOINT{POINT{2.0 3.0}}");
    EXPECT_EQ(point.length(), 0.0);
    EXPECT_EQ(point.polylinePoints(points, 0), 1);
    // The sevens show that a failing getEndPoints leaves its output arguments untouched.
    vectorC2d<double> a{7, 7}, b{7, 7};
    EXPECT_EQ(point.getEndPoints(a, b), 0);
    ExpectNear(a, {7, 7});
    EXPECT_EQ(point.setEndPoints(a, b), 0);
    EXPECT_EQ(point.reverse(), 0);
}

TEST_F(ShapesTest, UnregisteredTagsGiveTheDefaults) {
    mBaseShape2dC unknown = Shape("WIDGET{POINT{1.0 2.0}}");
    const std::string before = Text(unknown.getNode());
    vectorC2d<double> lo{9, 9}, hi{9, 9};
    // Applied to the point (1, 2), this matrix would give (3, 5), so the unchanged text proves
    // that nothing was done.
    const matrixC3x3<double> m{{2, 0, 0, 0, 2, 0, 1, 1, 1}};
    EXPECT_EQ(unknown.length(), 0.0);
    EXPECT_EQ(unknown.boundingBox(lo, hi), 0);
    ExpectNear(lo, {9, 9});
    EXPECT_EQ(unknown.transform(m), 0);
    // Scaling reports 1 for an unknown tag although it changes nothing, while transform and
    // reverse report 0. The result alone does not tell whether the node was changed.
    EXPECT_EQ(unknown.scale(3), 1);
    EXPECT_EQ(unknown.reverse(), 0);
    EXPECT_EQ(Text(unknown.getNode()), before);
}

TEST_F(ShapesTest, ValuesOfTheWrongCountReadAsDefaults) {
    int32_t ok = 1;
    // Three values are not cut down to two: the count must match exactly, or the whole point reads
    // as the origin and ok is cleared.
    const vectorC2d<double> p = metaObjPoint2dC(Doc("POINT{1.0 2.0 3.0}"), 0).getValue(ok);
    EXPECT_EQ(ok, 0);
    ExpectNear(p, {0, 0});
    // Fifteen values instead of sixteen, so the identity comes back rather than a partly filled
    // matrix.
    const matrixC4x4<double> m =
        metaObjMatrix4x4C(Doc("MAT{2.0 0.0 0.0 0.0 0.0 2.0 0.0 0.0 0.0 0.0 2.0 0.0 0.0 0.0 0.0}"), 0)
            .getValue(ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(m, matrixC4x4<double>::identity());
}

TEST_F(ShapesTest, ShapeListsScaleBoundAndTessellate) {
    mBaseShapes2dC empty(Doc("LIST"), 0);
    vectorC2d<double> lo, hi;
    // With no shape to measure, the box keeps inverted limits, low above high. A caller must test
    // the result before using them.
    EXPECT_EQ(empty.boundingBox(lo, hi), 0);
    ExpectNear(lo, {1e10, 1e10});
    ExpectNear(hi, {-1e10, -1e10});

    const char* text = "LIST{LINE{POINT{0.0 0.0} POINT{1.0 0.0}} ELLIPSE{POINT{0.0 0.0} RAD1{2.0} RAD2{1.0} "
                       "ANGLE{0.0}} TEXT{POINT{1.0 1.0}}}";
    mBaseShapes2dC list(Doc(text), 0);
    const std::string before = Text(list.getNode());
    // A factor of zero is ignored; applying it would collapse the shapes onto the origin for good.
    list.scale(0);
    EXPECT_EQ(Text(list.getNode()), before);
    // The ellipse alone sets these limits, 2 along x and 1 along y. The line lies inside them and
    // the text has no box of its own.
    EXPECT_EQ(list.boundingBox(lo, hi), 1);
    ExpectNear(lo, {-2, -1});
    ExpectNear(hi, {2, 1});

    tagListT ellipses;
    ellipses.push(mzComStringC("ELLIPSE"));
    // Mode 0 fits the shapes whose tags are listed and copies the rest. In mode 1 the listed
    // ellipse is kept and the others are fitted; the text has no polyline and leaves nothing, so
    // the ellipse comes last. Mode 2 copies everything and reports 0.
    struct Case {
        int32_t mode;
        const char* firstTag;
        const char* lastTag;
        bool fitted;
    } cases[] = {{0, "LINE", "TEXT", true}, {1, "LINE", "ELLIPSE", true}, {2, "LINE", "TEXT", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        mBaseShapes2dC out(Doc("OUT"), 0);
        const int32_t made = list.tessellate(c.mode, ellipses, 0, 1e-5, out);
        EXPECT_EQ(made > 0, c.fitted);
        EXPECT_EQ(Name(out.at(0)), c.firstTag);
        EXPECT_EQ(Name(out.at(out.count() - 1)), c.lastTag);
        if (c.mode == 0) {
            // The result counts fitted shapes only, so the copied line and text come on top.
            EXPECT_EQ(out.count(), made + 2);
        }
        if (c.mode == 2) {
            // Skips the five characters of the opening tag and brace of the input, so the contents
            // are compared under the output's own tag.
            EXPECT_EQ(Text(out.getNode()), "OUT{" + before.substr(5));
        }
    }
}

TEST_F(ShapesTest, Ellipses) {
    mBaseShape2dC e = Shape("ELLIPSE{POINT{0.0 0.0} RAD1{2.0} RAD2{1.0} ANGLE{0.0}}");
    point2dListT points;
    EXPECT_EQ(e.polylinePoints(points, 0), 73);
    ExpectNear(points.at(0), {2, 0});
    mBaseEllipse2dC view(e.getNode(), 0);
    view.setAngle(90);
    // The list is passed again without being cleared, and index 0 then holds the new start, so the
    // call refills it instead of appending.
    e.polylinePoints(points, 0);
    ExpectNear(points.at(0), {0, 2}, 1e-12);
    view.setAngle(0);
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    const matrixC3x3<double> rotate{{c, s, 0, -s, c, 0, 0, 0, 1}};
    view.setRadius1(2);
    // The centre is moved off the origin so that the turn has to move it as well: (1, 0) goes to
    // (cos 30, sin 30).
    metaObjPoint2dC(view.getChild("POINT"), 0).setValue({1, 0});
    e.transform(rotate);
    EXPECT_NEAR(view.getAngle(), 30.0, 1e-12);
    ExpectNear(view.getCenter(), {c, s}, 1e-12);
    EXPECT_EQ(view.getRadius1(), 2.0);
    EXPECT_EQ(view.getRadius2(), 1.0);
}

TEST_F(ShapesTest, EllipticArcs) {
    mBaseShape2dC arc =
        Shape("ELLIPSEARC{POINT{0.0 0.0} RAD1{2.0} RAD2{1.0} ANGLE{0.0} ANGLE1{0.0} ANGLE2{90.0}}");
    point2dListT points;
    arc.polylinePoints(points, 0);
    ExpectNear(points.at(0), {2, 0});
    // The parameters are degrees on the ellipse: 90 gives (2 cos 90, 1 sin 90) = (0, 1).
    ExpectNear(points.at(points.count() - 1), {0, 1}, 1e-12);
    vectorC2d<double> a, b;
    EXPECT_EQ(arc.getEndPoints(a, b), 1);
    ExpectNear(b, {0, 1}, 1e-12);

    mBaseEllipseArc2dC view(arc.getNode(), 0);
    // A start above the end means that the arc passes through zero: from 350 to 10 is a sweep of
    // 20, not -340.
    view.setStartParam(350);
    view.setEndParam(10);
    EXPECT_EQ(arc.polylinePoints(points, 0), 4);
    EXPECT_NEAR(view.getParamSweep(), 20.0, 1e-12);

    // A mirror keeps a quarter a quarter: start and end change places.
    view.setStartParam(0);
    view.setEndParam(90);
    const matrixC3x3<double> mirrorX{{-1, 0, 0, 0, 1, 0, 0, 0, 1}};
    arc.transform(mirrorX);
    EXPECT_NEAR(view.getAngle(), 180.0, 1e-12);
    // The arc still runs with growing parameters, so the image of the old end becomes the start.
    // With the angle at 180, a parameter p lies at (-2 cos p, -sin p): 270 gives (0, 1) and 0
    // gives (-2, 0).
    EXPECT_NEAR(view.getStartParam(), 270.0, 1e-12);
    EXPECT_NEAR(view.getEndParam(), 0.0, 1e-12);
    EXPECT_NEAR(view.getParamSweep(), 90.0, 1e-12);
    arc.getEndPoints(a, b);
    ExpectNear(a, {0, 1}, 1e-12);
    ExpectNear(b, {-2, 0}, 1e-12);

    // A zero radius leaves the parameters as they are.
    view.setRadius2(0);
    view.setStartParam(10);
    view.setEndParam(20);
    // A flat ellipse has the same point at p and -p, so a parameter could not be recovered from a
    // turned point.
    const matrixC3x3<double> rotate{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    arc.transform(rotate);
    EXPECT_EQ(view.getStartParam(), 10.0);
    EXPECT_EQ(view.getEndParam(), 20.0);
}

TEST_F(ShapesTest, FittingTable) {
    struct Case {
        const char* name;
        std::vector<vectorC2d<double>> points;
        // Collinear points merge only in longer runs. In the L shape the first five points become
        // one line, while the upright run of four, corner included, stays three separate lines: 1
        // + 3 = 4. The four collinear points likewise give three.
        const char* shapes;
    } cases[] = {
        {"half circle", CirclePoints(1, 0, 180, 5), "ARC"},
        {"full circle", CirclePoints(1, 0, 360, 5), "CIRCLE"},
        {"three points", {{0, 0}, {1, 0}, {1, 1}}, "LINE LINE"},
        {"two points", {{0, 0}, {1, 0}}, "LINE"},
        {"one point", {{0, 0}}, ""},
        {"four collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "LINE LINE LINE"},
        {"L shape", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}}, "LINE LINE LINE LINE"},
        // The corners of a square lie on one circle but span 90 degrees each: lines.
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, "LINE LINE LINE LINE"},
        {"closed triangle", {{0, 0}, {1, 0}, {0.5, 0.8}, {0, 0}}, "LINE LINE LINE"},
        // Segments of exactly the fixed angle still fit; beyond it they are lines.
        {"octagon", CirclePoints(1, 0, 360, 45), "CIRCLE"},
        {"heptagon", CirclePoints(1, 0, 360, 360.0 / 7), "LINE LINE LINE LINE LINE LINE LINE"},
        // An S: a clockwise quarter, then a counter-clockwise one.
        {"s curve",
         [] {
             std::vector<vectorC2d<double>> p;
             for (double a = 180; a >= 90 - 1e-9; a -= 5)
                 p.push_back({std::cos(a * kPi / 180), std::sin(a * kPi / 180)});
             // The second circle has its centre at (0, 2) and touches the first at (0, 1). That
             // point is its 270 degrees and is already in the list, so this loop begins at 275 to
             // avoid a duplicate.
             for (double a = 275; a <= 360 + 1e-9; a += 5)
                 p.push_back({std::cos(a * kPi / 180), 2 + std::sin(a * kPi / 180)});
             return p;
         }(),
         "ARC ARC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fit(c.points), c.shapes);
    }
}

TEST_F(ShapesTest, FittedShapesCarryThePoints) {
    metaTreePtrT out = nullptr;
    const auto half = CirclePoints(1, 0, 180, 5);
    ASSERT_EQ(Fit(half, &out), "ARC");
    mBaseArc2dC arc(Child(out, 0), 0);
    // Tolerance 0: the arc takes over input points unchanged. Its through point is the second
    // point of the run, at 5 degrees, not the middle one.
    ExpectNear(arc.getStartPoint(), half[0], 0);
    ExpectNear(arc.getThroughPoint(), half[1], 0);
    ExpectNear(arc.getEndPoint(), half.back(), 0);

    ASSERT_EQ(Fit(CirclePoints(2, 0, 360, 5), &out), "CIRCLE");
    mBaseCircle2dC circle(Child(out, 0), 0);
    // Centre and radius are computed from the points, so unlike the arc's points they carry
    // rounding.
    ExpectNear(circle.getCenter(), {0, 0}, 1e-12);
    EXPECT_NEAR(circle.getRadius(), 2, 1e-12);

    ASSERT_EQ(Fit({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}}, &out),
              "LINE LINE LINE LINE");
    mBaseLine2dC first(Child(out, 0), 0);
    // One line replaces the four segments from (0, 0) to (4, 0).
    ExpectNear(first.getEndPoint(), {4, 0}, 0);
}

TEST_F(ShapesTest, PointCurves) {
    mBaseIntCrv2dC curve(Doc("ICRV2D{POINT{0.0 0.0} POINT{2.0 0.0} POINT{2.0 1.0} POINT{0.0 1e-9}}"), 0);
    // The last point is 1e-9 away from the first, so closing is tested with a tolerance and not by
    // equality.
    EXPECT_EQ(curve.isClosed(), 1);
    mBaseShape2dC plain(curve.getNode(), 0);
    vectorC2d<double> lo, hi;
    EXPECT_EQ(plain.boundingBox(lo, hi), 1);
    ExpectNear(hi, {2, 1});
    mBaseShapes2dC out(Doc("OUT"), 0);
    // Four points on no common straight run or circle within the tolerance: one line for each of
    // the three segments.
    EXPECT_EQ(plain.tessellate(0, 1e-5, out), 3);
    plain.scale(2);
    ExpectNear(mObjPoint2dC(curve.getPointList().at(2), 0).getValue(), {4, 2});
    // A single point is first and last at once, but does not count as closed.
    EXPECT_EQ(mBaseIntCrv2dC(Doc("ICRV2D{POINT{0.0 0.0}}"), 0).isClosed(), 0);
    EXPECT_EQ(
        isClosedPointCurve3d(Doc("ICRV3D{POINT3D{1.0 2.0 3.0} POINT3D{4.0 4.0 4.0} POINT3D{1.0 2.0 3.0}}")),
        1);
}

} // namespace
