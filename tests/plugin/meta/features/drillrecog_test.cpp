// Drilling recognition: every row of the profile table from seeded profiles, the profiles that are no
// drilling, extrusions of one circle, and the conversion of a two-part assembly (numbering, negative
// parts, threads, detail levels, patterns, shared sketches, cosmetic drawings).
#include "tests/plugin/meta/features/drilling_profiles.h"
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/detaillevel.h"
#include "plugin/meta/features/drillrecog.h"
#include "plugin/meta/m3d/part.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;
using wq5test::Num;

// Builds small part and assembly trees from text, runs drillingRecognizerC over them in place and
// reads the resulting items back. The seeded test draws a profile for a table row, works out the
// wanted fields with ExpectedOf straight from the vertices, and compares them with the DRILLING
// that replaced the sketch and its cut. The refusal cases compare the text of ITEMS before and
// after the conversion, so that text has to be taken first. The assembly and sample tests go
// through convertDocument and also look at what refers to the converted features: patterns, shared
// sketches and detail levels.
class DrillRecogTest : public ModelTest {};

// What a row gives for a profile: the row's values from the profile's own segment lengths, radii
// and angles, turned end for end when the row says so.
struct Expected {
    // The zeros are expectations too: a feature the row does not have keeps 0 here and is compared
    // with the drilling like the others. Angles are full opening angles in degrees, and radii are
    // doubled when compared with diameters.
    double depth = 0, radius = 0, coneAngle = 0, sinkAngle = 0;
    double cbDepth = 0, cbRadius = 0, csDepth = 0, csAngle = 0;
    double ecsDepth = 0, ecsAngle = 0, ecbDepth = 0, ecbRadius = 0;
    bool inverted = false, conic = false;
    // In model space, after the sketch's matrix has been applied. The direction runs from the
    // start point into the hole.
    vectorC3d<double> start, direction, orientation;
};

// Works from the vertices and the row alone and calls nothing of the recognizer, so an error there
// cannot hide in the expectation. Needs at least two vertices, and the indices in the row must lie
// within the profile's segments.
Expected ExpectedOf(const drillingProfileRowS& row, const std::vector<wq5test::ProfileVertex>& v,
                    const wq5test::ProfilePlacement& p) {
    std::vector<double> L, R, A;
    // n vertices give n - 1 segments. The closing line along the axis is not among them, so
    // segment 0 starts at the first vertex.
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        L.push_back(v[i + 1].axial - v[i].axial);
        // The larger end radius stands for the segment: a cylinder has the same one at both ends,
        // a cone or a step is measured at its wide end.
        R.push_back(std::fmax(v[i].radius, v[i + 1].radius));
        // Twice the slope against the axis, in degrees, hence 360 and not 180. A segment of length
        // 1 whose radius falls by 1 has a slope of 45 degrees and gives 90. The fabs makes
        // widening and narrowing cones give the same angle.
        A.push_back(std::fabs(std::atan2(v[i + 1].radius - v[i].radius, L.back())) * 360.0 / M_PI);
    }
    Expected e;
    // The depth is a string of segment digits whose lengths are summed: "13" would give L[1] +
    // L[3]. One character is one index, so segments 0 to 9 can be named.
    for (const char* c = row.depth; *c; ++c)
        e.depth += L[*c - '0'];
    e.radius = R[row.radius];
    // An index below zero means that the row has no such feature. The test has to come before the
    // lookup, as the index would otherwise reach outside the vector. The conic flag is set by the
    // cone angle alone, not by the sink angle.
    if (row.coneAngle >= 0) e.conic = true, e.coneAngle = A[row.coneAngle];
    if (row.sinkAngle >= 0) e.sinkAngle = A[row.sinkAngle];
    // The depth index alone decides whether the feature exists. The radius index is then used
    // unchecked, so a row with a counterbore depth must name its radius as well.
    if (row.counterboreDepth >= 0) e.cbDepth = L[row.counterboreDepth], e.cbRadius = R[row.counterboreRadius];
    if (row.countersinkDepth >= 0) e.csDepth = L[row.countersinkDepth], e.csAngle = A[row.countersinkAngle];
    if (row.endCountersinkDepth >= 0)
        e.ecsDepth = L[row.endCountersinkDepth], e.ecsAngle = A[row.endCountersinkAngle];
    if (row.endCounterboreDepth >= 0)
        e.ecbDepth = L[row.endCounterboreDepth], e.ecbRadius = R[row.endCounterboreRadius];
    // The first vertex in sketch coordinates, still two-dimensional. The matrix below takes it
    // into the model.
    const auto [ax, ay] = p.At(v.front());
    const matrixC4x4<double>& m = p.mat;
    // Row-vector convention: elements 0, 4 and 12 make up x, with the translation in 12 to 14.
    // With an identity rotation and a translation of (0, 0, 7) the sketch point (1, 2) becomes (1,
    // 2, 7).
    e.start = {ax * m[0] + ay * m[4] + m[12], ax * m[1] + ay * m[5] + m[13], ax * m[2] + ay * m[6] + m[14]};
    // A direction must not take the translation, so elements 12 to 14 are left out here.
    e.direction = {p.dx * m[0] + p.dy * m[4], p.dx * m[1] + p.dy * m[5], p.dx * m[2] + p.dy * m[6]};
    // The sketch plane's normal. The axis lies in that plane, so for a rigid matrix the normal is
    // perpendicular to the direction.
    e.orientation = {m[8], m[9], m[10]};
    if (row.inverted) {
        e.inverted = true;
        // The start must move before the direction is negated. With the start at 0, a depth of 5
        // and direction +x, it goes to 5 and then looks along -x; the other order would put it at
        // -5.
        e.start = e.start + e.direction * e.depth;
        e.direction = -e.direction;
        e.orientation = -e.orientation;
        // Seen from the other end, what lay at the start lies at the end, so the counterbore and
        // countersink pairs change places. Depth, radius, cone angle and sink angle do not depend
        // on the side and stay.
        std::swap(e.cbDepth, e.ecbDepth);
        std::swap(e.cbRadius, e.ecbRadius);
        std::swap(e.csDepth, e.ecsDepth);
        std::swap(e.csAngle, e.ecsAngle);
    }
    return e;
}

// The cut refers to its sketch by the name "S", so the sketch text passed in has to carry that
// name. The angle is text and not a number, so that a case can state exactly the digits it wants,
// such as 359.999.
std::string RotateCut(const std::string& sketch, const char* angle = "360.0") {
    return "PART{ITEMS{" + sketch + " CUT{NAME{\"C\"} TYP{ROTATE} USED{\"S\"} PARAM{" + angle +
           " 0.0 0.0}}}}";
}

// Reads a field by its tag instead of through a getter, which lets the tests compare fields that
// the drilling may not have with 0.
double Value(const metaObjectC& drilling, const char* key) {
    return metaObjDoubleC(drilling.findChild(key), 0).getValue();
}

// Compares by component. A tolerance of 0 demands equal values but still accepts -0.0 for 0.0,
// which a negated direction can contain.
void ExpectPoint(const vectorC3d<double>& actual, const vectorC3d<double>& expected, double tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(DrillRecogTest, EveryProfileRowGivesItsFields) {
    // One engine with a fixed seed feeds all rows, so a failure can be repeated. An additional
    // draw or a row inserted in the table shifts the profiles of what follows it.
    std::mt19937_64 random(19117);
    // Guards the table's size, since the loop below would pass without complaint over a table that
    // had lost rows. A new row needs this number raised. With 47 rows and 20 rounds the loop
    // converts 940 parts.
    ASSERT_EQ(drillingProfileTable().size(), 47u);
    for (const drillingProfileRowS& row : drillingProfileTable()) {
        SCOPED_TRACE(row.codes);
        for (int k = 0; k < 20; ++k) {
            SCOPED_TRACE(k);
            const std::vector<wq5test::ProfileVertex> v = wq5test::ProfileOf(row.codes, random);
            const wq5test::ProfilePlacement p = wq5test::RandomPlacement(random);
            // The sketch text draws from the same engine after the profile and the placement. The
            // order of these three calls is therefore part of what the seed reproduces.
            metaTreePtrT part = Doc(RotateCut(wq5test::ProfileSketchText("S", v, p, random)));
            drillingRecognizerC recognizer;
            recognizer.convertPart(m3dDocumentC(part, 0));
            const metaObjectC items(Find(part, "ITEMS"), 0);
            // One item is left of two, as the drilling takes the place of both sketch and cut.
            // This has to be an ASSERT because the next line reads child 0.
            ASSERT_EQ(items.getChildCount(), 1);
            const m3dFeatDrillingC d(items.findChildByNumber(0), 0);
            ASSERT_TRUE(d.isNamed("DRILLING"));
            EXPECT_EQ(d.getNameValue().toUtf8(), "Drilling 1");
            const Expected e = ExpectedOf(row, v, p);
            const double tol = 1e-9;
            EXPECT_NEAR(d.getDepth(), e.depth, tol);
            EXPECT_NEAR(d.getDiameter(), 2 * e.radius, tol);
            // The start point gets 4e-8 rather than 1e-9: it sums rotated coordinates, the
            // translation and, for turned rows, the depth, so rounding adds up more than in a
            // plain length.
            ExpectPoint(d.getStartPoint(), e.start, 1e-9 * 40);
            ExpectPoint(d.getDirection(), e.direction, tol);
            ExpectPoint(d.getOrientation(), e.orientation, tol);
            // The presence of the INVERTED child is what is tested here, not its value.
            EXPECT_EQ(d.hasChild("INVERTED") != 0, e.inverted);
            EXPECT_EQ(d.getConic(), e.conic ? 1 : 0);
            // Angles pass through an arctangent and a conversion to degrees, so they get a wider
            // tolerance than the lengths.
            EXPECT_NEAR(Value(d, "CONEANGLE"), e.coneAngle, 1e-7);
            EXPECT_NEAR(Value(d, "SINKANGLE"), e.sinkAngle, 1e-7);
            EXPECT_NEAR(Value(d, "COUNTERBOREDEPTH"), e.cbDepth, tol);
            EXPECT_NEAR(Value(d, "COUNTERBOREDIAMETER"), 2 * e.cbRadius, tol);
            EXPECT_NEAR(Value(d, "COUNTERSINKDEPTH"), e.csDepth, tol);
            EXPECT_NEAR(Value(d, "COUNTERSINKANGLE"), e.csAngle, 1e-7);
            EXPECT_NEAR(Value(d, "ENDCOUNTERSINKDEPTH"), e.ecsDepth, tol);
            EXPECT_NEAR(Value(d, "ENDCOUNTERSINKANGLE"), e.ecsAngle, 1e-7);
            EXPECT_NEAR(Value(d, "ENDCOUNTERBOREDEPTH"), e.ecbDepth, tol);
            EXPECT_NEAR(Value(d, "ENDCOUNTERBOREDIAMETER"), 2 * e.ecbRadius, tol);
            // The history keeps the sketch and the cut.
            const metaObjectC history(d.findChild("HISTORY"), 0);
            ASSERT_EQ(history.getChildCount(), 2);
            EXPECT_TRUE(metaObjectC(history.findChildByNumber(0), 0).isNamed("SKETCH"));
            EXPECT_TRUE(metaObjectC(history.findChildByNumber(1), 0).isNamed("CUT"));
        }
    }
}

// A profile as vertex pairs (axial, radius) around the axis along x, the closing line from the last
// vertex back to the first.
std::string PolygonSketch(const std::vector<std::pair<double, double>>& points,
                          const std::string& extra = "") {
    // The index wraps around, so n points give n lines and the last one leads back to the first.
    // Four points (0,0), (0,2), (5,2), (5,0) give a closing line from (5,0) to (0,0), on the axis.
    std::string loop = "LOOP{";
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        loop += wq5test::LineText(a, b);
    }
    // The extra text goes inside the SKETCH, after the first loop; the case with two loops adds
    // its second LOOP this way.
    return "SKETCH{NAME{\"S\"} " + loop + "} " + extra + " CENTER{POINT{0.0 0.0} POINT{1.0 0.0}}}";
}

TEST_F(DrillRecogTest, ProfilesThatAreNoDrilling) {
    // A cylinder of radius 2 and length 5 with flat ends, which on its own is a valid drilling.
    // Cases that reuse it unchanged are refused for their cut, their annotations or their part,
    // not for the profile.
    const std::vector<std::pair<double, double>> plain = {{0, 0}, {0, 2}, {5, 2}, {5, 0}};
    // Ten segments (steps in and cylinders, then a cone to the axis): eleven vertices.
    std::vector<std::pair<double, double>> eleven = {{0, 0}, {0, 5}};
    // Each round adds the end of a cylinder and the step in after it: (2,5) (2,4), then (4,4)
    // (4,3), (6,3) (6,2) and (8,2) (8,1). With the two points before and (10,0) after, that makes
    // 2 + 8 + 1 = 11. The profile never runs backwards and stays on one side, so its size is what
    // sets it apart.
    for (int i = 1; i <= 4; ++i)
        eleven.push_back({2.0 * i, 6.0 - i}), eleven.push_back({2.0 * i, 5.0 - i});
    eleven.push_back({10, 0});
    struct Case {
        const char* name;
        std::string part;
    } cases[] = {
        {"359.999 degrees", RotateCut(PolygonSketch(plain), "359.999")},
        {"an arc",
         RotateCut("SKETCH{NAME{\"S\"} LOOP{LINE{POINT{0.0 0.0} POINT{0.0 2.0}} ARC{POINT{0.0 2.0} "
                   "POINT{5.0 2.0} POINT{2.5 3.0}} LINE{POINT{5.0 2.0} POINT{5.0 0.0}} LINE{POINT{5.0 0.0} "
                   "POINT{0.0 0.0}}} CENTER{POINT{0.0 0.0} POINT{1.0 0.0}}}")},
        {"two loops", RotateCut(PolygonSketch(plain, "LOOP{" + wq5test::LineText({1, 1}, {2, 1}) + "}"))},
        {"both sides", RotateCut(PolygonSketch({{0, 0}, {0, 2}, {3, 2}, {3, -1}, {5, -1}, {5, 0}}))},
        {"a third vertex on the axis",
         RotateCut(PolygonSketch({{0, 0}, {0, 2}, {3, 2}, {3, 0}, {4, 1}, {6, 0}}))},
        {"closing line off the axis", RotateCut(PolygonSketch({{0, 0.5}, {0, 2}, {5, 2}, {5, 0.5}}))},
        {"eleven vertices", RotateCut(PolygonSketch(eleven))},
        {"a step backwards", RotateCut(PolygonSketch({{0, 0}, {0, 2}, {5, 2}, {3, 1}, {8, 1}, {8, 0}}))},
        {"no centre line", RotateCut("SKETCH{NAME{\"S\"} LOOP{" + wq5test::LineText({0, 0}, {0, 2}) +
                                     wq5test::LineText({0, 2}, {5, 2}) + wq5test::LineText({5, 2}, {5, 0}) +
                                     wq5test::LineText({5, 0}, {0, 0}) + "}}")},
        {"a zero-length centre line",
         RotateCut("SKETCH{NAME{\"S\"} LOOP{" + wq5test::LineText({0, 0}, {0, 2}) +
                   wq5test::LineText({0, 2}, {5, 2}) + wq5test::LineText({5, 2}, {5, 0}) +
                   wq5test::LineText({5, 0}, {0, 0}) + "} CENTER{POINT{1.0 0.0} POINT{1.0 0.0}}}")},
        {"two thread annotations", "PART{ITEMS{" + PolygonSketch(plain) +
                                       " CUT{NAME{\"C\"} TYP{ROTATE} USED{\"S\"} PARAM{360.0 0.0 0.0} "
                                       "ANNOTATIONSETS{ANNOTATIONSETTHREAD{"
                                       "ANNOTATIONTHREAD ANNOTATIONTHREAD}}}}}"},
        {"a thread of another diameter",
         "PART{ITEMS{" + PolygonSketch(plain) +
             " CUT{NAME{\"C\"} TYP{ROTATE} USED{\"S\"} PARAM{360.0 0.0 0.0} "
             "ANNOTATIONSETS{ANNOTATIONSETTHREAD{"
             "ANNOTATIONTHREAD{ANNOTATIONTHREADSPEC{ANNOTATIONCYLTHREADSPEC{THFEATDIA{4.1}}}}}}}}}"},
        {"a base feature of a positive part",
         "PART{ITEMS{" + PolygonSketch(plain) +
             " BASE{NAME{\"C\"} TYP{ROTATE} USED{\"S\"} PARAM{360.0 0.0 0.0}}}}"},
        {"a cut of a negative part", "PART{MTYP{NEG} ITEMS{" + PolygonSketch(plain) +
                                         " CUT{NAME{\"C\"} TYP{ROTATE} USED{\"S\"} PARAM{360.0 0.0 0.0}}}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT part = Doc(c.part);
        // The conversion changes the tree in place, so the text for the comparison has to be taken
        // before it.
        const std::string before = Text(Find(part, "ITEMS"));
        drillingRecognizerC().convertPart(m3dDocumentC(part, 0));
        // A thread that does not fit is found after the profile was read (and the sketch's MAT with
        // it); the items stay otherwise.
        if (std::string(c.name) == "a thread of another diameter") {
            // The plain profile has radius 2 and so diameter 4, against 4.1 in the thread. Sketch
            // and cut must both still be there; a comparison of the whole text would not hold
            // here.
            EXPECT_EQ(metaObjectC(Find(part, "ITEMS"), 0).getChildCount(), 2);
            EXPECT_FALSE(metaObjectC(Find(part, "ITEMS"), 0).hasChild("DRILLING"));
            continue;
        }
        EXPECT_EQ(Text(Find(part, "ITEMS")), before);
    }
    // The plain profile itself is one.
    metaTreePtrT part = Doc(RotateCut(PolygonSketch(plain)));
    // The counterpart to the refusals: the same helpers with a full 360 degrees do give a
    // drilling, so the cases above are not refused merely for the way the text is built.
    drillingRecognizerC().convertPart(m3dDocumentC(part, 0));
    EXPECT_TRUE(metaObjectC(Child(Find(part, "ITEMS"), 0), 0).isNamed("DRILLING"));
}

TEST_F(DrillRecogTest, ExtrusionsOfOneCircle) {
    // The matrix shifts the sketch by 7 along z. The circle at (1, 2) with radius 1.5 therefore
    // has its centre at (1, 2, 7) in the model and a diameter of 3, the values checked at the end.
    const std::string circle =
        "SKETCH{NAME{\"S\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 "
        "7.0 1.0} LOOP{CIRCLE{POINT{1.0 2.0} RAD{1.5}}}}";
    // The dz value is read when a drilling is expected; the refused cases carry 0 as a filler. The
    // second PARAM number turns the direction, and a third of 1.0 or a draft angle other than 0
    // rules the drilling out.
    struct Case {
        const char* name;
        std::string items;
        bool drilling;
        double dz; // the drilling's DIRECTION z
    } cases[] = {
        {"mode 0", circle + " CUT{NAME{\"C\"} TYP{EXTRUDE} USED{\"S\"} PARAM{4.0 0.0 0.0}}", true, 1},
        {"mode 1", circle + " CUT{NAME{\"C\"} TYP{EXTRUDE} USED{\"S\"} PARAM{4.0 1.0 0.0}}", true, -1},
        {"draft 0", circle + " CUT{NAME{\"C\"} TYP{EXTRUDE} USED{\"S\"} PARAM{4.0 0.0 0.0} EXTDFTANGLE{0.0}}",
         true, 1},
        {"both sides", circle + " CUT{NAME{\"C\"} TYP{EXTRUDE} USED{\"S\"} PARAM{4.0 0.0 1.0}}", false, 0},
        {"drafted", circle + " CUT{NAME{\"C\"} TYP{EXTRUDE} USED{\"S\"} PARAM{4.0 0.0 0.0} EXTDFTANGLE{2.0}}",
         false, 0},
        {"an ellipse",
         "SKETCH{NAME{\"S\"} LOOP{ELLIPSE{POINT{0.0 0.0} RAD1{2.0} RAD2{1.0}}}} CUT{NAME{\"C\"} TYP{EXTRUDE} "
         "USED{\"S\"} PARAM{4.0 0.0 0.0}}",
         false, 0},
        {"two shapes",
         "SKETCH{NAME{\"S\"} LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}} CIRCLE{POINT{0.0 0.0} RAD{2.0}}}} "
         "CUT{NAME{\"C\"} TYP{EXTRUDE} USED{\"S\"} PARAM{4.0 0.0 0.0}}",
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT part = Doc("PART{ITEMS{" + c.items + "}}");
        const std::string before = Text(Find(part, "ITEMS"));
        drillingRecognizerC().convertPart(m3dDocumentC(part, 0));
        const metaObjectC items(Find(part, "ITEMS"), 0);
        // A refused extrusion must leave sketch and cut exactly as they were, including their
        // order.
        if (!c.drilling) {
            EXPECT_EQ(Text(items.getNode()), before);
            continue;
        }
        ASSERT_EQ(items.getChildCount(), 1);
        const m3dFeatDrillingC d(items.findChildByNumber(0), 0);
        EXPECT_DOUBLE_EQ(d.getDepth(), 4.0);
        EXPECT_DOUBLE_EQ(d.getDiameter(), 3.0);
        // Mode 1 reverses the direction but leaves the start in the sketch plane, so the same
        // point is expected for both modes. Nothing but whole numbers is involved, hence the
        // tolerance of 0.
        ExpectPoint(d.getStartPoint(), {1, 2, 7}, 0);
        ExpectPoint(d.getDirection(), {0, 0, c.dz}, 0);
        // For an extruded circle the orientation is the sketch's x axis. The sketch normal, used
        // for revolved cuts, would here be parallel to the drilling.
        ExpectPoint(d.getOrientation(), {1, 0, 0}, 0);
        EXPECT_EQ(d.getConic(), 0);
        EXPECT_EQ(Value(d, "COUNTERBOREDEPTH"), 0.0);
    }
}

// A circle of radius 1 around the sketch's own origin, moved along x by the matrix. Different x
// values keep the holes of one part apart.
std::string HoleSketch(const std::string& name, double x, const std::string& extra = "") {
    return "SKETCH{NAME{\"" + name + "\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 " + Num(x) +
           " 0.0 0.0 1.0} LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}}} " + extra + "}";
}

// The tag chooses between CUT and BASE with otherwise equal text. The depth is 5 along +z from the
// sketch plane, which the turned drilling further down relies on.
std::string HoleFeature(const char* tag, const std::string& name, const std::string& sketch,
                        const std::string& extra = "") {
    return std::string(tag) + "{NAME{\"" + name + "\"} TYP{EXTRUDE} USED{\"" + sketch +
           "\"} PARAM{5.0 0.0 0.0} " + extra + "}";
}

TEST_F(DrillRecogTest, AssemblyConversion) {
    // The lambda is called on the spot with a diameter of 2.0 and a z of -1.0. The diameter fits
    // the hole of radius 1, so the thread is accepted, while its axis runs against the extrusion's
    // +z and so makes the drilling turn.
    const std::string thread = [](double featureDiameter, double dz) {
        return "ANNOTATIONSETS{ANNOTATIONSETTHREAD{ANNOTATIONTHREAD{ANNOTATIONTHREADSPEC{"
               "ANNOTATIONCYLTHREADSPEC{"
               "THFEATDIA{" +
               Num(featureDiameter) + "} ANNOTHAXISDIR{0.0 0.0 " + Num(dz) + "}}}}}}";
    }(2.0, -1.0);
    // This set hangs on the sketch while the thread hangs on the cut. Finding both in the drilling
    // later shows that annotations of both sources are carried over.
    const std::string cosmetic =
        "ANNOTATIONSETS{ANNOTATIONSETCOSDRAWS{ANNOTATIONCOSSKETCH{NAME{\"Mark\"} COSSHAPES}}}";
    // Part 1: a hole with a thread running the other way; a shared sketch (used by a cut and a base);
    // a pattern of the third hole; detail levels naming sketch and body. Part 2 is negative.
    const std::string part1 =
        "PART{NAME{\"P1\"} PARTLOD{PARTLODENTS{PARTLODENT{NAME{\"L\"} PARTLODEXCFEATLST{\"S1\" \"X\" "
        "\"C1\"}}}} "
        "ITEMS{" +
        HoleSketch("S1", 0, cosmetic) + " " + HoleFeature("CUT", "C1", "S1", thread) + " " +
        HoleSketch("S2", 10) + " " + HoleFeature("CUT", "C2", "S2") + " " + HoleFeature("BASE", "B2", "S2") +
        " " + HoleSketch("S3", 20) + " " + HoleFeature("CUT", "C3", "S3") +
        " FEATPATTERN{NAME{\"Pat\"} FPBASEFEAT{NAME{\"C3\"}} HISTORY{PLANE{NAME{\"old\"}}}}}}";
    // The same two kinds of feature in a negative part, where the base feature is the one that
    // removes material. N1 is therefore the hole here, and the cut N2 is none.
    const std::string part2 = "PART{NAME{\"P2\"} MTYP{NEG} ITEMS{" + HoleSketch("T1", 0) + " " +
                              HoleFeature("BASE", "N1", "T1") + " " + HoleSketch("T2", 5) + " " +
                              HoleFeature("CUT", "N2", "T2") + "}}";
    // The second part sits in an assembly inside the assembly, so the conversion has to descend
    // through members to reach it.
    metaTreePtrT a = Doc("ASSEMBLY{MEMBER{" + part1 + "} MEMBER{ASSEMBLY{MEMBER{" + part2 + "}}}}");
    drillingRecognizerC().convertDocument(a);

    const metaObjectC items1(Find(Find(Child(a, 0), "PART"), "ITEMS"), 0);
    std::vector<std::string> names;
    for (int32_t i = 0; i < items1.getChildCount(); ++i) {
        const metaObjectC item(items1.findChildByNumber(i), 0);
        names.push_back(item.getName().toUtf8() + ":" + item.getNameValue().toUtf8());
    }
    // S1 and C1 gone; S2 stays for B2; S3 and C3 gone, the pattern after Drilling 3.
    const std::vector<std::string> expected = {"DRILLING:Drilling 1", "SKETCH:S2",
                                               "DRILLING:Drilling 2", "BASE:B2",
                                               "DRILLING:Drilling 3", "FEATPATTERN:Pat"};
    // Order matters as well as names. Each drilling stands where its cut stood, so Drilling 2
    // comes after S2, the sketch that had to stay for B2.
    EXPECT_EQ(names, expected);
    const m3dFeatDrillingC d1(items1.findChildByNumber(0), 0);
    // Turned to run with its thread.
    EXPECT_EQ(d1.getDirection().z, -1.0);
    // The hole ran from z = 0 to z = 5. Turned round, it starts at 5 and goes down along -z with
    // the same depth.
    EXPECT_EQ(d1.getStartPoint().z, 5.0);
    EXPECT_EQ(d1.getInverted(), 1);
    const metaObjectC sets(d1.findChild("ANNOTATIONSETS"), 0);
    // Exactly one thread set: the one from the cut is neither lost nor doubled.
    EXPECT_EQ(sets.countChildren("ANNOTATIONSETTHREAD"), 1);
    // The cosmetic drawings keep the tag of their set.
    EXPECT_EQ(sets.countChildren("ANNOTATIONSETCOSDRAWS"), 1);
    EXPECT_EQ(sets.countChildren("ANNOTATIONCOSSKETCH"), 0);
    // The pattern is based on the drilling and lost its stored expansion.
    const metaObjectC pattern(items1.findChildByNumber(5), 0);
    EXPECT_EQ(metaObjectC(pattern.findChild("FPBASEFEAT"), 0).getNameValue().toUtf8(), "Drilling 3");
    EXPECT_FALSE(pattern.hasChild("HISTORY"));
    // The detail level names the drilling once, where the sketch stood.
    pageMemC<mzComStringC> excluded;
    m3dPartC(Find(Child(a, 0), "PART"), 0)
        .getDetailLevel()
        .getEntries()
        .getEntry(0)
        .getExcludeFeatureList()
        .getAll(excluded);
    // The list was S1, X, C1. S1 turns into Drilling 1, and C1 would give the same name again, so
    // it drops out and two of three entries are left. Checked with ASSERT, since the entries are
    // indexed next.
    ASSERT_EQ(excluded.count(), 2);
    EXPECT_EQ(excluded[0].toUtf8(), "Drilling 1");
    EXPECT_EQ(excluded[1].toUtf8(), "X");

    // The negative part two levels down: only its base feature, numbered from 1 again.
    const metaObjectC items2(Find(Find(Find(Find(Child(a, 1), "ASSEMBLY"), "MEMBER"), "PART"), "ITEMS"), 0);
    // The vector still holds the names of the first part.
    names.clear();
    for (int32_t i = 0; i < items2.getChildCount(); ++i) {
        const metaObjectC item(items2.findChildByNumber(i), 0);
        names.push_back(item.getName().toUtf8() + ":" + item.getNameValue().toUtf8());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"DRILLING:Drilling 1", "SKETCH:T2", "CUT:N2"}));
}

TEST_F(DrillRecogTest, TheDrillingsSample) {
    std::ifstream file(std::filesystem::path(WQ5_SAMPLES_DIR) / "meta" / "part_drillings.mtt");
    // Reads the file character by character with its white space. The parentheses around the first
    // argument keep the line from being parsed as a function declaration. A file that cannot be
    // opened gives an empty text here and no error.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    metaTreePtrT a = Doc(text);
    ASSERT_NE(a, nullptr);
    drillingRecognizerC().convertDocument(a);
    // The parts are addressed by their position in the sample: child 2 is the plate, child 3 the
    // core. Reordering the members of the sample breaks this test.
    metaTreePtrT plate = Find(Child(a, 2), "PART"), core = Find(Child(a, 3), "PART");
    ASSERT_TRUE(plate && core);
    // The tip-cone hole, the counterbored one, the hole of the shared sketch and the pattern's base
    // become drillings; the misfitting thread, the 359.999-degree revolution and the body stay.
    EXPECT_EQ(
        ChildNames(Find(plate, "ITEMS")),
        (std::vector<std::string>{"SKETCH:SB", "BASE:Body", "DRILLING:Drilling 1", "DRILLING:Drilling 2",
                                  "SKETCH:SE1", "CUT:E1", "SKETCH:SS", "DRILLING:Drilling 3", "BASE:Boss",
                                  "DRILLING:Drilling 4", "SKETCH:SR3", "CUT:R3", "FEATPATTERN:Row"}));
    // The numbering starts again at 1 in the second part, although the plate before it has used up
    // to 4.
    EXPECT_EQ(ChildNames(Find(core, "ITEMS")),
              (std::vector<std::string>{"DRILLING:Drilling 1", "SKETCH:SN2", "CUT:N2"}));
    const m3dFeatDrillingC tip(Child(Find(plate, "ITEMS"), 2), 0);
    // The angle is computed from the sketch's coordinates, so it is compared with a tolerance,
    // unlike the depth and diameter of the counterbore below.
    EXPECT_NEAR(metaObjDoubleC(tip.findChild("SINKANGLE"), 0).getValue(), 118.0, 1e-3);
    // Its thread runs up: the drilling starts at the tip.
    EXPECT_EQ(tip.getInverted(), 1);
    EXPECT_EQ(tip.getDirection().z, 1.0);
    const m3dFeatDrillingC counterbored(Child(Find(plate, "ITEMS"), 3), 0);
    EXPECT_EQ(counterbored.getCounterboreDepth(), 4.0);
    EXPECT_EQ(counterbored.getCounterboreDiameter(), 10.0);
    EXPECT_TRUE(metaObjectC(counterbored.findChild("ANNOTATIONSETS"), 0).hasChild("ANNOTATIONSETCOSDRAWS"));
    pageMemC<mzComStringC> excluded;
    m3dPartC(plate, 0).getDetailLevel().getEntries().getEntry(0).getExcludeFeatureList().getAll(excluded);
    // The counterbored hole is listed under its new name. Body was not converted and keeps its
    // entry.
    ASSERT_EQ(excluded.count(), 2);
    EXPECT_EQ(excluded[0].toUtf8(), "Drilling 2");
    EXPECT_EQ(excluded[1].toUtf8(), "Body");
}

} // namespace
