// Touch gestures: the handles of gesture messages and the windows' configurations (input.cpp
// registers the functions under "user32" for programs that look them up by name).
#include "platform/user32/gestures.h"

#include "platform/testing/seams.h"
#include "platform/user32/window_table.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

// Keeps touch gesture records under numbered handles and each window's gesture configuration, with
// one mutex guarding both maps. SendGesture stores a record under a new handle and sends
// WM_GESTURE with that handle as lParam; the window procedure can then read the record with
// GetGestureInfo and end it with CloseGestureInfoHandle. A record stays in the map until it is
// closed or the state is reset. Configurations are independent of the handles and leave through
// ForgetGestureConfig or a reset.
struct GestureState {
    std::mutex mutex;
    std::map<uintptr_t, GESTUREINFO> open;
    std::map<HWND, std::vector<GESTURECONFIG>> configs;
    uintptr_t next = 0x6E000;
};

void ResetGestures();

GestureState& State() {
    static GestureState* state = new GestureState;
    static const bool registered = (platform::testing::RegisterReset(ResetGestures), true);
    (void)registered;
    return *state;
}

// The counter in next is left alone, so a handle kept from before a reset is not handed out again
// and fails with ERROR_INVALID_HANDLE.
void ResetGestures() {
    GestureState& s = State();
    std::lock_guard lock(s.mutex);
    s.open.clear();
    s.configs.clear();
}

uintptr_t Key(HGESTUREINFO handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

} // namespace

BOOL GetGestureInfo(HGESTUREINFO handle, PGESTUREINFO info) {
    if (!info || info->cbSize != sizeof(GESTUREINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    GestureState& s = State();
    std::lock_guard lock(s.mutex);
    const auto it = s.open.find(Key(handle));
    if (it == s.open.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *info = it->second;
    return TRUE;
}

BOOL CloseGestureInfoHandle(HGESTUREINFO handle) {
    GestureState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.open.erase(Key(handle)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL SetGestureConfig(HWND window, DWORD, UINT count, PGESTURECONFIG config, UINT cbSize) {
    if (!IsWindow(window) || !config || count == 0 || cbSize != sizeof(GESTURECONFIG)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    GestureState& s = State();
    std::lock_guard lock(s.mutex);
    // Replaces the whole earlier list instead of merging by gesture id; the first call creates the
    // window's entry.
    s.configs[window].assign(config, config + count);
    return TRUE;
}

namespace platform::user32::detail {

void ForgetGestureConfig(HWND window) {
    GestureState& s = State();
    std::lock_guard lock(s.mutex);
    s.configs.erase(window);
}

} // namespace platform::user32::detail

namespace platform::user32 {

LRESULT SendGesture(HWND window, const GESTUREINFO& info) {
    GestureState& s = State();
    uintptr_t handle;
    {
        std::lock_guard lock(s.mutex);
        handle = s.next++;
        // The stored copy gets its size and target here, whatever the caller filled in, because
        // GetGestureInfo returns the record as it stands.
        GESTUREINFO record = info;
        record.cbSize = sizeof(GESTUREINFO);
        record.hwndTarget = window;
        s.open[handle] = record;
    }
    // Sent after the mutex is released: a window procedure that calls GetGestureInfo locks the
    // same non-recursive mutex and would otherwise deadlock.
    return SendMessageA(window, WM_GESTURE, info.dwID, static_cast<LPARAM>(handle));
}

size_t OpenGestureHandles() {
    GestureState& s = State();
    std::lock_guard lock(s.mutex);
    return s.open.size();
}

std::vector<GESTURECONFIG> GestureConfig(HWND window) {
    GestureState& s = State();
    std::lock_guard lock(s.mutex);
    const auto it = s.configs.find(window);
    return it == s.configs.end() ? std::vector<GESTURECONFIG>{} : it->second;
}

} // namespace platform::user32
