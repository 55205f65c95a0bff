// The class registry: class numbers, tag maps built on first use, per-thread interface objects, the
// dispatch protocol with its rebinding, and what clearing the maps does.
#include "tests/plugin/TviaMetaApi/metaread/meta_fixture.h"

#include "plugin/TviaMetaApi/metaread/metaref.h"
#include "plugin/TviaMetaApi/metaread/metaregistry.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "tests/plugin/TviaMetaApi/metaread/allocations.h"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using wq5test::MetaStoreTest;

// A lookup class of the test's own, and classes registered under it.
class testShapeC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(testShapeC, metaObjectC)
    static const char* lookupClassName() { return "testShapeC"; }
    // The entry point of the dispatch. On a plain testShapeC view it looks up the class registered
    // for the node's key, binds that class's interface object to the node for the duration of the
    // call and runs its override with scale. The answer is -1 without a node, without a registered
    // class, or when that class has no area of its own.
    virtual int32_t area(int32_t scale) { return metaDispatch(*this, int32_t(-1), &testShapeC::area, scale); }
};

// A second lookup class below the first, as the 3D documents are below the geometric objects.
class testOtherLookupC : public testShapeC {
public:
    META_VIEW_CONSTRUCTORS(testOtherLookupC, testShapeC)
    static const char* lookupClassName() { return "testOtherLookupC"; }
};

// Derives from the lower lookup class, and through it from testShapeC, so it can be registered
// under both. Its area reads no node and depends on scale alone.
class testSheetC : public testOtherLookupC {
public:
    static mzComStringC tag() { return mzComStringC("SHEET"); }
    int32_t area(int32_t scale) override { return 100 * scale; }
};

// Atomic, because interface objects are made per thread and several threads look up squares at
// once.
std::atomic<int> g_squaresMade{0};

class testSquareC : public testShapeC {
public:
    // Counting here lets a test see that clearing the maps leads to a new interface object.
    testSquareC() { ++g_squaresMade; }
    ~testSquareC() override = default;
    static mzComStringC tag() { return mzComStringC("SQUARE"); }
    int32_t area(int32_t scale) override {
        // SIDE is read through getChild, which would add the member if it were absent; the side
        // would then be 0.
        const int32_t side = metaObjIntC(getChild("SIDE"), 0).getValue();
        return side * side * scale;
    }
};

// Registered without its own area: dispatch ends at the default.
class testCircleC : public testShapeC {
public:
    static mzComStringC tag() { return mzComStringC("CIRCLE"); }
};

// The sum of its children's areas, each through the registry: nested dispatch on the same class.
class testGroupC : public testShapeC {
public:
    static mzComStringC tag() { return mzComStringC("GROUP"); }
    int32_t area(int32_t scale) override {
        int32_t sum = 0;
        // A nested GROUP runs this method on the same object while it is bound to the inner node,
        // so the position in the children has to live in a local variable and not in a member.
        metaObjEnumC e = enumChildren();
        // Validity is asked before the first child is used, so a group without children sums to 0.
        for (bool more = e.isValid() != 0; more; more = e.next() != 0)
            sum += testShapeC(e.current(), 0).area(scale);
        return sum;
    }
};

class testFailC : public testShapeC {
public:
    static mzComStringC tag() { return mzComStringC("FAIL"); }
    int32_t area(int32_t) override { throw std::runtime_error("no area"); }
};

// The registrations are objects at namespace scope, so they are made before the tests run and
// before any map is built.
const metaClassRegistrationT<testShapeC, testSquareC> g_square;
const metaClassRegistrationT<testShapeC, testCircleC> g_circle;
const metaClassRegistrationT<testShapeC, testGroupC> g_group;
const metaClassRegistrationT<testShapeC, testFailC> g_fail;
// One class under two lookup classes: two helpers, two interface objects per thread.
const metaClassRegistrationT<testShapeC, testSheetC> g_sheet;
const metaClassRegistrationT<testOtherLookupC, testSheetC> g_sheetElsewhere;

using Registry = MetaStoreTest;

// Null stands both for an unbound object and for a missing one, so a null result proves unbinding
// only for a tag known to be registered.
metaTreePtrT NodeOfInterface(testShapeC* object) {
    return object ? object->getNode() : nullptr;
}

TEST_F(Registry, LookupsFindTheCallingThreadsObjectOfTheRegisteredClass) {
    metaObjectC doc(Parse("DOC{SQUARE{SIDE{2}} square \"SQUARE\" MOREF MOCRC POINTS3D SHEET}"), 1);
    // The number is the position in DOC: 0 SQUARE, 1 square, 2 the quoted text, 3 MOREF, 4 MOCRC,
    // 5 POINTS3D and 6 SHEET.
    auto lookup = [&](int n) {
        return metaLookupClassT<testShapeC>::interfaceForNode(Child(doc.getNode(), n));
    };
    const auto square = lookup(0);
    ASSERT_NE(square.interface, nullptr);
    EXPECT_NE(dynamic_cast<testSquareC*>(square.interface), nullptr);
    EXPECT_EQ(square.node, Child(doc.getNode(), 0));
    EXPECT_EQ(square.interface->getNode(), nullptr); // handed out unbound
    EXPECT_EQ(lookup(0).interface, square.interface);
    EXPECT_EQ(lookup(1).interface, nullptr); // case matters
    EXPECT_EQ(lookup(2).interface, nullptr); // a value node has no tag
    EXPECT_EQ(lookup(2).node, Child(doc.getNode(), 2));
    EXPECT_EQ(lookup(3).interface, nullptr); // another lookup class's tag

    // Tags belong to the lookup class they were registered under: SQUARE is known to testShapeC
    // but not to the lookup class derived from it.
    EXPECT_EQ(metaLookupClassT<testOtherLookupC>::interfaceForNode(Child(doc.getNode(), 0)).interface,
              nullptr);
    testOtherLookupC* elsewhere =
        metaLookupClassT<testOtherLookupC>::interfaceForNode(Child(doc.getNode(), 6)).interface;
    testShapeC* sheet = lookup(6).interface;
    ASSERT_NE(elsewhere, nullptr);
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(static_cast<testShapeC*>(elsewhere), sheet);
    EXPECT_EQ(testOtherLookupC(Child(doc.getNode(), 6), 0).area(2), 200);

    testShapeC* other = nullptr;
    // Joined at once, so other is written before it is read. It is only compared afterwards, never
    // used, because the thread it was made for has ended.
    std::thread([&] { other = lookup(0).interface; }).join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, square.interface);

    EXPECT_NE(metaObjectCustomStorageC::interfaceForNode(Child(doc.getNode(), 3)).interface, nullptr);
    EXPECT_NE(dynamic_cast<metaObjectCRCC*>(
                  metaObjectCustomStorageC::interfaceForNode(Child(doc.getNode(), 4)).interface),
              nullptr);
    EXPECT_EQ(metaObjectCustomStorageC::interfaceForNode(Child(doc.getNode(), 5)).interface, nullptr);
    EXPECT_NE(dynamic_cast<testGroupC*>(metaLookupClassT<testShapeC>::interfaceForTag(mzComStringC("GROUP"))),
              nullptr);
    EXPECT_EQ(metaLookupClassT<testShapeC>::interfaceForTag(mzComStringC("group")), nullptr);
}

TEST_F(Registry, ClassNumbersAndRegistrations) {
    metaObjectInterfaceHlpGlbC* registry = metaObjectInterfaceHlpGlbC::instance();
    const int32_t shape = registry->classId("testShapeC");
    EXPECT_EQ(shape, metaLookupClassT<testShapeC>::classNumber());
    EXPECT_EQ(registry->classId("testShapeC"), shape);
    // Asking for an unknown name gives it a number of its own, and a difference in case makes it
    // another name. Asking again returns the same number.
    const int32_t lower = registry->classId("testshapec");
    EXPECT_NE(lower, shape);
    EXPECT_EQ(registry->classId("testshapec"), lower);
    // Helpers are accepted only for numbers already handed out, which rules out -1 and the number
    // after the newest one.
    EXPECT_FALSE(registry->registerHelper(-1, &metaObjectInterfaceHelperC<testSquareC, testShapeC>::create));
    EXPECT_FALSE(
        registry->registerHelper(lower + 1, &metaObjectInterfaceHelperC<testSquareC, testShapeC>::create));
    EXPECT_EQ(registry->findInterface(lower + 100, mzComStringC("SQUARE")), nullptr);
    // The number is valid but has no helpers yet. This lookup comes before the registration, so
    // the maps it uses cannot contain the square.
    EXPECT_EQ(registry->findInterface(lower, mzComStringC("SQUARE")), nullptr);

    // A registration after the maps were built counts from their next build.
    EXPECT_TRUE(
        registry->registerHelper(lower, &metaObjectInterfaceHelperC<testSquareC, testShapeC>::create));
    EXPECT_EQ(registry->findInterface(lower, mzComStringC("SQUARE")), nullptr);
    registry->clearMaps();
    EXPECT_NE(registry->findInterface(lower, mzComStringC("SQUARE")), nullptr);
}

TEST_F(Registry, DispatchRunsTheRegisteredClassOrTheDefault) {
    metaObjectC doc(Parse("DOC{SQUARE{SIDE{3}} CIRCLE{R{1}} TRIANGLE \"SQUARE\"}"), 1);
    struct Case {
        int child;
        // The area for scale 2: the square gives 3 * 3 * 2 = 18. The circle is registered without
        // an area, TRIANGLE is not registered and the quoted text is a value node, so these three
        // give the default.
        int32_t area;
    } cases[] = {{0, 18}, {1, -1}, {2, -1}, {3, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(testShapeC(Child(doc.getNode(), c.child), 0).area(2), c.area) << c.child;
    EXPECT_EQ(testShapeC().area(1), -1);
    // The square's interface object is bound back to no node after the call.
    EXPECT_EQ(NodeOfInterface(metaLookupClassT<testShapeC>::interfaceForTag(mzComStringC("SQUARE"))),
              nullptr);
}

TEST_F(Registry, NestedDispatchRebindsTheSameObjectAndBindsItBackAlsoOnAnException) {
    metaObjectC doc(Parse("GROUP{GROUP{SQUARE{SIDE{2}} GROUP} SQUARE{SIDE{3}}} GROUP{SQUARE{SIDE{1}} FAIL}"),
                    1);
    testGroupC* group =
        dynamic_cast<testGroupC*>(metaLookupClassT<testShapeC>::interfaceForTag(mzComStringC("GROUP")));
    ASSERT_NE(group, nullptr);
    metaObjectC parked(Parse("PARKED"), 1);
    group->setNode(parked.getNode(), 0); // whatever it was bound to comes back
    // The inner group gives 4 for its square and 0 for its empty GROUP, and the outer square adds
    // 9, 13 in all. The one group object is bound to three nodes in turn and has to find its way
    // back each time.
    EXPECT_EQ(testShapeC(doc.getNode(), 0).area(1), 13);
    EXPECT_EQ(group->getNode(), parked.getNode());

    metaTreePtrT failing = Child(doc.getNode(), 0);
    // Moves on to the second top-level GROUP, the sibling of the first.
    api->nextSibling(doc.getNode(), &failing);
    // The square is added first, then FAIL throws through the running area of the group, so both
    // the failing object and the group have to be bound back while the exception passes.
    EXPECT_THROW(testShapeC(failing, 0).area(1), std::runtime_error);
    EXPECT_EQ(group->getNode(), parked.getNode());
    EXPECT_EQ(NodeOfInterface(metaLookupClassT<testShapeC>::interfaceForTag(mzComStringC("FAIL"))), nullptr);
    EXPECT_EQ(NodeOfInterface(metaLookupClassT<testShapeC>::interfaceForTag(mzComStringC("SQUARE"))),
              nullptr);
    // The interface object outlives this test but the parked node does not, so the binding has to
    // be removed here.
    group->setNode(nullptr, 0);
}

TEST_F(Registry, AWarmDispatchAllocatesNothing) {
    metaObjectC doc(Parse("DOC{SQUARE{SIDE{4}} CIRCLE}"), 1);
    testShapeC square(Child(doc.getNode(), 0), 0);
    testShapeC circle(Child(doc.getNode(), 1), 0);
    // These first calls build the maps and make the interface objects; their allocations must be
    // over before the counter is read.
    ASSERT_EQ(square.area(1), 16);
    ASSERT_EQ(circle.area(1), -1);
    const long before = wq5test::ThreadAllocations().count;
    int64_t sum = 0;
    for (int i = 0; i < 100000; ++i)
        sum += square.area(1) + circle.area(1);
    EXPECT_EQ(wq5test::ThreadAllocations().count, before);
    // Each round adds 16 - 1 = 15, and there are 100000 rounds.
    EXPECT_EQ(sum, 1500000);
}

TEST_F(Registry, ServerDoneClearsTheMapsAndTheNextLookupMakesNewObjects) {
    metaObjectC doc(Parse("SQUARE{SIDE{1}}"), 1);
    ASSERT_EQ(testShapeC(doc.getNode(), 0).area(1), 1);
    // Read after the first dispatch, so that the square made for it is not counted as new later.
    const int made = g_squaresMade.load();
    EXPECT_EQ(metaObjectInterfaceHlpGlbC::instance()->serverDone(), mzStatusOk);
    EXPECT_EQ(testShapeC(doc.getNode(), 0).area(1), 1);
    // One dispatch after the clearing makes exactly one new square on this thread.
    EXPECT_EQ(g_squaresMade.load(), made + 1);

    // Through the module's server-state events, as when the component server stops.
    startAllServerStateEvents();
    // Stopping reaches the registry through its server-state event and clears the maps as the
    // direct call did, hence one more square after it.
    stopAllServerStateEvents();
    EXPECT_EQ(testShapeC(doc.getNode(), 0).area(2), 2);
    EXPECT_EQ(g_squaresMade.load(), made + 2);
}

TEST_F(Registry, ThreadsLookUpWhileTheMapsAreBuiltOnce) {
    // Throws away maps left by earlier tests, so the threads below meet at the first build.
    metaObjectInterfaceHlpGlbC::instance()->clearMaps();
    // Both squares have their SIDE, so the getChild in their area finds it and the threads only
    // read the shared tree.
    metaObjectC doc(Parse("DOC{SQUARE{SIDE{5}} GROUP{SQUARE{SIDE{1}}}}"), 1);
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<testShapeC*> objects(8, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Holds the threads back until all are started, so that their first lookups fall close
            // together.
            while (!go.load())
                std::this_thread::yield();
            // Each thread writes its own slot, and the slots are read after the join, so no lock
            // is needed.
            objects[t] = metaLookupClassT<testShapeC>::interfaceForNode(Child(doc.getNode(), 0)).interface;
            // Even rounds take the square, 5 * 5 = 25, odd rounds the group with its single square
            // of 1.
            for (int i = 0; i < 200; ++i)
                if (testShapeC(Child(doc.getNode(), i % 2), 0).area(1) != (i % 2 ? 1 : 25)) ++wrong;
        });
    go = true;
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b)
            EXPECT_NE(objects[a], objects[b]);
}

} // namespace
