/*
 * Runs the Win32 thread, process and thread-local-storage calls against real POSIX threads and
 * forked children and compares exit codes, ids, last errors and wait results. Most thread tests
 * follow one path: start a routine, wait on its handle, then read its exit code, because the code
 * is STILL_ACTIVE until the routine has ended. Atomics or a mutex carry what a thread reports back
 * to the test. The tests of per-thread data count pthread key destructors, which shows when the
 * handle is signalled relative to the thread's last cleanup.
 */
#include "platform/win32/threads.h"

#include "platform/win32/sync.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

// Goes through uintptr_t because a pointer cannot be cast directly to a 32-bit DWORD where
// pointers are 64 bits wide.
DWORD ReturnParameter(LPVOID p) {
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(p));
}

TEST(Win32Thread, ExitCodeIdAndHandleSignal) {
    // Manual reset and initially unsignalled: the thread stays blocked on it until SetEvent, so
    // the STILL_ACTIVE and WAIT_TIMEOUT checks below do not depend on scheduling.
    HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Lives on the test's stack and is reached by pointer from the thread, so the INFINITE wait
    // has to come before the end of the test.
    struct Args {
        HANDLE gate;
        std::atomic<DWORD> seenId{0};
    } args{gate};
    DWORD id = 0;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* a = static_cast<Args*>(p);
            a->seenId = GetCurrentThreadId();
            WaitForSingleObject(a->gate, INFINITE);
            return 42;
        },
        &args, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(GetThreadId(thread), id);

    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    SetEvent(gate);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    // A wait does not consume a thread's signal, as it would that of an auto-reset event; the zero
    // timeout makes this a plain query of the state.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "an ended thread stays signalled";
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(args.seenId, id) << "the thread sees the id CreateThread reported";
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_TRUE(CloseHandle(thread));
    CloseHandle(gate);

    // The variable still holds the closed value. No handle is created between the close and this
    // call, so the value cannot meanwhile stand for another object.
    EXPECT_FALSE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    // A suspended start is refused outright, so the routine never runs here. The last error is
    // read straight after this call, before another call can change it.
    EXPECT_EQ(CreateThread(nullptr, 0, ReturnParameter, nullptr, CREATE_SUSPENDED, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Win32Thread, StackSizeIsHonoured) {
    std::atomic<size_t> stack{0};
    HANDLE thread = CreateThread(
        nullptr, 0x100000,
        [](LPVOID p) -> DWORD {
            pthread_attr_t attr;
            // Asks for the attributes of the running thread, so the size is what the thread really
            // got and not what was requested.
            pthread_getattr_np(pthread_self(), &attr);
            size_t size = 0;
            pthread_attr_getstacksize(&attr, &size);
            pthread_attr_destroy(&attr);
            *static_cast<std::atomic<size_t>*>(p) = size;
            // Use most of it: a stack below the request would fault here.
            volatile char big[0xC0000];
            // Touches both ends of a 768 KiB array on a stack of 1 MiB. The array is volatile so
            // that the stores are not optimised away, and their sum, 1 + 1, becomes the exit code
            // 2 checked below.
            big[0] = 1;
            big[sizeof big - 1] = 1;
            return big[0] + big[sizeof big - 1];
        },
        &stack, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 2u);
    // At least, not exactly: the thread library may round the size up.
    EXPECT_GE(stack, 0x100000u);
    CloseHandle(thread);
}

// Set by the probe's destructor on the ending thread and read by the test after the wait, hence
// atomic.
std::atomic<bool> g_unwound{false};
struct UnwindProbe {
    ~UnwindProbe() { g_unwound = true; }
};

TEST(Win32Thread, ExitThreadAndBeginThreadEx) {
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            UnwindProbe probe;
            // Does not return, which is why the lambda has no return statement. The probe above is
            // destroyed only if the call unwinds the frames it leaves.
            ExitThread(7);
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(g_unwound) << "ExitThread unwinds the thread's stack";
    CloseHandle(thread);

    unsigned id = 0;
    uintptr_t raw = _beginthreadex(
        nullptr, 0, [](void* p) -> unsigned { return *static_cast<unsigned*>(p) + 1; }, &id, 0, &id);
    ASSERT_NE(raw, 0u);
    auto handle = reinterpret_cast<HANDLE>(raw);
    WaitForSingleObject(handle, INFINITE);
    GetExitCodeThread(handle, &code);
    EXPECT_EQ(code, GetThreadId(handle) + 1) << "the routine saw the id written before it ran";
    CloseHandle(handle);
    EXPECT_FALSE(TerminateThread(GetCurrentThread(), 0));
}

// A library's per-thread data, freed by its key's destructor after the thread's routine and its
// thread-local objects (EGL keeps its per-thread state so): a thread that waited for the handle
// may end the process, whose exit handlers then free that data too.
std::atomic<int> g_freedData{0};

// Ends the threads of CreateThread and _beginthreadex, returning and by ExitThread, each after
// setting a key whose destructor takes a while; answers how many had freed their data when their
// handle was signalled.
int DataFreedBeforeTheHandleSignalled() {
    // Made once and kept for later calls; a forked child inherits it ready for use. A key's
    // destructor runs only for a thread whose value is not null, so the routines store the key's
    // own address as a convenient non-null value.
    static pthread_key_t key = [] {
        pthread_key_t k;
        pthread_key_create(&k, [](void*) {
            // Widens the gap between the routine's end and the freeing of its data: a handle
            // signalled at the routine's return would let the waiter read the counter while it is
            // still 0.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            ++g_freedData;
        });
        return k;
    }();
    int freed = 0;
    // The flag travels as the thread's parameter: null returns from the routine, non-null leaves
    // by ExitThread. Both end with code 3, and a round counts only if that code arrived.
    for (const bool byExitThread : {false, true}) {
        g_freedData = 0;
        HANDLE thread = CreateThread(
            nullptr, 0,
            [](LPVOID p) -> DWORD {
                pthread_setspecific(key, &key);
                if (p) ExitThread(3);
                return 3;
            },
            byExitThread ? &key : nullptr, 0, nullptr);
        if (!thread) return -1;
        WaitForSingleObject(thread, INFINITE);
        DWORD code = 0;
        GetExitCodeThread(thread, &code);
        if (code == 3) freed += g_freedData.load();
        CloseHandle(thread);
    }
    g_freedData = 0;
    uintptr_t raw = _beginthreadex(
        nullptr, 0,
        [](void*) -> unsigned {
            pthread_setspecific(key, &key);
            return 3;
        },
        nullptr, 0, nullptr);
    if (!raw) return -1;
    WaitForSingleObject(reinterpret_cast<HANDLE>(raw), INFINITE);
    freed += g_freedData.load();
    CloseHandle(reinterpret_cast<HANDLE>(raw));
    // One for each way of ending, so 1 + 1 + 1 = 3 when the handle waits for the data; a thread
    // that could not be started gives -1 instead.
    return freed;
}

TEST(Win32Thread, TheHandleIsSignalledOnceTheThreadsDataIsFreed) {
    EXPECT_EQ(DataFreedBeforeTheHandleSignalled(), 3);
    // The same in a child forked after threads of ours have ended here, and again in the parent.
    // (Forked only with no other thread of ours at work: a thread that holds the allocator's lock
    // at the fork leaves it held in the child.)
    const pid_t child = fork();
    // The child reports through its exit status and leaves by _exit, so it neither goes on with
    // the test run nor runs the exit handlers inherited from the parent.
    if (child == 0) _exit(DataFreedBeforeTheHandleSignalled() == 3 ? 0 : 1);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED comes first because a child killed by a signal has no exit status to read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(DataFreedBeforeTheHandleSignalled(), 3);
}

TEST(Win32Thread, IdsAreStableAndDistinctAndOpenThreadFollowsLife) {
    const DWORD mine = GetCurrentThreadId();
    EXPECT_EQ(GetCurrentThreadId(), mine);
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));

    // Starts with this thread's id, so eight more distinct ones make 9. The eight need not be
    // alive together, so the count also shows that an ended thread's id did not come back at once.
    std::set<DWORD> ids{mine};
    std::vector<std::thread> threads;
    std::mutex m;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            std::lock_guard lock(m);
            ids.insert(GetCurrentThreadId());
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(ids.size(), 9u);

    // A thread the runtime did not start can be opened while it lives and not after it ended.
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> foreignId{0};
    std::thread foreign([&] {
        foreignId = GetCurrentThreadId();
        WaitForSingleObject(release, INFINITE);
    });
    // Zero means that the thread has not reported yet; opening it before that would ask for id 0.
    while (!foreignId)
        std::this_thread::yield();
    HANDLE opened = OpenThread(THREAD_QUERY_INFORMATION, FALSE, foreignId);
    ASSERT_NE(opened, nullptr);
    DWORD code = 0;
    GetExitCodeThread(opened, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    SetEvent(release);
    // Waits before the join, so the signal has to come from the thread's own end. The limit of two
    // seconds turns a missing signal into a failure instead of a hang.
    EXPECT_EQ(WaitForSingleObject(opened, 2000), WAIT_OBJECT_0) << "the handle signals at the thread's end";
    foreign.join();
    GetExitCodeThread(opened, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(opened);
    EXPECT_EQ(OpenThread(THREAD_QUERY_INFORMATION, FALSE, foreignId), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(OpenThread(THREAD_QUERY_INFORMATION, FALSE, 3), nullptr) << "never handed out";
    CloseHandle(release);

    // The pseudo-handle duplicated with full access is a real handle to this thread.
    HANDLE self = nullptr;
    // GetCurrentThread gives a constant that means whichever thread uses it; duplicating it fixes
    // the handle to this thread.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self,
                                THREAD_ALL_ACCESS, FALSE, 0));
    EXPECT_EQ(GetThreadId(self), mine);
    GetExitCodeThread(self, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    // The timeout must stay 0: a thread waiting for its own end without limit would never return.
    EXPECT_EQ(WaitForSingleObject(self, 0), WAIT_TIMEOUT);
    CloseHandle(self);
}

TEST(Win32Process, OpenProcessAndExitCode) {
    HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_DUP_HANDLE, FALSE, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(self, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    ASSERT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    CloseHandle(self);

    // A child that has ended and been reaped cannot be opened any more.
    pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    // Until it is reaped, an ended child still occupies its process id, so the open below must
    // come after this call.
    waitpid(child, &status, 0);
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(child)), nullptr);
}

TEST(Win32Tls, SlotsArePerThreadAndFreedIndicesAreRefused) {
    const DWORD a = TlsAlloc(), b = TlsAlloc();
    ASSERT_NE(a, TLS_OUT_OF_INDEXES);
    ASSERT_NE(b, TLS_OUT_OF_INDEXES);
    EXPECT_NE(a, b);

    int mine = 1, theirs = 2;
    ASSERT_TRUE(TlsSetValue(a, &mine));
    // Plants an error first, so that ERROR_SUCCESS afterwards can only come from TlsGetValue
    // clearing it.
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(TlsGetValue(b), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "a stored null is told from a failure";

    std::thread([&] {
        EXPECT_EQ(TlsGetValue(a), nullptr) << "another thread starts empty";
        TlsSetValue(a, &theirs);
        EXPECT_EQ(TlsGetValue(a), &theirs);
    }).join();
    // The other thread has stored its own pointer in the same slot and ended by now; this thread's
    // value must be untouched.
    EXPECT_EQ(TlsGetValue(a), &mine);

    ASSERT_TRUE(TlsFree(a));
    EXPECT_FALSE(TlsFree(a));
    EXPECT_EQ(TlsGetValue(a), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(TlsSetValue(a, &mine));
    // An index handed out again does not show the old value.
    const DWORD again = TlsAlloc();
    // Matters when the new index equals the freed one, under which this thread had stored a
    // pointer; with another index the check holds as well.
    EXPECT_EQ(TlsGetValue(again), nullptr);
    TlsFree(again);
    TlsFree(b);
    EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, nullptr));
}

TEST(Win32Thread, SleepAndSwitch) {
    const auto start = std::chrono::steady_clock::now();
    Sleep(20);
    // One millisecond less than requested leaves room for rounding between the two clocks.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));
    Sleep(0);
    SwitchToThread();
}

} // namespace
