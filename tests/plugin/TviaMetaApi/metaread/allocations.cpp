#include "tests/plugin/TviaMetaApi/metaread/allocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local wq5test::AllocationsS t_allocations;

void* Counted(std::size_t size) noexcept {
    ++t_allocations.count;
    if (size > t_allocations.largest) t_allocations.largest = size;
    return std::malloc(size ? size : 1);
}

} // namespace

wq5test::AllocationsS& wq5test::ThreadAllocations() {
    return t_allocations;
}

// The replacements pair malloc with free; the compiler cannot see that through the nothrow form.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Counted(size);
}
void* operator new(std::size_t size) {
    if (void* p = Counted(size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
