// Test controls of the window system: the monitor layout and the process that owns a window.
// Both are reset before every test, together with the windows and classes tests leave behind.
#pragma once

#include "platform/user32/user32.h"

#include <string>
#include <vector>

namespace platform::user32 {

struct MonitorConfig {
    RECT rect;    // in virtual-screen coordinates
    RECT work;    // the work area; an empty one means the whole monitor
    bool primary; // the first monitor is primary when none says so
};

// The default layout: one primary 1920 x 1080 monitor at the origin. Monitor handles are
// MonitorHandle(0), MonitorHandle(1), ... in layout order; the Direct3D layer's default adapter
// names MonitorHandle(0). An empty layout is refused (the default stays).
void SetMonitors(std::vector<MonitorConfig> monitors);
std::vector<MonitorConfig> Monitors();
HMONITOR MonitorHandle(size_t index);

// Makes a window look as if another process had created it (GetWindowThreadProcessId).
void SetWindowProcessId(HWND window, DWORD processId);

// Windows that exist now, the desktop not counted.
size_t WindowCount();

} // namespace platform::user32
