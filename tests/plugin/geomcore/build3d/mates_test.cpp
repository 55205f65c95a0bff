// The MATES command: translation and rotation mates become distance, angle and axis constraints
// with their signs and limits, hold after the network is solved, and are taken back where they move
// the first member's part or cannot be made.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/testing.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/build3d/buildmates3d.h"
#include "tests/plugin/geomcore/build3d/assembly_fixture.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using namespace buildtest;
using NXOpen::Positioning::Constraint;

// A's connection point TOP on its top face, Z up; B's point BOT on its bottom face, Z down (facing
// A), X along the world's X.
const std::string kTop =
    "CONNECT{CONNPOINT{NAME{\"TOP\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 5.0 5.0 "
    "10.0 1.0}}}";
// Y is turned along with Z so that the frame stays right-handed. The last row puts the point at 5
// 5 0, straight under the middle of the bottom face.
const std::string kBottom =
    "CONNECT{CONNPOINT{NAME{\"BOT\"} MAT{1.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 -1.0 0.0 "
    "5.0 5.0 0.0 1.0}}}";

// A member reads as point name, @, then the member's number in the assembly: 1 is A and 2 is B.
// The closing blank lets several mates be strung together in one MATES node.
std::string Mate(const std::string& tag, const std::string& values) {
    return tag + "{MEMBER{\"TOP@1\" \"BOT@2\"} " + values + "} ";
}

struct Vec {
    double x, y, z;
};

// The tests build A and B with their mates through the whole assembly build, then check both sides
// of the result: the constraints the positioner holds, and where the components really stand after
// solving.
class Mates : public AssemblySession {
public:
    // Builds A at the origin and B at the placement with the mates; the assembly part.
    NXOpen::BasePart* BuildMated(const std::string& placementOfB, const std::string& mates) {
        // Without mates the MATES node is left out of the text altogether, not written empty.
        metaObjectC& document =
            Document(AssemblyText("asm", AsmSettings({{"UseAsmMates", "1"}}),
                                  Member("A", kIdentity, BlockPart("A", {}, kTop)) +
                                      Member("B", placementOfB, BlockPart("B", {}, kBottom)),
                                  mates.empty() ? "" : "MATES{" + mates + "}"));
        // An expectation, because gtest's fatal assertions work only in functions that return
        // void. Callers therefore check the returned part themselves.
        const std::string text = BuildOrText(document);
        EXPECT_EQ(text, "") << failure;
        asmDocument = &document;
        return Parts()->FindObject((Pool() + "/asm.prt").c_str());
    }
    std::vector<Constraint*> ConstraintsOf(NXOpen::BasePart* part) {
        return part->ComponentAssembly()->Positioner()->Constraints();
    }
    std::vector<Constraint*> OfType(NXOpen::BasePart* part, Constraint::Type type) {
        std::vector<Constraint*> out;
        for (Constraint* c : ConstraintsOf(part))
            if (c->ConstraintType() == type) out.push_back(c);
        return out;
    }
    // The children follow the order of the members, so 0 is A and 1 is B; at() throws if the
    // component is missing.
    NXOpen::Assemblies::Component* Child(NXOpen::BasePart* part, size_t i) {
        return part->ComponentAssembly()->RootComponent()->GetChildren().at(i);
    }
    // A point and a direction of the component's part, in the assembly.
    static Vec Point(NXOpen::Assemblies::Component* c, Vec p) {
        // The rows of the matrix are the part's axes seen from the assembly, so p.x goes with Xx,
        // Xy, Xz. Without a turn, the point 5 5 0 of a component placed at 100 0 15 comes out as
        // 105 5 15.
        NXOpen::Point3d o;
        NXOpen::Matrix3x3 m;
        c->GetPosition(&o, &m);
        return {o.X + p.x * m.Xx + p.y * m.Yx + p.z * m.Zx, o.Y + p.x * m.Xy + p.y * m.Yy + p.z * m.Zy,
                o.Z + p.x * m.Xz + p.y * m.Yz + p.z * m.Zz};
    }
    // The same turn without the origin, since a direction does not change when its part is moved.
    static Vec Direction(NXOpen::Assemblies::Component* c, Vec d) {
        NXOpen::Matrix3x3 m;
        c->GetPosition(nullptr, &m);
        return {d.x * m.Xx + d.y * m.Yx + d.z * m.Zx, d.x * m.Xy + d.y * m.Yy + d.z * m.Zy,
                d.x * m.Xz + d.y * m.Yz + d.z * m.Zz};
    }
    // Limits are kept as expression text. A text that does not begin with a number makes stod
    // throw, and so fails the test.
    static double Number(const NXOpen::NXString& text) { return std::stod(text.str()); }

    metaObjectC* asmDocument = nullptr;
};

// The start position decides only the sign. A's point lies at z = 10. With B's at 15 the value
// stays 5 with limits 0 to 20; with B's at -20 it becomes -5, the limits turn into -20 to 0, and
// solving brings B from -20 up to z = 5.
TEST_F(Mates, ATranslationMateIsADistanceWithItsSignAndLimitsThatHoldsAfterSolving) {
    struct {
        const char* name;
        std::string placementOfB;
        double value, lower, upper;
    } cases[] = {
        {"B on the positive side of A's point", At(100, 0, 15), 5, 0, 20},
        {"B on the negative side", At(100, 0, -20), -5, -20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases save an asm.prt in the same folder, so the session and the folder are emptied
        // to keep the second case from meeting the first one's part.
        nxopen::test::Reset();
        std::filesystem::remove_all(Pool());
        NXOpen::BasePart* part =
            BuildMated(c.placementOfB, Mate("TRANSZ", "FREEVAL{5.0} MINVAL{0.0} MAXVAL{20.0}"));
        ASSERT_NE(part, nullptr);
        const std::vector<Constraint*> distances = OfType(part, Constraint::TypeDistance);
        ASSERT_EQ(distances.size(), 1u);
        Constraint* d = distances[0];
        EXPECT_EQ(d->Expression()->Value(), c.value);
        // FREEVAL with both bounds leaves a driven expression between two limits; a plain VALUE,
        // as in the rotation test, gives an expression that is not driven.
        EXPECT_TRUE(d->LowerLimitEnabled() && d->UpperLimitEnabled() && d->ExpressionDriven());
        EXPECT_EQ(Number(d->LowerLimitRightHandSide()), c.lower);
        EXPECT_EQ(Number(d->UpperLimitRightHandSide()), c.upper);
        EXPECT_EQ(d->ConstraintAlignment(), Constraint::AlignmentInferAlign);
        // Only A keeps its fix; B's was made for the mate's time only.
        const std::vector<Constraint*> fixes = OfType(part, Constraint::TypeFix);
        ASSERT_EQ(fixes.size(), 1u);
        EXPECT_EQ(fixes[0]->GetReferences()[0]->GetMovableObject(), Child(part, 0));
        // Measured from the placed components and not from the constraint, so it shows that the
        // network was really solved.
        const Vec a = Point(Child(part, 0), {5, 5, 10}), b = Point(Child(part, 1), {5, 5, 0});
        EXPECT_NEAR(b.z - a.z, c.value, 1e-9) << "B's align plane lies at the distance from A's";
        NXOpen::Point3d origin;
        Child(part, 0)->GetPosition(&origin, nullptr);
        EXPECT_EQ(origin.X + origin.Y + origin.Z, 0) << "A stays";
    }
}

// The two Z axes are opposed, so the angle is mirrored: 30 becomes -30, and the limits 0 to 90
// change places as -90 to 0. One rotation mate yields two constraints, the angle and the one that
// brings the axes together.
TEST_F(Mates, ARotationMateIsAnAngleAndAnAxisConstraintThatStandAtTheAngle) {
    NXOpen::BasePart* part =
        BuildMated(At(100, 0, 15),
                   Mate("TRANSZ", "VALUE{5.0}") + Mate("ROTATEZ", "FREEVAL{30.0} MINVAL{0.0} MAXVAL{90.0}"));
    ASSERT_NE(part, nullptr);
    const std::vector<Constraint*> angles = OfType(part, Constraint::TypeAngle);
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_EQ(angles[0]->Expression()->Value(), -30);
    EXPECT_EQ(Number(angles[0]->LowerLimitRightHandSide()), -90);
    EXPECT_EQ(Number(angles[0]->UpperLimitRightHandSide()), 0);
    EXPECT_TRUE(angles[0]->ExpressionDriven());
    const std::vector<Constraint*> axes = OfType(part, Constraint::TypeTouch);
    ASSERT_EQ(axes.size(), 1u);
    // The two Z axes point against each other.
    EXPECT_EQ(axes[0]->ConstraintAlignment(), Constraint::AlignmentContraAlign);
    EXPECT_FALSE(axes[0]->LowerLimitEnabled() || axes[0]->UpperLimitEnabled() || axes[0]->ExpressionDriven());
    const std::vector<Constraint*> distances = OfType(part, Constraint::TypeDistance);
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_FALSE(distances[0]->ExpressionDriven()) << "VALUE is a fixed distance";

    // B's X axis starts parallel to A's, so the angle between them afterwards is the rotation
    // made. The arc cosine has no sign; the sign is covered by the expression's value above.
    const Vec xa = Direction(Child(part, 0), {1, 0, 0}), xb = Direction(Child(part, 1), {1, 0, 0});
    const double degrees = std::acos(xa.x * xb.x + xa.y * xb.y + xa.z * xb.z) * 180 / M_PI;
    EXPECT_NEAR(degrees, 30, 1e-9);
    const Vec a = Point(Child(part, 0), {5, 5, 10}), b = Point(Child(part, 1), {5, 5, 0});
    EXPECT_NEAR(b.z - a.z, 5, 1e-9);
    // B was placed 100 away in X, and the translation mate works along Z only. It is the axis
    // constraint that brings the two points over each other.
    EXPECT_NEAR(b.x, a.x, 1e-9) << "the rotation axes meet";
    EXPECT_NEAR(b.y, a.y, 1e-9);
    Shoot(Pool() + "/asm.prt", "assembly_mated");
}

// A swivel of 0.00005 passes as zero and the distance is made, while 0.01 counts as a real swivel.
// The translation mate is then dropped too, although it stands before the swivel in the text.
TEST_F(Mates, ASwivelWithAValueSkipsItsWholeGroup) {
    struct {
        const char* value;
        bool skipped;
    } cases[] = {{"0.01", true}, {"0.00005", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        nxopen::test::Reset();
        std::filesystem::remove_all(Pool());
        // Made anew for each case, so the count of skips covers one build.
        TviaCadXchg::creationWarningRecorderC warnings;
        NXOpen::BasePart* part =
            BuildMated(At(100, 0, 15),
                       Mate("TRANSZ", "VALUE{5.0}") + Mate("SWIVEL", std::string("VALUE{") + c.value + "}"));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(OfType(part, Constraint::TypeDistance).size(), c.skipped ? 0u : 1u);
        int skips = 0;
        for (const auto& w : warnings.warnings())
            if (w.level == 75 && w.message == "Skipped an unsupported swivel/tilt constraint between A and B")
                ++skips;
        // One warning for the whole group, not one for each of its two mates.
        EXPECT_EQ(skips, c.skipped ? 1 : 0);
    }
}

// Each constraint is judged by itself after its solve: the one that shifts A is taken back and A
// is restored, while the angle and the axis of the same pair stay.
TEST_F(Mates, AConstraintThatMovesTheFirstMembersPartIsUndoneAlone) {
    TviaCadXchg::creationWarningRecorderC warnings;
    // The distance's solve also pushes A; the angle and axis after it do not.
    nxopen::test::ScriptFixedSideMoves(1);
    NXOpen::BasePart* part =
        BuildMated(At(100, 0, 15), Mate("TRANSZ", "VALUE{5.0}") + Mate("ROTATEZ", "VALUE{30.0}"));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(OfType(part, Constraint::TypeDistance).size(), 0u);
    EXPECT_EQ(OfType(part, Constraint::TypeAngle).size(), 1u);
    EXPECT_EQ(OfType(part, Constraint::TypeTouch).size(), 1u);
    NXOpen::Point3d origin;
    Child(part, 0)->GetPosition(&origin, nullptr);
    EXPECT_EQ(origin.X, 0) << "A is back where the assembly placed it";
    int moved = 0;
    for (const auto& w : warnings.warnings())
        if (w.level == 25 && w.message == "Some constraints failed by moving the part they control.") ++moved;
    EXPECT_EQ(moved, 1);
    // B started with its point at z = 15, which is also where the distance of 5 would have held
    // it. The check shows that undoing the constraint did not shift B in height.
    EXPECT_NEAR(Point(Child(part, 1), {5, 5, 0}).z, 15, 1e-9) << "B keeps its height without the distance";
}

// The names have 22 and 25 characters and share their first 16, so their first 18 still differ, in
// ON and AT. The second translation mate names a point that does not exist and must not take the
// mates before and after it down with it.
TEST_F(Mates, LongPointNamesAreFoundShortenedAndAFailingMateLeavesItsGroupsOthers) {
    // Names of 20 characters or more are the host's through their first 18 and the point's index.
    const std::string top = "ALIGNMENT_POINT_ON_TOP", bottom = "ALIGNMENT_POINT_AT_BOTTOM";
    std::string a = kTop, b = kBottom;
    // The quotes belong to the search, so just the whole name is replaced; with them TOP is the 5
    // characters given.
    a.replace(a.find("\"TOP\""), 5, "\"" + top + "\"");
    b.replace(b.find("\"BOT\""), 5, "\"" + bottom + "\"");
    const std::string pair = "MEMBER{\"" + top + "@1\" \"" + bottom + "@2\"}";
    // Put together here and not through BuildMated, which always uses the short names.
    metaObjectC& document = Document(AssemblyText(
        "asm", AsmSettings({{"UseAsmMates", "1"}}),
        Member("A", kIdentity, BlockPart("A", {}, a)) + Member("B", At(100, 0, 15), BlockPart("B", {}, b)),
        "MATES{TRANSZ{" + pair + " VALUE{5.0}} TRANSZ{MEMBER{\"NONE@1\" \"" + bottom +
            "@2\"} VALUE{9.0}} ROTATEZ{" + pair + " VALUE{30.0}}}"));
    ASSERT_EQ(BuildOrText(document), "") << failure;
    NXOpen::BasePart* part = Parts()->FindObject((Pool() + "/asm.prt").c_str());
    ASSERT_EQ(OfType(part, Constraint::TypeDistance).size(), 1u);
    // The value 5 shows that the distance left is the first mate's; the failing one asked for 9.
    EXPECT_EQ(OfType(part, Constraint::TypeDistance)[0]->Expression()->Value(), 5);
    EXPECT_EQ(OfType(part, Constraint::TypeAngle).size(), 1u);
    EXPECT_EQ(OfType(part, Constraint::TypeTouch).size(), 1u);
}

// Two ways to end without a constraint: a point that is not found, and a kind of mate that makes
// none although both points are there.
TEST_F(Mates, MatesWithoutTheirDatumsOrKindMakeNothing) {
    TviaCadXchg::creationWarningRecorderC warnings;
    NXOpen::BasePart* part = BuildMated(
        At(100, 0, 15),
        "TRANSZ{MEMBER{\"NOPE@1\" \"BOT@2\"} VALUE{5.0}} TILTX{MEMBER{\"TOP@1\" \"BOT@2\"} VALUE{1.0}}");
    ASSERT_NE(part, nullptr);
    // B keeps its fix here because no mate took hold, unlike after a successful translation, where
    // only A's is left.
    EXPECT_EQ(ConstraintsOf(part).size(), 2u) << "the two fixes only";
    // Neither case reaches the user as a moved part (25) or a skipped group (75); they appear in
    // the trace alone.
    for (const auto& w : warnings.warnings())
        EXPECT_TRUE(w.level != 25 && w.level != 75) << w.message;
    std::vector<std::string> unsolved;
    for (const std::string& line : TraceAt(kTraceLevelInfo))
        if (line.starts_with("Some constraints were not solved")) unsolved.push_back(line);
    // The trace names the points found last: NOPE leaves an empty place before the comma, while
    // the tilt mate found both of its points.
    EXPECT_EQ(unsolved,
              (std::vector<std::string>{"Some constraints were not solved; last connpoints: , BOT",
                                        "Some constraints were not solved; last connpoints: TOP, BOT"}));
}

// Both forms must give the same result: one active fix for each component, in the order of the
// members, and no constraint between them.
TEST_F(Mates, AnEmptyMatesNodeOnlyFixesTheTopLevelComponents) {
    for (const std::string mates : {"", "MATES{}"}) {
        SCOPED_TRACE(mates.empty() ? "no MATES node" : "an empty MATES node");
        nxopen::test::Reset();
        std::filesystem::remove_all(Pool());
        metaObjectC& document =
            Document(AssemblyText("asm", AsmSettings({{"UseAsmMates", "1"}}),
                                  Member("A", kIdentity, BlockPart("A", {}, kTop)) +
                                      Member("B", At(100, 0, 15), BlockPart("B", {}, kBottom)),
                                  mates));
        ASSERT_EQ(BuildOrText(document), "") << failure;
        // Holds in both cases, so a document written without the node has one once the build is
        // done.
        EXPECT_TRUE(metaObjectC(document.getNode(), 0).hasChild("MATES"));
        NXOpen::BasePart* part = Parts()->FindObject((Pool() + "/asm.prt").c_str());
        const std::vector<Constraint*> all = ConstraintsOf(part);
        // Asserted first, since the loop reads exactly two entries.
        ASSERT_EQ(all.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(all[i]->ConstraintType(), Constraint::TypeFix);
            EXPECT_FALSE(all[i]->Suppressed());
            EXPECT_EQ(all[i]->GetReferences()[0]->GetMovableObject(), Child(part, i));
        }
        EXPECT_FALSE(part->ComponentAssembly()->Positioner()->InAssemblyConstraints())
            << "the network was closed";
    }
}

// Calls mateValue directly on two point matrices, without an assembly, to test the sign and the
// limit flags alone.
TEST_F(Mates, LimitsMirrorWithTheSignAndOneSidedLimitsChangeSides) {
    metaObjectC document("TRANSZ{MEMBER{\"A@1\" \"B@2\"} FREEVAL{5.0} MINVAL{2.0}}", 1, 0);
    matrixC4x4<double> cp1, below;
    // Element 14 is the Z of the origin, as in the MAT texts, so this point lies 1 below the other
    // and the mate has to be mirrored.
    below[14] = -1;
    // Both points coincide here, and an offset of zero keeps the sign. Flag 1 marks a lower limit,
    // held in value[1].
    const mateValueS same = mateValue(m3dMateC(document.getNode(), 0), true, cp1, cp1);
    EXPECT_EQ(same.flags, 1);
    EXPECT_EQ(same.value[0], 5);
    EXPECT_EQ(same.value[1], 2);
    // Mirrored, MINVAL 2 bounds the value from above: -2.
    const mateValueS mirrored = mateValue(m3dMateC(document.getNode(), 0), true, cp1, below);
    // Flag 2 marks an upper limit, held in value[2]. Negating turns "at least 2" into "at most
    // -2", so the limit has to change its slot and its flag along with its sign.
    EXPECT_EQ(mirrored.flags, 2);
    EXPECT_EQ(mirrored.value[0], -5);
    EXPECT_EQ(mirrored.value[2], -2);
}

} // namespace
