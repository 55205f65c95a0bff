// Pixel tests of the engine on the OpenGL back end (llvmpipe where there is no GPU): an engine whose
// devices draw through OpenGL and an off-screen target with its back-buffer part to draw into; the
// pictures read back are those of tests/support/pixels.h.
//
// Test programs that use it run with leak checking off and few llvmpipe threads (see
// tests/engine/render/gl/CMakeLists.txt).
#pragma once

#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "tests/support/pixels.h"

#include <gtest/gtest.h>

namespace wq5test {

// An off-screen A8R8G8B8 target with a D24S8 depth-stencil surface on a device, and a back-buffer
// part of the target's size that draws into it.
class PixelTarget {
public:
    PixelTarget(Device_* device, UINT width, UINT height);
    ~PixelTarget();
    PixelTarget(const PixelTarget&) = delete;
    PixelTarget& operator=(const PixelTarget&) = delete;

    // Makes the target and its depth-stencil surface current with the part's viewport.
    void Bind();
    // Clears colour, depth (1.0) and stencil.
    void Clear(D3DCOLOR colour, DWORD stencil = 0);
    Picture Read();

    IDirect3DDevice9* Device() const { return device_->d3dDevice; }
    BackBufferPart_* Part() { return &part_; }
    BackBuffer_* Buffer() { return &buffer_; }

private:
    Device_* device_;
    int32_t result_ = 0;
    BackBuffer_ buffer_;
    BackBufferPart_ part_;
    IDirect3DSurface9* target_ = nullptr;
    IDirect3DSurface9* depth_ = nullptr;
};

// A test with a started engine whose devices draw through OpenGL; skipped, with the reason, where
// OpenGL cannot start.
class GlEngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Devices start with 1 x 1 back buffers and take the size of the first window drawn; false
    // keeps the adapters' display sizes (set before SetUp).
    bool tinyBackBuffers = true;
    AllGlobals_* engine = nullptr;
    Device_* drawing = nullptr;         // the engine's default device
    IDirect3DDevice9* device = nullptr; // its Direct3D device
};

} // namespace wq5test
