// Datum planes, the feature pattern model, body features and their axis records.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/features/pattern.h"
#include "plugin/meta/features/plane.h"
#include "plugin/meta/m3d/document.h"

#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

// The translation sits in the last row, elements 12 to 14, which is where the tests below read and
// expect origins.
const char* const kIdentity = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";

class FeaturesTest : public ModelTest {
public:
    // The feature is taken by value as the general handle, even when a plane or pattern is passed.
    // collectReferences therefore has to choose its rule from the node, not from the C++ type of
    // the caller's handle.
    std::vector<std::string> References(m3dFeatGenC feature) {
        pageMemC<mzComStringC> refs;
        feature.collectReferences(refs);
        std::vector<std::string> out;
        for (int64_t i = 0; i < refs.count(); ++i)
            out.push_back(refs[i].toUtf8());
        return out;
    }
};

// --- Planes -------------------------------------------------------------------------------------------

TEST_F(FeaturesTest, PlaneCreation) {
    // The rows of MAT are the plane's x axis, y axis and normal, then its origin. For ZX, (1, 0,
    // 0) x (0, 0, -1) gives the normal (0, 1, 0). The kind is matched with case: "xy" yields a
    // bare PLANE without name, type or matrix.
    struct Case {
        const char* kind;
        const char* text;
    } cases[] = {
        {"XY", "PLANE{NAME{\"Plane XY\"} TYP{XY} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 "
               "0.0 1.0}}"},
        {"ZX", "PLANE{NAME{\"Plane ZX\"} TYP{ZX} MAT{1.0 0.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0 1.0 0.0 0.0 0.0 "
               "0.0 0.0 1.0}}"},
        {"YZ", "PLANE{NAME{\"Plane YZ\"} TYP{YZ} MAT{0.0 0.0 -1.0 0.0 0.0 1.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 "
               "0.0 0.0 1.0}}"},
        {"xy", "PLANE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const m3dBasicPlaneC plane = m3dBasicPlaneC::create(mzComStringC(c.kind), 1);
        EXPECT_EQ(Text(plane.getNode()), c.text);
        // Each principal frame is right-handed with the normal the table gives.
        if (std::string(c.kind) != "xy") {
            // The entries are 0 and plus or minus 1, so the determinant is exact and needs no
            // tolerance.
            EXPECT_EQ(rotationDeterminant(plane.getMatrix().m), 1.0);
        }
    }
    const m3dBasicPlaneC xy = m3dBasicPlaneC::create(mzComStringC("XY"), 1);
    // With flip 1 the distance 10 is laid off against the normal, which puts the origin at z =
    // -10. PARAM still stores the positive 10 beside the flag, so a reader must combine the two to
    // get the side.
    const m3dOffsetPlaneC offset = m3dOffsetPlaneC::create(xy, mzComStringC("Off"), 1, 10, 1);
    EXPECT_EQ(offset.getMatrix()[14], -10.0);
    int32_t flip = 0;
    double distance = 0;
    mzComStringC reference;
    ASSERT_TRUE(offset.getOffsetParams(flip, distance, reference));
    EXPECT_EQ(flip, 1);
    EXPECT_EQ(distance, 10.0);
    EXPECT_EQ(reference.toUtf8(), "Plane XY");
    EXPECT_EQ(Text(offset.getChild("PARAM")), "PARAM{1 10.0 \"Plane XY\"}");
    EXPECT_TRUE(isOffsetPlaneNode(offset.getNode()) && isBasicPlaneNode(xy.getNode()));
    // The reference has to be a plane node; given a sketch, create returns an empty handle instead
    // of a half-built plane.
    EXPECT_EQ(m3dOffsetPlaneC::create(m3dPlaneC(Doc("SKETCH"), 0), mzComStringC("x"), 0, 1, 1).getNode(),
              nullptr);
    const m3dAbsPlaneC abs = m3dAbsPlaneC::create(mzComStringC("A"), wq5test::Translation(1, 2, 3), 1);
    EXPECT_TRUE(abs.isAbsolute());
}

TEST_F(FeaturesTest, PlaneTransformAndScale) {
    // One plane of each kind: offset, rotated, principal, and one with neither MAT nor PARAM,
    // which must behave as if its matrix were the identity.
    const std::string kinds[] = {
        "PLANE{TYP{OFF_TO_PLANE} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 5.0 1.0} "
        "PARAM{0 5.0 \"R\"}}",
        "PLANE{TYP{ROT_TO_PLANE} " + std::string(kIdentity) + " PARAM{30.0 \"R\" PA_Y}}",
        "PLANE{TYP{XY} " + std::string(kIdentity) + "}",
        "PLANE",
    };
    // Negating one axis makes the determinant negative, so applying this matrix to the frame as it
    // is would leave a left-handed plane.
    matrixC4x4<double> mirror = wq5test::Translation(0, 0, 1);
    mirror[0] = -1; // x := -x
    for (const std::string& text : kinds) {
        SCOPED_TRACE(text);
        metaTreePtrT node = Doc(text);
        const metaTreePtrT param = Find(node, "PARAM");
        // The text is copied before the transform, since the node itself is changed in place.
        const std::string paramText = param ? Text(param) : "";
        // Made before the transform on purpose: the handle reads through to the node, so it must
        // report the new state afterwards.
        m3dPlaneC plane(node, 0);
        ASSERT_EQ(m3dGeomOpBaseC(node, 0).transform(mirror), 1);
        // After a free transform the plane no longer follows from its reference, so its type turns
        // absolute. PARAM stays behind unchanged.
        EXPECT_TRUE(plane.isAbsolute());
        if (param) {
            EXPECT_EQ(Text(Find(node, "PARAM")), paramText);
        }
        // From the identity frame, x becomes (-1, 0, 0) and the normal stays (0, 0, 1). Negating y
        // as well gives the determinant (-1)(-1)(1) = 1.
        const matrixC4x4<double> m = plane.getMatrix();
        // X mirrored, Y negated to stay right-handed, the normal as mirrored.
        EXPECT_EQ(m[0], -1.0);
        EXPECT_EQ(m[5], -1.0);
        EXPECT_EQ(m[10], 1.0);
        EXPECT_GT(rotationDeterminant(m.m), 0.0);
    }
    // Scale: an offset plane's origin and distance, a rotated plane's origin only.
    metaTreePtrT offset = Doc(kinds[0]);
    // Distance and origin describe the same offset and have to grow together: 5 becomes 10 in
    // PARAM and in element 14. The flag 0 is no length and stays.
    m3dGeomOpBaseC(offset, 0).scale(2);
    EXPECT_EQ(Text(Find(offset, "PARAM")), "PARAM{0 10.0 \"R\"}");
    EXPECT_EQ(m3dPlaneC(offset, 0).getMatrix()[14], 10.0);
    metaTreePtrT rotated =
        Doc("PLANE{TYP{ROT_TO_PLANE} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 1.0 0.0 0.0 1.0} "
            "PARAM{30.0 \"R\" PA_Y}}");
    // The first number of this PARAM is an angle, so 30.0 stays while the origin moves from x = 1
    // to x = 2.
    m3dGeomOpBaseC(rotated, 0).scale(2);
    EXPECT_EQ(Text(rotated),
              "PLANE{TYP{ROT_TO_PLANE} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 2.0 0.0 0.0 "
              "1.0} PARAM{30.0 \"R\" PA_Y}}");
}

TEST_F(FeaturesTest, PlaneParametersAndReferences) {
    // Where the name sits depends on TYP: third in an offset plane's PARAM, second in a rotated
    // plane's. A missing or misplaced name still adds one empty string to the list, while a
    // principal plane adds nothing, whatever its PARAM holds. With the unknown axis PA_W the name
    // can be read, but the rename leaves the record alone and returns 0.
    struct Case {
        const char* plane;
        std::vector<std::string> refs;
        uint32_t renamed; // renameReference R -> S
        const char* paramAfter;
    } cases[] = {
        {"PLANE{TYP{OFF_TO_PLANE} PARAM{1 5.0 \"R\"}}", {"R"}, 1, "PARAM{1 5.0 \"S\"}"},
        {"PLANE{TYP{OFF_TO_PLANE} PARAM{1 5.0 \"Q\"}}", {"Q"}, 0, "PARAM{1 5.0 \"Q\"}"},
        {"PLANE{TYP{OFF_TO_PLANE} PARAM{1 5.0}}", {""}, 0, "PARAM{1 5.0}"},
        {"PLANE{TYP{ROT_TO_PLANE} PARAM{30.0 \"R\" PA_Z}}", {"R"}, 1, "PARAM{30.0 \"S\" PA_Z}"},
        {"PLANE{TYP{ROT_TO_PLANE} PARAM{30.0 \"R\" PA_W}}", {"R"}, 0, "PARAM{30.0 \"R\" PA_W}"},
        {"PLANE{TYP{ROT_TO_PLANE} PARAM{\"R\"}}", {""}, 0, "PARAM{\"R\"}"},
        {"PLANE{TYP{XY} PARAM{1 5.0 \"R\"}}", {}, 0, "PARAM{1 5.0 \"R\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plane);
        metaTreePtrT node = Doc(c.plane);
        EXPECT_EQ(References(m3dPlaneC(node, 0)), c.refs);
        m3dFeatGenC feature(node, 0);
        EXPECT_EQ(feature.renameReference(mzComStringC("R"), mzComStringC("S")), c.renamed);
        EXPECT_EQ(Text(Find(node, "PARAM")), c.paramAfter);
    }
    // A rejected axis token still gives the angle and the reference.
    const m3dRotPlaneC rot(Doc("PLANE{PARAM{30.0 \"R\" PA_W}}"), 0);
    double angle = 0;
    mzComStringC reference;
    // 9 is no axis value the call would write, so finding it again shows that the output was left
    // untouched.
    int32_t axis = 9;
    EXPECT_FALSE(rot.getRotation(angle, reference, axis));
    EXPECT_EQ(angle, 30.0);
    EXPECT_EQ(reference.toUtf8(), "R");
    EXPECT_EQ(axis, 9);
    // Writing replaces the whole record, including the rejected token, so the same read now
    // succeeds. The handle is const, yet the node behind it changes.
    rot.setRotation(10, mzComStringC("T"), 1);
    EXPECT_TRUE(rot.getRotation(angle, reference, axis));
    EXPECT_EQ(axis, 1);
    // The reflection about the plane x = 2.
    const matrixC4x4<double> r = reflectionMatrix({2, 0, 0}, {1, 0, 0});
    EXPECT_EQ(transformPoint3d({5, 1, 1}, r.m), (vectorC3d<double>{-1, 1, 1}));
}

// --- Patterns -----------------------------------------------------------------------------------------

std::string Pattern(const char* extra) {
    // The extra text lands inside FPSKETCH, after the points, which is where a rotation centre
    // belongs. HISTORY is there so that the tests can see what happens to it.
    return std::string("FEATPATTERN{NAME{\"P\"} FPBASEFEAT{NAME{\"E\"} POINT3D{1.0 2.0 3.0}} FPSKETCH{") +
           kIdentity + " SKETCHON{PLANE{\"Q\"}} FPSKETCHPOINTS{POINT{1.0 2.0} POINT{4.0 2.0}}" + extra +
           "} HISTORY{BASE}}";
}

TEST_F(FeaturesTest, PatternScaleAndTransform) {
    metaTreePtrT scaled = Doc(Pattern(" FPSKETCHROTCP{0.5 1.0}"));
    ASSERT_EQ(m3dGeomOpBaseC(scaled, 0).scale(2), 1);
    // All lengths double: the base point, the sketch points and the rotation centre. MAT stays
    // because its origin is zero. HISTORY is dropped, since its stored features would still have
    // the old size.
    EXPECT_EQ(Text(scaled),
              "FEATPATTERN{NAME{\"P\"} FPBASEFEAT{NAME{\"E\"} POINT3D{2.0 4.0 6.0}} FPSKETCH{MAT{1.0 0.0 "
              "0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} SKETCHON{PLANE{\"Q\"}} "
              "FPSKETCHPOINTS{POINT{2.0 4.0} POINT{8.0 4.0}} FPSKETCHROTCP{1.0 2.0}}}");
    metaTreePtrT moved = Doc(Pattern(""));
    ASSERT_EQ(m3dGeomOpBaseC(moved, 0).transform(wq5test::Translation(1, 1, 1)), 1);
    // The move goes into the base point and the origin of MAT. The sketch points are relative to
    // MAT, so changing them too would shift the instances twice. HISTORY is dropped here as well.
    EXPECT_EQ(Text(moved),
              "FEATPATTERN{NAME{\"P\"} FPBASEFEAT{NAME{\"E\"} POINT3D{2.0 3.0 4.0}} FPSKETCH{MAT{1.0 0.0 "
              "0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 1.0 1.0 1.0 1.0} SKETCHON{PLANE{\"Q\"}} "
              "FPSKETCHPOINTS{POINT{1.0 2.0} POINT{4.0 2.0}}}}");
    // A mirror keeps every instance point where the mirror takes it.
    metaTreePtrT mirrored = Doc(Pattern(" FPSKETCHROTCP{0.5 1.0}"));
    // A default matrix serves as the identity, so one entry is enough to make the mirror.
    matrixC4x4<double> mirror;
    mirror[5] = -1; // y := -y
    m3dGeomOpBaseC(mirrored, 0).transform(mirror);
    const m3dFeatPatternSketchC sketch = m3dFeatPatternC(mirrored, 0).getPatternSketch();
    EXPECT_GT(rotationDeterminant(sketch.getMatrix().m), 0);
    // The check is on where a point ends up in space, not on how frame and plane coordinates share
    // the change. The second point (4, 2) must land on (4, -2, 0) although the frame stays
    // right-handed.
    EXPECT_EQ(transformPoint2dTo3d(sketch.getMatrix(), sketch.getSketchPoints().element(1).getValue()),
              (vectorC3d<double>{4, -2, 0}));
    EXPECT_EQ(transformPoint2dTo3d(sketch.getMatrix(), sketch.getRotCenterPoint().getValue()),
              (vectorC3d<double>{0.5, -1, 0}));
}

// Every operation on a translation pattern leaves it without a rotation centre.
TEST_F(FeaturesTest, ATranslationPatternStaysOne) {
    // The children are, in order, the sketch, the extrusion that uses it, and the pattern whose
    // base is that extrusion. Names connect them, so the lookups below have something to find.
    metaTreePtrT items =
        Doc(std::string("ITEMS{SKETCH{NAME{\"S\"} ") + kIdentity +
            " LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}}}} BASE{NAME{\"E\"} TYP{EXTRUDE} USED{\"S\"} "
            "PARAM{2.0 0.0 0.0}} " +
            Pattern("") + "}");
    metaTreePtrT node = Child(items, 2);
    m3dFeatPatternC pattern(node, 0);
    // The calls go through the base class reference to cover the general interface on the same
    // node. Their results are mostly ignored; what counts is the text of the node afterwards.
    m3dFeatGenC& feature = pattern;
    pageMemC<axisRecordS> records;
    pageMemC<mzComStringC> refs;
    feature.scale(2);
    feature.transform(wq5test::Translation(1, 0, 0));
    feature.collectItemRecords(records);
    EXPECT_EQ(feature.isCut(), 0u);
    feature.resolveIntoItems();
    feature.collectReferences(refs);
    feature.renameReference(mzComStringC("Q"), mzComStringC("Q2"));
    feature.isParallelTo({0, 0, 1});
    m3dFeatureBaseCollectionC history;
    feature.getHistory(history);
    EXPECT_TRUE(feature.hasHistory());
    pattern.findBaseSketch();
    pattern.isBasePointOnSketchPlane();
    pattern.isBaseParallelToSketchNormal();
    pattern.areSketchesCoplanar();
    pattern.areSketchesCodirectional();
    pattern.areSketchesPerpendicular();
    m3dFeatGenC(Child(items, 1), 0).findPattern();
    m3dFeatureBaseCollectionC(items, 0).findFeature(mzComStringC("nothing"));
    m3dFeatureBaseCollectionC(items, 0).appendNameSuffix(mzComStringC("_x"));
    m3dFeatureBaseCollectionC(items, 0).swapBaseAndCut();
    // Grid detection refuses a sketch with a rotation centre, so a centre created in passing would
    // turn a translation pattern into something else.
    EXPECT_EQ(Text(node).find("FPSKETCHROTCP"), std::string::npos) << Text(node);
    // Only the read of the centre itself makes one.
    EXPECT_FALSE(pattern.getPatternSketch().hasRotCenterPoint());
    // This getter adds the missing member as it reads. Code that just wants to know whether there
    // is a centre has to ask hasRotCenterPoint first.
    pattern.getPatternSketch().getRotCenterPoint();
    EXPECT_TRUE(pattern.getPatternSketch().hasRotCenterPoint());
}

TEST_F(FeaturesTest, PatternLookupsAndPredicates) {
    // The cut E uses sketch S at z = 5. P1 names E and has its own sketch at z = 0 with the normal
    // turned to -z. P2 names E too, and P3 names a feature that does not exist.
    metaTreePtrT items =
        Doc("ITEMS{SKETCH{NAME{\"S\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 5.0 1.0} "
            "LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}}}} CUT{NAME{\"E\"} TYP{EXTRUDE} USED{\"S\"}} "
            "FEATPATTERN{NAME{\"P1\"} FPBASEFEAT{NAME{\"E\"} POINT3D{3.0 3.0 0.0}} FPSKETCH{MAT{1.0 0.0 0.0 "
            "0.0 0.0 1.0 "
            "0.0 0.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 1.0}}} "
            "FEATPATTERN{NAME{\"P2\"} FPBASEFEAT{NAME{\"E\"}}} FEATPATTERN{NAME{\"P3\"} "
            "FPBASEFEAT{NAME{\"x\"}}}}");
    const m3dFeatPatternC p1(Child(items, 2), 0);
    EXPECT_EQ(m3dFeatGenC(Child(items, 1), 0).findPattern().getNode(), Child(items, 2)); // the first of two
    // Found in two steps by name: the pattern's base record leads to E, and the USED entry of E
    // leads to S.
    EXPECT_EQ(p1.findBaseSketch().getNode(), Child(items, 0));
    EXPECT_TRUE(p1.isBasePointOnSketchPlane());
    // E is extruded along z and the pattern's normal is -z; parallel ignores the sign,
    // codirectional does not.
    EXPECT_TRUE(p1.isBaseParallelToSketchNormal());
    EXPECT_FALSE(p1.areSketchesCodirectional()); // opposite normals
    EXPECT_TRUE(p1.areSketchesParallel());
    EXPECT_FALSE(p1.areSketchesPerpendicular());
    EXPECT_FALSE(p1.areSketchesCoplanar()); // 5 apart
    m3dFeatPatternC p1Feature = p1;
    // A pattern takes this answer from its base feature: E is a CUT here, while the BASE in the
    // test above gives 0.
    EXPECT_EQ(p1Feature.isCut(), 1u);
    EXPECT_EQ(References(p1), (std::vector<std::string>{"E"}));
    const m3dFeatPatternC p3(Child(items, 4), 0);
    EXPECT_EQ(p3.findBaseFeature().getNode(), nullptr);
    // A base name that matches no feature is reported as one empty string, not as the name "x".
    EXPECT_EQ(References(p3), (std::vector<std::string>{""}));
    EXPECT_TRUE(isPatternHandle(p3.getNode()) && !isPatternHandle(nullptr));
    // The lookups create nothing, also where members are missing.
    metaTreePtrT bare =
        Doc("ITEMS{FEATPATTERN BASE{NAME{\"E\"}} SWEEP{NAME{\"W\"}} FEATPATTERN{FPBASEFEAT{NAME{\"W\"}}}}");
    const std::string before = Text(bare);
    m3dFeatPatternC(Child(bare, 0), 0).findBaseSketch();
    m3dFeatPatternC(Child(bare, 3), 0).findBaseSketch();
    m3dFeatGenC(Child(bare, 1), 0).findPattern();
    m3dFeatGenC(Child(bare, 1), 0).getUsedSketch();
    EXPECT_EQ(Text(bare), before);
    // Rename: the record and the sketch's plane, case-sensitively.
    metaTreePtrT renamed = Doc(Pattern(""));
    m3dFeatGenC feature(renamed, 0);
    // Each call returns the number of names changed, so a difference in case alone gives 0.
    EXPECT_EQ(feature.renameReference(mzComStringC("e"), mzComStringC("F")), 0u);
    EXPECT_EQ(feature.renameReference(mzComStringC("E"), mzComStringC("F")), 1u);
    EXPECT_EQ(m3dFeatPatternC(renamed, 0).getBaseFeatures().getNameValue().toUtf8(), "F");
    EXPECT_EQ(feature.renameReference(mzComStringC("Q"), mzComStringC("Q2")), 1u);
}

// --- Body features and axis records ------------------------------------------------------------------

std::string Items(const char* sketchLoops, const char* feature, const char* mat = kIdentity) {
    // The sketch S is child 0 and the feature child 1, the positions the tests below rely on.
    return std::string("ITEMS{SKETCH{NAME{\"S\"} ") + mat + " " + sketchLoops + "} " + feature + "}";
}

TEST_F(FeaturesTest, ExtrudeAxisRecords) {
    const char* circle = "LOOP{CIRCLE{POINT{5.0 0.0} RAD{2.0}}}";
    // The outline comes first, then two round holes, then a loop of two half arcs that together
    // form a circle. No record is expected for that last loop: an axis comes from a CIRCLE, not
    // from arcs that add up to one.
    const char* plate =
        "LOOP{LINE{POINT{0.0 0.0} POINT{9.0 0.0}} LINE{POINT{9.0 0.0} POINT{0.0 0.0}}} "
        "LOOP{CIRCLE{POINT{1.0 1.0} RAD{0.5}}} LOOP{CIRCLE{POINT{2.0 2.0} RAD{0.5}}} "
        "LOOP{ARC{POINT{1.0 0.0} POINT{0.0 1.0} POINT{-1.0 0.0}} ARC{POINT{-1.0 0.0} POINT{0.0 -1.0} "
        "POINT{1.0 0.0}}}";
    // The first number of PARAM is the depth. A second number of 1 turns the direction, so the end
    // is at z = -10; a third number of 1 extends to both sides, from -10 to 10, even with the
    // second set. Diameter is twice RAD. A USED name without a sketch, or a feature without TYP,
    // gives no record.
    struct Case {
        const char* loops;
        const char* feature;
        std::vector<axisRecordS> expected;
    } cases[] = {
        {circle, "BASE{TYP{EXTRUDE} USED{\"S\"} PARAM{10.0 0.0 0.0}}", {{{5, 0, 0}, {5, 0, 10}, 0, 0, 4}}},
        {circle, "BASE{TYP{EXTRUDE} USED{\"S\"} PARAM{10.0 1.0 0.0}}", {{{5, 0, 0}, {5, 0, -10}, 0, 0, 4}}},
        {circle, "BASE{TYP{EXTRUDE} USED{\"S\"} PARAM{10.0 1.0 1.0}}", {{{5, 0, -10}, {5, 0, 10}, 0, 0, 4}}},
        {circle, "CUT{TYP{EXTRUDE} USED{\"S\"} PARAM{10.0 0.0 0.0}}", {{{5, 0, 0}, {5, 0, 10}, 0, 0, 4}}},
        {plate,
         "CUT{TYP{EXTRUDE} USED{\"S\"} PARAM{1.0 0.0 0.0}}",
         {{{1, 1, 0}, {1, 1, 1}, 0, 0, 1}, {{2, 2, 0}, {2, 2, 1}, 0, 0, 1}}},
        {plate,
         "BASE{TYP{EXTRUDE} USED{\"S\"} PARAM{1.0 0.0 0.0}}",
         {{{1, 1, 0}, {1, 1, 1}, 0, 0, 1}, {{2, 2, 0}, {2, 2, 1}, 0, 0, 1}}},
        {circle, "BASE{TYP{EXTRUDE} USED{\"T\"} PARAM{1.0 0.0 0.0}}", {}},
        {circle, "BASE{USED{\"S\"} PARAM{1.0 0.0 0.0}}", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feature) + " " + c.loops);
        metaTreePtrT items = Doc(Items(c.loops, c.feature));
        m3dFeatGenC feature(Child(items, 1), 0);
        pageMemC<axisRecordS> records;
        // A record already in the list shows that the call appends. Its return value is the new
        // total, not the number added, hence the + 1 here and the shifted index below.
        records.push(axisRecordS{});
        EXPECT_EQ(feature.collectItemRecords(records), c.expected.size() + 1);
        ASSERT_EQ(records.count(), static_cast<int64_t>(c.expected.size()) + 1);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const axisRecordS& r = records[static_cast<int64_t>(i) + 1];
            EXPECT_EQ(r.start, c.expected[i].start);
            EXPECT_EQ(r.end, c.expected[i].end);
            EXPECT_EQ(r.kind, 0);
            // A collected record gets index 0, which tells it apart from a fresh one, whose index
            // is -1.
            EXPECT_EQ(r.index, 0);
            EXPECT_EQ(r.diameter, c.expected[i].diameter);
        }
    }
    EXPECT_EQ(axisRecordS{}.index, -1);
}

TEST_F(FeaturesTest, RevolveAxis) {
    // The centre line is just one unit long and gives the direction. The ends of the axis come
    // from the profile, which reaches from y = 0 to y = 8, and the diameter is twice its largest
    // distance from the line, 2 * 3 = 6.
    const char* rectangle = "LOOP{LINE{POINT{0.0 0.0} POINT{3.0 0.0}} LINE{POINT{3.0 0.0} POINT{3.0 8.0}} "
                            "LINE{POINT{3.0 8.0} POINT{0.0 8.0}} LINE{POINT{0.0 8.0} POINT{0.0 0.0}}} "
                            "CENTER{POINT{0.0 0.0} POINT{0.0 1.0}}";
    metaTreePtrT items = Doc(Items(rectangle, "BASE{TYP{ROTATE} USED{\"S\"} PARAM{360.0 0.0 0.0}}"));
    m3dFeatGenC feature(Child(items, 1), 0);
    pageMemC<axisRecordS> records;
    ASSERT_EQ(feature.collectItemRecords(records), 1u);
    EXPECT_EQ(records[0].start, (vectorC3d<double>{0, 8, 0}));
    EXPECT_EQ(records[0].end, (vectorC3d<double>{0, 0, 0}));
    EXPECT_EQ(records[0].diameter, 6.0);
    // The second profile is a half circle closed along the axis, so the turned body is a sphere
    // and has no single axis to record. In the third the two points of the centre line coincide
    // and give no direction.
    struct Case {
        const char* loops;
    } none[] = {
        {"LOOP{LINE{POINT{0.0 0.0} POINT{3.0 0.0}} LINE{POINT{3.0 0.0} POINT{0.0 0.0}}}"}, // no centre line
        {"LOOP{ARC{POINT{0.0 -2.0} POINT{2.0 0.0} POINT{0.0 2.0}} LINE{POINT{0.0 2.0} POINT{0.0 -2.0}}} "
         "CENTER{POINT{0.0 0.0} POINT{0.0 1.0}}"},                                           // a sphere
        {"LOOP{LINE{POINT{1.0 0.0} POINT{3.0 0.0}}} CENTER{POINT{0.0 1.0} POINT{0.0 1.0}}"}, // no axis
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.loops);
        metaTreePtrT doc = Doc(Items(c.loops, "BASE{TYP{ROTATE} USED{\"S\"}}"));
        vectorC3d<double> a, b;
        double d = 0;
        EXPECT_FALSE(computeRevolveAxis(m3dFeatGenC(Child(doc, 1), 0), a, b, d));
    }
}

TEST_F(FeaturesTest, BodyFeatureOperations) {
    // Scale: an extrusion's depth, never an angle.
    metaTreePtrT ext = Doc("BASE{TYP{EXTRUDE} PARAM{20.0 0.0 1.0} EXTDFTANGLE{3.0}}");
    // The draft angle and the flags are not lengths, so the depth is the one number that changes.
    m3dGeomOpBaseC(ext, 0).scale(0.5);
    EXPECT_EQ(Text(ext), "BASE{TYP{EXTRUDE} PARAM{10.0 0.0 1.0} EXTDFTANGLE{3.0}}");
    metaTreePtrT rot = Doc("CUT{TYP{ROTATE} PARAM{90.0 0.0 0.0}}");
    // The same slot holds an angle in a turned feature, so scaling has to look at TYP before it
    // touches PARAM.
    m3dGeomOpBaseC(rot, 0).scale(0.5);
    EXPECT_EQ(Text(rot), "CUT{TYP{ROTATE} PARAM{90.0 0.0 0.0}}");
    metaTreePtrT two = Doc("BASE{TYP{EXTRUDE} PARAM{5.0 1.0}}");
    // A PARAM with fewer than three numbers is rewritten in full; the 1.0 in second place is not
    // carried over.
    getParamField(m3dFeatGenC(two, 0)).setDepth(7);
    EXPECT_EQ(Text(two), "BASE{TYP{EXTRUDE} PARAM{7.0 0.0 0.0}}");

    // isCut by tag, whatever TYP; references and their rename.
    EXPECT_EQ(m3dFeatGenC(Doc("CUT{TYP{EXTRUDE}}"), 0).isCut(), 1u);
    EXPECT_EQ(m3dFeatGenC(Doc("BASE{TYP{ROTATE}}"), 0).isCut(), 0u);
    metaTreePtrT used = Doc("BASE{USED{\"S\"} HISTORY{CUT{USED{\"S\"}}}}");
    m3dFeatGenC body(used, 0);
    // HISTORY is not searched when references are collected, so S appears once. The rename does go
    // into HISTORY and returns 2 for the two places.
    EXPECT_EQ(References(body), (std::vector<std::string>{"S"}));
    EXPECT_EQ(body.renameReference(mzComStringC("X"), mzComStringC("T")), 0u);
    EXPECT_EQ(body.renameReference(mzComStringC("S"), mzComStringC("T")), 2u);

    // isParallelTo.
    struct Case {
        const char* loops;
        const char* feature;
        vectorC3d<double> direction;
        bool parallel;
    } cases[] = {
        {"LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}}}", "BASE{TYP{EXTRUDE} USED{\"S\"}}", {0, 0, -3}, true},
        {"LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}}}", "BASE{TYP{EXTRUDE} USED{\"S\"}}", {0, 1, 1}, false},
        {"LOOP{LINE{POINT{0.0 0.0} POINT{1.0 0.0}}}", "BASE{TYP{EXTRUDE} USED{\"S\"}}", {0, 0, 1}, false},
        {"LOOP{LINE}", "BASE{TYP{ROTATE} USED{\"S\"}}", {0.3, 0.2, 0.1}, true}, // no centre line
        {"CENTER{POINT{0.0 0.0} POINT{0.0 2.0}}", "CUT{TYP{ROTATE} USED{\"S\"}}", {0, -1, 0}, true},
        {"CENTER{POINT{0.0 0.0} POINT{0.0 2.0}}", "CUT{TYP{ROTATE} USED{\"S\"}}", {1, 0, 0}, false},
        {"LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}}}", "BASE{USED{\"S\"}}", {0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feature) + " " + c.loops);
        metaTreePtrT items = Doc(Items(c.loops, c.feature));
        EXPECT_EQ(m3dFeatGenC(Child(items, 1), 0).isParallelTo(c.direction), c.parallel);
    }
    EXPECT_TRUE(vectorsParallel({1, 0, 0}, {-2, 0, 0}));
    // The tolerance is tight: a slope of 1e-4 is already not parallel.
    EXPECT_FALSE(vectorsParallel({1, 0, 0}, {1, 1e-4, 0}));
    EXPECT_TRUE(vectorsParallel({0, 0, 0}, {1, 2, 3}));
}

TEST_F(FeaturesTest, DraftAnglePass) {
    const std::string history = "HISTORY{BASE{NAME{\"H\"} TYP{EXTRUDE} USED{\"S\"}}}";
    // Each body differs from the replaced one in one respect. "tiny" has an angle of 1e-13, which
    // counts as no draft; "kept" has no HISTORY to fall back on; "turned" is not an extrusion.
    metaTreePtrT part =
        Doc("PART{ITEMS{SKETCH{NAME{\"S\"}} BASE{NAME{\"tiny\"} TYP{EXTRUDE} USED{\"S\"} "
            "EXTDFTANGLE{0.0000000000001} " +
            history + "} BASE{NAME{\"kept\"} TYP{EXTRUDE} USED{\"S\"} EXTDFTANGLE{-2.0}} " +
            "BASE{NAME{\"drafted\"} TYP{EXTRUDE} USED{\"S\"} EXTDFTANGLE{-2.0} " + history +
            "} BASE{NAME{\"turned\"} TYP{ROTATE} USED{\"S\"} EXTDFTANGLE{-2.0} " + history + "}}}");
    const m3dPartItemsC items = m3dPartC(part, 0).getItems();
    // The drafted body is replaced as part of resolving the placements, with no separate call.
    EXPECT_TRUE(items.resolveSketchPlacements());
    std::vector<std::string> names;
    for (int32_t i = 0; i < items.elementCount(); ++i)
        names.push_back(items.getItem(i).getNameValue().toUtf8());
    // The stored feature takes the place of the drafted one, so the number and order of items
    // stay. Its name joins both, H and drafted, around _ALT_.
    EXPECT_EQ(names, (std::vector<std::string>{"S", "tiny", "kept", "H_ALT_drafted", "turned"}));
    // The one-feature form does not look at TYP.
    m3dFeatGenC turned(Child(Child(part, 0), 4), 0);
    EXPECT_EQ(turned.replaceDraftedWithHistory(), 1);
    // The items handle was made earlier and still sees the replacement at position 4.
    EXPECT_EQ(items.getItem(4).getNameValue().toUtf8(), "H_ALT_turned");
}

} // namespace
