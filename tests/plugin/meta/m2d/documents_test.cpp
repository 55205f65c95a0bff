// Drawings and figures: dispatch, unit base, documents, boxes; item filters, centre-line merging;
// hatches and the figure update.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m2d/document.h"

#include <cstdio>
#include <string>

namespace {

using wq5test::ExpectNear;
using wq5test::ModelTest;

// Checks operations on drawings and figures by parsing a small tree from text with Doc, wrapping
// its nodes in typed view objects and running one operation on them. Results are read back through
// typed getters or by comparing Text output. The views edit the tree they wrap, so a change made
// through one, even a temporary, shows up in another view of the same nodes. Whole-text comparison
// is used where an operation must leave everything alone, because it would reveal any stray node
// that was added.
class DocumentsTest : public ModelTest {
public:
    static tagListT Tags(std::initializer_list<const char*> tags) {
        tagListT list;
        for (const char* t : tags)
            list.push(mzComStringC(t));
        return list;
    }
};

// Setting the unit base divides stored lengths by the new value: the end point (25.4, 50.8)
// becomes (1, 2), the arrow size 2.54 becomes 0.1 and the dimension radius 25.4 becomes 1.
// Dimensions must be converted along with the items, or the two would disagree in size.
TEST_F(DocumentsTest, UnitBaseOfAFigureAndADrawing) {
    metaTreePtrT figure =
        Doc("FIGURE{FIGURITEMS{LINE{POINT{0.0 0.0} POINT{25.4 50.8}}} DIMS{DIM{DIMARSZ{2.54} "
            "POINT{25.4 0.0} DIMREFS{DIMREF{POINT{2.54 2.54} DIMRAD{25.4}}}}}}");
    m2dDocumentC doc(figure, 0);
    doc.setUnitBase(25.4);
    m2dFigureC view(figure, 0);
    EXPECT_EQ(view.getFigurePrefs().getUnitBaseValue(), 25.4);
    mBaseLine2dC line(view.getItems().at(0), 0);
    ExpectNear(line.getEndPoint(), {1, 2}, 1e-15);
    const m2dDimBaseC dim = view.getDims().getDim(0);
    int32_t ok = 0;
    EXPECT_NEAR(dim.getArrowSize(ok), 0.1, 1e-15);
    EXPECT_NEAR(dim.getDimRefs().getDimRef(0).getRadius(ok), 1.0, 1e-15);
    // Snapshot after the first conversion. Repeating the same unit base must not divide the
    // lengths again, and a base of zero must be ignored, since it cannot serve as a divisor.
    const std::string once = Text(figure);
    doc.setUnitBase(25.4);
    doc.setUnitBase(0);
    EXPECT_EQ(Text(figure), once);

    // A drawing writes the new unit base into its figures too: converting one later changes nothing.
    metaTreePtrT drawing = Doc("DRAWING{DRAWINGITEMS{FIGURE{FIGURITEMS{CIRCLE{POINT{10.0 0.0} RAD{5.0}}}}}}");
    m2dDocumentC(drawing, 0).setUnitBase(0.5);
    m2dDrawingC sheet(drawing, 0);
    EXPECT_EQ(sheet.getDrawingPrefs().getUnitBaseValue(), 0.5);
    m2dFigureC inner = sheet.getItems().getFigure(0);
    EXPECT_EQ(inner.getFigurePrefs().getUnitBaseValue(), 0.5);
    const std::string converted = Text(drawing);
    // Converts the inner figure on its own. The radius already went from 5 to 5 / 0.5 = 10; had
    // the figure not recorded 0.5 itself, this call would double it again to 20.
    m2dDocumentC(inner.getNode(), 0).setUnitBase(0.5);
    EXPECT_EQ(Text(drawing), converted);
    EXPECT_EQ(mBaseCircle2dC(inner.getItems().at(0), 0).getRadius(), 10.0);
}

TEST_F(DocumentsTest, DocumentsBoxesAndDefaults) {
    metaTreePtrT drawing = Doc("DRAWING{DRAWINGITEMS{FIGURE{FIGURITEMS{LINE{POINT{0.0 0.0} POINT{1.0 1.0}}}} "
                               "SKETCHY{FIGURITEMS{LINE{POINT{-3.0 0.0} POINT{0.0 0.0}}}} FIGURE}}");
    m2dDocumentC doc(drawing, 0);
    const pageMemC<metaTreePtrT> docs = doc.collectDocuments();
    // The drawing itself is the first entry, so a count of three leaves room for just two of its
    // three items.
    ASSERT_EQ(docs.count(), 3);
    EXPECT_EQ(docs.at(0), drawing);
    vectorC2d<double> lo, hi;
    EXPECT_EQ(doc.boundingBox(lo, hi), 1);
    // The x value of -3 occurs only in the SKETCHY item's line, so the box has to take in that
    // item as well as the FIGURE.
    ExpectNear(lo, {-3, 0});
    ExpectNear(hi, {1, 1});
    EXPECT_EQ(doc.update(0, Tags({"ARC"})), 0);

    metaTreePtrT empty = Doc("DRAWING");
    // With nothing to measure the result is 0, yet both corners are still overwritten with an
    // inverted box, low above high. Callers have to check the return value before using the
    // corners.
    EXPECT_EQ(m2dDocumentC(empty, 0).boundingBox(lo, hi), 0);
    ExpectNear(lo, {1e10, 1e10});
    ExpectNear(hi, {-1e10, -1e10});
    EXPECT_EQ(m2dDocumentC(empty, 0).collectDocuments().count(), 1);

    metaTreePtrT other = Doc("SHEET{FIGURITEMS{LINE{POINT{0.0 0.0} POINT{1.0 1.0}}}}");
    m2dDocumentC unknown(other, 0);
    const std::string before = Text(other);
    // Preset to a value the box code would not produce, so that a write shows. Unlike the empty
    // drawing, an unrecognised root leaves the corner untouched.
    vectorC2d<double> a{5, 5}, b{5, 5};
    EXPECT_EQ(unknown.update(0, Tags({"LINE"})), 0);
    unknown.setUnitBase(2);
    unknown.scale(2);
    EXPECT_EQ(unknown.collectDocuments().count(), 0);
    EXPECT_EQ(unknown.boundingBox(a, b), 0);
    ExpectNear(a, {5, 5});
    EXPECT_FALSE(unknown.getAttributes().getNode());
    EXPECT_FALSE(unknown.getPreferences().getNode());
    EXPECT_EQ(Text(other), before);

    metaTreePtrT figure = Doc("FIGURE");
    // The figure starts without children, so the getter itself creates the FGRATTR node in the
    // tree. Reading attributes can therefore change a document's text.
    metaTreePtrT attributes = m2dDocumentC(figure, 0).getAttributes().getNode();
    EXPECT_NE(attributes, nullptr);
    EXPECT_EQ(attributes, Find(figure, "FGRATTR"));
    m2dFigureC f(figure, 0);
    EXPECT_EQ(f.isGroup(), 0);
    f.setGroup(true);
    EXPECT_EQ(f.isGroup(), 1);
}

// Classifications come from two places: an extended attribute on LINE and a CLASSIFICATION child
// on SHAPEATTR. A filter part matches anywhere in the value and respects case: "A" keeps both "A1"
// and "BA", while "B" keeps "BA" and "B" but not "b". An entirely empty filter keeps just the
// unclassified item, whereas empty parts between or around commas are ignored, so "A,,B" does not
// bring that item back.
TEST_F(DocumentsTest, ClassificationFilter) {
    const char* items =
        "FIGURITEMS{LINE{EXTATTRLIST{EXTATTRSTR{NAME{\"VLT_CLASSIFICATION\"} VALUE{\"A1\"}}}} "
        "LINE{EXTATTRLIST{EXTATTRSTR{NAME{\"VLT_CLASSIFICATION\"} VALUE{\"BA\"}}}} LINE "
        "SHAPEATTR{CLASSIFICATION{\"b\"}} SHAPEATTR{CLASSIFICATION{\"B\"}}}";
    struct Case {
        const char* filter;
        const char* kept; // first letters of the kept items' classifications, "-" for none
    } cases[] = {
        {"A", "AB"}, {"", "-"}, {"A,B", "ABB"}, {"A,,B", "ABB"}, {",A", "AB"}, {"A,", "AB"}, {"Z", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // The filter removes items from the list in place, so each case needs a freshly parsed
        // one.
        m2dFigurItemsC list(Doc(items), 0);
        list.filterByClassification(mzComStringC(c.filter));
        std::string kept;
        for (int32_t i = 0; i < list.count(); ++i) {
            const std::string cls = m2dShapeBaseC(list.at(i), 0).getClassification().toUtf8();
            kept += cls.empty() ? "-" : cls.substr(0, 1);
        }
        EXPECT_EQ(kept, c.kept);
    }
}

// Lines count as centre lines depending on the SHAPEATTR items before them, so item order matters.
// A second SHAPETYP 2 switches the state off again: in "toggled off" just the line from 1 to 12 is
// collected, and nothing merges. Had the state stayed on, 1-12 and 2-13 would have become 1-13.
// Merging needs collinear lines that overlap or touch, in either direction; a zero-length line
// gives no direction and is left alone.
TEST_F(DocumentsTest, CentreLineMerge) {
    struct Case {
        const char* name;
        const char* items;
        const char* lines; // the figure's lines afterwards
    } cases[] = {
        {"overlap",
         "SHAPEATTR{SHAPETYP{2}} LINE{POINT{0.0 0.0} POINT{10.0 0.0}} LINE{POINT{5.0 0.0} POINT{20.0 0.0}}",
         "0,0-20,0"},
        {"touching",
         "SHAPEATTR{SHAPETYP{2}} LINE{POINT{0.0 0.0} POINT{10.0 0.0}} LINE{POINT{10.0 0.0} POINT{15.0 0.0}}",
         "0,0-15,0"},
        {"gap",
         "SHAPEATTR{SHAPETYP{2}} LINE{POINT{0.0 0.0} POINT{10.0 0.0}} LINE{POINT{11.0 0.0} POINT{15.0 0.0}}",
         "0,0-10,0 11,0-15,0"},
        {"inside",
         "SHAPEATTR{SHAPETYP{2}} LINE{POINT{0.0 0.0} POINT{10.0 0.0}} LINE{POINT{3.0 0.0} POINT{2.0 0.0}}",
         "0,0-10,0"},
        {"around",
         "SHAPEATTR{SHAPETYP{2}} LINE{POINT{0.0 0.0} POINT{10.0 0.0}} LINE{POINT{-5.0 0.0} POINT{20.0 0.0}}",
         "-5,0-20,0"},
        {"offset",
         "SHAPEATTR{SHAPETYP{2}} LINE{POINT{0.0 0.0} POINT{10.0 0.0}} LINE{POINT{0.0 0.1} POINT{10.0 0.1}}",
         "0,0-10,0 0,0.1-10,0.1"},
        {"toggled off",
         "LINE{POINT{0.0 0.0} POINT{10.0 0.0}} SHAPEATTR{SHAPETYP{2}} LINE{POINT{1.0 0.0} POINT{12.0 0.0}} "
         "SHAPEATTR{SHAPETYP{2}} LINE{POINT{2.0 0.0} POINT{13.0 0.0}} SHAPEATTR{SHAPETYP{0}} LINE{POINT{3.0 "
         "0.0} "
         "POINT{14.0 0.0}}",
         "0,0-10,0 1,0-12,0 2,0-13,0 3,0-14,0"},
        {"no type", "SHAPEATTR LINE{POINT{0.0 0.0} POINT{10.0 0.0}} LINE{POINT{5.0 0.0} POINT{20.0 0.0}}",
         "0,0-10,0 5,0-20,0"},
        {"zero length first",
         "SHAPEATTR{SHAPETYP{2}} LINE{POINT{1.0 0.0} POINT{1.0 0.0}} LINE{POINT{0.0 0.0} POINT{5.0 0.0}}",
         "1,0-1,0 0,0-5,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT drawing = Doc(std::string("DRAWING{DRAWINGITEMS{FIGURE{FIGURITEMS{") + c.items + "}}}}");
        m2dDrawingC(drawing, 0).mergeCentreLines();
        const m2dFigurItemsC items = m2dDrawingC(drawing, 0).getItems().getFigure(0).getItems();
        std::string lines;
        for (int32_t i = 0; i < items.count(); ++i) {
            if (!isLine(items.at(i))) continue;
            mBaseLine2dC line(items.at(i), 0);
            const auto a = line.getStartPoint(), b = line.getEndPoint();
            char buffer[96];
            // Six significant digits from %g hide tiny rounding differences, so the expected
            // strings can stay short.
            std::snprintf(buffer, sizeof buffer, "%s%g,%g-%g,%g", lines.empty() ? "" : " ", a.x, a.y, b.x,
                          b.y);
            lines += buffer;
        }
        EXPECT_EQ(lines, c.lines);
        // The SHAPEATTR was parsed without a SHAPETYP, so its presence here shows that merging
        // adds the missing node even when no lines are joined.
        if (std::string(c.name) == "no type") {
            EXPECT_NE(Find(items.at(0), "SHAPETYP"), nullptr);
        }
    }

    // Across figures: the line collected first absorbs the other.
    metaTreePtrT drawing =
        Doc("DRAWING{DRAWINGITEMS{FIGURE{FIGURITEMS{SHAPEATTR{SHAPETYP{2}} LINE{POINT{0.0 0.0} "
            "POINT{10.0 0.0}}}} FIGURE{FIGURITEMS{SHAPEATTR{SHAPETYP{2}} LINE{POINT{8.0 0.0} "
            "POINT{12.0 0.0}}}}}}");
    // The ranges 0-10 and 8-12 join into 0-12 in the first figure. The second loses its line but
    // keeps its SHAPEATTR, so a merge may leave a figure with no geometry.
    m2dDrawingC(drawing, 0).mergeCentreLines();
    const m2dDrawingItemsC figures = m2dDrawingC(drawing, 0).getItems();
    EXPECT_EQ(Text(figures.getFigure(0).getItems().getNode()),
              "FIGURITEMS{SHAPEATTR{SHAPETYP{2}} LINE{POINT{0.0 0.0} POINT{12.0 0.0}}}");
    EXPECT_EQ(Text(figures.getFigure(1).getItems().getNode()), "FIGURITEMS{SHAPEATTR{SHAPETYP{2}}}");
}

// The first hatch has one loop with both geometry and shape references and one with geometry
// alone; the second hatch is bare. FIGURITEMS comes first here, which lets the update test see it
// move.
const char* const kHatchedFigure =
    "FIGURE{FIGURITEMS{LINE{POINT{0.0 0.0} POINT{2.0 0.0}} ARC{POINT{2.0 0.0} POINT{3.0 1.0} POINT{2.0 2.0}} "
    "TEXT{POINT{0.0 0.0}}} M2DHATCHES{M2DHATCH{M2DHATCHLINES{LINE{POINT{0.5 0.5} POINT{1.5 0.5}}} "
    "M2DHATCHLOOPS{M2DHATCHLOOP{M2DHATCHLOOPGEOM{ELLIPSE{POINT{0.0 0.0} RAD1{1.0} RAD2{0.5} ANGLE{0.0}}} "
    "M2DHATCHLOOPSHREFS{MOREF}} M2DHATCHLOOP{M2DHATCHLOOPGEOM{LINE{POINT{0.0 0.0} POINT{1.0 0.0}}}}}} "
    "M2DHATCH}}";

TEST_F(DocumentsTest, FigureUpdate) {
    metaTreePtrT figure = Doc(kHatchedFigure);
    const std::string before = Text(figure);
    m2dDocumentC doc(figure, 0);
    // Nothing of the figure selected: nothing changes, whatever the loops hold.
    EXPECT_EQ(doc.update(0, Tags({"ELLIPSE"})), 0);
    EXPECT_EQ(Text(figure), before);

    const m2dFigureC view(figure, 0);
    // Taken before the update, because hatch lines must come through unchanged while the loops
    // around them are rebuilt.
    const std::string lines = Text(view.getHatches().getHatch(0).getHatchLines().getNode());
    const int32_t made = doc.update(0, Tags({"ARC", "ELLIPSE"}));
    EXPECT_EQ(made, 1);
    // The update moves the item list from first child to last, so code must find it by name and
    // not by position. The order of items within the list is kept.
    EXPECT_EQ(Name(Child(figure, metaObjectC(figure, 0).getChildCount() - 1)), "FIGURITEMS");
    const m2dFigurItemsC items = view.getItems();
    EXPECT_EQ(Name(items.at(0)), "LINE");
    EXPECT_EQ(Name(items.at(1)), "ARC");
    EXPECT_EQ(Name(items.at(2)), "TEXT");
    const m2dHatchC hatch = view.getHatches().getHatch(0);
    EXPECT_EQ(Text(hatch.getHatchLines().getNode()), lines);
    for (int32_t j = 0; j < 2; ++j) {
        const m2dHatchLoopC loop = hatch.getLoops().getLoop(j);
        EXPECT_FALSE(Find(loop.getNode(), "M2DHATCHLOOPSHREFS"));
        EXPECT_EQ(Name(Child(loop.getNode(), loop.getChildCount() - 1)), "M2DHATCHLOOPGEOM");
    }
    // This loop held an ELLIPSE, so selected tags also apply to loop geometry once the figure has
    // a matching item of its own.
    EXPECT_EQ(Name(hatch.getLoops().getLoop(0).getGeometry().at(0)), "ARC");
    // The second hatch had no loops and gains an empty list.
    EXPECT_EQ(Text(view.getHatches().getHatch(1).getNode()), "M2DHATCH{M2DHATCHLOOPS}");
}

TEST_F(DocumentsTest, HatchNumberingAndScale) {
    metaTreePtrT figure = Doc("FIGURE{FIGURITEMS{LINE{POINT{0.0 0.0} POINT{1.0 0.0}}} M2DHATCHES}");
    m2dFigureC view(figure, 0);
    EXPECT_EQ(view.getHatches().assignHatchIndices(), 0);
    // Both hatches below refer to this one node, which can report just a single hatch index.
    metaTreePtrT shape = view.getItems().at(0);
    metaObjectC hatches(view.getHatches().getNode(), 0);
    for (int h = 0; h < 2; ++h) {
        // Wraps the node that appendNode returns, not the one passed in, so that the loop and line
        // added next end up in the figure's tree.
        m2dHatchC hatch(hatches.appendNode(metaObjectC::createNamed("M2DHATCH", 0).getNode(), 0), 0);
        m2dHatchLoopC loop(
            hatch.getLoops().appendNode(metaObjectC::createNamed("M2DHATCHLOOP", 0).getNode(), 0), 0);
        loop.getShapeRefs().addReference(shape);
        mBaseLine2dC line(hatch.getHatchLines().appendNode(metaObjectC::createNamed("LINE", 0).getNode(), 0),
                          0);
        line.setEndPoints({1, 1}, {2, 1});
    }
    EXPECT_EQ(view.getHatches().assignHatchIndices(), 2);
    int32_t ok = 0;
    EXPECT_EQ(m2dHatchShapeC(shape, 0).getHatchIndex(ok), 1);
    // Scaling must reach figure items and hatch lines alike: (1, 0) becomes (2, 0) and (2, 1)
    // becomes (4, 2). The hatch index is a number, not a length, and has to stay 1.
    view.scale(2);
    EXPECT_EQ(m2dHatchShapeC(shape, 0).getHatchIndex(ok), 1);
    ExpectNear(mBaseLine2dC(shape, 0).getEndPoint(), {2, 0});
    ExpectNear(view.getHatches().getHatch(1).getHatchLines().getLine(0).getEndPoint(), {4, 2});
}

} // namespace
