// The parametric document and its entities: collections by number, the registrations that make a
// "PDOC" node behave as its class, the document of an entity, dispatch by tag, and the edges of
// single references and reference lists.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/parametric/paramdocument.h"

#include <string>

namespace {

using wq5test::ModelTest;

// Parses small trees from text, wraps them in the document or entity classes, and compares the
// results of the typed calls with the printed text of the same tree. The wrappers work on the node
// they are given, so a change made through one object shows in another on that node. Doc supplies
// the trees under test and Detached the nodes that an add call is to attach. Numbers count from 0,
// and a null node stands for "nothing found", be it a number out of range, an unknown name or a
// wrapper without a node.
class ParamDocumentTest : public ModelTest {
public:
    // A parsed entity that the test does not release: it is meant to be attached to a document.
    static metaTreePtrT Detached(const char* text) { return metaObjectC(text, 0, 0).getNode(); }
};

TEST_F(ParamDocumentTest, CollectionsByNumber) {
    metaTreePtrT node = Doc("PDOC{PLOCS{PLOC{TYPE{2}} PLOC{TYPE{3}}}}");
    const m3dParamDocumentC doc(node, 0);
    EXPECT_EQ(doc.getLocationCount(), 2);
    EXPECT_EQ(doc.getLocation(1).getType(), 3);
    // With two locations the valid numbers are 0 and 1, so 2 is the first past the end and -1 lies
    // just before the start.
    EXPECT_EQ(doc.getLocation(2).getNode(), nullptr);
    EXPECT_EQ(doc.getLocation(-1).getNode(), nullptr);
    EXPECT_EQ(doc.getEntityNode("PFEATS", 0), nullptr);
    EXPECT_EQ(doc.getEntityCount("PFEATS"), 0);
    // The lookups create no entity; the empty collection they asked for is the only new child.
    EXPECT_EQ(Text(node), "PDOC{PLOCS{PLOC{TYPE{2}} PLOC{TYPE{3}}} PFEATS}");

    metaTreePtrT added = Detached("PLOC{TYPE{4}}");
    EXPECT_EQ(doc.addLocation(m3dParamLocationC(added, 0)), 1);
    EXPECT_EQ(doc.getLocation(2).getNode(), added);
    EXPECT_EQ(doc.getLocationCount(), 3);
    // An entity without a node also returns 1 while the count stays 3, so the result does not tell
    // whether anything was attached; the count does.
    EXPECT_EQ(doc.addLocation(m3dParamLocationC()), 1);
    EXPECT_EQ(doc.getLocationCount(), 3);

    // A document without a node stays usable: counts are 0, lookups give null nodes, a search
    // gives -1, and an append returns 1 without a place to put the node.
    const m3dParamDocumentC none;
    EXPECT_EQ(none.getLocationCount(), 0);
    EXPECT_EQ(none.getLocation(0).getNode(), nullptr);
    EXPECT_EQ(none.addLocation(m3dParamLocationC(Doc("PLOC"), 0)), 1);
    EXPECT_EQ(none.findLocation(0, matrixC4x4<double>()), -1);
}

TEST_F(ParamDocumentTest, PreferencesAndTheDocumentBase) {
    metaTreePtrT node = Doc("PDOC{PDOCPREFS{ROOTMODEL{\"main\"}}}");
    const m3dParamDocumentC doc(node, 0);
    int32_t ok = 0;
    EXPECT_EQ(doc.getDocumentPreferences().getRootModelName(ok).toUtf8(), "main");
    EXPECT_EQ(ok, 1);
    // SELECTEDINSTANCE is absent. ok still holds 1 from the call before, so the check also proves
    // that a failed read resets it.
    EXPECT_EQ(doc.getDocumentPreferences().getSelectedInstanceName(ok).toUtf8(), "");
    EXPECT_EQ(ok, 0);

    // Held as a plain 3D document, the node behaves as its class.
    m3dDocumentC base(node, 0);
    const pageMemC<metaTreePtrT> nodes = base.collectDocumentNodes();
    ASSERT_EQ(nodes.count(), 1);
    EXPECT_EQ(nodes[0], node);
    EXPECT_EQ(base.getPreferences().getNode(), Find(node, "PDOCPREFS"));
    EXPECT_EQ(base.collectDocuments().count(), 0);
    // "PDOC" is not a geometric class of its own: scale through the geometric base does nothing.
    EXPECT_EQ(static_cast<m3dGeomOpBaseC&>(base).scale(2.0), 0);
    ASSERT_NE(m3dDocumentC::interfaceForTag(mzComStringC("PDOC")), nullptr);
}

TEST_F(ParamDocumentTest, DocumentOfAnEntity) {
    metaTreePtrT node = Doc("PDOC{PLOCS{PLOC{PDOC}}}");
    metaTreePtrT location = Find(Find(node, "PLOCS"), "PLOC");
    EXPECT_EQ(m3dParamEntityC(location, 0).getDocument().getNode(), node);
    // A node named "PDOC" still looks above itself.
    EXPECT_EQ(m3dParamEntityC(Find(location, "PDOC"), 0).getDocument().getNode(), node);
    // The search starts at the parent, so the outermost document does not count as its own
    // document. Code that already holds the document node must wrap it directly.
    EXPECT_EQ(m3dParamEntityC(node, 0).getDocument().getNode(), nullptr);
    EXPECT_EQ(m3dParamEntityC().getDocument().getNode(), nullptr);
}

TEST_F(ParamDocumentTest, TypeAndDispatchByTag) {
    struct Case {
        const char* entity;
        const char* after; // the entity's text after scale(2) and transform(translation)
    } cases[] = {
        {"PLOC{TYPE{2} PLOCVALS{1.0 2.0 3.0}}", "PLOC{TYPE{2} PLOCVALS{3.0 4.0 9.0}}"},
        {"PPART{TYPE{2} PLOCVALS{1.0 2.0 3.0}}", "PPART{TYPE{2} PLOCVALS{1.0 2.0 3.0}}"},
        {"PCLASS{TYPE{2} PLOCVALS{1.0 2.0 3.0}}", "PCLASS{TYPE{2} PLOCVALS{1.0 2.0 3.0}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        metaTreePtrT node = Doc(c.entity);
        // The object has the plain entity class and the three nodes have the same members, so the
        // differing results come from the tag alone.
        m3dParamEntityC entity(node, 0);
        // Scaling comes first: 1.0 2.0 3.0 becomes 2.0 4.0 6.0, and the move by (1, 0, 3) then
        // gives 3.0 4.0 9.0. In the other order the first value would be 4.0. PPART and PCLASS
        // return 1 as well, though nothing in them changes.
        EXPECT_EQ(entity.scale(2.0), 1);
        EXPECT_EQ(entity.transform(wq5test::Translation(1, 0, 3)), 1);
        EXPECT_EQ(Text(node), c.after);
    }
    metaTreePtrT typed = Doc("PFEAT{TYPE{\"Cyl\"}}");
    const m3dParamEntityC feature(typed, 0);
    int32_t ok = 0;
    EXPECT_EQ(feature.getTypeString(ok).toUtf8(), "Cyl");
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(feature.getType(), 0);
    feature.setTypeString(mzComStringC("Box"));
    EXPECT_EQ(Text(typed), "PFEAT{TYPE{\"Box\"}}");
    const m3dParamEntityC bare(Doc("PFEAT"), 0);
    EXPECT_EQ(bare.getTypeString(ok).toUtf8(), "");
    EXPECT_EQ(ok, 0);
    // The read has a side effect: getTypeString left an empty TYPE child behind, which any
    // comparison of text has to allow for.
    EXPECT_EQ(Text(bare.getNode()), "PFEAT{TYPE}");
}

// Feature instances point at features by "PFEATUREREF"; model instances list feature instances in
// "PFEATIREFS".
TEST_F(ParamDocumentTest, ReferenceEdges) {
    struct Case {
        const char* name;
        const char* features;  // the children of PFEATS
        const char* reference; // members of the holder
        const char* expected;  // NAME of the resolved feature, or nullptr for none
    } cases[] = {
        {"missing member, feature 0 exists", "PFEAT{NAME{\"a\"}}", "", "a"},
        {"missing member, no feature", "", "", nullptr},
        {"number 1", "PFEAT{NAME{\"a\"}} PFEAT{NAME{\"b\"}}", "PFEATUREREF{1}", "b"},
        {"beyond the collection", "PFEAT{NAME{\"a\"}}", "PFEATUREREF{5}", nullptr},
        {"negative", "PFEAT{NAME{\"a\"}}", "PFEATUREREF{-1}", nullptr},
        {"not a number", "PFEAT{NAME{\"a\"}}", "PFEATUREREF{\"x\"}", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT node =
            Doc(std::string("PDOC{PFEATS{") + c.features + "} PFEATIS{PFEATI{" + c.reference + "}}}");
        const m3dParamDocumentC doc(node, 0);
        const m3dParamEntityC holder(doc.getEntityNode("PFEATIS", 0), 0);
        const int32_t features = doc.getEntityCount("PFEATS");
        // A missing member and one that holds text both read as number 0, so they resolve to
        // feature "a" where it exists. Numbers outside the collection, such as 5 or -1 with one
        // feature, give null and are not clamped.
        metaTreePtrT target = holder.resolveReference("PFEATUREREF", "PFEATS");
        if (c.expected)
            EXPECT_EQ(metaObjectC(target, 0).getNameValue().toUtf8(), c.expected);
        else
            EXPECT_EQ(target, nullptr);
        // Resolving must not fill up the collection, not even for number 5. The reference member
        // itself, however, exists afterwards even where it was missing before.
        EXPECT_EQ(doc.getEntityCount("PFEATS"), features);
        EXPECT_NE(Find(holder.getNode(), "PFEATUREREF"), nullptr);
    }

    metaTreePtrT node = Doc("PDOC{PFEATIS{PFEATI{NAME{\"i0\"}} PFEATI{NAME{\"i1\"}} PFEATI{NAME{\"i2\"}}} "
                            "PMODELIS{PMODELI{PFEATIREFS{2.9 -1.5 1 \"x\"}}}}");
    const m3dParamDocumentC doc(node, 0);
    const m3dParamEntityC holder(doc.getEntityNode("PMODELIS", 0), 0);
    const m3dParamFeatureInstanceReferencesC list(holder.getChild("PFEATIREFS"), 0);
    struct Element {
        int32_t i;
        int32_t value, ok;
        const char* resolves; // NAME of the instance, or nullptr for none
    } elements[] = {
        {0, 2, 1, "i2"}, {1, -1, 1, nullptr}, {2, 1, 1, "i1"},
        {3, 0, 0, "i0"}, {4, 0, 0, nullptr},  {-1, 0, 0, nullptr},
    };
    for (const Element& e : elements) {
        SCOPED_TRACE(e.i);
        int32_t ok = -1;
        // Fractions are cut towards zero: 2.9 reads as 2 and -1.5 as -1, both with ok 1. Text
        // reads as 0 with ok 0, just like a position outside the list.
        EXPECT_EQ(list.getReferenceAt(e.i, ok), e.value);
        EXPECT_EQ(ok, e.ok);
        // Value 0 with ok 0 therefore has two outcomes: the text at position 3 still resolves to
        // instance 0, "i0", while positions 4 and -1 give null. Position 1 exists, but its number
        // -1 names no instance.
        metaTreePtrT target = holder.resolveListElement("PFEATIREFS", e.i, "PFEATIS");
        if (e.resolves)
            EXPECT_EQ(metaObjectC(target, 0).getNameValue().toUtf8(), e.resolves);
        else
            EXPECT_EQ(target, nullptr);
    }

    int32_t ok = -1;
    list.setReferenceAt(2, 0, ok);
    EXPECT_EQ(ok, 1);
    // Position 4 is one past the four elements. Setting it fails and does not lengthen the list;
    // addReference does that.
    list.setReferenceAt(4, 0, ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(list.addReference(1), 1);
    EXPECT_EQ(list.count(), 5);
    // The stored elements keep their form: 2.9 remains a fraction, printed with 17 digits,
    // although it reads as 2, and the text "x" stays in place.
    EXPECT_EQ(Text(list.getNode()), "PFEATIREFS{2.8999999999999999 -1.5 0 \"x\" 1}");
    EXPECT_EQ(m3dParamFeatureInstanceReferencesC().addReference(1), 1);
    EXPECT_EQ(m3dParamFeatureInstanceReferencesC().count(), 0);
    EXPECT_EQ(m3dParamFeatureInstanceReferencesC::tag().toUtf8(), "PFEATIREFS");
}

// Every family views its collection's children as its element class, whatever their tags say, and
// appends entities as the last child.
TEST_F(ParamDocumentTest, TypedFamilies) {
    metaTreePtrT node = Doc("PDOC{PMODELS{PPART{NAME{\"p\"}} PASM{NAME{\"a\"}}} PFEATIS{PFEATI} "
                            "PRCCS{PRCC{PNAME{\"Bolt\"}}}}");
    const m3dParamDocumentC doc(node, 0);
    EXPECT_EQ(doc.getModelCount(), 2);
    EXPECT_EQ(doc.getModel(1).getNameValue().toUtf8(), "a");
    EXPECT_EQ(doc.getModels().getNode(), Find(node, "PMODELS"));
    EXPECT_EQ(doc.getFeatureInstance(0).getNode(), Find(Find(node, "PFEATIS"), "PFEATI"));
    EXPECT_EQ(doc.getRuntimeClassCount(), 1);
    EXPECT_NE(doc.getRuntimeClass(0).getNode(), nullptr);
    // The lambdas capture nothing, which lets them convert to plain function pointers; one loop
    // can then drive families whose calls have different names.
    struct Case {
        const char* key;
        int32_t (*count)(const m3dParamDocumentC&);
        int32_t (*add)(const m3dParamDocumentC&, metaTreePtrT);
        metaTreePtrT (*get)(const m3dParamDocumentC&, int32_t);
    } cases[] = {
        {"PANNOS", [](const m3dParamDocumentC& d) { return d.getAnnotationCount(); },
         [](const m3dParamDocumentC& d, metaTreePtrT n) {
             return d.addAnnotation(m3dParamAnnotationC(n, 0));
         },
         [](const m3dParamDocumentC& d, int32_t i) { return d.getAnnotation(i).getNode(); }},
        {"PATTRIS", [](const m3dParamDocumentC& d) { return d.getParamAttributeInstanceCount(); },
         [](const m3dParamDocumentC& d, metaTreePtrT n) {
             return d.addParamAttributeInstance(m3dParamAttributeInstanceC(n, 0));
         },
         [](const m3dParamDocumentC& d, int32_t i) { return d.getParamAttributeInstance(i).getNode(); }},
        {"PCLASSVALUEIS", [](const m3dParamDocumentC& d) { return d.getClassificationValueInstanceCount(); },
         [](const m3dParamDocumentC& d, metaTreePtrT n) {
             return d.addClassificationValueInstance(m3dParamClassificationValueInstanceC(n, 0));
         },
         [](const m3dParamDocumentC& d, int32_t i) { return d.getClassificationValueInstance(i).getNode(); }},
        {"PATTACHIS", [](const m3dParamDocumentC& d) { return d.getAttachmentInstanceCount(); },
         [](const m3dParamDocumentC& d, metaTreePtrT n) {
             return d.addAttachmentInstance(m3dParamAttachmentInstanceC(n, 0));
         },
         [](const m3dParamDocumentC& d, int32_t i) { return d.getAttachmentInstance(i).getNode(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.count(doc), 0);
        metaTreePtrT added = Detached("ENTITY");
        EXPECT_EQ(c.add(doc, added), 1);
        EXPECT_EQ(c.count(doc), 1);
        EXPECT_EQ(c.get(doc, 0), added);
        // The parsed text had no such collection, so the parent found here was created on the way,
        // directly under the document.
        EXPECT_EQ(Find(node, c.key), metaObjectC(added, 0).getParent());
        EXPECT_EQ(c.get(doc, 1), nullptr);
        // Only the attachment instance append tells whether it attached.
        EXPECT_EQ(c.add(doc, nullptr), std::string(c.key) == "PATTACHIS" ? 0 : 1);
        // The node already hangs in doc. Offering it to a document without a node must not detach
        // it, which the count below confirms.
        EXPECT_EQ(c.add(m3dParamDocumentC(), added), std::string(c.key) == "PATTACHIS" ? 0 : 1);
        EXPECT_EQ(c.count(doc), 1);
    }
}

TEST_F(ParamDocumentTest, LookupsByNameAndTheRootModel) {
    struct Case {
        const char* name;
        const char* document;
        const char* root; // NAME of the root model's TYPE marker, or nullptr for none
    } cases[] = {
        {"named",
         "PDOCPREFS{ROOTMODEL{\"main\"}} PMODELS{PMODEL{NAME{\"x\"} TYPE{1}} PMODEL{NAME{\"main\"} TYPE{2}}}",
         "2"},
        {"case-sensitive", "PDOCPREFS{ROOTMODEL{\"Main\"}} PMODELS{PMODEL{NAME{\"main\"} TYPE{2}}}", nullptr},
        {"no ROOTMODEL, a model without NAME", "PMODELS{PMODEL{NAME{\"x\"} TYPE{1}} PMODEL{TYPE{2}}}", "2"},
        {"empty ROOTMODEL, every model named",
         "PDOCPREFS{ROOTMODEL{\"\"}} PMODELS{PMODEL{NAME{\"x\"} TYPE{1}}}", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const m3dParamDocumentC doc(Doc(std::string("PDOC{") + c.document + "}"), 0);
        // ROOTMODEL is compared with each model's NAME. A missing ROOTMODEL gives an empty name,
        // and so does a missing NAME, so the two match and the model of TYPE 2 becomes the root.
        // Where every model is named, an empty ROOTMODEL matches nothing, and the first model is
        // not used instead.
        const m3dParamModelC root = doc.getRootModel();
        if (c.root)
            EXPECT_EQ(std::to_string(root.getType()), c.root);
        else
            EXPECT_EQ(root.getNode(), nullptr);
    }
    const m3dParamDocumentC doc(
        Doc("PDOC{PCLASSES{PCLASS{NAME{\"DIN\"}} PCLASS{NAME{\"ISO\"}} PCLASS{NAME{\"ISO\"} TYPE{1}}}}"), 0);
    // Numbers 1 and 2 are both named ISO and the lower one wins; comparing nodes, not names, tells
    // them apart.
    EXPECT_EQ(doc.getClassificationByName(mzComStringC("ISO")).getNode(), doc.getClassification(1).getNode());
    EXPECT_EQ(doc.getClassificationByName(mzComStringC("iso")).getNode(), nullptr);
    EXPECT_EQ(m3dParamDocumentC().getModelByName(mzComStringC("")).getNode(), nullptr);
}

// The document's own geometric operations: only locations and feature vectors hold lengths.
TEST_F(ParamDocumentTest, ScaleAndUnitBase) {
    // Lengths stand next to values that must stay: the location of TYPE 2 beside one of TYPE 3,
    // PDELS beside PLELS, and a feature instance whose own PLOCVALS is left alone.
    const std::string content =
        "PLOCS{PLOC{TYPE{2} PLOCVALS{1.0 2.0 4.0}} PLOC{TYPE{3} PLOCVALS{1.0 2.0 4.0}}} "
        "PFEATVECS{PFEATVEC{TYPE{\"V\"} PDELS{2.0} PLELS{3}}} "
        "PFEATIS{PFEATI{PLOCATIONREF{0} PLOCVALS{1.0}}}";
    // The expected texts also pin the members that scaling leaves behind empty: PV2ELS and PV3ELS
    // in the vector, PFEATVECDESCS at the end of the document. Their order matters, since the
    // whole text is compared.
    struct Case {
        const char* name;
        const char* prefs; // PDOCPREFS before
        double unitBase;
        const char* after; // the document's content after setUnitBase; empty when unchanged
    } cases[] = {
        {"zero changes nothing", "", 0.0, ""},
        {"no UNITBASE: scaled by 1 / 0.5", "", 0.5,
         "PLOCS{PLOC{TYPE{2} PLOCVALS{2.0 4.0 8.0}} PLOC{TYPE{3} PLOCVALS{1.0 2.0 4.0}}} "
         "PFEATVECS{PFEATVEC{TYPE{\"V\"} PDELS{4.0} PLELS{3} PV2ELS PV3ELS}} "
         "PFEATIS{PFEATI{PLOCATIONREF{0} PLOCVALS{1.0}}} PDOCPREFS{UNITBASE{0.5}} PFEATVECDESCS"},
        {"already the unit base", "UNITBASE{0.5}", 0.5, ""},
        {"UNITBASE 0 counts as 1", "UNITBASE{0.0}", 2.0,
         "PLOCS{PLOC{TYPE{2} PLOCVALS{0.5 1.0 2.0}} PLOC{TYPE{3} PLOCVALS{1.0 2.0 4.0}}} "
         "PFEATVECS{PFEATVEC{TYPE{\"V\"} PDELS{1.0} PLELS{3} PV2ELS PV3ELS}} "
         "PFEATIS{PFEATI{PLOCATIONREF{0} PLOCVALS{1.0}}} PDOCPREFS{UNITBASE{2.0}} PFEATVECDESCS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = content + (*c.prefs ? std::string(" PDOCPREFS{") + c.prefs + "}" : "");
        // The factor is the old unit base divided by the new one. Without UNITBASE the old one is
        // 1, so 0.5 gives the factor 2 and 1.0 2.0 4.0 becomes 2.0 4.0 8.0. UNITBASE 0.0 also
        // counts as 1, so 2.0 gives the factor 0.5 and the vector's 2.0 becomes 1.0.
        metaTreePtrT node = Doc("PDOC{" + before + "}");
        // Reached through the 3D document base, as the unit conversions hold documents.
        m3dDocumentC(node, 0).setUnitBase(c.unitBase, true);
        // An empty expectation: nothing changes, not even UNITBASE.
        EXPECT_EQ(Text(node), "PDOC{" + std::string(*c.after ? c.after : before.c_str()) + "}");
    }
    // A second unit change back creates no entity and restores the values.
    metaTreePtrT node = Doc("PDOC{" + content + "}");
    m3dParamDocumentC doc(node, 0);
    // The factors are 1 / 25.4 and then 25.4 / 1, so 4.0 goes to about 0.157 and back. The
    // roundings need not cancel exactly, hence the tolerance below. The counts of 2 and 1 show
    // that both changes work in place.
    doc.setUnitBase(25.4, false);
    doc.setUnitBase(1.0, false);
    EXPECT_EQ(doc.getLocationCount(), 2);
    EXPECT_EQ(doc.getFeatureVectorCount(), 1);
    EXPECT_NEAR(doc.getLocation(0).getValue(2), 4.0, 1e-15);
    EXPECT_NEAR(doc.getFeatureVector(0).getDouble(0), 2.0, 1e-15);
    EXPECT_EQ(doc.scale(3.0), 1);
    EXPECT_EQ(doc.transform(wq5test::Translation(1, 2, 3)), 1);
}

} // namespace
