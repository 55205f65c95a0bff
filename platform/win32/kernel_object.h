// The kernel objects behind the handles of objects.h, for the files that implement object kinds.
#pragma once

#include "platform/win32/objects.h"

#include <memory>
#include <mutex>

namespace platform::win32 {

// A waitable object. Its state is read and changed only with WaitMutex() held; whoever changes it
// calls NotifyWaiters() afterwards.
class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual bool Signaled() const = 0;
    // The wait that this object satisfied takes it (an auto-reset event resets).
    virtual void Consume() {}
    // True when the state can change without a notification, so that waiters look again now and then.
    virtual bool Polled() const { return false; }
};

std::mutex& WaitMutex();

// A new handle for the object; never null.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// The object a handle names (pseudo-handles of the current thread and process included), or null.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Resolve the pseudo-handles (implemented by the thread half).
std::shared_ptr<KernelObject> CurrentThreadObject();
std::shared_ptr<KernelObject> CurrentProcessObject();

}  // namespace platform::win32
