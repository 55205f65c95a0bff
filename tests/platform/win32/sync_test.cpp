/*
 * Runs the Win32 synchronisation calls against real threads: critical sections, events, waits on
 * one or several objects, message waits, shared handles and interlocked operations. Where a test
 * must act while another thread is inside a wait, the waiting side's block count is sampled first,
 * and WaitUntilBlocked then takes that sample and the kernel thread id before the releasing call
 * is made. Calls with a zero timeout serve as polls that show whether an object is signalled and,
 * for auto-reset events, also consume the signal. The message queue is replaced by a probe
 * function and a global flag, both put back when their test ends.
 */
#include "platform/win32/sync.h"

#include "platform/win32/files.h"
#include "platform/win32/threads.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Follows the recursion count from 2 through 1 to 0 while a second thread first tries the section
// and then blocks on it. Ownership may pass on only at the second Leave.
TEST(Win32CriticalSection, OwnerReentersWhileAnotherThreadWaits) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs); // recursion must not deadlock
    EXPECT_EQ(cs.RecursionCount, 2);
    EXPECT_EQ(cs.OwningThread, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(GetCurrentThreadId())));

    // tryResult starts as TRUE, so the later EXPECT_FALSE can pass only if the call in the other
    // thread stored its own result.
    std::atomic<bool> triedWhileHeld{false}, entered{false};
    std::atomic<BOOL> tryResult{TRUE};
    std::atomic<int> otherId{0};
    std::atomic<uint64_t> blockedBefore{0};
    std::thread other([&] {
        // The count is sampled before the id and triedWhileHeld are stored. The main thread spins
        // on triedWhileHeld, so it reads both values only after they are set, and the sample
        // predates the blocking Enter.
        blockedBefore = wq5test::TimesBlocked(wq5test::KernelThreadId());
        otherId = wq5test::KernelThreadId();
        tryResult = TryEnterCriticalSection(&cs);
        triedWhileHeld = true;
        EnterCriticalSection(&cs);
        entered = true;
        LeaveCriticalSection(&cs);
    });
    while (!triedWhileHeld)
        std::this_thread::yield();
    EXPECT_FALSE(tryResult);
    // The other thread waits in Enter before the first Leave, so a Leave that let it in would.
    EXPECT_TRUE(wq5test::WaitUntilBlocked(otherId, blockedBefore));
    // Takes the count from 2 to 1. The owner field must still name this thread, since one Enter is
    // still open.
    LeaveCriticalSection(&cs);
    EXPECT_EQ(cs.RecursionCount, 1);
    EXPECT_EQ(cs.OwningThread, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(GetCurrentThreadId())));
    std::this_thread::sleep_for(20ms); // a window for a wrong wake-up to show, not a wait for one
    EXPECT_FALSE(entered) << "one Leave of two Enters must keep the section";
    LeaveCriticalSection(&cs);
    other.join();
    EXPECT_TRUE(entered);
    // The join comes first, so the other thread's own Leave has finished and the fields show a
    // section that nobody holds.
    EXPECT_EQ(cs.RecursionCount, 0);
    EXPECT_EQ(cs.OwningThread, nullptr);

    // A Leave by a thread that does not own it changes nothing.
    EnterCriticalSection(&cs);
    // The temporary thread is joined at once, so its Leave has ended before the count is read. The
    // count must stay at 1, and the real owner can still leave normally.
    std::thread([&] { LeaveCriticalSection(&cs); }).join();
    EXPECT_EQ(cs.RecursionCount, 1);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
    DeleteCriticalSection(&cs); // a second delete is harmless
}

TEST(Win32CriticalSection, SpinCountFormSucceedsAndProtectsACounter) {
    CRITICAL_SECTION cs;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
    EXPECT_EQ(cs.SpinCount, 4000u);
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&cs);
                // A plain long, neither atomic nor volatile, so the section alone keeps increments
                // from being lost. 8 threads times 10000 rounds must give exactly 80000.
                ++counter;
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
    DeleteCriticalSection(&cs);
}

TEST(Win32Event, AutoResetReleasesOneWaitManualResetStays) {
    // The second argument selects manual reset and the third the initial state. The auto-reset
    // event therefore starts unsignalled and the manual-reset one starts signalled.
    HANDLE autoEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE manualEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(autoEvent, nullptr);
    ASSERT_NE(manualEvent, nullptr);

    // A timeout of 0 returns at once, so these lines read the state without blocking. A successful
    // poll of the auto-reset event also clears it, which is why the order of the three waits
    // matters.
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(autoEvent));
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT) << "the first wait resets it";

    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0) << "manual reset stays signalled";
    ASSERT_TRUE(ResetEvent(manualEvent));
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);

    // A set auto-reset event wakes exactly one of two waiters.
    // Both wait before the event is set: each thread blocks once it is in its wait.
    std::atomic<int> woken{0};
    // 0 means the thread has not published its id yet. The main thread spins on this before it
    // uses the matching entry in before.
    std::atomic<int> ids[2] = {0, 0};
    std::atomic<uint64_t> before[2] = {0, 0};
    // The block count is stored before the id, because a non-zero id tells the main thread that
    // both are ready. The 500 ms limit lets the waiter that gets no signal time out, so that both
    // joins return and woken ends at 1.
    auto waiter = [&](int i) {
        before[i] = wq5test::TimesBlocked(wq5test::KernelThreadId());
        ids[i] = wq5test::KernelThreadId();
        if (WaitForSingleObject(autoEvent, 500) == WAIT_OBJECT_0) ++woken;
    };
    std::thread a(waiter, 0), b(waiter, 1);
    for (int i = 0; i < 2; ++i) {
        while (ids[i] == 0)
            std::this_thread::yield();
        EXPECT_TRUE(wq5test::WaitUntilBlocked(ids[i], before[i]));
    }
    SetEvent(autoEvent);
    a.join();
    b.join();
    EXPECT_EQ(woken, 1);

    // A manual-reset event set from another thread ends an infinite wait.
    const int self = wq5test::KernelThreadId();
    // Sampled before the setter starts and before this thread waits. The event was reset above, so
    // the infinite wait has to block until the setter signals it.
    const uint64_t selfBefore = wq5test::TimesBlocked(self);
    std::thread setter([&] {
        wq5test::WaitUntilBlocked(self, selfBefore); // in the wait below
        SetEvent(manualEvent);
    });
    EXPECT_EQ(WaitForSingleObject(manualEvent, INFINITE), WAIT_OBJECT_0);
    setter.join();

    EXPECT_TRUE(CloseHandle(autoEvent));
    EXPECT_TRUE(CloseHandle(manualEvent));
    // This test opens no handle between the close and this call, so it does not itself cause the
    // old value to be handed out again.
    EXPECT_FALSE(SetEvent(autoEvent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The wide and the narrow creation call must reach the same object when the names match, and the
// settings of the first creation win.
TEST(Win32Event, NamedEventIsSharedByName) {
    HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"wq5.test.event");
    // Creation reports through the last error whether the name was new, even though it succeeds
    // either way. The value has to be read before another call can change it.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateEventA(nullptr, FALSE, FALSE, "wq5.test.event");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    ASSERT_NE(first, second);
    // Set through one handle and waited for through the other, which shows that two different
    // handle values refer to one event.
    SetEvent(second);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    // The second creation asked for auto-reset. Had that taken effect, the first wait would have
    // cleared the signal and this one would time out.
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0) << "the first creation's manual reset holds";
    CloseHandle(first);
    CloseHandle(second);
    // With every handle closed the name is free again.
    HANDLE third = CreateEventA(nullptr, FALSE, FALSE, "wq5.test.event");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // The old event was left signalled, so a timeout here shows that the name now belongs to a new
    // object and not to the earlier one.
    EXPECT_EQ(WaitForSingleObject(third, 0), WAIT_TIMEOUT);
    CloseHandle(third);
}

TEST(Win32Wait, MultipleObjectsAnyAllAndTimeout) {
    HANDLE e[3];
    for (auto& h : e)
        h = CreateEventA(nullptr, FALSE, FALSE, nullptr);

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 50), WAIT_TIMEOUT);
    // The bound is 5 ms below the requested 50 ms, so a wake-up that comes slightly early does not
    // fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 45ms);

    // Index 2 is set before index 1, so a wait that served events in the order they were set would
    // return 2 and fail the next check.
    SetEvent(e[2]);
    SetEvent(e[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 1) << "the lowest signalled index wins";
    // The first wait reset only e[1], the one it reported. e[2] kept its signal and is returned
    // now.
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 2);

    // Wait-all takes nothing until every object is signalled, then all of them at once.
    SetEvent(e[0]);
    SetEvent(e[1]);
    // e[2] was consumed above, so two of three are signalled and the wait-all has to time out.
    EXPECT_EQ(WaitForMultipleObjects(3, e, TRUE, 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(e[0], 0), WAIT_OBJECT_0) << "a timed-out wait-all consumed nothing";
    // The check above took the signal of e[0], so it is set again. e[1] is still signalled from
    // before, which leaves e[2] as the one missing.
    SetEvent(e[0]);
    const int self = wq5test::KernelThreadId();
    const uint64_t selfBefore = wq5test::TimesBlocked(self);
    std::thread late([&] {
        wq5test::WaitUntilBlocked(self, selfBefore); // in the wait-all below, holding two of three
        SetEvent(e[2]);
    });
    EXPECT_EQ(WaitForMultipleObjects(3, e, TRUE, 2000), WAIT_OBJECT_0);
    late.join();
    // The successful wait-all must have reset the three auto-reset events together.
    for (auto h : e)
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);

    // Refusals.
    HANDLE twice[2] = {e[0], e[0]};
    // The same handle twice is refused for a wait-all, although the handle itself is valid.
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(0, e, FALSE, 0), WAIT_FAILED);
    // The array holds three handles, so the count has to be refused before the entries are read.
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, e, FALSE, 0), WAIT_FAILED);
    HANDLE bogus[2] = {e[0], reinterpret_cast<HANDLE>(0x1234)};
    // One invalid entry fails the whole call, even with a valid handle beside it.
    EXPECT_EQ(WaitForMultipleObjects(2, bogus, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    for (auto h : e)
        CloseHandle(h);
}

// Written by the posting thread and read through the probe during a message wait, hence atomic.
std::atomic<bool> g_queueHasInput{false};
// Reports input only if the caller's mask asks for posted messages. QS_ALLINPUT contains that bit
// and QS_KEY does not.
bool ProbeQueue(DWORD mask) {
    return (mask & QS_POSTMESSAGE) && g_queueHasInput;
}

TEST(Win32Wait, MessageWaitEndsOnObjectOrQueueInput) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 10, QS_ALLINPUT), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    // With the event unsignalled, only queue input can end the next wait before its timeout.
    ResetEvent(event);

    platform::win32::SetMessageQueueProbe(ProbeQueue);
    const int self = wq5test::KernelThreadId();
    const uint64_t selfBefore = wq5test::TimesBlocked(self);
    std::thread poster([&] {
        wq5test::WaitUntilBlocked(self, selfBefore); // in the message wait below
        // The flag is set before the waiters are notified. In the opposite order a woken waiter
        // could probe, find no input and go back to sleep.
        g_queueHasInput = true;
        platform::win32::NotifyWaiters();
    });
    // Queue input is reported as the index after the last handle: with one handle, WAIT_OBJECT_0 +
    // 1.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 2000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    poster.join();
    // The flag is still true here, so the mask alone makes this time out. A count of zero with a
    // null array is accepted in a message wait, unlike in WaitForMultipleObjects.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_KEY), WAIT_TIMEOUT)
        << "mask without posted input";
    platform::win32::SetMessageQueueProbe(nullptr);
    g_queueHasInput = false;
    CloseHandle(event);
}

TEST(Win32Handles, CloseAndDuplicateEventsAndFiles) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE copy = nullptr;
    // DUPLICATE_CLOSE_SOURCE closes the source within the same call, so from here on only copy
    // refers to the event.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
    EXPECT_NE(copy, event);
    EXPECT_FALSE(CloseHandle(event)) << "closed by DUPLICATE_CLOSE_SOURCE";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(SetEvent(copy));
    EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(copy));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_TRUE(CloseHandle(GetCurrentThread())) << "closing a pseudo-handle does nothing";

    // Files share the table: they duplicate and close like events, but are never waited for.
    wq5test::TempDir dir;
    std::string path = (dir.path() / "f.bin").string();
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE fileCopy = nullptr;
    // Without DUPLICATE_CLOSE_SOURCE the source stays open, and the two handles have to be closed
    // one by one.
    EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &fileCopy, 0, FALSE, 0));
    EXPECT_NE(fileCopy, file);
    EXPECT_EQ(WaitForSingleObject(file, 0), WAIT_FAILED) << "files are not waitable";
    EXPECT_TRUE(CloseHandle(file));
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(fileCopy, "x", 1, &written, nullptr)) << "the duplicate keeps the file open";
    EXPECT_TRUE(CloseHandle(fileCopy));
    EXPECT_FALSE(CloseHandle(fileCopy));
}

TEST(Win32Interlocked, CountersFromEightThreadsAndReturnValues) {
    volatile LONG counter = 0, total = 0, exchanged = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Per thread, 10000 increments and 5000 decrements (the odd values of i) leave 5000,
            // so eight threads give 40000. Adding 3 each round gives 8 * 10000 * 3 = 240000.
            for (int i = 0; i < 10000; ++i) {
                InterlockedIncrement(&counter);
                InterlockedExchangeAdd(&total, 3);
                if (i % 2) InterlockedDecrement(&counter);
                // A compare-exchange loop as the system's spin locks write it.
                LONG seen;
                // The swap happens only if the value still equals seen. When another thread got in
                // between, the call returns something else and the loop reads again, so each round
                // adds exactly one.
                do
                    seen = exchanged;
                while (InterlockedCompareExchange(&exchanged, seen + 1, seen) != seen);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
    EXPECT_EQ(total, 240000);
    EXPECT_EQ(exchanged, 80000);

    // The value runs 5, 6, 5, 9, 5, stays 5 after the failed compare, and ends at 1. Increment and
    // decrement return the new value, the other calls the old one.
    volatile LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6) << "increment returns the new value";
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5) << "exchange returns the old value";
    EXPECT_EQ(InterlockedExchangeAdd(&v, -4), 9);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 5) << "no swap when the comparand differs";
    EXPECT_EQ(v, 5);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 5), 5);
    EXPECT_EQ(v, 1);

    int a = 0, b = 0;
    PVOID volatile slot = &a;
    EXPECT_EQ(InterlockedExchangePointer(&slot, &b), &a);
    // The slot holds &b by now, so comparing with &a changes nothing and returns &b. The second
    // attempt matches and stores null.
    EXPECT_EQ(InterlockedCompareExchangePointer(&slot, nullptr, &a), &b);
    EXPECT_EQ(slot, &b);
    EXPECT_EQ(InterlockedCompareExchangePointer(&slot, nullptr, &b), &b);
    EXPECT_EQ(slot, nullptr);
}

} // namespace
