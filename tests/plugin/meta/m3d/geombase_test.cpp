// The geometric bases: dispatch by tag, the children walks, the shared member readers, bounding
// boxes, face annotations and the angle about an axis; documents nested as deep as the text form
// allows.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m2d/dims.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/connections.h"
#include "plugin/meta/m3d/document.h"

#include <string>

namespace {

using wq5test::ModelTest;
using wq5test::Translation;

class GeomBaseTest : public ModelTest {};

matrixC4x4<double> Uniform(double s) {
    matrixC4x4<double> m;
    m[0] = m[5] = m[10] = s;
    return m;
}

TEST_F(GeomBaseTest, DispatchByTag) {
    // What a plain view of each node answers to scale: the class's result, or 0 and no change.
    struct Case {
        const char* node;
        int32_t result;
        const char* after; // "" : unchanged
    } cases[] = {
        {"ANNOTATIONFACE{POINT3D{1.0 2.0 3.0}}", 1, "ANNOTATIONFACE{POINT3D{2.0 4.0 6.0}}"},
        {"BBOX3D", 1, "BBOX3D{POINTS3D}"},
        // Tags are compared case-sensitively.
        {"annotationface{POINT3D{1.0 2.0 3.0}}", 0, ""},
        // A point list has a tag of its own but no registration; other families find nothing.
        {"POINTS3D{POINT3D{1.0 2.0 3.0}}", 0, ""},
        {"MESHPART{POINT3D{1.0 2.0 3.0}}", 0, ""},
        {"PDOC{CONNECT{CONNPOINT{MAT}}}", 0, ""},
        // A part scales its content (its items and tool documents are created).
        {"PART{CONNECT{CONNPOINT{MAT}}}", 1,
         "PART{CONNECT{CONNPOINT{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}}} "
         "ITEMS "
         "TOOLDOCS}"},
        {"UNKNOWN{POINT3D{1.0 2.0 3.0}}", 0, ""},
        {"\"a string\"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        metaTreePtrT node = Doc(c.node);
        const std::string before = Text(node);
        m3dGeomOpBaseC view(node, 0);
        EXPECT_EQ(view.scale(2), c.result);
        EXPECT_EQ(Text(node), *c.after ? std::string(c.after) : before);
        EXPECT_EQ(m3dDocumentC(node, 0).scale(2), c.result);
    }
    // A view without node, and the registry's interface object itself, give the default.
    EXPECT_EQ(m3dGeomOpBaseC().scale(2), 0);
    m3dGeomOpBaseC* face = m3dGeomOpBaseC::interfaceForTag(mzComStringC("ANNOTATIONFACE"));
    ASSERT_NE(face, nullptr);
    EXPECT_NE(dynamic_cast<m3dAnnotationFaceC*>(face), nullptr);
    EXPECT_EQ(m3dGeomOpBaseC::interfaceForTag(mzComStringC("PDOC")), nullptr);
    EXPECT_EQ(m3dGeomOpBaseC::interfaceForNode(Doc("POINTS3D")).interface, nullptr);
    // No lookup class finds a node that is not a name token; m2dDimBaseC has no registrations.
    EXPECT_EQ(metaLookupClassT<m2dDimBaseC>::interfaceForNode(Doc("DIM")).interface, nullptr);
    EXPECT_EQ(metaLookupClassT<m2dDimBaseC>::interfaceForNode(Doc("LINE")).interface, nullptr);
}

TEST_F(GeomBaseTest, ChildrenWalks) {
    metaTreePtrT node =
        Doc("X{CONNPOINT{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 1.0 2.0 3.0 1.0}} "
            "ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}} UNREGISTERED{POINT3D{1.0 1.0 1.0}} 7}");
    const m3dGeomOpBaseC view(node, 0);
    view.scaleChildren(2, mzComStringC(""));
    EXPECT_EQ(Text(node), "X{CONNPOINT{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 2.0 4.0 6.0 1.0}} "
                          "ANNOTATIONPOINT{POINT3D{2.0 2.0 2.0}} UNREGISTERED{POINT3D{1.0 1.0 1.0}} 7}");
    view.transformChildren(Translation(1, 0, 0), mzComStringC("ANNOTATIONPOINT"));
    EXPECT_EQ(Text(Find(node, "ANNOTATIONPOINT")), "ANNOTATIONPOINT{POINT3D{3.0 2.0 2.0}}");
    EXPECT_EQ(Text(Find(node, "CONNPOINT")),
              "CONNPOINT{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 2.0 4.0 6.0 1.0}}");

    // A child's operation that adds children (a thread annotation without its container) neither
    // restarts nor disturbs the walk: every child is visited once.
    metaTreePtrT set = Doc("ANNOTATIONSETTHREAD{ANNOTATIONTHREAD ANNOTATIONTHREAD{ANNOTATIONTHREADSPEC{"
                           "ANNOTATIONCYLTHREADSPEC{THLEN{3.0}}}} ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}}}");
    m3dGeomOpBaseC(set, 0).scaleChildren(2, mzComStringC());
    EXPECT_EQ(Text(Child(set, 0)), "ANNOTATIONTHREAD{ANNOTATIONTHREADSPEC}");
    EXPECT_EQ(
        Number(Find(Find(Find(Child(set, 1), "ANNOTATIONTHREADSPEC"), "ANNOTATIONCYLTHREADSPEC"), "THLEN")),
        6.0);
    EXPECT_EQ(Text(Child(set, 2)), "ANNOTATIONPOINT{POINT3D{2.0 2.0 2.0}}");
    EXPECT_EQ(Child(set, 3), nullptr);
}

TEST_F(GeomBaseTest, NameAndMatrixMembers) {
    struct Case {
        const char* node;
        const char* name;
        int32_t ok;
        matrixC4x4<double> matrix;
        const char* after;
    } cases[] = {
        {"CONNPOINT", "", 0, {}, "CONNPOINT{NAME MAT}"},
        {"CONNPOINT{NAME{\"cp\"} MAT{1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0 10.0 11.0 12.0}}",
         "cp",
         1,
         {},
         "CONNPOINT{NAME{\"cp\"} MAT{1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0 10.0 11.0 12.0}}"},
        {"CONNPOINT{NAME{5} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 7.0 8.0 9.0 1.0}}", "", 0,
         Translation(7, 8, 9),
         "CONNPOINT{NAME{5} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 7.0 8.0 9.0 1.0}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        metaTreePtrT node = Doc(c.node);
        const m3dGeomOpBaseC view(node, 0);
        int32_t ok = -1;
        EXPECT_EQ(view.getNameValue(ok).toUtf8(), c.name);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(view.getMatrix(), c.matrix);
        EXPECT_EQ(Text(node), c.after);
        EXPECT_TRUE(view.isConnPoint());
        EXPECT_TRUE(isConnPointNode(node));
    }
    EXPECT_FALSE(m3dGeomOpBaseC(Doc("connpoint"), 0).isConnPoint());
    EXPECT_FALSE(m3dGeomOpBaseC().isConnPoint());
    EXPECT_FALSE(isConnPointNode(nullptr));
}

TEST_F(GeomBaseTest, BoundingBoxes) {
    matrixC4x4<double> halfTurn; // 180 degrees about z
    halfTurn[0] = halfTurn[5] = -1;
    struct Case {
        const char* box;
        bool scale;
        const char* after;
    } cases[] = {
        {"BBOX3D{POINTS3D{POINT3D{0.0 0.0 0.0} POINT3D{1.0 2.0 3.0}}}", false,
         "BBOX3D{POINTS3D{POINT3D{-1.0 -2.0 0.0} POINT3D{0.0 0.0 3.0}}}"},
        {"BBOX3D{POINTS3D{POINT3D{0.0 0.0 0.0} POINT3D{1.0 2.0 3.0} POINT3D{1.0 2.0}}}", true,
         "BBOX3D{POINTS3D{POINT3D{0.0 0.0 0.0} POINT3D{2.0 4.0 6.0} POINT3D{2.0 4.0}}}"},
        {"BBOX3D", true, "BBOX3D{POINTS3D}"},
        {"BBOX3D", false, "BBOX3D"},
        // A corner that is not a point reads as the origin; a missing one is not written.
        {"BBOX3D{POINTS3D{POINT3D{4.0 5.0}}}", false, "BBOX3D{POINTS3D{POINT3D{0.0 0.0 0.0}}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        metaTreePtrT box = Doc(c.box);
        m3dGeomOpBaseC view(box, 0);
        EXPECT_EQ(c.scale ? view.scale(2) : view.transform(halfTurn), 1);
        EXPECT_EQ(Text(box), c.after);
    }
}

TEST_F(GeomBaseTest, FaceAnnotations) {
    struct Case {
        const char* face;
        matrixC4x4<double> m;
        const char* after;
    } cases[] = {
        {"ANNOTATIONFACE{POINT3D{1.0 2.0 3.0} VEC3D{0.0 0.0 1.0}}", Translation(5, 0, 0),
         "ANNOTATIONFACE{POINT3D{6.0 2.0 3.0} VEC3D{0.0 0.0 1.0}}"},
        {"ANNOTATIONFACE{POINT3D{1.0 2.0 3.0} VEC3D{0.0 0.0 1.0}}", Uniform(2),
         "ANNOTATIONFACE{POINT3D{2.0 4.0 6.0} VEC3D{0.0 0.0 2.0}}"},
        // Missing members are created; a member with two values is read as the origin.
        {"ANNOTATIONFACE{VEC3D{1.0 2.0}}", Translation(5, 0, 0),
         "ANNOTATIONFACE{VEC3D{0.0 0.0 0.0} POINT3D{5.0 0.0 0.0}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        metaTreePtrT face = Doc(c.face);
        EXPECT_EQ(m3dGeomOpBaseC(face, 0).transform(c.m), 1);
        EXPECT_EQ(Text(face), c.after);
    }
    metaTreePtrT face = Doc("ANNOTATIONFACE{POINT3D{1.0 2.0 3.0 4.0} VEC3D{0.0 0.0 1.0}}");
    EXPECT_EQ(m3dGeomOpBaseC(face, 0).scale(0.5), 1);
    EXPECT_EQ(Text(face), "ANNOTATIONFACE{POINT3D{0.5 1.0 1.5 2.0} VEC3D{0.0 0.0 1.0}}");
}

TEST(AngleAboutAxis, QuartersZeroVectorsAndLengths) {
    struct Case {
        vectorC3d<double> a, b, c;
        double angle;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90},
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 270},
        {{0, 0, 1}, {1, 0, 0}, {1, 0, 0}, 0},
        {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, 180},
        // Lengths do not matter; turning about -z reverses the sense.
        {{0, 0, 5}, {3, 0, 0}, {0, 7, 0}, 90},
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 270},
        // c is taken in the plane of b and a x b.
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 9}, 90},
        // Zero vectors have no angle.
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0},
        {{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 0},
        {{0, 0, 1}, {1, 0, 0}, {0, 0, 0}, 0},
        // A tiny turn below zero stays inside [0, 360).
        {{0, 0, 1}, {1, 0, 0}, {1, -1e-300, 0}, 0},
    };
    for (const Case& c : cases) {
        const double angle = angleAboutAxis(c.a, c.b, c.c);
        EXPECT_NEAR(angle, c.angle, 1e-12) << c.c.x << " " << c.c.y << " " << c.c.z;
        EXPECT_GE(angle, 0.0);
        EXPECT_LT(angle, 360.0);
    }
}

// Annotation sets inside reference-point lists inside sets, as deep as the text form allows (5 000
// levels): the walks run without recursion.
TEST_F(GeomBaseTest, DocumentsAsDeepAsTheTextForm) {
    const int kUnits = 1665; // 3 levels each, with PART and the innermost face: 4 999 levels
    std::string text = "PART{";
    for (int i = 0; i < kUnits; ++i)
        text += "ANNOTATIONSETS{ANNOTATIONSETFACE{ANNOTATIONFACE{POINT3D{1.0 1.0 1.0}} ANNOCUSTDIMREFPOINTS{";
    for (int i = 0; i < kUnits; ++i)
        text += "}}}";
    text += "}";
    metaTreePtrT doc = Doc(text);
    ASSERT_NE(doc, nullptr);
    m3dGeomOpBaseC sets(Child(doc, 0), 0);
    EXPECT_EQ(sets.scale(2), 1);
    EXPECT_EQ(sets.transform(Translation(1, 0, 0)), 1);
    metaTreePtrT n = Child(doc, 0);
    for (int i = 0; i < kUnits; ++i) {
        metaTreePtrT faceSet = Child(n, 0);
        ASSERT_EQ(Text(Child(faceSet, 0)), "ANNOTATIONFACE{POINT3D{3.0 2.0 2.0} VEC3D{0.0 0.0 0.0}}") << i;
        n = Child(Child(faceSet, 1), 0);
    }
    EXPECT_EQ(n, nullptr);
}

} // namespace
