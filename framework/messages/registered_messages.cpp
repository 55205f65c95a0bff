#include "framework/messages/registered_messages.h"

#include "platform/testing/seams.h"
#include "platform/win32/threads.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

namespace framework::messages {
namespace {

// Load-time registrations run before main, so the state is built on first use.
struct State {
    std::string firstFailed;
    std::set<std::string> failing;
};

State& GetState() {
    static State state;
    return state;
}

UINT Remember(const char* name, UINT number) {
    State& state = GetState();
    if (number == 0 && state.firstFailed.empty()) state.firstFailed = name ? name : "";
    return number;
}

bool Failing(const char* name) {
    return name && GetState().failing.count(name) != 0;
}

void Reset() {
    GetState().failing.clear();
    GetState().firstFailed.clear();
}

void RegisterResetOnce() {
    static const bool registered = (platform::testing::RegisterReset(Reset), true);
    (void)registered;
}

} // namespace

UINT Register(const char* name) {
    RegisterResetOnce();
    return Remember(name, Failing(name) ? 0 : RegisterWindowMessageA(name));
}

UINT RegisterClipboard(const char* name) {
    RegisterResetOnce();
    return Remember(name, Failing(name) ? 0 : RegisterClipboardFormatA(name));
}

std::string FirstFailedRegistration() {
    return GetState().firstFailed;
}

bool IsWindowOfThisProcess(HWND window) {
    if (!window || !IsWindow(window)) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

namespace {

struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Shared by every thread of the process: a message sent to a window of another thread is handled
// there while the sender waits.
std::mutex& SentLock() {
    static std::mutex lock;
    return lock;
}

std::vector<Sent>& Pending() {
    static std::vector<Sent> pending;
    return pending;
}

bool Matches(const Sent& s, UINT message, WPARAM wParam, LPARAM lParam) {
    return s.message == message && s.wParam == wParam && s.lParam == lParam;
}

} // namespace

LRESULT SendWithAddresses(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard guard(SentLock());
        Pending().push_back({message, wParam, lParam});
    }
    const LRESULT answer = ::SendMessageA(target, message, wParam, lParam);
    std::lock_guard guard(SentLock());
    auto& pending = Pending();
    const auto at = std::find_if(pending.rbegin(), pending.rend(),
                                 [&](const Sent& s) { return Matches(s, message, wParam, lParam); });
    if (at != pending.rend()) pending.erase(std::next(at).base());
    return answer;
}

bool IsSentWithAddresses(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard guard(SentLock());
    const auto& pending = Pending();
    return std::any_of(pending.begin(), pending.end(),
                       [&](const Sent& s) { return Matches(s, message, wParam, lParam); });
}

namespace testing {
void FailRegistration(const char* name) {
    RegisterResetOnce();
    GetState().failing.insert(name);
}
} // namespace testing

} // namespace framework::messages
