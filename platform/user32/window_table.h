// The window system's tables: windows, classes and monitors, shared by the folder's sources.
#pragma once

#include "platform/user32/seams.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::user32::detail {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    WNDCLASSA info{}; // lpszClassName and lpszMenuName point into this record's strings
    std::string menuName;
    bool hasMenuName = false;
    size_t windows = 0;
};

struct Window {
    HWND handle = nullptr;
    WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HMENU menu = nullptr;
    HWND parent = nullptr; // the desktop for top-level windows
    HWND owner = nullptr;  // top-level windows only
    RECT rect{};           // in the parent's client coordinates (screen for top-level windows)
    DWORD threadId = 0;
    DWORD processId = 0;
    std::vector<HWND> children; // topmost first
    bool destroying = false;
};

// Every access holds this lock. It is never held while a window procedure runs.
std::recursive_mutex& Mutex();
Window* Find(HWND handle);
HWND Desktop(); // creates the desktop window on first use; the lock must be held
RECT ScreenRect(const Window& window);

// Monitors, in layout order.
std::vector<MonitorConfig> MonitorLayout();
size_t PrimaryMonitor(const std::vector<MonitorConfig>& layout);

} // namespace platform::user32::detail
