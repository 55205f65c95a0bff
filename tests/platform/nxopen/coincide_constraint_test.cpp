// Constraint type 10 of the positioner: a cone fitted onto a cone of its half angle (apex on apex,
// the axis aligned or opposed) and a sphere onto a sphere (centre on centre, not turned); other
// geometry under type 10, and spheres under other types, stay unsolved.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/positioning.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"

#include <cmath>

namespace {

using namespace NXOpen;
using Positioning::Constraint;

// A cone from diameter 10 at z = 0 to 4 at z = 6: half angle atan(0.5), apex at (0, 0, 10).
Part* ConePart(const char* name) {
    Part* part = nxtest::NewPart(name);
    auto* b = part->Features()->CreateConeBuilder(nullptr);
    // The radius falls from 5 to 2 over a height of 6, a slope of 0.5. At that slope the radius 5
    // reaches zero at height 10.
    b->BaseDiameter()->SetRightHandSide("10");
    b->TopDiameter()->SetRightHandSide("4");
    b->Height()->SetRightHandSide("6");
    b->SetAxis(part->Axes()->CreateAxis(
        part->Points()->CreatePoint({0, 0, 0}),
        part->Directions()->CreateDirection({0, 0, 0}, {0, 0, 1}, SmartObject::UpdateOptionWithinModeling),
        SmartObject::UpdateOptionWithinModeling));
    b->CommitFeature();
    b->Destroy();
    return part;
}

// The ball has its centre at the part's origin, so a component's position is also the centre of
// its sphere.
Part* SpherePart(const char* name) {
    Part* part = nxtest::NewPart(name);
    auto* b = part->Features()->CreateSphereBuilder(nullptr);
    b->SetCenterPoint(part->Points()->CreatePoint({0, 0, 0}));
    b->Diameter()->SetRightHandSide("20");
    b->CommitFeature();
    b->Destroy();
    return part;
}

// The first face of the part's body of the type, as an occurrence in the component.
NXObject* FaceOfType(Assemblies::Component* component, int type) {
    // The search runs over the prototype's faces, and the match is then turned into the
    // component's own occurrence, since constraints and measured positions refer to the placed
    // component. Without a match the result is null.
    for (Face* face : nxtest::FirstBody(dynamic_cast<Part*>(component->Prototype()))->GetFaces()) {
        int t = 0;
        UF_MODL_ask_face_type(face->Tag(), &t);
        if (t == type) return component->FindOccurrence(face);
    }
    return nullptr;
}

struct faceDataS {
    double point[3], dir[3], radius, radData;
};
// Returns the face's data where the component now stands, so it has to be read again after a
// solve. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value.
faceDataS FaceData(NXObject* face) {
    faceDataS d{};
    int type = 0, sense = 0;
    double box[6];
    EXPECT_EQ(UF_MODL_ask_face_data(face->Tag(), &type, d.point, d.dir, box, &d.radius, &d.radData, &sense),
              0);
    return d;
}

class Coincide : public nxtest::Fresh {
protected:
    void SetUp() override {
        nxtest::Fresh::SetUp();
        top = nxtest::NewPart("top");
        // Constraints belong to the top part's assembly, so one positioner serves the components
        // that a test adds.
        positioner = top->ComponentAssembly()->Positioner();
    }
    Assemblies::Component* Add(Part* part, const char* name, Point3d at, Matrix3x3 orientation = {}) {
        return top->ComponentAssembly()->AddComponent(part, "", name, at, orientation, -1, nullptr);
    }
    // Holds a component in place. The component serves both as the object and as its own geometry.
    void Fix(Assemblies::Component* component) {
        Constraint* fix = positioner->CreateConstraint();
        fix->SetConstraintType(Constraint::TypeFix);
        fix->CreateConstraintReference(component, component, false, false, false);
        fix->SetSuppressed(false);
    }
    // Builds a constraint between two occurrences and leaves it solved or refused. There is no
    // separate solve call: the tests read status and positions straight after this returns, so the
    // type, alignment and both references are set before the constraint is unsuppressed.
    Constraint* Make(Constraint::Type type, Constraint::Alignment alignment, Assemblies::Component* moving,
                     NXObject* movingGeometry, Assemblies::Component* fixed, NXObject* fixedGeometry) {
        Constraint* c = positioner->CreateConstraint();
        c->SetConstraintType(type);
        c->SetConstraintAlignment(alignment);
        c->CreateConstraintReference(moving, movingGeometry, false, false, false);
        // The hint marks the second component as the one that stays, so the first has to do the
        // moving.
        c->CreateConstraintReference(fixed, fixedGeometry, false, false, false)->SetFixHint(true);
        c->SetSuppressed(false);
        return c;
    }
    Part* top = nullptr;
    Positioning::ComponentPositioner* positioner = nullptr;
};

TEST_F(Coincide, AConeGoesApexOnApexWithItsAxisAlignedOrOpposed) {
    Part* cone = ConePart("cone");
    struct Case {
        const char* what;
        Constraint::Alignment alignment;
        double axisZ; // the moved cone's direction to its apex
        // Both cases share the apex (0, 0, 50). Aligned, the plug points down like the seat and
        // its wide end lies at 50 + 10 = 60; opposed, it points up and the wide end lies at 50 -
        // 10 = 40.
        double baseZ; // the centre of its wide end
    } cases[] = {{"aligned", Constraint::AlignmentCoAlign, -1, 60},
                 {"opposed", Constraint::AlignmentContraAlign, 1, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixed cone is upside down with its apex at (0, 0, 50); the other lies on its side.
        Assemblies::Component* seat = Add(cone, "SEAT", {0, 0, 60}, {1, 0, 0, 0, -1, 0, 0, 0, -1});
        // The quarter turn about y lays the cone's axis along x, so the solve has to rotate the
        // plug as well as move it.
        Assemblies::Component* plug = Add(cone, "PLUG", {30, 5, 0}, {0, 0, 1, 0, 1, 0, -1, 0, 0});
        Fix(seat);
        Constraint* made =
            Make(Constraint::TypeCoincide, c.alignment, plug, FaceOfType(plug, UF_MODL_CONICAL_FACE), seat,
                 FaceOfType(seat, UF_MODL_CONICAL_FACE));
        EXPECT_EQ(made->GetSolveStatus(), Constraint::SolveStatusSolved);
        // The face is looked up and measured anew, after the plug has moved.
        const faceDataS moved = FaceData(FaceOfType(plug, UF_MODL_CONICAL_FACE));
        EXPECT_NEAR(moved.dir[0], 0, 1e-9);
        EXPECT_NEAR(moved.dir[2], c.axisZ, 1e-9);
        EXPECT_NEAR(moved.point[0], 0, 1e-9);
        EXPECT_NEAR(moved.point[1], 0, 1e-9);
        EXPECT_NEAR(moved.point[2], c.baseZ, 1e-9) << "the apex lies 10 from the wide end, on (0, 0, 50)";
        Point3d at;
        Matrix3x3 m;
        seat->GetPosition(&at, &m);
        // Compared exactly: a fixed component must not shift even by rounding.
        EXPECT_EQ(at.Z, 60) << "the fixed cone stays";
    }
}

TEST_F(Coincide, ASphereGoesCentreOnCentreWithoutTurning) {
    Part* ball = SpherePart("ball");
    Assemblies::Component* socket = Add(ball, "SOCKET", {0, 0, 0});
    // A quarter turn about z. A sphere looks the same in any orientation, so a needless turn would
    // show only in the component's matrix, which is checked at the end.
    const Matrix3x3 tilted{0, 1, 0, -1, 0, 0, 0, 0, 1};
    Assemblies::Component* loose = Add(ball, "LOOSE", {40, -20, 7}, tilted);
    Fix(socket);
    Constraint* made =
        Make(Constraint::TypeCoincide, Constraint::AlignmentContraAlign, loose,
             FaceOfType(loose, UF_MODL_SPHERICAL_FACE), socket, FaceOfType(socket, UF_MODL_SPHERICAL_FACE));
    EXPECT_EQ(made->GetSolveStatus(), Constraint::SolveStatusSolved);
    Point3d at;
    Matrix3x3 m;
    loose->GetPosition(&at, &m);
    EXPECT_NEAR(at.X, 0, 1e-9);
    EXPECT_NEAR(at.Y, 0, 1e-9);
    EXPECT_NEAR(at.Z, 0, 1e-9);
    EXPECT_NEAR(m.Xy, 1, 1e-9) << "the orientation is kept";
    EXPECT_NEAR(m.Yx, -1, 1e-9);
}

TEST_F(Coincide, MismatchedGeometryStaysUnsolvedAndNothingMoves) {
    Part* ball = SpherePart("ball");
    Part* cone = ConePart("cone");
    Part* block = nxtest::NewPart("block");
    nxtest::Block(block, 0, 0, 0, 10, 10, 10);
    Assemblies::Component* fixedBall = Add(ball, "BALL", {0, 0, 0});
    Assemblies::Component* fixedBlock = Add(block, "BLOCK", {0, 0, 0});
    Fix(fixedBall);
    Fix(fixedBlock);
    Assemblies::Component* loose = Add(ball, "LOOSE", {40, 0, 0});
    Assemblies::Component* looseCone = Add(cone, "CONE", {0, 40, 0});
    // Looked up once and used by two of the cases.
    NXObject* looseSphere = FaceOfType(loose, UF_MODL_SPHERICAL_FACE);
    NXObject* blockFace = FaceOfType(fixedBlock, UF_MODL_PLANAR_FACE);
    // The first three cases put unsuitable pairs under the coincide type. The last takes a pair of
    // spheres, which coincide accepts, and puts it under touch instead.
    struct Case {
        const char* what;
        Constraint::Type type;
        Assemblies::Component* moving;
        NXObject* movingGeometry;
        Assemblies::Component* fixed;
        NXObject* fixedGeometry;
    } cases[] = {
        {"a sphere on a plane", Constraint::TypeCoincide, loose, looseSphere, fixedBlock, blockFace},
        {"a cone on a sphere", Constraint::TypeCoincide, looseCone,
         FaceOfType(looseCone, UF_MODL_CONICAL_FACE), fixedBall,
         FaceOfType(fixedBall, UF_MODL_SPHERICAL_FACE)},
        {"two planes", Constraint::TypeCoincide, looseCone, FaceOfType(looseCone, UF_MODL_PLANAR_FACE),
         fixedBlock, blockFace},
        {"spheres under touch", Constraint::TypeTouch, loose, looseSphere, fixedBall,
         FaceOfType(fixedBall, UF_MODL_SPHERICAL_FACE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Point3d before, after;
        Matrix3x3 m;
        // Read anew for each case, because the same ball and cone are moved candidates in two
        // cases each.
        c.moving->GetPosition(&before, &m);
        Constraint* made =
            Make(c.type, Constraint::AlignmentCoAlign, c.moving, c.movingGeometry, c.fixed, c.fixedGeometry);
        // The constraint is still created and can be asked for its status; a refusal is reported
        // there and not by an exception.
        EXPECT_EQ(made->GetSolveStatus(), Constraint::SolveStatusUnsolvable);
        c.moving->GetPosition(&after, &m);
        // The ball starts 40 away in x and the cone 40 away in y, so a pull onto the fixed ball
        // would show in these coordinates.
        EXPECT_EQ(after.X, before.X);
        EXPECT_EQ(after.Y, before.Y);
        // Takes the refused constraint out of play, so that it cannot affect the next case, which
        // may use the same component.
        made->SetSuppressed(true);
    }
}

} // namespace
