// Pattern detection and loop assembly on real parts, mirror features against Open CASCADE: the hole
// axes of occt-misc's parts through circular and linear detection, every found pattern checked point
// by point; the edges of their planar one-loop faces, shuffled and reversed, assembled into the
// face's outline again; mirrored bodies (seeded parts and the part_mirror sample) against the
// gp_Trsf mirror images of their bases.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/plugin/meta/occt/occt_helpers.h"
#include "tests/support/occt_features.h"

#include "plugin/meta/features/mirror.h"
#include "plugin/meta/features/patterndetect.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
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

// The parts by file; empty when occt-misc is not installed.
std::vector<std::pair<const char*, TopoDS_Shape>> RealParts() {
    std::vector<std::pair<const char*, TopoDS_Shape>> parts;
    for (const char* file : kParts) {
        if (!std::filesystem::exists(kData / file)) return {};
        parts.emplace_back(file, wq5test::ReadShapeFile(kData / file));
    }
    return parts;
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
    const auto parts = RealParts();
    if (parts.empty()) GTEST_SKIP() << "occt-misc is not installed";
    for (const auto& [file, shape] : parts) {
        SCOPED_TRACE(file);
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
    const auto parts = RealParts();
    if (parts.empty()) GTEST_SKIP() << "occt-misc is not installed";
    for (const auto& [file, shape] : parts) {
        SCOPED_TRACE(file);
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
            const double area = wq5test::FaceArea(face);
            if (text.empty() || area < 1e-6) continue;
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
                EXPECT_LT(std::fabs(wq5test::FaceArea(rebuilt) - area), 1e-9 * area);
            }
        }
        std::printf("%s: %d planar one-loop faces of lines and arcs\n", file, partFaces);
    }
    EXPECT_GT(faces, 100);
    std::printf("all: %d faces, %d shuffles\n", faces, shuffles);
}

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return std::fabs(props.Mass());
}

// The volume of what lies in one solid and not in the other.
double SymmetricDifference(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    return Volume(BRepAlgoAPI_Cut(a, b).Shape()) + Volume(BRepAlgoAPI_Cut(b, a).Shape());
}

std::string MatText(const gp_Ax3& f) {
    const gp_Dir x = f.XDirection(), y = f.YDirection(), n = x.Crossed(y);
    const gp_Pnt o = f.Location();
    return "MAT{" + Num(x.X()) + " " + Num(x.Y()) + " " + Num(x.Z()) + " 0.0 " + Num(y.X()) + " " +
           Num(y.Y()) + " " + Num(y.Z()) + " 0.0 " + Num(n.X()) + " " + Num(n.Y()) + " " + Num(n.Z()) +
           " 0.0 " + Num(o.X()) + " " + Num(o.Y()) + " " + Num(o.Z()) + " 1.0}";
}

std::string Line(double x0, double y0, double x1, double y1) {
    return "LINE{POINT{" + Num(x0) + " " + Num(y0) + "} POINT{" + Num(x1) + " " + Num(y1) + "}} ";
}

std::string Arc(double x0, double y0, double xm, double ym, double x1, double y1) {
    return "ARC{POINT{" + Num(x0) + " " + Num(y0) + "} POINT{" + Num(xm) + " " + Num(ym) + "} POINT{" +
           Num(x1) + " " + Num(y1) + "}} ";
}

metaTreePtrT Item(metaTreePtrT items, const std::string& name) {
    const metaObjectC list(items, 0);
    for (int32_t i = 0; i < list.getChildCount(); ++i) {
        const metaObjectC child(list.findChildByNumber(i), 0);
        if (child.hasChild("NAME") && child.getNameValue().toUtf8() == name) return child.getNode();
    }
    return nullptr;
}

// The mirrored copy of each base feature, built by occt_features, against the mirror image of the
// base's solid about the mirror plane (origin and normal of its MAT).
void CheckMirrored(metaTreePtrT items, const std::vector<std::string>& bases, const std::string& suffix,
                   const gp_Ax2& plane, int& checked) {
    gp_Trsf mirror;
    mirror.SetMirror(plane);
    for (const std::string& name : bases) {
        SCOPED_TRACE(name);
        metaTreePtrT base = Item(items, name), copy = Item(items, name + suffix);
        ASSERT_NE(base, nullptr);
        ASSERT_NE(copy, nullptr);
        const TopoDS_Shape original = wq5test::BodySolid(m3dFeatGenC(base, 0));
        const TopoDS_Shape mirrored = wq5test::BodySolid(m3dFeatGenC(copy, 0));
        ASSERT_FALSE(original.IsNull());
        ASSERT_FALSE(mirrored.IsNull());
        const TopoDS_Shape expected = BRepBuilderAPI_Transform(original, mirror, true).Shape();
        const double v = Volume(original);
        ASSERT_GT(v, 0);
        EXPECT_LT(std::fabs(Volume(mirrored) - v), 1e-9 * v);
        EXPECT_LT(SymmetricDifference(mirrored, expected), 1e-9 * v);
        ++checked;
    }
}

class OcctMirrorTest : public ModelTest {};

// Seeded parts: a mirror plane anywhere; an extruded circle on a datum plane, a cut of a slot (lines
// and arcs) on a face, full and partial revolutions of a polygon, each way round and in every
// extrusion mode.
TEST_F(OcctMirrorTest, MirroredBodiesOfSeededParts) {
    std::mt19937_64 random(19121);
    std::uniform_real_distribution<double> u(-20, 20), size(1, 8), unit(0, 1);
    int checked = 0;
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE(k);
        const gp_Ax3 plane(gp_Pnt(u(random), u(random), u(random)), wq5test::RandomDirection(random),
                           wq5test::RandomDirection(random));
        const auto frame = [&] {
            return gp_Ax3(gp_Pnt(u(random), u(random), u(random)), wq5test::RandomDirection(random),
                          wq5test::RandomDirection(random));
        };
        const auto param = [&](double extent, int mode) {
            return "PARAM{" + Num(extent) + (mode == 1 ? " 1.0" : " 0.0") + (mode == 2 ? " 1.0}" : " 0.0}");
        };
        const int mode = k % 3;
        // The circle on datum plane Q.
        const gp_Ax3 q = frame();
        std::string items = "PLANE{NAME{\"M\"} " + MatText(plane) + "} PLANE{NAME{\"Q\"} " + MatText(q) +
                            "} SKETCH{NAME{\"SC\"} SKETCHON{PLANE{\"Q\"}} " + MatText(q) +
                            " LOOP{CIRCLE{POINT{" + Num(u(random) / 4) + " " + Num(u(random) / 4) + "} RAD{" +
                            Num(size(random)) + "}}}} BASE{NAME{\"Disc\"} TYP{EXTRUDE} USED{\"SC\"} " +
                            param(size(random), mode) + "} ";
        // The slot on a face.
        const gp_Ax3 f = frame();
        const double l = size(random), r = size(random) / 2, cx = u(random) / 4, cy = u(random) / 4;
        const double h = r * std::sqrt(0.5);
        items +=
            "SKETCH{NAME{\"SS\"} SKETCHON{FACE{POINT3D{" + Num(f.Location().X()) + " " +
            Num(f.Location().Y()) + " " + Num(f.Location().Z()) + "} VEC3D{" + Num(f.Direction().X()) + " " +
            Num(f.Direction().Y()) + " " + Num(f.Direction().Z()) + "}}} " + MatText(f) + " LOOP{" +
            Line(cx, cy - r, cx + l, cy - r) + Arc(cx + l, cy - r, cx + l + h, cy - h, cx + l, cy + r) +
            Line(cx + l, cy + r, cx, cy + r) + Arc(cx, cy + r, cx - h, cy + h, cx, cy - r) +
            "}} CUT{NAME{\"Slot\"} TYP{EXTRUDE} USED{\"SS\"} " + param(size(random), (mode + 1) % 3) + "} ";
        // Revolutions of a polygon right of the centre line x = c: all round and part way.
        for (const char* name : {"Ring", "Sector"}) {
            const gp_Ax3 g = frame();
            const double c = u(random) / 4;
            std::string polygon;
            const int corners = 3 + static_cast<int>(unit(random) * 4);
            std::vector<std::pair<double, double>> p;
            for (int i = 0; i < corners; ++i) {
                const double a = 2 * M_PI * i / corners;
                p.emplace_back(c + 6 + 4 * std::cos(a) * (0.5 + 0.5 * unit(random)), 4 * std::sin(a));
            }
            for (int i = 0; i < corners; ++i)
                polygon +=
                    Line(p[i].first, p[i].second, p[(i + 1) % corners].first, p[(i + 1) % corners].second);
            const double angle = name[0] == 'R' ? 360.0 : 30 + 270 * unit(random);
            const std::string sketch = std::string("SR") + name[0];
            items += "SKETCH{NAME{\"" + sketch + "\"} " + MatText(g) + " LOOP{" + polygon +
                     "} CENTER{POINT{" + Num(c) + " 0.0} POINT{" + Num(c) + " 1.0}}} BASE{NAME{\"" + name +
                     "\"} TYP{ROTATE} USED{\"" + sketch + "\"} " + param(angle, (k / 3) % 2) + "} ";
        }
        items += "MIRROR{NAME{\"X\"} MIRRORPLANENAME{\"M\"} FPBASEFEATS{FPBASEFEAT{NAME{\"Disc\"}} "
                 "FPBASEFEAT{NAME{\"Slot\"}} FPBASEFEAT{NAME{\"Ring\"}} FPBASEFEAT{NAME{\"Sector\"}}}}";
        metaTreePtrT list = Find(Doc("PART{ITEMS{" + items + "}}"), "ITEMS");
        const int32_t count = metaObjectC(list, 0).getChildCount();
        ASSERT_TRUE(m3dFeatGenC(Child(list, count - 1), 0).mirrorFeatures());
        const gp_Dir n = plane.XDirection().Crossed(plane.YDirection());
        CheckMirrored(list, {"Disc", "Slot", "Ring", "Sector"}, "_MIOP" + std::to_string(count),
                      gp_Ax2(plane.Location(), n), checked);
    }
    EXPECT_EQ(checked, 96);
}

// The sample: mirrors about z = 0 and z = 5 (a sketch on a face among them), one naming a missing
// base feature, which changes nothing.
TEST_F(OcctMirrorTest, ThePartMirrorSample) {
    std::ifstream file(std::filesystem::path(WQ5_SAMPLES_DIR) / "meta" / "part_mirror.mtt");
    std::stringstream text;
    text << file.rdbuf();
    metaTreePtrT part = Doc(text.str());
    ASSERT_NE(part, nullptr);
    metaTreePtrT items = Find(part, "ITEMS");
    struct Mirror {
        const char* name;
        bool ok;
        const char* suffix;
        std::vector<std::string> bases;
        double z;
        int planes; // mirrored sketch planes
    } mirrors[] = {{"M0", true, "_MIOP12", {"Body", "Boss"}, 0.0, 2},
                   {"M5", true, "_MIOP17", {"Hole"}, 5.0, 0},
                   {"MX", false, "", {}, 0.0, 0}};
    const auto planes = [&] {
        const std::vector<std::string> names = ChildNames(items);
        return std::count_if(names.begin(), names.end(),
                             [](const std::string& n) { return n.rfind("PLANE:", 0) == 0; });
    };
    int checked = 0;
    for (const Mirror& m : mirrors) {
        SCOPED_TRACE(m.name);
        const std::string before = Text(items);
        const auto planesBefore = planes();
        m3dFeatGenC mirror(Item(items, m.name), 0);
        ASSERT_NE(mirror.getNode(), nullptr);
        ASSERT_EQ(mirror.mirrorFeatures(), m.ok);
        if (!m.ok) {
            EXPECT_EQ(Text(items), before);
            continue;
        }
        EXPECT_EQ(Item(items, m.name), nullptr);
        EXPECT_EQ(planes() - planesBefore, m.planes);
        CheckMirrored(items, m.bases, m.suffix, gp_Ax2(gp_Pnt(0, 0, m.z), gp_Dir(0, 0, 1)), checked);
    }
    EXPECT_EQ(checked, 3);
    // The sketch on a face keeps its face placement.
    EXPECT_TRUE(metaObjectC(Find(Item(items, "SF_MIOP17"), "SKETCHON"), 0).hasChild("FACE"));
    EXPECT_EQ(ChildNames(items).size(), 18u);
}

} // namespace
