// Monitors: the configurable layout, enumeration and the monitor of a rectangle or window.
#include "platform/testing/seams.h"
#include "platform/user32/window_table.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace platform::user32 {
namespace {

// One list of monitors, guarded by a mutex, answers the enumeration, information and lookup calls.
// A handle is this base plus the monitor's index, so it stands for a position in the list and not
// for a particular screen. The public functions work on a copy taken through Monitors and hold no
// lock while they compute or call back. Lookups by point and by window end in MonitorFromRect,
// which picks the largest overlap and then follows the flags.
constexpr uintptr_t kFirstMonitorHandle = 0x10001;

// The work area is left empty, which GetMonitorInfoA reports as the whole monitor.
std::vector<MonitorConfig> DefaultLayout() {
    return {MonitorConfig{{0, 0, 1920, 1080}, {}, true}};
}

struct Layout {
    std::mutex mutex;
    std::vector<MonitorConfig> monitors = DefaultLayout();
};

void ResetLayout();

Layout& State() {
    // Never deleted, so the layout stays usable while other static objects are destroyed at exit.
    static Layout* layout = new Layout;
    // The comma expression gives the static a value to initialise from, so the reset is registered
    // once, on first use.
    static const bool registered = (platform::testing::RegisterReset(ResetLayout), true);
    (void)registered;
    return *layout;
}

void ResetLayout() {
    Layout& l = State();
    std::lock_guard lock(l.mutex);
    l.monitors = DefaultLayout();
}

bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Rectangles that miss each other would give inverted edges; these become all zeros.
RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (IsEmpty(r)) r = {0, 0, 0, 0};
    return r;
}

int64_t Area(const RECT& r) {
    // The width is widened to 64 bits before multiplying, so a large area does not overflow a
    // 32-bit LONG.
    return IsEmpty(r) ? 0 : int64_t{r.right - r.left} * (r.bottom - r.top);
}

// Squared distance between two rectangles (0 when they touch or overlap).
int64_t Distance(const RECT& a, const RECT& b) {
    // At most one of the two gaps on an axis is positive. From {0, 0, 1920, 1080} to {2000, 1200,
    // 2100, 1300} the gaps are 80 and 120, giving 6400 + 14400 = 20800.
    const int64_t dx = std::max<int64_t>({0, int64_t{b.left} - a.right, int64_t{a.left} - b.right});
    const int64_t dy = std::max<int64_t>({0, int64_t{b.top} - a.bottom, int64_t{a.top} - b.bottom});
    return dx * dx + dy * dy;
}

// Index of a monitor handle in the layout, or -1.
ptrdiff_t IndexOf(HMONITOR monitor, size_t count) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(monitor);
    // The lower bound is tested first because the unsigned subtraction would wrap. With one
    // monitor, 0x10001 gives 0 and 0x10002 gives -1.
    if (v < kFirstMonitorHandle || v - kFirstMonitorHandle >= count) return -1;
    return static_cast<ptrdiff_t>(v - kFirstMonitorHandle);
}

} // namespace

void SetMonitors(std::vector<MonitorConfig> monitors) {
    // An empty list is ignored, so the layout has at least one entry; PrimaryMonitor and
    // MonitorFromRect fall back on index 0.
    if (monitors.empty()) return;
    Layout& l = State();
    std::lock_guard lock(l.mutex);
    l.monitors = std::move(monitors);
}

// Returns a copy, so an enumeration callback may change the layout without a deadlock or a broken
// loop.
std::vector<MonitorConfig> Monitors() {
    Layout& l = State();
    std::lock_guard lock(l.mutex);
    return l.monitors;
}

HMONITOR MonitorHandle(size_t index) {
    return reinterpret_cast<HMONITOR>(kFirstMonitorHandle + index);
}

namespace detail {

std::vector<MonitorConfig> MonitorLayout() {
    // A program on a display places its windows on the display's screen: the display is opened
    // (and becomes the layout) before the first window is placed.
    PresenterShowing();
    return Monitors();
}

// The first flagged monitor wins, and the first in the list stands in when none is flagged.
size_t PrimaryMonitor(const std::vector<MonitorConfig>& layout) {
    for (size_t i = 0; i < layout.size(); ++i)
        if (layout[i].primary) return i;
    return 0;
}

} // namespace detail
} // namespace platform::user32

using namespace platform::user32;

BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data) {
    if (!callback) return FALSE;
    const auto layout = Monitors();
    for (size_t i = 0; i < layout.size(); ++i) {
        RECT r = layout[i].rect;
        if (clip) {
            // With a clip the callback receives the visible part of the monitor, and monitors
            // outside it are skipped.
            r = Intersection(r, *clip);
            if (IsEmpty(r)) continue;
        }
        if (!callback(MonitorHandle(i), dc, &r, data)) break;
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    const auto layout = Monitors();
    const ptrdiff_t index = IndexOf(monitor, layout.size());
    if (index < 0) {
        SetLastError(ERROR_INVALID_MONITOR_HANDLE);
        return FALSE;
    }
    // The caller must set cbSize, since it tells whether there is room for the device name.
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const MonitorConfig& m = layout[static_cast<size_t>(index)];
    info->rcMonitor = m.rect;
    info->rcWork = IsEmpty(m.work) ? m.rect : m.work;
    // Comparing indexes gives the flag to one monitor even if several are configured as primary.
    info->dwFlags = static_cast<size_t>(index) == detail::PrimaryMonitor(layout) ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXA)) {
        auto* ex = reinterpret_cast<MONITORINFOEXA*>(info);
        std::snprintf(ex->szDevice, sizeof ex->szDevice, "\\\\.\\DISPLAY%u",
                      static_cast<unsigned>(index + 1));
    }
    return TRUE;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    // An empty rectangle has no area and would overlap nothing, so the point becomes one pixel.
    const RECT r{point.x, point.y, point.x + 1, point.y + 1};
    return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
    const auto layout = Monitors();
    if (!rect) return nullptr;
    size_t best = 0;
    int64_t bestArea = 0;
    for (size_t i = 0; i < layout.size(); ++i) {
        const int64_t area = Area(Intersection(layout[i].rect, *rect));
        // The strict comparison leaves a tie with the earlier monitor.
        if (area > bestArea) best = i, bestArea = area;
    }
    if (bestArea > 0) return MonitorHandle(best);
    switch (flags) {
    case MONITOR_DEFAULTTOPRIMARY:
        return MonitorHandle(detail::PrimaryMonitor(layout));
    case MONITOR_DEFAULTTONEAREST: {
        // Reached with no overlap, so best is still 0. Squared distances sort like real ones, and
        // a tie again goes to the earlier monitor.
        int64_t nearest = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < layout.size(); ++i) {
            const int64_t d = Distance(layout[i].rect, *rect);
            if (d < nearest) best = i, nearest = d;
        }
        return MonitorHandle(best);
    }
    default:
        return nullptr;
    }
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
    RECT r;
    if (!GetWindowRect(window, &r)) {
        // Windows answers the flags' monitor for a window that does not exist.
        if (flags == MONITOR_DEFAULTTOPRIMARY || flags == MONITOR_DEFAULTTONEAREST)
            return MonitorHandle(detail::PrimaryMonitor(Monitors()));
        return nullptr;
    }
    // A window of no size still lies on a monitor: use its corner.
    if (IsEmpty(r)) r = {r.left, r.top, r.left + 1, r.top + 1};
    return MonitorFromRect(&r, flags);
}
