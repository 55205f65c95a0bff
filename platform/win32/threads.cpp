#include "platform/win32/threads.h"

#include "platform/win32/kernel_object.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::win32 {
namespace {

class ThreadObject final : public KernelObject {
public:
    explicit ThreadObject(DWORD id) : id(id) {}
    bool Waitable() const override { return true; }
    bool Signaled() const override { return ended; }

    const DWORD id;
    // Guarded by WaitMutex().
    bool ended = false;
    bool exitCodeSet = false;
    DWORD exitCode = STILL_ACTIVE;
};

class ProcessObject final : public KernelObject {
public:
    explicit ProcessObject(pid_t pid, bool self) : pid(pid), self(self) {}
    bool Waitable() const override { return true; }
    bool Signaled() const override { return !self && !Exists(); }
    bool Polled() const override { return !self; }
    bool Exists() const { return self || kill(pid, 0) == 0 || errno == EPERM; }

    const pid_t pid;
    const bool self;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<DWORD, std::weak_ptr<ThreadObject>> living;
    // Multiples of four, as Windows hands them out; never reused.
    std::atomic<DWORD> next{4};
};

Registry& Threads() {
    static auto* registry = new Registry;
    return *registry;
}

DWORD NextThreadId() {
    return Threads().next.fetch_add(4);
}

// Everything, the last reference included, is done before the wait lock is let go: a waiter that
// sees the thread ended may fork at once, and no lock of ours may be held in the child.
void MarkEnded(std::shared_ptr<ThreadObject> object) {
    {
        auto& registry = Threads();
        std::lock_guard lock(registry.mutex);
        registry.living.erase(object->id);
    }
    std::lock_guard lock(WaitMutex());
    if (!object->exitCodeSet) object->exitCode = 0;
    object->ended = true;
    NotifyWaitersHeld();
    object.reset();
}

// A thread started by CreateThread is marked ended only once it has wholly gone, after the
// thread-specific data of every library has been freed (EGL keeps its per-thread state there): a
// thread that waited for it may go on to end the process, and the libraries' exit handlers must not
// meet a thread still freeing its own. The thread hands itself over at its end; this one thread
// joins it and then marks it ended. It is started again in a child after fork.
class Reaper {
public:
    static Reaper& Instance() {
        static auto* reaper = new Reaper;
        return *reaper;
    }

    // False when no reaper can run; the caller then marks the thread ended itself.
    bool Hand(pthread_t thread, std::shared_ptr<ThreadObject> object) {
        std::lock_guard lock(mutex_);
        if (runningIn_ != getpid()) {
            pthread_t reaper;
            if (pthread_create(&reaper, nullptr, &Reaper::Main, this) != 0) return false;
            pthread_detach(reaper);
            runningIn_ = getpid();
        }
        queue_.emplace_back(thread, std::move(object));
        wake_->notify_one();
        return true;
    }

private:
    Reaper() {
        pthread_atfork([] { Instance().mutex_.lock(); }, [] { Instance().mutex_.unlock(); },
                       [] {
                           // The threads handed over are the parent's, and so is the reaper
                           // the condition may still count as waiting: neither is here.
                           Reaper& self = Instance();
                           self.queue_.clear();
                           self.wake_ = new std::condition_variable;
                           self.mutex_.unlock();
                       });
    }

    static void* Main(void* raw) {
        auto* self = static_cast<Reaper*>(raw);
        for (;;) {
            std::pair<pthread_t, std::shared_ptr<ThreadObject>> next;
            {
                std::unique_lock lock(self->mutex_);
                self->wake_->wait(lock, [self] { return !self->queue_.empty(); });
                next = std::move(self->queue_.front());
                self->queue_.erase(self->queue_.begin());
            }
            pthread_join(next.first, nullptr);
            MarkEnded(std::move(next.second));
        }
    }

    std::mutex mutex_;
    std::condition_variable* wake_ = new std::condition_variable; // never freed, see the fork
    std::vector<std::pair<pthread_t, std::shared_ptr<ThreadObject>>> queue_;
    pid_t runningIn_ = 0;
};

// Marks the thread's object ended when the thread's thread-local objects are destroyed, which is
// near the last thing a thread does, however it was started and however it ends; a thread of
// CreateThread's is handed to the reaper instead.
struct ExitNotifier {
    std::shared_ptr<ThreadObject> object;
    ~ExitNotifier();
};

thread_local DWORD t_id = 0;
thread_local bool t_notifierGone = false;
thread_local bool t_joinable = false;
thread_local ExitNotifier t_notifier;

ExitNotifier::~ExitNotifier() {
    t_notifierGone = true;
    if (!object) return;
    if (t_joinable) {
        if (Reaper::Instance().Hand(pthread_self(), object)) return;
        pthread_detach(pthread_self());
    }
    MarkEnded(std::move(object));
}

void Register(std::shared_ptr<ThreadObject> object) {
    t_id = object->id;
    {
        auto& registry = Threads();
        std::lock_guard lock(registry.mutex);
        registry.living[object->id] = object;
    }
    t_notifier.object = std::move(object);
}

void EnsureRegistered() {
    if (t_id != 0) return;
    DWORD id = NextThreadId();
    if (t_notifierGone) {
        t_id = id; // asked for during the thread's own teardown: an id, but no object any more
        return;
    }
    Register(std::make_shared<ThreadObject>(id));
}

struct StartRecord {
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
    std::shared_ptr<ThreadObject> object;
};

void* Trampoline(void* raw) {
    auto* record = static_cast<StartRecord*>(raw);
    auto start = record->start;
    auto parameter = record->parameter;
    auto object = record->object;
    t_joinable = true;
    Register(record->object);
    delete record;
    DWORD code = start(parameter);
    {
        std::lock_guard lock(WaitMutex());
        object->exitCode = code;
        object->exitCodeSet = true;
    }
    return nullptr;
}

size_t StackSizeFor(SIZE_T requested) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t size = std::max<size_t>(requested, PTHREAD_STACK_MIN);
    return (size + page - 1) / page * page;
}

// Thread-local slots are pthread keys; this bitmap says which are allocated, so that a stale or
// invented index is refused without undefined behaviour.
constexpr DWORD kSlotLimit = 1024;
std::atomic<uint64_t> g_slots[kSlotLimit / 64];

bool SlotAllocated(DWORD index) {
    return index < kSlotLimit && (g_slots[index / 64].load() >> (index % 64) & 1u) != 0;
}

} // namespace

std::shared_ptr<KernelObject> CurrentThreadObject() {
    EnsureRegistered();
    if (!t_notifierGone && t_notifier.object) return t_notifier.object;
    return std::make_shared<ThreadObject>(t_id);
}

std::shared_ptr<KernelObject> CurrentProcessObject() {
    static auto* self = new std::shared_ptr<KernelObject>(std::make_shared<ProcessObject>(getpid(), true));
    return *self;
}

} // namespace platform::win32

using namespace platform::win32;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
    if (!start || (creationFlags & ~STACK_SIZE_PARAM_IS_A_RESERVATION) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Reaper::Instance(); // made before any thread of ours can end, or a fork come between
    auto object = std::make_shared<ThreadObject>(NextThreadId());
    HANDLE handle = InsertHandle(object);
    {
        auto& registry = Threads();
        std::lock_guard lock(registry.mutex);
        registry.living[object->id] = object;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr); // joinable: the reaper joins it
    if (stackSize != 0) pthread_attr_setstacksize(&attr, StackSizeFor(stackSize));
    // The id is out before the thread starts: a routine handed the id's address may read it at once.
    if (threadId) *threadId = object->id;
    auto* record = new StartRecord{start, parameter, object};
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, Trampoline, record);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete record;
        {
            auto& registry = Threads();
            std::lock_guard lock(registry.mutex);
            registry.living.erase(object->id);
        }
        CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return handle;
}

uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned (*start)(void*), void* argument,
                         unsigned initFlag, unsigned* threadId) {
    if (!start || initFlag != 0) {
        errno = EINVAL;
        return 0;
    }
    // CreateThread writes the id before the thread starts, so it goes straight to the caller.
    static_assert(std::is_same_v<unsigned, DWORD>);
    HANDLE handle = CreateThread(nullptr, stackSize, start, argument, 0, threadId);
    if (!handle) {
        errno = EAGAIN;
        return 0;
    }
    return reinterpret_cast<uintptr_t>(handle);
}

void ExitThread(DWORD exitCode) {
    if (auto object = std::static_pointer_cast<ThreadObject>(CurrentThreadObject())) {
        std::lock_guard lock(WaitMutex());
        object->exitCode = exitCode;
        object->exitCodeSet = true;
    }
    pthread_exit(nullptr); // unwinds the stack, then the thread-local objects go
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    auto object = LookupHandleAs<ThreadObject>(thread);
    if (!object || !exitCode) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(WaitMutex());
    *exitCode = object->ended ? object->exitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL TerminateThread(HANDLE, DWORD) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

HANDLE OpenThread(DWORD, BOOL, DWORD threadId) {
    std::shared_ptr<ThreadObject> object;
    {
        auto& registry = Threads();
        std::lock_guard lock(registry.mutex);
        auto it = registry.living.find(threadId);
        if (it != registry.living.end()) object = it->second.lock();
    }
    if (object) {
        std::lock_guard lock(WaitMutex());
        if (object->ended) object.reset();
    }
    if (!object) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return InsertHandle(std::move(object));
}

DWORD GetThreadId(HANDLE thread) {
    auto object = LookupHandleAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return object->id;
}

HANDLE GetCurrentThread() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}
HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

DWORD GetCurrentThreadId() {
    EnsureRegistered();
    return t_id;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    if (processId == static_cast<DWORD>(getpid())) return InsertHandle(CurrentProcessObject());
    auto object = std::make_shared<ProcessObject>(static_cast<pid_t>(processId), false);
    if (processId == 0 || processId > static_cast<DWORD>(INT_MAX) || !object->Exists()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return InsertHandle(std::move(object));
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    auto object = LookupHandleAs<ProcessObject>(process);
    if (!object || !exitCode) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The exit code of a process that is not our child cannot be known; an ended one reads 0.
    *exitCode = object->Exists() ? STILL_ACTIVE : 0;
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            pause();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

BOOL SwitchToThread() {
    return sched_yield() == 0 ? TRUE : FALSE;
}

DWORD TlsAlloc() {
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) != 0) return TLS_OUT_OF_INDEXES;
    if (key >= kSlotLimit) {
        pthread_key_delete(key);
        return TLS_OUT_OF_INDEXES;
    }
    g_slots[key / 64].fetch_or(uint64_t{1} << (key % 64));
    return static_cast<DWORD>(key);
}

BOOL TlsFree(DWORD index) {
    if (!SlotAllocated(index)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    g_slots[index / 64].fetch_and(~(uint64_t{1} << (index % 64)));
    pthread_key_delete(static_cast<pthread_key_t>(index));
    return TRUE;
}

LPVOID TlsGetValue(DWORD index) {
    if (!SlotAllocated(index)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return pthread_getspecific(static_cast<pthread_key_t>(index));
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
    if (!SlotAllocated(index) || pthread_setspecific(static_cast<pthread_key_t>(index), value) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
