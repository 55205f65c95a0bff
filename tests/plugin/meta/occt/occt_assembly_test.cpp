// Assemblies against Open CASCADE: the item records and the cosmetic-sketch frames an assembly
// collects from a part three levels down agree with the part's bodies (built by occt_features)
// located by the TopLoc_Location chain of the same placements; and the bodies of the assembly_mates
// sample, placed by getMemberPlacement, hold the records the sample's assembly collects.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/plugin/meta/occt/occt_helpers.h"
#include "tests/support/occt_features.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/features/foreign.h"
#include "plugin/meta/m3d/assembly/assembly.h"
#include "plugin/meta/m3d/connections.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Lin.hxx>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;
using wq5test::Num;
using wq5test::RowMatrix;

class OcctAssemblyTest : public ModelTest {};

std::string MatText(const matrixC4x4<double>& m) {
    std::string text = "MAT{";
    for (int i = 0; i < 16; ++i)
        text += Num(m[i]) + " ";
    return text + "}";
}

// The rigid transformation of a row matrix (the inverse of RowMatrix).
gp_Trsf TrsfOf(const matrixC4x4<double>& m) {
    gp_Trsf t;
    t.SetValues(m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13], m[2], m[6], m[10], m[14]);
    return t;
}

// The outward normal of a planar face, its location applied.
bool FaceNormal(const TopoDS_Face& face, gp_Dir& normal) {
    const BRepAdaptor_Surface surface(face);
    if (surface.GetType() != GeomAbs_Plane) return false;
    normal = surface.Plane().Axis().Direction();
    if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
    return true;
}

// The face of the solid whose outward normal is the direction.
TopoDS_Face FaceFacing(const TopoDS_Shape& solid, const gp_Dir& direction) {
    for (TopExp_Explorer e(solid, TopAbs_FACE); e.More(); e.Next()) {
        gp_Dir n;
        if (FaceNormal(TopoDS::Face(e.Current()), n) && n.Dot(direction) > 1.0 - 1e-12)
            return TopoDS::Face(e.Current());
    }
    return TopoDS_Face();
}

// The axis of the solid's cylindrical face.
bool CylinderAxis(const TopoDS_Shape& solid, gp_Ax1& axis, double& radius) {
    for (TopExp_Explorer e(solid, TopAbs_FACE); e.More(); e.Next()) {
        const BRepAdaptor_Surface s(TopoDS::Face(e.Current()));
        if (s.GetType() != GeomAbs_Cylinder) continue;
        axis = s.Cylinder().Axis();
        radius = s.Cylinder().Radius();
        return true;
    }
    return false;
}

double Distance(const gp_Pnt& p, const TopoDS_Shape& shape) {
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), shape);
    return d.IsDone() ? d.Value() : 1e300;
}

gp_Pnt Pnt(const vectorC3d<double>& v) {
    return gp_Pnt(v.x, v.y, v.z);
}

// A frame whose z row is the direction (its x and y any orthonormal pair across it).
matrixC4x4<double> FrameFacing(const gp_Dir& z) {
    const gp_Ax3 axes(gp::Origin(), z);
    const gp_Dir x = axes.XDirection(), y = z.Crossed(x);
    matrixC4x4<double> f;
    const double rows[3][3] = {{x.X(), x.Y(), x.Z()}, {y.X(), y.Y(), y.Z()}, {z.X(), z.Y(), z.Z()}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            f[4 * r + c] = rows[r][c];
    return f;
}

// The part three levels down: a box a x b x h, an upright pin of radius r on its top, a pin tilted
// about x, and cosmetic sketches on the top face and on the face y = 0.
struct BoxPart {
    double a, b, h, cx, cy, r, pin;
};

std::string BoxPartText(const BoxPart& p) {
    const std::string corners[4] = {Num(0) + " " + Num(0), Num(p.a) + " " + Num(0), Num(p.a) + " " + Num(p.b),
                                    Num(0) + " " + Num(p.b)};
    std::string rect = "LOOP{";
    for (int i = 0; i < 4; ++i)
        rect += "LINE{POINT{" + corners[i] + "} POINT{" + corners[(i + 1) % 4] + "}} ";
    rect += "}";
    const matrixC4x4<double> top = wq5test::Translation(0, 0, p.h);
    matrixC4x4<double> tilted = wq5test::Translation(p.cx, p.cy, p.h);
    const double c = std::cos(0.4), s = std::sin(0.4);
    tilted[5] = c, tilted[6] = s, tilted[9] = -s, tilted[10] = c; // a turn about x
    matrixC4x4<double> side;                                      // on y = 0, facing -y: x along x, y along z
    side[5] = 0, side[6] = 1, side[9] = -1, side[10] = 0;
    side[12] = p.a * 0.5, side[14] = p.h * 0.5;
    const std::string cosmetic = "COSSHAPES{LINE{POINT{0.0 0.0} POINT{1.0 0.0}}}";
    return "PART{DOCNR{7} ANNOTATIONSETS{ANNOTATIONSETCOSDRAWS{"
           "ANNOTATIONCOSSKETCH{NAME{\"Top\"} " +
           MatText(wq5test::Translation(p.a * 0.25, p.b * 0.75, p.h)) + " " + cosmetic +
           "} ANNOTATIONCOSSKETCH{NAME{\"Side\"} " + MatText(side) + " " + cosmetic +
           "}}} ITEMS{SKETCH{NAME{\"R\"} " + MatText({}) + " " + rect +
           "} BASE{NAME{\"Box\"} TYP{EXTRUDE} USED{\"R\"} PARAM{" + Num(p.h) +
           " 0.0 0.0}} SKETCH{NAME{\"C\"} " + MatText(top) + " LOOP{CIRCLE{POINT{" + Num(p.cx) + " " +
           Num(p.cy) + "} RAD{" + Num(p.r) + "}}}} BASE{NAME{\"Pin\"} TYP{EXTRUDE} USED{\"C\"} PARAM{" +
           Num(p.pin) + " 0.0 0.0}} SKETCH{NAME{\"T\"} " + MatText(tilted) +
           " LOOP{CIRCLE{POINT{0.0 0.0} RAD{" + Num(p.r * 0.5) +
           "}}}} BASE{NAME{\"Tilted\"} TYP{EXTRUDE} USED{\"T\"} PARAM{" + Num(p.pin) + " 0.0 0.0}}}}";
}

TEST_F(OcctAssemblyTest, RecordsAndCosmeticFramesAgreeWithLocatedBodies) {
    std::mt19937_64 random(5201);
    std::uniform_real_distribution<double> size(2, 20), unit(0.2, 0.8);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        BoxPart p;
        p.a = size(random), p.b = size(random), p.h = size(random);
        p.cx = p.a * unit(random), p.cy = p.b * unit(random);
        p.r = 0.1 * std::fmin(p.a, p.b), p.pin = size(random);
        gp_Trsf t[3];
        for (gp_Trsf& x : t)
            x = wq5test::RandomRigid(random, false); // a location may not mirror
        // A1{M1: A2{M2: A3{M3: P}}}, with another part beside each level's member.
        const std::string other = "MEMBER{PART{DOCNR{9}}}";
        metaTreePtrT a1 = Doc("ASSEMBLY{" + other + " MEMBER{ASSEMBLY{" + other + " MEMBER{ASSEMBLY{MEMBER{" +
                              BoxPartText(p) + " " + MatText(RowMatrix(t[2])) + "}} " +
                              MatText(RowMatrix(t[1])) + "}} " + MatText(RowMatrix(t[0])) + "}}");
        const TopLoc_Location chain = TopLoc_Location(t[0]) * TopLoc_Location(t[1]) * TopLoc_Location(t[2]);
        metaTreePtrT a2 = Find(Child(a1, 1), "ASSEMBLY");
        metaTreePtrT a3 = Find(Child(a2, 1), "ASSEMBLY");
        metaTreePtrT part = Find(Find(Find(a3, "MEMBER"), "PART"), "ITEMS");
        ASSERT_NE(part, nullptr);
        const TopoDS_Shape box = wq5test::BodySolid(m3dFeatGenC(Child(part, 1), 0)).Located(chain);
        const TopoDS_Shape pin = wq5test::BodySolid(m3dFeatGenC(Child(part, 3), 0)).Located(chain);
        const TopoDS_Shape tilted = wq5test::BodySolid(m3dFeatGenC(Child(part, 5), 0)).Located(chain);
        ASSERT_FALSE(box.IsNull() || pin.IsNull() || tilted.IsNull());
        const gp_Trsf whole = chain.Transformation();
        const gp_Dir up = gp_Dir(0, 0, 1).Transformed(whole), front = gp_Dir(0, -1, 0).Transformed(whole);
        const TopoDS_Face topFace = FaceFacing(box, up), frontFace = FaceFacing(box, front);
        ASSERT_FALSE(topFace.IsNull() || frontFace.IsNull());

        // Records: with all, both pins, each on its located cylinder's axis, of its diameter; facing
        // the top face, the upright pin as parallel and the tilted one left out.
        const auto onAxis = [&](const itemRecordS& r, const TopoDS_Shape& body) {
            gp_Ax1 axis;
            double radius = 0;
            ASSERT_TRUE(CylinderAxis(body, axis, radius));
            const gp_Lin line(axis);
            EXPECT_LT(line.Distance(Pnt(r.start)), 1e-9);
            EXPECT_LT(line.Distance(Pnt(r.end)), 1e-9);
            EXPECT_NEAR(r.diameter, 2 * radius, 1e-9);
            EXPECT_EQ(r.index, 7);
        };
        pageMemC<itemRecordS> all;
        m3dDocumentC(a1, 0).collectItemRecords(FrameFacing(up), all, 1);
        ASSERT_EQ(all.count(), 2);
        onAxis(all[0], pin);
        onAxis(all[1], tilted);
        // The upright pin starts on the box's top face and ends on its own top.
        EXPECT_LT(Distance(Pnt(all[0].start), topFace), 1e-9);
        EXPECT_LT(Distance(Pnt(all[0].end), FaceFacing(pin, up)), 1e-9);
        pageMemC<itemRecordS> facing;
        m3dDocumentC(a1, 0).collectItemRecords(FrameFacing(up), facing, 0);
        ASSERT_EQ(facing.count(), 1);
        EXPECT_EQ(facing[0].kind, 1);
        onAxis(facing[0], pin);
        pageMemC<itemRecordS> across;
        m3dDocumentC(a1, 0).collectItemRecords(FrameFacing(front), across, 0);
        ASSERT_EQ(across.count(), 1);
        EXPECT_EQ(across[0].kind, 2);

        // Cosmetic sketches: facing a face, the sketch on it, its frame on the located face with the
        // face's outward normal as z.
        struct Facing {
            gp_Dir direction;
            TopoDS_Face face;
            const char* name;
        } faces[] = {{up, topFace, "Top"}, {front, frontFace, "Side"}};
        for (const Facing& f : faces) {
            SCOPED_TRACE(f.name);
            metaTreePtrT results = Doc("RESULTS");
            m3dDocumentC(a1, 0).collectCosmeticSketches(FrameFacing(f.direction), metaObjectC(results, 0));
            ASSERT_EQ(metaObjectC(results, 0).countChildren("ANNOTATIONCOSSKETCH"), 1);
            const m3dCosSketchRetC result = getCosSketchResultAt(metaObjectC(results, 0), 0);
            EXPECT_EQ(result.getNameValue().toUtf8(), f.name);
            const matrixC4x4<double> m = result.getMatrix();
            EXPECT_LT(Distance(gp_Pnt(m[12], m[13], m[14]), f.face), 1e-9);
            gp_Dir n;
            ASSERT_TRUE(FaceNormal(f.face, n));
            EXPECT_NEAR(m[8], n.X(), 1e-9);
            EXPECT_NEAR(m[9], n.Y(), 1e-9);
            EXPECT_NEAR(m[10], n.Z(), 1e-9);
            // Its x axis is the located image of the sketch's own.
            const gp_Dir x = gp_Dir(1, 0, 0).Transformed(whole);
            EXPECT_NEAR(m[0], x.X(), 1e-9);
            EXPECT_NEAR(m[1], x.Y(), 1e-9);
            EXPECT_NEAR(m[2], x.Z(), 1e-9);
        }
    }
}

// Every MEMBER under the node whose document is a PART, by the part's DOCNR.
void PartMembers(metaTreePtrT node, std::map<int32_t, metaTreePtrT>& out) {
    metaTreeApi* api = getMetaTreeApi();
    metaTreePtrT c = nullptr;
    for (api->firstChild(node, &c); c; api->nextSibling(c, &c)) {
        const metaObjectC child(c, 0);
        if (!child.isNamed("MEMBER")) continue;
        if (const metaTreePtrT part = child.findChild("PART")) {
            int32_t ok = 0;
            out[m3dPartC(part, 0).getDocNr(ok)] = c;
        } else if (const metaTreePtrT sub = child.findChild("ASSEMBLY")) {
            PartMembers(sub, out);
        }
    }
}

TEST_F(OcctAssemblyTest, SampleBodiesHoldTheAssemblysRecords) {
    std::ifstream file(std::filesystem::path(WQ5_SAMPLES_DIR) / "meta" / "assembly_mates.mtt");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    metaTreePtrT a1 = Doc(text);
    ASSERT_NE(a1, nullptr);
    std::map<int32_t, metaTreePtrT> members;
    PartMembers(a1, members);
    // Each part's body in the root: built from its features, located by its placement.
    std::map<int32_t, TopoDS_Shape> bodies;
    for (const auto& [nr, member] : members) {
        const metaTreePtrT items = Find(Find(member, "PART"), "ITEMS");
        if (!items) continue;
        matrixC4x4<double> placement;
        ASSERT_TRUE(getMemberPlacement(m3dMemberC(member, 0), m3dDocumentC(a1, 0), placement)) << nr;
        metaTreeApi* api = getMetaTreeApi();
        metaTreePtrT c = nullptr;
        for (api->firstChild(items, &c); c; api->nextSibling(c, &c)) {
            if (!metaObjectC(c, 0).isNamed("BASE")) continue;
            const m3dFeatGenC feature(c, 0);
            const TopoDS_Shape solid = wq5test::BodySolid(feature);
            ASSERT_FALSE(solid.IsNull()) << nr;
            // An extruded circle: pi r^2 times the depth.
            GProp_GProps props;
            BRepGProp::VolumeProperties(solid, props);
            const double r = mBaseCircle2dC(feature.getUsedSketch().getLoop(0).at(0), 0).getRadius();
            const double depth = getParamValueNode(feature).getValue();
            EXPECT_NEAR(props.Mass(), M_PI * r * r * depth, 1e-9 * props.Mass()) << nr;
            bodies[nr] = solid.Located(TopLoc_Location(TrsfOf(placement)));
        }
    }
    ASSERT_GE(bodies.size(), 7u);
    pageMemC<itemRecordS> records;
    m3dDocumentC(a1, 0).collectItemRecords({}, records, 1);
    ASSERT_EQ(static_cast<size_t>(records.count()), bodies.size());
    for (int64_t i = 0; i < records.count(); ++i) {
        const itemRecordS& r = records[i];
        SCOPED_TRACE(r.index);
        ASSERT_TRUE(bodies.count(r.index));
        gp_Ax1 axis;
        double radius = 0;
        ASSERT_TRUE(CylinderAxis(bodies[r.index], axis, radius));
        EXPECT_LT(gp_Lin(axis).Distance(Pnt(r.start)), 1e-9);
        EXPECT_LT(gp_Lin(axis).Distance(Pnt(r.end)), 1e-9);
        EXPECT_NEAR(r.diameter, 2 * radius, 1e-9);
        // The axis runs through the whole body: both ends on its caps.
        EXPECT_LT(Distance(Pnt(r.start), bodies[r.index]), 1e-9);
        EXPECT_LT(Distance(Pnt(r.end), bodies[r.index]), 1e-9);
    }
    // The cosmetic sketch two levels down sits on the top of P3's located body.
    metaTreePtrT results = Doc("RESULTS");
    m3dDocumentC(a1, 0).collectCosmeticSketches({}, metaObjectC(results, 0));
    ASSERT_EQ(metaObjectC(results, 0).countChildren("ANNOTATIONCOSSKETCH"), 1);
    const matrixC4x4<double> m = getCosSketchResultAt(metaObjectC(results, 0), 0).getMatrix();
    const TopoDS_Face top = FaceFacing(bodies.at(4), gp_Dir(m[8], m[9], m[10]));
    ASSERT_FALSE(top.IsNull());
    EXPECT_LT(Distance(gp_Pnt(m[12], m[13], m[14]), top), 1e-9);
}

} // namespace
