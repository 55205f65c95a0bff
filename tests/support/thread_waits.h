// Waiting for another thread to have blocked, instead of sleeping a guessed time: the kernel
// counts each time a thread gives up the processor of its own accord (a sleep, a blocking wait),
// so a rise of that count shows the thread has reached its wait.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

namespace wq5test {

// The kernel's id of the calling thread.
inline int KernelThreadId() {
    return static_cast<int>(::syscall(SYS_gettid));
}

// How often the thread has blocked so far (its voluntary context switches); 0 once it is gone.
inline uint64_t TimesBlocked(int thread) {
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stoull(line.substr(24));
    return 0;
}

// Waits until the thread has blocked at least `times` more times than `since`; false when that has
// not happened within a generous bound (the thread never waits, or has ended).
inline bool WaitUntilBlocked(int thread, uint64_t since, uint64_t times = 1,
                             std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (TimesBlocked(thread) < since + times) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace wq5test
