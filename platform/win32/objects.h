// Handles of kernel objects: CloseHandle, DuplicateHandle and the waits. Every kind of object
// (files, mappings, registry keys, events, threads, processes) lives in the one table of handles.h.
#pragma once

#include "platform/win32/base.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x1;
constexpr DWORD DUPLICATE_SAME_ACCESS = 0x2;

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

// The window system installs a probe that says whether the calling thread's queue holds input of a
// wake mask; MsgWaitForMultipleObjects then ends on it. Whoever posts to a queue calls NotifyWaiters.
// The probe runs with the wait lock held: it must not wait, nor call NotifyWaiters.
using MessageQueueProbe = bool (*)(DWORD wakeMask);
void SetMessageQueueProbe(MessageQueueProbe probe);

// Wakes every wait so that it looks at its objects (and the queue probe) again.
void NotifyWaiters();

} // namespace platform::win32
