// Pictures read back from render targets: pixel comparisons, coverage masks and PNG files of
// what a test drew. Shared by the pixel tests of the Direct3D layer and of the engine.
#pragma once

#include "platform/d3d9/d3d9types.h"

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

} // namespace wq5test
