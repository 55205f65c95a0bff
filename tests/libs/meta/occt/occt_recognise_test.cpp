// Pattern detection and loop assembly on real parts: the hole axes of occt-misc's parts through
// circular and linear detection, every found pattern checked point by point; the edges of their
// planar one-loop faces, shuffled and reversed, assembled into the face's outline again.
#include "tests/libs/meta/model_fixture.h"
#include "tests/support/occt_features.h"

#include "libs/meta/features/patterndetect.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;
using wq5test::Num;

const std::filesystem::path kData = "/usr/share/opencascade/data";

// occt-misc's parts (solids of machined parts; the furniture and terrain models hold no holes).
const char* const kParts[] = {"occ/Pump_TopCover.brep", "occ/Pump_Nut.brep",        "occ/CrankArm.brep",
                              "occ/Motor-c.brep",       "occ/Axis_of_bearing.brep", "occ/Top.brep",
                              "occ/Bottom.brep",        "occ/bottle.brep",          "occ/hammer.brep",
                              "iges/bearing.iges",      "step/linkrods.step",       "step/screw.step"};

TopoDS_Shape ReadShape(const std::filesystem::path& file) {
    TopoDS_Shape shape;
    if (file.extension() == ".step") {
        STEPControl_Reader reader;
        if (reader.ReadFile(file.string().c_str()) != IFSelect_RetDone) return shape;
        reader.TransferRoots();
        return reader.OneShape();
    }
    if (file.extension() == ".iges") {
        IGESControl_Reader reader;
        if (reader.ReadFile(file.string().c_str()) != IFSelect_RetDone) return shape;
        reader.TransferRoots();
        return reader.OneShape();
    }
    BRep_Builder builder;
    BRepTools::Read(shape, file.string().c_str(), builder);
    return shape;
}

struct Hole {
    gp_Ax1 axis;
    double radius = 0;
    double from = 0, to = 0; // the face's ends along the axis
};

// The cylindrical faces whose material lies outside the cylinder: the part's holes.
std::vector<Hole> Holes(const TopoDS_Shape& shape) {
    std::vector<Hole> holes;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        const TopoDS_Face face = TopoDS::Face(e.Current());
        const BRepAdaptor_Surface s(face);
        if (s.GetType() != GeomAbs_Cylinder) continue;
        const gp_Cylinder c = s.Cylinder();
        const double u = 0.5 * (s.FirstUParameter() + s.LastUParameter()),
                     v = 0.5 * (s.FirstVParameter() + s.LastVParameter());
        gp_Pnt p;
        gp_Vec du, dv;
        s.D1(u, v, p, du, dv);
        gp_Vec normal = du.Crossed(dv);
        if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
        const gp_Vec axis(c.Axis().Direction());
        gp_Vec radial(c.Location(), p);
        radial -= axis * radial.Dot(axis);
        if (normal.Dot(radial) >= 0) continue;
        const double at = gp_Vec(c.Location().XYZ()).Dot(axis);
        holes.push_back({c.Axis(), c.Radius(), at + s.FirstVParameter(), at + s.LastVParameter()});
    }
    return holes;
}

// Holes of one radius on parallel axes, as points of the plane through the origin across them (one
// point per axis: a hole of several faces counts once).
struct HoleGroup {
    gp_Dir direction;
    double radius = 0;
    std::vector<gp_Ax1> axes;
    double from = 0, to = 0;
};

bool SameLevel(const HoleGroup& g, const Hole& h) {
    const double sign = g.direction.Dot(h.axis.Direction()) > 0 ? 1 : -1;
    double a = sign * h.from, b = sign * h.to;
    if (a > b) std::swap(a, b);
    return std::fabs(a - g.from) < 1e-6 * (1 + std::fabs(a)) &&
           std::fabs(b - g.to) < 1e-6 * (1 + std::fabs(b));
}

std::vector<HoleGroup> GroupHoles(const std::vector<Hole>& holes, bool byLevel) {
    std::vector<HoleGroup> groups;
    for (const Hole& h : holes) {
        HoleGroup* group = nullptr;
        for (HoleGroup& g : groups)
            if (g.direction.IsParallel(h.axis.Direction(), 1e-9) &&
                std::fabs(g.radius - h.radius) <= 1e-6 * (1 + h.radius) && (!byLevel || SameLevel(g, h)))
                group = &g;
        if (!group) {
            groups.push_back(
                {h.axis.Direction(), h.radius, {}, std::fmin(h.from, h.to), std::fmax(h.from, h.to)});
            group = &groups.back();
        }
        const bool known = std::any_of(group->axes.begin(), group->axes.end(), [&](const gp_Ax1& a) {
            return gp_Lin(a).Distance(h.axis.Location()) <= 1e-6;
        });
        if (!known) group->axes.push_back(h.axis);
    }
    return groups;
}

struct PartResult {
    int holes = 0, groups = 0, tried = 0, circles = 0, grids = 0;
    std::string found;
};

class OcctRecogniseTest : public ModelTest {
public:
    // The group as a pattern: the sketch on the plane through the origin across the axes, the first
    // hole's axis point (anywhere along it) as the base feature's position, the others as sketch
    // points in the plane's coordinates.
    m3dFeatPatternC Pattern(const HoleGroup& g, const gp_Ax3& frame) {
        const gp_Dir x = frame.XDirection(), y = frame.YDirection(), n = x.Crossed(y);
        const gp_Pnt o = frame.Location();
        std::string points;
        for (size_t i = 1; i < g.axes.size(); ++i) {
            const gp_Vec d(o, g.axes[i].Location());
            points += "POINT{" + Num(d.Dot(gp_Vec(x))) + " " + Num(d.Dot(gp_Vec(y))) + "} ";
        }
        const gp_Pnt base = g.axes[0].Location();
        return m3dFeatPatternC(Doc("FEATPATTERN{FPBASEFEAT{NAME{\"H\"} POINT3D{" + Num(base.X()) + " " +
                                   Num(base.Y()) + " " + Num(base.Z()) + "}} FPSKETCH{MAT{" + Num(x.X()) +
                                   " " + Num(x.Y()) + " " + Num(x.Z()) + " 0.0 " + Num(y.X()) + " " +
                                   Num(y.Y()) + " " + Num(y.Z()) + " 0.0 " + Num(n.X()) + " " + Num(n.Y()) +
                                   " " + Num(n.Z()) + " 0.0 " + Num(o.X()) + " " + Num(o.Y()) + " " +
                                   Num(o.Z()) + " 1.0} FPSKETCHPOINTS{" + points + "}}}"),
                               0);
    }
};

vectorC2d<double> Rotated(const vectorC2d<double>& v, double degrees) {
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The detectors compare ratios within 1e-6, so a pattern holds its points within 1e-6 of its size
// (at least 1e-6).
double Allowed(const std::vector<vectorC2d<double>>& points) {
    double size = 1;
    for (const vectorC2d<double>& p : points)
        size = std::fmax(size, length(p - points.front()));
    return 1e-6 * size;
}

// Every point on the circle at its multiple of the step from the first, the multiples within the
// count and the count's steps within one turn. The result is the largest distance of a point from
// its place.
double CheckCircle(const featPatternGeomCircleC& circle) {
    std::vector<int32_t> indices;
    EXPECT_TRUE(circle.getInstanceIndices(indices));
    const int32_t count = circle.getInstanceCount();
    EXPECT_GE(count, static_cast<int32_t>(circle.points.size()));
    EXPECT_LE(count * circle.step, 360 + 1e-6);
    std::vector<int32_t> mine;
    double worst = 0;
    const vectorC2d<double> first = circle.points.front() - circle.center;
    for (const vectorC2d<double>& p : circle.points) {
        const vectorC2d<double> q = p - circle.center;
        worst = std::fmax(worst, std::fabs(length(q) - circle.radius));
        double angle = std::atan2(first.x * q.y - first.y * q.x, first.x * q.x + first.y * q.y) * 180 / M_PI;
        if (angle < 0) angle += 360;
        if (!circle.counterClockwise) angle = 360 - angle;
        const int32_t k = static_cast<int32_t>(std::lround(angle / circle.step)) % std::max(count, 1);
        mine.push_back(k);
        EXPECT_LT(k, count);
        const vectorC2d<double> expected =
            Rotated(first, (circle.counterClockwise ? 1 : -1) * k * circle.step);
        worst = std::fmax(worst, length(expected - q));
    }
    std::sort(mine.begin(), mine.end());
    EXPECT_EQ(mine, indices);
    return worst;
}

// Every point at O + i spacing1 direction1 + k spacing2 direction2 with i and k within the counts;
// the result as above.
double CheckGrid(const featPatternGeomLinearC& grid) {
    const vectorC2d<double> o = grid.points.front(), d1 = grid.direction1, d2 = grid.direction2;
    const double det = d1.x * d2.y - d1.y * d2.x;
    EXPECT_GT(std::fabs(det), 1e-9);
    double worst = 0;
    for (const vectorC2d<double>& p : grid.points) {
        const vectorC2d<double> q = p - o;
        const double a = (q.x * d2.y - q.y * d2.x) / det, b = (d1.x * q.y - d1.y * q.x) / det;
        const long i = grid.spacing1 > 0 ? std::lround(a / grid.spacing1) : 0;
        const long k = grid.spacing2 > 0 ? std::lround(b / grid.spacing2) : 0;
        EXPECT_GE(i, 0);
        EXPECT_GE(k, 0);
        EXPECT_LT(i, grid.count1);
        EXPECT_LT(k, grid.count2);
        const vectorC2d<double> expected =
            d1 * (static_cast<double>(i) * grid.spacing1) + d2 * (static_cast<double>(k) * grid.spacing2);
        worst = std::fmax(worst, length(expected - q));
    }
    return worst;
}

// Grouped by axis direction and radius, and again also by the plane of the hole's ends: every group
// of two or more through both detectors, every pattern found checked point by point.
TEST_F(OcctRecogniseTest, HoleAxesOfRealParts) {
    PartResult total;
    for (const char* file : kParts) {
        SCOPED_TRACE(file);
        if (!std::filesystem::exists(kData / file))
            GTEST_SKIP() << kData / file << " is missing: occt-misc installs it";
        const TopoDS_Shape shape = ReadShape(kData / file);
        ASSERT_FALSE(shape.IsNull());
        const std::vector<Hole> holes = Holes(shape);
        total.holes += static_cast<int>(holes.size());
        for (bool byLevel : {false, true}) {
            SCOPED_TRACE(byLevel ? "by plane" : "by direction");
            const std::vector<HoleGroup> groups = GroupHoles(holes, byLevel);
            PartResult r;
            r.groups = static_cast<int>(groups.size());
            for (const HoleGroup& g : groups) {
                if (g.axes.size() < 2) continue;
                ++r.tried;
                const m3dFeatPatternC pattern = Pattern(g, gp_Ax3(gp_Pnt(0, 0, 0), g.direction));
                featPatternGeomCircleC circle(pattern, 1, 0.5);
                ASSERT_EQ(circle.points.size(), g.axes.size());
                char line[160];
                if (circle.detect()) {
                    ++r.circles;
                    const double worst = CheckCircle(circle);
                    EXPECT_LE(worst, Allowed(circle.points));
                    std::snprintf(line, sizeof line, " [circle r %g: %zu holes, step %g, count %d, off %.1e]",
                                  g.radius, circle.points.size(), circle.step, circle.getInstanceCount(),
                                  worst);
                    r.found += line;
                }
                featPatternGeomLinearC grid(pattern, 1);
                if (grid.detect()) {
                    ++r.grids;
                    const double worst = CheckGrid(grid);
                    EXPECT_LE(worst, Allowed(grid.points));
                    std::snprintf(line, sizeof line, " [grid r %g: %zu holes, %d x %d at %g, %g, off %.1e]",
                                  g.radius, grid.points.size(), grid.count1, grid.count2, grid.spacing1,
                                  grid.spacing2, worst);
                    r.found += line;
                }
            }
            std::printf("%s %s: %zu holes, %d groups (%d of two or more), %d circular, %d linear%s\n", file,
                        byLevel ? "by plane" : "by direction", holes.size(), r.groups, r.tried, r.circles,
                        r.grids, r.found.c_str());
            total.tried += r.tried;
            total.circles += r.circles;
            total.grids += r.grids;
        }
    }
    std::printf("all: %d holes, %d groups of two or more, %d circular, %d linear\n", total.holes, total.tried,
                total.circles, total.grids);
    EXPECT_GT(total.holes, 150);
    EXPECT_GT(total.circles, 0);
    EXPECT_GT(total.grids, 20);
}

// The edges of every planar face with one boundary loop whose edges are lines and arcs, put into a
// loop as loose shapes in a seeded order, some reversed: assembled, they run end to start around one
// closed loop whose face has the original face's area.
TEST_F(OcctRecogniseTest, LoopsAssembledFromTheEdgesOfRealFaces) {
    std::mt19937_64 random(19120);
    int faces = 0, shuffles = 0;
    for (const char* file : kParts) {
        SCOPED_TRACE(file);
        if (!std::filesystem::exists(kData / file))
            GTEST_SKIP() << kData / file << " is missing: occt-misc installs it";
        const TopoDS_Shape shape = ReadShape(kData / file);
        ASSERT_FALSE(shape.IsNull());
        int partFaces = 0;
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
            const TopoDS_Face face = TopoDS::Face(e.Current());
            int wires = 0;
            for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next())
                ++wires;
            if (wires != 1) continue;
            std::string text;
            try {
                text = wq5test::FaceSketchText(face, false);
            } catch (const Standard_Failure& f) {
                ADD_FAILURE() << "face text: " << f.GetMessageString();
                continue;
            }
            if (text.empty()) continue;
            GProp_GProps original;
            BRepGProp::SurfaceProperties(face, original, 1e-13);
            const double area = std::fabs(original.Mass());
            if (area < 1e-6) continue;
            const m3dSketchC sketch(Doc(text), 0);
            const m3dLoopC loop = sketch.getLoop(0);
            std::vector<std::string> shapes;
            for (int32_t i = 0; i < loop.getChildCount(); ++i)
                shapes.push_back(Text(loop.findChildByNumber(i)));
            ++faces;
            ++partFaces;
            for (int k = 0; k < 5; ++k) {
                SCOPED_TRACE("face " + std::to_string(partFaces) + " shuffle " + std::to_string(k));
                ++shuffles;
                std::shuffle(shapes.begin(), shapes.end(), random);
                std::string loose = "LOOP{";
                for (const std::string& s : shapes)
                    loose += s + " ";
                const m3dLoopC assembled(Doc(loose + "}"), 0);
                for (int32_t i = 0; i < assembled.getChildCount(); ++i)
                    if (random() % 2) mBaseShape2dC(assembled.findChildByNumber(i), 0).reverse();
                EXPECT_EQ(assembled.assembleLoop(), 1);
                const int32_t n = assembled.getChildCount();
                bool closed = true;
                for (int32_t i = 0; i < n && n > 1; ++i) {
                    vectorC2d<double> s0, e0, s1, e1;
                    mBaseShape2dC(assembled.findChildByNumber(i), 0).getEndPoints(s0, e0);
                    mBaseShape2dC(assembled.findChildByNumber((i + 1) % n), 0).getEndPoints(s1, e1);
                    closed = closed && std::fabs(e0.x - s1.x) <= 1e-8 && std::fabs(e0.y - s1.y) <= 1e-8;
                }
                EXPECT_TRUE(closed) << Text(assembled.getNode()).substr(0, 2000);
                if (!closed) continue;
                TopoDS_Face rebuilt;
                try {
                    rebuilt = wq5test::LoopFace(assembled, sketch.getMatrix());
                } catch (const Standard_Failure& f) {
                    ADD_FAILURE() << f.DynamicType()->Name() << " " << f.GetMessageString();
                    continue;
                }
                ASSERT_FALSE(rebuilt.IsNull()) << Text(assembled.getNode()).substr(0, 2000);
                GProp_GProps props;
                BRepGProp::SurfaceProperties(rebuilt, props, 1e-13);
                EXPECT_LT(std::fabs(std::fabs(props.Mass()) - area), 1e-9 * area);
            }
        }
        std::printf("%s: %d planar one-loop faces of lines and arcs\n", file, partFaces);
    }
    EXPECT_GT(faces, 100);
    std::printf("all: %d faces, %d shuffles\n", faces, shuffles);
}

} // namespace
