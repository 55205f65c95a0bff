// Tools for code that several threads enter: a critical section that needs no constructor, a
// readers-writer spin lock, atomics, thread and process identity, and the thread helpers the
// runtime offers.
#pragma once

#include "platform/win32/sync.h"

#include <atomic>
#include <cstdint>
#include <set>

// A critical section that sets itself up on its first lock. It does no work in its constructor, so
// a static one can be locked before its constructor would have run (zero-filled memory reads as
// not set up). Three marker words say that it is set up: the object's address minus its size, the
// address, and the address plus its size. Recursive for its owner.
class mzCriticalSectionC {
public:
    constexpr mzCriticalSectionC() noexcept {}
    ~mzCriticalSectionC();
    mzCriticalSectionC(const mzCriticalSectionC&) = delete;
    mzCriticalSectionC& operator=(const mzCriticalSectionC&) = delete;

    void lock();
    // Does nothing on a section that was never set up.
    void unlock();

private:
    bool ready() const noexcept;
    void setUp();

    CRITICAL_SECTION section_{};
    std::atomic<uintptr_t> markers_[3]{};
};

// Holds a critical section for a scope.
class mzCriticalSectionLockC {
public:
    explicit mzCriticalSectionLockC(mzCriticalSectionC& section) : section_(section) { section_.lock(); }
    ~mzCriticalSectionLockC() { section_.unlock(); }
    mzCriticalSectionLockC(const mzCriticalSectionLockC&) = delete;
    mzCriticalSectionLockC& operator=(const mzCriticalSectionLockC&) = delete;

private:
    mzCriticalSectionC& section_;
};

// Readers-writer spin lock for small tables: every failed attempt sleeps 1 ms. Not recursive.
class mzSpinRWLockC {
public:
    constexpr mzSpinRWLockC() noexcept = default;
    void lock(bool shared);
    void unlock(bool shared);

private:
    std::atomic<int32_t> readers_{0};
    std::atomic<int32_t> writer_{0};
};

// Holds a spin lock for a scope (also when an exception leaves it).
class mzSpinLockHolderC {
public:
    mzSpinLockHolderC(mzSpinRWLockC& lock, bool shared) : lock_(&lock), shared_(shared) {
        lock_->lock(shared_);
        held_ = true;
    }
    ~mzSpinLockHolderC() { release(); }
    void release() {
        if (held_) lock_->unlock(shared_);
        held_ = false;
    }
    mzSpinLockHolderC(const mzSpinLockHolderC&) = delete;
    mzSpinLockHolderC& operator=(const mzSpinLockHolderC&) = delete;

private:
    mzSpinRWLockC* lock_;
    bool shared_;
    bool held_ = false;
};

// Sequentially consistent atomics on 32-bit and pointer-sized cells.
bool mzAtomicCompareExchange(volatile int32_t* cell, int32_t expected, int32_t desired);
bool mzAtomicCompareExchangePtr(void* volatile* cell, void* expected, void* desired);
// Returns the new value.
int32_t mzAtomicAdd(volatile int32_t* cell, int32_t delta);

uint32_t mzCurrentProcessId();
uint32_t mzCurrentThreadId();

// A thread's handle and id.
struct mzThreadHandleS {
    HANDLE handle = nullptr;
    uint32_t id = 0;

    mzThreadHandleS() = default;
    // A copy duplicates the handle.
    mzThreadHandleS(const mzThreadHandleS& other);
    mzThreadHandleS& operator=(const mzThreadHandleS& other);
    ~mzThreadHandleS() = default;

    // False when the record already holds a thread; else starts routine(argument) on a new thread.
    bool start(unsigned (*routine)(void*), void* argument);
    // A record of the calling thread, with a handle of its own.
    static mzThreadHandleS current();
    bool isRunning() const;
    bool isCurrent() const;
    // Waits for the thread, stores its exit code and closes the handle; false without a handle.
    bool join(uint32_t* exitCode = nullptr);
    // Threads cannot be stopped from outside here: false once the platform refuses.
    bool terminate();
    void close();
};

bool processIsAlive(uint32_t processId);
bool threadIsAlive(uint32_t threadId);

// A lock with two sides: tickets hold side A or side B; one side is held by any number of
// tickets while the other is empty, and a ticket that is alone on one side may also take the other.
class mzOwnerLockC {
public:
    mzOwnerLockC() = default;
    uint32_t acquireA(uint32_t ticket);
    uint32_t acquireB(uint32_t ticket);
    void releaseA(uint32_t ticket);
    void releaseB(uint32_t ticket);
    void releaseBoth(uint32_t ticket);

private:
    uint32_t acquire(std::set<uint32_t>& mine, std::set<uint32_t>& other, uint32_t ticket);

    mzCriticalSectionC section_;
    uint32_t counter_ = 0;
    std::set<uint32_t> sideA_;
    std::set<uint32_t> sideB_;
};
