#include "platform/win32/objects.h"

#include "platform/win32/kernel_object.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <unordered_map>
#include <vector>

namespace platform::win32 {
namespace {

std::condition_variable& WaitCondition() {
    static auto* condition = new std::condition_variable;
    return *condition;
}

std::atomic<MessageQueueProbe> g_queueProbe{nullptr};

// Polled objects are looked at again this often while a wait blocks.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

using Clock = std::chrono::steady_clock;

// The wait itself. objects holds no null entry; extra (may be null) ends the wait with index count.
DWORD WaitOn(const std::vector<std::shared_ptr<KernelObject>>& objects, bool waitAll, DWORD milliseconds,
             MessageQueueProbe probe, DWORD wakeMask) {
    const bool infinite = milliseconds == INFINITE;
    const auto deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : milliseconds);
    const bool polled =
        std::any_of(objects.begin(), objects.end(), [](const auto& o) { return o->Polled(); });
    const auto count = static_cast<DWORD>(objects.size());

    std::unique_lock lock(WaitMutex());
    for (;;) {
        if (waitAll && count > 0) {
            if (std::all_of(objects.begin(), objects.end(), [](const auto& o) { return o->Signaled(); })) {
                for (const auto& o : objects)
                    o->Consume();
                return WAIT_OBJECT_0;
            }
        } else {
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->Signaled()) {
                    objects[i]->Consume();
                    return WAIT_OBJECT_0 + i;
                }
            }
        }
        if (probe && probe(wakeMask)) return WAIT_OBJECT_0 + count;
        if (!infinite && Clock::now() >= deadline) return WAIT_TIMEOUT;
        // Probes and polled objects change without telling us: look again after a while.
        const bool slice = polled || probe;
        if (infinite) {
            if (slice)
                WaitCondition().wait_for(lock, kPollInterval);
            else
                WaitCondition().wait(lock);
        } else {
            auto until = deadline;
            if (slice) until = std::min(until, Clock::now() + kPollInterval);
            WaitCondition().wait_until(lock, until);
        }
    }
}

// Collects the objects of a handle list; false (with the last error set) when one is not waitable.
bool Collect(DWORD count, const HANDLE* handles, bool waitAll,
             std::vector<std::shared_ptr<KernelObject>>* out) {
    if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    out->reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto object = LookupHandle(handles[i]);
        if (!object || !object->Waitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // Waiting for all of a list that names one object twice is refused, as on Windows.
        if (waitAll && std::find(out->begin(), out->end(), object) != out->end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        out->push_back(std::move(object));
    }
    return true;
}

} // namespace

std::mutex& WaitMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

void NotifyWaiters() {
    // Taking the lock orders the notification after any state change made before it.
    { std::lock_guard lock(WaitMutex()); }
    WaitCondition().notify_all();
}

void NotifyWaitersHeld() {
    WaitCondition().notify_all();
}

void SetMessageQueueProbe(MessageQueueProbe probe) {
    g_queueProbe = probe;
}

} // namespace platform::win32

using namespace platform::win32;

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options) {
    // Only this process exists for handles: both process handles must name it.
    auto self = CurrentProcessObject();
    if (LookupHandle(sourceProcess) != self || LookupHandle(targetProcess) != self) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (auto object = LookupHandle(source)) {
        *target = InsertHandle(std::move(object));
    } else {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (options & DUPLICATE_CLOSE_SOURCE) CloseHandle(source);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
    if (count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<KernelObject>> list;
    if (!Collect(count, objects, waitAll != FALSE, &list)) return WAIT_FAILED;
    return WaitOn(list, waitAll != FALSE, milliseconds, nullptr, 0);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
    std::vector<std::shared_ptr<KernelObject>> list;
    if (!Collect(count, objects, waitAll != FALSE, &list)) return WAIT_FAILED;
    return WaitOn(list, waitAll != FALSE, milliseconds, g_queueProbe.load(), wakeMask);
}
