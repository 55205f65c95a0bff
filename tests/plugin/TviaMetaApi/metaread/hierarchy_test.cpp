// The view class hierarchy: a class that reaches metaObjectC along two paths holds one node, releases
// it once, and is handed out by the registry along the path its lookup class names.
#include "tests/plugin/TviaMetaApi/metaread/meta_fixture.h"

#include "plugin/TviaMetaApi/metaread/metacontainers.h"
#include "plugin/TviaMetaApi/metaread/metaref.h"
#include "plugin/TviaMetaApi/metaread/metaregistry.h"

#include <thread>
#include <vector>

namespace {

using wq5test::MetaStoreTest;

// The shape of the 3D documents: a geometric object and a document, both views.
class tGeomOpC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(tGeomOpC, metaObjectC)
    static const char* lookupClassName() { return "tGeomOpC"; }
    // The second argument is the result when no class is registered for the node. Otherwise the
    // call goes to the registered helper, whose override must compute the answer itself and not
    // dispatch again.
    virtual int32_t scale(double factor) { return metaDispatch(*this, int32_t(0), &tGeomOpC::scale, factor); }
};

class tDocumentBaseC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(tDocumentBaseC, metaObjectC)
};

class tDocumentC : public tGeomOpC, public tDocumentBaseC {
public:
    META_VIEW_CONSTRUCTORS2(tDocumentC, tGeomOpC, tDocumentBaseC)
    static const char* lookupClassName() { return "tDocumentC"; }
    // The default of -1 differs from the 7 that tPartC returns, so a test can tell whether a
    // helper answered.
    virtual int32_t documentKind() { return metaDispatch(*this, int32_t(-1), &tDocumentC::documentKind); }
};

// A list that is also a geometric object.
class tPointListC : public metaObjListContainerC, public tGeomOpC {
public:
    META_VIEW_CONSTRUCTORS2(tPointListC, metaObjListContainerC, tGeomOpC)
};

// Serves as the registered helper for TPART nodes. Its overrides return plain values, which ends
// the dispatch started by the base versions.
class tPartC : public tDocumentC {
public:
    META_VIEW_CONSTRUCTORS(tPartC, tDocumentC)
    static mzComStringC tag() { return mzComStringC("TPART"); }
    int32_t scale(double factor) override { return factor > 0 ? 1 : 0; }
    int32_t documentKind() override { return 7; }
};

} // namespace

// A specialization has to stand in the namespace of its template, so the unnamed namespace is
// closed around it. It must also come before the first use that would instantiate the general
// template for tDocumentC.
template <> struct metaLookupPathT<tDocumentC> { using type = tGeomOpC; };

namespace {

// One helper type under both lookup classes, handed out through the geometric path.
const metaClassRegistrationT<tGeomOpC, tPartC> g_partAsGeometry;
// The third argument names the same path as the metaLookupPathT specialization above. Both
// registrations are namespace-scope objects, so their constructors run before the tests.
const metaClassRegistrationT<tDocumentC, tPartC, tGeomOpC> g_partAsDocument;

using Hierarchy = MetaStoreTest;

TEST_F(Hierarchy, TwoPathsShareOneNodeReleasedOnce) {
    tDocumentC empty;
    // A default-constructed view holds no node, and asking it for a child gives null.
    EXPECT_EQ(empty.getNode(), nullptr);
    EXPECT_EQ(empty.getChild("NAME"), nullptr);

    metaTreePtrT node = Parse("TPART{NAME{\"p\"}}");
    {
        tDocumentC doc(node, 1); // released once when it goes, though both bases saw the node
        EXPECT_EQ(static_cast<tGeomOpC&>(doc).getNode(), node);
        EXPECT_EQ(static_cast<tDocumentBaseC&>(doc).getNode(), node);
        EXPECT_EQ(doc.isOwned(), 1);
        // The parsed text has only NAME, yet getChild returns a node for UNIT. On the empty view
        // above the same call returned null.
        EXPECT_NE(doc.getChild("UNIT"), nullptr);
        tDocumentC copy(doc);
        // Copying a view duplicates the tree: the node differs while the contents compare equal.
        EXPECT_NE(copy.getNode(), node);
        EXPECT_EQ(copy.equals(doc, 1), 1);
        const tGeomOpC shared(node, 0);
        // Builds a document view from a purely geometric one by way of their common base. With 0
        // it shares the node and leaves the release to doc.
        tDocumentC sharing(static_cast<const metaObjectVirtualDataBaseC&>(shared), 0);
        EXPECT_EQ(sharing.getNode(), node);
        EXPECT_EQ(sharing.isOwned(), 0);
        // Assignment copies the contents, so sharing does not end up on the node that copy owns.
        sharing = copy;
        EXPECT_NE(sharing.getNode(), copy.getNode());
    }
    tPointListC list(Parse("PTS{A B}"), 1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.scale(2), 0); // no class for PTS: the default
}

TEST_F(Hierarchy, LookupClassesHandOutTheirOwnObjectsAlongTheirPaths) {
    metaObjectC part(Parse("TPART"), 1);
    tGeomOpC asGeometry(part.getNode(), 0);
    tDocumentC asDocument(part.getNode(), 0);
    EXPECT_EQ(asGeometry.scale(2), 1);
    // 0 is also the default of scale, so the 7 checked next is what proves that the helper was
    // reached.
    EXPECT_EQ(asDocument.scale(-1), 0);
    EXPECT_EQ(asDocument.documentKind(), 7);
    tGeomOpC* geometry = metaLookupClassT<tGeomOpC>::interfaceForNode(part.getNode()).interface;
    tDocumentC* document = metaLookupClassT<tDocumentC>::interfaceForNode(part.getNode()).interface;
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(document, nullptr);
    // Both pointers are brought to tGeomOpC before comparing, since a base subobject may lie at
    // another address than the whole object.
    EXPECT_NE(static_cast<tGeomOpC*>(document), geometry); // two helpers, two objects
    EXPECT_NE(dynamic_cast<tPartC*>(document), nullptr);
    metaObjectC other(Parse("OTHER"), 1);
    EXPECT_EQ(tDocumentC(other.getNode(), 0).documentKind(), -1);
}

TEST_F(Hierarchy, TwoThreadsWriteAndReadDifferentTreesWithReferencesAtOnce) {
    // Each round sets a reference, writes the tree as text, reads it back and checks that the
    // reference leads to A in the new tree, not in the old one. Once out holds "lost", later
    // rounds leave it so, and one failure in 50 is enough to show.
    auto roundTrip = [&](const char* text, std::string* out) {
        for (int i = 0; i < 50; ++i) {
            metaObjectC doc(text, 1, 1);
            metaObjectRefC ref(metaObjectC(doc.findChild("B"), 0).findChild("MOREF"), 0);
            ref.setTarget(doc.findChild("A"));
            const mzComStringC written = doc.toText();
            metaObjectC again(written, 1, 1);
            metaObjectRefC back(metaObjectC(again.findChild("B"), 0).findChild("MOREF"), 0);
            if (back.getTarget() != again.findChild("A"))
                *out = "lost";
            else if (out->empty() || *out != "lost")
                *out = written.toUtf8();
        }
    };
    // Each thread writes its own string and works on its own trees, so the test needs no lock. The
    // strings are read only after both joins.
    std::string first, second;
    std::thread a([&] { roundTrip("DOC{A{1} B{MOREF}}", &first); });
    // Here A is the second child and B the fourth, so the target sits at another position than in
    // the first thread's tree.
    std::thread b([&] { roundTrip("DOC{X A{2} Y{Z} B{MOREF}}", &second); });
    a.join();
    b.join();
    EXPECT_NE(first, "lost");
    EXPECT_NE(second, "lost");
    EXPECT_NE(first.find("REFTRGPTR"), std::string::npos);
}

} // namespace
