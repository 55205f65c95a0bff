// What the calling thread has allocated through operator new, for tests that bound it. The
// replacements live in allocations.cpp and count for the whole test program.
#pragma once

#include <cstddef>

namespace wq5test {

struct AllocationsS {
    long count = 0;
    std::size_t largest = 0; // the largest single request
};

// The calling thread's counts; reset clears them.
AllocationsS& ThreadAllocations();

} // namespace wq5test
