// Pattern expansion and resolution: instance transforms, the naming of the three kinds, plane reuse,
// the commit with and without anchor, detail levels, and the resolution into the part.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/detaillevel.h"
#include "plugin/meta/features/expansion.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/meta/m3d/drilling.h"

#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

// Expands feature patterns into copies of their base feature and checks names, order and
// references of the result. Items turns a collection into short lines, so that one comparison
// covers tag, name, sketch used and plane. The tests start with the bare instance transforms, go
// on to whole parts resolved with resolveFeaturePatterns, then take expand and commit separately,
// and end with patterns that must stay unresolved. Resolving changes the tree in place, so a test
// that needs the original state parses its text again.
class ExpansionTest : public ModelTest {
protected:
    // "TAG NAME [USED|SKETCHON plane]" of every child.
    std::vector<std::string> Items(metaTreePtrT collection) {
        std::vector<std::string> out;
        // The child is declared in the loop condition, so the first number without a child, which
        // gives null, ends the loop.
        for (int32_t i = 0; metaTreePtrT child = metaObjectC(collection, 0).findChildByNumber(i); ++i) {
            const metaObjectC c(child, 0);
            std::string line =
                c.getName().toUtf8() + " " + metaObjStrC(c.findChild("NAME"), 0).getValue().toUtf8();
            // USED and SKETCHON are appended when present, giving lines such as "SKETCH S on XY0"
            // or "BASE B used S"; a plane has neither and stays at tag and name.
            if (c.hasChild("USED"))
                line += " used " + metaObjStrC(c.findChild("USED"), 0).getValue().toUtf8();
            if (c.hasChild("SKETCHON"))
                line += " on " + metaObjStrC(metaObjectC(c.findChild("SKETCHON"), 0).findChild("PLANE"), 0)
                                     .getValue()
                                     .toUtf8();
            out.push_back(line);
        }
        return out;
    }
};

// The identity and the same matrix raised by 5 along z. Sketches with these two lie in different
// parallel planes and so cannot share one, which the sweep case depends on.
const std::string kId = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";
const std::string kUp5 = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 5.0 1.0}";

std::string Plane(const char* name) {
    return std::string("PLANE{NAME{\"") + name + "\"} TYP{ABS_PLANE} " + kId + "}";
}

// The base point is a 3D point, the instance points are 2D in the pattern's sketch. That sketch
// has the identity matrix, so (5, 2) there is (5, 2, 0) in the model. An optional centre makes the
// pattern rotate its copies.
std::string Pattern(const char* name, const char* base, const char* point, const char* points,
                    const char* centre = "") {
    return std::string("FEATPATTERN{NAME{\"") + name + "\"} FPBASEFEAT{NAME{\"" + base + "\"} POINT3D{" +
           point + "}} FPSKETCH{" + kId + " FPSKETCHPOINTS{" + points + "}" + centre + "}}";
}

// The sketch names the plane XY0 but does not bring it along. Whether that plane exists, and where
// in the list, is left to the test.
const std::string kBody = "SKETCH{NAME{\"S\"} " + kId +
                          " SKETCHON{PLANE{\"XY0\"}} LOOP{CIRCLE{POINT{1.0 2.0} RAD{0.5}}}} "
                          "BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{3.0 0.0 0.0}}";
// The first point coincides with the base point (1, 2) used in the patterns, the second lies 4
// further along x. The point on the original still yields a copy of its own.
const char* const kTwoPoints = "POINT{1.0 2.0} POINT{5.0 2.0}";

TEST_F(ExpansionTest, InstanceTransforms) {
    const auto apply = [](const matrixC4x4<double>& m, vectorC3d<double> p) {
        return transformPoint3d(p, m.m);
    };
    m3dFeatPatternC line(Doc(Pattern("P", "B", "1.0 2.0 0.0", kTwoPoints)), 0);
    // An instance on the base point itself gives exactly the identity, without rounding.
    EXPECT_EQ(line.computeInstanceTransform({1, 2}), matrixC4x4<double>());
    // Without a centre the transform is the difference of instance and base point: (5, 2) - (1, 2)
    // = (4, 0).
    EXPECT_EQ(apply(line.computeInstanceTransform({5, 2}), {0, 0, 0}), (vectorC3d<double>{4, 0, 0}));

    m3dFeatPatternC circle(
        Doc(Pattern("P", "B", "10.0 0.0 0.0", "POINT{0.0 10.0}", " FPSKETCHROTCP{0.0 0.0}")), 0);
    // Base point (10, 0) and instance (0, 10) around the centre (0, 0) make a quarter turn. The
    // second pair below tells rotation from translation: (11, 0) must go to (0, 11), whereas a
    // mere shift would take it to (1, 10).
    const matrixC4x4<double> m = circle.computeInstanceTransform({0, 10});
    for (const auto& [from, to] : {std::pair<vectorC3d<double>, vectorC3d<double>>{{10, 0, 0}, {0, 10, 0}},
                                   {{11, 0, 0}, {0, 11, 0}}}) {
        const vectorC3d<double> r = apply(m, from);
        EXPECT_NEAR(r.x, to.x, 1e-12);
        EXPECT_NEAR(r.y, to.y, 1e-12);
        EXPECT_NEAR(r.z, to.z, 1e-12);
    }
    // At the centre (within 1e-5) only the translation.
    const matrixC4x4<double> centre = circle.computeInstanceTransform({0, 5e-6});
    // An instance this close to the centre has no usable direction from it, so there is no angle
    // to turn by. Elements 0 and 1 show that nothing is rotated, and element 12 is the shift 0 -
    // 10.
    EXPECT_EQ(centre[0], 1.0);
    EXPECT_EQ(centre[1], 0.0);
    EXPECT_EQ(centre[12], -10.0);
    // The angle runs counter-clockwise from the first vector to the second and is brought into the
    // range from 0 up: from 90 degrees to 0 is -90, hence 270. Swapping the arguments changes the
    // result.
    EXPECT_EQ(angle2dDegrees({0, 1}, {1, 0}), 270.0);
    EXPECT_EQ(angle2dDegrees({0, -1}, {1, 0}), 90.0);
}

TEST_F(ExpansionTest, NamesAndPlanesOfTheThreeKinds) {
    struct Case {
        const char* name;
        std::string part;
        std::vector<std::string> items;
    } cases[] = {
        {"body: the earlier plane serves both sketches",
         "PART{ITEMS{" + Plane("XY0") + " " + kBody + " " + Pattern("P", "B", "1.0 2.0 0.0", kTwoPoints) +
             "}}",
         {"PLANE XY0", "SKETCH S on XY0", "BASE B used S", "SKETCH P_SKETCH_1 on XY0",
          "SKETCH P_SKETCH_2 on XY0", "BASE B_1 used P_SKETCH_1", "BASE B_2 used P_SKETCH_2"}},
        {"body: a later plane is not reused, one new plane serves both",
         "PART{ITEMS{" + kBody + " " + Pattern("P", "B", "1.0 2.0 0.0", kTwoPoints) + " " + Plane("XY0") +
             "}}",
         {"SKETCH S on XY0", "BASE B used S", "PLANE P Plane 1", "SKETCH P_SKETCH_1 on P Plane 1",
          "SKETCH P_SKETCH_2 on P Plane 1", "BASE B_1 used P_SKETCH_1", "BASE B_2 used P_SKETCH_2",
          "PLANE XY0"}},
        {"drilling: numbered from 0, its sketch and body inside the copy",
         "PART{ITEMS{DRILLING{NAME{\"D\"} STARTPOINT{1.0 2.0 0.0} DIRECTION{0.0 0.0 -1.0} ORIENTATION{1.0 "
         "0.0 "
         "0.0} DEPTH{3.0} DIAMETER{1.0} HISTORY{SKETCH{NAME{\"DS\"} " +
             kId + "} CUT{NAME{\"DC\"} TYP{EXTRUDE} USED{\"DS\"} PARAM{3.0 0.0 0.0}}}} " +
             Pattern("P", "D", "1.0 2.0 0.0", kTwoPoints) + "}}",
         {"DRILLING D", "PLANE P_PLANE_0", "DRILLING P_DRILLING_0", "DRILLING P_DRILLING_1"}},
        {"sweep: sketches and planes by a running number",
         "PART{ITEMS{SKETCH{NAME{\"K1\"} " + kId + "} SKETCH{NAME{\"K2\"} " + kUp5 +
             "} SWEEP{NAME{\"W\"} SWEEPSKLIST{\"K1\" \"K2\"}} " +
             Pattern("P", "W", "1.0 2.0 0.0", kTwoPoints) + "}}",
         {"SKETCH K1", "SKETCH K2", "SWEEP W", "PLANE P_PLANE_0", "PLANE P_PLANE_1",
          "SKETCH P_SKETCH_0 on P_PLANE_0", "SKETCH P_SKETCH_1 on P_PLANE_1",
          "SKETCH P_SKETCH_2 on P_PLANE_0", "SKETCH P_SKETCH_3 on P_PLANE_1", "SWEEP P_SWEEP_0",
          "SWEEP P_SWEEP_2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT part = Doc(c.part);
        // The return value counts patterns, not copies: one pattern with two points gives 1. The
        // pattern itself is gone from the items afterwards, as the expected lists show.
        EXPECT_EQ(m3dDocumentC(part, 0).resolveFeaturePatterns(), 1);
        EXPECT_EQ(Items(Find(part, "ITEMS")), c.items);
    }
    // Inside the drilling copies: the sketch on the plane, the body on the sketch, the hole moved.
    metaTreePtrT part = Doc(cases[2].part);
    // Picks cases by index, so the order of the table above matters: 2 is the drilling and 3 the
    // sweep.
    m3dDocumentC(part, 0).resolveFeaturePatterns();
    const metaTreePtrT second = metaObjectC(Find(part, "ITEMS"), 0).findChildByNumber(3);
    // Features inside a copy are named from the pattern, their old name and the copy's number, so
    // DS becomes P_DS_1 in the second copy. The body's USED has to follow that new name.
    EXPECT_EQ(Items(Find(second, "HISTORY")),
              (std::vector<std::string>{"SKETCH P_DS_1 on P_PLANE_0", "CUT P_DC_1 used P_DS_1"}));
    // The base starts at (1, 2, 0) and the second instance shifts it by 4 along x.
    EXPECT_EQ(m3dFeatDrillingC(second, 0).getStartPoint(), (vectorC3d<double>{5, 2, 0}));
    // The sweep's list names the copies.
    metaTreePtrT sweep = Doc(cases[3].part);
    m3dDocumentC(sweep, 0).resolveFeaturePatterns();
    // Two copies of two sketches give the numbers 0 to 3, and the second copy owns 2 and 3. The
    // sweep takes the number of its first sketch, which is why the names go from P_SWEEP_0 to
    // P_SWEEP_2. Item 10 is that second sweep.
    EXPECT_EQ(Text(Find(metaObjectC(Find(sweep, "ITEMS"), 0).findChildByNumber(10), "SWEEPSKLIST")),
              "SWEEPSKLIST{\"P_SKETCH_2\" \"P_SKETCH_3\"}");
}

TEST_F(ExpansionTest, CommitWithAndWithoutAnchorAndDetailLevels) {
    // A single point keeps the result to one sketch and one body. The detail level names the
    // pattern between two other entries, so that the place of its replacement can be checked.
    const std::string text =
        "PART{ITEMS{" + Plane("XY0") + " " + kBody + " " +
        Pattern("P", "B", "1.0 2.0 0.0", "POINT{5.0 2.0}") +
        "} PARTLOD{PARTLODENTS{PARTLODENT{NAME{\"l\"} PARTLODEXCFEATLST{\"A\" \"P\" \"Z\"}}}}}";
    for (const bool anchored : {false, true}) {
        SCOPED_TRACE(anchored);
        // Parsed anew for each round, as commit changes both the items and the detail level.
        metaTreePtrT part = Doc(text);
        const metaTreePtrT items = Find(part, "ITEMS");
        m3dFeatPatternC pattern(metaObjectC(items, 0).findChildByNumber(3), 0);
        m3dFeatPatternExpansionC set(mzComStringC("P"));
        EXPECT_EQ(pattern.expand(set), 1);
        // The plane XY0 stands before the pattern and is reused, so the set holds no plane of its
        // own.
        EXPECT_EQ(set.countPlanes(), 0);
        EXPECT_EQ(set.countSketches(), 1);
        // With an anchor the copies go right behind it, here behind the plane. With null they go
        // to the front of the collection, before the plane.
        set.commit(m3dFeatureBaseCollectionC(items, 0),
                   anchored ? metaObjectC(items, 0).findChildByNumber(0) : nullptr);
        const std::vector<std::string> front = {"SKETCH P_SKETCH_1 on XY0", "BASE B_1 used P_SKETCH_1",
                                                "PLANE XY0"};
        const std::vector<std::string> after = {"PLANE XY0", "SKETCH P_SKETCH_1 on XY0",
                                                "BASE B_1 used P_SKETCH_1"};
        const std::vector<std::string> got = Items(items);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 3), anchored ? after : front);
        pageMemC<mzComStringC> excluded;
        m3dPartC(part, 0).getDetailLevel().getEntries().getEntry(0).getExcludeFeatureList().getAll(excluded);
        // The list A, P, Z becomes A, P_SKETCH_1, B_1, Z: the pattern's entry is replaced on the
        // spot by the items committed for it, whichever anchor was used.
        ASSERT_EQ(excluded.count(), 4);
        EXPECT_EQ(excluded[1], mzComStringC("P_SKETCH_1"));
        EXPECT_EQ(excluded[2], mzComStringC("B_1"));
        EXPECT_EQ(excluded[3], mzComStringC("Z"));
    }
}

TEST_F(ExpansionTest, Resolution) {
    // Two patterns: both resolved, the second one's copies after it; a second run finds none.
    metaTreePtrT part = Doc("PART{ITEMS{" + Plane("XY0") + " " + kBody + " " +
                            Pattern("P", "B", "1.0 2.0 0.0", "POINT{5.0 2.0}") + " " +
                            Pattern("Q", "B", "1.0 2.0 0.0", "POINT{1.0 6.0}") + "}}");
    // Both patterns are based on B and have one point each. Body copies are named after the base
    // feature and not the pattern, so B_1 appears twice, and the sketch used is what tells the two
    // apart.
    EXPECT_EQ(m3dDocumentC(part, 0).resolveFeaturePatterns(), 2);
    EXPECT_EQ(Items(Find(part, "ITEMS")),
              (std::vector<std::string>{"PLANE XY0", "SKETCH S on XY0", "BASE B used S",
                                        "SKETCH P_SKETCH_1 on XY0", "BASE B_1 used P_SKETCH_1",
                                        "SKETCH Q_SKETCH_1 on XY0", "BASE B_1 used Q_SKETCH_1"}));
    // The patterns were removed by the first run, so nothing is left to count.
    EXPECT_EQ(m3dDocumentC(part, 0).resolveFeaturePatterns(), 0);

    // Left in place, unresolved: a pattern without its base feature, one inside a HISTORY, one
    // outside a part.
    for (const std::string& text :
         {"PART{ITEMS{" + kBody + " " + Pattern("P", "NONE", "1.0 2.0 0.0", kTwoPoints) + "}}",
          "PART{ITEMS{BASE{NAME{\"H\"} HISTORY{" + kBody + " " +
              Pattern("P", "B", "1.0 2.0 0.0", kTwoPoints) + "}}}}",
          "ASSEMBLY{ITEMS{" + kBody + " " + Pattern("P", "B", "1.0 2.0 0.0", kTwoPoints) + "}}"}) {
        SCOPED_TRACE(text);
        metaTreePtrT node = Doc(text);
        const std::string before = Text(node);
        // Looks directly in ITEMS first and then in the HISTORY of the base feature, which covers
        // the three texts.
        metaTreePtrT pattern = Find(Find(node, "ITEMS"), "FEATPATTERN");
        if (!pattern) pattern = Find(Find(Find(Find(node, "ITEMS"), "BASE"), "HISTORY"), "FEATPATTERN");
        ASSERT_NE(pattern, nullptr);
        // Tried on the feature itself and then through the part, since both ways must refuse. The
        // wrapper for a part is put around the assembly node too, to show that the node's own tag
        // counts.
        EXPECT_EQ(m3dFeatGenC(pattern, 0).resolveIntoItems(), 0);
        EXPECT_EQ(m3dPartC(node, 0).resolveFeaturePatterns(), 0);
        if (text.find("NONE") != std::string::npos) {
            EXPECT_EQ(Text(node), before);
        }
    }

    // Resolved through the part's item resolution too.
    metaTreePtrT viaItems =
        Doc("PART{ITEMS{" + kBody + " " + Pattern("P", "B", "1.0 2.0 0.0", kTwoPoints) + "}}");
    // The general item resolution with the builder's tags must reach the pattern as well and count
    // it as one.
    EXPECT_EQ(m3dPartC(viaItems, 0).getItems().resolveItems(0, builderResolveTags()), 1);
    EXPECT_EQ(Find(Find(viaItems, "ITEMS"), "FEATPATTERN"), nullptr);
    // Sketch S, body B, one new plane because the part has no XY0, and a sketch and a body for
    // each of the two points: 2 + 1 + 4 = 7.
    EXPECT_EQ(Items(Find(viaItems, "ITEMS")).size(), 7u);
}

} // namespace
