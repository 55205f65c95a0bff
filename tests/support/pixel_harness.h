// Pixel tests of the engine on the OpenGL back end (llvmpipe where there is no GPU): an engine whose
// devices draw through OpenGL, an off-screen target with its back-buffer part to draw into, read
// back pictures with coverage masks and pixel comparisons, and PNG files of what was drawn.
//
// Test programs that use it run with leak checking off and few llvmpipe threads (see
// tests/engine/render/gl/CMakeLists.txt).
#pragma once

#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wq5test {

// Writes 32-bit ARGB pixels (rows top-down) as an RGBA PNG; false when the file cannot be written.
bool WritePng(const std::string& path, UINT width, UINT height, const std::vector<D3DCOLOR>& pixels);
// A path for a render under $WQ5_RENDER_DIR (else "renders" under $WQ5_TEST_TMP), the folder made.
std::string RenderPath(const std::string& name);

// Channels of two colours differ by at most tolerance steps (alpha too unless ignoreAlpha).
::testing::AssertionResult NearColour(D3DCOLOR expected, D3DCOLOR actual, int tolerance,
                                      bool ignoreAlpha = false);
// A colour from channels 0 to 1, rounded.
D3DCOLOR ColourOf(float r, float g, float b, float a = 1.0f);

// A picture read back from a target.
struct Picture {
    UINT width = 0;
    UINT height = 0;
    std::vector<D3DCOLOR> pixels;

    D3DCOLOR At(UINT x, UINT y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Which pixels pass the test.
    std::vector<bool> Mask(const std::function<bool(D3DCOLOR)>& test) const;
    // Whether the pixels that pass are exactly those of [left, right) x [top, bottom).
    ::testing::AssertionResult Covers(const std::vector<bool>& mask, const RECT& rect) const;
    // Saves the picture under RenderPath(name), each pixel as scale x scale pixels; opaque writes
    // alpha 255 (pictures whose alpha carries numbers, such as identification colours).
    bool Save(const std::string& name, UINT scale = 1, bool opaque = false) const;
};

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

    AllGlobals_* engine = nullptr;
    Device_* drawing = nullptr;         // the engine's default device
    IDirect3DDevice9* device = nullptr; // its Direct3D device
};

} // namespace wq5test
