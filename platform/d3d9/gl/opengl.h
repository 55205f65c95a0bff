// Drawing through OpenGL: the back end that makes Direct3D 9 devices produce pixels.
//
// Each device gets an OpenGL 4.5 context of its own over EGL (a GPU when there is one, Mesa's
// llvmpipe off-screen when there is none), made current on the calling thread for each device
// operation, so that a device may be used from several threads in turn. Where OpenGL cannot
// start, devices still create and keep their state, but draw calls answer
// D3DERR_DRIVERINTERNALERROR. Decisions are in docs/d3d9-gl.md.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <string>

namespace platform::d3d9::gl {

// Devices created from now on draw through OpenGL. The choice is process-wide; the test seams
// reset it before each test, so that tests of pure state keep the null back end.
void UseOpenGlBackend();

// Whether an OpenGL context can be made here (tried once per process); the reason when not.
bool OpenGlAvailable(std::string* reason = nullptr);

// The OpenGL renderer of a device ("llvmpipe ..."); empty for a device without a context.
std::string RendererOf(IDirect3DDevice9* device);

// Presents a device drawing through OpenGL answered. There is no window system yet, so a
// present only finishes the frame and counts.
UINT PresentCount(IDirect3DDevice9* device);

// Test control: true makes OpenGL fail to start for devices created from now on.
void SetOpenGlBlocked(bool blocked);

} // namespace platform::d3d9::gl
