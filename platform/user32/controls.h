// The procedures of the standard control classes the window system brings.
#pragma once

#include "platform/user32/user32.h"

namespace platform::user32 {
LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
} // namespace platform::user32
