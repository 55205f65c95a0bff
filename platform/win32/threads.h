// Threads, thread and process identity, thread-local slots, sleeping.
//
// Every thread of the process gets a 32-bit id the first time it asks for one (or when CreateThread
// starts it); ids are never reused. A thread's kernel object is signalled when the thread has ended,
// whichever way it was started, so that OpenThread and the waits work for foreign threads too.
#pragma once

#include "platform/win32/base.h"
#include "platform/win32/objects.h"

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;

constexpr DWORD THREAD_TERMINATE = 0x0001;
constexpr DWORD THREAD_SUSPEND_RESUME = 0x0002;
constexpr DWORD THREAD_QUERY_INFORMATION = 0x0040;
constexpr DWORD THREAD_ALL_ACCESS = 0x1FFFFF;
constexpr DWORD PROCESS_DUP_HANDLE = 0x0040;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD PROCESS_ALL_ACCESS = 0x1FFFFF;

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;

// CREATE_SUSPENDED is not offered (ERROR_INVALID_PARAMETER). A stack size of 0 takes the default;
// any other size is the least stack the thread gets.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// The C run time's form: the handle as an integer, 0 on failure.
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                         unsigned initFlag, unsigned* threadId);
[[noreturn]] void ExitThread(DWORD exitCode);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Threads cannot be killed safely here; always FALSE with ERROR_NOT_SUPPORTED.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
// A handle to a living thread of the process; null with ERROR_INVALID_PARAMETER for an ended one.
HANDLE OpenThread(DWORD desiredAccess, BOOL inheritHandle, DWORD threadId);
DWORD GetThreadId(HANDLE thread);

HANDLE GetCurrentThread();  // pseudo-handle (-2)
HANDLE GetCurrentProcess(); // pseudo-handle (-1)
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// This process, or another one that exists; its exit code is STILL_ACTIVE while it runs.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

// Real time, never the test clock: a sleep that a frozen clock ended at once would make polling
// loops spin.
void Sleep(DWORD milliseconds);
BOOL SwitchToThread();

// Thread-local slots. An index stays unique while allocated; a value set before TlsFree is not seen
// through an index handed out again later.
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
// Sets ERROR_SUCCESS, so that a stored null can be told from a failure.
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);
