// Scenes drawn by RenderScene on the OpenGL back end and checked on their pixels: a cube's
// silhouette over tiled back buffers and two devices, translucency back to front, depth-first
// objects, mirrors, shadows, fog, outlines, levels of detail and alternatives, render to texture,
// lost devices and turned models. Every picture is saved as a PNG file.
#include "platform/d3d9/policy.h"
#include "platform/user32/seams.h"
#include "tests/engine/render/gl/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using wq5test::kDefaultBackground;
using wq5test::Picture;

// The convex hull of points (counter-clockwise in picture coordinates, y down).
std::vector<D3DXVECTOR2> Hull(std::vector<D3DXVECTOR2> p) {
    std::sort(p.begin(), p.end(), [](const D3DXVECTOR2& a, const D3DXVECTOR2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    auto cross = [](const D3DXVECTOR2& o, const D3DXVECTOR2& a, const D3DXVECTOR2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<D3DXVECTOR2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// Signed distance of a point to a convex polygon's border: positive inside.
float InsideBy(const std::vector<D3DXVECTOR2>& hull, const D3DXVECTOR2& q) {
    float d = 1e9f;
    for (size_t i = 0; i < hull.size(); ++i) {
        const D3DXVECTOR2& a = hull[i];
        const D3DXVECTOR2& b = hull[(i + 1) % hull.size()];
        D3DXVECTOR2 e = b - a;
        const float length = D3DXVec2Length(&e);
        const float side = (e.x * (q.y - a.y) - e.y * (q.x - a.x)) / length;
        d = std::min(d, side);
    }
    return d;
}

// Two monitors of w x h side by side, one adapter each (display mode of the monitor's size).
void TwoMonitors(UINT w, UINT h) {
    const auto W = static_cast<LONG>(w), H = static_cast<LONG>(h);
    platform::user32::SetMonitors({{{0, 0, W, H}, {}, true}, {{W, 0, 2 * W, H}, {}, false}});
    std::vector<platform::d3d9::AdapterConfig> adapters;
    for (size_t i = 0; i < 2; ++i) {
        platform::d3d9::AdapterConfig a = platform::d3d9::DefaultAdapter();
        a.displayMode.Width = w;
        a.displayMode.Height = h;
        a.modes = {a.displayMode};
        a.monitor = platform::user32::MonitorHandle(i);
        adapters.push_back(a);
    }
    platform::d3d9::SetAdapters(adapters);
}

void OneMonitor(UINT w, UINT h) {
    platform::user32::SetMonitors({{{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)}, {}, true}});
    platform::d3d9::AdapterConfig a = platform::d3d9::DefaultAdapter();
    a.displayMode.Width = w;
    a.displayMode.Height = h;
    a.modes = {a.displayMode};
    platform::d3d9::SetAdapters({a});
}

double SameShare(const Picture& a, const Picture& b, int tolerance) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0;
    size_t same = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        same += wq5test::NearColour(a.pixels[i], b.pixels[i], tolerance, true) ? 1 : 0;
    return static_cast<double>(same) / static_cast<double>(a.pixels.size());
}

// Scenes on a desktop of two small monitors, devices at the monitors' size (not sized to windows).
class TiledScenes : public wq5test::SceneFixture {
protected:
    void SetUp() override {
        TwoMonitors(70, 60);
        tinyBackBuffers = false;
        SceneFixture::SetUp();
    }
    // The cube seen from a corner, headlit, in the request's back buffer.
    Picture Cube() {
        ReleaseScene();
        Object_* cube = Place(Box({-1, -1, -1}, {1, 1, 1}, Plain(0.9f, 0.1f, 0.1f)));
        LookAt({4, -5, 3}, {0, 0, 0}, 0.6f);
        request.headlight = 1;
        return Render({cube});
    }
};

TEST_F(TiledScenes, ACubeCoversTheHullOfItsCornersInEveryTileAndOnTwoDevices) {
    // Tiles of 70 and 60 pixels; the cube lies across the seam.
    OpenWindow(130, 50);
    ASSERT_EQ(backBuffer->parts.size(), 2u);
    const Picture tiled = Cube();
    EXPECT_EQ(partsSeen, 2);
    tiled.Save("cube_tiled.png", 4);
    // The hull of the projected corners, within one pixel at the border.
    std::vector<D3DXVECTOR2> corners;
    for (const D3DXVECTOR3& c : wq5test::CubeCorners()) {
        const D3DXVECTOR3 p = wq5test::ProjectToPixel(view, c, tiled.width, tiled.height);
        corners.push_back({p.x, p.y});
    }
    const std::vector<D3DXVECTOR2> hull = Hull(corners);
    int wrong = 0, inside = 0;
    for (UINT y = 0; y < tiled.height; ++y)
        for (UINT x = 0; x < tiled.width; ++x) {
            const float d = InsideBy(hull, {static_cast<float>(x), static_cast<float>(y)});
            const bool covered = !wq5test::NearColour(kDefaultBackground, tiled.At(x, y), 1, true);
            if (d > 1) ++inside;
            if ((d > 1 && !covered) || (d < -1 && covered)) ++wrong;
        }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(wrong, 0);

    // The same back buffer drawn by two devices, one part each.
    Device_* second = nullptr;
    for (Device_* d : engine->devices.queue.devices)
        if (d != drawing && d->presentParameters.Windowed) second = d;
    ASSERT_NE(second, nullptr);
    wq5test::TestBackBuffer split(backBuffer->screenRect);
    split.buffer.window = window;
    split.buffer.parts.push_back(new BackBufferPart_(drawing, RECT{0, 0, 70, 50}, &split.buffer, 0, 0));
    split.buffer.parts.push_back(new BackBufferPart_(second, RECT{0, 0, 60, 50}, &split.buffer, 70, 0));
    request.backBuffer = &split.buffer;
    const Picture devices = Cube();
    EXPECT_EQ(partsSeen, 2);
    devices.Save("cube_two_devices.png", 4);
    request.backBuffer = backBuffer;

    // One device drawing the whole window is the reference.
    ReleaseScene();
    QVReleaseBackBuffer(&backBuffer);
    QVReleaseView(&view);
    wq5test::StopEngine();
    OneMonitor(200, 60);
    GlEngineTest::SetUp();
    ASSERT_EQ(CreateDefaultView(&view), S_OK);
    OpenWindow(130, 50);
    ASSERT_EQ(backBuffer->parts.size(), 1u);
    const Picture whole = Cube();
    whole.Save("cube_one_device.png", 4);
    EXPECT_GE(SameShare(tiled, whole, 2), 0.999);
    EXPECT_GE(SameShare(devices, whole, 2), 0.999);
}

} // namespace
