// Large arrays that are filled once, such as those of a model's load: fresh memory costs a page
// fault per 4 KiB page touched, which for arrays of a few megabytes is more than filling them.
// Advising the kernel to back the array with 2 MiB pages (where it offers them on request) makes
// it a fault per 2 MiB instead. Only whole aligned 2 MiB stretches inside the array are advised,
// so no page outside it is taken, and what is kept resident grows by less than a huge page per
// array. Arrays below a few huge pages are left alone: their faults cost little and a huge page
// would add to the memory held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform::base {

inline constexpr size_t kHugePageSize = size_t{2} << 20;
inline constexpr size_t kHugePageAdviceMinimum = 2 * kHugePageSize;

// Asks for huge pages over the aligned 2 MiB stretches of [data, data + bytes). Best given before
// the memory is first touched; advice that the system does not take changes nothing.
inline void AdviseHugePages(void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!data || bytes < kHugePageAdviceMinimum) return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePageSize - 1) & ~(kHugePageSize - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHugePageSize - 1);
    if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// Reserves room for n elements and advises the new allocation when the vector had to grow: the
// elements are then written into pages not touched before.
template <class T, class A> void ReserveHuge(std::vector<T, A>& v, size_t n) {
    if (n <= v.capacity()) return;
    v.reserve(n);
    AdviseHugePages(v.data(), v.capacity() * sizeof(T));
}

// resize(n) of an empty vector into advised room.
template <class T, class A> void ResizeHuge(std::vector<T, A>& v, size_t n) {
    ReserveHuge(v, n);
    v.resize(n);
}

// assign(n, value) into advised room.
template <class T, class A> void AssignHuge(std::vector<T, A>& v, size_t n, const T& value) {
    if (n > v.capacity()) {
        std::vector<T, A>().swap(v);
        ReserveHuge(v, n);
    }
    v.assign(n, value);
}

} // namespace platform::base
