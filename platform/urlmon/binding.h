// Internal to the folder: binding an address to storage, and the seams' side of it.
#pragma once

#include "platform/com/moniker.h"
#include "platform/urlmon/seams.h"

#include <string>

namespace platform::urlmon {

// The URL moniker's BindToStorage for its absolute address.
HRESULT BindAddress(const std::string& address, IBindCtx* bc, REFIID riid, void** ppv);

// The failure switch for an address: true (with its settings) when one matches.
bool FailureFor(const std::string& address, uint64_t* afterBytes, HRESULT* result);
// Adds a binding to the record; the id finds it again when it ends (a reset in between drops it).
size_t StartRecord(const BindingRecord& record);
void EndRecord(size_t id, HRESULT result, uint64_t bytes, uint64_t peakBuffered);
// True in the test build: only loopback hosts are reached.
bool LoopbackOnly();

} // namespace platform::urlmon
