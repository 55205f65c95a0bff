// Counts the heap allocations of a benchmark program: replaces the global operator new, so it is
// included by one source file of the program only.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<uint64_t> g_allocations{0};
// The allocations made so far.
inline uint64_t Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
} // namespace bench

void* operator new(size_t size) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
