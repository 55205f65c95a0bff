// Runs an operation again and again with its first, second, third ... allocation failing, until a
// run no longer reaches the failure. Every run must answer out of memory or success, and give back
// everything it allocated. A first run without failures makes what the engine keeps for every run.
#pragma once

#include "platform/testing/allocation_failures.h"
#include "platform/win32/base.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace wq5test {

// run does the operation and releases what it made; it answers the operation's result. The number
// of runs goes into the test's record as "allocations".
template <class Run> void FailEachAllocation(Run&& run) {
    namespace pt = platform::testing;
    ASSERT_EQ(run(), S_OK);
    for (uint64_t n = 1;; ++n) {
        const int64_t before = pt::LiveAllocations();
        pt::FailAllocation(n);
        const HRESULT hr = run();
        const bool failed = pt::AllocationFailed();
        pt::StopFailingAllocations();
        const int64_t leaked = pt::LiveAllocations() - before;
        EXPECT_TRUE(hr == S_OK || (failed && hr == E_OUTOFMEMORY))
            << "allocation " << n << ": 0x" << std::hex << static_cast<uint32_t>(hr);
        EXPECT_EQ(leaked, 0) << "allocation " << n;
        if (!failed || ::testing::Test::HasFailure()) {
            EXPECT_GT(n, 1u) << "the operation allocates nothing through operator new";
            ::testing::Test::RecordProperty("allocations", static_cast<int>(n));
            return;
        }
    }
}

} // namespace wq5test
