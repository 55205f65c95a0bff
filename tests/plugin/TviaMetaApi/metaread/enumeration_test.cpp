// Child enumeration: each child once, in chain order, while the children change; fixed walks follow
// the chain.
#include "tests/plugin/TviaMetaApi/metaread/meta_fixture.h"

#include <random>
#include <set>
#include <vector>

namespace {

using wq5test::MetaStoreTest;
using Enumeration = MetaStoreTest;

// Names of the children an enumerator visits; `during` runs before each step with the current child.
std::vector<std::string> Walk(MetaStoreTest& t, metaObjEnumC e,
                              const std::function<void(int step, metaTreePtrT current)>& during = {}) {
    std::vector<std::string> names;
    int step = 0;
    // The change callback runs after the current name is recorded and before next(), so a child
    // that the callback releases still counts as visited. The loop then needs next() to find its
    // way on from a child that may be gone.
    for (bool more = e.isValid() != 0; more; more = e.next() != 0) {
        names.push_back(metaObjectC(e.current(), 0).getName().toUtf8());
        if (during) during(step++, e.current());
    }
    return names;
}

// Steps count from 0, so step 1 means the enumerator stands on B. Each case compares the visited
// names with the list text left at the end. The two differ when a child is removed: B is visited
// and yet missing from the final list.
TEST_F(Enumeration, ChangesDuringTheWalk) {
    struct Case {
        const char* name;
        std::function<void(MetaStoreTest&, metaObjectC&, int, metaTreePtrT)> change;
        std::vector<std::string> visited;
        const char* after;
    } cases[] = {
        {"nothing", nullptr, {"A", "B", "C", "D"}, "L{A B C D}"},
        {"the current child removed",
         [](MetaStoreTest& t, metaObjectC& l, int step, metaTreePtrT cur) {
             if (step == 1) t.api->releaseNode(cur);
         },
         {"A", "B", "C", "D"},
         "L{A C D}"},
        {"a child appended at the end",
         [](MetaStoreTest&, metaObjectC& l, int step, metaTreePtrT) {
             // E is added while the walk stands on A, and it is expected as the last name because
             // the enumerator sees children that did not exist when it was made.
             if (step == 0) l.addChild("E", nullptr, 0);
         },
         {"A", "B", "C", "D", "E"},
         "L{A B C D E}"},
        {"a child inserted before the current one",
         [](MetaStoreTest& t, metaObjectC& l, int step, metaTreePtrT cur) {
             // The walk stands on C when NEW goes in front of A. The expected order is A B C NEW
             // D: a child not yet visited is still picked up although it lies behind the current
             // one, so visiting order can differ from the final chain order.
             if (step != 2) return;
             metaTreePtrT n = nullptr;
             t.api->createNamedNode(u"NEW", -1, &n);
             t.api->insertBefore(n, l.findChild("A"));
         },
         {"A", "B", "C", "NEW", "D"},
         "L{NEW A B C D}"},
        {"the current child replaced",
         [](MetaStoreTest& t, metaObjectC& l, int step, metaTreePtrT cur) {
             if (step != 1) return;
             metaTreePtrT n = nullptr;
             t.api->createNamedNode(u"R", -1, &n);
             // Insert before releasing, because cur is the anchor for R. The chain goes from A B C
             // D to A B R C D and then to A R C D.
             t.api->insertAfter(n, cur);
             t.api->releaseNode(cur);
         },
         {"A", "B", "R", "C", "D"},
         "L{A R C D}"},
    };
    for (const auto& c : cases) {
        // Each case parses its own list, so changes from one case cannot leak into the next.
        metaObjectC list(Parse("L{A B C D}"), 1);
        const auto names = Walk(*this, list.enumChildren(), [&](int step, metaTreePtrT cur) {
            // The first case has a null change, and calling an empty std::function would throw.
            if (c.change) c.change(*this, list, step, cur);
        });
        EXPECT_EQ(names, c.visited) << c.name;
        EXPECT_EQ(Text(list.getNode()), c.after) << c.name;
    }
}

TEST_F(Enumeration, EmptyEndFixedAndRestart) {
    metaObjectC empty(Parse("E"), 1);
    metaObjEnumC none = empty.enumChildren();
    EXPECT_EQ(none.isValid(), 0);
    EXPECT_EQ(none.next(), 0);
    EXPECT_EQ(metaObjEnumC().isValid(), 0);

    metaObjectC list(Parse("L{A B C}"), 1);
    metaObjEnumC e = list.enumChildren();
    // The count includes the current child: 3 while standing on A.
    EXPECT_EQ(e.countFromCurrent(), 3);
    EXPECT_EQ(e.isNamed("A"), 1);
    EXPECT_EQ(e.next(), 1);
    EXPECT_EQ(e.hasNext(), 1);
    EXPECT_EQ(e.next(), 1);
    EXPECT_EQ(e.hasNext(), 0);
    EXPECT_EQ(e.next(), 0);
    EXPECT_EQ(metaObjectC(e.current(), 0).getName(), mzComStringC("C")); // stays on the last child
    e.restart();
    EXPECT_EQ(e.isNamed("A"), 1);

    // A fixed enumerator follows nextSibling from its current child, whatever changed.
    metaObjEnumC fixed(list.enumChildren(), 1);
    // D and FIRST arrive after the fixed enumerator was made on A. Following nextSibling from A
    // reaches D but not FIRST, which now precedes A. A plain enumerator would go back for it, as
    // the NEW case above shows.
    metaObjectC(list.getNode(), 0).addChild("D", nullptr, 0);
    metaTreePtrT first = nullptr;
    api->createNamedNode(u"FIRST", -1, &first);
    api->insertBefore(first, list.findChild("A"));
    // Walk takes its enumerator by value, so the loop inside advances a copy and not this object.
    EXPECT_EQ(Walk(*this, fixed), (std::vector<std::string>{"A", "B", "C", "D"}));
    metaObjEnumC copy(fixed);
    EXPECT_EQ(copy.isFixed(), 1);

    // Assignment starts again at the other's current child.
    metaObjEnumC assigned;
    metaObjEnumC source = list.enumChildren();
    // The list is now FIRST A B C D, so one step puts source on A. The assigned enumerator must
    // begin there and not at FIRST.
    source.next();
    assigned = source;
    EXPECT_EQ(assigned.isNamed("A"), 1);
    metaObjEnumC marked;
    marked.resetTo(list.findChild("B"), 0);
    EXPECT_EQ(Walk(*this, marked), (std::vector<std::string>{"B", "C", "D"}));
}

TEST_F(Enumeration, TenThousandRandomChangesNeverRepeatOrSkipAChild) {
    // The fixed seed gives the same sequence on each run, so a failure can be reproduced from the
    // walk number in the message.
    std::mt19937 random(20240611);
    metaObjectC list(Parse("L"), 1);
    int changes = 0;
    int walks = 0;
    int serial = 0;
    // Children are tracked by id and not by pointer, since the address of a released node could be
    // used again for a new one.
    auto identity = [&](metaTreePtrT n) {
        uint64_t id = 0;
        api->nodeIdentity(n, &id);
        return id;
    };
    while (changes < 10000) {
        ++walks;
        for (int i = list.getChildCount(); i < 60; ++i)
            list.addChild(("N" + std::to_string(serial++)).c_str(), nullptr, 0);
        // Children present from the start; those removed on the way drop out.
        std::set<uint64_t> throughout;
        // The loop relies on nextSibling setting c to null after the last child.
        for (metaTreePtrT c = Child(list.getNode(), 0); c; api->nextSibling(c, &c))
            throughout.insert(identity(c));
        std::set<uint64_t> visited;
        metaObjEnumC e = list.enumChildren();
        for (bool more = e.isValid() != 0; more; more = e.next() != 0) {
            ASSERT_TRUE(visited.insert(identity(e.current())).second) << "visited twice, walk " << walks;
            const int count = list.getChildCount();
            const int ops = static_cast<int>(random() % 3);
            // The count check keeps the modulo below from dividing by zero.
            for (int k = 0; k < ops && count > 0; ++k, ++changes) {
                metaTreePtrT target = Child(list.getNode(), static_cast<int>(random() % count));
                if (!target) continue;
                // Four in ten changes insert and the rest remove. With 0 to 2 changes per visited
                // child, that is about 0.32 new children per step, so the walk comes to an end
                // even though it also visits new children.
                if (random() % 10 < 4) {
                    metaTreePtrT n = nullptr;
                    const std::u16string name =
                        u"I" + platform::catalog::utf8ToUtf16(std::to_string(serial++));
                    api->createNamedNode(name.data(), -1, &n);
                    if (random() % 2)
                        api->insertBefore(n, target);
                    else
                        api->insertAfter(n, target);
                } else {
                    // Read the id while the node still exists. Erasing does nothing when the
                    // target was itself added during this walk.
                    throughout.erase(identity(target));
                    api->releaseNode(target);
                    break; // the count changed
                }
            }
        }
        // Only children present from start to finish must have been visited. One removed before
        // its turn, or added on the way, is not required here.
        for (uint64_t id : throughout)
            ASSERT_TRUE(visited.count(id)) << "skipped a child that stayed, walk " << walks;
    }
    EXPECT_GT(walks, 1);
}

} // namespace
