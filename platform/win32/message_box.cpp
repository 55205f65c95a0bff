#include "platform/win32/message_box.h"

#include "platform/testing/seams.h"
#include "platform/win32/crt.h"

#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    std::vector<platform::testing::MessageBoxCall> calls;
    int answer = 0;
};

void Reset();

State& TheState() {
    static State state;
    static const bool registered = (platform::testing::RegisterReset(Reset), true);
    (void)registered;
    return state;
}

void Reset() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
    s.answer = 0;
}

int FirstButton(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::string t = text ? text : "";
    const std::string c = caption ? caption : "Error";
    OutputDebugStringA((c + ": " + t + "\n").c_str());
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.calls.push_back({owner, t, c, type});
    return s.answer != 0 ? s.answer : FirstButton(type);
}

namespace platform::testing {

std::vector<MessageBoxCall> MessageBoxCalls() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

void SetMessageBoxAnswer(int answer) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.answer = answer;
}

} // namespace platform::testing
