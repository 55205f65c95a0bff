// Kernel objects of the runtime half (events, threads, processes) and the handle table that names
// them. CloseHandle, DuplicateHandle and the wait functions live here; handles of other kinds (files,
// mappings) are passed on to the operations that their owner installs with SetForeignHandleOps.
#pragma once

#include "platform/win32/base.h"

#include <condition_variable>
#include <memory>
#include <mutex>

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x1;
constexpr DWORD DUPLICATE_SAME_ACCESS = 0x2;
constexpr DWORD SYNCHRONIZE = 0x00100000;

// Wake masks of MsgWaitForMultipleObjects.
constexpr DWORD QS_KEY = 0x0001;
constexpr DWORD QS_MOUSEMOVE = 0x0002;
constexpr DWORD QS_MOUSEBUTTON = 0x0004;
constexpr DWORD QS_POSTMESSAGE = 0x0008;
constexpr DWORD QS_TIMER = 0x0010;
constexpr DWORD QS_PAINT = 0x0020;
constexpr DWORD QS_SENDMESSAGE = 0x0040;
constexpr DWORD QS_HOTKEY = 0x0080;
constexpr DWORD QS_RAWINPUT = 0x0400;
constexpr DWORD QS_ALLINPUT = 0x04FF;

BOOL CloseHandle(HANDLE object);
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options);
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);
// Waits like WaitForMultipleObjects; WAIT_OBJECT_0 + count when the message queue reports input
// of the wake mask (see SetMessageQueueProbe).
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);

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
void NotifyWaiters();

// A new handle for the object; never null.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// The object a handle names (pseudo-handles of the current thread and process included), or null.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Operations for handles that this table does not know; the file half installs its own.
struct ForeignHandleOps {
    BOOL (*close)(HANDLE handle) = nullptr;
    // A second handle for the same open object; FALSE when the handle is not of that kind.
    BOOL (*duplicate)(HANDLE handle, HANDLE* copy) = nullptr;
};
void SetForeignHandleOps(const ForeignHandleOps& ops);

// The window system installs a probe that says whether the calling thread's queue holds input of a
// wake mask; MsgWaitForMultipleObjects then ends on it. Whoever posts to a queue calls NotifyWaiters.
// The probe runs with WaitMutex() held: it must not wait, nor call NotifyWaiters.
using MessageQueueProbe = bool (*)(DWORD wakeMask);
void SetMessageQueueProbe(MessageQueueProbe probe);

// Resolves the pseudo-handles (implemented by the thread half).
std::shared_ptr<KernelObject> CurrentThreadObject();
std::shared_ptr<KernelObject> CurrentProcessObject();

}  // namespace platform::win32
