/*
 * Provides locks, atomic helpers and thread handles on top of Win32. The critical section sets
 * itself up on first use and recognises that state by markers derived from its own address. The
 * spin lock and the owner lock wait by sleeping a millisecond and trying again, the owner lock
 * keeping its ticket sets under a critical section. A started thread receives its routine through
 * a heap record that passes from the starter to the new thread.
 */
#include "plugin/TviaCore/mzsync.h"

#include "platform/win32/crt.h"
#include "platform/win32/objects.h"
#include "platform/win32/threads.h"

#include <cstdlib>

namespace {

// Marker value while one thread sets the section up.
constexpr uintptr_t kSettingUp = 1;

} // namespace

// --- Critical section

bool mzCriticalSectionC::ready() const noexcept {
    // For an object at 0x1000 with a size of 0x40 the markers read 0xFC0, 0x1000 and 0x1040. The
    // middle one is loaded first with acquire, so once it matches, the other two and the
    // initialised section are visible as well.
    const auto self = reinterpret_cast<uintptr_t>(this);
    return markers_[1].load(std::memory_order_acquire) == self &&
           markers_[0].load(std::memory_order_relaxed) == self - sizeof(*this) &&
           markers_[2].load(std::memory_order_relaxed) == self + sizeof(*this);
}

void mzCriticalSectionC::setUp() {
    const auto self = reinterpret_cast<uintptr_t>(this);
    for (;;) {
        if (ready()) return;
        uintptr_t expected = 0;
        // Only one thread can change the middle marker from 0 to kSettingUp and initialise the
        // section. The value 1 is never the object's aligned address, so ready() stays false
        // meanwhile.
        if (markers_[1].compare_exchange_strong(expected, kSettingUp)) {
            InitializeCriticalSection(&section_);
            markers_[0].store(self - sizeof(*this), std::memory_order_relaxed);
            markers_[2].store(self + sizeof(*this), std::memory_order_relaxed);
            // Stored last with release: this opens the section to other threads, so whatever they
            // rely on must be written before it.
            markers_[1].store(self, std::memory_order_release);
            return;
        }
        // Another thread is setting it up: the first lock happens once.
        SwitchToThread();
    }
}

void mzCriticalSectionC::lock() {
    if (!ready()) setUp();
    EnterCriticalSection(&section_);
}

void mzCriticalSectionC::unlock() {
    // Without a completed set-up no lock can be held, and there is nothing to leave.
    if (ready()) LeaveCriticalSection(&section_);
}

mzCriticalSectionC::~mzCriticalSectionC() {
    // A section that was never locked was never initialised and must not be deleted.
    if (!ready()) return;
    DeleteCriticalSection(&section_);
    for (auto& m : markers_)
        m.store(0);
}

// --- Spin lock

void mzSpinRWLockC::lock(bool shared) {
    if (shared) {
        // The reader registers before it looks at writer_, while a writer claims writer_ before it
        // looks at readers_. Whichever order they arrive in, at least one sees the other and steps
        // back.
        readers_.fetch_add(1);
        while (writer_.load() > 0) {
            readers_.fetch_sub(1);
            Sleep(1);
            readers_.fetch_add(1);
        }
        return;
    }
    for (;;) {
        int32_t expected = 0;
        while (!writer_.compare_exchange_strong(expected, 1)) {
            // A failed exchange writes the value it found into expected. Without the reset the
            // next try would compare 1 with 1 and take a lock that another writer holds.
            expected = 0;
            Sleep(1);
        }
        if (readers_.load() <= 0) return;
        // Readers are still inside, so the claim is given up and waiting readers can enter. A
        // thread that asks for exclusive access while holding the shared lock never gets past this
        // point, since its own count keeps readers_ above 0.
        writer_.store(0);
        Sleep(1);
    }
}

void mzSpinRWLockC::unlock(bool shared) {
    // The flag must match the one given to lock(), as it decides which counter goes down.
    if (shared)
        readers_.fetch_sub(1);
    else
        writer_.fetch_sub(1);
}

// --- Atomics and identity

bool mzAtomicCompareExchange(volatile int32_t* cell, int32_t expected, int32_t desired) {
    // expected is a by-value parameter, so the value found on failure stays in this copy and the
    // caller learns only whether the exchange happened.
    return __atomic_compare_exchange_n(cell, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

bool mzAtomicCompareExchangePtr(void* volatile* cell, void* expected, void* desired) {
    return __atomic_compare_exchange_n(cell, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

int32_t mzAtomicAdd(volatile int32_t* cell, int32_t delta) {
    // Returns the value after the addition: a cell of 5 with delta -1 gives 4.
    return __atomic_add_fetch(cell, delta, __ATOMIC_SEQ_CST);
}

uint32_t mzCurrentProcessId() {
    return static_cast<uint32_t>(_getpid());
}
uint32_t mzCurrentThreadId() {
    return GetCurrentThreadId();
}

// --- Threads

namespace {

struct StartRecord {
    unsigned (*routine)(void*);
    void* argument;
};

unsigned Trampoline(void* data) {
    auto* record = static_cast<StartRecord*>(data);
    // Copied so the record can be freed before the routine runs; a routine that ends its thread
    // without returning then leaks nothing.
    const StartRecord copy = *record;
    std::free(record);
    return copy.routine(copy.argument);
}

HANDLE Duplicate(HANDLE source) {
    if (!source) return nullptr;
    HANDLE out = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), &out, THREAD_ALL_ACCESS, FALSE, 0))
        return nullptr;
    return out;
}

bool ExitCodeIsActive(HANDLE object, BOOL (*query)(HANDLE, LPDWORD)) {
    DWORD code = 0;
    // A null object or a failed query counts as not active.
    return object && query(object, &code) && code == STILL_ACTIVE;
}

} // namespace

mzThreadHandleS::mzThreadHandleS(const mzThreadHandleS& other)
    : handle(Duplicate(other.handle)), id(other.id) {}

mzThreadHandleS& mzThreadHandleS::operator=(const mzThreadHandleS& other) {
    // Closing first would destroy the very handle that a self-assignment is about to duplicate.
    if (this != &other) {
        close();
        handle = Duplicate(other.handle);
        id = other.id;
    }
    return *this;
}

bool mzThreadHandleS::start(unsigned (*routine)(void*), void* argument) {
    // A handle of a finished thread blocks a new start as well, until join() or close() clears it.
    if (handle) return false;
    auto* record = static_cast<StartRecord*>(std::calloc(1, sizeof(StartRecord)));
    if (!record) return false;
    record->routine = routine;
    record->argument = argument;
    unsigned threadId = 0;
    const uintptr_t started = _beginthreadex(nullptr, 0, Trampoline, record, 0, &threadId);
    if (!started) {
        // No thread exists to take over the record, so it is freed here; after a successful start
        // it belongs to Trampoline.
        std::free(record);
        return false;
    }
    handle = reinterpret_cast<HANDLE>(started);
    id = threadId;
    return true;
}

mzThreadHandleS mzThreadHandleS::current() {
    mzThreadHandleS record;
    // GetCurrentThread returns a pseudo handle that means whichever thread uses it. The duplicate
    // is a real handle to this thread, usable from others.
    record.handle = Duplicate(GetCurrentThread());
    record.id = GetCurrentThreadId();
    return record;
}

bool mzThreadHandleS::isRunning() const {
    return ExitCodeIsActive(handle, GetExitCodeThread);
}

bool mzThreadHandleS::isCurrent() const {
    // Windows can reuse the id of an ended thread, so a matching id counts only while the thread
    // behind the handle is running.
    return isRunning() && id == GetCurrentThreadId();
}

bool mzThreadHandleS::join(uint32_t* exitCode) {
    if (!handle) return false;
    WaitForSingleObject(handle, INFINITE);
    DWORD code = 0;
    // Read before close(), which drops the handle. A second join() then returns false, and a
    // thread must not join itself, as the wait would never end.
    GetExitCodeThread(handle, &code);
    if (exitCode) *exitCode = code;
    close();
    return true;
}

bool mzThreadHandleS::terminate() {
    if (!id || !handle) return false;
    return TerminateThread(handle, 0) != FALSE;
}

void mzThreadHandleS::close() {
    if (handle) CloseHandle(handle);
    // Cleared so that a repeated close() does nothing; id keeps its value.
    handle = nullptr;
}

bool processIsAlive(uint32_t processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_DUP_HANDLE, FALSE, processId);
    // A process that cannot be opened, for lack of access too, is reported as not alive.
    if (!process) return false;
    const bool alive = ExitCodeIsActive(process, GetExitCodeProcess);
    CloseHandle(process);
    return alive;
}

bool threadIsAlive(uint32_t threadId) {
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (!thread) return false;
    const bool alive = ExitCodeIsActive(thread, GetExitCodeThread);
    CloseHandle(thread);
    return alive;
}

// --- Two-sided owner lock

uint32_t mzOwnerLockC::acquire(std::set<uint32_t>& mine, std::set<uint32_t>& other, uint32_t ticket) {
    for (;;) {
        {
            mzCriticalSectionLockC hold(section_);
            // Holding is not counted: asking again with a held ticket returns at once, and a
            // single release ends it.
            if (mine.count(ticket)) return ticket;
            // Holders of one side coexist, and only the opposite side blocks. The ticket handed in
            // is replaced by a fresh one here, so callers must release with the returned value.
            if (other.empty()) {
                const uint32_t fresh = ++counter_;
                mine.insert(fresh);
                return fresh;
            }
            // A sole holder of the other side may hold both. With side A at {1}, acquireB(1)
            // succeeds; with {1, 2} it waits until ticket 2 is released.
            if (other.size() == 1 && *other.begin() == ticket) {
                mine.insert(ticket);
                return ticket;
            }
        }
        // The engine's wait belongs to the engine connection; a plain sleep serves until then.
        Sleep(1);
    }
}

uint32_t mzOwnerLockC::acquireA(uint32_t ticket) {
    return acquire(sideA_, sideB_, ticket);
}
uint32_t mzOwnerLockC::acquireB(uint32_t ticket) {
    return acquire(sideB_, sideA_, ticket);
}

void mzOwnerLockC::releaseA(uint32_t ticket) {
    mzCriticalSectionLockC hold(section_);
    // Erasing a ticket that is not in the set changes nothing.
    sideA_.erase(ticket);
}

void mzOwnerLockC::releaseB(uint32_t ticket) {
    mzCriticalSectionLockC hold(section_);
    sideB_.erase(ticket);
}

void mzOwnerLockC::releaseBoth(uint32_t ticket) {
    // One hold covers both removals, so no waiting thread sees the ticket gone from just one side.
    mzCriticalSectionLockC hold(section_);
    sideA_.erase(ticket);
    sideB_.erase(ticket);
}
