// Texts, classifications, connection points, value writing and dimensions.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m2d/dims.h"

namespace {

using wq5test::ExpectNear;
using wq5test::ModelTest;

// Each test builds a node from text with Doc, works on it through one or more 2D views and
// compares the values read back, or the whole node printed by Text. A change made through one view
// is seen by other views of the same node. The printed form also shows members that an operation
// created, so the expected strings fix which ones appear and in what order.
class DrawingShapesTest : public ModelTest {};

// Points are row vectors and the move is in the last row: (x, y) goes to (5 - y, x), so (1, 0)
// lands on (5, 1).
const matrixC3x3<double> kQuarterTurnPlus5{{0, 1, 0, -1, 0, 0, 5, 0, 1}};

TEST_F(DrawingShapesTest, TextsScaleSizesAndMoveOnlyTheirAnchor) {
    metaTreePtrT node =
        Doc("TEXT{TEXT{\"M8\"} POINT{10.0 4.0} HEIGHT{3.5} TEXTBH{5.0} TEXTBW{20.0} ANGLE{30.0}}");
    mBaseShape2dC plain(node, 0);
    EXPECT_EQ(plain.scale(2), 1);
    m2dTextC text(node, 0);
    int32_t ok = 0;
    EXPECT_EQ(text.getHeight(ok), 7.0);
    EXPECT_EQ(text.getTextBoxHeight(ok), 10.0);
    EXPECT_EQ(text.getTextBoxWidth(ok), 20.0);
    EXPECT_EQ(text.getAngle(ok), 30.0);
    ExpectNear(text.getPointView().getValue(), {20, 8});

    metaTreePtrT bare = Doc("TEXT{POINT{1.0 0.0}}");
    mBaseShape2dC(bare, 0).transform(kQuarterTurnPlus5);
    ExpectNear(m2dTextC(bare, 0).getPointView().getValue(), {5, 1});
    // The matrix turns the plane, yet the transform must not add an angle to a text that has none.
    EXPECT_FALSE(Find(bare, "ANGLE"));
    // Scaling, unlike the transform, does add members: box height and height appear as zeros, but
    // no box width.
    mBaseShape2dC(bare, 0).scale(2);
    EXPECT_EQ(Text(bare), "TEXT{POINT{10.0 2.0} TEXTBH{0.0} HEIGHT{0.0}}");
    // No polyline: no box, no end points, nothing from its tessellation.
    vectorC2d<double> lo, hi;
    EXPECT_EQ(mBaseShape2dC(bare, 0).boundingBox(lo, hi), 0);
}

TEST_F(DrawingShapesTest, Classifications) {
    // The value may come from a CLASSIFICATION member or from an extended attribute whose name is
    // matched in lower or upper case. A number is returned as text, and no match gives an empty
    // string.
    struct Case {
        const char* text;
        const char* classification;
        bool gainsAttributeList;
    } cases[] = {
        {"SHAPEATTR{CLASSIFICATION{\"A1\"}}", "A1", false},
        {"LINE{EXTATTRLIST{EXTATTRSTR{NAME{\"vlt_classification\"} VALUE{\"B2\"}}}}", "B2", false},
        {"LINE{EXTATTRLIST{EXTATTRVAL{NAME{\"VLT_CLASSIFICATION\"} VALUE{12.5}}}}", "12.5", false},
        {"LINE{POINT{0.0 0.0}}", "", false},
        {"LINE{EXTATTRLIST{EXTATTRSTR{NAME{\"OTHER\"} VALUE{\"x\"}}}}", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        metaTreePtrT node = Doc(c.text);
        // Reading must not create the attribute list, so its presence is noted before the call and
        // compared after it.
        const bool had = Find(node, "EXTATTRLIST") != nullptr;
        EXPECT_EQ(m2dShapeBaseC(node, 0).getClassification().toUtf8(), c.classification);
        EXPECT_EQ(Find(node, "EXTATTRLIST") != nullptr, had);
    }
}

TEST_F(DrawingShapesTest, ConnectionPointsAndInsertPoint) {
    metaTreePtrT node =
        Doc("CONNPOINTS2D{CONNPOINT2D{POINT3D{1.0 1.0 1.0} VEC3D{0.0 0.0 1.0}} OTHER{POINT3D{1.0 "
            "1.0 1.0}} CONNPOINT2D{POINT3D{0.0 0.0 0.0} VEC3D{1.0 0.0 0.0}}}");
    m2dConnectionsC list(node, 0);
    ASSERT_EQ(list.countConnPoints(), 2);
    // The move is in elements 12 to 14. It shifts points but not direction vectors, and OTHER is
    // passed over although it holds a POINT3D.
    const double translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    list.transform(translate);
    EXPECT_EQ(Text(node),
              "CONNPOINTS2D{CONNPOINT2D{POINT3D{2.0 3.0 4.0} VEC3D{0.0 0.0 1.0}} OTHER{POINT3D{1.0 "
              "1.0 1.0}} CONNPOINT2D{POINT3D{1.0 2.0 3.0} VEC3D{1.0 0.0 0.0}}}");
    const double twice[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    // getConnPoint counts CONNPOINT2D children alone, so its index 1 is the node at(2) returns. An
    // enlarging matrix also stretches the vector to (2, 0, 0), whereas scale(0.5) below halves the
    // point and leaves the vector.
    list.getConnPoint(1).transform(twice);
    EXPECT_EQ(Text(list.at(2)), "CONNPOINT2D{POINT3D{2.0 4.0 6.0} VEC3D{2.0 0.0 0.0}}");
    list.scale(0.5);
    EXPECT_EQ(Text(list.at(2)), "CONNPOINT2D{POINT3D{1.0 2.0 3.0} VEC3D{2.0 0.0 0.0}}");

    metaTreePtrT insert = Doc("INSERTPOINT{POINT{1.5 -2.0}}");
    m2dInsertPointC(insert, 0).scale(2);
    EXPECT_EQ(Text(insert), "INSERTPOINT{POINT{3.0 -4.0}}");
}

TEST_F(DrawingShapesTest, WritingValueLists) {
    metaTreePtrT point = Doc("POINT{1.0 2.0}");
    metaObjListValContainerT<double> values(point, 0);
    metaTreePtrT first = Child(point, 0);
    const double two[2] = {5, 6}, three[3] = {7, 8, 9};
    // Writing as many values as the node already has reuses the value nodes, so a pointer such as
    // first stays the child. Other counts grow or empty the list.
    values.setValues(two, 2);
    EXPECT_EQ(Child(point, 0), first);
    values.setValues(three, 3);
    EXPECT_EQ(Text(point), "POINT{7.0 8.0 9.0}");
    values.setValues(nullptr, 0);
    EXPECT_EQ(Text(point), "POINT");

    mBaseLine2dC line(Doc("LINE"), 0);
    // Asking for index 1 of an empty line creates both points; the one at index 0 stays without
    // values.
    line.getPointView(1).setValue({3, 4});
    EXPECT_EQ(Text(line.getNode()), "LINE{POINT POINT{3.0 4.0}}");
}

TEST_F(DrawingShapesTest, VectorArithmetic) {
    // A zero vector has no direction to stretch, so it comes back as zero.
    EXPECT_EQ(withLength({0, 0}, 5), (vectorC2d<double>{0, 0}));
    ExpectNear(withLength({3, 4}, 10), {6, 8});
    EXPECT_EQ(perpendicular(vectorC2d<double>{1, 2}), (vectorC2d<double>{-2, 1}));
}

TEST_F(DrawingShapesTest, ShapeReferences) {
    metaTreePtrT doc = Doc("DOC{LINE{POINT{0.0 0.0} POINT{1.0 0.0}} LOOP}");
    metaTreePtrT loop = Child(doc, 1);
    EXPECT_FALSE(getShapeReference(metaObjectC(loop, 0)).getNode());
    // The reference leads to the very node that was set, not to a copy of it.
    setShapeReference(metaObjectC(loop, 0), Child(doc, 0));
    EXPECT_EQ(getShapeReference(metaObjectC(loop, 0)).getNode(), Child(doc, 0));
}

TEST_F(DrawingShapesTest, DimensionsScaleSizesButTransformOnlyPoints) {
    const char* text =
        "DIM{DIMARSZ{2.5} DIMFNTSZ{3.5} POINT{10.0 5.0} DIMREFS{DIMREF{POINT{1.0 1.0} DIMRAD{4.0}}} "
        "EXPLDIMS{LINE{POINT{0.0 0.0} POINT{1.0 1.0}}}}";
    metaTreePtrT dim = Doc(text);
    m2dDimBaseC(dim, 0).scale(2);
    EXPECT_EQ(Text(dim), "DIM{DIMARSZ{5.0} DIMFNTSZ{7.0} POINT{20.0 10.0} DIMREFS{DIMREF{POINT{2.0 2.0} "
                         "DIMRAD{8.0}}} EXPLDIMS{LINE{POINT{0.0 0.0} POINT{2.0 2.0}}}}");

    metaTreePtrT bare = Doc("DIM{DIMREFS{DIMREF}}");
    // Missing sizes are not created, nor is the dimension's own point; each DIMREF gets an empty
    // POINT and the dimension an empty EXPLDIMS.
    m2dDimBaseC(bare, 0).scale(2);
    EXPECT_EQ(Text(bare), "DIM{DIMREFS{DIMREF{POINT}} EXPLDIMS}");

    const matrixC3x3<double> translate{{1, 0, 0, 0, 1, 0, 3, 4, 1}};
    metaTreePtrT moved = Doc("DIM{DIMARSZ{2.5} POINT{1.0 1.0} DIMREFS{DIMREF{POINT{0.0 0.0} DIMRAD{1.0}}}}");
    m2dDimBaseC(moved, 0).transform(translate);
    EXPECT_EQ(Text(moved),
              "DIM{DIMARSZ{2.5} POINT{4.0 5.0} DIMREFS{DIMREF{POINT{3.0 4.0} DIMRAD{1.0}}} EXPLDIMS}");
    const matrixC3x3<double> twice{{2, 0, 0, 0, 2, 0, 0, 0, 1}};
    // Even a matrix that doubles distances leaves DIMARSZ and DIMRAD alone; only scale changes
    // them.
    m2dDimBaseC(moved, 0).transform(twice);
    EXPECT_EQ(Text(moved),
              "DIM{DIMARSZ{2.5} POINT{8.0 10.0} DIMREFS{DIMREF{POINT{6.0 8.0} DIMRAD{1.0}}} EXPLDIMS}");

    metaTreePtrT none = Doc("DIM");
    // A missing point is read as the origin and its image is stored, hence (3, 4).
    m2dDimBaseC(none, 0).transform(translate);
    ExpectNear(Point(Find(none, "POINT")), {3, 4});

    // A list of any tags; an empty one stays empty.
    metaTreePtrT dims = Doc("DIMS{ANYDIM{POINT{1.0 0.0}} OTHER{POINT{0.0 1.0}}}");
    EXPECT_EQ(m2dDimsC(dims, 0).scale(3), 1);
    EXPECT_EQ(Text(dims),
              "DIMS{ANYDIM{POINT{3.0 0.0} DIMREFS EXPLDIMS} OTHER{POINT{0.0 3.0} DIMREFS EXPLDIMS}}");
    metaTreePtrT emptyDims = Doc("DIMS");
    EXPECT_EQ(m2dDimsC(emptyDims, 0).transform(translate), 1);
    EXPECT_EQ(Text(emptyDims), "DIMS");
    // The lookup gives null for DIM itself, although a view made directly on such a node works as
    // above.
    EXPECT_EQ(m2dDimBaseC::interfaceForTag(mzComStringC("DIM")), nullptr);
}

} // namespace
