/*
 * Checks reference counting and interface lookup of objects built on Object and StaticObject,
 * using small test interfaces and three classes that implement them. Cases() pairs a factory for
 * each class with identifiers and whether they are answered, and the first test asks these through
 * every part it obtained. The two counted classes report their construction and destruction in
 * g_alive, which the tests read to see that the last release destroyed the object. Each test must
 * therefore leave g_alive at zero for the next one. The last test shares one object among threads
 * to show that no count is lost.
 */
#include "platform/catalog/api/object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

using platform::catalog::Answers;
using platform::catalog::Object;
using platform::catalog::StaticObject;

struct mzITestShape : mzIUnknown {
    MZ_INTERFACE_ID(mzITestShape)
    virtual int corners() = 0;
};
struct mzITestSolid : mzITestShape {
    MZ_INTERFACE_ID(mzITestSolid)
    virtual int faces() = 0;
};
struct mzITestColor : mzIUnknown {
    MZ_INTERFACE_ID(mzITestColor)
    virtual int color() = 0;
};
// A name without the "mzI" prefix: compared without case.
struct TestPalette : mzIUnknown {
    MZ_INTERFACE_ID(TestPalette)
    virtual int size() = 0;
};

// Counts living Cube and Prism objects; Palette leaves it alone. Atomic because in the threaded
// test whichever thread releases last runs the destructor.
std::atomic<int> g_alive{0};

// Answers the shape's identifier with its solid part.
class Cube final : public Object<Answers<mzITestSolid, mzITestShape>, mzITestColor> {
public:
    Cube() { ++g_alive; }
    ~Cube() override { --g_alive; }
    int corners() override { return 8; }
    int faces() override { return 6; }
    int color() override { return 3; }
};

// Extends the shape but does not answer its identifier: nothing is implied.
class Prism final : public Object<mzITestSolid> {
public:
    Prism() { ++g_alive; }
    ~Prism() override { --g_alive; }
    int corners() override { return 6; }
    int faces() override { return 5; }
};

// Has static lifetime, so its count is a constant: addRef returns 2 and release returns 1, however
// often they are called.
class Palette final : public StaticObject<TestPalette, mzITestColor> {
public:
    int size() override { return 16; }
    int color() override { return 1; }
};
Palette g_palette;

struct Case {
    const char* object;
    // A factory, so that each counted object starts at count zero inside the loop. The caller must
    // take a reference at once, or nothing will destroy the object.
    std::function<mzIUnknown*()> make; // no reference taken yet
    bool counted;
    struct Ask {
        mzIIDS iid;
        bool answered;
    };
    std::vector<Ask> asks;
};

std::vector<Case> Cases() {
    // The casts pick one interface part first. Cube and Palette each contain more than one
    // mzIUnknown, so a direct conversion to it would be ambiguous.
    return {
        {"Cube",
         [] { return static_cast<mzITestSolid*>(new Cube); },
         true,
         {{mzITestSolid::iid(), true},
          {mzITestShape::iid(), true},
          {mzITestColor::iid(), true},
          {mzIIDS("mzitestsolid"), true}, // the request decides: no "mzI", so without case
          {mzIIDS("MZITESTCOLOR"), true},
          {mzIIDS("mzITESTSOLID"), false}, // "mzI": exactly
          {TestPalette::iid(), false},
          {mzIIDS("mzITestSolid", 12), false}}}, // binary, even with the name's bytes
        {"Prism",
         [] { return static_cast<mzITestSolid*>(new Prism); },
         true,
         {{mzITestSolid::iid(), true}, {mzITestShape::iid(), false}, {mzITestColor::iid(), false}}},
        {"Palette",
         [] { return static_cast<TestPalette*>(&g_palette); },
         false,
         {{TestPalette::iid(), true},
          {mzIIDS("testpalette"), true},
          {mzITestColor::iid(), true},
          {mzITestShape::iid(), false}}},
    };
}

TEST(CatalogObject, EveryPartAnswersTheSameIdentityAndTheListedIdentifiersOnly) {
    // A second Palette whose address no queried object can return, so an out pointer that still
    // equals it was not written.
    Palette sentinelOwner;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.object);
        mzIUnknown* object = c.make();
        mzComPtrT<mzIUnknown> held(object);
        mzComPtrT<mzIUnknown> identity;
        ASSERT_EQ(object->queryInterface(mzIUnknown::iid(), identity), mzStatusOk);
        ASSERT_TRUE(identity);
        if (c.counted) {
            // One for held, one for identity and one for this call make 3; the release below
            // restores 2 for the later sums.
            EXPECT_EQ(object->addRef(), 3u) << "the test's reference and the identity's";
            object->release();
        }

        std::vector<mzComPtrT<mzIUnknown>> parts;
        for (const Case::Ask& ask : c.asks) {
            mzComPtrT<mzIUnknown> part;
            // Refused identifiers add nothing to parts, so the answered ones stand there in the
            // order of asks and answeredIndex can step through them.
            if (!ask.answered) continue;
            ASSERT_EQ(object->queryInterface(ask.iid, part), mzStatusOk);
            parts.push_back(part);
        }
        for (const mzComPtrT<mzIUnknown>& from : parts) {
            mzComPtrT<mzIUnknown> again;
            ASSERT_EQ(from->queryInterface(mzIUnknown::iid(), again), mzStatusOk);
            // Parts of one object may have different addresses, but asking any of them for
            // mzIUnknown must give the same pointer; callers compare that to tell whether two
            // interfaces belong to one object.
            EXPECT_EQ(again.get(), identity.get());
            size_t answeredIndex = 0;
            for (const Case::Ask& ask : c.asks) {
                // A refusal leaves the out pointer as it was.
                mzComPtrT<mzIUnknown> out(static_cast<TestPalette*>(&sentinelOwner));
                const mzStatus status = from->queryInterface(ask.iid, out);
                if (ask.answered) {
                    EXPECT_EQ(status, mzStatusOk);
                    // The same identifier gives the same pointer whichever part is asked.
                    EXPECT_EQ(out.get(), parts[answeredIndex++].get());
                } else {
                    EXPECT_NE(status, mzStatusOk);
                    EXPECT_EQ(out.get(), static_cast<mzIUnknown*>(static_cast<TestPalette*>(&sentinelOwner)));
                }
            }
        }
        // All temporary pointers are gone here, so a leaked or missing reference shows. Cube has
        // five answered asks: held, identity and five parts make 7, addRef returns 8 and release
        // 7.
        EXPECT_EQ(object->addRef(), c.counted ? 3u + parts.size() : 2u);
        EXPECT_EQ(object->release(), c.counted ? 2u + parts.size() : 1u);
    }
    EXPECT_EQ(g_alive.load(), 0) << "every counted object went with its last reference";
}

TEST(CatalogObject, CountsStartAtZeroAndTheLastReleaseDestroys) {
    auto* cube = new Cube;
    EXPECT_EQ(cube->addRef(), 1u) << "the creator takes the first reference";
    EXPECT_EQ(cube->addRef(), 2u);
    EXPECT_EQ(cube->release(), 1u);
    EXPECT_EQ(g_alive.load(), 1);
    // This release deletes the cube, so what follows may read g_alive but must not touch the
    // pointer.
    EXPECT_EQ(cube->release(), 0u);
    EXPECT_EQ(g_alive.load(), 0);
    EXPECT_EQ(g_palette.addRef(), 2u);
    EXPECT_EQ(g_palette.release(), 1u);
    EXPECT_EQ(g_palette.release(), 1u);
}

TEST(CatalogObject, CountsStayExactUnderConcurrentReferences) {
    constexpr int kRounds = 50;
    constexpr int kThreads = 8;
    constexpr int kPairs = 2000;
    for (int round = 0; round < kRounds; ++round) {
        auto* cube = new Cube;
        // One reference per thread, taken before any thread starts. Otherwise an early thread
        // could bring the count to zero while another still has to use the cube.
        for (int t = 0; t < kThreads; ++t)
            cube->addRef();
        std::atomic<int> zeros{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < kPairs; ++i) {
                    mzComPtrT<mzIUnknown> part;
                    // The answer takes a reference and part's destructor gives it back,
                    // alternating between two interfaces of the cube.
                    cube->queryInterface(i % 2 ? mzITestColor::iid() : mzITestShape::iid(), part);
                }
                if (cube->release() == 0) ++zeros;
            });
        for (std::thread& t : threads)
            t.join();
        // Exactly one thread may see zero: a lost decrement would leave none, and a lost increment
        // could destroy the cube while it is in use.
        ASSERT_EQ(zeros.load(), 1) << "round " << round;
        ASSERT_EQ(g_alive.load(), 0) << "round " << round;
    }
}

} // namespace
