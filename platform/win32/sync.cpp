/*
 * Builds critical sections on recursive pthread mutexes, and events as kernel objects reached
 * through handles. A section's DebugInfo owns its mutex from initialisation to deletion, and
 * entering and leaving change the owner and count only while that mutex is held. An event's signal
 * is set and reset under WaitMutex, after which waiters are notified. Named events are also found
 * through a registry with a lock of its own.
 */
#include "platform/win32/sync.h"

#include "platform/win32/kernel_object.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace platform::win32;

namespace {

struct SectionImpl {
    pthread_mutex_t mutex;
};

SectionImpl* Impl(LPCRITICAL_SECTION section) {
    auto* impl = section ? static_cast<SectionImpl*>(section->DebugInfo) : nullptr;
    if (!impl) {
        // Entering a section that was never initialised is a fault in the caller; stop loudly.
        std::fputs("critical section used before InitializeCriticalSection\n", stderr);
        std::abort();
    }
    return impl;
}

HANDLE OwnerToken(DWORD threadId) {
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(threadId));
}

// Call with the mutex held. Only the first entry records the owner; nested ones raise the count,
// so three entries need three leaves.
void TakeOwnership(LPCRITICAL_SECTION section) {
    // Only the owner writes these fields, so reading them needs no further lock.
    if (section->RecursionCount++ == 0) section->OwningThread = OwnerToken(GetCurrentThreadId());
}

class Event final : public KernelObject {
public:
    Event(bool manualReset, bool signaled) : manualReset_(manualReset), signaled_(signaled) {}
    bool Waitable() const override { return true; }
    bool Signaled() const override { return signaled_; }
    void Consume() override {
        // An auto-reset event gives up its signal here; a manual-reset one stays signaled until
        // ResetEvent.
        if (!manualReset_) signaled_ = false;
    }
    void Set(bool signaled) { signaled_ = signaled; }

private:
    const bool manualReset_;
    bool signaled_;
};

struct NamedEvents {
    std::mutex mutex;
    // Weak references, so the registry itself keeps no event alive.
    std::map<std::u16string, std::weak_ptr<Event>> byName;
};

NamedEvents& Named() {
    // Never deleted, so the registry stays usable while other static objects are destroyed at
    // exit.
    static auto* named = new NamedEvents;
    return *named;
}

HANDLE CreateEventCommon(bool manualReset, bool initialState, const std::u16string* name) {
    if (!name) return InsertHandle(std::make_shared<Event>(manualReset, initialState));
    auto& named = Named();
    std::lock_guard lock(named.mutex);
    // Must run before the slot is made: a new slot holds an empty weak pointer, which counts as
    // expired and would be erased.
    std::erase_if(named.byName, [](const auto& entry) { return entry.second.expired(); });
    auto& slot = named.byName[*name];
    if (auto existing = slot.lock()) {
        // The caller gets a handle to the existing event, and its manualReset and initialState
        // arguments are ignored.
        SetLastError(ERROR_ALREADY_EXISTS);
        return InsertHandle(std::move(existing));
    }
    auto event = std::make_shared<Event>(manualReset, initialState);
    slot = event;
    // Clears an older ERROR_ALREADY_EXISTS, which would make a new event look like an opened one.
    SetLastError(ERROR_SUCCESS);
    return InsertHandle(std::move(event));
}

BOOL SetEventState(HANDLE handle, bool signaled) {
    auto event = LookupHandleAs<Event>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        // The block releases the lock before waiters are notified. A reset notifies nobody, since
        // it cannot satisfy a wait.
        std::lock_guard lock(WaitMutex());
        event->Set(signaled);
    }
    if (signaled) NotifyWaiters();
    return TRUE;
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    auto* impl = new SectionImpl;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // The owner may enter again, which would deadlock on a normal mutex.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&impl->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    *section = CRITICAL_SECTION{};
    // Set after the assignment above, which clears every field.
    section->DebugInfo = impl;
    section->LockCount = -1;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount) {
    InitializeCriticalSection(section);
    // Recorded only; entering does not spin by it.
    section->SpinCount = spinCount;
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutex_lock(&Impl(section)->mutex);
    TakeOwnership(section);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    if (pthread_mutex_trylock(&Impl(section)->mutex) != 0) return FALSE;
    TakeOwnership(section);
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    auto* impl = Impl(section);
    // Leaving a section one does not own would corrupt it; ignore it instead.
    if (section->RecursionCount <= 0 || section->OwningThread != OwnerToken(GetCurrentThreadId())) return;
    // The owner is cleared before the unlock, because afterwards another thread may be writing
    // these fields.
    if (--section->RecursionCount == 0) section->OwningThread = nullptr;
    pthread_mutex_unlock(&impl->mutex);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    // A second deletion does nothing, as the first clears DebugInfo. No thread may still hold the
    // section or wait for it.
    if (!section || !section->DebugInfo) return;
    auto* impl = static_cast<SectionImpl*>(section->DebugInfo);
    pthread_mutex_destroy(&impl->mutex);
    delete impl;
    *section = CRITICAL_SECTION{};
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (!name) return CreateEventCommon(manualReset != FALSE, initialState != FALSE, nullptr);
    // Names are kept as UTF-16, so CreateEventA and CreateEventW find the same event by the same
    // name.
    std::u16string wide = Utf8ToUtf16(name);
    return CreateEventCommon(manualReset != FALSE, initialState != FALSE, &wide);
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    if (!name) return CreateEventCommon(manualReset != FALSE, initialState != FALSE, nullptr);
    std::u16string wide(name);
    return CreateEventCommon(manualReset != FALSE, initialState != FALSE, &wide);
}

BOOL SetEvent(HANDLE event) {
    return SetEventState(event, true);
}
BOOL ResetEvent(HANDLE event) {
    return SetEventState(event, false);
}
