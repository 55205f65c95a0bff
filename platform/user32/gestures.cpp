// Touch gestures: the handles of gesture messages, the windows' configurations and the "user32"
// exports programs look the functions up by.
#include "platform/user32/gestures.h"

#include "platform/testing/seams.h"
#include "platform/win32/modules.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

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

void ResetGestures() {
    GestureState& s = State();
    std::lock_guard lock(s.mutex);
    s.open.clear();
    s.configs.clear();
}

uintptr_t Key(HGESTUREINFO handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

const bool g_registered = [] {
    using platform::win32::Export;
    platform::win32::RegisterLinkedModule(
        "user32", {Export("SetGestureConfig", &SetGestureConfig), Export("GetGestureInfo", &GetGestureInfo),
                   Export("CloseGestureInfoHandle", &CloseGestureInfoHandle)});
    return true;
}();

} // namespace

// Kept by the library's link option: the functions are reached by name only.
extern "C" const bool* wq5_user32_gestures_registered();
extern "C" const bool* wq5_user32_gestures_registered() {
    return &g_registered;
}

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
    s.configs[window].assign(config, config + count);
    return TRUE;
}

namespace platform::user32 {

LRESULT SendGesture(HWND window, const GESTUREINFO& info) {
    GestureState& s = State();
    uintptr_t handle;
    {
        std::lock_guard lock(s.mutex);
        handle = s.next++;
        GESTUREINFO record = info;
        record.cbSize = sizeof(GESTUREINFO);
        record.hwndTarget = window;
        s.open[handle] = record;
    }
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
