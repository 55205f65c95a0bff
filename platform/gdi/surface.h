// Surfaces for the window system: the screen's pixels, device contexts over a bitmap that a
// window system owns, and the hooks through which GetDC and ReleaseDC reach that window system.
// Not part of the Windows interface.
#pragma once

#include "platform/gdi/gdi.h"

#include <vector>

namespace platform::gdi {

// The screen: a 32-bit bitmap of the screen's size (screen.h), what GetDC(NULL) draws into. It is
// cleared to black before each test.
HBITMAP ScreenSurface();

// A DC that draws into a bitmap it does not own (selecting another bitmap is refused). Device
// coordinates are relative to origin within the bitmap; clip (bitmap coordinates, a canonical
// rectangle list), when given, bounds everything drawn. Deleted by DeleteSurfaceDC or ReleaseDC.
HDC CreateSurfaceDC(HBITMAP surface, POINT origin, const std::vector<RECT>* clip);
BOOL DeleteSurfaceDC(HDC dc);

struct WindowDcHooks {
    // GetDC / GetDCEx / GetWindowDC of a window.
    HDC (*getDc)(HWND window, HRGN clip, DWORD flags) = nullptr;
    int (*releaseDc)(HWND window, HDC dc) = nullptr;
    // The bitmap that reads of the screen see (the desktop with the windows on it), or null for
    // the screen surface itself.
    HBITMAP (*screenSource)() = nullptr;
};
void SetWindowDcHooks(const WindowDcHooks& hooks);

} // namespace platform::gdi
