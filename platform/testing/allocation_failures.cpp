// The replaced global allocation functions. Each counts and forwards to the definition the program
// would have had without this file (the sanitizer's or the C++ library's, found with RTLD_NEXT), so
// that the sanitizers keep checking every pair of new and delete.
#include "platform/testing/allocation_failures.h"

#include "platform/testing/seams.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace platform::testing {
namespace {

// 0: disarmed; otherwise the allocations left until (and including) the one that fails.
thread_local uint64_t t_countdown = 0;
// Stays set until the next FailAllocation. StopFailingAllocations leaves it alone, so a test can
// disarm first and ask afterwards.
thread_local bool t_failed = false;
// Signed, because a thread that frees what another one allocated can go below zero.
thread_local int64_t t_live = 0;

// True when this allocation is the armed one.
bool FailsNow() {
    // Armed with 2, the first allocation brings the countdown to 1 and passes, the second brings
    // it to 0 and fails. At 0 the first test skips the decrement, so the counter cannot wrap round
    // and later allocations pass.
    if (t_countdown == 0 || --t_countdown != 0) return false;
    t_failed = true;
    return true;
}

// RTLD_NEXT searches the objects after this one. A default lookup could find the replacement
// operator itself, which would then call itself without end.
template <class F> F Next(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fputs("allocation failures: no allocation function to forward to\n", stderr);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

using New = void* (*)(std::size_t);
using NewAligned = void* (*)(std::size_t, std::align_val_t);
using Delete = void (*)(void*);
using DeleteSized = void (*)(void*, std::size_t);
using DeleteAligned = void (*)(void*, std::align_val_t);
using DeleteSizedAligned = void (*)(void*, std::size_t, std::align_val_t);

// The mangled names of the forwarded forms; the nothrow forms are built on the throwing ones.
struct Functions {
    New newScalar = Next<New>("_Znwm");
    New newArray = Next<New>("_Znam");
    NewAligned newScalarAligned = Next<NewAligned>("_ZnwmSt11align_val_t");
    NewAligned newArrayAligned = Next<NewAligned>("_ZnamSt11align_val_t");
    Delete deleteScalar = Next<Delete>("_ZdlPv");
    Delete deleteArray = Next<Delete>("_ZdaPv");
    DeleteSized deleteScalarSized = Next<DeleteSized>("_ZdlPvm");
    DeleteSized deleteArraySized = Next<DeleteSized>("_ZdaPvm");
    DeleteAligned deleteScalarAligned = Next<DeleteAligned>("_ZdlPvSt11align_val_t");
    DeleteAligned deleteArrayAligned = Next<DeleteAligned>("_ZdaPvSt11align_val_t");
    DeleteSizedAligned deleteScalarSizedAligned = Next<DeleteSizedAligned>("_ZdlPvmSt11align_val_t");
    DeleteSizedAligned deleteArraySizedAligned = Next<DeleteSizedAligned>("_ZdaPvmSt11align_val_t");
};

// A local static resolves the names on the first allocation, so operators called by other units'
// static initializers work before this unit's own have run.
const Functions& F() {
    static const Functions functions;
    return functions;
}

// The armed failure is thrown before the forwarded call, so no memory is taken. The count rises
// only once that call has returned; a real std::bad_alloc passes through uncounted.
template <class Allocate> void* Allocated(Allocate&& allocate) {
    if (FailsNow()) throw std::bad_alloc();
    void* p = allocate();
    ++t_live;
    return p;
}

// Goes through Allocated, so the nothrow forms share the countdown and the live count with the
// throwing ones.
template <class Allocate> void* AllocatedOrNull(Allocate&& allocate) noexcept {
    try {
        return Allocated(allocate);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Deleting null gives nothing back, so it must not lower the count. The count that falls is the
// freeing thread's.
template <class Free> void Freed(void* p, Free&& free) noexcept {
    if (!p) return;
    --t_live;
    free();
}

// Makes ResetAll disarm the thread that calls it; the countdowns of other threads are thread-local
// and stay. Registering may itself allocate through these operators, before main.
[[maybe_unused]] const bool g_registered = [] {
    RegisterReset(&StopFailingAllocations);
    return true;
}();

} // namespace

// Clearing the flag ties AllocationFailed to this arming, not to an earlier one.
void FailAllocation(uint64_t n) {
    t_countdown = n;
    t_failed = false;
}

void StopFailingAllocations() {
    t_countdown = 0;
}

bool AllocationFailed() {
    return t_failed;
}

int64_t LiveAllocations() {
    return t_live;
}

} // namespace platform::testing

namespace pt = platform::testing;
using std::align_val_t;
using std::nothrow_t;
using std::size_t;

void* operator new(size_t n) {
    return pt::Allocated([&] { return pt::F().newScalar(n); });
}
void* operator new[](size_t n) {
    return pt::Allocated([&] { return pt::F().newArray(n); });
}
// The alignment is passed on to an aligned form, since such memory has to be given back through an
// aligned delete.
void* operator new(size_t n, align_val_t a) {
    return pt::Allocated([&] { return pt::F().newScalarAligned(n, a); });
}
void* operator new[](size_t n, align_val_t a) {
    return pt::Allocated([&] { return pt::F().newArrayAligned(n, a); });
}
void* operator new(size_t n, const nothrow_t&) noexcept {
    return pt::AllocatedOrNull([&] { return pt::F().newScalar(n); });
}
void* operator new[](size_t n, const nothrow_t&) noexcept {
    return pt::AllocatedOrNull([&] { return pt::F().newArray(n); });
}
void* operator new(size_t n, align_val_t a, const nothrow_t&) noexcept {
    return pt::AllocatedOrNull([&] { return pt::F().newScalarAligned(n, a); });
}
void* operator new[](size_t n, align_val_t a, const nothrow_t&) noexcept {
    return pt::AllocatedOrNull([&] { return pt::F().newArrayAligned(n, a); });
}

void operator delete(void* p) noexcept {
    pt::Freed(p, [&] { pt::F().deleteScalar(p); });
}
void operator delete[](void* p) noexcept {
    pt::Freed(p, [&] { pt::F().deleteArray(p); });
}
// Forwarded to the sized form, not the plain one, so that a sanitizer can compare n with the size
// allocated.
void operator delete(void* p, size_t n) noexcept {
    pt::Freed(p, [&] { pt::F().deleteScalarSized(p, n); });
}
void operator delete[](void* p, size_t n) noexcept {
    pt::Freed(p, [&] { pt::F().deleteArraySized(p, n); });
}
void operator delete(void* p, align_val_t a) noexcept {
    pt::Freed(p, [&] { pt::F().deleteScalarAligned(p, a); });
}
void operator delete[](void* p, align_val_t a) noexcept {
    pt::Freed(p, [&] { pt::F().deleteArrayAligned(p, a); });
}
void operator delete(void* p, size_t n, align_val_t a) noexcept {
    pt::Freed(p, [&] { pt::F().deleteScalarSizedAligned(p, n, a); });
}
void operator delete[](void* p, size_t n, align_val_t a) noexcept {
    pt::Freed(p, [&] { pt::F().deleteArraySizedAligned(p, n, a); });
}
// A nothrow new-expression calls this when the constructor throws. Its memory came from newScalar,
// so the plain scalar delete is the matching one.
void operator delete(void* p, const nothrow_t&) noexcept {
    pt::Freed(p, [&] { pt::F().deleteScalar(p); });
}
void operator delete[](void* p, const nothrow_t&) noexcept {
    pt::Freed(p, [&] { pt::F().deleteArray(p); });
}
void operator delete(void* p, align_val_t a, const nothrow_t&) noexcept {
    pt::Freed(p, [&] { pt::F().deleteScalarAligned(p, a); });
}
void operator delete[](void* p, align_val_t a, const nothrow_t&) noexcept {
    pt::Freed(p, [&] { pt::F().deleteArrayAligned(p, a); });
}
