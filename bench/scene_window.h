// A popup window of the given size at the screen's origin and a back buffer for it, as the scene
// benchmarks draw into or pick from; the back buffer carries one reference for the caller.
#pragma once

#include "engine/render/back_buffer.h"
#include "platform/user32/user32.h"

namespace bench {

inline BackBuffer_* SceneBackBuffer(const char* className, int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    HWND window =
        CreateWindowExA(0, className, "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    BackBuffer_* backBuffer = nullptr;
    CreateBackBuffer(window, &backBuffer, nullptr);
    return backBuffer;
}

} // namespace bench
