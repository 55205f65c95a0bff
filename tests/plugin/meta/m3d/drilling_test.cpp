// Drillings: scale, transform (a scaling block and element 15), double inversion, the placement
// matrix, the parallelism test, the thread set and the records of the history.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/drilling.h"

#include <cmath>
#include <string>

namespace {

using wq5test::ModelTest;

// Adds nothing to the base fixture; it gives the drilling tests a suite of their own.
class DrillingTest : public ModelTest {};

// The two ends differ on purpose of the checks below: the start has a counterbore and a
// countersink angle without depth, the far end a countersink and no counterbore. A swap of the
// ends, or a member created by mistake, is therefore visible.
const char* const kHole = "DRILLING{STARTPOINT{1.0 2.0 3.0} DIRECTION{0.0 0.0 -1.0} ORIENTATION{1.0 0.0 0.0} "
                          "DEPTH{5.0} DIAMETER{2.0} COUNTERBOREDEPTH{1.0} COUNTERBOREDIAMETER{4.0} "
                          "COUNTERSINKANGLE{90.0} ENDCOUNTERSINKDEPTH{0.5} ENDCOUNTERSINKANGLE{120.0}}";

TEST_F(DrillingTest, Scale) {
    // Only DEPTH and DIAMETER: STARTPOINT is written, no optional member created.
    metaTreePtrT bare = Doc("DRILLING{DEPTH{1.0} DIAMETER{2.0}}");
    // Called through the geometric base, so this also needs the DRILLING tag to be registered.
    EXPECT_EQ(m3dGeomOpBaseC(bare, 0).scale(3), 1);
    // The missing start point reads as the origin and is appended at the end, where a newly
    // created member goes.
    EXPECT_EQ(Text(bare), "DRILLING{DEPTH{3.0} DIAMETER{6.0} STARTPOINT{0.0 0.0 0.0}}");
    // Lengths double, angles and directions stay.
    metaTreePtrT hole = Doc(kHole);
    m3dGeomOpBaseC(hole, 0).scale(2);
    EXPECT_EQ(Text(hole), "DRILLING{STARTPOINT{2.0 4.0 6.0} DIRECTION{0.0 0.0 -1.0} ORIENTATION{1.0 0.0 0.0} "
                          "DEPTH{10.0} DIAMETER{4.0} COUNTERBOREDEPTH{2.0} COUNTERBOREDIAMETER{8.0} "
                          "COUNTERSINKANGLE{90.0} ENDCOUNTERSINKDEPTH{1.0} ENDCOUNTERSINKANGLE{120.0}}");
}

// The start point follows the full matrix, while directions are turned and brought back to unit
// length. Depths and diameters follow element 15 alone, not a scale in the block.
TEST_F(DrillingTest, Transform) {
    struct Case {
        const char* name;
        matrixC4x4<double> m;
        vectorC3d<double> start, direction, orientation;
        double depth, counterbore;
    };
    matrixC4x4<double> doubled; // 2 x I with a translation
    // The start point 1 2 3 becomes 2 4 6 and then 3 4 6 with the translation. The depth stays 5
    // although the block doubles.
    doubled[0] = doubled[5] = doubled[10] = 2, doubled[12] = 1;
    matrixC4x4<double> w2; // element 15 = 2, identity block
    // Element 15 multiplies the point after the translation: 1 2 3 moves to 2 3 3 and doubles to 4
    // 6 6. Lengths double with it, the depth from 5 to 10 and the counterbore from 1 to 2.
    w2[15] = 2, w2[12] = 1, w2[13] = 1;
    matrixC4x4<double> turn; // a quarter turn about z
    turn[0] = 0, turn[1] = 1, turn[4] = -1, turn[5] = 0;
    matrixC4x4<double> flat; // projects onto the xy plane: the direction maps to length 0
    // The direction 0 0 -1 maps to zero and cannot be brought to unit length, so the old one is
    // kept. The start point still loses its z.
    flat[10] = 0;
    const Case cases[] = {
        {"2 x I", doubled, {3, 4, 6}, {0, 0, -1}, {1, 0, 0}, 5, 1},
        {"M15 = 2", w2, {4, 6, 6}, {0, 0, -1}, {1, 0, 0}, 10, 2},
        {"quarter turn", turn, {-2, 1, 3}, {0, 0, -1}, {0, 1, 0}, 5, 1},
        {"direction to length 0 kept", flat, {1, 2, 0}, {0, 0, -1}, {1, 0, 0}, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m3dFeatDrillingC hole(Doc(kHole), 0);
        EXPECT_EQ(m3dGeomOpBaseC(hole.getNode(), 0).transform(c.m), 1);
        EXPECT_EQ(hole.getStartPoint(), c.start);
        EXPECT_EQ(hole.getDirection(), c.direction);
        EXPECT_EQ(hole.getOrientation(), c.orientation);
        EXPECT_EQ(hole.getDepth(), c.depth);
        EXPECT_EQ(hole.getCounterboreDepth(), c.counterbore);
        EXPECT_EQ(hole.getCountersinkAngle(), 90.0);
        // The hole has a countersink angle but no depth, and the transform must not create the
        // missing member.
        EXPECT_FALSE(hole.hasCountersinkDepth());
    }
    // A scaled block keeps unit directions.
    matrixC4x4<double> skew;
    // Row 0 becomes 3 0 4, of length 5, so the orientation along x maps to 3 0 4 and is divided by
    // 5 to 0.6 0 0.8.
    skew[0] = 3, skew[2] = 4;
    m3dFeatDrillingC hole(Doc(kHole), 0);
    hole.transform(skew);
    EXPECT_NEAR(length(hole.getOrientation()), 1.0, 1e-15);
    EXPECT_NEAR(hole.getOrientation().x, 0.6, 1e-15);
    EXPECT_NEAR(hole.getOrientation().z, 0.8, 1e-15);
}

// Inverting describes the same hole from its other end. A second call has to give back every value
// read here, including those that were swapped between the ends.
TEST_F(DrillingTest, InvertTwiceRestores) {
    metaTreePtrT node = Doc(kHole);
    m3dFeatDrillingC hole(node, 0);
    hole.invert();
    // The start moves by the depth along the old direction: z goes from 3 to 3 - 5 = -2.
    EXPECT_EQ(hole.getStartPoint(), (vectorC3d<double>{1, 2, -2}));
    EXPECT_EQ(hole.getDirection(), (vectorC3d<double>{0, 0, 1}));
    EXPECT_EQ(hole.getOrientation(), (vectorC3d<double>{-1, 0, 0}));
    EXPECT_EQ(hole.getInverted(), 1);
    // The counterbore has moved to the far end, and the start, which receives the far end's
    // missing one, reads 0. The countersinks change places likewise, depth 0.5 and angle 120
    // against angle 90.
    EXPECT_EQ(hole.getEndCounterboreDepth(), 1.0);
    EXPECT_EQ(hole.getCounterboreDepth(), 0.0);
    EXPECT_EQ(hole.getCountersinkDepth(), 0.5);
    EXPECT_EQ(hole.getEndCountersinkAngle(), 90.0);
    EXPECT_TRUE(hole.hasEndCounterboreDiameter());
    // Now the direction is 0 0 1, so z returns from -2 to -2 + 5 = 3, and the inverted mark goes
    // back to 0.
    hole.invert();
    EXPECT_EQ(hole.getStartPoint(), (vectorC3d<double>{1, 2, 3}));
    EXPECT_EQ(hole.getDirection(), (vectorC3d<double>{0, 0, -1}));
    EXPECT_EQ(hole.getOrientation(), (vectorC3d<double>{1, 0, 0}));
    EXPECT_EQ(hole.getInverted(), 0);
    EXPECT_EQ(hole.getCounterboreDepth(), 1.0);
    EXPECT_EQ(hole.getCounterboreDiameter(), 4.0);
    EXPECT_EQ(hole.getEndCountersinkDepth(), 0.5);
    EXPECT_EQ(hole.getCountersinkAngle(), 90.0);
    EXPECT_EQ(hole.getEndCountersinkAngle(), 120.0);
    EXPECT_EQ(hole.getDepth(), 5.0);
}

TEST_F(DrillingTest, PlacementParallelismThreadsAndRecords) {
    m3dFeatDrillingC hole(Doc(kHole), 0);
    const matrixC4x4<double> m = hole.getPlacementMatrix();
    // X = ORIENTATION, Y = D x O, Z = DIRECTION for unit perpendicular vectors, origin STARTPOINT.
    const double expected[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 1, 2, 3, 1};
    // Compared exactly, as the input consists of small whole numbers. The second row is 0 0 -1
    // cross 1 0 0, which is 0 -1 0.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << i;

    struct Case {
        vectorC3d<double> a, b;
        bool parallel;
    } cases[] = {
        {{1, 0, 0}, {-2, 0, 0}, true},
        {{1, 0, 0}, {1, 1e-4, 0}, false},
        {{0, 0, 0}, {1, 0, 0}, true},
        {{0, 0, 1}, {0, 1, 0}, false},
    };
    // Opposite vectors count as parallel, and so does a zero vector with any other in the table. A
    // lean of 1e-4 is already too much.
    for (const Case& c : cases)
        EXPECT_EQ(vectorsParallel(c.a, c.b), c.parallel);
    // Tested against the drilling direction 0 0 -1, so neither sign nor length matters.
    EXPECT_TRUE(m3dFeatGenC(hole.getNode(), 0).isParallelTo({0, 0, 3}));
    EXPECT_FALSE(m3dFeatGenC(hole.getNode(), 0).isParallelTo({0, 1, 3}));
    EXPECT_EQ(m3dFeatGenC(hole.getNode(), 0).isCut(), 1u);
    EXPECT_EQ(m3dFeatGenC(hole.getNode(), 0).resolveIntoItems(), 1);

    // The thread set: nothing without ANNOTATIONSETS, created inside an empty list.
    const std::string before = Text(hole.getNode());
    // Without the list this getter creates nothing and returns a view without node, so callers
    // must check the node. With an empty list it adds the set, as the next case shows.
    EXPECT_EQ(hole.getThreadAnnotationSet().getNode(), nullptr);
    EXPECT_EQ(Text(hole.getNode()), before);
    metaTreePtrT threaded = Doc("DRILLING{ANNOTATIONSETS}");
    EXPECT_NE(m3dFeatDrillingC(threaded, 0).getThreadAnnotationSet().getNode(), nullptr);
    EXPECT_EQ(Text(threaded), "DRILLING{ANNOTATIONSETS{ANNOTATIONSETTHREAD}}");

    // Records are those of the history; without one none, and nothing is created.
    pageMemC<axisRecordS> records;
    EXPECT_EQ(m3dFeatGenC(hole.getNode(), 0).collectItemRecords(records), 0u);
    EXPECT_EQ(Text(hole.getNode()), before);
    metaTreePtrT withHistory = Doc(
        "DRILLING{HISTORY{SKETCH{NAME{\"S\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 "
        "1.0} LOOP{CIRCLE{POINT{5.0 0.0} RAD{2.0}}}} CUT{TYP{EXTRUDE} USED{\"S\"} PARAM{3.0 0.0 0.0}}}}");
    // The cut in the history extrudes the circle around 5 0 by 3 along z, so the axis ends at 5 0
    // 3. The earlier call left the records empty, hence index 0.
    EXPECT_EQ(m3dFeatGenC(withHistory, 0).collectItemRecords(records), 1u);
    EXPECT_EQ(records[0].end, (vectorC3d<double>{5, 0, 3}));
}

} // namespace
