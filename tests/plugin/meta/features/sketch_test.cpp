// Sketches: placement, scale and transform (mirrors included) keeping every shape point where the
// transform takes it, references, shape-list navigation, boxes, cosmetic sketches; loop normalisation
// and circle recognition.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/features/sketch/sketch.h"
#include "plugin/meta/m3d/annotationsets.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

// Builds small sketches from one-line tree texts, runs model operations on them and reads the
// result back as text, part-space points or node identity. The model classes are views on a tree
// node, so a change made through one view shows in another view of the same node. In the motion
// test SketchText gives the input, RandomRigid the motion and ModelPoints the measure; expected
// points must be taken first, because the operation edits the tree in place. The loop tests
// compare text, since the order of the shapes counts there as well as their ends.
const char* const kIdentity = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";

class SketchTest : public ModelTest {
public:
    // Every shape point of the loops, SKETCHSHAPECOL and the centre line, in part space.
    std::vector<vectorC3d<double>> ModelPoints(const m3dSketchC& sketch) {
        std::vector<vectorC3d<double>> out;
        // Read on each call, so a call after a transform combines the new placement with the new
        // 2D points. That is what lets a mirror be checked without knowing how it is shared out
        // between the two.
        const matrixC4x4<double> m = sketch.getMatrix();
        std::vector<metaTreePtrT> lists;
        for (int32_t i = 0; i < sketch.getLoopCount(); ++i)
            lists.push_back(sketch.getLoop(i).getNode());
        if (sketch.hasSketchShapeCollection()) lists.push_back(sketch.getSketchShapeCollection().getNode());
        // The sketch node stands in as one more list, because CENTER is its direct child and
        // belongs to no loop or collection.
        lists.push_back(sketch.getNode()); // the centre line
        // Both inner loops end when Child returns null past the last child. The visiting order is
        // fixed (loops, collection, centre line), so equal indices in two results mean the same
        // shape point.
        for (metaTreePtrT list : lists)
            for (int32_t k = 0; metaTreePtrT shape = Child(list, k); ++k) {
                // Of the sketch's own children only CENTER is taken here; the loops and the
                // collection have already come in through their own lists.
                if (list == sketch.getNode() && Name(shape) != "CENTER") continue;
                // Children other than POINT are skipped, so a circle gives its centre and not its
                // RAD. The SketchText sketch gives 7 + 1 points from the loops, 2 from the
                // collection and 2 from the centre line, 12 in all.
                for (int32_t p = 0; metaTreePtrT point = Child(shape, p); ++p)
                    if (Name(point) == "POINT") out.push_back(transformPoint2dTo3d(m, Point(point)));
            }
        return out;
    }
};

std::string SketchText(const char* mat) {
    // The child order is relied on by index: NAME 0, MAT 1, SKETCHON 2, the loops 3 and 4,
    // SKETCHSHAPECOL 5, CENTER 6. A member put in before the loops would shift the indices the
    // transform test uses.
    return std::string("SKETCH{NAME{\"S\"} ") + mat +
           " SKETCHON{FACE{NAME{\"F\"} POINT3D{1.0 2.0 3.0} VEC3D{0.0 0.0 1.0}}} "
           "LOOP{LINE{POINT{0.0 0.0} POINT{4.0 0.0}} ARC{POINT{4.0 0.0} POINT{5.0 1.0} POINT{4.0 2.0}} "
           "LINE{POINT{4.0 2.0} POINT{0.0 0.0}}} LOOP{CIRCLE{POINT{1.0 1.0} RAD{0.5}}} "
           "SKETCHSHAPECOL{LINE{POINT{-1.0 -1.0} POINT{-2.0 3.0}}} CENTER{POINT{0.0 -5.0} POINT{0.0 5.0}}}";
}

matrixC4x4<double> RandomRigid(std::mt19937& rng, bool mirror) {
    // Draws twelve values from the caller's generator, nine for the rows and three for the
    // translation, so successive calls give different motions.
    std::uniform_real_distribution<double> u(-1, 1);
    // Orthonormal rows by Gram-Schmidt of random vectors, a translation, and a mirror on request.
    double r[3][3];
    for (auto& row : r)
        for (double& v : row)
            v = u(rng);
    for (int i = 0; i < 3; ++i) {
        // Takes away the part of row i that lies along each earlier row. Those rows already have
        // unit length, so the dot product d is the projection itself and needs no division.
        for (int j = 0; j < i; ++j) {
            const double d = r[i][0] * r[j][0] + r[i][1] * r[j][1] + r[i][2] * r[j][2];
            for (int k = 0; k < 3; ++k)
                r[i][k] -= d * r[j][k];
        }
        // Scaling to unit length has to happen before the next row is handled, as the projection
        // above counts on it.
        const double l = std::sqrt(r[i][0] * r[i][0] + r[i][1] * r[i][1] + r[i][2] * r[i][2]);
        for (double& v : r[i])
            v /= l;
    }
    // Elements 3, 7, 11 and 15 are never assigned below and keep the values of the default
    // constructor.
    matrixC4x4<double> m;
    // Row i of the rotation is the image of axis i, since points are multiplied as row vectors and
    // the translation sits in elements 12 to 14.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            m[4 * i + k] = r[i][k];
    // The random rows may come out with either handedness. Negating the third row changes the sign
    // of the determinant and leaves the rows orthonormal, so it is done only when the sign differs
    // from the one asked for.
    if ((rotationDeterminant(m.m) < 0) != mirror)
        for (int k = 0; k < 3; ++k)
            m[8 + k] = -m[8 + k];
    // Commas sequence the three assignments, so the draws are taken in x, y, z order. Each offset
    // lies between -100 and 100.
    m[12] = 100 * u(rng), m[13] = 100 * u(rng), m[14] = 100 * u(rng);
    return m;
}

TEST_F(SketchTest, TwentySeededTransformsHalfOfThemMirrors) {
    // A fixed seed repeats the same generator sequence on every run, so a failing t can be run
    // again. The distribution's numbers may differ between standard libraries, which is why
    // nothing below compares with fixed coordinates.
    std::mt19937 rng(38);
    for (int t = 0; t < 20; ++t) {
        SCOPED_TRACE(t);
        // Odd t asks for a mirror, which gives ten motions of each kind.
        const bool mirror = t % 2 == 1;
        const matrixC4x4<double> m = RandomRigid(rng, mirror);
        // The start placement is a quarter turn with an offset, so a product taken in the wrong
        // order would show. The 2D point (4, 0) lies at 4 * (0, 1, 0) + (3, 4, 5) = (3, 8, 5).
        metaTreePtrT node =
            Doc(SketchText("MAT{0.0 1.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0 3.0 4.0 5.0 1.0}"));
        m3dSketchC sketch(node, 0);
        std::vector<vectorC3d<double>> expected;
        // Moves the part-space points by the bare matrix, independently of the sketch's own code.
        // It must run before the transform below changes the node.
        for (const vectorC3d<double>& p : ModelPoints(sketch))
            expected.push_back(transformPoint3d(p, m.m));
        const std::string loops = Text(Child(node, 3)) + Text(Child(node, 4));
        // The same point as the POINT3D that SketchText writes into the face.
        const vectorC3d<double> face = transformPoint3d({1, 2, 3}, m.m);
        ASSERT_EQ(m3dGeomOpBaseC(node, 0).transform(m), 1); // through the registry
        const std::vector<vectorC3d<double>> got = ModelPoints(sketch);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, expected[i].x, 1e-9);
            EXPECT_NEAR(got[i].y, expected[i].y, 1e-9);
            EXPECT_NEAR(got[i].z, expected[i].z, 1e-9);
        }
        // Holds for the mirrors too: the stored placement stays right-handed, so the reflection
        // has to end up in the 2D shapes.
        EXPECT_GT(rotationDeterminant(sketch.getMatrix().m), 0.0);
        // A motion without mirror changes only MAT and the face.
        if (!mirror) {
            // Compared as text, so even a rewrite of the loop points with rounding noise would
            // fail for a motion without mirror.
            EXPECT_EQ(Text(Child(node, 3)) + Text(Child(node, 4)), loops);
        }
        const vectorC3d<double> p = sketch.getSketchOn().getFacePoint();
        EXPECT_NEAR(p.x, face.x, 1e-9);
        EXPECT_NEAR(p.z, face.z, 1e-9);
        // A transform makes no node: the sketch's text keeps its shape.
        const std::string shape = Text(node);
        ASSERT_EQ(m3dGeomOpBaseC(node, 0).transform(m), 1);
        const std::string after = Text(node);
        // Each node with contents writes one opening brace, so equal counts mean that the second
        // transform added and removed no such node, while the numbers are free to change.
        EXPECT_EQ(std::count(shape.begin(), shape.end(), '{'), std::count(after.begin(), after.end(), '{'));
    }
}

TEST_F(SketchTest, ScaleByTwo) {
    metaTreePtrT node =
        Doc(SketchText("MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 1.0 2.0 3.0 1.0}"));
    // Lengths double and directions do not: the matrix translation, 2D points, radius and face
    // point change, the rotation rows and VEC3D stay. In part space (4, 0) was at (5, 2, 3); now
    // (8, 0) is at (10, 4, 6), exactly twice that.
    ASSERT_EQ(m3dGeomOpBaseC(node, 0).scale(2), 1);
    EXPECT_EQ(
        Text(node),
        "SKETCH{NAME{\"S\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 2.0 4.0 6.0 1.0} "
        "SKETCHON{FACE{NAME{\"F\"} POINT3D{2.0 4.0 6.0} VEC3D{0.0 0.0 1.0}}} "
        "LOOP{LINE{POINT{0.0 0.0} POINT{8.0 0.0}} ARC{POINT{8.0 0.0} POINT{10.0 2.0} POINT{8.0 4.0}} "
        "LINE{POINT{8.0 4.0} POINT{0.0 0.0}}} LOOP{CIRCLE{POINT{2.0 2.0} RAD{1.0}}} "
        "SKETCHSHAPECOL{LINE{POINT{-2.0 -2.0} POINT{-4.0 6.0}}} CENTER{POINT{0.0 -10.0} POINT{0.0 10.0}}}");
}

TEST_F(SketchTest, ReferencesAndPlacement) {
    struct Case {
        const char* sketchOn;
        const char* oldName;
        uint32_t renamed;
        const char* after;     // SKETCHON afterwards
        const char* reference; // collectReferences
    } cases[] = {
        {"SKETCHON{PLANE{\"A\"}}", "a", 0, "SKETCHON{PLANE{\"A\"}}", "A"},
        {"SKETCHON{PLANE{\"A\"}}", "A", 1, "SKETCHON{PLANE{\"B\"}}", "A"},
        {"SKETCHON{PLANE{\"A\"} FACE{NAME{\"F\"}}}", "A", 1, "SKETCHON{PLANE{\"B\"}}", "A"},
        {"SKETCHON{FACE{NAME{\"A\"}}}", "A", 0, "SKETCHON{FACE{NAME{\"A\"}}}", "A"},
        {"SKETCHON", "A", 0, "SKETCHON", nullptr},
    };
    // Renaming compares case, so "a" does not match "A". A face name is collected as a reference
    // but not renamed, and renaming the plane drops the FACE stored beside it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sketchOn);
        metaTreePtrT node = Doc(std::string("SKETCH{") + c.sketchOn + "}");
        m3dSketchC sketch(node, 0);
        pageMemC<mzComStringC> refs;
        // The result is 1 even for the bare SKETCHON, where nothing is collected, so it is not the
        // number of names; the list's own count tells that.
        EXPECT_EQ(sketch.collectReferences(refs), 1u);
        ASSERT_EQ(refs.count(), c.reference ? 1 : 0);
        if (c.reference) {
            // The names were collected before the rename, so "A" is expected even where SKETCHON
            // names "B" afterwards.
            EXPECT_EQ(refs[0].toUtf8(), c.reference);
        }
        m3dFeatGenC& asFeature = sketch;
        EXPECT_EQ(asFeature.renameReference(mzComStringC(c.oldName), mzComStringC("B")), c.renamed);
        EXPECT_EQ(Text(Child(node, 0)), c.after);
    }
    // With neither plane nor face the getters answer with an empty name and a default vector
    // instead of failing.
    const m3dSketchOnC none(Doc("SKETCHON"), 0);
    EXPECT_EQ(none.getPlaneName().toUtf8(), "");
    EXPECT_EQ(none.getFaceNormal(), (vectorC3d<double>{}));
}

TEST_F(SketchTest, ShapesBoxesCentreLines) {
    metaTreePtrT node = Doc("SKETCH{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 7.0 1.0} "
                            "LOOP{CIRCLE{POINT{1.0 1.0} RAD{5.0}}} LOOP{LINE{POINT{0.0 0.0} POINT{9.0 0.0}} "
                            "LINE{POINT{9.0 0.0} POINT{0.0 0.0}}} CENTER{POINT{0.0 -3.0} POINT{0.0 3.0}}}");
    const m3dSketchC sketch(node, 0);
    vectorC2d<double> lo, hi;
    // The circle at (1, 1) with radius 5 spans -4 to 6 on both axes, and the line to (9, 0) pushes
    // only the upper x out to 9.
    ASSERT_EQ(sketch.getBoundingBox2d(lo, hi), 1);
    EXPECT_EQ(lo, (vectorC2d<double>{-4, -4}));
    EXPECT_EQ(hi, (vectorC2d<double>{9, 6}));
    EXPECT_EQ(m3dSketchC(Doc("SKETCH"), 0).getBoundingBox2d(lo, hi), 0);
    pageMemC<mBaseShape2dC> shapes;
    // Four with the centre line; getShapeCount leaves that out and gives the circle and the two
    // lines.
    EXPECT_EQ(sketch.collectShapes(shapes), 4);
    EXPECT_EQ(sketch.getShapeCount(), 3);
    vectorC3d<double> a, b;
    // The matrix only lifts by 7 along z, so the 2D end (0, -3) becomes (0, -3, 7).
    ASSERT_EQ(sketch.getCenterLineEnds3d(a, b), 1);
    EXPECT_EQ(a, (vectorC3d<double>{0, -3, 7}));
    EXPECT_EQ(m3dSketchC(Doc("SKETCH"), 0).getCenterLineEnds3d(a, b), 0);

    // Navigation: cyclic within the list, first and last for a shape of another list.
    const m3dLoopC loop = sketch.getLoop(1);
    const m3dShapeBaseC first = loop.getShape(0), last = loop.getShape(1);
    // Nodes are compared, not coordinates, because the two lines cover the same segment in
    // opposite directions.
    EXPECT_EQ(loop.getNextShape(last).getNode(), first.getNode());
    EXPECT_EQ(loop.getPreviousShape(first).getNode(), last.getNode());
    const m3dShapeBaseC other = sketch.getLoop(0).getShape(0);
    EXPECT_EQ(loop.getNextShape(other).getNode(), first.getNode());
    EXPECT_EQ(loop.getPreviousShape(other).getNode(), last.getNode());
    EXPECT_EQ(first.getOwnerShapes().getNode(), loop.getNode());

    // A CENTER met in a shape list is a line to the shape registry.
    metaTreePtrT centre = Doc("CENTER{POINT{0.0 0.0} POINT{3.0 4.0}}");
    EXPECT_EQ(mBaseShape2dC(centre, 0).length(), 5.0);
    const m3dLineC made({1, 2}, {3, 4}, 1);
    EXPECT_EQ(Text(made.getNode()), "LINE{POINT{1.0 2.0} POINT{3.0 4.0}}");
    // The direction is end minus start, (3 - 1, 4 - 2), and is not brought to unit length.
    EXPECT_EQ(lineDirection(made), (vectorC2d<double>{2, 2}));
    EXPECT_EQ(isLine(made), 1);
    EXPECT_EQ(isLineNode(nullptr), 0);
}

TEST_F(SketchTest, CosmeticSketchMirrors) {
    metaTreePtrT part =
        Doc(std::string("SKETCH{ANNOTATIONSETS{ANNOTATIONSETCOSDRAWS{ANNOTATIONCOSSKETCH{") + kIdentity +
            " COSSHAPES{LINE{POINT{1.0 2.0} POINT{3.0 2.0}}} CENTER{POINT{0.0 1.0} POINT{0.0 5.0}}} "
            "ANNOTATIONPOINT}}}");
    m3dSketchC sketch(part, 0);
    const pageMemC<m3dAnnotationCosSketchC> cos = sketch.getCosmeticSketches();
    // ANNOTATIONPOINT is counted too, so a caller cannot take the count as the number of real
    // cosmetic sketches.
    ASSERT_EQ(cos.count(), 2); // every element of the set, viewed as a cosmetic sketch
    matrixC4x4<double> mirror;
    // Sets x' = 10 - x and leaves the rest to the default constructor, which has to give an
    // identity for the expected points below to come out.
    mirror[0] = -1, mirror[12] = 10;
    // Called on the sketch, yet it has to reach the cosmetic sketch nested in its annotation sets.
    ASSERT_EQ(sketch.transform(mirror), 1);
    const m3dAnnotationCosSketchC c = cos[0];
    // As with the sketch itself, the placement stays right-handed and the reflection goes into the
    // 2D data.
    EXPECT_GT(rotationDeterminant(c.getMatrix().m), 0);
    // (1, 2) was at (1, 2, 0) and is now at (9, 2, 0).
    const vectorC2d<double> p = Point(Child(Child(c.getCosShapes().getNode(), 0), 0));
    const vectorC3d<double> q = transformPoint2dTo3d(c.getMatrix(), p);
    EXPECT_EQ(q, (vectorC3d<double>{9, 2, 0}));
    vectorC2d<double> s, e;
    c.getCenterLineEndPoints(s, e);
    EXPECT_EQ(transformPoint2dTo3d(c.getMatrix(), e), (vectorC3d<double>{10, 5, 0}));
    ASSERT_EQ(m3dGeomOpBaseC(c.getNode(), 0).scale(2), 1);
    // The mirror left the placement's origin at x = 10, which the scale doubles.
    EXPECT_EQ(c.getMatrix()[12], 20.0);
}

TEST_F(SketchTest, BodyFeatureOfASketch) {
    // Children by index: 0 sketch S, 1 its only user E, 2 sketch T, 3 and 4 the two users of T, 5
    // a pattern whose base feature is E.
    metaTreePtrT items = Doc("ITEMS{SKETCH{NAME{\"S\"} SKETCHON{PLANE{\"P\"}}} BASE{NAME{\"E\"} USED{\"S\"}} "
                             "SKETCH{NAME{\"T\"}} BASE{NAME{\"F\"} USED{\"T\"}} CUT{NAME{\"G\"} USED{\"T\"}} "
                             "FEATPATTERN{FPBASEFEAT{NAME{\"E\"}}}}");
    const m3dSketchC s(Child(items, 0), 0), t(Child(items, 2), 0);
    EXPECT_EQ(s.getBodyFeature().getNode(), Child(items, 1));
    // Follows two names: USED leads from S to E, and FPBASEFEAT shows E in a pattern. T has no
    // single body feature, so its answer is 0.
    EXPECT_EQ(s.isBodyPatterned(), 1);
    EXPECT_EQ(t.getBodyFeature().getNode(), nullptr); // two features use it
    EXPECT_EQ(t.isBodyPatterned(), 0);
    metaTreePtrT history = Doc("HISTORY{SKETCH{NAME{\"S\"}} BASE{USED{\"S\"}}}");
    EXPECT_EQ(m3dSketchC(Child(history, 0), 0).getBodyFeature().getNode(), nullptr); // not in ITEMS
}

// --- Loops ------------------------------------------------------------------------------------------

std::string Line(double x0, double y0, double x1, double y1) {
    // Writes a number as the tree text does: 3 becomes "3.000000", then "3.", then "3.0", while
    // 3.5 stops at "3.5". The decimal point ends the stripping, so the zero of 10 stays.
    const auto n = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s += '0';
        return s;
    };
    // The trailing blank lets several lines be joined with +; whoever compares the text has to cut
    // the last one.
    return "LINE{POINT{" + n(x0) + " " + n(y0) + "} POINT{" + n(x1) + " " + n(y1) + "}} ";
}

TEST_F(SketchTest, MergeCollinearLines) {
    // A 7 by 2 rectangle whose bottom side is split at x = 3.
    const std::string l1 = Line(0, 0, 3, 0), l2 = Line(3, 0, 7, 0), r = Line(7, 0, 7, 2),
                      t = Line(7, 2, 0, 2), lft = Line(0, 2, 0, 0);
    // A merged line runs from the first start to the last end, so going from 0 to 5 and back to 2
    // leaves 0 to 2. Pieces must touch, and a zero-length piece goes away without joining its
    // neighbours across a corner. Three lines out and back on one axis leave a single line from
    // (0, 0) to (0, 0).
    struct Case {
        const char* what;
        std::string loop;
        std::string expected;
    } cases[] = {
        {"bottom in two pieces", l1 + l2 + r + t + lft, Line(0, 0, 7, 0) + r + t + lft},
        {"merged across the end", Line(3, 0, 7, 0) + r + t + lft + Line(0, 0, 3, 0),
         Line(0, 0, 7, 0) + r + t + lft},
        {"back along itself", Line(0, 0, 5, 0) + Line(5, 0, 2, 0) + Line(2, 0, 2, 3) + Line(2, 3, 0, 0),
         Line(0, 0, 2, 0) + Line(2, 0, 2, 3) + Line(2, 3, 0, 0)},
        {"one line", Line(0, 0, 1, 0), Line(0, 0, 1, 0)},
        {"zero-length line dropped, no corner cut",
         l1 + Line(3, 0, 3, 0) + Line(3, 0, 3, 2) + Line(3, 2, 0, 0),
         l1 + Line(3, 0, 3, 2) + Line(3, 2, 0, 0)},
        {"parallel but apart", Line(0, 0, 1, 0) + Line(2, 0, 3, 0), Line(0, 0, 1, 0) + Line(2, 0, 3, 0)},
        {"all collinear: one line left", Line(0, 0, 1, 0) + Line(1, 0, 2, 0) + Line(2, 0, 0, 0),
         Line(0, 0, 0, 0)},
        {"an arc interrupts", l1 + "ARC{POINT{3.0 0.0} POINT{3.5 0.5} POINT{3.0 1.0}} " + Line(3, 1, 6, 1),
         l1 + "ARC{POINT{3.0 0.0} POINT{3.5 0.5} POINT{3.0 1.0}} " + Line(3, 1, 6, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        metaTreePtrT loop = Doc("LOOP{" + c.loop + "}");
        // Fetched before the merge, since the child indices shift once a piece is removed.
        metaTreePtrT secondPiece = Child(loop, 1);
        m3dLoopC(loop, 0).mergeCollinearLines();
        EXPECT_EQ(Text(loop) + " ", "LOOP{" + c.expected.substr(0, c.expected.size() - 1) + "} ");
        if (std::string(c.what) == "bottom in two pieces") {
            // The node that survives is the second piece, extended backwards, so a pointer to the
            // first piece must not be used after a merge.
            EXPECT_EQ(Child(loop, 0), secondPiece);
        }
    }
    // The sketch form runs every loop.
    metaTreePtrT sketch =
        Doc("SKETCH{LOOP{" + l1 + l2 + r + t + lft + "} LOOP{" + l1 + l2 + r + t + lft + "}}");
    m3dSketchBaseC(sketch, 0).mergeCollinearLines();
    // Five lines in each of two loops become four.
    EXPECT_EQ(m3dSketchBaseC(sketch, 0).getShapeCount(), 8);
}

TEST_F(SketchTest, CircleRecognitionAndSplit) {
    // An outline of two arcs counts as a circle when its ends meet closely enough: a gap of 4e-7
    // passes and one of 4e-5 does not. A second loop or an extra shape in the loop also rules it
    // out.
    struct Case {
        const char* loops;
        int32_t found;
        vectorC2d<double> centre;
        double radius;
    } cases[] = {
        {"LOOP{CIRCLE{POINT{10.0 0.0} RAD{2.5}}}", 1, {10, 0}, 2.5},
        {"LOOP{ARC{POINT{1.0 0.0} POINT{0.0 1.0} POINT{-1.0 0.0}} ARC{POINT{-1.0 0.0} POINT{0.0 -1.0} "
         "POINT{1.0000004 0.0}}}",
         1,
         {0, 0},
         1.0},
        {"LOOP{ARC{POINT{1.0 0.0} POINT{0.0 1.0} POINT{-1.0 0.0}} ARC{POINT{-1.0 0.0} POINT{0.0 -1.0} "
         "POINT{1.00004 0.0}}}",
         0,
         {},
         0},
        {"LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}}} LOOP{CIRCLE{POINT{0.0 0.0} RAD{2.0}}}", 0, {}, 0},
        {"LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}} LINE}", 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        const m3dSketchBaseC sketch(Doc(std::string("SKETCH{") + c.loops + "}"), 0);
        // Start values that match no expected result, so an output left unwritten on success is
        // noticed.
        vectorC2d<double> centre{-7, -7};
        double radius = -7;
        EXPECT_EQ(sketch.getCircle(&centre, &radius), c.found);
        // Both outputs are optional, and leaving them out must not change the answer.
        EXPECT_EQ(sketch.getCircle(nullptr, nullptr), c.found);
        if (!c.found) continue;
        // The tolerance is wider than for the radius because the arcs' end point is itself 4e-7
        // off.
        wq5test::ExpectNear(centre, c.centre, 1e-6);
        EXPECT_NEAR(radius, c.radius, 1e-12);
    }
    metaTreePtrT sketch =
        Doc("SKETCH{LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}}} LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}} LINE}}");
    // Only a loop holding nothing but the circle is split; the one with an extra LINE stays. The
    // halves start at angle 0 and run through (0, 1), (-1, 0) and (0, -1) back to the start.
    EXPECT_EQ(m3dSketchBaseC(sketch, 0).splitFullCircles(), 1);
    EXPECT_EQ(Text(sketch), "SKETCH{LOOP{ARC{POINT{1.0 0.0} POINT{0.0 1.0} POINT{-1.0 0.0}} "
                            "ARC{POINT{-1.0 0.0} POINT{0.0 -1.0} POINT{1.0 0.0}}} "
                            "LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.0}} LINE}}");
}

} // namespace
