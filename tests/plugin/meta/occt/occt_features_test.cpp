// The feature model against Open CASCADE: the planar faces of real parts as sketches (merged, and
// carried through seeded transforms, mirrors among them), datum planes against gp_Ax3 under gp_Trsf,
// and axis records against the solids of extruded circles and revolved polygons.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/plugin/meta/occt/occt_helpers.h"
#include "tests/support/occt_features.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/features/plane.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

namespace {

using wq5test::ModelTest;
using wq5test::RandomDirection;
using wq5test::RandomRigid;
using wq5test::RowMatrix;

// Runs the same geometry through the feature model and through Open CASCADE and compares the
// numbers. Sketches and solids go in as document text, datum planes as a matrix, and the results
// are read back from the nodes that the model's methods changed. Matrices hold the axes in rows 0
// to 2 and the origin in row 3, so elements 8 to 10 are a plane's normal and 12 to 14 its origin.
// Each test draws from one generator with a fixed seed, so adding or removing a draw changes all
// the cases after it.
class OcctFeaturesTest : public ModelTest {};

// Measured against b, the reference value, so the arguments are not interchangeable. The floor
// keeps 0 against 0 at 0 instead of NaN, while any sizeable a against 0 becomes huge and fails the
// check.
double Relative(double a, double b) {
    return std::fabs(a - b) / std::fmax(std::fabs(b), 1e-300);
}

TEST_F(OcctFeaturesTest, PlanarFacesOfRealPartsAsSketches) {
    const std::filesystem::path data = "/usr/share/opencascade/data/occ";
    std::mt19937_64 random(19105);
    int faces = 0, merged = 0, unbuilt = 0;
    for (const char* file : {"bottle.brep", "Pump_Nut.brep", "Pump_TopCover.brep", "CrankArm.brep",
                             "Axis_of_bearing.brep", "Ball.brep", "Top.brep", "Bottom.brep"}) {
        SCOPED_TRACE(file);
        TopoDS_Shape shape;
        BRep_Builder builder;
        ASSERT_TRUE(BRepTools::Read(shape, (data / file).string().c_str(), builder))
            << "occt-misc installs it";
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
            const TopoDS_Face face = TopoDS::Face(e.Current());
            std::string text;
            // An Open CASCADE exception counts as a failure of this one face, and the loop goes on
            // with the next.
            try {
                text = wq5test::FaceSketchText(face, true);
            } catch (const Standard_Failure& f) {
                ADD_FAILURE() << "face text: " << f.GetMessageString() << " " << f.DynamicType()->Name();
                continue;
            }
            if (text.empty()) continue;
            GProp_GProps original;
            BRepGProp::SurfaceProperties(face, original, 1e-13);
            const double area = std::fabs(original.Mass());
            // The area is the divisor of the relative checks below, so faces of almost no area are
            // left out and enter none of the counters.
            if (area < 1e-6) continue;
            metaTreePtrT node = Doc(text);
            ASSERT_NE(node, nullptr);
            try {
                m3dSketchC sketch(node, 0);
                const int32_t before = sketch.getShapeCount();
                sketch.mergeCollinearLines();
                // Merging lowers the shape count: a rectangle that arrives as eight half lines
                // ends as four and adds 4 here. The surface below is built from the merged sketch,
                // so a wrong merge shows in its area or centroid.
                merged += before - sketch.getShapeCount();
                double rebuiltArea = 0;
                gp_Pnt rebuiltCentroid;
                if (!wq5test::SketchSurface(sketch, rebuiltArea, rebuiltCentroid)) {
                    // The run continues so that the other faces are still checked; the expectation
                    // of 0 after the loops turns any such face into a failure.
                    ++unbuilt;
                    continue;
                }
                ++faces;
                EXPECT_LT(Relative(rebuiltArea, area), 1e-9) << "face " << faces;
                const gp_Pnt centroid = original.CentreOfMass();
                const gp_Dir normal(sketch.getMatrix()[8], sketch.getMatrix()[9], sketch.getMatrix()[10]);
                // The tolerance grows with the square root of the area, which is a length: an area
                // of 10000 allows 1e-9 * 101.
                EXPECT_LT(rebuiltCentroid.Distance(centroid), 1e-9 * (1 + std::sqrt(area)));

                // 20 seeded motions, every other one a mirror: the sketch lands on the moved face.
                for (int k = 0; k < 20; ++k) {
                    const gp_Trsf t = RandomRigid(random, k % 2 == 1);
                    // Every motion starts from a fresh copy parsed from the text, so the motions
                    // do not add up and each can be compared with the unmoved centroid and normal.
                    metaTreePtrT copy = Doc(Text(node));
                    m3dSketchC moved(copy, 0);
                    ASSERT_EQ(moved.transform(RowMatrix(t)), 1);
                    // A mirror alone would turn the determinant negative. The sketch has to keep a
                    // right-handed frame, and as the normal is checked below to be the plain image
                    // of the old one, the change of hand must be taken up within the plane.
                    EXPECT_GT(rotationDeterminant(moved.getMatrix().m), 0.0);
                    double afterArea = 0;
                    gp_Pnt afterCentroid;
                    ASSERT_TRUE(wq5test::SketchSurface(moved, afterArea, afterCentroid));
                    EXPECT_LT(Relative(afterArea, area), 1e-9);
                    EXPECT_LT(afterCentroid.Distance(centroid.Transformed(t)), 1e-9 * (1 + std::sqrt(area)));
                    const matrixC4x4<double> m = moved.getMatrix();
                    const gp_Dir expected = normal.Transformed(t);
                    // The row is compared without normalising it, so this also checks that the
                    // normal still has length 1.
                    EXPECT_LT(gp_Vec(m[8], m[9], m[10]).Subtracted(gp_Vec(expected)).Magnitude(), 1e-9);
                }
            } catch (const Standard_Failure& f) {
                ADD_FAILURE() << f.DynamicType()->Name() << " " << f.GetMessageString() << " "
                              << text.substr(0, 600);
            }
        }
    }
    // These totals keep the test from passing when faces are merely skipped.
    EXPECT_GT(faces, 50);
    EXPECT_EQ(unbuilt, 0);
    EXPECT_GT(merged, 50); // every line came in two pieces
}

TEST_F(OcctFeaturesTest, DatumPlanesFollowTheirFrames) {
    std::mt19937_64 random(19107);
    std::uniform_real_distribution<double> u(-20, 20);
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        // The first direction is the normal; the second only guides the x axis, which gp_Ax3 makes
        // perpendicular to the normal.
        const gp_Ax3 frame(gp_Pnt(u(random), u(random), u(random)), RandomDirection(random),
                           RandomDirection(random));
        const gp_Dir x = frame.XDirection(), y = frame.YDirection(), n = frame.Direction();
        matrixC4x4<double> mat;
        const double rows[4][3] = {{x.X(), x.Y(), x.Z()},
                                   {y.X(), y.Y(), y.Z()},
                                   {n.X(), n.Y(), n.Z()},
                                   {frame.Location().X(), frame.Location().Y(), frame.Location().Z()}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                mat[4 * r + c] = rows[r][c];
        const m3dAbsPlaneC plane = m3dAbsPlaneC::create(mzComStringC("P"), mat, 1);
        const bool mirror = k % 2 == 1;
        const gp_Trsf t = RandomRigid(random, mirror);
        // The view works on the plane's own node, so the transform made through it is what
        // plane.getMatrix() reads below.
        m3dPlaneC view(plane.getNode(), 0);
        ASSERT_EQ(view.transform(RowMatrix(t)), 1);
        const gp_Ax3 moved = frame.Transformed(t);
        const matrixC4x4<double> m = plane.getMatrix();
        // Sum of the absolute differences between a matrix row and sign times v; a sign of -1 asks
        // for the opposite vector.
        const auto near = [](const double* row, const gp_XYZ& v, double sign) {
            return std::fabs(row[0] - sign * v.X()) + std::fabs(row[1] - sign * v.Y()) +
                   std::fabs(row[2] - sign * v.Z());
        };
        EXPECT_LT(near(&m[12], moved.Location().XYZ(), 1), 1e-9);
        EXPECT_LT(near(&m[0], moved.XDirection().XYZ(), 1), 1e-9);
        EXPECT_LT(near(&m[8], moved.Direction().XYZ(), 1), 1e-9);
        // gp_Ax3 mirrors all three axes and becomes left-handed, while the plane's matrix stays
        // right-handed. With origin, x and normal following the mirror, y has to be the opposite
        // of the mirrored y.
        EXPECT_LT(near(&m[4], moved.YDirection().XYZ(), mirror ? -1 : 1), 1e-9);
        EXPECT_GT(rotationDeterminant(m.m), 0.0);
    }
}

TEST_F(OcctFeaturesTest, AxisRecordsLieOnTheSolidsAxes) {
    std::mt19937_64 random(19109);
    std::uniform_real_distribution<double> u(-30, 30), size(0.5, 10), unit(0, 1);
    for (int k = 0; k < 100; ++k) {
        SCOPED_TRACE(k);
        // A random right-handed placement.
        const gp_Ax3 frame(gp_Pnt(u(random), u(random), u(random)), RandomDirection(random),
                           RandomDirection(random));
        const gp_Dir x = frame.XDirection(), y = frame.YDirection(), n = x.Crossed(y);
        char mat[512];
        std::snprintf(
            mat, sizeof mat,
            "MAT{%.17g %.17g %.17g 0.0 %.17g %.17g %.17g 0.0 %.17g %.17g %.17g 0.0 %.17g %.17g %.17g 1.0}",
            x.X(), x.Y(), x.Z(), y.X(), y.Y(), y.Z(), n.X(), n.Y(), n.Z(), frame.Location().X(),
            frame.Location().Y(), frame.Location().Z());
        std::string loops, feature;
        const bool extrude = k % 2 == 0;
        // Picks 0, 1 or 2; the remainder keeps the index in range should the product come out as
        // 3. Mode 0 leaves the last two PARAM values at 0.0, mode 1 sets the second and mode 2 the
        // third.
        const int mode = static_cast<int>(unit(random) * 3) % 3;
        char param[96];
        std::snprintf(param, sizeof param, "PARAM{%.17g %s %s}", extrude ? size(random) : 360.0,
                      mode == 1 ? "1.0" : "0.0", mode == 2 ? "1.0" : "0.0");
        if (extrude) {
            char circle[160];
            std::snprintf(circle, sizeof circle, "LOOP{CIRCLE{POINT{%.17g %.17g} RAD{%.17g}}}", u(random),
                          u(random), size(random));
            loops = circle;
            feature = std::string("BASE{NAME{\"F\"} TYP{EXTRUDE} USED{\"S\"} ") + param + "}";
        } else {
            // A polygon right of a centre line parallel to the sketch's y axis.
            const double c = u(random);
            std::string polygon = "LOOP{";
            const int corners = 3 + k % 5;
            std::vector<std::pair<double, double>> p;
            for (int i = 0; i < corners; ++i) {
                const double a = 6.283185307179586 * i / corners;
                // The x values stay between c + 4 and c + 20, so the polygon never touches the
                // centre line. The first corner has cosine 1 and lies at c + 16 or beyond.
                p.emplace_back(c + 12 + 8 * std::cos(a) * (0.5 + 0.5 * unit(random)), 8 * std::sin(a));
            }
            for (int i = 0; i < corners; ++i) {
                char line[160];
                const auto& s = p[i];
                // The remainder joins the last corner to the first and closes the loop.
                const auto& e = p[(i + 1) % corners];
                std::snprintf(line, sizeof line, "LINE{POINT{%.17g %.17g} POINT{%.17g %.17g}} ", s.first,
                              s.second, e.first, e.second);
                polygon += line;
            }
            char centre[128];
            std::snprintf(centre, sizeof centre, "} CENTER{POINT{%.17g 0.0} POINT{%.17g 1.0}}", c, c);
            loops = polygon + centre;
            feature = std::string("BASE{NAME{\"F\"} TYP{ROTATE} USED{\"S\"} ") + param + "}";
        }
        metaTreePtrT items =
            Doc("ITEMS{SKETCH{NAME{\"S\"} " + std::string(mat) + " " + loops + "} " + feature + "}");
        m3dFeatGenC body(Child(items, 1), 0);
        pageMemC<axisRecordS> records;
        ASSERT_EQ(body.collectItemRecords(records), 1u);
        gp_Ax1 axis;
        // For a revolved body the axis filled in here is the reference; for an extruded one it is
        // replaced below by that of the cylinder face.
        const TopoDS_Shape solid = wq5test::BodySolid(body, &axis);
        ASSERT_FALSE(solid.IsNull());
        if (extrude) {
            bool found = false;
            for (TopExp_Explorer e(solid, TopAbs_FACE); e.More() && !found; e.Next()) {
                const BRepAdaptor_Surface s(TopoDS::Face(e.Current()));
                if (s.GetType() == GeomAbs_Cylinder) axis = s.Cylinder().Axis(), found = true;
            }
            ASSERT_TRUE(found);
        }
        const gp_Lin line(axis);
        const axisRecordS& r = records[0];
        // gp_Lin is unbounded, so these two checks show that the record's ends lie on the axis,
        // not where along it.
        EXPECT_LT(line.Distance(gp_Pnt(r.start.x, r.start.y, r.start.z)), 1e-9);
        EXPECT_LT(line.Distance(gp_Pnt(r.end.x, r.end.y, r.end.z)), 1e-9);
        // The farthest vertex gives the radius: a point on the rim of the extruded circle, or the
        // outermost corner of the revolved polygon.
        double radius = 0;
        for (TopExp_Explorer e(solid, TopAbs_VERTEX); e.More(); e.Next())
            radius = std::fmax(radius, line.Distance(BRep_Tool::Pnt(TopoDS::Vertex(e.Current()))));
        EXPECT_LT(std::fabs(r.diameter - 2 * radius), 1e-9 * (1 + r.diameter));
    }
}

} // namespace
