// The process's table of kernel objects behind HANDLE values (files, mappings, find searches,
// registry keys, and the events and threads of the rest of the layer), so that one CloseHandle
// serves them all.
//
// An object lives while a handle or a call in progress refers to it (shared ownership). When its
// last handle is closed the table calls Close(); the destructor releases what remains. Handle
// values are multiples of 4, never 0 or INVALID_HANDLE_VALUE, and never reused within a process,
// so a stale handle fails with ERROR_INVALID_HANDLE instead of reaching a newer object.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <memory>

namespace platform::win32 {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // The last handle to the object was closed (duplicates count as handles of their own).
    virtual void Close() {}
    // Waitable objects (events, threads, processes) answer the waits of objects.h. Their state is
    // read and changed only with WaitMutex() held (kernel_object.h); whoever changes it calls
    // NotifyWaiters() afterwards. Other objects are never signalled.
    virtual bool Waitable() const { return false; }
    virtual bool Signaled() const { return false; }
    // The wait that this object satisfied takes it (an auto-reset event resets).
    virtual void Consume() {}
    // True when the state can change without a notification, so that waiters look again now and then.
    virtual bool Polled() const { return false; }
};

// Adds a handle for the object; null when object is null.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle (the pseudo-handles of the current thread and process included), or
// null (the last error is not touched).
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T> std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Drops one handle; false when the handle is not in the table.
bool RemoveHandle(HANDLE handle);
// Handles currently open, for leak checks in tests.
size_t OpenHandleCount();

} // namespace platform::win32

// Closes a handle of any kind of kernel object. FALSE with ERROR_INVALID_HANDLE for an unknown one.
BOOL CloseHandle(HANDLE handle);
