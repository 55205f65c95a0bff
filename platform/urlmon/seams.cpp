#include "platform/testing/seams.h"

#include "platform/urlmon/binding.h"
#include "platform/urlmon/seams.h"
#include "platform/urlmon/uri.h"
#include "platform/win32/names.h"

#include <mutex>

namespace platform::urlmon {
namespace {

constexpr long kDefaultStallSeconds = 60;

struct Switch {
    std::string pattern;
    uint64_t afterBytes;
    HRESULT result;
};

struct State {
    std::mutex mutex;
    std::vector<Switch> switches;
    std::vector<BindingRecord> records;
    size_t generation = 0; // ids of records made before a reset are not found again
    long stallSeconds = kDefaultStallSeconds;
};

void Reset();

State& Seams() {
    static State state;
    static const bool registered = (platform::testing::RegisterReset(Reset), true);
    (void)registered;
    return state;
}

void Reset() {
    State& s = Seams();
    std::lock_guard lock(s.mutex);
    s.switches.clear();
    s.records.clear();
    ++s.generation;
    s.stallSeconds = kDefaultStallSeconds;
}

constexpr size_t kGenerationShift = 40;

} // namespace

void FailDownloads(const std::string& pattern, uint64_t afterBytes, HRESULT result) {
    State& s = Seams();
    std::lock_guard lock(s.mutex);
    s.switches.push_back({pattern, afterBytes, result});
}

bool FailureFor(const std::string& address, uint64_t* afterBytes, HRESULT* result) {
    State& s = Seams();
    std::lock_guard lock(s.mutex);
    for (auto it = s.switches.rbegin(); it != s.switches.rend(); ++it) {
        if (!platform::win32::MatchFilePattern(address, it->pattern)) continue;
        *afterBytes = it->afterBytes;
        *result = it->result;
        return true;
    }
    return false;
}

void SetStallTimeout(long seconds) {
    State& s = Seams();
    std::lock_guard lock(s.mutex);
    s.stallSeconds = seconds > 0 ? seconds : kDefaultStallSeconds;
}

long StallTimeout() {
    State& s = Seams();
    std::lock_guard lock(s.mutex);
    return s.stallSeconds;
}

std::vector<BindingRecord> RecordedBindings() {
    State& s = Seams();
    std::lock_guard lock(s.mutex);
    return s.records;
}

size_t StartRecord(const BindingRecord& record) {
    State& s = Seams();
    std::lock_guard lock(s.mutex);
    s.records.push_back(record);
    return (s.generation << kGenerationShift) | (s.records.size() - 1);
}

void EndRecord(size_t id, HRESULT result, uint64_t bytes, uint64_t peakBuffered) {
    State& s = Seams();
    std::lock_guard lock(s.mutex);
    const size_t index = id & ((size_t{1} << kGenerationShift) - 1);
    if ((id >> kGenerationShift) != s.generation || index >= s.records.size()) return;
    BindingRecord& r = s.records[index];
    r.ended = true;
    r.result = result;
    r.bytes = bytes;
    r.peakBuffered = peakBuffered;
}

bool IsLoopbackHost(const std::string& host) {
    const std::string h = LowerAscii(host);
    if (h == "localhost" || h == "[::1]" || h == "::1") return true;
    // A dotted IPv4 address of four decimal parts without leading zeros, the first 127.
    int parts = 0, value = -1;
    bool first127 = false;
    for (size_t i = 0; i <= h.size(); ++i) {
        if (i == h.size() || h[i] == '.') {
            if (value < 0 || value > 255) return false;
            if (parts == 0) first127 = value == 127;
            ++parts;
            value = -1;
        } else if (h[i] >= '0' && h[i] <= '9') {
            if (value == 0) return false; // "0127" is octal to some readers: not ours to guess
            value = (value < 0 ? 0 : value * 10) + (h[i] - '0');
            if (value > 255) return false;
        } else {
            return false;
        }
    }
    return parts == 4 && first127;
}

bool LoopbackOnly() {
#ifdef WQ5_URLMON_LOOPBACK_ONLY
    return true;
#else
    return false;
#endif
}

} // namespace platform::urlmon
