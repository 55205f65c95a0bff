// Client and screen coordinates.
#include "platform/user32/window_table.h"

namespace platform::user32::detail {
namespace {

BOOL Shift(HWND window, LPPOINT point, int sign) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    if (!w || !point) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const POINT o = ClientOrigin(*w);
    point->x += sign * o.x;
    point->y += sign * o.y;
    return TRUE;
}

// The screen position of a window's client origin; the screen's own for a null window.
bool Origin(HWND window, POINT& origin) {
    origin = {0, 0};
    if (!window) return true;
    const Window* w = Find(window);
    if (!w) return false;
    origin = ClientOrigin(*w);
    return true;
}

} // namespace

int MapPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    std::lock_guard lock(Mutex());
    POINT a, b;
    if (!Origin(from, a) || !Origin(to, b)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (count && !points) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Callers tell a zero shift from a failure by the last error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

} // namespace platform::user32::detail

BOOL ClientToScreen(HWND window, LPPOINT point) {
    return platform::user32::detail::Shift(window, point, 1);
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
    return platform::user32::detail::Shift(window, point, -1);
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    return platform::user32::detail::MapPoints(from, to, points, count);
}
