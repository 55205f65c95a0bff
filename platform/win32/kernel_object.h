// What the files that implement waitable object kinds (events, threads, processes) share.
#pragma once

#include "platform/win32/handles.h"
#include "platform/win32/objects.h"

#include <memory>
#include <mutex>

namespace platform::win32 {

// Guards the state of every waitable object.
std::mutex& WaitMutex();
// NotifyWaiters for a caller that holds WaitMutex() already.
void NotifyWaitersHeld();

// The pseudo-handles GetCurrentProcess() and GetCurrentThread() return.
inline const HANDLE kPseudoCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
inline const HANDLE kPseudoCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// Resolve the pseudo-handles (implemented by threads.cpp).
std::shared_ptr<KernelObject> CurrentThreadObject();
std::shared_ptr<KernelObject> CurrentProcessObject();

} // namespace platform::win32
