// GdiplusStartup and GdiplusShutdown: counted scopes with tokens. The layer works without a scope
// too, so start-up only keeps the count.
#include "platform/gdiplus/flat.h"
#include "platform/gdiplus/seams.h"

#include "platform/testing/seams.h"

#include <mutex>
#include <set>

namespace {

// Guards both the token set and the counter; every function that touches either takes this lock
// first.
std::mutex g_mutex;
std::set<ULONG_PTR> g_tokens;
ULONG_PTR g_nextToken = 0;

// The counter is left alone, so tokens issued after a reset don't repeat earlier ones and a late
// shutdown with an old token removes nothing.
void ResetStartup() {
    std::lock_guard lock(g_mutex);
    g_tokens.clear();
}

Gdiplus::Status WINAPI HookNotification(ULONG_PTR* token) {
    if (!token) return Gdiplus::InvalidParameter;
    *token = 1;
    return Gdiplus::Ok;
}
void WINAPI UnhookNotification(ULONG_PTR) {}

}  // namespace

namespace Gdiplus {

Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3) return UnsupportedGdiplusVersion;
    // Suppressing the background thread hands the hook pair to the caller through output, so that
    // struct becomes mandatory here.
    if (input->SuppressBackgroundThread && !output) return InvalidParameter;
    if (output) {
        output->NotificationHook = input->SuppressBackgroundThread ? HookNotification : nullptr;
        output->NotificationUnhook = input->SuppressBackgroundThread ? UnhookNotification : nullptr;
    }
    platform::testing::RegisterReset(&ResetStartup);
    std::lock_guard lock(g_mutex);
    *token = ++g_nextToken;
    // Counting up before use makes the first token 1.
    g_tokens.insert(*token);
    return Ok;
}

void WINAPI GdiplusShutdown(ULONG_PTR token) {
    std::lock_guard lock(g_mutex);
    // Erasing an unknown token does nothing, so shutting down twice with one token lowers the
    // count once.
    g_tokens.erase(token);
}

}  // namespace Gdiplus

namespace platform::gdiplus::testing {
int StartupCount() {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(g_tokens.size());
}
}  // namespace platform::gdiplus::testing
