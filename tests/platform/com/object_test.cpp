/*
 * Checks the QueryInterface and reference counting templates against small objects that each
 * combine interfaces in a different way. Cases pairs a factory for each object with the ids it
 * must answer, and the first test walks that table, querying from every answered interface to
 * every other. Later tests cover which part answers a shared base, counts kept by the object
 * itself, and counts under concurrent threads. Cube and Square also keep g_alive up to date, so a
 * missed or repeated destruction shows as a value other than zero.
 */
#include "platform/com/object.h"

#include "platform/com/dispatch_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using platform::com::DispatchImpl;
using platform::com::Implements;
using platform::com::Object;
using platform::com::RefCount;
using platform::com::StaticObject;

// {3C9A6E10-7B1D-4E2A-9F35-6A0B1C2D3E01} and following
constexpr IID IID_IShape{0x3C9A6E10, 0x7B1D, 0x4E2A, {0x9F, 0x35, 0x6A, 0x0B, 0x1C, 0x2D, 0x3E, 0x01}};
constexpr IID IID_ISolid{0x3C9A6E10, 0x7B1D, 0x4E2A, {0x9F, 0x35, 0x6A, 0x0B, 0x1C, 0x2D, 0x3E, 0x02}};
constexpr IID IID_IColored{0x3C9A6E10, 0x7B1D, 0x4E2A, {0x9F, 0x35, 0x6A, 0x0B, 0x1C, 0x2D, 0x3E, 0x03}};
constexpr IID IID_IScripted{0x3C9A6E10, 0x7B1D, 0x4E2A, {0x9F, 0x35, 0x6A, 0x0B, 0x1C, 0x2D, 0x3E, 0x04}};
constexpr IID IID_INowhere{0x3C9A6E10, 0x7B1D, 0x4E2A, {0x9F, 0x35, 0x6A, 0x0B, 0x1C, 0x2D, 0x3E, 0x05}};

struct IShape : IUnknown {
    virtual int Corners() = 0;
};
WQ5_COM_INTERFACE(IShape, IUnknown, IID_IShape);
struct ISolid : IShape {
    virtual int Faces() = 0;
};
// The middle argument names the base. Cube lists ISolid but not IShape, and is still expected to
// answer IID_IShape.
WQ5_COM_INTERFACE(ISolid, IShape, IID_ISolid);
struct IColored : IUnknown {
    virtual int Color() = 0;
};
WQ5_COM_INTERFACE(IColored, IUnknown, IID_IColored);
struct IScripted : IDispatch {
    virtual HRESULT get_Size(LONG* size) = 0;
};
WQ5_COM_INTERFACE(IScripted, IDispatch, IID_IScripted);

// Objects alive, to see each destroyed exactly once.
std::atomic<int> g_alive{0};

class Cube final : public Object<ISolid, IColored> {
public:
    Cube() { ++g_alive; }
    int Corners() override { return 8; }
    int Faces() override { return 6; }
    int Color() override { return 3; }

private:
    // Private, so test code cannot delete a Cube or put one on the stack; it goes only through its
    // last Release.
    ~Cube() override { --g_alive; }
};

class Square final : public Object<IShape> {
public:
    Square() { ++g_alive; }
    int Corners() override { return 4; }

private:
    ~Square() override { --g_alive; }
};

// Two entries that extend the same interface: the first one answers it.
class Painted final : public Object<IColored, ISolid> {
public:
    int Corners() override { return 8; }
    int Faces() override { return 6; }
    int Color() override { return 1; }
};

// Lives as a global, not on the heap. Its AddRef and Release are expected to answer 2 and 1
// whatever was called before.
class Palette final : public StaticObject<IColored> {
public:
    int Color() override { return 7; }
};

class Scripted;
using D = platform::com::DispatchOf<Scripted>;
// Declared before the class because its address is a template argument of Scripted's base, while
// its definition needs the complete class for &Scripted::get_Size.
extern const platform::com::DispatchTable kScriptedTable;
class Scripted final : public Object<DispatchImpl<Scripted, IScripted, &kScriptedTable>, IShape> {
public:
    HRESULT get_Size(LONG* size) override {
        *size = 12;
        return S_OK;
    }
    int Corners() override { return 0; }
};
// Must stay above kScriptedTable, which is built from it. The name Size maps to dispatch id 1 and
// leads to get_Size.
const platform::com::DispatchMember kScriptedMembers[] = {D::Get<&Scripted::get_Size>(u"Size", 1)};
const platform::com::DispatchTable kScriptedTable(IID_IScripted, u"IScripted", kScriptedMembers);

// An object whose counts live elsewhere: QueryInterface must count through its AddRef.
class Borrowed final : public Implements<IShape> {
public:
    int Corners() override { return 2; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    ULONG refs = 1;
};

// One row of the identity test. IID_IUnknown is left out of answered because the test queries it
// separately. The factories cast to one named interface first, since an object with several
// interfaces has more than one IUnknown base and a direct conversion would be ambiguous.
struct Case {
    const char* object;
    std::function<IUnknown*()> make; // with one reference for the test
    std::vector<const IID*> answered;
    bool counted; // false: AddRef and Release answer fixed values
};

Palette g_palette;

std::vector<Case> Cases() {
    return {
        {"Cube",
         [] { return static_cast<ISolid*>(new Cube); },
         {&IID_IShape, &IID_ISolid, &IID_IColored},
         true},
        {"Square", [] { return static_cast<IShape*>(new Square); }, {&IID_IShape}, true},
        {"Painted",
         [] { return static_cast<IColored*>(new Painted); },
         {&IID_IColored, &IID_IShape, &IID_ISolid},
         true},
        {"Palette", [] { return static_cast<IColored*>(&g_palette); }, {&IID_IColored}, false},
        {"Scripted",
         [] { return static_cast<IScripted*>(new Scripted); },
         {&IID_IDispatch, &IID_IScripted, &IID_IShape},
         true},
    };
}

// Candidates for refusal, shared by all cases; the test skips those the object does answer. Cube
// answers three of the six, so IScripted, IDispatch and INowhere remain to be refused. A new
// interface id belongs here as well as in the rows that answer it.
const IID* const kNotAnswered[] = {&IID_IShape,    &IID_ISolid,    &IID_IColored,
                                   &IID_IScripted, &IID_IDispatch, &IID_INowhere};

bool Answers(const Case& c, const IID& iid) {
    for (const IID* a : c.answered)
        if (*a == iid) return true;
    return false;
}

TEST(ComObject, EveryInterfaceAnswersTheSameIdentityAndTheSameAnswers) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.object);
        IUnknown* object = c.make();
        void* identity = nullptr;
        ASSERT_EQ(object->QueryInterface(IID_IUnknown, &identity), S_OK);
        // Palette is skipped because its Release answers a fixed value that says nothing about the
        // query.
        if (c.counted) {
            EXPECT_EQ(object->Release(), 1u) << "a successful query adds one reference";
        }
        // From every interface of the object: IUnknown is the same pointer, each answered id the same
        // interface pointer, and the other ids nothing.
        std::vector<void*> parts;
        // Each pointer kept in parts owns one reference until the loop near the end gives it back,
        // so the object outlives the cross queries.
        for (const IID* iid : c.answered) {
            void* part = nullptr;
            ASSERT_EQ(object->QueryInterface(*iid, &part), S_OK);
            parts.push_back(part);
        }
        for (void* from : parts) {
            // Casting from void* is valid only because each interface derives singly from
            // IUnknown, so its pointer is also an IUnknown pointer.
            auto* unknown = static_cast<IUnknown*>(from);
            void* again = nullptr;
            ASSERT_EQ(unknown->QueryInterface(IID_IUnknown, &again), S_OK);
            EXPECT_EQ(again, identity);
            unknown->Release();
            for (size_t i = 0; i < c.answered.size(); ++i) {
                ASSERT_EQ(unknown->QueryInterface(*c.answered[i], &again), S_OK);
                EXPECT_EQ(again, parts[i]);
                unknown->Release();
            }
            for (const IID* iid : kNotAnswered) {
                if (Answers(c, *iid)) continue;
                again = &again; // not null: the refusal must clear it
                EXPECT_EQ(unknown->QueryInterface(*iid, &again), E_NOINTERFACE);
                EXPECT_EQ(again, nullptr);
            }
            EXPECT_EQ(unknown->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
        }
        for (void* part : parts)
            static_cast<IUnknown*>(part)->Release();
        // Only the factory's reference should be left here, so a reference leaked by the queries
        // above, including the refused ones, would make this more than 2.
        EXPECT_EQ(object->AddRef(), 2u);
        EXPECT_EQ(object->Release(), 1u);
        // The last release destroys a counted object; the static one still answers 1 and lives on.
        EXPECT_EQ(object->Release(), c.counted ? 0u : 1u);
    }
    EXPECT_EQ(g_alive.load(), 0) << "every counted object went at its last release";
}

TEST(ComObject, PartsAreTheObjectsOwnAndTheFirstEntryAnswersASharedBase) {
    auto* cube = new Cube;
    void* colored = nullptr;
    ASSERT_EQ(cube->QueryInterface(IID_IColored, &colored), S_OK);
    EXPECT_EQ(static_cast<IColored*>(colored)->Color(), 3);
    EXPECT_EQ(static_cast<IUnknown*>(colored)->Release(), 1u);

    // Painted lists IColored first, so its IUnknown must be the one inside IColored. The cast
    // below goes through IColored because Painted has two IUnknown bases.
    auto* painted = new Painted;
    void* unknown = nullptr;
    ASSERT_EQ(painted->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, static_cast<IUnknown*>(static_cast<IColored*>(painted))) << "the first entry";
    static_cast<IUnknown*>(unknown)->Release();

    // Goes the way a script client would: name to id, then a property read by id, which ends in
    // get_Size and its 12.
    auto* scripted = new Scripted;
    void* dispatch = nullptr;
    ASSERT_EQ(scripted->QueryInterface(IID_IDispatch, &dispatch), S_OK);
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(u"Size");
    ASSERT_EQ(static_cast<IDispatch*>(dispatch)->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    DISPPARAMS none{};
    VARIANT result{};
    ASSERT_EQ(static_cast<IDispatch*>(dispatch)->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                                                        nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.lVal, 12);
    static_cast<IUnknown*>(dispatch)->Release();

    EXPECT_EQ(cube->Release(), 0u);
    EXPECT_EQ(painted->Release(), 0u);
    EXPECT_EQ(scripted->Release(), 0u);
    EXPECT_EQ(g_alive.load(), 0);
}

// Borrowed starts at one reference and its Release never deletes, so it can live on the stack. A
// successful query moves refs from 1 to 2, while an unknown id or a null out pointer must leave it
// alone.
TEST(ComObject, ImplementsCountsThroughTheObjectsOwnAddRef) {
    Borrowed borrowed;
    void* shape = nullptr;
    ASSERT_EQ(borrowed.QueryInterface(IID_IShape, &shape), S_OK);
    EXPECT_EQ(borrowed.refs, 2u);
    EXPECT_EQ(borrowed.QueryInterface(IID_INowhere, &shape), E_NOINTERFACE);
    EXPECT_EQ(borrowed.refs, 2u);
    EXPECT_EQ(borrowed.QueryInterface(IID_IShape, nullptr), E_POINTER);
    EXPECT_EQ(borrowed.refs, 2u);
}

// Mixes the two ways of taking a reference, QueryInterface on odd steps and AddRef on even ones.
// The count is 9 when the threads start: one for the test and one for each of eight threads.
TEST(ComObject, CountsStayExactUnderConcurrentAddRefAndRelease) {
    constexpr int kRounds = 50;
    constexpr int kThreads = 8;
    constexpr int kPairs = 2000;
    for (int round = 0; round < kRounds; ++round) {
        auto* cube = new Cube;
        std::atomic<int> zeros{0};
        std::vector<std::thread> threads;
        // Each thread takes one reference of its own and gives it back at the end, so that the
        // last of them, or the test, destroys the object.
        for (int t = 0; t < kThreads; ++t)
            cube->AddRef();
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < kPairs; ++i) {
                    void* part = nullptr;
                    if (i % 2) {
                        cube->QueryInterface(IID_IColored, &part);
                        static_cast<IUnknown*>(part)->Release();
                    } else {
                        cube->AddRef();
                        cube->Release();
                    }
                }
                if (cube->Release() == 0) ++zeros;
            });
        for (std::thread& t : threads)
            t.join();
        // The test still holds its own reference, so no thread may have seen zero; the release
        // below must be the one that does.
        ASSERT_EQ(zeros.load(), 0) << "round " << round;
        ASSERT_EQ(cube->Release(), 0u) << "round " << round;
        ASSERT_EQ(g_alive.load(), 0) << "round " << round;
    }
}

TEST(ComObject, TheLastOfManyConcurrentReleasesDestroysTheObjectOnce) {
    constexpr int kRounds = 200;
    constexpr int kThreads = 8;
    for (int round = 0; round < kRounds; ++round) {
        auto* square = new Square;
        // Starts at 1 because new already gave the first reference: 1 + 7 makes one for each
        // thread. They are taken before a thread starts, since the test keeps none and an early
        // release could otherwise destroy the square.
        for (int t = 1; t < kThreads; ++t)
            square->AddRef();
        std::atomic<int> zeros{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                if (square->Release() == 0) ++zeros;
            });
        for (std::thread& t : threads)
            t.join();
        // Exactly one of the eight releases may return zero. Two would mean a double destruction,
        // none a leak.
        ASSERT_EQ(zeros.load(), 1) << "round " << round;
        ASSERT_EQ(g_alive.load(), 0) << "round " << round;
    }
}

TEST(RefCount, AnswersNewCountsAndRefusesToReviveAtZero) {
    RefCount count;
    EXPECT_EQ(count.Count(), 1u);
    EXPECT_EQ(count.AddRef(), 2u);
    // TryAddRef adds only while the count is above zero: here it goes from 2 to 3, but after the
    // last Release it fails and leaves 0.
    EXPECT_TRUE(count.TryAddRef());
    EXPECT_EQ(count.Count(), 3u);
    EXPECT_EQ(count.Release(), 2u);
    EXPECT_EQ(count.Release(), 1u);
    EXPECT_EQ(count.Release(), 0u);
    EXPECT_FALSE(count.TryAddRef());
    EXPECT_EQ(count.Count(), 0u);
    // A count may also start at zero, and it cannot be revived either.
    RefCount fromZero(0);
    EXPECT_FALSE(fromZero.TryAddRef());
}

} // namespace
