// The 3D model's numbers against Open CASCADE: matrix products, rigid inverses and point mapping
// against gp_Trsf, the angle about an axis against gp_Vec::AngleWithRef, and face annotations and
// thread specifications built from the cylindrical faces of real parts, carried through seeded
// transforms.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/plugin/meta/occt/occt_helpers.h"

#include "plugin/meta/m3d/annotationsets.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pnt.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;
using wq5test::RandomDirection;
using wq5test::RandomRigid;
using wq5test::RowMatrix;

constexpr double kPi = 3.14159265358979323846;

// The tolerance is absolute and applied to each of the 16 elements, translation included, and n is
// printed so that a failure names the round that gave it.
void ExpectMatrixNear(const matrixC4x4<double>& got, const matrixC4x4<double>& want, double eps, int n) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], want[i], eps) << "matrix " << n << " element " << i;
}

vectorC3d<double> Of(const gp_XYZ& p) {
    return {p.X(), p.Y(), p.Z()};
}

// The seed is fixed, so a round that fails gives the same motion on the next run. Each round
// checks point mapping, inversion and multiplication on one motion, half of them mirrors.
TEST(OcctReference, MatricesAgreeWithGpTrsf) {
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    // The product check needs an earlier motion already in round 0, so one is drawn before the
    // loop.
    gp_Trsf previous = RandomRigid(random, false);
    int mirrors = 0;
    for (int n = 0; n < 1000; ++n) {
        const gp_Trsf t = RandomRigid(random, n % 2 == 1);
        const matrixC4x4<double> m = RowMatrix(t);
        // A mirror has a negative determinant. Odd rounds ask for one, so 1000 rounds must count
        // exactly 500, which shows that the mirrored case was really exercised.
        mirrors += rotationDeterminant(m.m) < 0;
        // Points: (x, y, z, 1) x M against gp_Pnt::Transformed.
        const gp_Pnt p(coordinate(random), coordinate(random), coordinate(random));
        const vectorC3d<double> mapped = transformPoint3d(Of(p.XYZ()), m.m),
                                want = Of(p.Transformed(t).XYZ());
        EXPECT_NEAR(mapped.x, want.x, 1e-12);
        EXPECT_NEAR(mapped.y, want.y, 1e-12);
        EXPECT_NEAR(mapped.z, want.z, 1e-12);
        // The rigid inverse against gp_Trsf::Inverted.
        double inverse[16];
        // The mirrors go through the same call: their 3x3 part is still orthogonal, so its
        // transpose is its inverse as it is for a rotation.
        matrix4x4InvertRigid(m.m, inverse);
        matrixC4x4<double> inv;
        std::copy(inverse, inverse + 16, inv.m);
        ExpectMatrixNear(inv, RowMatrix(t.Inverted()), 1e-12, n);
        // previous first, then t: in row vectors previous x t, for gp_Trsf t * previous.
        double product[16];
        // The result goes into the middle argument, and the first argument is the right-hand
        // factor. Swapping the outer two would give t x previous, a different motion in general.
        matrix4x4Multiply(m.m, product, RowMatrix(previous).m);
        matrixC4x4<double> prod;
        std::copy(product, product + 16, prod.m);
        ExpectMatrixNear(prod, RowMatrix(t * previous), 1e-12, n);
        // This must follow the product check, or t would be multiplied by itself.
        previous = t;
    }
    EXPECT_EQ(mirrors, 500);
}

TEST(OcctReference, AngleAboutAxisAgreesWithAngleWithRef) {
    std::mt19937_64 random(18101);
    std::uniform_real_distribution<double> length(0.01, 100);
    for (int n = 0; n < 1000; ++n) {
        const gp_Dir axis = RandomDirection(random);
        // Directions in the plane perpendicular to the axis, of any length.
        const auto inPlane = [&] {
            const gp_Vec v(RandomDirection(random));
            // Taking off the part along the axis leaves the part across it: with axis (0, 0, 1),
            // the direction (0.6, 0, 0.8) becomes (0.6, 0, 0), then (1, 0, 0) once normalized, and
            // finally gets its random length.
            const gp_Vec projected = v - gp_Vec(axis) * v.Dot(gp_Vec(axis));
            return projected.Normalized() * length(random);
        };
        // The axis vector is scaled by a positive length only, so its sense, and with it the sign
        // of the angle, is kept.
        const gp_Vec b = inPlane(), c = inPlane(), a = gp_Vec(axis) * length(random);
        const double got = angleAboutAxis(Of(a.XYZ()), Of(b.XYZ()), Of(c.XYZ()));
        // AngleWithRef answers in radians between -pi and pi, positive when the turn from b to c
        // is counterclockwise about a. Negative results move up one turn: -90 degrees becomes 270.
        double want = b.AngleWithRef(c, a) * 180.0 / kPi;
        if (want < 0) want += 360.0;
        const double diff = std::fabs(got - want);
        // Angles on either side of zero are close although their numbers are not: 359.5 and 0.25
        // differ by 359.25, and 360 - 359.25 gives the true gap of 0.75.
        EXPECT_LT(std::min(diff, 360.0 - diff), 1e-10) << n << ": " << got << " " << want;
        EXPECT_GE(got, 0.0);
        // The wrapped difference would accept 360 for 0, so the half-open range is checked
        // separately.
        EXPECT_LT(got, 360.0);
    }
}

// 17 significant digits bring a double back exactly when read, so the text adds no error to the
// comparisons. The longest number takes 24 characters, which fits the buffer with the space and
// the terminator.
std::string Numbers(std::initializer_list<double> values) {
    std::string s;
    for (double v : values) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g ", v);
        s += number;
    }
    return s;
}

// The face, cylinder and normal stay as read from the part, before any motion. The two nodes point
// into the document and are filled in once it has been parsed.
struct CylindricalFaceS {
    TopoDS_Face face;
    gp_Cylinder cylinder;
    metaTreePtrT annotation = nullptr;
    metaTreePtrT threadSpec = nullptr;
    gp_Dir normal;
};

class OcctFacesTest : public ModelTest {};

TEST_F(OcctFacesTest, AnnotationsAndThreadsFollowTheirCylindricalFaces) {
    const std::filesystem::path data = "/usr/share/opencascade/data/occ";
    std::mt19937_64 random(18121);
    for (const char* file : {"Pump_TopCover.brep", "Pump_Nut.brep", "CrankArm.brep"}) {
        SCOPED_TRACE(file);
        TopoDS_Shape shape;
        BRep_Builder builder;
        ASSERT_TRUE(BRepTools::Read(shape, (data / file).string().c_str(), builder))
            << "occt-misc installs it";

        // Every cylindrical face: a face annotation at the middle of its parameters with the face's
        // normal, and a cylinder thread specification of its axis and diameter.
        std::vector<CylindricalFaceS> faces;
        // Both texts and the faces vector grow by one entry in the same pass, so index i means the
        // same face in all three.
        std::string faceSet = "ANNOTATIONSETFACE{", threadSet = "ANNOTATIONSETTHREAD{";
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
            const TopoDS_Face face = TopoDS::Face(e.Current());
            const BRepAdaptor_Surface surface(face);
            if (surface.GetType() != GeomAbs_Cylinder) continue;
            double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
            BRepTools::UVBounds(face, u1, u2, v1, v2);
            // The adaptor includes the face's location, so point and normal are in the part's
            // coordinates. First derivatives are enough for a normal. The distance check at the
            // end needs this middle point to lie within the face's boundary.
            BRepLProp_SLProps props(surface, (u1 + u2) / 2, (v1 + v2) / 2, 1, 1e-9);
            ASSERT_TRUE(props.IsNormalDefined());
            CylindricalFaceS f;
            f.face = face;
            f.cylinder = surface.Cylinder();
            // The properties give the surface's own normal, which a reversed face turns round.
            f.normal = face.Orientation() == TopAbs_REVERSED ? props.Normal().Reversed() : props.Normal();
            const gp_Pnt p = props.Value();
            const gp_Ax1 axis = f.cylinder.Axis();
            faceSet += "ANNOTATIONFACE{POINT3D{" + Numbers({p.X(), p.Y(), p.Z()}) + "} VEC3D{" +
                       Numbers({f.normal.X(), f.normal.Y(), f.normal.Z()}) + "}} ";
            // On a cylinder v runs along the axis in length units, so v2 - v1 is the length of the
            // face.
            threadSet +=
                "ANNOTATIONTHREAD{ANNOTATIONTHREADSPEC{ANNOTATIONCYLTHREADSPEC{THDIA{" +
                Numbers({2 * f.cylinder.Radius()}) + "} THLEN{" + Numbers({v2 - v1}) + "} ANNOTHAXISPNT{" +
                Numbers({axis.Location().X(), axis.Location().Y(), axis.Location().Z()}) +
                "} ANNOTHAXISDIR{" +
                Numbers({axis.Direction().X(), axis.Direction().Y(), axis.Direction().Z()}) + "}}}} ";
            faces.push_back(f);
        }
        ASSERT_FALSE(faces.empty());
        RecordProperty(file, static_cast<int>(faces.size()));
        metaTreePtrT part = Doc("PART{ANNOTATIONSETS{" + faceSet + "} " + threadSet + "}}}");
        metaTreePtrT sets = Child(part, 0);
        for (size_t i = 0; i < faces.size(); ++i) {
            faces[i].annotation = Child(Child(sets, 0), static_cast<int32_t>(i));
            faces[i].threadSpec =
                Child(Find(Child(Child(sets, 1), static_cast<int32_t>(i)), "ANNOTATIONTHREADSPEC"), 0);
        }

        // 20 seeded rigid motions, every fourth a mirror, applied one after the other.
        gp_Trsf total;
        // Steps 3, 7, 11, 15 and 19 mirror, so the accumulated motion changes handedness five
        // times and ends mirrored.
        for (int step = 0; step < 20; ++step) {
            const gp_Trsf t = RandomRigid(random, step % 4 == 3);
            // The document already carries the earlier steps, so it gets t alone, while the
            // expected values below are taken from the untouched originals through total.
            EXPECT_EQ(m3dGeomOpBaseC(sets, 0).transform(RowMatrix(t)), 1);
            // gp_Trsf applies the right-hand factor first, so the new motion stands on the left.
            total = t * total;
            for (const CylindricalFaceS& f : faces) {
                const vectorC3d<double> vec = metaObjPoint3dC(Find(f.annotation, "VEC3D"), 0).getValue();
                // A direction turns and reflects but takes no translation, so a VEC3D moved like a
                // point would fail here.
                const gp_Dir normal = f.normal.Transformed(total);
                EXPECT_NEAR(vec.x, normal.X(), 1e-9);
                EXPECT_NEAR(vec.y, normal.Y(), 1e-9);
                EXPECT_NEAR(vec.z, normal.Z(), 1e-9);
                const m3dAnnotationThreadSpecificationC threadSpec(f.threadSpec, 0);
                const gp_Cylinder moved = f.cylinder.Transformed(total);
                const vectorC3d<double> at = threadSpec.getAxisStartPoint(),
                                        dir = threadSpec.getAxisDirection();
                EXPECT_NEAR(at.x, moved.Location().X(), 1e-9);
                EXPECT_NEAR(at.y, moved.Location().Y(), 1e-9);
                EXPECT_NEAR(at.z, moved.Location().Z(), 1e-9);
                EXPECT_NEAR(dir.x, moved.Axis().Direction().X(), 1e-9);
                EXPECT_NEAR(dir.y, moved.Axis().Direction().Y(), 1e-9);
                EXPECT_NEAR(dir.z, moved.Axis().Direction().Z(), 1e-9);
                // Rigid motions and mirrors keep lengths, so the diameter must stay the same
                // through all steps.
                EXPECT_NEAR(threadSpec.getDiameter(), 2 * moved.Radius(), 1e-9);
            }
        }
        // Each annotation point lies on its face moved by the same motions.
        for (const CylindricalFaceS& f : faces) {
            const vectorC3d<double> p = metaObjPoint3dC(Find(f.annotation, "POINT3D"), 0).getValue();
            const TopoDS_Shape moved = BRepBuilderAPI_Transform(f.face, total, true).Shape();
            // The distance is to the bounded face, not to its endless cylinder, so a point that
            // slid off along the axis fails too.
            BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(gp_Pnt(p.x, p.y, p.z)).Vertex(),
                                                moved);
            ASSERT_TRUE(distance.IsDone());
            EXPECT_LT(distance.Value(), 1e-9);
        }
    }
}

} // namespace
