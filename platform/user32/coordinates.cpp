// Client and screen coordinates. A window has no non-client area, so its client origin is the
// top-left corner of its window rectangle on the screen.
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
    const RECT r = ScreenRect(*w);
    point->x += sign * r.left;
    point->y += sign * r.top;
    return TRUE;
}

} // namespace
} // namespace platform::user32::detail

BOOL ClientToScreen(HWND window, LPPOINT point) {
    return platform::user32::detail::Shift(window, point, 1);
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
    return platform::user32::detail::Shift(window, point, -1);
}
