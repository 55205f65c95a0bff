// Mesh documents and assemblies against Open CASCADE: the real parts of occt-misc meshed with
// BRepMesh_IncrementalMesh into mesh parts of one mesh assembly, then seeded transforms (rigid,
// mirror, non-uniform scale) whose points must be the gp_GTrsf images, whose normals the
// inverse-transpose images, and whose boxes the boxes of the eight mapped corners; a unit change
// there and back. Pictures (metatool png) of the sample and of the real assembly before and after a
// rotation and a flatten. And member placements of a three-level assembly against the TopLoc_Location chain
// of the same placements on a box.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/plugin/meta/occt/occt_helpers.h"

#include "platform/d3d9/gl/opengl.h"
#include "plugin/meta/auxiliary/meshpart.h"
#include "plugin/meta/m3d/assembly/assembly.h"
#include "tests/support/pixels.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_GTrsf.hxx>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

class OcctMeshTest : public ModelTest {};

const std::filesystem::path kData = "/usr/share/opencascade/data";

void Append(std::string& s, const gp_XYZ& p) {
    char text[96];
    std::snprintf(text, sizeof text, "POINT3D{%.17g %.17g %.17g} ", p.X(), p.Y(), p.Z());
    s += text;
}

// The shape's faces as one mesh part: one point and one vertex normal per facet vertex, facets
// turned with their face.
std::string MeshPartText(const TopoDS_Shape& shape, const char* name, int& facets) {
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    const double diagonal = std::sqrt(box.SquareExtent());
    BRepMesh_IncrementalMesh mesher(shape, diagonal * 0.01, false, 0.5);
    std::string points, normals, patches;
    int vertex = 0;
    gp_XYZ lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        const TopoDS_Face face = TopoDS::Face(e.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, location);
        if (tri.IsNull()) continue;
        if (!tri->HasNormals()) tri->ComputeNormals();
        const gp_Trsf t = location.Transformation();
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= tri->NbTriangles(); ++i) {
            int n[3];
            tri->Triangle(i).Get(n[0], n[1], n[2]);
            if (reversed) std::swap(n[1], n[2]);
            patches += "MESHPATCH{MPKNRS{" + std::to_string(vertex) + " " + std::to_string(vertex + 1) + " " +
                       std::to_string(vertex + 2) + "} MNORNRS{" + std::to_string(vertex) + " " +
                       std::to_string(vertex + 1) + " " + std::to_string(vertex + 2) + "}} ";
            for (int k = 0; k < 3; ++k) {
                const gp_Pnt p = tri->Node(n[k]).Transformed(t);
                gp_Dir d = tri->Normal(n[k]).Transformed(t);
                if (reversed) d.Reverse();
                Append(points, p.XYZ());
                Append(normals, d.XYZ());
                lo.SetCoord(std::fmin(lo.X(), p.X()), std::fmin(lo.Y(), p.Y()), std::fmin(lo.Z(), p.Z()));
                hi.SetCoord(std::fmax(hi.X(), p.X()), std::fmax(hi.Y(), p.Y()), std::fmax(hi.Z(), p.Z()));
                ++vertex;
            }
            ++facets;
        }
    }
    char size[256];
    std::snprintf(size, sizeof size, "MESHSIZE{MINPK{%.17g %.17g %.17g} MAXPK{%.17g %.17g %.17g}} ", lo.X(),
                  lo.Y(), lo.Z(), hi.X(), hi.Y(), hi.Z());
    return std::string("MESHPART{NAME{\"") + name + "\"} " + size + "MESH3DPKS{" + points + "} MESH3DNORS{" +
           normals + "} MESHPATCHES{" + patches + "}}";
}

std::vector<vectorC3d<double>> Values(const mMeshPartPointsC& list) {
    pageMemC<vectorC3d<double>> values;
    list.getPoints(values);
    std::vector<vectorC3d<double>> out;
    for (int64_t i = 0; i < values.count(); ++i)
        out.push_back(values[i]);
    return out;
}

double Scale(const vectorC3d<double>& p) {
    return std::fmax(1.0, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
}

TEST_F(OcctMeshTest, RealMeshesUnderSeededTransforms) {
    const char* files[] = {"occ/bottle.brep", "occ/hammer.brep", "occ/Axis_of_bearing.brep",
                           "step/linkrods.step", "occ/Motor-c.brep"};
    std::string pool, members;
    int facets = 0, id = 0;
    for (const char* file : files) {
        if (!std::filesystem::exists(kData / file))
            GTEST_SKIP() << kData / file << " is missing: occt-misc installs it";
        const TopoDS_Shape shape = wq5test::ReadShapeFile(kData / file);
        ASSERT_FALSE(shape.IsNull()) << file;
        members += "MESHMEM{POOLID{" + std::to_string(id++) + "}} ";
        pool += MeshPartText(shape, file, facets) + " ";
    }
    ASSERT_GT(facets, 1000);
    mMeshAsmC assembly(Doc("MESHASM{MESHDOCPOOL{" + pool + "} MESHMEMS{" + members + "}}"), 0);
    const mMeshDocPoolC docs = assembly.getDocPool();

    std::mt19937_64 random(2210);
    std::uniform_real_distribution<double> stretch(0.5, 2.0);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Rigid, mirrored, and rigid after a non-uniform scale, in turn.
        const gp_Trsf rigid = wq5test::RandomRigid(random, round % 3 == 1);
        gp_GTrsf g(rigid);
        if (round % 3 == 2) {
            gp_GTrsf s;
            s.SetValue(1, 1, stretch(random));
            s.SetValue(2, 2, stretch(random));
            s.SetValue(3, 3, stretch(random));
            g = g.Multiplied(s);
        }
        const matrixC4x4<double> m = wq5test::RowMatrix(g);
        // Built from Value, which holds a mirror's scale factor of -1 (VectorialPart does not).
        gp_Mat linear;
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                linear.SetValue(r, c, g.Value(r, c));
        const gp_Mat normalMatrix = linear.Inverted().Transposed();
        for (int32_t d = 0; d < docs.getChildCount(); ++d) {
            const mMeshPartC part(docs.documentAt(d), 0);
            const std::vector<vectorC3d<double>> points = Values(part.getPoints());
            const std::vector<vectorC3d<double>> normals = Values(part.getNormals());
            const vectorC3d<double> lo = part.getSize().getMinPoint(), hi = part.getSize().getMaxPoint();
            mMeshDocC(part).transform(m.m);
            const std::vector<vectorC3d<double>> moved = Values(part.getPoints());
            const std::vector<vectorC3d<double>> turned = Values(part.getNormals());
            ASSERT_EQ(moved.size(), points.size());
            int bad = 0, badPoints = 0, badBox = 0;
            const vectorC3d<double> nlo = part.getSize().getMinPoint(), nhi = part.getSize().getMaxPoint();
            for (size_t i = 0; i < points.size(); ++i) {
                gp_XYZ p(points[i].x, points[i].y, points[i].z);
                g.Transforms(p);
                const double tol = 1e-9 * Scale(moved[i]);
                badPoints += std::fabs(moved[i].x - p.X()) > tol || std::fabs(moved[i].y - p.Y()) > tol ||
                             std::fabs(moved[i].z - p.Z()) > tol;
                // The box holds every point.
                badBox += moved[i].x < nlo.x - tol || moved[i].x > nhi.x + tol || moved[i].y < nlo.y - tol ||
                          moved[i].y > nhi.y + tol || moved[i].z < nlo.z - tol || moved[i].z > nhi.z + tol;
                gp_XYZ n(normals[i].x, normals[i].y, normals[i].z);
                n = normalMatrix * n;
                n.Normalize();
                const double l = length(turned[i]);
                bad += std::fabs(l - 1.0) > 1e-9 || std::fabs(turned[i].x - n.X()) > 1e-9 ||
                       std::fabs(turned[i].y - n.Y()) > 1e-9 || std::fabs(turned[i].z - n.Z()) > 1e-9;
            }
            EXPECT_EQ(badPoints, 0) << "part " << d;
            EXPECT_EQ(badBox, 0) << "part " << d;
            EXPECT_EQ(bad, 0) << "normals of part " << d;
            // The box of the old box's eight corners, mapped.
            gp_XYZ blo(1e300, 1e300, 1e300), bhi(-1e300, -1e300, -1e300);
            for (int corner = 0; corner < 8; ++corner) {
                gp_XYZ c(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
                g.Transforms(c);
                blo.SetCoord(std::fmin(blo.X(), c.X()), std::fmin(blo.Y(), c.Y()), std::fmin(blo.Z(), c.Z()));
                bhi.SetCoord(std::fmax(bhi.X(), c.X()), std::fmax(bhi.Y(), c.Y()), std::fmax(bhi.Z(), c.Z()));
            }
            const double tol = 1e-9 * Scale(nhi);
            EXPECT_NEAR(nlo.x, blo.X(), tol);
            EXPECT_NEAR(nlo.y, blo.Y(), tol);
            EXPECT_NEAR(nlo.z, blo.Z(), tol);
            EXPECT_NEAR(nhi.x, bhi.X(), tol);
            EXPECT_NEAR(nhi.y, bhi.Y(), tol);
            EXPECT_NEAR(nhi.z, bhi.Z(), tol);
        }
    }

    // A unit change there and back restores every point within 1e-12 relative.
    std::vector<std::vector<vectorC3d<double>>> before;
    for (int32_t d = 0; d < docs.getChildCount(); ++d)
        before.push_back(Values(mMeshPartC(docs.documentAt(d), 0).getPoints()));
    mMeshDocC(assembly).setUnitBase(25.4, true);
    mMeshDocC(assembly).setUnitBase(1.0, true);
    for (int32_t d = 0; d < docs.getChildCount(); ++d) {
        const std::vector<vectorC3d<double>> after = Values(mMeshPartC(docs.documentAt(d), 0).getPoints());
        int bad = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            const double tol = 1e-12 * Scale(before[d][i]);
            bad += std::fabs(after[i].x - before[d][i].x) > tol ||
                   std::fabs(after[i].y - before[d][i].y) > tol ||
                   std::fabs(after[i].z - before[d][i].z) > tol;
        }
        EXPECT_EQ(bad, 0) << "part " << d;
    }
    assembly.updateSize();
    EXPECT_LT(assembly.getSize().getMinPoint().x, assembly.getSize().getMaxPoint().x);
}

std::string MatText(const matrixC4x4<double>& m) {
    std::string text = "MAT{";
    for (int i = 0; i < 16; ++i) {
        char number[40];
        std::snprintf(number, sizeof number, "%.17g ", m[i]);
        text += number;
    }
    return text + "}";
}

TEST_F(OcctMeshTest, MemberPlacementsAgainstLocationChains) {
    std::mt19937_64 random(2211);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        gp_Trsf t[3];
        for (gp_Trsf& x : t)
            x = wq5test::RandomRigid(random, false); // a location may not mirror
        // A1{M1: A2{M2: A3{M3: P}}}; a point of P lies at p x MAT3 x MAT2 x MAT1 in A1, which is the
        // location chain L1 * L2 * L3 applied to p.
        metaTreePtrT a1 =
            Doc("ASSEMBLY{MEMBER{ASSEMBLY{MEMBER{ASSEMBLY{MEMBER{PART " + MatText(wq5test::RowMatrix(t[2])) +
                "}} " + MatText(wq5test::RowMatrix(t[1])) + "}} " + MatText(wq5test::RowMatrix(t[0])) + "}}");
        metaTreePtrT a3 = Find(Find(Find(Find(a1, "MEMBER"), "ASSEMBLY"), "MEMBER"), "ASSEMBLY");
        const m3dMemberC m3(Find(a3, "MEMBER"), 0);
        matrixC4x4<double> placement;
        ASSERT_TRUE(getMemberPlacement(m3, m3dDocumentC(a1, 0), placement));
        const TopLoc_Location chain = TopLoc_Location(t[0]) * TopLoc_Location(t[1]) * TopLoc_Location(t[2]);
        const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(gp_Pnt(3, -4, 5));
        const gp_Pnt located = BRep_Tool::Pnt(TopoDS::Vertex(v.Located(chain)));
        const vectorC3d<double> p = transformPoint3d({3, -4, 5}, placement.m);
        EXPECT_NEAR(p.x, located.X(), 1e-9);
        EXPECT_NEAR(p.y, located.Y(), 1e-9);
        EXPECT_NEAR(p.z, located.Z(), 1e-9);
    }
}

// The RGBA pixels of a PNG file, rows top-down; empty when it cannot be read.
std::vector<uint32_t> ReadPng(const std::string& path, uint32_t& width, uint32_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint32_t> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    width = image.width, height = image.height;
    return pixels;
}

bool Blank(uint32_t rgba) {
    return (rgba & 0xffffff) == 0xffffff;
}
// The box's lines: red well above green and blue (thin lines come out pale).
bool BoxLine(uint32_t rgba) {
    const int r = rgba & 0xff, g = (rgba >> 8) & 0xff, b = (rgba >> 16) & 0xff;
    return r > g + 50 && r > b + 50;
}

struct Drawn {
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
};

// The document written as text and drawn by metatool png under the render folder.
Drawn Draw(metaTreePtrT document, const std::string& name) {
    const std::string text = wq5test::RenderPath(name + ".mtt");
    const std::string picture = wq5test::RenderPath(name + ".png");
    {
        std::ofstream out(text, std::ios::binary | std::ios::trunc);
        out << metaObjectC(document, 0).toText(1, 1).toUtf8();
    }
    const std::string command = std::string(WQ5_METATOOL) + " png " + text + " 900 -o " + picture;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::filesystem::remove(text);
    Drawn d;
    d.pixels = ReadPng(picture, d.width, d.height);
    EXPECT_FALSE(d.pixels.empty()) << picture;
    return d;
}

double DifferentShare(const Drawn& a, const Drawn& b, bool (*ignore)(uint32_t)) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1.0;
    size_t differ = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i] && !(ignore && (ignore(a.pixels[i]) || ignore(b.pixels[i])))) ++differ;
    return static_cast<double>(differ) / static_cast<double>(a.pixels.size());
}

// The real parts meshed: two placed directly, three in a sub-assembly placed twice.
std::string RealAssemblyText() {
    const char* files[] = {"occ/bottle.brep", "occ/hammer.brep", "occ/Axis_of_bearing.brep",
                           "step/linkrods.step", "occ/Motor-c.brep"};
    std::string parts[5];
    double widths[5], depth = 0, scales[5], lows[5];
    for (int i = 0; i < 5; ++i) {
        if (!std::filesystem::exists(kData / files[i])) return {};
        const TopoDS_Shape shape = wq5test::ReadShapeFile(kData / files[i]);
        if (shape.IsNull()) return {};
        int facets = 0;
        parts[i] = MeshPartText(shape, files[i], facets);
        Bnd_Box box;
        BRepBndLib::Add(shape, box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        // The parts differ in size a hundredfold: each member scales its part to a diagonal of 100.
        scales[i] = 100.0 / std::sqrt(box.SquareExtent());
        widths[i] = (x1 - x0) * scales[i];
        lows[i] = x0 * scales[i];
        depth = std::fmax(depth, (y1 - y0) * scales[i]);
    }
    // Side by side along x.
    double x = 0;
    std::string slots[5];
    for (int i = 0; i < 5; ++i) {
        matrixC4x4<double> m = wq5test::Translation(x - lows[i], 0, 0);
        m[0] = m[5] = m[10] = scales[i];
        slots[i] = MatText(m);
        x += widths[i] + 20;
    }
    matrixC4x4<double> second = wq5test::Translation(-x * 0.3, depth * 1.5, 0);
    second[0] = second[5] = 0.0, second[1] = 1.0, second[4] = -1.0; // a quarter turn
    return "MESHASM{NAME{\"Real\"} MESHDOCPOOL{" + parts[0] + " " + parts[1] +
           " MESHASM{NAME{\"Sub\"} MESHDOCPOOL{" + parts[2] + " " + parts[3] + " " + parts[4] +
           "} MESHMEMS{MESHMEM{POOLID{0} " + slots[2] + "} MESHMEM{POOLID{1} " + slots[3] +
           "} MESHMEM{POOLID{2} " + slots[4] + "}}}} MESHMEMS{MESHMEM{POOLID{0} " + slots[0] +
           "} MESHMEM{POOLID{1} " + slots[1] + "} MESHMEM{POOLID{2}} MESHMEM{POOLID{2} " + MatText(second) +
           "}}}";
}

TEST_F(OcctMeshTest, PicturesBeforeAndAfterARotationAndAFlatten) {
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
    std::ifstream sample(std::filesystem::path(WQ5_SAMPLES_DIR) / "meta" / "mesh_assembly.mtt");
    const std::string sampleText((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    const std::string realText = RealAssemblyText();
    struct Case {
        const char* name;
        std::string text;
        int members; // after flatten
    } cases[] = {{"mesh_sample", sampleText, 6}, {"mesh_real", realText, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text.empty()) {
            ADD_FAILURE() << "occt-misc's parts are missing";
            continue;
        }
        mMeshAsmC assembly(Doc(c.text), 0);
        assembly.updateSize();
        const Drawn before = Draw(assembly.getNode(), std::string(c.name) + "_before");
        // A turn about z, then about x: the box is the mapped eight corners, loose about the parts.
        gp_Trsf z, x;
        z.SetRotation(gp::OZ(), 0.5);
        x.SetRotation(gp::OX(), 0.35);
        const matrixC4x4<double> turn = wq5test::RowMatrix(gp_GTrsf(x * z));
        mMeshDocC(assembly).transform(turn.m);
        const Drawn turned = Draw(assembly.getNode(), std::string(c.name) + "_turned");
        assembly.updateSize();
        const Drawn tight = Draw(assembly.getNode(), std::string(c.name) + "_turned_tight");
        const std::string unflattened = metaObjectC(assembly.getNode(), 0).toText(1, 1).toUtf8();
        assembly.flatten();
        assembly.updateSize();
        EXPECT_EQ(assembly.getMembers().count(), c.members);
        for (int32_t i = 0; i < assembly.getMembers().count(); ++i)
            EXPECT_TRUE(assembly.getMembers().at(i).isPart()) << "member " << i;
        const Drawn flat = Draw(assembly.getNode(), std::string(c.name) + "_flattened");
        // The boxes of placed sub-assemblies are mapped boxes of boxes, so the flat box may be
        // tighter; with the flat box, the document before flattening draws the same picture.
        const mMeshAsmC same(Doc(unflattened), 0);
        same.getSize().setCorners(assembly.getSize().getMinPoint(), assembly.getSize().getMaxPoint());
        const Drawn sameBox = Draw(same.getNode(), std::string(c.name) + "_unflattened_flat_box");

        for (const Drawn* d : {&before, &turned, &tight, &flat, &sameBox}) {
            size_t inked = 0, box = 0;
            for (uint32_t p : d->pixels)
                inked += !Blank(p), box += BoxLine(p);
            EXPECT_GT(inked, d->pixels.size() / 50) << "little is drawn";
            EXPECT_GT(box, 200u) << "no box lines";
        }
        // The turn shows; the eight-corner box is looser than the recomputed one.
        EXPECT_GT(DifferentShare(before, turned, nullptr), 0.02);
        EXPECT_GT(DifferentShare(turned, tight, nullptr), 0.001);
        // Flattening moves no facet: the picture stays but where facets meet in one plane.
        EXPECT_LT(DifferentShare(sameBox, flat, nullptr), 0.002);
    }
}

} // namespace
