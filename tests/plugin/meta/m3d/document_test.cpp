// The 3D document base without document classes: defaults, document types, containers and their
// placements. What the base does for the classes registered for "PART", "ASSEMBLY" and "PDOC" is
// tested with stand-ins in tests/plugin/meta/standins.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m3d/document.h"

#include <string>

namespace {

using wq5test::ModelTest;

// Adds nothing to the base fixture; it gives these tests a suite of their own.
class DocumentTest : public ModelTest {};

// The first twelve of the sixteen values of a placement: an identity block, row by row. Each use
// appends the last row, the translation followed by 1.0. The trailing space is needed, because the
// next number is joined on directly.
const std::string kId = "1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 ";

// A node without a document class must answer each call with its default and keep its text. The
// loop tries two names and a number, so the default depends neither on the particular name nor on
// the node being a name at all.
TEST_F(DocumentTest, DefaultsWithoutADocumentClass) {
    for (const char* text : {"FIGURE", "UNTAGGED", "7"}) {
        SCOPED_TRACE(text);
        metaTreePtrT node = Doc(text);
        // Taken before the first call and compared after the last one, so a member created by any
        // of the calls in between, a getter included, fails the test.
        const std::string before = Text(node);
        m3dDocumentC doc(node, 0);
        EXPECT_EQ(doc.scale(2), 0);
        EXPECT_EQ(doc.transform({}), 0);
        EXPECT_EQ(doc.collectDocuments().count(), 0);
        EXPECT_EQ(doc.collectDocumentNodes().count(), 0);
        pageMemC<itemRecordS> records;
        doc.collectItemRecords({}, records, 1);
        EXPECT_EQ(records.count(), 0);
        doc.collectCosmeticSketches({}, metaObjectC(Doc("RESULTS"), 0));
        doc.setUnitBase(25.4, true);
        doc.expandPatterns(true);
        doc.expandCopies(true);
        doc.expandSweeps(true);
        doc.resolveSketchPlacements(true);
        EXPECT_EQ(doc.getAttributes().getNode(), nullptr);
        EXPECT_EQ(doc.getPreferences().getNode(), nullptr);
        // With nothing to number, the result is the start less one: 5 gives 4, and a start of 1 on
        // the view without node below gives 0.
        EXPECT_EQ(doc.renumberDocuments(5), 4);
        EXPECT_EQ(doc.findDocumentNodeByNumber(4), nullptr);
        EXPECT_EQ(Text(node), before);
    }
    // A view without node gives the same defaults, so callers need no null check before these
    // calls.
    m3dDocumentC none;
    EXPECT_EQ(none.scale(2), 0);
    EXPECT_EQ(none.renumberDocuments(1), 0);
    EXPECT_EQ(none.getAttributes().getNode(), nullptr);
    EXPECT_EQ(m3dDocumentC::interfaceForTag(mzComStringC("FIGURE")), nullptr);
}

// The name must match as a whole and in case: "part" and "PARTS" are no parts. A quoted string
// spelling PART is none either, since it is a string and not a name.
TEST_F(DocumentTest, DocumentTypesAndNumbers) {
    struct Case {
        const char* node;
        bool drawing, figure, assembly, param, part;
    } cases[] = {
        {"DRAWING", true, false, false, false, false},   {"FIGURE", false, true, false, false, false},
        {"ASSEMBLY", false, false, true, false, false},  {"PDOC", false, false, false, true, false},
        {"PART", false, false, false, false, true},      {"part", false, false, false, false, false},
        {"\"PART\"", false, false, false, false, false}, {"PARTS", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        metaTreePtrT n = Doc(c.node);
        EXPECT_EQ(isDrawingNode(n), c.drawing);
        EXPECT_EQ(isFigureNode(n), c.figure);
        EXPECT_EQ(isAssemblyNode(n), c.assembly);
        EXPECT_EQ(isParamDocumentNode(n), c.param);
        EXPECT_EQ(isPartNode(n), c.part);
    }
    // Null is a valid argument for the type test and for the name, which then reads as empty.
    EXPECT_FALSE(isPartNode(nullptr));
    EXPECT_EQ(getNodeName(Doc("PART")).toUtf8(), "PART");
    EXPECT_EQ(getNodeName(nullptr).toUtf8(), "");
    EXPECT_EQ(m3dAsmC::tag().toUtf8(), "ASSEMBLY");

    metaTreePtrT part = Doc("PART{DOCNR{\"x\"}}");
    // Starts at -1, a value the read does not report, so a call that left the flag unwritten would
    // show.
    int32_t ok = -1;
    EXPECT_EQ(m3dPartC(part, 0).getDocNr(ok), 0);
    EXPECT_EQ(ok, 0);
    // A DOCNR that holds a string is not overwritten: the number 7 is dropped and the text stays
    // "x". Callers that need the number to be stored must read it back.
    m3dDocumentC(part, 0).setDocNr(7);
    EXPECT_EQ(Text(part), "PART{DOCNR{\"x\"}}");
    // Without DOCNR the setter creates the member, and the read then reports success with 1.
    metaTreePtrT fresh = Doc("PART");
    m3dDocumentC(fresh, 0).setDocNr(7);
    EXPECT_EQ(m3dPartC(fresh, 0).getDocNr(ok), 7);
    EXPECT_EQ(ok, 1);
}

// A container hands out a view on its own child, not a copy. Where both kinds are present the part
// wins, even though the assembly comes first in the first case.
TEST_F(DocumentTest, ContainersAndTheirDocuments) {
    struct Case {
        const char* container;
        const char* document; // the node getDocument shares, or "" for none
    } cases[] = {
        {"MEMBER{ASSEMBLY{NAME{\"a\"}} PART{NAME{\"p\"}}}", "PART"},
        {"MEMBER{ASSEMBLY{NAME{\"a\"}}}", "ASSEMBLY"},
        {"TOOLDOC{MAT}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.container);
        metaTreePtrT node = Doc(c.container);
        const std::string before = Text(node);
        const m3dDocumentContainerC container(node, 0);
        const m3dDocumentC doc = container.getDocument();
        // Compares node addresses, so a copy with equal content would fail. The view must not own
        // the node either, as that still belongs to the container.
        EXPECT_EQ(doc.getNode(), *c.document ? Find(node, c.document) : nullptr);
        EXPECT_FALSE(doc.isOwned());
        EXPECT_EQ(Text(node), before);
        // The expected name follows from the first letter of the expected tag: P for the part
        // named p, otherwise the assembly named a.
        EXPECT_EQ(container.getDocumentName().toUtf8(),
                  *c.document ? (c.document[0] == 'P' ? "p" : "a") : "");
    }
    metaTreePtrT member = Doc("MEMBER{PART{NAME{\"old\"}} MAT{" + kId + "1.0 2.0 3.0 1.0}}");
    const m3dDocumentContainerC container(member, 0);
    metaTreePtrT replacement = Doc("ASSEMBLY{NAME{\"new\"}}");
    // The old document goes, whatever its type, and the new one is appended behind the remaining
    // members. That is why ASSEMBLY stands after MAT in the expected text, although PART stood
    // before it.
    container.replaceDocument(replacement, 1);
    EXPECT_EQ(Text(member), "MEMBER{MAT{" + kId + "1.0 2.0 3.0 1.0} ASSEMBLY{NAME{\"new\"}}}");
    EXPECT_FALSE(container.hasPart());
    EXPECT_TRUE(container.hasAssembly());
    // Asking for the part creates an empty one when there is none, so this getter changes the
    // document. Use hasPart to test for a part without adding it.
    metaTreePtrT made = container.getPart().getNode();
    EXPECT_EQ(made, Find(member, "PART"));
    EXPECT_TRUE(container.hasPart());
}

// Each row runs one operation and compares the whole text, which also fixes which members an
// operation creates and in what order.
TEST_F(DocumentTest, PlacementsOfContainers) {
    matrixC4x4<double> move;
    // Elements 12 to 14 hold the translation, so this moves by 10 along x.
    move[12] = 10;
    matrixC4x4<double> turn; // a quarter turn about z
    // Points are row vectors: row 0 is the image of x, here y, and row 1 the image of y, here -x.
    turn[0] = 0, turn[1] = 1, turn[4] = -1, turn[5] = 0;
    const std::string doc = "PART{CONNECT{CONNPOINT{MAT{" + kId + "1.0 0.0 0.0 1.0}}}}";
    // The part's own operations: its connection point scaled by 2, or moved by 10 along x, and the
    // members they create.
    const std::string scaled = "PART{CONNECT{CONNPOINT{MAT{" + kId + "2.0 0.0 0.0 1.0}}} ITEMS TOOLDOCS}";
    // The connection point goes from 1 to 1 + 10 = 11. Unlike the scale, the transform creates
    // ITEMS but no TOOLDOCS.
    const std::string moved = "PART{CONNECT{CONNPOINT{MAT{" + kId + "11.0 0.0 0.0 1.0}}} ITEMS}";
    struct Case {
        const char* name;
        std::string container;
        int op; // 0 scale 2, 1 transform by move, 2 scaleMatrix 2, 3 transformMatrix by turn
        int32_t result;
        std::string after;
    } cases[] = {
        {"member scale", "MEMBER{" + doc + " MAT{" + kId + "1.0 2.0 3.0 1.0}}", 0, 1,
         "MEMBER{" + scaled + " MAT{" + kId + "2.0 4.0 6.0 1.0}}"},
        // The member moves, its document stays in its own coordinates.
        {"member transform", "MEMBER{" + doc + " MAT{" + kId + "1.0 2.0 3.0 1.0}}", 1, 1,
         "MEMBER{" + doc + " MAT{" + kId + "11.0 2.0 3.0 1.0}}"},
        {"scaleMatrix without MAT", "MEMBER", 2, 1, "MEMBER{MAT{" + kId + "0.0 0.0 0.0 1.0}}"},
        {"scaleMatrix of 12 values", "MEMBER{MAT{1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0 10.0 11.0 12.0}}", 2, 1,
         "MEMBER{MAT{" + kId + "0.0 0.0 0.0 1.0}}"},
        {"transformMatrix without MAT", "MEMBER", 3, 1,
         "MEMBER{MAT{0.0 1.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}}"},
        // Tool documents keep MAT under a transform; under a scale their translation scales too.
        {"tool transform", "TOOLDOC{" + doc + " MAT{" + kId + "1.0 2.0 3.0 1.0}}", 1, 1,
         "TOOLDOC{" + moved + " MAT{" + kId + "1.0 2.0 3.0 1.0}}"},
        {"tool scale", "TOOLDOC{" + doc + " MAT{" + kId + "1.0 2.0 3.0 1.0}}", 0, 1,
         "TOOLDOC{" + scaled + " MAT{" + kId + "2.0 4.0 6.0 1.0}}"},
        {"tool list",
         "TOOLDOCS{TOOLDOC{MAT{" + kId + "1.0 2.0 3.0 1.0}} MEMBER{MAT{" + kId + "1.0 2.0 3.0 1.0}}}", 0, 1,
         "TOOLDOCS{TOOLDOC{MAT{" + kId + "2.0 4.0 6.0 1.0}} MEMBER{MAT{" + kId + "1.0 2.0 3.0 1.0}}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT node = Doc(c.container);
        // Members come with their class: their container bodies are called directly here.
        m3dDocumentContainerC container(node, 0);
        m3dGeomOpBaseC dispatched(node, 0);
        // Both views are bound through the common base, so the switch below is the same for all
        // rows. Only a MEMBER node bypasses the lookup by tag; TOOLDOC and TOOLDOCS go through it.
        m3dGeomOpBaseC& view = metaObjectC(node, 0).isNamed("MEMBER") ? container : dispatched;
        // Stays 1 for the two matrix operations, whose calls give no result here; their rows
        // therefore expect 1.
        int32_t result = 1;
        switch (c.op) {
        case 0:
            result = view.scale(2);
            break;
        case 1:
            result = view.transform(move);
            break;
        case 2:
            // Scaling a placement changes only its translation: 1 2 3 becomes 2 4 6 and the block
            // stays. A MAT that is missing or has 12 values counts as the identity and is written
            // back with all 16.
            container.scaleMatrix(2);
            break;
        default:
            container.transformMatrix(turn);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Text(node), c.after);
    }
    // The member's transform is the placement change the assembly makes of its members.
    metaTreePtrT a = Doc("MEMBER{MAT{0.0 1.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0 1.0 2.0 3.0 1.0}}");
    // Parsed anew from the text of the first node, so both methods start from equal but separate
    // trees.
    metaTreePtrT b = Doc(Text(a));
    // The translation makes the order of the product visible: turned after the placement, 1 2 3
    // becomes -2 1 3; turned before it, it would stay 1 2 3. The two methods must agree on that
    // order.
    m3dDocumentContainerC(a, 0).transform(turn);
    m3dDocumentContainerC(b, 0).transformMatrix(turn);
    EXPECT_EQ(Text(a), Text(b));
}

} // namespace
