// Selections, the selection manager and the selection query callback over a session of the CAD
// host: paths through a three-level assembly, the resolved object and its highlight after every
// change, what a released selection leaves of the user's global selection, preselections, the
// dialog masks and the interactive selection with its lock.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/ui.h"
#include "platform/nxopen/uf_curve.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/bindings/factory_forwarding.h"
#include "plugin/proxy/core/features/prxComponentFeatureDefinition.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxFeatureDefinition.h"
#include "plugin/proxy/core/prxGeometryItem.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/online/prxSelection.h"
#include "plugin/proxy/online/prxSelectionManager.h"
#include "plugin/proxy/online/prxSelectionQueryCallback.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/TviaCadComm/framework_fixture.h"
#include "tests/plugin/proxy/core/catalog_package.h"
#include "tests/plugin/proxy/core/proxy_constants.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/plugin/proxy/core/test_name.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;
using RIVU::FeatureDefinition;
using RIVU::ModelRepresentation;
using RIVU::Selection;
using Component = NXOpen::Assemblies::Component;
using Triples = std::vector<std::array<int, 3>>;

// The temporary directories of these tests are named by it; several calls within one test give the
// same directory.
std::string TestName() {
    return CurrentTestName("proxy_selection_");
}
std::string Text(const mzComStringC& s) {
    return s.toUtf8();
}
// Copies the variant list into plain strings, so that one EXPECT_EQ compares a whole list, its
// order included, and prints it on failure.
std::vector<std::string> Texts(const mzComVariantArrayC& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.count(); ++i) {
        mzComStringC s;
        list.at(i).toString(s);
        out.push_back(s.toUtf8());
    }
    return out;
}
// The model keeps a count, not a flag: two selections that highlight one face give 2. A tag the
// model does not know gives -1, so that a vanished object is not mistaken for one that is merely
// not highlighted.
int Highlights(tag_t tag) {
    const nxopen::model::Object* o = nxopen::test::Model().Find(tag);
    return o ? o->highlight : -1;
}
// Makes a new proxy on every call. Two calls with one tag give different proxies over the same
// part, which is what the "same context" step below relies on.
ProxyPtrT<cadModelRepresentationC> Representation(tag_t tag) {
    return ProxyPtrT<cadModelRepresentationC>(new ModelRepresentation(tag));
}
// Only the native object is handed over; the selection works out its context and component path
// from it.
ProxyPtrT<Selection> Around(tag_t tag) {
    return ProxyPtrT<Selection>(new Selection(NXOpen::NXObjectManager::Get(tag)));
}
// Keeps the order of the masks, so that comparing the result checks the order as well as the
// values.
Triples TriplesOf(const std::vector<NXOpen::Selection::MaskTriple>& masks) {
    Triples out;
    for (const auto& m : masks)
        out.push_back({m.Type, m.Subtype, m.SolidBodySubtype});
    return out;
}

// The session's parts: a block part C, placed in B at (1, 0, 0), B in A at (5, 0, 0), A in the
// top assembly at (100, 0, 0); and the occurrences a, b, c of the top assembly's tree.
struct ThreeLevels {
    // Pointers stay null from the level at which Build could not go on. Since c is filled last, a
    // test that asserts c has a and b as well.
    NXOpen::Part* top = nullptr;
    NXOpen::Part* leaf = nullptr;
    Component* a = nullptr;
    Component* b = nullptr;
    Component* c = nullptr;
};

class SelectionTest : public nxtest::Fresh {
protected:
    // The base class prepares the session first; the constants are set on top of it.
    void SetUp() override {
        nxtest::Fresh::SetUp();
        SetTestConstants();
    }
    // The proxies local to a test body are destroyed by now, so whatever they allocated must have
    // been given back. The count is taken before the base class tears down.
    void TearDown() override {
        EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
        nxtest::Fresh::TearDown();
    }
    // Adds the part file as a component at the given offset. The load status is an out parameter
    // that the caller has to dispose of, if one was handed out.
    static void Place(NXOpen::Part* into, const std::string& file, const char* name, NXOpen::Point3d at) {
        NXOpen::PartLoadStatus* status = nullptr;
        into->ComponentAssembly()->AddComponent(file, "", name, at, NXOpen::Matrix3x3(), -1, &status);
        if (status) status->Dispose();
    }
    // Builds from the leaf upwards, because AddComponent takes a file: each part must be saved
    // before the next one can place it. The occurrences are then read downwards from the top
    // assembly's root, so a, b and c belong to the tree of the top part and not to the parts in
    // which they were placed.
    ThreeLevels Build() {
        const std::string dir = nxtest::TempDir(TestName());
        ThreeLevels l;
        l.leaf = nxtest::NewPart(dir + "/c.prt");
        nxtest::Block(l.leaf, 0, 0, 0, 10, 10, 10);
        // SaveAs returns a status object that is disposed of at once; the same holds for the other
        // saves.
        l.leaf->SaveAs(dir + "/c.prt")->Dispose();
        NXOpen::Part* b = nxtest::NewPart(dir + "/b.prt");
        Place(b, dir + "/c.prt", "C", {1, 0, 0});
        b->SaveAs(dir + "/b.prt")->Dispose();
        NXOpen::Part* a = nxtest::NewPart(dir + "/a.prt");
        Place(a, dir + "/b.prt", "B", {5, 0, 0});
        a->SaveAs(dir + "/a.prt")->Dispose();
        l.top = nxtest::NewPart(dir + "/top.prt");
        Place(l.top, dir + "/a.prt", "A", {100, 0, 0});
        Component* root = l.top->ComponentAssembly()->RootComponent();
        EXPECT_TRUE(root);
        // A function with a return value cannot use ASSERT, so a missing level ends the descent
        // here and leaves the remaining pointers null for the caller's own ASSERT.
        if (!root || root->GetChildren().empty()) return l;
        l.a = root->GetChildren().front();
        if (l.a->GetChildren().empty()) return l;
        l.b = l.a->GetChildren().front();
        if (l.b->GetChildren().empty()) return l;
        l.c = l.b->GetChildren().front();
        return l;
    }

    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it spans
    // the whole test.
    InstalledCore core;
};

// The path holds the ancestors between the root and the object: neither the root component nor C
// itself appears in it.
TEST_F(SelectionTest, AComponentThreeLevelsDeepHasItsAncestorsAsPathAndTheOutermostsOrigin) {
    const ThreeLevels l = Build();
    ASSERT_TRUE(l.c);
    const ProxyPtrT<Selection> s = Around(l.c->Tag());
    EXPECT_TRUE(s->IsValid());
    EXPECT_EQ(s->impl().componentPath(), (std::vector<tag_t>{l.a->Tag(), l.b->Tag()}));
    // The element texts carry a number in front of the component name, and paths given to
    // SetComponentPath have to use the same form.
    EXPECT_EQ(Texts(s->GetComponentPathList()), (std::vector<std::string>{"1: A", "1: B"}));
    EXPECT_EQ(Text(s->GetComponentPath()), "/1: A/1: B/");
    // The catalog's point: the origin of the outermost ancestor below the root, not C's own.
    const vectorC3d<double> point = s->GetPoint();
    // The placements added up would put C at x = 100 + 5 + 1 = 106, so 100 can only come from A.
    EXPECT_EQ((std::array<double, 3>{point.x, point.y, point.z}), (std::array<double, 3>{100, 0, 0}));
    const ProxyPtrT<cadModelRepresentationC> held = s->GetContext();
    auto* context = dynamic_cast<ModelRepresentation*>(held.get());
    ASSERT_TRUE(context);
    EXPECT_EQ(context->tag(), l.top->Tag());
    // The selected component comes back as a feature definition, hence the cast before its native
    // handle can be read.
    EXPECT_EQ(FeatureDefinition::getNativeHandle(ProxyPtrT<cadFeatureDefinitionC>(
                  dynamic_cast<cadFeatureDefinitionC*>(s->GetObject().get()))),
              l.c->Tag());
    // A component under the root is its own point.
    const vectorC3d<double> own = Around(l.a->Tag())->GetPoint();
    EXPECT_EQ(own.x, 100.0);
}

// The leading and the trailing slash are optional on input, while GetComponentPath writes both.
TEST_F(SelectionTest, PathTextsWithAndWithoutTheSlashesGiveTheSameList) {
    const ThreeLevels l = Build();
    ASSERT_TRUE(l.c);
    const ProxyPtrT<Selection> s = Around(l.c->Tag());
    // Asked for once, before the loop: the wish outlasts the path and object changes, so the
    // highlight must follow by itself whenever the object resolves.
    s->SetHighlight(true);
    struct Case {
        const char* text;
        std::vector<std::string> list;
        int32_t result;
    };
    const Case kCases[] = {
        {"/1: A/1: B", {"1: A", "1: B"}, 1},
        {"/1: A/1: B/", {"1: A", "1: B"}, 1},
        {"1: A/1: B", {"1: A", "1: B"}, 1}, // no leading slash: nothing is lost
        {"/1: A/", {"1: A"}, 0},            // C is no child of A: the object is forgotten
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // Sets C anew for each case, so that every path starts from a resolved object and its
        // result does not depend on the case before.
        ASSERT_EQ(s->SetObject(
                      ProxyPtrT<cadObjectC>(new RIVU::ComponentFeatureDefinition(l.top->Tag(), l.c->Tag()))),
                  1);
        // A path whose elements exist but under which the object is not found is no error: the
        // result is 0, the new path is kept and the object is dropped. An element that does not
        // exist throws instead, as the next test shows.
        EXPECT_EQ(s->SetComponentPath(mzComStringC(c.text)), c.result);
        EXPECT_EQ(Texts(s->GetComponentPathList()), c.list);
        EXPECT_EQ(s->IsValid(), c.result == 1);
        EXPECT_EQ(Highlights(l.c->Tag()), c.result) << "highlighted exactly while resolved";
    }
    // The last case has dropped the object, so even the root path, which always exists, cannot
    // give 1.
    EXPECT_EQ(s->SetComponentPath(mzComStringC("/")), 0) << "no object is left to resolve";
    EXPECT_TRUE(s->GetComponentPathList().count() == 0);
    EXPECT_EQ(Text(s->GetComponentPath()), "/");

    // "/a//b/" splits into "a", "" and "b". The outer slashes add no elements, but the empty one
    // in the middle is kept and not skipped.
    EXPECT_EQ(RIVU::componentPathElements(mzComStringC("/a//b/")).size(), 3u)
        << "two slashes: an empty element";
}

// An unknown element raises an error and changes nothing, in contrast to a known path under which
// only the object is missing.
TEST_F(SelectionTest, AFailingPathNamesItsLevelAndLeavesThePathAsItWas) {
    const ThreeLevels l = Build();
    ASSERT_TRUE(l.c);
    const ProxyPtrT<Selection> s = Around(l.c->Tag());
    // "1: A" is found, so the search for "nope" happens in the part that A refers to. The message
    // has to name that part's representation, not the top assembly's, and the expected text is
    // therefore built from it.
    ProxyPtrT<cadModelRepresentationC> level = RIVU::ComponentFeatureDefinition(l.top->Tag(), l.a->Tag())
                                                   .GetReferencedModel()
                                                   ->GetDefaultRepresentation();
    ASSERT_TRUE(level);
    const std::string expected =
        "-1 -1 Proxies Invalid Component Path. Couldn't find component 'nope' under '" +
        Text(level->GetName()) + "'.";
    EXPECT_EQ(ErrorOf([&] { s->SetComponentPath(mzComStringC("/1: A/nope/")); }), expected);
    // "1: A" alone was valid, yet the path is not cut down to it: the old path is replaced only
    // once the whole new one has been found.
    EXPECT_EQ(s->impl().componentPath(), (std::vector<tag_t>{l.a->Tag(), l.b->Tag()}));
    EXPECT_TRUE(s->IsValid()) << "the object is still resolved";
}

// The part a path ends in may be closed under a selection: the part is then no object to resolve,
// and asking for a highlight on it is no error.
TEST_F(SelectionTest, APartClosedAtTheEndOfThePathIsNoLongerResolved) {
    const ThreeLevels l = Build();
    ASSERT_TRUE(l.c);
    // Selecting B gives the path "1: A", which ends in the part that A is an occurrence of. That
    // part can then be selected itself.
    const ProxyPtrT<Selection> s = Around(l.b->Tag());
    ASSERT_EQ(Texts(s->GetComponentPathList()), (std::vector<std::string>{"1: A"}));
    auto* aPart = dynamic_cast<NXOpen::Part*>(l.a->Prototype());
    ASSERT_TRUE(aPart);
    EXPECT_EQ(s->SetObject(Representation(aPart->Tag())), 1) << "A's part, at the end of the path";
    // Closes this one part without its tree, and also if it is modified. The selection is not told
    // about it and has to notice on its next use.
    aPart->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified,
                 nullptr);
    // Neither outcome of SetHighlight is -1, so a call that throws before assigning also fails the
    // comparison below.
    int32_t result = -1;
    EXPECT_NO_THROW(result = s->SetHighlight(true));
    // Here 1 does not mean that something is shown: the request is accepted although the object it
    // was meant for is gone.
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(s->IsValid());
    EXPECT_EQ(s->impl().object(), 0u) << "the closed part is forgotten";
}

// Reading from an empty selection gives empty answers, whereas the setters for object and path
// throw until a context is set.
TEST_F(SelectionTest, AnEmptySelectionHasNothingAndNeedsAContextFirst) {
    const ProxyPtrT<Selection> s(new Selection);
    EXPECT_FALSE(s->IsValid());
    EXPECT_EQ(Text(s->GetComponentPath()), "/");
    EXPECT_EQ(s->GetComponentPathList().count(), 0);
    EXPECT_FALSE(s->GetContext());
    EXPECT_FALSE(s->GetObject());
    EXPECT_EQ(Text(s->ToString()), "cadSelectionC{ Context: (void), Component Path: /, Object: (void) }");
    // Even an empty object is refused here, because the context is checked before the object. With
    // a context set, the same call just returns 0, as the last step of the next test shows.
    EXPECT_EQ(ErrorOf([&] { s->SetObject({}); }),
              "-1 -1 Proxies Context not set. Enter a valid context model representation before setting the "
              "target object.");
    EXPECT_EQ(ErrorOf([&] { s->SetComponentPath(mzComStringC("/x")); }),
              "-1 -1 Proxies Context not set. Before setting the component path enter a valid context model "
              "representation.");
    EXPECT_EQ(ErrorOf([&] { s->SetContext({}); }), "-1 -1 Proxies Given Model Representation Is Invalid");
    EXPECT_EQ(ErrorOf([&] { s->GetComponentPathMatrix(); }),
              "-1 -1 cadSelectionImplT::onGetComponentPathMatrix Implement me in a derived class!");
}

// The steps run in order on one selection, and each starts from the state the one before has left.
// Inserting or moving a step changes what the later ones must expect.
TEST_F(SelectionTest, AfterEveryChangeTheObjectIsLiveAndHighlightedExactlyWhenAsked) {
    NXOpen::Part* other = nxtest::NewPart(nxtest::TempDir(TestName()) + "/other.prt");
    nxtest::Block(other, 0, 0, 0, 1, 1, 1);
    NXOpen::Part* part = nxtest::NewPart(nxtest::TempDir(TestName()) + "/part.prt");
    NXOpen::Features::Feature* block = nxtest::Block(part, 0, 0, 0, 10, 20, 30);
    NXOpen::Body* body = nxtest::FirstBody(part);
    tag_t faceTag = body->GetFaces().front()->Tag();
    const ProxyPtrT<cadObjectC> face(RIVU::NXGeometryItemC::createGeometryItem(faceTag));
    ASSERT_TRUE(face);
    const ProxyPtrT<Selection> s(new Selection);
    // Kept outside the steps because two of them use it: the first one and the return from the
    // other part.
    const ProxyPtrT<cadModelRepresentationC> partContext = Representation(part->Tag());
    // One change with the number it returns and the tag that must be resolved afterwards.
    struct Step {
        const char* what;
        std::function<int32_t()> run;
        int32_t result;
        tag_t object; // 0: nothing resolved
    };
    // The result is not simply "an object is resolved". The first context returns 0 with nothing
    // selected, while setting the same part again returns 1, also with nothing selected, because
    // nothing changes. A context of another part drops the object and returns 0.
    const Step kSteps[] = {
        {"context", [&] { return s->SetContext(partContext); }, 0, 0},
        {"the same context", [&] { return s->SetContext(Representation(part->Tag())); }, 1, 0},
        {"a face", [&] { return s->SetObject(face); }, 1, faceTag},
        {"highlight on", [&] { return s->SetHighlight(true); }, 1, faceTag},
        {"a point",
         [&] {
             // The point is stored beside the object and must not disturb it or its highlight.
             return s->SetPoint(vectorC3d<double>{1, 2, 3});
         },
         1, faceTag},
        {"the feature",
         [&] { return s->SetObject(RIVU::createFeatureDefinition(part->Tag(), block->Tag())); }, 1,
         block->Tag()},
        {"the part", [&] { return s->SetObject(Representation(part->Tag())); }, 1, part->Tag()},
        {"another part's context drops it", [&] { return s->SetContext(Representation(other->Tag())); }, 0,
         0},
        {"back, with the face",
         [&] {
             // The highlight was asked for several steps earlier and is not asked for again. It
             // must appear on the face once the face is resolved, since the wish survives the loss
             // of the object.
             s->SetContext(partContext);
             return s->SetObject(face);
         },
         1, faceTag},
        {"highlight off", [&] { return s->SetHighlight(false); }, 1, faceTag},
        {"nothing", [&] { return s->SetObject({}); }, 0, 0},
    };
    // Mirrors the wish that the selection should remember. It is switched by the names of two
    // steps, so renaming those steps in the table breaks the expectation.
    bool highlight = false;
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        if (std::string(step.what) == "highlight on") highlight = true;
        if (std::string(step.what) == "highlight off") highlight = false;
        EXPECT_EQ(step.run(), step.result);
        const RIVU::SelectionImplC& impl = s->impl();
        EXPECT_EQ(impl.object(), step.object);
        // The stored tag and the live native object must agree; a null native object counts as tag
        // 0.
        EXPECT_EQ(impl.native() ? impl.native()->Tag() : 0, step.object);
        EXPECT_EQ(s->IsValid(), step.object != 0);
        // A feature is nothing NX displays: it has no highlight to show.
        for (tag_t t : {faceTag, part->Tag()})
            EXPECT_EQ(Highlights(t), highlight && t == step.object ? 1 : 0) << t;
    }
    // The type of the proxy decides, not the part behind it: a model representation of this very
    // part was accepted above, a document of it is refused.
    EXPECT_EQ(ErrorOf([&] { s->SetObject(ProxyPtrT<cadObjectC>(new RIVU::Document(part->Tag()))); }),
              "-1 -1 RIVU::SelectionImplC::setObject Object Type Currently Not Supported");
}

// Fixes the frame of the text and the root path "/", and leaves open how the context and the
// object describe themselves.
TEST_F(SelectionTest, TheStringShowsContextPathAndObject) {
    NXOpen::Part* part = nxtest::NewPart(nxtest::TempDir(TestName()) + "/part.prt");
    nxtest::Block(part, 0, 0, 0, 1, 1, 1);
    const ProxyPtrT<Selection> s = Around(nxtest::FirstBody(part)->Tag());
    EXPECT_TRUE(s->IsValid());
    const std::string text = Text(s->ToString());
    // rfind with position 0 looks at the start of the text only, so this is a prefix test.
    EXPECT_EQ(text.rfind("cadSelectionC{ Context: ", 0), 0u) << text;
    EXPECT_NE(text.find(", Component Path: /, Object: "), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), " }");
}

TEST_F(SelectionTest, AReleasedSelectionTakesOnlyItsOwnHighlightAndGlobalEntry) {
    NXOpen::Part* part = nxtest::NewPart(nxtest::TempDir(TestName()) + "/part.prt");
    nxtest::Block(part, 0, 0, 0, 10, 20, 30);
    NXOpen::Body* body = nxtest::FirstBody(part);
    const tag_t face = body->GetFaces().front()->Tag();
    // The global selection is filled by hand with two entries, so that one can be seen to go and
    // the other to stay.
    nxopen::test::UserInterface().globalSelection = {face, body->Tag()};
    ProxyPtrT<Selection> first = Around(face);
    const ProxyPtrT<Selection> second = Around(face);
    first->SetHighlight(true);
    second->SetHighlight(true);
    // Each selection adds its own highlight: 1 + 1 = 2.
    EXPECT_EQ(Highlights(face), 2);
    // Drops the only reference to the first selection, so its destructor runs here and not at the
    // end of the test.
    first = ProxyPtrT<Selection>();
    EXPECT_EQ(Highlights(face), 1) << "the other selection still shows it";
    // The face leaves the global selection although the second selection still holds it. The entry
    // goes with the first release, while the highlight is counted per selection.
    EXPECT_EQ(nxopen::test::UserInterface().globalSelection, (std::vector<nxopen::model::Tag>{body->Tag()}))
        << "the user's other selection stays";
    EXPECT_TRUE(second->IsValid());
}

// The manager and the callback stand on the framework's script objects.
class SelectionManagerTest : public CatalogPackageTest {
protected:
    // The order matters: the process-wide manager is released first, since it would otherwise
    // outlive the test and Instance() would no longer start out empty in the next one. Then the
    // allocations are counted, and only then is the session reset. The base class, and the
    // framework with it, is still alive while this body runs.
    ~SelectionManagerTest() override {
        RIVU::SelectionManager::Teardown();
        EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
        nxopen::test::Reset();
    }
    // A part with a block, the work part.
    NXOpen::Part* Part() {
        // The file name is the same on every call, so a test that needs two parts saves the first
        // under another name before it asks for the second.
        NXOpen::Part* part = nxtest::NewPart(nxtest::TempDir(TestName()) + "/part.prt");
        nxtest::Block(part, 0, 0, 0, 10, 20, 30);
        return part;
    }
    // A script query of the base object, with its texts and maximum.
    ProxyPtrT<cadSelectionQueryC> Query(const ProxyPtrT<cadSelectionManagerC>& manager, const char* baseType,
                                        int32_t maximum) {
        const ProxyPtrT<cadSelectionQueryC> query = manager->CreateSelectionQuery();
        EXPECT_TRUE(query);
        // EXPECT does not stop the helper, so a missing query is returned as it is, and the
        // setters below are not called on null.
        if (!query) return query;
        query->SetBaseType(mzComStringC(baseType));
        query->SetPromptText(mzComStringC("Pick"));
        query->SetHelpText(mzComStringC("Pick a face"));
        query->SetMaximumSelectionsRequired(maximum);
        return query;
    }
};

// Instance only looks the manager up and never makes one; InitInstance makes it once and returns
// the same object from then on.
TEST_F(SelectionManagerTest, TheProcessWideManagerLivesFromInitToTeardown) {
    EXPECT_FALSE(RIVU::SelectionManager::Instance());
    const ProxyPtrT<cadSelectionManagerC> made = RIVU::SelectionManager::InitInstance();
    ASSERT_TRUE(made);
    EXPECT_EQ(RIVU::SelectionManager::InitInstance().get(), made.get());
    EXPECT_EQ(RIVU::SelectionManager::Instance().get(), made.get());
    // The test still holds a reference in "made", so the object itself lives on; what ends is its
    // role as the manager of the process.
    RIVU::SelectionManager::Teardown();
    EXPECT_FALSE(RIVU::SelectionManager::Instance());
}

TEST_F(SelectionManagerTest, PreselectionsAreTheComponentsSolidsAndFeaturesOfTheGlobalSelection) {
    NXOpen::Part* child = Part();
    const std::string dir = nxtest::TempDir(TestName());
    // Renames the first part to child.prt, which gives AddComponent a file to load and frees the
    // name part.prt for the second call of Part().
    child->SaveAs(dir + "/child.prt")->Dispose();
    NXOpen::Part* part = Part();
    NXOpen::PartLoadStatus* status = nullptr;
    Component* component = part->ComponentAssembly()->AddComponent(dir + "/child.prt", "", "K", {},
                                                                   NXOpen::Matrix3x3(), -1, &status);
    if (status) status->Dispose();
    ASSERT_TRUE(component);
    const tag_t face = nxtest::FirstBody(part)->GetFaces().front()->Tag();
    tag_t point = 0;
    double origin[3] = {1, 2, 3};
    ASSERT_EQ(UF_CURVE_create_point(origin, &point), 0);
    Component* root = part->ComponentAssembly()->RootComponent();
    ASSERT_TRUE(root);
    // Four entries, of which three give a preselection: the component, the face and, through its
    // root component, the assembly. The point is passed over.
    nxopen::test::UserInterface().globalSelection = {component->Tag(), point, face,
                                                     part->ComponentAssembly()->Tag()};

    const ProxyPtrT<cadSelectionManagerC> manager = RIVU::SelectionManager::InitInstance();
    // Returns the resolved tags in order. The selections live only inside the lambda and are
    // released when it returns, and each then takes its object out of the global selection.
    // Calling it therefore changes the state that the next lines check.
    const auto natives = [&] {
        const mzComVariantArrayC preselections = manager->GetPreselections();
        std::vector<tag_t> objects;
        for (int32_t i = 0; i < preselections.count(); ++i) {
            auto* s = dynamic_cast<Selection*>(variantToProxy<cadSelectionC>(preselections.at(i)).get());
            EXPECT_TRUE(s && s->IsValid());
            objects.push_back(s ? s->impl().object() : 0);
        }
        return objects;
    };
    // The component and the face have left the list by now. The root component was never an entry
    // itself, so the assembly from which it was derived stays.
    EXPECT_EQ(natives(), (std::vector<tag_t>{component->Tag(), face, root->Tag()}))
        << "a point gives none, the assembly its root component";
    EXPECT_EQ(nxopen::test::UserInterface().globalSelection,
              (std::vector<nxopen::model::Tag>{point, part->ComponentAssembly()->Tag()}))
        << "a released preselection takes only its own object out";
    // A part, and the assembly of a part without components, give none.
    nxopen::test::UserInterface().globalSelection = {child->Tag(), child->ComponentAssembly()->Tag()};
    // Without components the child's assembly has no root component to stand for it, so neither
    // entry gives a selection.
    EXPECT_TRUE(natives().empty());
    nxopen::test::UserInterface().globalSelection = {component->Tag(), point, face,
                                                     part->ComponentAssembly()->Tag()};

    // Clears the point as well, although it never gave a preselection.
    EXPECT_EQ(manager->ClearPreselections(), 1);
    EXPECT_TRUE(nxopen::test::UserInterface().globalSelection.empty());
    EXPECT_EQ(manager->ClearPreselections(), 1) << "also without a global selection";
    EXPECT_EQ(manager->GetPreselections().count(), 0);
}

// The base type passed for a callback makes no difference to its class: empty, known and unknown
// words all give the native one.
TEST_F(SelectionManagerTest, TheManagerMakesEmptySelectionsCallbacksAndRefusesPreselectionChanges) {
    const ProxyPtrT<cadSelectionManagerC> manager = RIVU::SelectionManager::InitInstance();
    const ProxyPtrT<cadSelectionC> selection = manager->CreateSelection();
    ASSERT_TRUE(dynamic_cast<Selection*>(selection.get()));
    EXPECT_FALSE(selection->IsValid());
    for (const char* baseType : {"", "face", "anything"})
        EXPECT_TRUE(dynamic_cast<RIVU::SelectionCallback*>(
            manager->GetSelectionQueryCallback(mzComStringC(baseType)).get()))
            << baseType;
    // Refused even for a proper selection object, and likewise for an empty one on the next line,
    // so the refusal does not depend on the argument.
    EXPECT_EQ(ErrorOf([&] { manager->AddPreselection(selection); }), "-1 -1 Proxies Unsupported function");
    EXPECT_EQ(ErrorOf([&] { manager->RemovePreselection({}); }), "-1 -1 Proxies Unsupported function");
    // The rest is the script base object's.
    EXPECT_EQ(Text(manager->ResultSucceeded()), "SUCCEEDED");
    EXPECT_EQ(Text(manager->ResultAborted()), "ABORTED");
    EXPECT_FALSE(manager->HasSelectionQuery(mzComStringC("nothing")));
}

// Calls go by name through the dispatch interface, the way a script makes them, and the results
// come back as variants.
TEST_F(SelectionManagerTest, ScriptsReachTheNativeClassesThroughTheirMethodTables) {
    const ProxyPtrT<cadSelectionManagerC> manager = RIVU::SelectionManager::InitInstance();
    mzComVariantC result;
    mzComPtrT<mzIException> error;
    // The result and the error are shared by the calls below, so each has to be read before the
    // next call. The error is cleared first, so that one left from an earlier call cannot pass for
    // the current one.
    const auto call = [&](proxyObjectC* object, const char* name, const mzComVariantArrayC& arguments) {
        error = mzComPtrT<mzIException>();
        return mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(object))
            ->invokeByName(mzComStringC(name), 1, arguments, result, error);
    };
    ASSERT_EQ(call(manager.get(), "CreateSelection", {}), mzStatusOk);
    const ProxyPtrT<cadSelectionC> selection = variantToProxy<cadSelectionC>(result);
    // The variant carries the C++ object itself and no wrapper around it, otherwise the cast to
    // the native class would fail.
    ASSERT_TRUE(dynamic_cast<Selection*>(selection.get())) << "the native selection itself";
    ASSERT_EQ(call(selection.get(), "GetComponentPath", {}), mzStatusOk);
    EXPECT_EQ(Text(result.asString()), "/");
    mzComVariantArrayC path;
    path.append(mzComVariantC("/A"));
    // An exception thrown by the native method must not pass through the dispatch call: it arrives
    // as a failure status with an error object.
    EXPECT_NE(call(selection.get(), "SetComponentPath", path), mzStatusOk);
    ASSERT_TRUE(error);
    mzComStringC message;
    error->getMessage(message);
    // The message here starts with the bare text, without the numbers and the source that ErrorOf
    // puts in front of it.
    EXPECT_EQ(Text(message).rfind("Context not set.", 0), 0u) << Text(message);
    mzComVariantArrayC baseType;
    baseType.append(mzComVariantC("face"));
    ASSERT_EQ(call(manager.get(), "GetSelectionQueryCallback", baseType), mzStatusOk);
    EXPECT_TRUE(
        dynamic_cast<RIVU::SelectionCallback*>(variantToProxy<cadSelectionQueryCallbackC>(result).get()));
    ASSERT_EQ(call(manager.get(), "ResultFailed", {}), mzStatusOk);
    EXPECT_EQ(Text(result.asString()), "FAILED");
}

// Needs no fixture, as the masks follow from the text alone.
TEST(SelectionMasks, EachWordAddsItsTripleInAFixedOrder) {
    struct Case {
        const char* baseType;
        Triples masks;
    };
    // "face edge" and "edge face" give the same list, so the order of the words does not count.
    // Words are case-sensitive: "Face" is not recognised and gives the same single triple as an
    // empty text. "part model" gives one triple, not two equal ones.
    const Case kCases[] = {
        {"face edge", {{70, 2, 20}, {70, 3, 1}}},
        {"edge face", {{70, 2, 20}, {70, 3, 1}}},
        {"Face", {{-1, -1, 0}}},
        {"", {{-1, -1, 0}}},
        {"part model", {{63, -1, 0}}},
        {"body component", {{63, -1, 0}, {70, 0, 0}}},
        {"point", {{2, 0, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.baseType);
        EXPECT_EQ(TriplesOf(RIVU::selectionMasks(mzComStringC(c.baseType))), c.masks);
    }
}

TEST_F(SelectionManagerTest, TheCallbackRunsTheDialogTheQueryAsksForAndAddsWhatWasPicked) {
    NXOpen::Part* part = Part();
    NXOpen::Body* body = nxtest::FirstBody(part);
    const tag_t f1 = body->GetFaces()[0]->Tag(), f2 = body->GetFaces()[1]->Tag();
    const ProxyPtrT<cadSelectionManagerC> manager = RIVU::SelectionManager::InitInstance();
    nxopen::ui::State& ui = nxopen::test::UserInterface();
    // The maximum goes into the query; response and picks are what the simulated dialog gives
    // back; answer and added are what the callback must make of them.
    struct Case {
        const char* what;
        int32_t maximum;
        int response;
        std::vector<tag_t> picks;
        const char* answer;
        std::vector<tag_t> added;
    };
    // A maximum of 0 or 1 opens the single dialog, 2 or more the multiple one. The picks keep
    // their order, as f2 before f1 shows. On "cancelled" a face was picked and is still not added,
    // and an accepted dialog without picks counts as aborted.
    const Case kCases[] = {
        {"one face", 1, 4, {f1}, "end", {f1}},
        {"maximum 0 is one too", 0, 4, {f2}, "end", {f2}},
        {"two faces", 2, 3, {f2, f1}, "end", {f2, f1}},
        {"cancelled", 2, 2, {f1}, "abort", {}},
        {"confirmed without a pick", 1, 3, {}, "abort", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The interface state is shared by the cases, so the earlier offers are cleared and the
        // size of 1 below counts this case's dialog alone.
        ui.offers.clear();
        nxopen::ui::SelectionAnswer answer;
        answer.response = c.response;
        answer.objects = c.picks;
        // Queued before Execute, because the dialog takes its answer from this list while it runs.
        ui.selections.push_back(answer);
        const ProxyPtrT<cadSelectionQueryC> query = Query(manager, "face", c.maximum);
        ASSERT_TRUE(query);
        // The callback is asked for without a base type, so the face mask checked below can only
        // come from the query.
        const ProxyPtrT<cadSelectionQueryCallbackC> callback =
            manager->GetSelectionQueryCallback(mzComStringC());
        EXPECT_EQ(Text(callback->Execute(query, mzComVariantC())), c.answer);
        ASSERT_EQ(ui.offers.size(), 1u);
        EXPECT_EQ(ui.offers[0].multiple, c.maximum >= 2);
        EXPECT_EQ(ui.offers[0].title, "Pick");
        EXPECT_EQ(ui.offers[0].enabled, (Triples{{70, 2, 20}}));
        EXPECT_EQ(ui.shown.back().text, "Pick a face");
        std::vector<tag_t> added;
        // Reads back from the query, where the callback has left one selection per accepted pick.
        for (int32_t i = 0; i < query->GetCountSelections(); ++i) {
            auto* s = dynamic_cast<Selection*>(query->GetSelectionByIndex(i).get());
            added.push_back(s ? s->impl().object() : 0);
        }
        EXPECT_EQ(added, c.added);
    }
}

// Part() is deliberately not called, so the session has no work part.
TEST_F(SelectionManagerTest, WithoutAWorkPartTheUserIsToldAndNoDialogOpens) {
    const ProxyPtrT<cadSelectionManagerC> manager = RIVU::SelectionManager::InitInstance();
    const ProxyPtrT<cadSelectionQueryC> query = Query(manager, "face", 1);
    // An answer is ready in case a dialog opens. That it is still in the list afterwards shows
    // that none took it.
    nxopen::test::UserInterface().selections.push_back({});
    EXPECT_EQ(Text(manager->GetSelectionQueryCallback(mzComStringC())->Execute(query, mzComVariantC())),
              "abort");
    EXPECT_TRUE(nxopen::test::UserInterface().offers.empty());
    EXPECT_EQ(nxopen::test::UserInterface().selections.size(), 1u);
    EXPECT_TRUE(Logged("DisplayMessage:Kein aktives Teil gefunden!"));
}

// UI::AskLockStatus answers 0 for locked and 1 for unlocked: an interface that was unlocked before
// the dialog is unlocked after it, and another caller's lock stays on throughout.
TEST_F(SelectionManagerTest, AnUnlockedInterfaceIsUnlockedAfterTheDialogAndAnotherCallersLockStays) {
    NXOpen::Part* part = Part();
    const tag_t face = nxtest::FirstBody(part)->GetFaces()[0]->Tag();
    const ProxyPtrT<cadSelectionManagerC> manager = RIVU::SelectionManager::InitInstance();
    NXOpen::UI* ui = NXOpen::UI::GetUI();
    // Compares with the named status, because the numbers run against intuition: a locked
    // interface answers 0.
    const auto locked = [&] { return ui->AskLockStatus() == NXOpen::UI::StatusLock; };
    // The lock before, during and after the dialog, with the code of the exception the dialog
    // raises; 0 means it raises none.
    struct Case {
        const char* what;
        bool lockedBefore;
        bool dialogLocks; // something locks the interface while the dialog is open
        int exceptionCode;
        const char* answer;
        bool lockedAfter;
    };
    // What counts is the state before the dialog. A lock that was there stays, whether the dialog
    // succeeds or fails; one that appears during the dialog is removed in both cases. The failing
    // rows must reach the same lock state as their succeeding twins.
    const Case kCases[] = {
        {"locked by another caller, picked", true, false, 0, "end", true},
        {"locked by another caller, NX fails", true, false, 1600001, "abort", true},
        {"unlocked, locked during the dialog", false, true, 0, "end", false},
        {"unlocked, locked during a failing dialog", false, true, 1600001, "abort", false},
        {"unlocked", false, false, 0, "end", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.lockedBefore) ui->LockAccess();
        bool lockedInDialog = false;
        nxopen::ui::SelectionAnswer answer;
        answer.response = 4;
        answer.objects = {face};
        answer.exceptionCode = c.exceptionCode;
        // Runs while the dialog is open, the only moment at which the lock inside it can be
        // observed. It captures by reference, which holds because Execute returns before these
        // locals go out of scope.
        answer.during = [&] {
            if (c.dialogLocks) ui->LockAccess();
            lockedInDialog = locked();
        };
        nxopen::test::UserInterface().selections.push_back(answer);
        // Has to exist before Execute to catch the warning; a new one per case starts from an
        // empty list.
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(Text(manager->GetSelectionQueryCallback(mzComStringC())
                           ->Execute(Query(manager, "face", 1), mzComVariantC())),
                  c.answer);
        EXPECT_EQ(lockedInDialog, c.lockedBefore || c.dialogLocks) << "no lock is lifted for the dialog";
        EXPECT_EQ(locked(), c.lockedAfter);
        // A failure in the dialog does not escape as an exception: the answer is "abort" and
        // exactly one warning is recorded. A successful dialog records none.
        ASSERT_EQ(warnings.warnings().size(), c.exceptionCode ? 1u : 0u);
        if (c.exceptionCode) {
            EXPECT_EQ(warnings.warnings()[0].level, 25);
            EXPECT_EQ(warnings.warnings()[0].source, "Selection Proxy");
        }
        // Rows that end locked would otherwise hand their lock to the next one, and the third row
        // starts from an unlocked interface.
        ui->UnlockAccess();
    }
}

} // namespace
} // namespace wq5test
