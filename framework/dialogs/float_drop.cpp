/*
 * Notes each message in a list shared by the whole process just before sending it and strikes it
 * out when the send returns, so that a receiver can ask whether a sender in this process is still
 * waiting on exactly those parameters.
 */
#include "framework/dialogs/float_drop.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace framework::dialogs {

namespace {

struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::vector<Sent>& Pending() {
    static std::vector<Sent> pending;
    return pending;
}

} // namespace

LRESULT SendWithAddresses(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        // The lock is given up before the send. The receiver takes it in IsSentWithAddresses, so
        // holding it here would block both for good.
        std::lock_guard guard(Lock());
        Pending().push_back({message, wParam, lParam});
    }
    const LRESULT answer = ::SendMessageA(target, message, wParam, lParam);
    std::lock_guard guard(Lock());
    auto& pending = Pending();
    // Searches from the newest entry and removes one, so an equal message further out that is
    // still being sent keeps its own. The base of the following reverse position is the forward
    // iterator erase needs.
    for (auto at = pending.rbegin(); at != pending.rend(); ++at)
        if (at->message == message && at->wParam == wParam && at->lParam == lParam) {
            pending.erase(std::next(at).base());
            break;
        }
    return answer;
}

bool IsSentWithAddresses(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard guard(Lock());
    const auto& pending = Pending();
    return std::any_of(pending.begin(), pending.end(), [&](const Sent& s) {
        return s.message == message && s.wParam == wParam && s.lParam == lParam;
    });
}

} // namespace framework::dialogs
