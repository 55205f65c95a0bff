// The primitives of parametric parts: expressions, solids against OCCT's own, booleans, the family
// columns and rows they write, and members applied in turn.
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/parametric/buildparametricfeatures.h"
#include "tests/plugin/geomcore/parametric/parametric_fixture.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GProp_GProps.hxx>

#include <cmath>

namespace {

using namespace paramtest;

double OcctVolume(const TopoDS_Shape& shape) {
    GProp_GProps properties;
    BRepGProp::VolumeProperties(shape, properties);
    return properties.Mass();
}

class Primitives : public Session {};

// The messages of the level-50 warnings (a new part file also warns that it was missing).
std::vector<std::string> Level50(const TviaCadXchg::creationWarningRecorderC& warnings) {
    std::vector<std::string> out;
    for (const TviaCadXchg::creationWarningS& w : warnings.warnings())
        if (w.level == 50) out.push_back(w.message);
    return out;
}

// One member per primitive: the expressions it writes and its solid against OCCT's.
TEST_F(Primitives, EachPrimitiveWritesItsExpressionsAndBuildsOcctsSolid) {
    struct Case {
        Primitive primitive;
        std::vector<std::pair<std::string, std::string>> expressions;
        double volume;
    } cases[] = {
        {Prim("P", "Cone", 10, 30),
         {{"P_D", "20.00000000000000"}, {"P_H", "30.00000000000000"}},
         OcctVolume(BRepPrimAPI_MakeCone(10, 0, 30).Shape())},
        {Prim("P", "TruncatedCone", 10, 5, 10),
         {{"P_D", "20.00000000000000"}, {"P_ANGLE", "26.56505117707800"}, {"P_H", "10.00000000000000"}},
         OcctVolume(BRepPrimAPI_MakeCone(10, 5, 10).Shape())},
        {Prim("P", "Cylinder", 5, 12),
         {{"P_D", "10.00000000000000"}, {"P_H", "12.00000000000000"}},
         OcctVolume(BRepPrimAPI_MakeCylinder(5, 12).Shape())},
        {Prim("P", "Sphere", 10),
         {{"P_D", "20.00000000000000"}},
         OcctVolume(BRepPrimAPI_MakeSphere(10).Shape())},
        {Prim("P", "Torus", 2, 10),
         {{"P_D1", "20.00000000000000"}, {"P_D2", "4.00000000000000"}},
         OcctVolume(BRepPrimAPI_MakeTorus(10, 2).Shape())},
        {Prim("P", "TorusSegment", 2, 10, 90),
         {{"P_ANGLE", "90.00000000000000"}},
         OcctVolume(BRepPrimAPI_MakeTorus(10, 2, M_PI / 2).Shape())},
        {Prim("P", "Cube", 20),
         {{"P_A", "20.00000000000000"}},
         OcctVolume(BRepPrimAPI_MakeBox(20, 20, 20).Shape())},
        {Prim("P", "Cuboid", 20, 10, 5),
         {{"P_A", "10.00000000000000"}, {"P_B", "20.00000000000000"}},
         OcctVolume(BRepPrimAPI_MakeBox(20, 10, 5).Shape())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primitive.type);
        nxopen::test::Reset();
        ASSERT_EQ(BuildFamily({{"A", {c.primitive}, {}}}, "A", Settings(c.primitive.type + ".prt")), 0)
            << failure;
        for (const auto& [name, rhs] : c.expressions)
            EXPECT_EQ(Rhs(name), rhs) << name;
        EXPECT_NEAR(Volume(), c.volume, 1e-9 * c.volume);
    }
}

// A cuboid is 20 along the location's X axis for e0 = 20; a 90° segment lies in one quadrant.
TEST_F(Primitives, ACuboidAndASegmentLieAsTheLocationSays) {
    Primitive cuboid = Prim("Box", "Cuboid", 20, 10, 5);
    cuboid.locationKind = 0;
    cuboid.dx = cuboid.dy = cuboid.dz = 0;
    ASSERT_EQ(BuildFamily({{"A", {cuboid}, {}}}, "A", Settings("cuboid.prt")), 0) << failure;
    NXOpen::Part* part = Built();
    double box[6] = {};
    ASSERT_EQ(UF_MODL_ask_bounding_box(part->Bodies()->ToArray().front()->Tag(), box), 0);
    EXPECT_NEAR(box[3] - box[0], 20, 1e-9);
    EXPECT_NEAR(box[4] - box[1], 10, 1e-9);
    EXPECT_NEAR(box[5] - box[2], 5, 1e-9);

    nxopen::test::Reset();
    ASSERT_EQ(BuildFamily({{"A", {Prim("Ring", "TorusSegment", 2, 10, 90)}, {}}}, "A", Settings("ring.prt")),
              0)
        << failure;
    ASSERT_EQ(UF_MODL_ask_bounding_box(Built()->Bodies()->ToArray().front()->Tag(), box), 0);
    EXPECT_NEAR(box[0], 0, 1e-3) << "from angle 0";
    EXPECT_NEAR(box[1], 0, 1e-3) << "to angle 90";
    EXPECT_NEAR(box[3], 12, 1e-3);
    EXPECT_NEAR(box[4], 12, 1e-3);
}

// Members A (sphere r 10) and B (sphere r 20) share one feature; applying a member resizes it.
TEST_F(Primitives, MembersShareOneFeatureAndApplyingOneResizesIt) {
    ASSERT_EQ(
        BuildFamily({{"A", {Prim("Ball", "Sphere", 10)}, {}}, {"B", {Prim("Ball", "Sphere", 20)}, {}}}, "A"),
        0)
        << failure;
    NXOpen::Part* part = Built();
    EXPECT_EQ(part->Features()->ToArray().size(), 1u);
    EXPECT_NEAR(Volume(), 4.0 / 3 * M_PI * 1000, 1e-6);
    Apply("B");
    EXPECT_NEAR(Volume(), 33510.32, 0.01);
    EXPECT_NEAR(Volume(), OcctVolume(BRepPrimAPI_MakeSphere(20).Shape()), 1e-9 * Volume());
    Apply("A");
    EXPECT_NEAR(Volume(), 4.0 / 3 * M_PI * 1000, 1e-6);
}

// Booleans: a negative cube in a part whose only body is a sphere subtracts from it; a block in an
// empty part makes the body.
TEST_F(Primitives, ANegativeCubeSubtractsFromTheSphereAndABlockAloneMakesTheBody) {
    Primitive cube = Prim("Hole", "Cube", 10, 0, 0, 1);
    ASSERT_EQ(BuildFamily({{"A", {Prim("Ball", "Sphere", 20), cube}, {}}}, "A"), 0) << failure;
    EXPECT_EQ(Built()->Bodies()->ToArray().size(), 1u);
    EXPECT_NEAR(Volume(), OcctVolume(BRepPrimAPI_MakeSphere(20).Shape()) - 1000, 1e-6);

    nxopen::test::Reset();
    ASSERT_EQ(BuildFamily({{"A", {Prim("Box", "Cube", 10)}, {}}}, "A", Settings("block.prt")), 0) << failure;
    EXPECT_EQ(Built()->Bodies()->ToArray().size(), 1u);
    EXPECT_NEAR(Volume(), 1000, 1e-6);
}

// Names and values of rows: the tiny Z component, a NAME with a blank, an unknown TYPE.
TEST_F(Primitives, RowsTidyTheAxisColumnsTakeTheNameAndAnUnknownTypeBuildsNothing) {
    Primitive cone = Prim("Bolt Head", "Cone", 5, 10);
    cone.dx = -1e-17;
    std::vector<Primitive> prims;
    for (const char* name : {"S1", "S2", "S3", "S4"})
        prims.push_back(Prim(name, "Sphere", 1));
    for (Primitive& p : prims)
        p.x = 100 * (&p - prims.data() + 1);
    prims.push_back(cone);
    prims.push_back(Prim("Other", "cone", 5, 10));
    prims.push_back(Prim("Wedge", "Wedge", 5, 10));
    ASSERT_EQ(BuildFamily({{"A", prims, {}}}, "A"), 0) << failure;
    auto rows = Rows();
    EXPECT_EQ(rows["A"]["Bolt_Head_ROT"], "Vector(0.00000000000000,0.00000000000000,1.00000000000000)");
    EXPECT_EQ(rows["A"]["Bolt_Head(4)"], "YES");
    EXPECT_EQ(Rhs("Other_D"), "(none)") << "TYPE matches exactly";
    EXPECT_EQ(Built()->Features()->ToArray().size(), 5u);
}

// A NAME that nxValidObjectName changes is found again, so the second member only writes its row;
// a second NAME with the same expression prefix is refused with a warning.
TEST_F(Primitives, ConvertedNamesAreFoundAgainAndATakenPrefixIsRefused) {
    TviaCadXchg::creationWarningRecorderC warnings;
    ASSERT_EQ(BuildFamily({{"A", {Prim("Nut:1", "Sphere", 5), Prim("Nut-1", "Sphere", 7)}, {}},
                           {"B", {Prim("Nut:1", "Sphere", 6)}, {}}},
                          "B"),
              0)
        << failure;
    EXPECT_EQ(Built()->Features()->ToArray().size(), 1u);
    EXPECT_EQ(Rows()["B"]["Nut_1_D"], "12.00000000000000");
    const auto refused = Level50(warnings);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("Nut-1"), std::string::npos);
}

// A truncated cone of height 0 has no half angle: refused with a warning, nothing built.
TEST_F(Primitives, ATruncatedConeOfHeightZeroIsRefused) {
    TviaCadXchg::creationWarningRecorderC warnings;
    // Its only feature refused, the document makes no body: a failure, not an empty part.
    EXPECT_EQ(BuildFamily({{"A", {Prim("Flat", "TruncatedCone", 10, 5, 0)}, {}}}, "A"), -1);
    EXPECT_NE(failure.find("Kein Körper erstellt"), std::string::npos) << failure;
    EXPECT_EQ(Level50(warnings).size(), 1u);
}

// The sketch preferences a block switches off are the user's again afterwards.
TEST_F(Primitives, AfterACubeTheSketchPreferencesAreAsBefore) {
    NXOpen::Preferences::SessionSketch* prefs = NXOpen::Session::GetSession()->Preferences()->Sketch();
    prefs->SetCreateInferredConstraints(true);
    prefs->SetContinuousAutoDimensioningSetting(true);
    prefs->SetDimensionLabel(NXOpen::Preferences::SessionSketch::DimensionLabelTypeValue);
    ASSERT_EQ(BuildFamily({{"A", {Prim("Box", "Cube", 10)}, {}}}, "A"), 0) << failure;
    EXPECT_TRUE(prefs->CreateInferredConstraints());
    EXPECT_TRUE(prefs->ContinuousAutoDimensioningSetting());
    EXPECT_EQ(prefs->DimensionLabel(), NXOpen::Preferences::SessionSketch::DimensionLabelTypeValue);
}

} // namespace
