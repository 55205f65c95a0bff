// Mirror features: the reflection matrix, the mirrored planes, sketches and features with their
// suffix, failures that leave the items as they were, sketches on faces and two features on one
// plane.
#include "tests/libs/meta/model_fixture.h"

#include "libs/meta/features/mirror.h"
#include "libs/meta/features/sketch/sketch.h"
#include "libs/meta/m3d/matrix.h"

#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

// Checks that base features, with the sketches and planes under them, are copied to the far side
// of a named plane. The matrix is tested alone; the other tests parse a small PART text, wrap its
// MIRROR item in m3dFeatGenC, call mirrorFeatures() and compare the ITEMS list by position. On
// success the MIRROR item leaves the list and the copies stand where it was. Items before it keep
// their index, while its old index then holds the first copy.
class MirrorTest : public ModelTest {};

// Elements 12 to 14 hold the translation, so this plane keeps the z axis as its normal and passes
// through (0, 0, 5).
const char* kIdentityAt5 = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 5.0 1.0}";

TEST(MirrorMatrix, PlanesThroughTheOriginAndAtZ5) {
    struct Case {
        // The image of z = 3 is 2 * oz - 3, which gives -3 for a plane at 0 and 7 for one at 5.
        // The origin (3, -4, 5) lies in the same plane as (0, 0, 5), so moving it sideways must
        // not change the image.
        vectorC3d<double> origin, image;
    } cases[] = {{{0, 0, 0}, {1, 2, -3}}, {{0, 0, 5}, {1, 2, 7}}, {{3, -4, 5}, {1, 2, 7}}};
    for (const Case& c : cases) {
        const vectorC3d<double> p = transformPoint3d({1, 2, 3}, mirrorMatrix({0, 0, 1}, c.origin).m);
        EXPECT_DOUBLE_EQ(p.x, c.image.x);
        EXPECT_DOUBLE_EQ(p.y, c.image.y);
        EXPECT_DOUBLE_EQ(p.z, c.image.z);
    }
}

TEST_F(MirrorTest, MirroredItemsWithTheirSuffix) {
    // Twelve items: planes P (the mirror, at z = 5) and Q (the sketches'), nine fillers, the mirror.
    std::string fillers;
    // P, Q, S1 and B1 come first, so seven fillers put the mirror at index 11. That makes its
    // one-based position, 12, a two-digit number in the suffix.
    for (int i = 0; i < 7; ++i)
        fillers += "SKETCH{NAME{\"F" + std::to_string(i) + "\"}} ";
    metaTreePtrT part =
        Doc("PART{ITEMS{PLANE{NAME{\"P\"} " + std::string(kIdentityAt5) +
            "} PLANE{NAME{\"Q\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 1.0 1.0}} "
            "SKETCH{NAME{\"S1\"} SKETCHON{PLANE{\"Q\"}} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 "
            "0.0 0.0 1.0 "
            "1.0} LOOP{CIRCLE{POINT{1.0 2.0} RAD{0.5}}}} BASE{NAME{\"B1\"} TYP{EXTRUDE} USED{\"S1\"} "
            "PARAM{2.0 0.0 "
            "0.0}} " +
            fillers + "MIRROR{NAME{\"M\"} MIRRORPLANENAME{\"P\"} FPBASEFEATS{FPBASEFEAT{NAME{\"B1\"}}}}}}");
    metaTreePtrT items = Find(part, "ITEMS");
    // The fixed indices below hold only for this count, so a mismatch ends the test here.
    ASSERT_EQ(metaObjectC(items, 0).getChildCount(), 12);
    m3dFeatGenC mirror(Child(items, 11), 0);
    EXPECT_TRUE(mirror.mirrorFeatures());
    const std::vector<std::string> names = ChildNames(items);
    // Twelve items lose the mirror feature and gain a plane, a sketch and a base feature: 12 - 1 +
    // 3 = 14.
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(names[10], "SKETCH:F6");
    // The copies follow dependency order, the plane before its sketch and the sketch before the
    // feature that uses it. The suffix carries the mirror's one-based position, index 11 + 1.
    EXPECT_EQ(names[11], "PLANE:Q_MIOP12");
    EXPECT_EQ(names[12], "SKETCH:S1_MIOP12");
    EXPECT_EQ(names[13], "BASE:B1_MIOP12");
    const m3dSketchC sketch(Child(items, 12), 0);
    // The copied sketch must refer to the copied plane by its new name, or it would still stand on
    // Q.
    EXPECT_EQ(sketch.getSketchOn().getPlaneName().toUtf8(), "Q_MIOP12");
    // Mirrored about z = 5: the sketch at z = 1 lies at z = 9, facing down.
    const matrixC4x4<double> m = sketch.getMatrix();
    // Element 14 is the z translation: 2 * 5 - 1 = 9. Element 10 is the z part of the sketch
    // normal, which the reflection turns from 1 to -1.
    EXPECT_DOUBLE_EQ(m[14], 9.0);
    EXPECT_DOUBLE_EQ(m[10], -1.0);
    EXPECT_DOUBLE_EQ(m3dFeatGenC(Child(items, 11), 0).getMatrixView().getValue()[14], 9.0);
    // USED has to follow the renamed sketch too, otherwise the copied feature would be built from
    // S1.
    EXPECT_EQ(metaObjStrC(metaObjectC(Child(items, 13), 0).findChild("USED"), 0).getValue().toUtf8(),
              "S1_MIOP12");
}

TEST_F(MirrorTest, FailuresFacesAndSharedPlanes) {
    const std::string plane = "PLANE{NAME{\"P\"} " + std::string(kIdentityAt5) + "} ";
    // This sketch is placed by a point and a normal on a face instead of a named plane, so there
    // is no plane item to copy with it.
    const std::string onFace = "SKETCH{NAME{\"S\"} SKETCHON{FACE{POINT3D{0.0 0.0 1.0} VEC3D{0.0 0.0 1.0}}} "
                               "LOOP{CIRCLE{POINT{0.0 0.0} "
                               "RAD{1.0}}}} BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{1.0 0.0 0.0}} ";
    struct Case {
        const char* name;
        std::string items;
        bool ok;
    } cases[] = {
        {"a missing base feature",
         plane + onFace +
             "MIRROR{MIRRORPLANENAME{\"P\"} FPBASEFEATS{FPBASEFEAT{NAME{\"B\"}} FPBASEFEAT{NAME{\"X\"}}}}",
         false},
        {"a missing plane", onFace + "MIRROR{MIRRORPLANENAME{\"P\"} FPBASEFEATS{FPBASEFEAT{NAME{\"B\"}}}}",
         false},
        {"a base feature without its sketch",
         plane + "BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"none\"}} MIRROR{MIRRORPLANENAME{\"P\"} "
                 "FPBASEFEATS{FPBASEFEAT{NAME{\"B\"}}}}",
         false},
        {"a sketch on a face",
         plane + onFace + "MIRROR{MIRRORPLANENAME{\"P\"} FPBASEFEATS{FPBASEFEAT{NAME{\"B\"}}}}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT items = Doc("PART{ITEMS{" + c.items + "}}");
        items = Find(items, "ITEMS");
        // Counted before the call, because a successful mirror changes the list. The MIRROR item
        // is last in each case, at count - 1.
        const int32_t count = metaObjectC(items, 0).getChildCount();
        m3dFeatGenC mirror(Child(items, count - 1), 0);
        EXPECT_EQ(mirror.mirrorFeatures(), c.ok);
        if (!c.ok) {
            // Reading may only have created members of the mirror feature itself.
            metaTreePtrT original = Find(Doc("PART{ITEMS{" + c.items + "}}"), "ITEMS");
            // Still the full count: a failed call neither adds copies nor removes the MIRROR item.
            // In the first case B could be mirrored but X does not exist, and even then no copy of
            // B may remain.
            ASSERT_EQ(ChildNames(items).size(), static_cast<size_t>(count));
            // The bound leaves out the last item, the mirror feature, whose text may differ.
            for (int32_t i = 0; i + 1 < count; ++i)
                EXPECT_EQ(Text(Child(items, i)), Text(Child(original, i)));
            continue;
        }
        const std::vector<std::string> names = ChildNames(items);
        // No new plane; the copy keeps its face placement; the mirror feature is gone.
        EXPECT_EQ(names, (std::vector<std::string>{"PLANE:P", "SKETCH:S", "BASE:B", "SKETCH:S_MIOP4",
                                                   "BASE:B_MIOP4"}));
        // Index 3 is the copied sketch, S_MIOP4.
        EXPECT_TRUE(metaObjectC(metaObjectC(Child(items, 3), 0).findChild("SKETCHON"), 0).hasChild("FACE"));
    }
    // Two features on one sketch plane: two mirrored planes of one name.
    metaTreePtrT items =
        Find(Doc("PART{ITEMS{" + plane +
                 "PLANE{NAME{\"Q\"}} SKETCH{NAME{\"S\"} SKETCHON{PLANE{\"Q\"}}} SKETCH{NAME{\"T\"} "
                 "SKETCHON{PLANE{\"Q\"}}} "
                 "BASE{NAME{\"B\"} USED{\"S\"}} BASE{NAME{\"C\"} USED{\"T\"}} MIRROR{MIRRORPLANENAME{\"P\"} "
                 "FPBASEFEATS{FPBASEFEAT{NAME{\"B\"}} FPBASEFEAT{NAME{\"C\"}}}}}}"),
             "ITEMS");
    EXPECT_TRUE(m3dFeatGenC(Child(items, 6), 0).mirrorFeatures());
    const std::vector<std::string> names = ChildNames(items);
    // Seven items lose the mirror and gain two groups of plane, sketch and base feature: 7 - 1 + 6
    // = 12. The groups start at indices 6 and 9.
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[6], "PLANE:Q_MIOP7");
    EXPECT_EQ(names[9], "PLANE:Q_MIOP7");
}

} // namespace
