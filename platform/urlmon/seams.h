// Test controls of the download layer: a switch that makes downloads fail, and the record of every
// binding. Both are reset before every test (platform/testing).
//
// In the test build (WQ5_TESTS) an http or https address whose host is not on loopback fails with
// INET_E_CANNOT_CONNECT before any name is looked up or any socket opened, and proxies are not used,
// so no test can reach the network.
#pragma once

#include "platform/base/windows_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::urlmon {

// Bindings of an address that matches `pattern` (a file-name pattern over the whole address: `*`
// any run, `?` one character, compared without case) fail with `result`: at the start, before any
// byte is read, when `afterBytes` is 0, else once `afterBytes` bytes have been delivered. The
// latest switch whose pattern matches wins.
void FailDownloads(const std::string& pattern, uint64_t afterBytes, HRESULT result);

// An http or https transfer that moves no byte either way for this many seconds fails with
// INET_E_CONNECTION_TIMEOUT (a server that takes the request and never answers, or stops in the
// middle). 60 by default, and again after every reset; tests make it short.
void SetStallTimeout(long seconds);
long StallTimeout();

struct BindingRecord {
    std::string address;    // the moniker's display name
    DWORD bindFlags = 0;    // as GetBindInfo gave them
    DWORD verb = 0;         // BINDVERB_GET or BINDVERB_POST
    uint64_t bodyBytes = 0; // bytes posted
    bool asynchronous = false;
    // Filled in when the binding ends.
    bool ended = false;
    HRESULT result = S_OK;
    uint64_t bytes = 0;        // bytes delivered to the stream
    uint64_t peakBuffered = 0; // the most bytes the binding held unread at once
};
// Every binding since the last reset, in the order they started.
std::vector<BindingRecord> RecordedBindings();

// True when `host` (as an address gives it, "[::1]" with brackets) is on loopback: "localhost",
// an IPv4 address 127.x.y.z (four decimal parts, no leading zeros) or ::1.
bool IsLoopbackHost(const std::string& host);

} // namespace platform::urlmon
