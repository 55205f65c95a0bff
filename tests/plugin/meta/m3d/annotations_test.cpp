// Annotations: edge, point and thread annotations, custom dimensions and their standard views, and
// thread specifications.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m3d/annotations.h"

#include <string>

namespace {

using wq5test::ModelTest;
using wq5test::Translation;

// Builds annotation nodes from text, scales or transforms them mostly through the general
// m3dGeomOpBaseC view, which acts according to the node's tag, and compares the printed result.
// Typed views then check reading and writing of single members. Since the printed text includes
// every member created on the way, the order in which an operation creates them is part of what
// the tests fix.
class AnnotationsTest : public ModelTest {};

TEST_F(AnnotationsTest, PointAnnotationsAndAttributes) {
    // Edges, points and reference points share their POINT3D bodies.
    for (const char* tag : {"ANNOTATIONEDGE", "ANNOTATIONPOINT", "ANNOCUSTDIMREFPOINT"}) {
        SCOPED_TRACE(tag);
        // Only two values on purpose. Scaling multiplies whatever values are there, giving 3 and
        // 6. The transform needs exactly three, so it reads the origin and stores its image (1, 2,
        // 3).
        metaTreePtrT a = Doc(std::string(tag) + "{POINT3D{1.0 2.0}}");
        m3dGeomOpBaseC view(a, 0);
        EXPECT_EQ(view.scale(3), 1);
        EXPECT_EQ(Text(a), std::string(tag) + "{POINT3D{3.0 6.0}}");
        EXPECT_EQ(view.transform(Translation(1, 2, 3)), 1);
        EXPECT_EQ(Text(a), std::string(tag) + "{POINT3D{1.0 2.0 3.0}}");
        metaTreePtrT b = Doc(tag);
        // A missing point is created, but without values, because there is nothing to multiply.
        m3dGeomOpBaseC(b, 0).scale(3);
        EXPECT_EQ(Text(b), std::string(tag) + "{POINT3D}");
    }
    // The attribute text is itself in node syntax, so its quotes are escaped once for the document
    // and again for the C++ literal. getAttributeText returns it with the document's escapes
    // removed.
    metaTreePtrT a = Doc("ANNOTATIONFACE{FACD{\"RCCINS{NAME{\\\"x\\\"}}\"} CLASSID{5}}");
    const m3dAnnotationC view(a, 0);
    EXPECT_EQ(view.getAttributeText().toUtf8(), "RCCINS{NAME{\"x\"}}");
    // CLASSID holds a number where a string is expected, so it reads as empty and is left as it
    // is. The missing INSTID also reads as empty, but asking for it adds the member.
    EXPECT_EQ(getClassIdValue(view).toUtf8(), "");
    EXPECT_EQ(getInstIdValue(view).toUtf8(), "");
    EXPECT_EQ(Text(a), "ANNOTATIONFACE{FACD{\"RCCINS{NAME{\\\"x\\\"}}\"} CLASSID{5} INSTID}");
    EXPECT_EQ(m3dAnnotationC(Doc("ANNOTATIONEDGE"), 0).getAttributeText().toUtf8(), "");
}

TEST_F(AnnotationsTest, CustomDimensionsAndTheirViews) {
    // The flag scale chooses between scaling by 2 and moving by 10 along x. Both reach the
    // reference points and the text positions of the views, while children of other kinds, such as
    // ODD or the bare 5, stay as they are.
    struct Case {
        const char* dim;
        bool scale;
        const char* after;
    } cases[] = {
        // Neither list: both are created, empty.
        {"ANNOCUSTDIMP2P", true, "ANNOCUSTDIMP2P{ANNOCUSTDIMREFPOINTS ANNOCUSTDIMVIEWLIST}"},
        {"ANNOCUSTDIMP2P", false, "ANNOCUSTDIMP2P{ANNOCUSTDIMREFPOINTS ANNOCUSTDIMVIEWLIST}"},
        {"ANNOCUSTDIMP2P{ANNOCUSTDIMREFPOINTS{ANNOCUSTDIMREFPOINT{POINT3D{1.0 2.0 3.0}} ODD{POINT3D{1.0 2.0 "
         "3.0}}} "
         "ANNOCUSTDIMVIEWLIST{ANNOCUSTDIMVIEW{VIEWNR{4} ANNOCUSTOMDIMVIEWTEXTPOST{1.0 1.0 1.0}}}}",
         true,
         "ANNOCUSTDIMP2P{ANNOCUSTDIMREFPOINTS{ANNOCUSTDIMREFPOINT{POINT3D{2.0 4.0 6.0}} ODD{POINT3D{1.0 2.0 "
         "3.0}}} "
         "ANNOCUSTDIMVIEWLIST{ANNOCUSTDIMVIEW{VIEWNR{4} ANNOCUSTOMDIMVIEWTEXTPOST{2.0 2.0 2.0}}}}"},
        {"ANNOCUSTDIMP2P{ANNOCUSTDIMREFPOINTS{ANNOCUSTDIMREFPOINT{POINT3D{1.0 2.0 3.0}}} "
         "ANNOCUSTDIMVIEWLIST{ANNOCUSTDIMVIEW{VIEWNR{4} ANNOCUSTOMDIMVIEWTEXTPOST{1.0 1.0 1.0}}}}",
         false,
         "ANNOCUSTDIMP2P{ANNOCUSTDIMREFPOINTS{ANNOCUSTDIMREFPOINT{POINT3D{11.0 2.0 3.0}}} "
         "ANNOCUSTDIMVIEWLIST{ANNOCUSTDIMVIEW{VIEWNR{4} ANNOCUSTOMDIMVIEWTEXTPOST{11.0 1.0 1.0}}}}"},
        // A view without text position: scale creates it empty, transform stores the image of the origin.
        {"ANNOCUSTDIMVIEW", true, "ANNOCUSTDIMVIEW{ANNOCUSTOMDIMVIEWTEXTPOST}"},
        {"ANNOCUSTDIMVIEW", false, "ANNOCUSTDIMVIEW{ANNOCUSTOMDIMVIEWTEXTPOST{10.0 0.0 0.0}}"},
        // Two or four values: scale multiplies them all, transform reads the origin and writes three.
        {"ANNOCUSTDIMVIEW{ANNOCUSTOMDIMVIEWTEXTPOST{1.0 2.0 3.0 4.0}}", true,
         "ANNOCUSTDIMVIEW{ANNOCUSTOMDIMVIEWTEXTPOST{2.0 4.0 6.0 8.0}}"},
        {"ANNOCUSTDIMVIEW{ANNOCUSTOMDIMVIEWTEXTPOST{1.0 2.0}}", false,
         "ANNOCUSTDIMVIEW{ANNOCUSTOMDIMVIEWTEXTPOST{10.0 0.0 0.0}}"},
        {"ANNOCUSTDIMVIEWLIST{ANNOCUSTDIMVIEW{ANNOCUSTOMDIMVIEWTEXTPOST{1.0 2.0 3.0}} 5}", true,
         "ANNOCUSTDIMVIEWLIST{ANNOCUSTDIMVIEW{ANNOCUSTOMDIMVIEWTEXTPOST{2.0 4.0 6.0}} 5}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dim);
        metaTreePtrT dim = Doc(c.dim);
        m3dGeomOpBaseC view(dim, 0);
        EXPECT_EQ(c.scale ? view.scale(2) : view.transform(Translation(10, 0, 0)), 1);
        EXPECT_EQ(Text(dim), c.after);
    }
    const m3dAnnotationCustomDimBaseC dim(Doc("ANNOCUSTDIMP2P"), 0);
    EXPECT_EQ(dim.getRefPoints().elementCount(), 0);
    // Index 1 of an empty list creates elements 0 and 1. Reading the view number then adds an
    // empty VIEWNR to the second one only, and gives 0.
    EXPECT_EQ(dim.getViews().getOrCreateElement(1).getViewNumber(), 0);
    EXPECT_EQ(
        Text(dim.getNode()),
        "ANNOCUSTDIMP2P{ANNOCUSTDIMREFPOINTS ANNOCUSTDIMVIEWLIST{ANNOCUSTDIMVIEW ANNOCUSTDIMVIEW{VIEWNR}}}");
}

TEST_F(AnnotationsTest, StandardViewMatrices) {
    // Each case lists the upper left 3x3 part row by row. Numbers outside 0 to 5, a string and a
    // missing member all give the identity, the same as view 0. A fraction is cut off, not
    // rounded: 3.7 gives the matrix of view 3.
    struct Case {
        const char* viewNr;
        double rows[9];
    } cases[] = {
        {"VIEWNR{0}", {1, 0, 0, 0, 1, 0, 0, 0, 1}},           {"VIEWNR{1}", {-1, 0, 0, 0, 1, 0, 0, 0, -1}},
        {"VIEWNR{2}", {0, 0, -1, 0, 1, 0, 1, 0, 0}},          {"VIEWNR{3}", {0, 0, 1, 0, 1, 0, -1, 0, 0}},
        {"VIEWNR{4}", {1, 0, 0, 0, 0, -1, 0, 1, 0}},          {"VIEWNR{5}", {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {"VIEWNR{6}", {1, 0, 0, 0, 1, 0, 0, 0, 1}},           {"VIEWNR{-1}", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"VIEWNR{-2147483647}", {1, 0, 0, 0, 1, 0, 0, 0, 1}}, {"VIEWNR{3.7}", {0, 0, 1, 0, 1, 0, -1, 0, 0}},
        {"VIEWNR{\"2\"}", {1, 0, 0, 0, 1, 0, 0, 0, 1}},       {"X", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewNr);
        const m3dAnnotationCustomDimViewC view(Doc(std::string("ANNOCUSTDIMVIEW{") + c.viewNr + "}"), 0);
        const matrixC4x4<double> m = view.getViewMatrix();
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(m[4 * r + k], c.rows[3 * r + k]) << r << k;
            // The fourth column and the move in elements 12 to 14 must be zero: a standard view
            // only turns the axes.
            EXPECT_EQ(m[4 * r + 3], 0);
            EXPECT_EQ(m[12 + r], 0);
        }
        EXPECT_EQ(m[15], 1);
    }
}

TEST_F(AnnotationsTest, ThreadSpecifications) {
    // Scale creates the four lengths and the five points, never the axis direction.
    metaTreePtrT empty = Doc("ANNOTATIONCYLTHREADSPEC");
    // The members come out in the order in which scaling visits them, lengths before points.
    EXPECT_EQ(m3dGeomOpBaseC(empty, 0).scale(2), 1);
    EXPECT_EQ(Text(empty),
              "ANNOTATIONCYLTHREADSPEC{THLEN{0.0} THDIA{0.0} THFEATDIA{0.0} THPITCH{0.0} "
              "ANNOTHAXISPNT{0.0 0.0 0.0} ANNOTHDIASTARTPNT{0.0 0.0 0.0} ANNOTHDIAENDPNT{0.0 0.0 0.0} "
              "ANNOFTDIASTARTPNT{0.0 0.0 0.0} ANNOFTDIAENDPNT{0.0 0.0 0.0}}");
    // Transform without direction or axis point: a zero direction, the axis point at the translation.
    metaTreePtrT bare = Doc("ANNOTATIONCONTHREADSPEC");
    // The transform adds no lengths, because it does not touch them. Each missing point is read as
    // the origin and so ends up at (1, 2, 3).
    EXPECT_EQ(m3dGeomOpBaseC(bare, 0).transform(Translation(1, 2, 3)), 1);
    EXPECT_EQ(Text(bare), "ANNOTATIONCONTHREADSPEC{ANNOTHAXISDIR{0.0 0.0 0.0} ANNOTHAXISPNT{1.0 2.0 3.0} "
                          "ANNOTHDIASTARTPNT{1.0 2.0 3.0} ANNOTHDIAENDPNT{1.0 2.0 3.0} "
                          "ANNOFTDIASTARTPNT{1.0 2.0 3.0} ANNOFTDIAENDPNT{1.0 2.0 3.0}}");

    // The last two points have two and four values on purpose. Here scaling reads them as the
    // origin too and writes three zeros, unlike the text positions of custom dimensions, where it
    // multiplies the values it finds.
    const std::string full =
        "THLEN{10.0} THDIA{8.0} THFEATDIA{6.5} THPITCH{1.25} ANNOTHAXISPNT{1.0 2.0 3.0} "
        "ANNOTHAXISDIR{0.0 0.0 1.0} ANNOTHDIASTARTPNT{4.0 0.0 0.0} ANNOTHDIAENDPNT{4.0 0.0 10.0} "
        "ANNOFTDIASTARTPNT{3.5 0.0} ANNOFTDIAENDPNT{3.5 0.0 10.0 1.0}";
    struct Case {
        const char* name;
        bool scale;
        // Used by the transform cases only; the scale case leaves it empty.
        matrixC4x4<double> m;
        const char* after;
    } cases[] = {
        {"scale 2",
         true,
         {},
         "THLEN{20.0} THDIA{16.0} THFEATDIA{13.0} THPITCH{2.5} ANNOTHAXISPNT{2.0 4.0 6.0} "
         "ANNOTHAXISDIR{0.0 0.0 1.0} ANNOTHDIASTARTPNT{8.0 0.0 0.0} ANNOTHDIAENDPNT{8.0 0.0 20.0} "
         "ANNOFTDIASTARTPNT{0.0 0.0 0.0} ANNOFTDIAENDPNT{0.0 0.0 0.0}"},
        // Two times the identity: points and the direction double, the lengths stay.
        {"2 I",
         false,
         {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}},
         "THLEN{10.0} THDIA{8.0} THFEATDIA{6.5} THPITCH{1.25} ANNOTHAXISPNT{2.0 4.0 6.0} "
         "ANNOTHAXISDIR{0.0 0.0 2.0} ANNOTHDIASTARTPNT{8.0 0.0 0.0} ANNOTHDIAENDPNT{8.0 0.0 20.0} "
         "ANNOFTDIASTARTPNT{0.0 0.0 0.0} ANNOFTDIAENDPNT{0.0 0.0 0.0}"},
        // A quarter turn about x and a move: the direction turns, the lengths stay.
        {"turn",
         false,
         {{1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 5, 1}},
         "THLEN{10.0} THDIA{8.0} THFEATDIA{6.5} THPITCH{1.25} ANNOTHAXISPNT{1.0 -3.0 7.0} "
         "ANNOTHAXISDIR{0.0 -1.0 0.0} ANNOTHDIASTARTPNT{4.0 0.0 5.0} ANNOTHDIAENDPNT{4.0 -10.0 5.0} "
         "ANNOFTDIASTARTPNT{0.0 0.0 5.0} ANNOFTDIAENDPNT{0.0 0.0 5.0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT threadSpec = Doc("ANNOTATIONCYLTHREADSPEC{" + full + "}");
        m3dGeomOpBaseC view(threadSpec, 0);
        // Scaling by 2 and the matrix of twice the identity treat the points alike but differ
        // elsewhere: scale doubles the lengths and keeps the direction, the matrix does the
        // reverse. The turn sends (x, y, z) to (x, -z, y + 5), so the axis point (1, 2, 3) becomes
        // (1, -3, 7).
        EXPECT_EQ(c.scale ? view.scale(2) : view.transform(c.m), 1);
        EXPECT_EQ(Text(threadSpec), std::string("ANNOTATIONCYLTHREADSPEC{") + c.after + "}");
    }

    // A pure translation keeps the direction up to rounding; a zero direction stays zero.
    metaTreePtrT threadSpec =
        Doc("ANNOTATIONCYLTHREADSPEC{ANNOTHAXISPNT{1e6 -3e5 7.25} ANNOTHAXISDIR{0.1 0.2 0.3}}");
    m3dAnnotationThreadSpecificationC threads(threadSpec, 0);
    // Near 1e6 neighbouring doubles are about 1e-10 apart, so a direction taken as the difference
    // of two moved points would be off by that order. The tolerance of 1e-9 allows for it.
    threads.transform(Translation(123.456, -7e4, 0.001));
    const vectorC3d<double> d = threads.getAxisDirection();
    EXPECT_NEAR(d.x, 0.1, 1e-9);
    EXPECT_NEAR(d.y, 0.2, 1e-9);
    EXPECT_NEAR(d.z, 0.3, 1e-9);
    threads.setAxisDirection({0, 0, 0});
    // The matrix turns, enlarges by 3 and moves by 9. None of this may show in a zero direction,
    // and the move least of all, since it concerns points only.
    threads.transform({{0, 3, 0, 0, -3, 0, 0, 0, 0, 0, 3, 0, 9, 9, 9, 1}});
    EXPECT_EQ(threads.getAxisDirection(), (vectorC3d<double>{0, 0, 0}));

    // Accessors create their members and pass the ok flag through.
    const m3dAnnotationThreadSpecificationC fresh(Doc("ANNOTATIONCYLTHREADSPEC{THPITCH{\"x\"}}"), 0);
    // Starts at -1, a value neither outcome gives, so the check shows that a failed read does
    // write 0. The pitch holds a string and therefore reads as 0.0.
    int32_t ok = -1;
    EXPECT_EQ(fresh.getPitch(ok), 0.0);
    EXPECT_EQ(ok, 0);
    fresh.setLength(12.5);
    EXPECT_EQ(fresh.getLength(ok), 12.5);
    EXPECT_EQ(ok, 1);
    fresh.setFeatureDiameterEndPoint({1, 2, 3});
    EXPECT_EQ(fresh.getFeatureDiameterEndPointView().getValue(), (vectorC3d<double>{1, 2, 3}));
    EXPECT_EQ(m3dAnnotationThreadFeatureDiameterEndPointC::tag().toUtf8(), "ANNOFTDIAENDPNT");
    // The unreadable pitch is still there, because a failed read does not overwrite it. The length
    // and the end point follow in the order in which they were set.
    EXPECT_EQ(Text(fresh.getNode()),
              "ANNOTATIONCYLTHREADSPEC{THPITCH{\"x\"} THLEN{12.5} ANNOFTDIAENDPNT{1.0 2.0 3.0}}");

    // The thread annotation reaches its specification through the container; the container's first
    // child is the specification whatever its tag.
    metaTreePtrT thread =
        Doc("ANNOTATIONTHREAD{ANNOTATIONTHREADSPEC{OTHER{THLEN{1.5}} ANNOTATIONCYLTHREADSPEC}}");
    // The call passes from the annotation through the container to its first child, here OTHER,
    // and scales it as a specification: 1.5 becomes 3.0.
    EXPECT_EQ(m3dGeomOpBaseC(thread, 0).scale(2), 1);
    EXPECT_EQ(Number(Find(Find(Find(thread, "ANNOTATIONTHREADSPEC"), "OTHER"), "THLEN")), 3.0);
    // The second child is not visited although its tag fits. Otherwise it would have gained zero
    // lengths and points like the empty specification at the start of this test.
    EXPECT_EQ(Text(Find(Find(thread, "ANNOTATIONTHREADSPEC"), "ANNOTATIONCYLTHREADSPEC")),
              "ANNOTATIONCYLTHREADSPEC");
}

} // namespace
