// The feature base without feature classes: the defaults of its operations, its own scale and
// transform, the shared accessors, and histories nested as deep as the text form allows. The
// operations with classes registered are tested with stand-ins in tests/plugin/meta/standins.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/featgen.h"
#include "plugin/meta/m3d/annotationsets.h"

#include <string>

namespace {

using wq5test::ModelTest;

class FeatGenTest : public ModelTest {};

// Runs one plain feature view over quite different nodes, a bare number included, and expects the
// same fixed answers from each, with only hasHistory depending on the content.
TEST_F(FeatGenTest, DefaultsOfTheOperations) {
    for (const char* text : {"FOEFEAT", "NOFEATURE", "NOFEATURE{HISTORY}", "7"}) {
        SCOPED_TRACE(text);
        metaTreePtrT node = Doc(text);
        const std::string before = Text(node);
        m3dFeatGenC feature(node, 0);
        pageMemC<axisRecordS> records;
        pageMemC<mzComStringC> references;
        EXPECT_EQ(feature.collectItemRecords(records), 0u);
        EXPECT_EQ(feature.isCut(), 2u);
        EXPECT_EQ(feature.resolveIntoItems(), 1);
        EXPECT_EQ(feature.collectReferences(references), 1u);
        EXPECT_EQ(feature.renameReference(mzComStringC("A"), mzComStringC("B")), 0u);
        EXPECT_FALSE(feature.isParallelTo({0, 0, 1}));
        // collectReferences answered 1 although it collected nothing, so its result is not a
        // count; both lists have to stay empty.
        EXPECT_EQ(records.count() + references.count(), 0);
        EXPECT_EQ(feature.hasHistory(), std::string(text) == "NOFEATURE{HISTORY}");
        // Asking hasHistory must not add a HISTORY, in contrast to getHistory below.
        EXPECT_EQ(Text(node), before);
    }
    // getHistory creates the HISTORY it fills the view with.
    metaTreePtrT cut = Doc("CUT");
    m3dFeatureBaseCollectionC history;
    // The result is the argument itself, so the filled view can still be used after the temporary
    // feature is gone.
    EXPECT_EQ(&m3dFeatGenC(cut, 0).getHistory(history), &history);
    EXPECT_EQ(history.getNode(), Child(cut, 0));
    EXPECT_FALSE(history.isOwned());
    EXPECT_EQ(Text(cut), "CUT{HISTORY}");
    // A fresh view finds the HISTORY because it was added to the tree, not kept in the view that
    // created it.
    EXPECT_TRUE(m3dFeatGenC(cut, 0).hasHistory());
}

TEST_F(FeatGenTest, ScaleAndTransformReachAnnotationsAndHistory) {
    metaTreePtrT feature =
        Doc("FOEFEAT{ANNOTATIONSETS{ANNOTATIONSETPOINT{ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}}}} "
            "HISTORY{ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}} BASE{ANNOTATIONSETS{ANNOTATIONSETPOINT{"
            "ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}}}}}}}");
    m3dFeatGenC view(feature, 0);
    // Doubles each coordinate from 1 to 2; the shift below then adds 1 to x alone, which gives 3 2
    // 2. In the other order x would be (1 + 1) * 2 = 4, so the expected text depends on the order
    // of the two calls.
    EXPECT_EQ(view.scale(2), 1);
    matrixC4x4<double> m;
    // A new matrix is the identity and elements 12 to 14 hold the translation, so this is a move
    // by 1 along x.
    m[12] = 1;
    EXPECT_EQ(view.transform(m), 1);
    // The history's registered children follow, its features through their classes.
    EXPECT_EQ(Text(feature),
              "FOEFEAT{ANNOTATIONSETS{ANNOTATIONSETPOINT{ANNOTATIONPOINT{POINT3D{3.0 2.0 2.0}}}} "
              "HISTORY{ANNOTATIONPOINT{POINT3D{3.0 2.0 2.0}} BASE{ANNOTATIONSETS{ANNOTATIONSETPOINT{"
              "ANNOTATIONPOINT{POINT3D{3.0 2.0 2.0}}}}}}}");
    // Without either nothing is created.
    metaTreePtrT bare = Doc("SWEEP");
    // The result is 1 even with nothing to scale, so it does not tell whether a number changed.
    EXPECT_EQ(m3dFeatGenC(bare, 0).scale(2), 1);
    EXPECT_EQ(Text(bare), "SWEEP");
}

TEST_F(FeatGenTest, SharedAccessors) {
    struct Case {
        const char* feature;
        const char* type;
        // True for the three exact names written without quotes: lower case does not match, and a
        // quoted "XY" reads as an empty type.
        bool basic;
    } cases[] = {
        {"PLANE{TYP{XY}}", "XY", true},  {"PLANE{TYP{ZX}}", "ZX", true},    {"PLANE{TYP{YZ}}", "YZ", true},
        {"PLANE{TYP{xy}}", "xy", false}, {"PLANE{TYP{\"XY\"}}", "", false}, {"PLANE", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature);
        const m3dFeatGenC feature(Doc(c.feature), 0);
        EXPECT_EQ(feature.getType().toUtf8(), c.type);
        EXPECT_EQ(feature.isBasicPlane(), c.basic);
    }
    metaTreePtrT items = Doc("ITEMS{SKETCH{CENTER} FEATPATTERN ARC{FACE}}");
    const m3dFeatGenC sketch(Child(items, 0), 0), pattern(Child(items, 1), 0), arc(Child(items, 2), 0);
    EXPECT_TRUE(sketch.isSketchNode() && pattern.isPatternNode() && arc.isArcNode());
    EXPECT_FALSE(sketch.isPatternNode() || pattern.isArcNode() || arc.isSketchNode());
    EXPECT_TRUE(sketch.hasCenterLine() && arc.hasFacePlacement());
    EXPECT_FALSE(pattern.hasCenterLine() || sketch.hasFacePlacement());
    EXPECT_EQ(sketch.getOwnerCollection().getNode(), items);
    // Indexes start at 0, so 2 is the ARC; 3 is past the end and gives a view without a node.
    EXPECT_EQ(sketch.getOwnerCollection().getItem(2).getNode(), Child(items, 2));
    EXPECT_EQ(sketch.getOwnerCollection().getItem(3).getNode(), nullptr);
    EXPECT_EQ(m3dFeatGenC().getOwnerCollection().getNode(), nullptr);

    // The thread annotation set only when the feature has annotation sets.
    EXPECT_EQ(pattern.getThreadAnnotationSet().getNode(), nullptr);
    metaTreePtrT drilling = Doc("DRILLING{ANNOTATIONSETS}");
    // An empty ANNOTATIONSETS is enough for a node to come back.
    EXPECT_NE(m3dFeatGenC(drilling, 0).getThreadAnnotationSet().getNode(), nullptr);

    const m3dFeatGenC plane(Doc("PLANE{USED{\"S1\"}}"), 0);
    EXPECT_EQ(plane.getUsedName().toUtf8(), "S1");
    // The setters work on a const view because they write to the tree, not to the view. New
    // members follow USED in the order of the calls, the type as a bare name and the name as a
    // quoted string.
    plane.setType("XY");
    plane.setNameValue("P1");
    const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    plane.setMatrix(m);
    plane.setVec3d(0, 0, 1);
    EXPECT_EQ(Text(plane.getNode()),
              "PLANE{USED{\"S1\"} TYP{XY} NAME{\"P1\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 "
              "0.0 0.0 1.0 0.0 1.0 2.0 3.0 1.0} VEC3D{0.0 0.0 1.0}}");
    EXPECT_TRUE(plane.isBasicPlane());

    // The point's x runs along (0, 1, 0), its y along (-1, 0, 0), and the origin is (5, 6, 7): 2 *
    // (0, 1, 0) + 3 * (-1, 0, 0) + (5, 6, 7) = (2, 8, 7).
    const vectorC3d<double> p =
        transformPoint2dTo3d({{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}}, {2, 3});
    EXPECT_EQ(p, (vectorC3d<double>{2, 8, 7}));
}

TEST_F(FeatGenTest, HistoriesAsDeepAsTheTextForm) {
    // Each unit opens two levels, so the text nests 2 + 2 * 2498 = 4998 braces deep.
    const int kUnits = 2498; // HISTORY and a feature each, below ITEMS and the part
    std::string text = "PART{ITEMS{";
    for (int i = 0; i < kUnits; ++i)
        text += "BASE{NAME{\"F" + std::to_string(i) + "\"} HISTORY{";
    for (int i = 0; i < kUnits; ++i)
        text += "}}";
    text += "}}";
    metaTreePtrT doc = Doc(text);
    ASSERT_NE(doc, nullptr);
    m3dFeatGenC top(Child(Child(doc, 0), 0), 0);
    // F1 does occur, as the name of the feature in the top one's history, but the base rename
    // reports 0 all the same.
    EXPECT_EQ(top.renameReference(mzComStringC("F1"), mzComStringC("G1")), 0u);
    EXPECT_EQ(m3dFeatureBaseCollectionC(Child(doc, 0), 0)
                  .renameReferenceAll(mzComStringC("F1"), mzComStringC("G1")),
              0u);
    // Scale and transform go down into histories, so both have to come back from the innermost
    // HISTORY; work added per level counts thousands of times here.
    EXPECT_EQ(top.scale(2), 1);
    EXPECT_EQ(top.transform({}), 1);
}

} // namespace
