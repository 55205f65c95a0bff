#include "framework/messages/registered_messages.h"

#include "platform/testing/seams.h"
#include "platform/win32/threads.h"

#include <set>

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

namespace testing {
void FailRegistration(const char* name) {
    RegisterResetOnce();
    GetState().failing.insert(name);
}
} // namespace testing

} // namespace framework::messages
