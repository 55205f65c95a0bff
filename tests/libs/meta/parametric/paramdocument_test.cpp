// The parametric document and its entities: collections by number, the registrations that make a
// "PDOC" node behave as its class, the document of an entity, dispatch by tag, and the edges of
// single references and reference lists.
#include "tests/libs/meta/model_fixture.h"

#include "libs/meta/parametric/paramdocument.h"

#include <string>

namespace {

using wq5test::ModelTest;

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
    EXPECT_EQ(doc.addLocation(m3dParamLocationC()), 1);
    EXPECT_EQ(doc.getLocationCount(), 3);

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
        m3dParamEntityC entity(node, 0);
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
        metaTreePtrT target = holder.resolveReference("PFEATUREREF", "PFEATS");
        if (c.expected)
            EXPECT_EQ(metaObjectC(target, 0).getNameValue().toUtf8(), c.expected);
        else
            EXPECT_EQ(target, nullptr);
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
        EXPECT_EQ(list.getReferenceAt(e.i, ok), e.value);
        EXPECT_EQ(ok, e.ok);
        metaTreePtrT target = holder.resolveListElement("PFEATIREFS", e.i, "PFEATIS");
        if (e.resolves)
            EXPECT_EQ(metaObjectC(target, 0).getNameValue().toUtf8(), e.resolves);
        else
            EXPECT_EQ(target, nullptr);
    }

    int32_t ok = -1;
    list.setReferenceAt(2, 0, ok);
    EXPECT_EQ(ok, 1);
    list.setReferenceAt(4, 0, ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(list.addReference(1), 1);
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(Text(list.getNode()), "PFEATIREFS{2.8999999999999999 -1.5 0 \"x\" 1}");
    EXPECT_EQ(m3dParamFeatureInstanceReferencesC().addReference(1), 1);
    EXPECT_EQ(m3dParamFeatureInstanceReferencesC().count(), 0);
    EXPECT_EQ(m3dParamFeatureInstanceReferencesC::tag().toUtf8(), "PFEATIREFS");
}

} // namespace
