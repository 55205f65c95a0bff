// Component patterns that follow a feature pattern of the target (a reference pattern with a base
// instance), the instance set a feature belongs to, and assembly constraints against the circle of
// a hole: its axis for a touch/align, its plane for a distance, and a solver that never settles.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/component_patterns.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/patterns.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_modl.h"

#include <cmath>

namespace {

using namespace NXOpen;
using Assemblies::Component;
using GeometricUtilities::PatternDefinition;
using Positioning::Constraint;

// Builds a pin part and a drilled plate anew for each test, then places pin components against the
// plate and checks where they land. SetUp leaves the parts, datum tags and features in the
// fixture's members. The static helpers find hole faces and circular edges by position rather than
// by creation order, and read a component's placement back. In an assembly the same lookups run on
// the occurrence of the plate's body, where coordinates are those of the assembly. Two tests
// commit component pattern builders, for layouts that work and for refusals; another adds
// constraints and solves their network.
class ComponentPatterns : public nxtest::Fresh {
public:
    void SetUp() override {
        nxtest::Fresh::SetUp();
        const std::string dir = nxtest::TempDir("component_patterns");
        pin = nxtest::NewPart(dir + "/pin.prt");
        nxtest::Cylinder(pin, 0, 0, 0, 4, 20);
        // Both datums pass through the pin's origin, so the position of a pin component is itself
        // a point on its axis and on its plane. The tags belong to the pin part; an assembly has
        // to go through FindOccurrence to use them.
        pinAxis = DatumAxisAt(pin, {0, 0, 0}, {0, 0, 1});
        pinPlane = DatumPlaneAt(pin, {0, 0, 0}, {0, 0, 1});
        // A plate 100 × 40 × 10 with a Ø6 hole at (10, 10) copied twice 20 apart along X.
        plate = nxtest::NewPart(dir + "/plate.prt");
        Body* body = nxtest::Block(plate, 0, 0, 0, 100, 40, 10)->GetBodies().front();
        // The cylinder runs from z = -1 to z = -1 + 12 = 11, past both faces of the 10 thick
        // plate, so it cuts right through.
        hole = nxtest::Cylinder(plate, 10, 10, -1, 6, 12, 2, body);
        Features::PatternFeatureBuilder* b = plate->Features()->CreatePatternFeatureBuilder(nullptr);
        b->PatternService()->SetPatternType(PatternDefinition::PatternEnumLinear);
        b->FeatureList()->Add(hole);
        GeometricUtilities::RectangularPattern* r = b->PatternService()->RectangularDefinition();
        // The count includes the original: 3 at a pitch of 20 gives holes at x = 10, 30 and 50,
        // two of them copies.
        r->XSpacing()->NCopies()->SetRightHandSide("3");
        r->XSpacing()->PitchDistance()->SetRightHandSide("20");
        r->SetXDirection(plate->Directions()->CreateDirection({0, 0, 0}, {1, 0, 0},
                                                              SmartObject::UpdateOptionWithinModeling));
        pattern = b->CommitFeature();
        b->Destroy();
        // Checked after Destroy, so a failed commit still releases the builder. A fatal failure in
        // SetUp also keeps the test body from running on null members.
        ASSERT_TRUE(pattern);
    }

    // The axis runs through at and at + along, so along must not be zero or the two points
    // coincide. The result is the tag of the datum axis itself, not of its feature, or 0 if the
    // commit gave no datum axis feature.
    static tag_t DatumAxisAt(Part* part, Point3d at, Vector3d along) {
        Features::DatumAxisBuilder* b = part->Features()->CreateDatumAxisBuilder(nullptr);
        b->SetType(Features::DatumAxisBuilder::TypesTwoPoints);
        b->SetPoint1(part->Points()->CreatePoint(at));
        b->SetPoint2(part->Points()->CreatePoint({at.X + along.X, at.Y + along.Y, at.Z + along.Z}));
        auto* feature = dynamic_cast<Features::DatumAxisFeature*>(b->CommitFeature());
        return feature ? feature->DatumAxis()->Tag() : 0;
    }
    // Returns the tag of the plane, not of the feature that made it, since constraints refer to
    // the geometry; 0 if the commit gave no datum plane feature.
    static tag_t DatumPlaneAt(Part* part, Point3d at, Vector3d normal) {
        Features::DatumPlaneBuilder* b = part->Features()->CreateDatumPlaneBuilder(nullptr);
        b->SetOriginAndNormal(at, normal);
        auto* feature = dynamic_cast<Features::DatumPlaneFeature*>(b->CommitFeature());
        return feature ? feature->DatumPlane()->Tag() : 0;
    }
    // The cylinder face of the hole on the vertical through (x, y), of the body (or its occurrence).
    static tag_t HoleFace(tag_t body, double x, double y) {
        return nxtest::LastOfBody(UF_MODL_ask_body_faces, body, [&](tag_t f) {
            int type = 0, sense = 0;
            double p[3], d[3], box[6], radius = 0, rad = 0;
            UF_MODL_ask_face_data(f, &type, p, d, box, &radius, &rad, &sense);
            // For a cylinder p is a point on the axis, and its height along the axis is arbitrary.
            // Only x and y are compared, which is enough because the holes are vertical.
            return type == 16 && std::abs(p[0] - x) < 1e-6 && std::abs(p[1] - y) < 1e-6;
        });
    }
    // The circular edge of the body at height z around (x, y).
    static tag_t CircleAt(tag_t body, double x, double y, double z) {
        return nxtest::CircleEdgeAt(body, x, y, z);
    }
    static Point3d Origin(Component* c) {
        Point3d p;
        Matrix3x3 m;
        c->GetPosition(&p, &m);
        return p;
    }
    // The rows of the matrix are the component's axes, so the third row is its Z direction in the
    // coordinates of the assembly.
    static Vector3d ZAxis(Component* c) {
        Point3d p;
        Matrix3x3 m;
        c->GetPosition(&p, &m);
        return {m.Zx, m.Zy, m.Zz};
    }

    Part *pin = nullptr, *plate = nullptr;
    tag_t pinAxis = 0, pinPlane = 0;
    // The cylinder at (10, 10) and the feature that holds its copies at x = 30 and 50.
    Features::Feature *hole = nullptr, *pattern = nullptr;
};

// Goes from a member to its set and back. The original and a copy both answer with the pattern's
// tag; a feature outside any pattern is no error but answers NULL_TAG, so the tag has to be looked
// at and not only the return code.
TEST_F(ComponentPatterns, AFeatureBelongsToTheSetOrPatternThatCopiesIt) {
    tag_t set = 1;
    ASSERT_EQ(UF_MODL_ask_instance_iset(hole->Tag(), &set), 0);
    EXPECT_EQ(set, pattern->Tag()) << "the original of a pattern feature";
    uf_list_p_t copies = nullptr;
    ASSERT_EQ(UF_MODL_ask_instance(pattern->Tag(), &copies), 0);
    int count = 0;
    UF_MODL_ask_list_count(copies, &count);
    ASSERT_EQ(count, 2) << "the copies of the pattern feature";
    // The copies are named after their place in the pattern (the original 0), as a base instance
    // counts them.
    for (int i = 0; i < count; ++i) {
        tag_t t = 0;
        UF_MODL_ask_list_item(copies, i, &t);
        auto* feature = dynamic_cast<Features::Feature*>(NXObjectManager::Get(t));
        ASSERT_TRUE(feature);
        const std::string name = feature->GetFeatureName().GetText();
        // rfind with position 0 can match only at the start, so this is a prefix test: list item 0
        // must begin with "Instance[1](".
        EXPECT_EQ(name.rfind("Instance[" + std::to_string(i + 1) + "](", 0), 0u) << name;
    }
    tag_t copy = 0;
    // The second copy is read before the list is deleted; the tag stays usable afterwards.
    UF_MODL_ask_list_item(copies, 1, &copy);
    UF_MODL_delete_list(&copies);
    ASSERT_EQ(UF_MODL_ask_instance_iset(copy, &set), 0);
    EXPECT_EQ(set, pattern->Tag()) << "a copy";
    const tag_t block = plate->Features()->ToArray().front()->Tag();
    // set still holds the pattern's tag from the call before, so NULL_TAG below must have been
    // written by this call.
    ASSERT_EQ(UF_MODL_ask_instance_iset(block, &set), 0);
    EXPECT_EQ(set, NULL_TAG) << "a feature nothing copies";
    EXPECT_NE(UF_MODL_ask_instance_iset(block, nullptr), 0);
}

// The pin placed at one hole of the pattern is copied to the others, in the plate itself and seen
// through a plate component moved in an assembly.
TEST_F(ComponentPatterns, AReferencePatternPlacesACopyAtEveryOtherInstance) {
    // base counts the original as 0, so base 2 is the hole at 10 + 2 × 20 = 50. masterX is in
    // assembly coordinates: the first hole seen through the moved plate is at 10 + 100 = 110. An
    // empty expectedX means that the commit succeeds but makes no members.
    struct Case {
        const char* name;
        bool throughComponent;
        int base;
        double masterX;
        std::vector<double> expectedX;
    } cases[] = {
        {"at the original", false, 0, 10, {30, 50}},
        {"at the second copy", false, 2, 50, {10, 30}},
        {"through a component 100 along X", true, 0, 110, {130, 150}},
        {"a base beyond the pattern", false, 3, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a plate component the pins go straight into the plate part. Pins of earlier
        // cases stay there while later cases run, so each case looks only at the members of its
        // own pattern.
        Part* assembly = plate;
        // In the component case masterX is 110, where the plate part itself has no hole; the face
        // is looked up again below on the occurrence.
        tag_t face = HoleFace(nxtest::FirstBody(plate)->Tag(), c.masterX, 10);
        if (c.throughComponent) {
            // The base is part of the file name, so a second component case with the same base
            // would need another name.
            assembly = nxtest::NewPart(nxtest::TempDir("component_patterns") + "/top" +
                                       std::to_string(c.base) + ".prt");
            Component* plateComponent =
                assembly->ComponentAssembly()->AddComponent(plate, "", "PLATE", {100, 0, 0}, {}, -1, nullptr);
            auto* body = dynamic_cast<NXObject*>(plateComponent->FindOccurrence(nxtest::FirstBody(plate)));
            ASSERT_TRUE(body);
            face = HoleFace(body->Tag(), c.masterX, 10);
        }
        ASSERT_NE(face, NULL_TAG);
        Component* master =
            assembly->ComponentAssembly()->AddComponent(pin, "", "PIN", {c.masterX, 10, 10}, {}, -1, nullptr);
        Assemblies::ComponentPatternBuilder* b =
            assembly->ComponentAssembly()->CreateComponentPatternBuilder(nullptr);
        b->ComponentPatternSet()->Add(master);
        b->PatternDefinition()->SetPatternType(PatternDefinition::PatternEnumReference);
        // The builder is given a face of a patterned hole, not the pattern feature, and has to
        // find the pattern from that face.
        b->PatternDefinition()->ReferenceDefinition()->ReferencedPattern()->SetValue(
            dynamic_cast<NXObject*>(NXObjectManager::Get(face)));
        // The base has to agree with the hole the master stands at, as the copies are placed
        // relative to it: with base 2 at x = 50, instance 0 comes 40 lower, at 10.
        b->PatternDefinition()->ReferenceDefinition()->SetBaseInstance(c.base, 0);
        auto* made = dynamic_cast<Assemblies::ComponentPattern*>(b->Commit());
        b->Destroy();
        // This holds for base 3 too, though the instances only run from 0 to 2.
        ASSERT_TRUE(made);
        EXPECT_EQ(made->Master(), master);
        std::vector<double> xs;
        for (Component* member : made->GetAllPatternMembers()) {
            const Point3d at = Origin(member);
            EXPECT_NEAR(at.Y, 10, 1e-9);
            EXPECT_NEAR(at.Z, 10, 1e-9);
            EXPECT_EQ(member->Prototype(), pin);
            xs.push_back(at.X);
        }
        // The master is not among the members, so three holes give two. The size is a fatal check
        // because the loop below indexes both vectors in step, which also fixes the order of the
        // members.
        ASSERT_EQ(xs.size(), c.expectedX.size());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.expectedX[i], 1e-9);
    }
}

// Each row spoils one thing in a setup that otherwise works. The setters must accept the bad
// value: only Commit is expected to throw, and an exception from a setter would fail the test.
TEST_F(ComponentPatterns, TheBuilderRefusesWhatItCannotFollow) {
    Component* master =
        plate->ComponentAssembly()->AddComponent(pin, "", "PIN", {10, 10, 10}, {}, -1, nullptr);
    // The same face serves as a valid reference in the test above, so the first two rows can fail
    // only for the missing component and the layout type.
    const tag_t top = HoleFace(nxtest::FirstBody(plate)->Tag(), 10, 10);
    struct Case {
        const char* name;
        bool component;
        PatternDefinition::PatternEnum type;
        tag_t object;
    } cases[] = {
        {"no component", false, PatternDefinition::PatternEnumReference, top},
        {"a linear layout", true, PatternDefinition::PatternEnumLinear, top},
        {"no referenced object", true, PatternDefinition::PatternEnumReference, NULL_TAG},
        {"a body", true, PatternDefinition::PatternEnumReference, nxtest::FirstBody(plate)->Tag()},
        {"an unpatterned face", true, PatternDefinition::PatternEnumReference,
         plate->Features()->ToArray().front()->GetFaces().front()->Tag()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Assemblies::ComponentPatternBuilder* b =
            plate->ComponentAssembly()->CreateComponentPatternBuilder(nullptr);
        if (c.component) b->ComponentPatternSet()->Add(master);
        b->PatternDefinition()->SetPatternType(c.type);
        b->PatternDefinition()->ReferenceDefinition()->ReferencedPattern()->SetValue(
            c.object ? dynamic_cast<NXObject*>(NXObjectManager::Get(c.object)) : nullptr);
        EXPECT_THROW(b->Commit(), NXException);
    }
    // A refused commit must not leave a partly made pattern in the assembly.
    EXPECT_TRUE(plate->ComponentAssembly()->ComponentPatterns().empty());
}

// The pin's datum axis touches the hole's top circle: the pin stands on the hole's axis, turned to
// the alignment asked; its datum plane then keeps a distance from the circle's plane.
TEST_F(ComponentPatterns, ACircleIsAnAxisForAnAxisAndAPlaneForAPlane) {
    Part* top = nxtest::NewPart(nxtest::TempDir("component_patterns") + "/top.prt");
    Component* plateComponent =
        top->ComponentAssembly()->AddComponent(plate, "", "PLATE", {}, {}, -1, nullptr);
    // The pin starts away from the hole's axis and from the distance asked, so the positions
    // checked below can come only from the constraints.
    Component* pinComponent =
        top->ComponentAssembly()->AddComponent(pin, "", "PIN", {3, 4, 30}, {}, -1, nullptr);
    auto* body = dynamic_cast<NXObject*>(plateComponent->FindOccurrence(nxtest::FirstBody(plate)));
    // The top rim of the first copy, taken from the occurrence of the body so that it can be used
    // in the assembly directly.
    const tag_t circle = CircleAt(body->Tag(), 30, 10, 10);
    ASSERT_NE(circle, NULL_TAG);
    Positioning::ComponentPositioner* positioner = top->ComponentAssembly()->Positioner();
    // Constrains a datum of the pin to the circle. Both references get the same axis flag, which
    // decides whether the one edge is read as its axis or as its plane. The value counts for a
    // distance only.
    const auto constrain = [&](Constraint::Type type, Constraint::Alignment alignment, tag_t from, bool axis,
                               double value) {
        Constraint* c = positioner->CreateConstraint();
        c->SetConstraintType(type);
        c->SetConstraintAlignment(alignment);
        if (type == Constraint::TypeDistance) c->Expression()->SetValue(value);
        c->CreateConstraintReference(
            pinComponent, pinComponent->FindOccurrence(dynamic_cast<NXObject*>(NXObjectManager::Get(from))),
            axis, false, false);
        // The circle is already an occurrence and needs no lookup, unlike the datum. The fix hint
        // marks the plate's side as the one to stay, so the pin is what moves.
        c->CreateConstraintReference(plateComponent, dynamic_cast<NXObject*>(NXObjectManager::Get(circle)),
                                     axis, false, false)
            ->SetFixHint(true);
        // Both references must exist by now: the test reads the solve status and the new position
        // as soon as this returns, without calling Solve.
        c->SetSuppressed(false);
        return c;
    };
    Constraint* along = constrain(Constraint::TypeTouch, Constraint::AlignmentContraAlign, pinAxis, true, 0);
    EXPECT_EQ(along->GetSolveStatus(), Constraint::SolveStatusSolved);
    EXPECT_NEAR(Origin(pinComponent).X, 30, 1e-9);
    EXPECT_NEAR(Origin(pinComponent).Y, 10, 1e-9);
    const double zBefore = ZAxis(pinComponent).Z;
    // The sign is left open: the pin must be parallel to the hole's axis but may point up or down.
    EXPECT_NEAR(std::abs(zBefore), 1, 1e-9);
    Constraint* distance =
        constrain(Constraint::TypeDistance, Constraint::AlignmentInferAlign, pinPlane, false, 5);
    EXPECT_EQ(distance->GetSolveStatus(), Constraint::SolveStatusSolved);
    // Either side of the plane passes, z = 15 or z = 5. The check of X after it shows that the
    // second constraint has not undone the first.
    EXPECT_NEAR(std::abs(Origin(pinComponent).Z - 10), 5, 1e-9) << "5 off the circle's plane";
    EXPECT_NEAR(Origin(pinComponent).X, 30, 1e-9);

    // Solved again, the network leaves a settled component where it is; a drifting solver does not.
    Positioning::Network* network = positioner->EstablishNetwork();
    const Point3d settled = Origin(pinComponent);
    network->Solve();
    EXPECT_NEAR(Origin(pinComponent).X, settled.X, 1e-9);
    EXPECT_NEAR(Origin(pinComponent).Z, settled.Z, 1e-9);
    // The next Solve leaves the pin at x = 31 instead of 30. The one after it must bring the pin
    // back, so a single solve is no proof that a component has settled.
    nxopen::test::ScriptMovingSideDrifts(1);
    network->Solve();
    EXPECT_NEAR(Origin(pinComponent).X, settled.X + 1, 1e-9) << "left 1 mm off along X";
    network->Solve();
    EXPECT_NEAR(Origin(pinComponent).X, settled.X, 1e-9) << "one drift only";
}

} // namespace
