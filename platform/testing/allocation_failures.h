// Allocation failures on demand, for tests of the out-of-memory paths: the n-th allocation by
// operator new or new[] on the arming thread fails, with std::bad_alloc (null from the nothrow
// forms). Only that one fails; later allocations succeed again, as clean-up paths may allocate.
//
// Only programs that link platform_testing_allocations have these functions: that library replaces
// the global allocation functions, which no library of the product may do. malloc (and so the C
// libraries) is not affected.
#pragma once

#include <cstdint>

namespace platform::testing {

// Arms the failure of the n-th allocation from now on this thread (1: the next one); 0 disarms.
void FailAllocation(uint64_t n);
// Disarms; ResetAll does it too.
void StopFailingAllocations();
// Whether the armed failure has happened on this thread since FailAllocation.
bool AllocationFailed();
// Allocations made on this thread by operator new and new[], less those given back on it. A run
// that gives back what it took leaves the figure where it was; other threads, which allocate as
// they please, do not move it.
int64_t LiveAllocations();

} // namespace platform::testing
