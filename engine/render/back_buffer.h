// Render targets as the scene model sees them: a back buffer (of a window or an off-screen size)
// and its parts, each one viewport of the back buffer on a device.
//
// Only the members the scene model reads so far; the render-target code grows them.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/win32/base.h"

class BackBuffer_ {
public:
    RECT rect{}; // in pixels
};

class BackBufferPart_ {
public:
    BackBuffer_* backBuffer = nullptr;
    IDirect3DDevice9* device = nullptr; // the device of the part's device object
    RECT viewport{};                    // inside the back buffer's rectangle, in the same pixels
};
