// Heap accounting for the benchmarks that report memory: the program's operator new and delete,
// counting only while `counting` is set (the timed runs allocate at full speed). Include it in the
// one source of a benchmark program.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace heap_accounting {
inline std::atomic<bool> counting{false};
// Live bytes (as malloc sizes them), their peak, the number of allocations and the bytes they
// asked for.
inline std::atomic<long long> live{0}, peak{0}, allocations{0}, requested{0};

// The peak of live bytes above those live at start, counted from start to stopMB (in MB).
struct PeakS {
    long long base = 0;
    void start() {
        counting = true;
        base = live.load();
        peak = base;
    }
    double stopMB() {
        counting = false;
        return static_cast<double>(peak.load() - base) / 1e6;
    }
};
} // namespace heap_accounting

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    if (!heap_accounting::counting.load(std::memory_order_relaxed)) return p;
    ++heap_accounting::allocations;
    heap_accounting::requested += static_cast<long long>(size);
    const long long live = heap_accounting::live += static_cast<long long>(malloc_usable_size(p));
    long long peak = heap_accounting::peak.load();
    while (live > peak && !heap_accounting::peak.compare_exchange_weak(peak, live)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (p && heap_accounting::counting.load(std::memory_order_relaxed))
        heap_accounting::live -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
