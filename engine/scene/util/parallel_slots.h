// Runs independent work on numbered slots on several threads and gives the first failure back on
// the calling thread. Each slot's work writes only its own slot, so the results are the ones one
// thread would have made, whatever order the slots run in.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace engine::util {

// Each thread holds the working memory of one slot (a section: some megabytes) and keeps its own
// allocator arena, so more threads cost peak memory for little time once the rest of the load
// is serial.
inline constexpr size_t kMaxSlotThreads = 4;
// Loading holds less per slot than building, and a user waits on it: it may take more threads.
inline constexpr size_t kMaxLoadThreads = 12;
// Decoding an object file into a model (its chunks, blocks, sections and the crease rebuild):
// every thread faults in the working memory of its own allocator arena, so beyond four threads a
// decode costs more CPU time and peak memory than the wall time it saves.
inline constexpr size_t kMaxDecodeThreads = 4;

// work(i) for i in [0, count) on at most `maxThreads` threads. Below two slots, or when no second thread can
// be had, everything runs on the calling thread. An exception of a slot stops the slots not yet started; the
// one of the lowest slot is rethrown after every thread has ended.
template <class Work>
void RunSlotsInParallel(size_t count, Work&& work, size_t maxThreads = kMaxSlotThreads) {
    const size_t threads =
        std::min<size_t>({count, maxThreads, std::max<size_t>(1, std::thread::hardware_concurrency())});
    if (threads < 2) {
        for (size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::vector<std::exception_ptr> failures(count);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto run = [&] {
        // A slot once taken always runs: slots are taken in order, so the lowest failing slot
        // has run (and is the one reported) whatever failed after it was taken.
        while (!failed) {
            const size_t i = next++;
            if (i >= count) break;
            try {
                work(i);
            } catch (...) {
                failures[i] = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    try {
        for (size_t t = 1; t < threads; ++t)
            pool.emplace_back(run);
    } catch (const std::system_error&) {
        // Fewer threads: the ones started and the calling thread share the slots.
    }
    run();
    for (std::thread& thread : pool)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

} // namespace engine::util
