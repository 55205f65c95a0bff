#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/thread_slots.h"

#include "tests/support/thread_waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Locked before anything could have constructed it: zero-filled static memory.
mzCriticalSectionC g_earlyLock;
int g_lockedEarly = [] {
    g_earlyLock.lock();
    g_earlyLock.unlock();
    return 1;
}();

TEST(CriticalSection, WorksBeforeConstructionAndOnlyOnceSetUp) {
    EXPECT_EQ(g_lockedEarly, 1);
    alignas(mzCriticalSectionC) unsigned char storage[sizeof(mzCriticalSectionC)] = {};
    auto* zeroFilled = reinterpret_cast<mzCriticalSectionC*>(storage);
    zeroFilled->unlock(); // never set up: nothing happens

    // Many threads take a fresh lock at once; it is set up once and excludes them all.
    auto* section = new mzCriticalSectionC;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                mzCriticalSectionLockC hold(*section);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 16000);
    section->lock();
    section->lock(); // recursive for its owner
    section->unlock();
    section->unlock();
    delete section;
}

TEST(SpinLock, SharedHoldersTogetherExclusiveWaits) {
    mzSpinRWLockC lock;
    mzSpinLockHolderC first(lock, true);
    mzSpinLockHolderC second(lock, true); // a second reader does not wait

    std::atomic<bool> writerIn{false};
    std::atomic<int> writerId{0};
    std::thread writer([&] {
        writerId = wq5test::KernelThreadId();
        mzSpinLockHolderC hold(lock, false);
        writerIn = true;
    });
    while (!writerId)
        std::this_thread::yield();
    // Refused at least once: it waits between attempts.
    EXPECT_TRUE(wq5test::WaitUntilBlocked(writerId, wq5test::TimesBlocked(writerId)));
    EXPECT_FALSE(writerIn.load());
    first.release();
    // Two more waits: at least one whole attempt after the first reader left was refused too.
    EXPECT_TRUE(wq5test::WaitUntilBlocked(writerId, wq5test::TimesBlocked(writerId), 2));
    EXPECT_FALSE(writerIn.load());
    second.release();
    writer.join();
    EXPECT_TRUE(writerIn.load());
}

TEST(Atomics, CompareExchangeAndAdd) {
    volatile int32_t cell = 5;
    EXPECT_FALSE(mzAtomicCompareExchange(&cell, 4, 9));
    EXPECT_TRUE(mzAtomicCompareExchange(&cell, 5, 9));
    EXPECT_EQ(mzAtomicAdd(&cell, -2), 7);
    int a = 0, b = 0;
    void* volatile p = &a;
    EXPECT_FALSE(mzAtomicCompareExchangePtr(&p, &b, nullptr));
    EXPECT_TRUE(mzAtomicCompareExchangePtr(&p, &a, &b));
    EXPECT_EQ(p, &b);
}

TEST(OwnerLock, SidesExcludeEachOtherButALoneTicketMayHoldBoth) {
    mzOwnerLockC lock;
    const uint32_t a = lock.acquireA(0);
    EXPECT_EQ(lock.acquireA(a), a);
    EXPECT_EQ(lock.acquireB(a), a); // alone on A: may take B too
    lock.releaseBoth(a);
    const uint32_t b = lock.acquireB(0);
    std::atomic<bool> gotA{false};
    std::atomic<int> otherId{0};
    std::thread other([&] {
        otherId = wq5test::KernelThreadId();
        lock.acquireA(12345);
        gotA = true;
    });
    while (!otherId)
        std::this_thread::yield();
    // Two waits: at least one whole attempt while B was held was refused.
    EXPECT_TRUE(wq5test::WaitUntilBlocked(otherId, wq5test::TimesBlocked(otherId), 2));
    EXPECT_FALSE(gotA.load());
    lock.releaseB(b);
    other.join();
    EXPECT_TRUE(gotA.load());
}

TEST(ThreadHandle, StartsJoinsAndTellsWhetherAThreadRuns) {
    static std::atomic<bool> release{false};
    static unsigned seven = 7;
    mzThreadHandleS thread;
    ASSERT_TRUE(thread.start(
        [](void* argument) -> unsigned {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return *static_cast<unsigned*>(argument);
        },
        &seven));
    EXPECT_FALSE(thread.start([](void*) -> unsigned { return 0; }, nullptr)) << "one thread per record";
    EXPECT_TRUE(thread.isRunning());
    EXPECT_FALSE(thread.isCurrent());
    EXPECT_TRUE(threadIsAlive(thread.id));
    mzThreadHandleS copy = thread;
    EXPECT_NE(copy.handle, thread.handle);
    release = true;
    uint32_t code = 0;
    EXPECT_TRUE(thread.join(&code));
    EXPECT_EQ(code, 7u);
    EXPECT_FALSE(thread.join());
    EXPECT_FALSE(copy.isRunning());
    EXPECT_FALSE(threadIsAlive(copy.id));
    copy.close();
    mzThreadHandleS self = mzThreadHandleS::current();
    EXPECT_TRUE(self.isCurrent());
    EXPECT_EQ(self.id, mzCurrentThreadId());
    self.close();
    EXPECT_TRUE(processIsAlive(mzCurrentProcessId()));
}

// --- Per-thread slots

std::mutex g_destroyedMutex;
std::multiset<intptr_t> g_destroyed;
void Destroy(void* value) {
    std::lock_guard lock(g_destroyedMutex);
    g_destroyed.insert(reinterpret_cast<intptr_t>(value));
}
size_t DestroyedCount(intptr_t value) {
    std::lock_guard lock(g_destroyedMutex);
    return g_destroyed.count(value);
}
void* Value(intptr_t v) {
    return reinterpret_cast<void*>(v);
}

class Slots : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard lock(g_destroyedMutex);
        g_destroyed.clear();
    }
    void TearDown() override {
        for (int32_t index : allocated_)
            threadSlotFree(index);
    }
    int32_t Alloc(mzThreadSlotDestructorF destructor = Destroy) {
        const int32_t index = threadSlotAlloc(destructor);
        allocated_.push_back(index);
        return index;
    }
    std::vector<int32_t> allocated_;
};

TEST_F(Slots, FreedIndicesComeBackLastFreedFirstAfterTheirValuesAreDestroyed) {
    std::vector<int32_t> s;
    for (int i = 0; i < 6; ++i)
        s.push_back(threadSlotAlloc(Destroy));
    threadSlotGet(s[3]) = Value(103);
    threadSlotGet(s[5]) = Value(105);
    threadSlotFree(s[3]);
    threadSlotFree(s[5]);
    threadSlotFree(s[5]); // twice: still handed out once
    EXPECT_EQ(DestroyedCount(103), 1u);
    EXPECT_EQ(DestroyedCount(105), 1u);
    const int32_t first = threadSlotAlloc(Destroy);
    const int32_t second = threadSlotAlloc(Destroy);
    const int32_t third = threadSlotAlloc(Destroy);
    EXPECT_EQ(first, s[5]);
    EXPECT_EQ(second, s[3]);
    EXPECT_NE(third, s[3]);
    EXPECT_NE(third, s[5]);
    EXPECT_EQ(threadSlotGet(first), nullptr); // no value of the slot's earlier life
    for (int32_t i : {s[0], s[1], s[2], s[4], first, second, third})
        threadSlotFree(i);
}

TEST_F(Slots, OutOfRangeIndexThrowsAndChangesNothing) {
    const int32_t index = Alloc();
    EXPECT_THROW(threadSlotGet(index + 1000), std::out_of_range);
    EXPECT_THROW(threadSlotGet(-1), std::out_of_range);
    EXPECT_EQ(threadSlotGet(index), nullptr);
}

TEST_F(Slots, SlotAllocatedAfterAThreadMadeItsCellsIsNullThere) {
    const int32_t early = Alloc();
    std::atomic<int> phase{0};
    int32_t late = -1;
    void* seen = Value(1);
    std::thread worker([&] {
        threadSlotGet(early) = Value(7);
        phase = 1;
        while (phase.load() != 2)
            std::this_thread::yield();
        seen = threadSlotGet(late);
        threadSlotGet(late) = Value(8);
        threadSlotReleaseCurrent();
    });
    while (phase.load() != 1)
        std::this_thread::yield();
    late = Alloc();
    phase = 2;
    worker.join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(DestroyedCount(7), 1u);
    EXPECT_EQ(DestroyedCount(8), 1u);
}

TEST_F(Slots, DeadThreadsValuesAreDestroyedOnceByAnotherThreadsFirstAccess) {
    const int32_t index = Alloc();
    std::thread([&] { threadSlotGet(index) = Value(42); }).join();
    EXPECT_EQ(DestroyedCount(42), 0u);
    // A thread's first slot access purges the threads that have ended.
    std::thread([&] { (void)threadSlotGet(index); }).join();
    EXPECT_EQ(DestroyedCount(42), 1u);
    std::thread([&] { (void)threadSlotGet(index); }).join();
    threadSlotClearAll(index);
    EXPECT_EQ(DestroyedCount(42), 1u);
}

// A destructor may use the slot table itself: destructors run without the table's locks.
int32_t g_reentrantSlot = -1;
void DestroyReentrant(void* value) {
    Destroy(value);
    threadSlotGet(g_reentrantSlot) = nullptr;
}

TEST_F(Slots, ClearAllDestroysEachValueOnceAndLeavesEveryCellNull) {
    const int32_t index = Alloc(DestroyReentrant);
    g_reentrantSlot = index;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    std::vector<void*> after(4, Value(1));
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            threadSlotGet(index) = Value(200 + t);
            ++ready;
            while (!go)
                std::this_thread::yield();
            after[static_cast<size_t>(t)] = threadSlotGet(index);
            threadSlotReleaseCurrent();
        });
    while (ready.load() != 4)
        std::this_thread::yield();
    threadSlotGet(index) = Value(300);
    threadSlotClearAll(index);
    go = true;
    for (auto& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(DestroyedCount(200 + t), 1u);
        EXPECT_EQ(after[static_cast<size_t>(t)], nullptr);
    }
    EXPECT_EQ(DestroyedCount(300), 1u);
    EXPECT_EQ(threadSlotGet(index), nullptr);
}

} // namespace
