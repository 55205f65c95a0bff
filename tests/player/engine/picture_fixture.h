// A tile renderer without device for the picture tests: each tile is painted with a colour of
// its supersampled pixel position, worked out from the tile's view window, so that a tile placed
// or windowed wrongly shows in the output.
#pragma once

#include "player/engine/player_engine.h"

#include "engine/render/render_scene.h"

#include <cmath>
#include <functional>
#include <vector>

namespace wq5test {

// Replaces the device when pictures are rendered: each tile is painted from the colour function at
// its place in the whole supersampled picture and handed to the capture callback as a single part.
// A test calls SetPicture first, because the place is worked out from the tile's window against
// the whole one. The public fields choose what the fake answers and count what it was asked for,
// and FakeRendererScope puts it in and takes it out.
struct Bgra {
    BYTE b, g, r, a;
};

// High-frequency colours: a shift of one pixel changes every channel.
inline Bgra NoisyColour(UINT x, UINT y) {
    return Bgra{static_cast<BYTE>(x * 3 + y), static_cast<BYTE>(x ^ (y * 5)),
                static_cast<BYTE>((x * 7 + y * 11) >> 2), static_cast<BYTE>(x + y * 13)};
}

class FakeTileRenderer : public PictureTileRenderer {
public:
    // The picture's whole view window after its aspect fit, and its supersampled size.
    void SetPicture(const ViewExtents& window, UINT width, UINT height) {
        window_ = window;
        width_ = width;
        height_ = height;
    }

    bool HasDevice() override { return device; }
    HRESULT GetMaxBackBufferSize(UINT* width, UINT* height) override {
        *width = maxWidth;
        *height = maxHeight;
        return maxResult;
    }
    HRESULT RenderTile(RenderRequest* request, const ViewDesc& view, UINT width, UINT height, UINT,
                       Object_* const*, UINT, Light_* const*, void* context,
                       CaptureCallback capture) override {
        // Counted before tileResult is asked, so tile numbers start at 1.
        ++tiles;
        tileWindows.push_back(view.extents);
        largestTileWidth = std::max(largestTileWidth, width);
        largestTileHeight = std::max(largestTileHeight, height);
        tileHeights.push_back(height);
        // A failing answer does not stop the painting; the tile's pixels are delivered all the
        // same.
        const HRESULT answer = tileResult ? tileResult(tiles) : S_OK;
        // Without paint the tile is only counted and capture is not called.
        if (!paint) return answer;
        const double wx = window_.right - window_.left, hy = window_.top - window_.bottom;
        // Turns window edges back into pixels: in a window from -1 to 1 that is 3000 wide, left =
        // -0.83 gives 0.17 / 2 * 3000 = 255. Rounding absorbs the float error.
        const auto x0 = static_cast<UINT>(std::lround((view.extents.left - window_.left) / wx * width_));
        const auto y0 = static_cast<UINT>(std::lround((window_.top - view.extents.top) / hy * height_));
        const UINT bytes =
            format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5 ? 2 : 4;
        // Eight spare bytes a row, so that a reader must step by pitch and not by width.
        const INT pitch = static_cast<INT>(width * bytes + 8);
        std::vector<BYTE> pixels(static_cast<size_t>(pitch) * height, 0xCD);
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                const Bgra c = colour(x0 + x, y0 + y);
                BYTE* p = pixels.data() + static_cast<size_t>(y) * pitch + x * bytes;
                if (bytes == 4) {
                    // Blue first in memory, as in a little-endian A8R8G8B8 pixel.
                    p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
                    continue;
                }
                const uint16_t v = format == D3DFMT_R5G6B5
                                       ? static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3)
                                       : static_cast<uint16_t>((c.a >> 7) << 15 | (c.r >> 3) << 10 |
                                                               (c.g >> 3) << 5 | c.b >> 3);
                p[0] = static_cast<BYTE>(v);
                p[1] = static_cast<BYTE>(v >> 8);
            }
        CaptureInfo info{};
        info.partIndex = 0;
        info.partCount = 1;
        info.backBufferRect = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        info.partRect = info.backBufferRect;
        info.format = format;
        info.pitch = pitch;
        info.bits = pixels.data();
        // The pixels live until this function returns, so the callback must copy what it needs.
        capture(context, &info);
        return answer;
    }

    bool device = true;
    bool paint = true;
    UINT maxWidth = 256;
    UINT maxHeight = 256;
    HRESULT maxResult = S_OK;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    std::function<Bgra(UINT, UINT)> colour = NoisyColour;
    std::function<HRESULT(int)> tileResult; // by tile number from 1
    int tiles = 0;
    UINT largestTileWidth = 0;
    UINT largestTileHeight = 0;
    std::vector<UINT> tileHeights;
    std::vector<ViewExtents> tileWindows;

private:
    ViewExtents window_{};
    UINT width_ = 0;
    UINT height_ = 0;
};

// Puts the fake in for a scope.
class FakeRendererScope {
public:
    explicit FakeRendererScope(FakeTileRenderer* fake) { SetPictureTileRenderer(fake); }
    // Sets null and not the renderer that was there before, so scopes must not be nested.
    ~FakeRendererScope() { SetPictureTileRenderer(nullptr); }
};

} // namespace wq5test
