// Mesh documents: unit changes, scale and transform of assemblies and parts, boxes (eight corners,
// recomputed sub-assemblies, merge), pools and members, flatten with its pool copies, normals under
// non-uniform scale and mirrors, facet normals, threads and the geometry-representation content.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/auxiliary/meshpart.h"
#include "plugin/meta/m3d/matrix.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using wq5test::ModelTest;

class MeshTest : public ModelTest {};

std::string Mat(const char* key, const matrixC4x4<double>& m) {
    std::string text = std::string(key) + "{";
    for (int i = 0; i < 16; ++i) {
        char number[40];
        std::snprintf(number, sizeof number, "%.17g%s", m[i], std::floor(m[i]) == m[i] ? ".0" : "");
        text += (i ? " " : "") + std::string(number);
    }
    return text + "}";
}

matrixC4x4<double> Turn90() {
    matrixC4x4<double> m;
    m[0] = 0, m[1] = 1, m[4] = -1, m[5] = 0;
    return m;
}

const char* const kUnitBox = "MESHSIZE{MINPK{0.0 0.0 0.0} MAXPK{1.0 1.0 1.0}}";

// A triangle in the plane x + y = 1 with its unit normal, and a thread.
std::string Part(const char* prefs = "") {
    return std::string("MESHPART{") + prefs + " " + kUnitBox +
           " MESH3DPKS{POINT3D{1.0 0.0 0.0} POINT3D{0.0 1.0 0.0} POINT3D{1.0 0.0 1.0}} "
           "MESH3DNORS{POINT3D{0.70710678118654757 0.70710678118654757 0.0} POINT3D{0.0 0.0 0.0}} "
           "MESHPATCHES{MESHPATCH{MPKNRS{0 1 2} MNORNRS{0 0 0}}} "
           "MESHPARTTHRS{MESHPARTTHR{MPTS{0.0 0.0 0.0} MPTE{0.0 0.0 5.0} MPTD{2.0}}}}";
}

void ExpectPoint(const vectorC3d<double>& p, double x, double y, double z, double eps = 1e-12) {
    EXPECT_NEAR(p.x, x, eps);
    EXPECT_NEAR(p.y, y, eps);
    EXPECT_NEAR(p.z, z, eps);
}

TEST_F(MeshTest, PartTransformsPointsNormalsAndBox) {
    matrixC4x4<double> stretch; // x doubled
    stretch[0] = 2.0;
    matrixC4x4<double> mirror = wq5test::Translation(1, 2, 3);
    mirror[0] = -1.0;
    struct Case {
        const char* name;
        matrixC4x4<double> m;
        vectorC3d<double> point0, normal0, min, max;
    } cases[] = {
        {"translation",
         wq5test::Translation(10, 0, 0),
         {11, 0, 0},
         {std::sqrt(0.5), std::sqrt(0.5), 0},
         {10, 0, 0},
         {11, 1, 1}},
        // The plane x + y = 1 becomes x / 2 + y = 1, whose normal is (1, 2, 0) / sqrt(5).
        {"stretch", stretch, {2, 0, 0}, {1 / std::sqrt(5.0), 2 / std::sqrt(5.0), 0}, {0, 0, 0}, {2, 1, 1}},
        {"turn", Turn90(), {0, 1, 0}, {-std::sqrt(0.5), std::sqrt(0.5), 0}, {-1, 0, 0}, {0, 1, 1}},
        {"mirror", mirror, {0, 2, 3}, {-std::sqrt(0.5), std::sqrt(0.5), 0}, {0, 2, 3}, {1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mMeshPartC part(Doc(Part()), 0);
        mMeshDocC(part).transform(c.m.m);
        ExpectPoint(part.getPoints().pointValue(0), c.point0.x, c.point0.y, c.point0.z);
        ExpectPoint(part.getNormals().pointValue(0), c.normal0.x, c.normal0.y, c.normal0.z);
        ExpectPoint(part.getNormals().pointValue(1), 0, 0, 0); // a zero normal stays zero
        ExpectPoint(part.getSize().getMinPoint(), c.min.x, c.min.y, c.min.z);
        ExpectPoint(part.getSize().getMaxPoint(), c.max.x, c.max.y, c.max.z);
        // The facet normal agrees with the mapped vertex normal.
        const vectorC3d<double> n = part.getPatches().element(0).getNormal();
        ExpectPoint(n, c.normal0.x, c.normal0.y, c.normal0.z);
        // Threads stay until asked.
        ExpectPoint(part.getThreads().at(0).getEndPoint().getValue(), 0, 0, 5);
    }
}

TEST_F(MeshTest, PartUnitBaseScaleAndThreads) {
    mMeshPartC part(Doc(Part("MESHPARTPREFS{UNITBASE{25.4}}")), 0);
    const std::string before = Text(part.getNode());
    mMeshDocC(part).setUnitBase(25.4, true);
    mMeshDocC(part).setUnitBase(0, true);
    EXPECT_EQ(Text(part.getNode()), before);
    mMeshDocC(part).setUnitBase(1, false);
    ExpectPoint(part.getPoints().pointValue(2), 25.4, 0, 25.4);
    ExpectPoint(part.getNormals().pointValue(0), std::sqrt(0.5), std::sqrt(0.5), 0);
    ExpectPoint(part.getSize().getMaxPoint(), 25.4, 25.4, 25.4);
    int32_t ok = 0;
    EXPECT_EQ(part.getPartPrefs().getUnitBaseValue(ok), 1.0);

    matrixC4x4<double> three;
    three[0] = three[5] = three[10] = 3.0;
    part.transformThreads(three.m);
    EXPECT_EQ(part.getThreads().at(0).getDiameter(ok), 6.0);
    part.transformThreads(wq5test::Translation(1, 0, 0).m);
    EXPECT_EQ(part.getThreads().at(0).getDiameter(ok), 6.0);
    ExpectPoint(part.getThreads().at(0).getEndPoint().getValue(), 1, 0, 15);

    // A two-value point is rebuilt at the image of the origin.
    mMeshPartC odd(Doc("MESHPART{MESH3DPKS{POINT3D{1.0 2.0}}}"), 0);
    odd.transform(wq5test::Translation(1, 2, 3).m);
    EXPECT_EQ(Text(Find(odd.getNode(), "MESH3DPKS")), "MESH3DPKS{POINT3D{1.0 2.0 3.0}}");
    // setTwoPoints keeps the others.
    mMeshPartC five(Doc("MESHPART{MESH3DPKS{POINT3D{1.0 1.0 1.0} POINT3D{2.0 2.0 2.0} POINT3D{3.0 3.0 3.0} "
                        "POINT3D{4.0 4.0 4.0} POINT3D{5.0 5.0 5.0}}}"),
                    0);
    five.getPoints().setTwoPoints({9, 9, 9}, {8, 8, 8});
    EXPECT_EQ(five.getPoints().elementCount(), 5);
    ExpectPoint(five.getPoints().pointValue(1), 8, 8, 8);
    ExpectPoint(five.getPoints().pointValue(4), 5, 5, 5);
}

TEST_F(MeshTest, FacetNormals) {
    struct Case {
        const char* name;
        const char* points;
        const char* normal;
        vectorC3d<double> expected;
    } cases[] = {
        {"up", "POINT3D{0.0 0.0 0.0} POINT3D{1.0 0.0 0.0} POINT3D{0.0 1.0 0.0}", "0.0 0.0 1.0", {0, 0, 1}},
        {"turned to the vertex normal",
         "POINT3D{0.0 0.0 0.0} POINT3D{1.0 0.0 0.0} POINT3D{0.0 1.0 0.0}",
         "0.0 0.0 -1.0",
         {0, 0, -1}},
        {"collinear: the vertex normal",
         "POINT3D{0.0 0.0 0.0} POINT3D{1.0 0.0 0.0} POINT3D{2.0 0.0 0.0}",
         "0.0 1.0 0.0",
         {0, 1, 0}},
        {"all at one point",
         "POINT3D{1.0 1.0 1.0} POINT3D{1.0 1.0 1.0} POINT3D{1.0 1.0 1.0}",
         "0.0 0.0 0.0",
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mMeshPartC part(Doc(std::string("MESHPART{MESH3DPKS{") + c.points + "} MESH3DNORS{POINT3D{" +
                            c.normal + "}} MESHPATCHES{MESHPATCH{MPKNRS{0 1 2} MNORNRS{0 0 0}}}}"),
                        0);
        const vectorC3d<double> n = part.getPatches().element(0).getNormal();
        ExpectPoint(n, c.expected.x, c.expected.y, c.expected.z);
    }
}

// A pool of a part and a sub-assembly placing that part twice; the outer members place the part
// (turned by 90 degrees, moved by 10 along x) and the sub-assembly (moved by 5 along z).
std::string Assembly(const char* prefs = "") {
    const std::string sub =
        std::string("MESHASM{MESHSIZE{MINPK{5.0 5.0 5.0} MAXPK{6.0 6.0 6.0}} MESHDOCPOOL{") + Part() +
        "} MESHMEMS{MESHMEM{POOLID{0} " + Mat("MAT", wq5test::Translation(0, 3, 0)) + "} MESHMEM{POOLID{0} " +
        Mat("MAT", wq5test::Translation(0, 0, 0)) + "}}}";
    matrixC4x4<double> placed = Turn90();
    placed[12] = 10;
    return std::string("MESHASM{") + prefs + " MESHDOCPOOL{" + Part() + " " + sub +
           "} MESHMEMS{MESHMEM{POOLID{0} " + Mat("MAT", placed) + " " +
           Mat("EXPMAT", wq5test::Translation(1, 0, 0)) + "} MESHMEM{POOLID{1} " +
           Mat("MAT", wq5test::Translation(0, 0, 5)) + "}}}";
}

TEST_F(MeshTest, AssemblyBoxesAndPlacements) {
    mMeshAsmC a(Doc(Assembly()), 0);
    a.updateSize();
    // The part turned: x in [9, 10], y in [0, 1]; the sub-assembly recomputed (not its stored box):
    // [0, 1] x [0, 4] x [0, 1], moved to z in [5, 6].
    ExpectPoint(a.getSize().getMinPoint(), 0, 0, 0);
    ExpectPoint(a.getSize().getMaxPoint(), 10, 4, 6);
    const mMeshAsmC sub(a.getDocPool().documentAt(1), 0);
    ExpectPoint(sub.getSize().getMaxPoint(), 1, 4, 1);

    mMeshAsmC empty(Doc("MESHASM"), 0);
    empty.updateSize();
    ExpectPoint(empty.getSize().getMinPoint(), 1e10, 1e10, 1e10);
    ExpectPoint(empty.getSize().getMaxPoint(), -1e10, -1e10, -1e10);

    // Transform: MAT x T, EXPMAT kept, the box as the box of its mapped corners.
    mMeshDocC(a).transform(Turn90().m);
    ExpectPoint(a.getSize().getMinPoint(), -4, 0, 0);
    ExpectPoint(a.getSize().getMaxPoint(), 0, 10, 6);
    EXPECT_NEAR(a.getMembers().at(0).getMatrix()[13], 10.0, 1e-12);
    EXPECT_EQ(a.getMembers().at(0).getExplosionMatrix().getValue()[12], 1.0);

    // Merge: a box without corners takes the other's.
    mMeshSizeC box(Doc("MESHSIZE"), 0);
    box.merge(mMeshSizeC(Doc("MESHSIZE{MINPK{1.0 2.0 3.0} MAXPK{4.0 5.0 6.0}}"), 0));
    ExpectPoint(box.getMinPoint(), 1, 2, 3);
    ExpectPoint(box.getMaxPoint(), 4, 5, 6);

    // Members and pool: no POOLID places the first document, one past the pool places nothing.
    mMeshAsmC pooled(Doc("MESHASM{MESHDOCPOOL{MESHPART} MESHMEMS{MESHMEM MESHMEM{POOLID{1}}}}"), 0);
    EXPECT_TRUE(pooled.getMembers().at(0).isPart());
    EXPECT_FALSE(pooled.getMembers().at(1).getDocument().getNode());
    metaTreePtrT extra = Doc("MESHPART{NAME{\"X\"}}");
    pooled.getMembers().at(1).setDocument(extra, true);
    pooled.getMembers().at(1).setDocument(extra, true);
    int32_t ok = 0;
    EXPECT_EQ(pooled.getMembers().at(1).getPoolId(ok), 2);
    EXPECT_EQ(pooled.getDocPool().getChildCount(), 3);
}

TEST_F(MeshTest, AssemblyUnitBaseAndScale) {
    {
        mMeshAsmC a(Doc(Assembly()), 0);
        mMeshDocC(a).setUnitBase(25.4, false);
        EXPECT_NEAR(a.getMembers().at(0).getMatrix()[12], 10 / 25.4, 1e-12);
        EXPECT_NEAR(a.getMembers().at(0).getExplosionMatrix().getValue()[12], 1 / 25.4, 1e-12);
        const mMeshPartC part(a.getDocPool().documentAt(0), 0);
        EXPECT_EQ(part.getPoints().pointValue(0).x, 1.0);
        mMeshDocC(a).setUnitBase(25.4, true);
        EXPECT_NEAR(part.getPoints().pointValue(0).x, 1 / 25.4, 1e-15);
        EXPECT_NEAR(a.getMembers().at(0).getMatrix()[12], 10 / 25.4, 1e-12);
        // The sub-assembly's own pooled part, placed twice, is rescaled once.
        const mMeshAsmC sub(a.getDocPool().documentAt(1), 0);
        EXPECT_NEAR(mMeshPartC(sub.getDocPool().documentAt(0), 0).getPoints().pointValue(0).x, 1 / 25.4,
                    1e-15);
        EXPECT_NEAR(sub.getMembers().at(0).getMatrix()[13], 3 / 25.4, 1e-15);
    }
    {
        // Scale: every pooled document once, every translation once.
        mMeshAsmC a(Doc("MESHASM{MESHDOCPOOL{" + Part() + "} MESHMEMS{MESHMEM{" +
                        Mat("MAT", wq5test::Translation(1, 0, 0)) + "} MESHMEM{" +
                        Mat("MAT", wq5test::Translation(2, 0, 0)) + "} MESHMEM}}"),
                    0);
        mMeshDocC(a).scale(2);
        EXPECT_EQ(mMeshPartC(a.getDocPool().documentAt(0), 0).getPoints().pointValue(0).x, 2.0);
        EXPECT_EQ(a.getMembers().at(1).getMatrix()[12], 4.0);
    }
}

TEST_F(MeshTest, FlattenCopiesPooledDocuments) {
    mMeshAsmC a(Doc(Assembly()), 0);
    // Where every point lands before.
    a.updateSize();
    const vectorC3d<double> min = a.getSize().getMinPoint(), max = a.getSize().getMaxPoint();
    a.flatten();
    const mMeshMembersC members = a.getMembers();
    ASSERT_EQ(members.count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(members.at(i).isPart()) << i;
    // The moved members (last to first) place a copy of the sub-assembly's part, by S x M.
    int32_t ok = 0;
    EXPECT_EQ(members.at(1).getPoolId(ok), 2);
    EXPECT_EQ(members.at(2).getPoolId(ok), 2);
    EXPECT_EQ(members.at(1).getMatrix()[14], 5.0);
    EXPECT_EQ(members.at(2).getMatrix()[13], 3.0);
    a.updateSize();
    ExpectPoint(a.getSize().getMinPoint(), min.x, min.y, min.z);
    ExpectPoint(a.getSize().getMaxPoint(), max.x, max.y, max.z);
    // The sub-assembly stays in the pool, whole.
    EXPECT_EQ(mMeshAsmC(a.getDocPool().documentAt(1), 0).getMembers().count(), 2);
}

TEST_F(MeshTest, GeometryRepresentationContent) {
    metaTreePtrT part =
        Doc("PART{GEOMREPS{MESHREPCONTENT{MESHASM MESHPART{" + std::string(kUnitBox) + "}}}}");
    metaTreePtrT content = Find(Find(part, "GEOMREPS"), "MESHREPCONTENT");
    mGeomRepresentationC rep(content, 0);
    EXPECT_EQ(rep.getContent().getNode(), Find(content, "MESHPART"));
    EXPECT_EQ(rep.scale(2), 1);
    ExpectPoint(mMeshPartC(Find(content, "MESHPART"), 0).getSize().getMaxPoint(), 2, 2, 2);
    rep.setUnitBase(25.4, true);
    EXPECT_NEAR(mMeshPartC(Find(content, "MESHPART"), 0).getSize().getMaxPoint().x, 2 / 25.4, 1e-15);
    EXPECT_EQ(mGeomRepresentationC(Doc("MESHREPCONTENT"), 0).transform({}), 1);
}

} // namespace
