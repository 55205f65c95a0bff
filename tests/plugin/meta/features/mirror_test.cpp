// Mirror features: the reflection matrix, the mirrored planes, sketches and features with their
// suffix, failures that leave the items as they were, sketches on faces and two features on one
// plane.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/mirror.h"
#include "plugin/meta/features/sketch/sketch.h"
#include "plugin/meta/m3d/matrix.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

class MirrorTest : public ModelTest {};

// Unrotated placement with its origin at (0, 0, 5). As a mirror plane it stands for z = 5, its
// normal being the z axis in elements 8 to 10.
const char* kIdentityAt5 = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 5.0 1.0}";

// Needs no document, hence a plain TEST without the fixture.
TEST(MirrorMatrix, PlanesThroughTheOriginAndAtZ5) {
    struct Case {
        // Reflection about z = 5 takes z = 3 to 2 * 5 - 3 = 7. The last origin lies elsewhere on
        // that same plane and must give the same image, since only its distance along the normal
        // counts.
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
    // Four named items and these seven put the mirror feature at index 11 and give the suffix two
    // digits.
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
    ASSERT_EQ(metaObjectC(items, 0).getChildCount(), 12);
    // A plain feature view is enough: mirrorFeatures reads the plane and the base features by name
    // from the items around this node.
    m3dFeatGenC mirror(Child(items, 11), 0);
    EXPECT_TRUE(mirror.mirrorFeatures());
    const std::vector<std::string> names = ChildNames(items);
    // The mirror feature goes and three copies come: 12 - 1 + 3 = 14. The copies start at the
    // index the mirror had, plane before sketch before feature, so each stands after the item it
    // refers to.
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(names[10], "SKETCH:F6");
    EXPECT_EQ(names[11], "PLANE:Q_MIOP12");
    // The number in the suffix is the count of items before the replacement, 12 here. That also
    // fits the sample in the last test, where the second mirror gets 17 after the first has made
    // the list longer.
    EXPECT_EQ(names[12], "SKETCH:S1_MIOP12");
    EXPECT_EQ(names[13], "BASE:B1_MIOP12");
    const m3dSketchC sketch(Child(items, 12), 0);
    // References among the copies must lead to the copies; with the old name the mirrored sketch
    // would still sit on Q.
    EXPECT_EQ(sketch.getSketchOn().getPlaneName().toUtf8(), "Q_MIOP12");
    // Mirrored about z = 5: the sketch at z = 1 lies at z = 9, facing down.
    const matrixC4x4<double> m = sketch.getMatrix();
    // The height is 2 * 5 - 1 = 9, and element 10, the z part of the sketch's normal, changes its
    // sign.
    EXPECT_DOUBLE_EQ(m[14], 9.0);
    EXPECT_DOUBLE_EQ(m[10], -1.0);
    EXPECT_DOUBLE_EQ(m3dFeatGenC(Child(items, 11), 0).getMatrixView().getValue()[14], 9.0);
    // The feature's USED follows the renamed sketch in the same way.
    EXPECT_EQ(metaObjStrC(metaObjectC(Child(items, 13), 0).findChild("USED"), 0).getValue().toUtf8(),
              "S1_MIOP12");
}

TEST_F(MirrorTest, FailuresFacesAndSharedPlanes) {
    const std::string plane = "PLANE{NAME{\"P\"} " + std::string(kIdentityAt5) + "} ";
    const std::string onFace = "SKETCH{NAME{\"S\"} SKETCHON{FACE{POINT3D{0.0 0.0 1.0} VEC3D{0.0 0.0 1.0}}} "
                               "LOOP{CIRCLE{POINT{0.0 0.0} "
                               "RAD{1.0}}}} BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{1.0 0.0 0.0}} ";
    // In the first case B can be mirrored and X does not exist: one missing base feature makes the
    // whole call fail, and no copy of B may be left behind.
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
        const int32_t count = metaObjectC(items, 0).getChildCount();
        // The mirror is the last item in each case, whatever the number of items before it.
        m3dFeatGenC mirror(Child(items, count - 1), 0);
        EXPECT_EQ(mirror.mirrorFeatures(), c.ok);
        if (!c.ok) {
            // Reading may only have created members of the mirror feature itself.
            metaTreePtrT original = Find(Doc("PART{ITEMS{" + c.items + "}}"), "ITEMS");
            ASSERT_EQ(ChildNames(items).size(), static_cast<size_t>(count));
            // Stops before the last item, the mirror itself, whose text may differ; all others
            // must equal a newly parsed copy of the same input.
            for (int32_t i = 0; i + 1 < count; ++i)
                EXPECT_EQ(Text(Child(items, i)), Text(Child(original, i)));
            continue;
        }
        const std::vector<std::string> names = ChildNames(items);
        // No new plane; the copy keeps its face placement; the mirror feature is gone.
        EXPECT_EQ(names, (std::vector<std::string>{"PLANE:P", "SKETCH:S", "BASE:B", "SKETCH:S_MIOP4",
                                                   "BASE:B_MIOP4"}));
        // A sketch on a face has no plane to copy, so four items become 4 - 1 + 2 = 5, and the
        // copy must still have its FACE.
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
    // Each base feature brings its own plane, sketch and feature, so seven items become 7 - 1 + 6
    // = 12 and the planes land at 6 and 9.
    EXPECT_TRUE(m3dFeatGenC(Child(items, 6), 0).mirrorFeatures());
    const std::vector<std::string> names = ChildNames(items);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[6], "PLANE:Q_MIOP7");
    // Plane names are therefore not unique after a mirror; code that looks up Q_MIOP7 by name has
    // two candidates.
    EXPECT_EQ(names[9], "PLANE:Q_MIOP7");
}

// A mirroring transform of the items reverses a revolution of less than a full turn, so that it
// stays the mirror image; full turns, turns to both sides, extrusions and plain turns stay.
TEST_F(MirrorTest, MirroringTransformsReversePartTurns) {
    // The cases show how PARAM is read: the angle, then the direction that switches between 0 and
    // 1, then a flag for a turn to both sides, which keeps the direction unchanged.
    struct Case {
        const char* feature;
        bool mirror;
        const char* param;
    } cases[] = {
        {"TYP{ROTATE} PARAM{90.0 0.0 0.0}", true, "PARAM{90.0 1.0 0.0}"},
        {"TYP{ROTATE} PARAM{90.0 1.0 0.0}", true, "PARAM{90.0 0.0 0.0}"},
        {"TYP{ROTATE} PARAM{360.0 0.0 0.0}", true, "PARAM{360.0 0.0 0.0}"},
        {"TYP{ROTATE} PARAM{90.0 0.0 1.0}", true, "PARAM{90.0 0.0 1.0}"},
        {"TYP{EXTRUDE} PARAM{90.0 0.0 0.0}", true, "PARAM{90.0 0.0 0.0}"},
        {"TYP{ROTATE} PARAM{90.0 0.0 0.0}", false, "PARAM{90.0 0.0 0.0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feature) + (c.mirror ? " mirrored" : " turned"));
        metaTreePtrT items = Find(Doc("PART{ITEMS{SKETCH{NAME{\"S\"} LOOP{CIRCLE{POINT{3.0 0.0} RAD{1.0}}} "
                                      "CENTER{POINT{0.0 0.0} POINT{0.0 1.0}}} CUT{NAME{\"C\"} USED{\"S\"} " +
                                      std::string(c.feature) + "}}}"),
                                  "ITEMS");
        matrixC4x4<double> m = c.mirror ? mirrorMatrix({0, 0, 1}, {0, 0, 5}) : matrixC4x4<double>();
        // Two negated axes keep the handedness, unlike the reflection, which negates one. This
        // case shows that the direction follows handedness and not merely a negative element in
        // the matrix.
        if (!c.mirror) m[0] = m[5] = -1; // a half turn about z
        // Transforms the whole collection, so the sketch with its CENTER axis moves together with
        // the cut that uses it.
        m3dPartItemsC(items, 0).transform(m);
        EXPECT_EQ(Text(Find(Child(items, 1), "PARAM")), c.param);
    }
}

// The verb on the sample: the mirrors about z = 0 and z = 5 are replaced, the one naming a missing
// base feature stays.
TEST_F(MirrorTest, VerbOnTheSample) {
    wq5test::TempDir dir;
    const std::string out = (dir.path() / "o.mtt").string(), err = (dir.path() / "e.txt").string();
    const std::string in = (std::filesystem::path(WQ5_SAMPLES_DIR) / "meta" / "part_mirror.mtt").string();
    // The exit status is 0 even though one mirror cannot be replaced; the verb passes over it.
    ASSERT_EQ(std::system((std::string(WQ5_METATOOL) + " mirror " + in + " -o " + out + " 2>" + err).c_str()),
              0);
    // The count goes to the error stream, apart from the document written with -o.
    EXPECT_EQ(wq5test::ReadFileBytes(err), "mirror: 2 replaced\n");
    const std::vector<std::string> names = ChildNames(Find(Doc(wq5test::ReadFileBytes(out)), "ITEMS"));
    // The first mirror adds six items for Body and Boss, so the 12 items become 12 - 1 + 6 = 17,
    // the number in the second suffix. Hole adds a sketch and a cut but no plane, which gives 17 -
    // 1 + 2 = 18 names. MX keeps its place before the copies.
    EXPECT_EQ(names, (std::vector<std::string>{"PLANE:XY", "PLANE:Z5", "PLANE:Side", "SKETCH:SB", "BASE:Body",
                                               "SKETCH:SR", "BASE:Boss", "SKETCH:SF", "CUT:Hole", "MIRROR:MX",
                                               "PLANE:XY_MIOP12", "SKETCH:SB_MIOP12", "BASE:Body_MIOP12",
                                               "PLANE:Side_MIOP12", "SKETCH:SR_MIOP12", "BASE:Boss_MIOP12",
                                               "SKETCH:SF_MIOP17", "CUT:Hole_MIOP17"}));
}

} // namespace
