// The allocation-failure seam and the entry guard that turns its failures into results.
#include "platform/base/entry_guard.h"
#include "platform/testing/allocation_failures.h"
#include "platform/testing/seams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace pt = platform::testing;

namespace {

// The alignment is above what plain operator new promises, so a new of this type goes through the
// aligned overload, which the failure switch has to cover too.
struct alignas(64) Wide {
    char c;
};

// Allocates through each form a caller meets.
void Allocate(int form) {
    // Each form makes exactly one allocation and gives it back. The tests depend on this, because
    // they count calls to Allocate as allocations.
    switch (form) {
    case 0:
        delete new int(1);
        break;
    case 1:
        delete[] new char[10];
        break;
    case 2:
        delete new Wide{};
        break;
    default:
        (void)std::vector<char>(100);
        break;
    }
}

} // namespace

// FailAllocation(3) lets two allocations pass and fails the third. The failure is one-shot, while
// AllocationFailed stays true until the switch is armed again, as the check early in the next
// round shows.
TEST(AllocationFailures, TheArmedAllocationFailsAndOnlyIt) {
    for (int form = 0; form < 4; ++form) {
        SCOPED_TRACE(form);
        pt::FailAllocation(3);
        Allocate(form);
        Allocate(form);
        EXPECT_FALSE(pt::AllocationFailed());
        EXPECT_THROW(Allocate(form), std::bad_alloc);
        EXPECT_TRUE(pt::AllocationFailed());
        Allocate(form); // the next one succeeds again
        EXPECT_TRUE(pt::AllocationFailed());
    }
    // The nothrow forms answer null.
    pt::FailAllocation(1);
    EXPECT_EQ(new (std::nothrow) int(1), nullptr);
    // Armed again because the failure before has used up the first arming.
    pt::FailAllocation(1);
    EXPECT_EQ(new (std::nothrow) char[4], nullptr);
    int* p = new (std::nothrow) int(1);
    EXPECT_NE(p, nullptr);
    delete p;
}

// Each way of disarming is followed by an allocation that would throw if the switch were still
// armed.
TEST(AllocationFailures, DisarmedByStopByZeroAndByTheSeamReset) {
    pt::FailAllocation(1);
    pt::StopFailingAllocations();
    EXPECT_NO_THROW(Allocate(0));
    pt::FailAllocation(1);
    pt::FailAllocation(0);
    EXPECT_NO_THROW(Allocate(0));
    pt::FailAllocation(100); // far enough for what the reset itself allocates
    pt::ResetAll();
    EXPECT_NO_THROW(Allocate(0));
    EXPECT_FALSE(pt::AllocationFailed());
}

TEST(AllocationFailures, OtherThreadsAllocateAsUsual) {
    // The thread is started before the switch is armed, because creating it may allocate here and
    // would use up the failure. It waits on go so that its own allocation comes after the arming.
    std::atomic<bool> go{false}, threw{false};
    std::thread other([&] {
        while (!go.load())
            std::this_thread::yield();
        try {
            Allocate(3);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
    });
    pt::FailAllocation(1);
    go = true;
    other.join();
    // Read before this thread allocates, since the allocation below is expected to set it.
    const bool failedBefore = pt::AllocationFailed();
    bool threwHere = false; // still armed here
    try {
        Allocate(0);
    } catch (const std::bad_alloc&) {
        threwHere = true;
    }
    EXPECT_FALSE(threw.load());
    EXPECT_FALSE(failedBefore);
    EXPECT_TRUE(threwHere);
}

TEST(AllocationFailures, LiveAllocationsCountWhatIsNotGivenBack) {
    const int64_t before = pt::LiveAllocations();
    auto* kept = new std::vector<int>(100);
    EXPECT_EQ(pt::LiveAllocations(), before + 2); // the vector and its elements
    delete kept;
    EXPECT_EQ(pt::LiveAllocations(), before);
    pt::FailAllocation(1);
    EXPECT_THROW(Allocate(1), std::bad_alloc);
    EXPECT_EQ(pt::LiveAllocations(), before); // a failed allocation takes nothing
}

// GuardEntry runs the callable, passes its answer through and turns exceptions into results.
// Memory failures become E_OUTOFMEMORY and anything else E_FAIL, even a thrown value that is no
// std::exception.
TEST(EntryGuard, ExceptionsBecomeResults) {
    EXPECT_EQ(platform::GuardEntry([] { return S_FALSE; }), S_FALSE);
    pt::FailAllocation(1);
    EXPECT_EQ(platform::GuardEntry([] {
                  std::vector<int> v(10);
                  return S_OK;
              }),
              E_OUTOFMEMORY);
    EXPECT_EQ(platform::GuardEntry([]() -> HRESULT {
                  std::vector<int> v;
                  // Asking for more than max_size throws std::length_error rather than
                  // std::bad_alloc, and is expected to count as out of memory too.
                  v.reserve(v.max_size() + 1);
                  return S_OK;
              }),
              E_OUTOFMEMORY);
    EXPECT_EQ(platform::GuardEntry([]() -> HRESULT { throw std::runtime_error("x"); }), E_FAIL);
    EXPECT_EQ(platform::GuardEntry([]() -> HRESULT { throw 1; }), E_FAIL);
    // An entry with its own answers.
    EXPECT_EQ(platform::GuardEntry<int>(-1, -2, []() -> int { throw std::bad_alloc(); }), -1);
    EXPECT_EQ(platform::GuardEntry<int>(-1, -2, []() -> int { throw std::logic_error("x"); }), -2);
    EXPECT_EQ(platform::GuardEntry<int>(-1, -2, [] { return 7; }), 7);
}
