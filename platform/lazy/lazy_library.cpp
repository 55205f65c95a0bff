#include "platform/lazy/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace platform::lazy {

namespace {

[[noreturn]] void Fail(const char* what, const char* name, const char* soname) {
    const char* reason = dlerror();
    std::fprintf(stderr, "%s %s%s%s: %s\n", what, name, soname == name ? "" : " in ",
                 soname == name ? "" : soname, reason ? reason : "not found");
    std::abort();
}

} // namespace

extern "C" void* wq5_lazy_resolve(Library* library, uint64_t index) {
    void* handle = __atomic_load_n(&library->handle, __ATOMIC_ACQUIRE);
    if (!handle) {
        // No lock of our own around dlopen: the library's initialisers may call into another
        // library of the list on this thread, and dlopen is safe from any thread. Threads that
        // race here get the same handle; each counts one more reference, and none is ever closed.
        // Global, as a library linked at start would be: a module opened later may rely on it.
        handle = dlopen(library->soname, RTLD_LAZY | RTLD_GLOBAL);
        if (!handle) Fail("cannot open", library->soname, library->soname);
        __atomic_store_n(&library->handle, handle, __ATOMIC_RELEASE);
    }
    if (index >= library->count) Fail("no function of that number", library->soname, library->soname);
    const char* name = library->names + library->offsets[index];
    // The library's own scope, not the program's.
    void* function = dlsym(handle, name);
    if (!function) Fail("cannot find", name, library->soname);
    __atomic_store_n(&library->slots[index], function, __ATOMIC_RELEASE);
    return function;
}

bool IsOpen(const Library& library) {
    return __atomic_load_n(&library.handle, __ATOMIC_ACQUIRE) != nullptr;
}

} // namespace platform::lazy

// The first call of a stub comes here with the library in r10 and the function's number in r11
// (registers no call passes arguments in). The argument registers, al (the vector register count
// of a variadic call) included, are kept across the search and the call goes on to the function
// found, as if it had been called directly.
asm(R"(
    .text
    .globl wq5_lazy_enter
    .hidden wq5_lazy_enter
    .type wq5_lazy_enter, @function
wq5_lazy_enter:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    subq $192, %rsp
    movq %rdi, 0(%rsp)
    movq %rsi, 8(%rsp)
    movq %rdx, 16(%rsp)
    movq %rcx, 24(%rsp)
    movq %r8, 32(%rsp)
    movq %r9, 40(%rsp)
    movq %rax, 48(%rsp)
    movdqu %xmm0, 64(%rsp)
    movdqu %xmm1, 80(%rsp)
    movdqu %xmm2, 96(%rsp)
    movdqu %xmm3, 112(%rsp)
    movdqu %xmm4, 128(%rsp)
    movdqu %xmm5, 144(%rsp)
    movdqu %xmm6, 160(%rsp)
    movdqu %xmm7, 176(%rsp)
    movq %r10, %rdi
    movq %r11, %rsi
    call wq5_lazy_resolve@PLT
    movq %rax, %r11
    movq 0(%rsp), %rdi
    movq 8(%rsp), %rsi
    movq 16(%rsp), %rdx
    movq 24(%rsp), %rcx
    movq 32(%rsp), %r8
    movq 40(%rsp), %r9
    movq 48(%rsp), %rax
    movdqu 64(%rsp), %xmm0
    movdqu 80(%rsp), %xmm1
    movdqu 96(%rsp), %xmm2
    movdqu 112(%rsp), %xmm3
    movdqu 128(%rsp), %xmm4
    movdqu 144(%rsp), %xmm5
    movdqu 160(%rsp), %xmm6
    movdqu 176(%rsp), %xmm7
    leave
    .cfi_def_cfa %rsp, 8
    jmp *%r11
    .cfi_endproc
    .size wq5_lazy_enter, .-wq5_lazy_enter
)");
