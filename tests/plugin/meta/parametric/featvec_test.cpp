// Feature vectors: elements by position and by name through the description of their TYPE, scaling
// by the invariance flags, and the content lookup of the document.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/parametric/paramdocument.h"

#include <cmath>
#include <string>

namespace {

using wq5test::ModelTest;

class FeatureVectorTest : public ModelTest {};

mzComStringC S(const char* text) {
    return mzComStringC(text);
}

// A complete member of PDOC, which the tests join with their own PFEATVECS. The order inside each
// list matters, because a description belongs to the element at the same position: D is element 0
// of PDELS and scales, H is element 1 and does not. Q carries no flags at all, which stands for 0
// in each of them.
const std::string kDesc =
    "PFEATVECDESCS{PFEATVECDESC{TYPE{\"Cyl\"} "
    "PFEATELDESCSD{PFEATVECDDESC{NAME{\"D\"} SCALEINV{0}} PFEATVECDDESC{NAME{\"H\"} SCALEINV{1}}} "
    "PFEATELDESCSL{\"Negative\"} PFEATELDESCSS{\"Label\"} "
    "PFEATELDESCSV2{PFEAETVECV2DESC{NAME{\"P\"} SCALEINV{1}}} "
    "PFEATELDESCSV3{PFEAETVECV3DESC{NAME{\"Q\"}}}}}";

// Each case builds a document with one vector, scales it and looks for the expected list in its
// text. With factor 25.4, D goes from 10.0 to 254.0 while H stays 5.0; under the type "cyl" H is
// scaled as well, 5.0 * 25.4 = 127.0.
TEST_F(FeatureVectorTest, ScaleByTheInvarianceFlags) {
    // The row with POINT3D{1.0} covers an incomplete point: it reads as the zero point, and the
    // scale writes all three zeros back. Integers and strings have no scale, so the last row
    // expects its input unchanged.
    struct Case {
        const char* type;
        const char* elements;
        double factor;
        const char* scaled; // the elements after the scale
    } cases[] = {
        {"Cyl", "PDELS{10.0 5.0}", 25.4, "PDELS{254.0 5.0}"},
        // Another letter case has no description: everything is scaled.
        {"cyl", "PDELS{10.0 5.0}", 25.4, "PDELS{254.0 127.0}"},
        // An element beyond the description has no flag and is scaled.
        {"Cyl", "PDELS{10.0 5.0 1.0}", 2.0, "PDELS{20.0 5.0 2.0}"},
        // Only POINT children count; P keeps its value, the second point has no description.
        {"Cyl", "PV2ELS{POINT{1.0 2.0} OTHER{1.0 2.0} POINT{1.0 2.0}}", 2.0,
         "PV2ELS{POINT{1.0 2.0} OTHER{1.0 2.0} POINT{2.0 4.0}}"},
        {"Cyl", "PV3ELS{POINT3D{1.0 0.0 2.0} POINT3D{1.0}}", 2.0,
         "PV3ELS{POINT3D{2.0 0.0 4.0} POINT3D{0.0 0.0 0.0}}"},
        {"Cyl", "PLELS{3} PSELS{\"a\"}", 2.0, "PLELS{3} PSELS{\"a\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.elements);
        metaTreePtrT node =
            Doc("PDOC{" + kDesc + " PFEATVECS{PFEATVEC{TYPE{\"" + c.type + "\"} " + c.elements + "}}}");
        m3dParamFeatureVectorC vector = m3dParamDocumentC(node, 0).getFeatureVector(0);
        const std::string before = Text(vector.getNode());
        // Transforming a vector directly reports 1 but leaves its text as it was, even for the
        // rows with points whose flags would allow a move. The moved points come from
        // transformReferencedFeatureVector, which works on a copy.
        EXPECT_EQ(vector.transform(wq5test::Translation(1, 2, 3)), 1);
        EXPECT_EQ(Text(vector.getNode()), before);
        // The scale is called through a plain entity made from the node, so the vector's own rules
        // have to be found from the node and not from the static type of the handle.
        EXPECT_EQ(m3dParamEntityC(vector.getNode(), 0).scale(c.factor), 1);
        const std::string text = Text(vector.getNode());
        // Only a part of the text is compared, since the vector's text also holds its TYPE and may
        // hold lists that the row does not name.
        EXPECT_NE(text.find(c.scaled), std::string::npos) << text;
    }
}

TEST_F(FeatureVectorTest, ElementsByPositionAndName) {
    metaTreePtrT node =
        Doc("PDOC{" + kDesc +
            " PFEATVECS{PFEATVEC{TYPE{\"Cyl\"} PDELS{10.0 \"x\"} PLELS{3.9 -3.9} PSELS{\"s\"} "
            "PV2ELS{POINT{1.0 2.0} POINT{1.0}} PV3ELS{POINT3D{1.0 2.0 3.0}}}}}");
    const m3dParamFeatureVectorC vector = m3dParamDocumentC(node, 0).getFeatureVector(0);
    EXPECT_EQ(vector.getDouble(0), 10.0);
    // A string among the doubles keeps its position but reads as 0.0, the same answer as for a
    // negative index or an unknown name. A caller cannot tell these from a stored zero by the
    // value alone.
    EXPECT_EQ(vector.getDouble(1), 0.0);
    EXPECT_EQ(vector.getDouble(-1), 0.0);
    EXPECT_EQ(vector.getDouble(S("D")), 10.0);
    EXPECT_EQ(vector.getDouble(S("X")), 0.0);
    EXPECT_EQ(vector.getDoubleName(1).toUtf8(), "H");
    // Real numbers in an integer list are cut toward zero: 3.9 gives 3 and -3.9 gives -3, where
    // rounding down would give -4.
    EXPECT_EQ(vector.getLong(0), 3);
    EXPECT_EQ(vector.getLong(1), -3);
    EXPECT_EQ(vector.getLong(S("Negative")), 3);
    EXPECT_EQ(vector.getString(S("Label")).toUtf8(), "s");
    EXPECT_EQ(vector.getString(1).toUtf8(), "");
    // The count includes the incomplete POINT{1.0}. Reading that point below gives the zero
    // vector, not a point with x = 1.
    EXPECT_EQ(vector.getVector2dCount(), 2);
    EXPECT_EQ(vector.getVector2d(S("P")), (vectorC2d<double>{1, 2}));
    EXPECT_EQ(vector.getVector2d(1), (vectorC2d<double>{}));
    EXPECT_EQ(vector.getVector3d(S("Q")), (vectorC3d<double>{1, 2, 3}));
    EXPECT_EQ(vector.isDoubleScaleInvariant(1), 1);
    EXPECT_EQ(vector.isVector2dScaleInvariant(0), 1);

    // Outside a document there is no description.
    const m3dParamFeatureVectorC loose(Doc("PFEATVEC{TYPE{\"Cyl\"} PDELS{1.0}}"), 0);
    // Names live only in the description, so without one a lookup by name finds no index, and the
    // invariance flag reads as 0, which means scaled.
    EXPECT_EQ(loose.getDoubleIndex(S("D")), -1);
    EXPECT_EQ(loose.isDoubleScaleInvariant(0), 0);
    // Adding appends to a list that exists and creates one that is missing: PDELS grows from one
    // value to two, and the other four lists appear in the order of these calls.
    EXPECT_EQ(loose.addDouble(2.0), 1);
    EXPECT_EQ(loose.addLong(4), 1);
    EXPECT_EQ(loose.addString(S("t")), 1);
    EXPECT_EQ(loose.addVector2d({1, 2}), 1);
    EXPECT_EQ(loose.addVector3d({1, 2, 3}), 1);
    EXPECT_EQ(Text(loose.getNode()), "PFEATVEC{TYPE{\"Cyl\"} PDELS{1.0 2.0} PLELS{4} PSELS{\"t\"} "
                                     "PV2ELS{POINT{1.0 2.0}} PV3ELS{POINT3D{1.0 2.0 3.0}}}");
    // These are two separate vectors without a node. An add answers 1 even there, so its result
    // does not prove that a value was stored.
    EXPECT_EQ(m3dParamFeatureVectorC().addDouble(1.0), 1);
    EXPECT_EQ(m3dParamFeatureVectorC().getDoubleCount(), 0);
}

// The flags by name go to the description's element of that name; the list views write in place.
TEST_F(FeatureVectorTest, FlagsByNameAndListViews) {
    metaTreePtrT node = Doc("PDOC{" + kDesc +
                            " PFEATVECS{PFEATVEC{TYPE{\"Cyl\"} PDELS{10.0} PLELS{3} "
                            "PV2ELS{POINT{1.0 2.0} OTHER{9.0 9.0}} PV3ELS{POINT3D{1.0 2.0 3.0}}}}}");
    const m3dParamDocumentC doc(node, 0);
    const m3dParamFeatureVectorDescC desc = doc.getFeatureVectorDesc(0);
    // Both flags are set before the table below is built, because its initialisers read them at
    // once. One is set by position and the other by name, and the table then reads each of them
    // both ways.
    desc.setVector3dRotationInvariant(0, 1);
    desc.setVector2dTranslationInvariant(S("P"), 1);
    const m3dParamFeatureVectorC vector = doc.getFeatureVector(0);
    struct Case {
        const char* flag;
        int32_t byName, byPosition;
    } cases[] = {
        {"double H scale", vector.isDoubleScaleInvariant(S("H")), vector.isDoubleScaleInvariant(1)},
        {"double X scale", vector.isDoubleScaleInvariant(S("X")), vector.isDoubleScaleInvariant(5)},
        {"2D P scale", vector.isVector2dScaleInvariant(S("P")), vector.isVector2dScaleInvariant(0)},
        {"2D P translation", vector.isVector2dTranslationInvariant(S("P")),
         vector.isVector2dTranslationInvariant(0)},
        {"2D P rotation", vector.isVector2dRotationInvariant(S("P")), vector.isVector2dRotationInvariant(0)},
        {"3D Q rotation", vector.isVector3dRotationInvariant(S("Q")), vector.isVector3dRotationInvariant(0)},
        {"3D Q scale", vector.isVector3dScaleInvariant(S("Q")), vector.isVector3dScaleInvariant(0)},
        {"3D Q translation", vector.isVector3dTranslationInvariant(S("Q")),
         vector.isVector3dTranslationInvariant(0)},
    };
    // In the order of the table. The unknown name X and the position 5 beyond the description both
    // give 0. The translation flag of P and the rotation flag of Q are 1 only through the two
    // setters above; the scale flags of H and P come from kDesc.
    const int32_t expected[] = {1, 0, 1, 1, 0, 1, 0, 0};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].flag);
        EXPECT_EQ(cases[i].byName, expected[i]);
        EXPECT_EQ(cases[i].byPosition, expected[i]);
    }

    const m3dParamFeatureVectorDoubleElementsC doubles = vector.getDoubleElements();
    // Starts at a value that no call reports, so the first check shows that setAt really writes
    // ok.
    int32_t ok = -1;
    doubles.setAt(0, 7.5, ok);
    EXPECT_EQ(ok, 1);
    // PDELS holds one value, so position 1 is just past its end. setAt replaces existing elements
    // only and reports 0; growing the list is left to append.
    doubles.setAt(1, 1.0, ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(doubles.getAt(0, ok), 7.5);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(doubles.getAt(-1, ok), 0.0);
    EXPECT_EQ(ok, 0);
    doubles.append(2.5);
    const m3dParamFeatureVectorLongElementsC longs = vector.getLongElements();
    longs.setAt(0, -4, ok);
    EXPECT_EQ(ok, 1);
    longs.setAt(1, 5, ok);
    EXPECT_EQ(ok, 0);
    const m3dParamFeatureVectorVector2dElementsC points2d = vector.getVector2dElements();
    // OTHER is not a point and is not counted, so positions in this view can differ from positions
    // among the children of PV2ELS.
    EXPECT_EQ(points2d.getCount(), 1);
    points2d.setAt(0, {3, 4});
    points2d.setAt(1, {5, 6}); // only one POINT: nothing written
    points2d.addPoint({7, 8});
    // addElement appends an empty POINT and returns a handle to it, and setValue then fills that
    // same node in the tree.
    points2d.addElement().setValue({9, 10});
    EXPECT_EQ(points2d.getCount(), 3);
    EXPECT_EQ(points2d.getElement(2).getValue(), (vectorC2d<double>{9, 10}));
    const m3dParamFeatureVectorVector3dElementsC points3d = vector.getVector3dElements();
    points3d.addPoint({4, 5, 6});
    // Left without a value on purpose: the element counts and can be reached by position, and it
    // prints as a bare POINT3D.
    metaTreePtrT empty = points3d.addElement().getNode();
    EXPECT_EQ(points3d.getElement(2).getNode(), empty);
    EXPECT_EQ(points3d.getCount(), 3);
    // The one text shows all the writes together: the refused ones left no trace, and OTHER kept
    // its place and values between the points.
    EXPECT_EQ(Text(vector.getNode()), "PFEATVEC{TYPE{\"Cyl\"} PDELS{7.5 2.5} PLELS{-4} "
                                      "PV2ELS{POINT{3.0 4.0} OTHER{9.0 9.0} POINT{7.0 8.0} POINT{9.0 10.0}} "
                                      "PV3ELS{POINT3D{1.0 2.0 3.0} POINT3D{4.0 5.0 6.0} POINT3D}}");
    // Views without node write nothing and make nothing.
    m3dParamFeatureVectorDoubleElementsC().append(1.0);
    EXPECT_EQ(m3dParamFeatureVectorVector2dElementsC().addElement().getNode(), nullptr);
    m3dParamFeatureVectorVector3dElementsC().addPoint({1, 2, 3});
}

// The instances of a vector or a location are those whose reference resolves to its node.
TEST_F(FeatureVectorTest, FeatureInstancesOfAVectorAndALocation) {
    metaTreePtrT node = Doc("PDOC{PFEATVECS{PFEATVEC PFEATVEC} PLOCS{PLOC PLOC} "
                            "PFEATIS{PFEATI{NAME{\"a\"} PFEATUREVECTORREF{1} PLOCATIONREF{1}} "
                            "PFEATI{NAME{\"b\"} PFEATUREVECTORREF{0}} "
                            "PFEATI{NAME{\"c\"} PFEATUREVECTORREF{1} PLOCATIONREF{7}}}}");
    const m3dParamDocumentC doc(node, 0);
    // Joins the names in the order found, so "ac" checks the order of the instances as well as
    // which ones were found.
    const auto names = [](const pageMemC<m3dParamFeatureInstanceC>& found) {
        std::string s;
        for (int64_t i = 0; i < found.count(); ++i)
            s += found.at(i).getNameValue().toUtf8();
        return s;
    };
    EXPECT_EQ(names(doc.getFeatureVector(1).getFeatureInstances()), "ac");
    EXPECT_EQ(names(doc.getFeatureVector(0).getFeatureInstances()), "b");
    // b has no PLOCATIONREF: location 0; c's number is beyond the collection.
    EXPECT_EQ(names(doc.getLocation(0).getFeatureInstances()), "b");
    EXPECT_EQ(names(doc.getLocation(1).getFeatureInstances()), "a");
    // A vector outside a document has no instances to search, and the result is empty.
    EXPECT_EQ(names(m3dParamFeatureVectorC(Doc("PFEATVEC"), 0).getFeatureInstances()), "");
    const m3dParamFeatureInstanceC a = doc.getFeatureInstance(0);
    int32_t ok = 0;
    EXPECT_EQ(a.getFeatureVectorRef(ok), 1);
    EXPECT_EQ(a.getFeatureVector().getNode(), doc.getFeatureVector(1).getNode());
    // The reference 7 of c points beyond the two locations, so the location it gives has no node.
    // Callers have to expect that.
    EXPECT_EQ(doc.getFeatureInstance(2).getLocation().getNode(), nullptr);
    EXPECT_EQ(a.getFeature().getNode(), nullptr);
}

TEST_F(FeatureVectorTest, FindFeatureVector) {
    metaTreePtrT node =
        Doc("PDOC{PFEATVECS{PFEATVEC{TYPE{\"Box\"} PDELS{1.0}} "
            "PFEATVEC{TYPE{\"Cyl\"} PDELS{10.0 5.0 7.0}} "
            "PFEATVEC{TYPE{\"Cyl\"} PDELS{10.0 5.0} PLELS{1} PSELS{\"a\"} PV2ELS{POINT{1.0 2.0}} "
            "PV3ELS{POINT3D{1.0 2.0 3.0}}} PFEATVEC{TYPE{\"Cyl\"}}}}");
    const m3dParamDocumentC doc(node, 0);
    struct Case {
        const char* name;
        const char* type;
        // The second double; the first is 10.0 in all rows. The not-a-number row guards the form
        // of the comparison: a test that rejects on "difference greater than the tolerance" is
        // false for NAN and would accept it.
        double d1;
        bool withRest; // the integer, string and point elements of vector 2
        int32_t found;
    } cases[] = {
        {"exact", "Cyl", 5.0, true, 2},
        {"within 1e-8", "Cyl", 5.0 + 1e-9, true, 2},
        {"beyond 1e-8", "Cyl", 5.0 + 1e-7, true, -1},
        {"not a number", "Cyl", NAN, true, -1},
        // Fewer lists than the vector holds are not a match for it.
        {"fewer elements", "Cyl", 5.0, false, -1},
        {"letter case", "cyl", 5.0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pageMemC<int32_t> longs;
        pageMemC<double> doubles;
        pageMemC<mzComStringC> strings;
        pageMemC<vectorC2d<double>> points2d;
        pageMemC<vectorC3d<double>> points3d;
        doubles.push(10.0);
        doubles.push(c.d1);
        if (c.withRest) {
            longs.push(1);
            strings.push(S("a"));
            points2d.push({1, 2});
            points3d.push({1, 2, 3});
        }
        EXPECT_EQ(doc.findFeatureVector(S(c.type), longs, doubles, strings, points2d, points3d), c.found);
    }
    // Empty lists find only a vector without elements.
    EXPECT_EQ(doc.findFeatureVector(S("Cyl"), {}, {}, {}, {}, {}), 3);
    // Vector 3 has equally empty lists, but its TYPE differs, so the content alone is not enough
    // for a match.
    EXPECT_EQ(doc.findFeatureVector(S("None"), {}, {}, {}, {}, {}), -1);
}

} // namespace

namespace {

class SharedVectorTest : public ModelTest {
public:
    // Makes a new handle from the node on each call, so the checks read the reference as it stands
    // in the tree after a change.
    m3dParamEntityC Instance(const m3dParamDocumentC& doc, int32_t i) {
        return m3dParamEntityC(doc.getEntityNode("PFEATIS", i), 0);
    }
    static int32_t Ref(const m3dParamEntityC& instance) {
        int32_t ok = 0;
        return instance.getReference("PFEATUREVECTORREF", ok);
    }
};

// Both instances start on vector 0. Scaling the first by 2 turns 10.0 into 20.0, which no vector
// has, so a copy is appended as number 1 and only that instance's reference moves.
TEST_F(SharedVectorTest, ScalingAnInstanceNeverChangesASharedVector) {
    metaTreePtrT node =
        Doc("PDOC{PFEATVECS{PFEATVEC{TYPE{\"V\"} PDELS{10.0} PLELS{4} PSELS{\"s\"} EXTRA{1}}} "
            "PFEATIS{PFEATI{PFEATUREVECTORREF{0}} PFEATI{PFEATUREVECTORREF{0}}}}");
    const m3dParamDocumentC doc(node, 0);
    scaleReferencedFeatureVector(Instance(doc, 0), 2.0);
    EXPECT_EQ(Ref(Instance(doc, 0)), 1);
    EXPECT_EQ(doc.getFeatureVectorCount(), 2);
    // The copy keeps every member; integers and strings carry over.
    EXPECT_EQ(Text(doc.getFeatureVector(1).getNode()),
              "PFEATVEC{TYPE{\"V\"} PDELS{20.0} PLELS{4} PSELS{\"s\"} EXTRA{1} PV2ELS PV3ELS}");
    // The second instance still refers to vector 0, so its result is again 20.0. That now equals
    // vector 1, which is reused, and the count stays at 2.
    scaleReferencedFeatureVector(Instance(doc, 1), 2.0);
    EXPECT_EQ(Ref(Instance(doc, 1)), 1);
    EXPECT_EQ(doc.getFeatureVectorCount(), 2);
    // Reading creates the missing lists; the values stay.
    EXPECT_EQ(Text(doc.getFeatureVector(0).getNode()),
              "PFEATVEC{TYPE{\"V\"} PDELS{10.0} PLELS{4} PSELS{\"s\"} EXTRA{1} PV2ELS PV3ELS}");

    // Scaling by 1 or transforming by the identity finds the first equal vector.
    scaleReferencedFeatureVector(Instance(doc, 1), 0.5);
    // 20.0 * 0.5 is 10.0 again, so the instance returns to vector 0 and no third vector is made.
    EXPECT_EQ(Ref(Instance(doc, 1)), 0);
    transformReferencedFeatureVector(Instance(doc, 0), matrixC4x4<double>());
    EXPECT_EQ(Ref(Instance(doc, 0)), 1);
    EXPECT_EQ(doc.getFeatureVectorCount(), 2);

    // Without a vector to copy: an empty vector with an empty TYPE.
    metaTreePtrT bare = Doc("PDOC{PFEATIS{PFEATI}}");
    const m3dParamDocumentC bareDoc(bare, 0);
    scaleReferencedFeatureVector(Instance(bareDoc, 0), 2.0);
    // An assertion that stops the test, because the next line reads vector 0.
    ASSERT_EQ(bareDoc.getFeatureVectorCount(), 1);
    EXPECT_EQ(Text(bareDoc.getFeatureVector(0).getNode()), "PFEATVEC{TYPE{\"\"}}");
    // The empty vector made by the first call equals the result of this one, so repeating the
    // scale does not pile up empty vectors.
    scaleReferencedFeatureVector(Instance(bareDoc, 0), 2.0);
    EXPECT_EQ(bareDoc.getFeatureVectorCount(), 1);
}

TEST_F(SharedVectorTest, TransformByTheFlags) {
    const std::string desc =
        "PFEATVECDESCS{PFEATVECDESC{TYPE{\"V\"} "
        "PFEATELDESCSV2{PFEAETVECV2DESC{NAME{\"a\"}} PFEAETVECV2DESC{NAME{\"b\"} TRANSINV{1}}} "
        "PFEATELDESCSV3{PFEAETVECV3DESC{NAME{\"c\"}} PFEAETVECV3DESC{NAME{\"d\"} ROTINV{1}} "
        "PFEAETVECV3DESC{NAME{\"e\"} TRANSINV{1}}}}}";
    metaTreePtrT node =
        Doc("PDOC{" + desc +
            " PFEATVECS{PFEATVEC{TYPE{\"V\"} PDELS{3.0} PV2ELS{POINT{1.0 2.0} POINT{1.0 2.0}} "
            "PV3ELS{POINT3D{1.0 0.0 0.0} POINT3D{1.0 0.0 0.0} POINT3D{1.0 0.0 0.0}}}} "
            "PFEATIS{PFEATI{PFEATUREVECTORREF{0}}}}");
    const m3dParamDocumentC doc(node, 0);
    // A quarter turn that takes x to y, so (1, 2) becomes (-2, 1). Elements 12 to 14 of the matrix
    // hold the translation, here (5, 6, 7).
    matrixC4x4<double> m = locationRotation(90, 0, 0);
    m[12] = 5, m[13] = 6, m[14] = 7;
    transformReferencedFeatureVector(Instance(doc, 0), m);
    EXPECT_EQ(Ref(Instance(doc, 0)), 1);
    const m3dParamFeatureVectorC moved = doc.getFeatureVector(1);
    EXPECT_EQ(moved.getDouble(0), 3.0);
    // The 2D points are widened with z = 0 so that one loop checks both kinds. Point a gives (-2,
    // 1) + (5, 6) = (3, 7). Point d ignores the turn, (1, 0, 0) + (5, 6, 7) = (6, 6, 7), and e
    // ignores the translation.
    struct Point {
        vectorC3d<double> got, expected;
    } points[] = {
        {{moved.getVector2d(0).x, moved.getVector2d(0).y, 0}, {3, 7, 0}},  // rotated, then moved
        {{moved.getVector2d(1).x, moved.getVector2d(1).y, 0}, {-2, 1, 0}}, // rotated only
        {moved.getVector3d(0), {5, 7, 7}},
        {moved.getVector3d(1), {6, 6, 7}}, // moved only
        {moved.getVector3d(2), {0, 1, 0}},
    };
    for (const Point& p : points) {
        // Compared with a tolerance, because the sine and cosine of 90 degrees computed in
        // floating point need not be exactly 1 and 0.
        EXPECT_NEAR(p.got.x, p.expected.x, 1e-12);
        EXPECT_NEAR(p.got.y, p.expected.y, 1e-12);
        EXPECT_NEAR(p.got.z, p.expected.z, 1e-12);
    }
    // The source vector keeps its point, since the transform wrote only to the copy.
    EXPECT_EQ(doc.getFeatureVector(0).getVector3d(0), (vectorC3d<double>{1, 0, 0}));
}

} // namespace
