// Copy expansion of two-sided body features: the undrafted extrusion and the rotation moved onto new
// planes, the drafted extrusion split (its pattern copied), shared sketches, the features left
// unchanged, a second run, the selection mask and the part's passes into tool documents.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/m3d/document.h"

#include <cmath>
#include <string>

namespace {

using wq5test::ModelTest;

// Runs the copy expansion on item lists written as text and compares the whole list afterwards, so
// the order and names of new planes, sketches and features are checked together with their values.
// In the inputs a third PARAM value of 1 marks a two-sided feature, and after a rewrite it is 0.
// That is also why a second run finds nothing to do.
class TwoSidedTest : public ModelTest {};

const std::string kId = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";
const std::string kSketch = "SKETCH{NAME{\"S\"} " + kId + " SKETCHON{PLANE{\"XY\"}}}";
// Differs from kSketch only by the centre line, which a rotation needs as its axis.
const std::string kAxisSketch =
    "SKETCH{NAME{\"S\"} " + kId + " SKETCHON{PLANE{\"XY\"}} CENTER{POINT{0.0 0.0} POINT{0.0 1.0}}}";

TEST_F(TwoSidedTest, Rewrites) {
    // The identity placement moved by -10 along the sketch normal, one side's depth, so that a
    // single extrusion can start at the far end.
    const std::string back = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 -10.0 1.0}";
    // Without draft, 10 to both sides becomes 20 from the moved sketch. With draft the feature is
    // split into two halves of 10 that differ in the second PARAM value, and a pattern on it gets
    // a copy for the new half. A sketch with another user must not move, so its copy S_CPY does,
    // and the new plane is then called S_CPY_CPY.
    struct Case {
        const char* name;
        std::string items;
        // Selects the kinds of feature to expand: 1 takes the plain extrusion, 2 passes over one
        // whose draft angle is 0, and 8 passes over extrusions.
        int32_t mask;
        bool rewritten;
        std::string after; // "" : unchanged
    } cases[] = {
        {"undrafted extrusion", kSketch + " BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{10.0 0.0 1.0}}",
         1, true,
         "PLANE{NAME{\"S_CPY\"} " + back + " TYP{ABS_PLANE}} SKETCH{NAME{\"S\"} " + back +
             " SKETCHON{PLANE{\"S_CPY\"}}} BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{20.0 0.0 0.0}}"},
        {"drafted extrusion split, its pattern copied",
         kSketch + " CUT{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{10.0 0.0 1.0} EXTDFTANGLE{3.0}} "
                   "FEATPATTERN{NAME{\"P\"} FPBASEFEAT{NAME{\"B\"}}}",
         1, true,
         kSketch + " SKETCH{NAME{\"S_CPY\"} " + kId +
             " SKETCHON{PLANE{\"XY\"}}} CUT{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{10.0 0.0 0.0} "
             "EXTDFTANGLE{3.0}} CUT{NAME{\"B_CPY\"} TYP{EXTRUDE} USED{\"S_CPY\"} PARAM{10.0 1.0 0.0} "
             "EXTDFTANGLE{3.0}} FEATPATTERN{NAME{\"P\"} FPBASEFEAT{NAME{\"B\"}}} FEATPATTERN{NAME{\"P_CPY\"} "
             "FPBASEFEAT{NAME{\"B_CPY\"}}}"},
        {"a shared sketch stays, a copy moves",
         kSketch +
             " BASE{NAME{\"A\"} TYP{EXTRUDE} USED{\"S\"} PARAM{1.0 0.0 0.0}} BASE{NAME{\"B\"} TYP{EXTRUDE} "
             "USED{\"S\"} PARAM{10.0 0.0 1.0}}",
         1, true,
         kSketch + " PLANE{NAME{\"S_CPY_CPY\"} " + back + " TYP{ABS_PLANE}} SKETCH{NAME{\"S_CPY\"} " + back +
             " SKETCHON{PLANE{\"S_CPY_CPY\"}}} BASE{NAME{\"A\"} TYP{EXTRUDE} USED{\"S\"} PARAM{1.0 0.0 0.0}} "
             "BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S_CPY\"} PARAM{20.0 0.0 0.0}}"},
        {"one-sided rotation unchanged",
         kAxisSketch + " BASE{NAME{\"R\"} TYP{ROTATE} USED{\"S\"} PARAM{30.0 1.0 0.0}}", 1, false, ""},
        {"rotation without centre line unchanged",
         kSketch + " BASE{NAME{\"R\"} TYP{ROTATE} USED{\"S\"} PARAM{30.0 0.0 1.0}}", 1, false, ""},
        {"USED naming no sketch unchanged",
         kSketch + " BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"T\"} PARAM{10.0 0.0 1.0}}", 1, false, ""},
        {"inside a history unchanged",
         "BASE{NAME{\"H\"} HISTORY{" + kSketch +
             " BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{10.0 0.0 1.0}}}}",
         1, false, ""},
        {"mask 8 leaves extrusions",
         kSketch + " BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{10.0 0.0 1.0}}", 8, false, ""},
        {"mask 2 leaves undrafted extrusions",
         kSketch + " BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{10.0 0.0 1.0} EXTDFTANGLE{0.0}}", 2,
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT items = Doc("ITEMS{" + c.items + "}");
        const std::string before = Text(items);
        EXPECT_EQ(m3dPartItemsC(items, 0).expandCopies(c.mask), c.rewritten);
        // An empty expectation stands for the text before the run, so an unchanged case need not
        // repeat its input.
        EXPECT_EQ(Text(items), c.after.empty() ? before : "ITEMS{" + c.after + "}");
        // A second run changes nothing.
        const std::string once = Text(items);
        // Uses the same mask, as another one could select features that the first run left alone.
        EXPECT_FALSE(m3dPartItemsC(items, 0).expandCopies(c.mask));
        EXPECT_EQ(Text(items), once);
    }
}

TEST_F(TwoSidedTest, RotationTurnsTheSketchForward) {
    metaTreePtrT items =
        Doc("ITEMS{" + kAxisSketch + " BASE{NAME{\"R\"} TYP{ROTATE} USED{\"S\"} PARAM{45.0 0.0 1.0}}}");
    EXPECT_TRUE(m3dPartItemsC(items, 0).expandCopies(1));
    // 45 degrees to both sides become 90 from one end, with the second value going from 0 to 1 to
    // match the turned sketch.
    EXPECT_EQ(Text(Find(Find(items, "BASE"), "PARAM")), "PARAM{90.0 1.0 0.0}");
    const matrixC4x4<double> m = mObjMatrix4x4C(Find(Find(items, "SKETCH"), "MAT"), 0).getValue();
    // +45 degrees about +Y: the X axis goes to (c, 0, -s).
    const double c = std::sqrt(0.5);
    // With c = s = sqrt(0.5), row 0 is (c, 0, -s) and row 2 is (s, 0, c). The signs tell a turn
    // forward from a turn back.
    EXPECT_NEAR(m[0], c, 1e-15);
    EXPECT_NEAR(m[2], -c, 1e-15);
    EXPECT_NEAR(m[8], c, 1e-15);
    EXPECT_NEAR(m[10], c, 1e-15);
    // The turned sketch no longer lies on XY, so it must name the new plane.
    EXPECT_EQ(Text(Find(Find(items, "SKETCH"), "SKETCHON")), "SKETCHON{PLANE{\"S_CPY\"}}");
}

TEST_F(TwoSidedTest, PartPassesReachToolDocuments) {
    const std::string inner =
        "ITEMS{" + kSketch + " BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{10.0 0.0 1.0}}}";
    for (const bool recurse : {false, true}) {
        metaTreePtrT part = Doc("PART{" + inner + " TOOLDOCS{TOOLDOC{PART{" + inner + "}}}}");
        m3dDocumentC(part, 0).expandCopies(recurse);
        // Reads PARAM of the first BASE as text, which shows in one comparison whether that part
        // was expanded.
        const auto depth = [&](metaTreePtrT p) {
            return Text(Find(Find(Find(p, "ITEMS"), "BASE"), "PARAM"));
        };
        // The outer part is expanded with either flag; only the nested one depends on recurse.
        EXPECT_EQ(depth(part), "PARAM{20.0 0.0 0.0}");
        EXPECT_EQ(depth(Find(Find(Find(part, "TOOLDOCS"), "TOOLDOC"), "PART")),
                  recurse ? "PARAM{20.0 0.0 0.0}" : "PARAM{10.0 0.0 1.0}");
    }
    // Without a pattern in the list expandPatterns reports no change.
    EXPECT_FALSE(m3dPartItemsC(Doc("ITEMS{" + kSketch + "}"), 0).expandPatterns());
}

} // namespace
