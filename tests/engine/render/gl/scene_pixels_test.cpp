// Scenes drawn by RenderScene on the OpenGL back end and checked on their pixels: a cube's
// silhouette over tiled back buffers and two devices, translucency back to front, depth-first
// objects, mirrors, shadows, fog, outlines, levels of detail and alternatives, render to texture,
// lost devices and turned models. Every picture is saved as a PNG file.
#include "engine/scene/records/material_record.h"
#include "engine/scene/texture.h"
#include "platform/d3d9/policy.h"
#include "platform/d3dx9/d3dx9tex.h"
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
    // Sorting by x, then y, is what the two passes below rely on: one builds a chain from the
    // first point to the last, the other the chain back.
    std::sort(p.begin(), p.end(), [](const D3DXVECTOR2& a, const D3DXVECTOR2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // Positive when o, a, b turn the way the hull runs, zero when they are in line.
    auto cross = [](const D3DXVECTOR2& o, const D3DXVECTOR2& a, const D3DXVECTOR2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Each pass pushes a point at most once, so twice the input is enough room.
    std::vector<D3DXVECTOR2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        // Drops the last point while it would make a wrong turn. The <= also removes points in
        // line and duplicates, so no hull edge has zero length.
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // Starts at the second last point, since the last one ends the first chain. The limit t keeps
    // this pass from removing that chain. The input must not be empty; callers pass a cube's eight
    // corners.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    // The second pass ends on the starting point again, so the last entry is dropped. The corners
    // of a unit square come out as (0,0), (1,0), (1,1), (0,1).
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
        // Cross product over edge length is the distance to the edge's line. For the edge (0,0) to
        // (10,0), the point (5,3) gives 10 * 3 / 10 = 3. The sign relies on the order Hull
        // returns.
        const float side = (e.x * (q.y - a.y) - e.y * (q.x - a.x)) / length;
        // The smallest value decides: one negative side puts the point outside. Beyond a corner
        // this is the distance to an edge line, not to the corner: (-1,-1) against the unit square
        // gives -1.
        d = std::min(d, side);
    }
    return d;
}

// Two monitors of w x h side by side, one adapter each (display mode of the monitor's size).
void TwoMonitors(UINT w, UINT h) {
    const auto W = static_cast<LONG>(w), H = static_cast<LONG>(h);
    // The second monitor starts where the first ends, so a window across x = w touches both.
    platform::user32::SetMonitors({{{0, 0, W, H}, {}, true}, {{W, 0, 2 * W, H}, {}, false}});
    std::vector<platform::d3d9::AdapterConfig> adapters;
    for (size_t i = 0; i < 2; ++i) {
        platform::d3d9::AdapterConfig a = platform::d3d9::DefaultAdapter();
        a.displayMode.Width = w;
        a.displayMode.Height = h;
        a.modes = {a.displayMode};
        // Ties adapter i to monitor i. Monitors are set first and adapters refer to them by index.
        a.monitor = platform::user32::MonitorHandle(i);
        adapters.push_back(a);
    }
    platform::d3d9::SetAdapters(adapters);
}

// A single primary monitor with one matching adapter. Made wide enough, it lets one device draw
// the window that TwoMonitors splits.
void OneMonitor(UINT w, UINT h) {
    platform::user32::SetMonitors({{{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)}, {}, true}});
    platform::d3d9::AdapterConfig a = platform::d3d9::DefaultAdapter();
    a.displayMode.Width = w;
    a.displayMode.Height = h;
    a.modes = {a.displayMode};
    platform::d3d9::SetAdapters({a});
}

double SameShare(const Picture& a, const Picture& b, int tolerance) {
    // Pictures of different size, or empty ones, count as wholly different, so a failed render
    // can't pass a comparison.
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
        // Monitors and the back buffer choice have to be in place before the base SetUp brings up
        // the engine and its devices.
        TwoMonitors(70, 60);
        tinyBackBuffers = false;
        SceneFixture::SetUp();
    }
    // The cube seen from a corner, headlit, in the request's back buffer.
    Picture Cube() {
        // The test calls this three times, the last after an engine restart, so each call drops
        // the previous scene and builds its own.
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
    // The window spans x = 0 to 130 and the seam is at 70, which gives parts 70 and 60 pixels
    // wide.
    ASSERT_EQ(backBuffer->parts.size(), 2u);
    const Picture tiled = Cube();
    EXPECT_EQ(partsSeen, 2);
    tiled.Save("cube_tiled.png", 4);
    // The hull of the projected corners, within one pixel at the border.
    std::vector<D3DXVECTOR2> corners;
    // The box spans -1 to 1 on each axis, so these corners are also the drawn cube's.
    for (const D3DXVECTOR3& c : wq5test::CubeCorners()) {
        const D3DXVECTOR3 p = wq5test::ProjectToPixel(view, c, tiled.width, tiled.height);
        corners.push_back({p.x, p.y});
    }
    const std::vector<D3DXVECTOR2> hull = Hull(corners);
    int wrong = 0, inside = 0;
    for (UINT y = 0; y < tiled.height; ++y)
        for (UINT x = 0; x < tiled.width; ++x) {
            // Pixel centres are at integer coordinates, so x and y are used without a half-pixel
            // offset.
            const float d = InsideBy(hull, {static_cast<float>(x), static_cast<float>(y)});
            const bool covered = !wq5test::NearColour(kDefaultBackground, tiled.At(x, y), 1, true);
            // Pixels within one of the border aren't judged either way, as rasterisation may
            // settle them differently from the hull.
            if (d > 1) ++inside;
            if ((d > 1 && !covered) || (d < -1 && covered)) ++wrong;
        }
    // Keeps the check below from passing on an empty hull interior.
    EXPECT_GT(inside, 500);
    EXPECT_EQ(wrong, 0);

    // The same back buffer drawn by two devices, one part each.
    Device_* second = nullptr;
    // Looks for a windowed device other than the one that drew the first picture.
    for (Device_* d : engine->devices.queue.devices)
        if (d != drawing && d->presentParameters.Windowed) second = d;
    ASSERT_NE(second, nullptr);
    wq5test::TestBackBuffer split(backBuffer->screenRect);
    split.buffer.window = window;
    // Each part has a rectangle in its own coordinates and a place in the whole: 70 pixels at x =
    // 0 and 60 at x = 70 make up the 130.
    split.buffer.parts.push_back(new BackBufferPart_(drawing, RECT{0, 0, 70, 50}, &split.buffer, 0, 0));
    split.buffer.parts.push_back(new BackBufferPart_(second, RECT{0, 0, 60, 50}, &split.buffer, 70, 0));
    request.backBuffer = &split.buffer;
    const Picture devices = Cube();
    EXPECT_EQ(partsSeen, 2);
    devices.Save("cube_two_devices.png", 4);
    // split is local to this test, so the request must not keep pointing at it.
    request.backBuffer = backBuffer;

    // One device drawing the whole window is the reference.
    ReleaseScene();
    // What belongs to the old engine is released before it stops, and the new monitor layout is
    // set before the next start.
    QVReleaseBackBuffer(&backBuffer);
    QVReleaseView(&view);
    wq5test::StopEngine();
    OneMonitor(200, 60);
    // Calls the engine's SetUp, not SceneFixture's, since the request is already filled in. The
    // view must be made again here; LookAt then replaces it and updates the request.
    GlEngineTest::SetUp();
    ASSERT_EQ(CreateDefaultView(&view), S_OK);
    OpenWindow(130, 50);
    ASSERT_EQ(backBuffer->parts.size(), 1u);
    const Picture whole = Cube();
    whole.Save("cube_one_device.png", 4);
    // Of 130 * 50 = 6500 pixels at most 6 may differ, which leaves room for border pixels along
    // the seam.
    EXPECT_GE(SameShare(tiled, whole, 2), 0.999);
    EXPECT_GE(SameShare(devices, whole, 2), 0.999);
}

} // namespace

namespace {

using wq5test::NearColour;

// Scenes in one window whose device takes the window's size.
class Scenes : public wq5test::SceneFixture {
protected:
    static constexpr int kWidth = 64, kHeight = 48;
    void SetUp() override {
        SceneFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the state is
        // checked again here.
        if (IsSkipped() || HasFatalFailure()) return;
        OpenWindow(kWidth, kHeight);
    }
    // The pixel a world point lands on.
    POINT PixelOf(const D3DXVECTOR3& p) const {
        // With pixel centres at integers, rounding to the nearest one gives the pixel.
        const D3DXVECTOR3 q = wq5test::ProjectToPixel(view, p, kWidth, kHeight);
        return {static_cast<LONG>(std::lround(q.x)), static_cast<LONG>(std::lround(q.y))};
    }
    // The point has to lie inside the picture: a negative coordinate would turn into a huge
    // unsigned one.
    static D3DCOLOR At(const Picture& p, POINT q) {
        return p.At(static_cast<UINT>(q.x), static_cast<UINT>(q.y));
    }
};

// The shift picks the channel: 16 for red, 8 for green, 0 for blue.
float Channel(D3DCOLOR c, int shift) {
    return static_cast<float>((c >> shift) & 0xFF) / 255.0f;
}

// Ordinary alpha blending, worked out per colour channel. Nested calls give a stack of layers, the
// innermost drawn first.
D3DCOLOR Blend(D3DCOLOR over, D3DCOLOR under, float alpha) {
    return wq5test::ColourOf(Channel(over, 16) * alpha + Channel(under, 16) * (1 - alpha),
                             Channel(over, 8) * alpha + Channel(under, 8) * (1 - alpha),
                             Channel(over, 0) * alpha + Channel(under, 0) * (1 - alpha));
}

TEST_F(Scenes, TranslucentQuadsBlendBackToFrontWhateverTheirOrder) {
    LookAt({0, -10, 0}, {0, 0, 0}, 0.5f);
    // From the eye at y = -10 the red quad is nearest and the blue one farthest. They overlap
    // around x = 0, where the pixel is tested.
    Object_* red = Place(Wall(-2, -1, 0.5f, 1, 1, Unlit(1, 0, 0, 0.5f)));
    Object_* green = Place(Wall(-1, -1, 1, 1, 2, Unlit(0, 1, 0, 0.5f)));
    Object_* blue = Place(Wall(-0.5f, -1, 2, 1, 3, Unlit(0, 0, 1, 0.5f)));
    // Farthest first: blue over the background, green over that, red over that.
    const D3DCOLOR expected =
        Blend(0xFFFF0000, Blend(0xFF00FF00, Blend(0xFF0000FF, kDefaultBackground, 0.5f), 0.5f), 0.5f);
    // Nearest first, farthest first and mixed: a renderer that kept the list's order would fail at
    // least one.
    const std::vector<std::vector<Object_*>> orders{
        {red, green, blue}, {blue, green, red}, {green, red, blue}};
    for (const auto& order : orders) {
        const Picture picture = Render(order);
        if (order.front() == red) picture.Save("translucent_quads.png", 4);
        EXPECT_TRUE(NearColour(expected, At(picture, PixelOf({0, 0, 0})), 2, true));
    }
}

TEST_F(Scenes, ADepthFirstObjectHidesWhatLiesBehindItWithoutColour) {
    LookAt({0, -10, 0}, {0, 0, 0}, 0.5f);
    Object_* red = Place(Wall(-2, -1, 2, 1, 3, Unlit(1, 0, 0)));
    // Stands between the eye and the red wall, and is passed through depthFirstObjects but not in
    // the drawn list.
    Object_* hider = Place(Wall(-0.5f, -0.5f, 0.5f, 0.5f, 1, Unlit(0, 1, 0)));
    // The list ends with a null pointer.
    Object_* listed[] = {hider, nullptr};
    request.depthFirstObjects = listed;
    const Picture picture = Render({red});
    picture.Save("depth_first.png", 4);
    // Neither green nor red: the hider writes depth without colour, and the red wall behind it
    // then fails the depth test.
    EXPECT_TRUE(NearColour(kDefaultBackground, At(picture, PixelOf({0, 0, 0})), 1, true));
    // The line of sight passes the hider's plane at x = 1.65, beyond its edge at 0.5, and meets
    // the red wall at 1.5 * 13 / 10 = 1.95, just inside its edge at 2.
    EXPECT_TRUE(NearColour(0xFFFF0000, At(picture, PixelOf({1.5f, 0, 0})), 1, true));
}

class MirrorScenes : public Scenes {
protected:
    void SetUp() override {
        Scenes::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LookAt({0, -8, 4}, {0, 0, 0.5f}, 0.7f);
        mirror = Unlit(0.5f, 0.5f, 0.5f, 1, kMaterialTransparency);
        // Leaves the floor's own colour a weight of 1 - 0.7 = 0.3 over the reflection.
        mirror->transparency = 0.7f;
        Model_* floor = Floor(-3, -3, 3, 3, 0, mirror);
        ModelPartEntry& part = floor->parts[0];
        part.typeWord = 0x5000;
        part.hasMirrorPlane = 1;
        // The plane z = 0 with its normal up, the same plane the floor quad lies in.
        part.mirrorPlane = D3DXPLANE(0, 0, 1, 0);
        floorObject = Place(floor);
        // The front face is at y = -0.5 with its middle at z = 1, so its mirror image is at z =
        // -1. The line of sight from the eye to that point crosses the floor at y = -2, well
        // inside the quad.
        cube = Place(Box({-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 1.5f}, Unlit(1, 0, 0)));
    }
    // A floor pixel where the reflection of the cube's front face falls.
    POINT Reflection() const { return PixelOf({0, -0.5f, -1}); }
    Material_* mirror = nullptr;
    Object_* floorObject = nullptr;
    Object_* cube = nullptr;
};

TEST_F(MirrorScenes, AMirrorFloorShowsTheReflectedCube) {
    // No render flags yet, so the floor shows its plain grey: 0.5 becomes 0x80.
    const Picture plain = Render({floorObject, cube});
    plain.Save("mirror_off.png", 4);
    EXPECT_TRUE(NearColour(0xFF808080, At(plain, Reflection()), 1, true));
    request.flags = kRenderMirrors;
    const Picture mirrored = Render({floorObject, cube});
    mirrored.Save("mirror_on.png", 4);
    // The floor shows its colour at 30 % over the reflection.
    EXPECT_TRUE(NearColour(Blend(0xFF808080, 0xFFFF0000, 0.3f), At(mirrored, Reflection()), 2, true));
    // The cube itself is the same; the rest of the floor mirrors the sky (the background).
    EXPECT_EQ(At(plain, PixelOf({0, -0.5f, 1})), At(mirrored, PixelOf({0, -0.5f, 1})));
    EXPECT_TRUE(NearColour(Blend(0xFF808080, kDefaultBackground, 0.3f),
                           At(mirrored, PixelOf({2.5f, -2.5f, 0})), 2, true));
    // Rendering the mirror must leave the material's diffuse alpha as it was.
    EXPECT_EQ(mirror->d3dMaterial.Diffuse.a, 1.0f);
}

TEST_F(MirrorScenes, ATranslucentMirrorBlendsOverItsBackground) {
    // A green box under the translucent floor, where the reflection's line of sight goes on.
    Object_* below = Place(Box({-1, -3, -2}, {1, 0, -1}, Unlit(0, 1, 0)));
    request.flags = kRenderMirrors;
    // The line of sight that meets the floor at y = -2 goes on to z = -1 at y = -0.5, on top of
    // the green box. With an opaque floor the box must stay hidden.
    const Picture opaque = Render({floorObject, cube, below});
    mirror->d3dMaterial.Diffuse.a = 0.5f;
    BYTE on = 1;
    ExchangeDiffuseAlphaSwitch(&on);
    const Picture translucent = Render({floorObject, cube, below});
    BYTE off = 0;
    // The switch isn't part of the request, so it is turned off again right after the render and
    // before the checks.
    ExchangeDiffuseAlphaSwitch(&off);
    translucent.Save("mirror_translucent.png", 4);
    EXPECT_EQ(mirror->d3dMaterial.Diffuse.a, 0.5f);
    // The 0.75 used below is the alpha left after blending the half-opaque floor over an opaque
    // box: 0.5 * 0.5 + 1 * 0.5.
    EXPECT_NE(backBuffer->parts[0]->backgroundTexture, nullptr);
    // The opaque mirror shows the red reflection only; the translucent one also the green box
    // through the floor: the background texture (the floor at half opacity over the box, alpha
    // 0.75) over the mirror picture.
    const D3DCOLOR seen =
        Blend(Blend(0xFF808080, 0xFF00FF00, 0.5f), Blend(0xFF808080, 0xFFFF0000, 0.3f), 0.75f);
    // The grey floor adds about 0.15 green over the red reflection; with the box showing through
    // it would be near 0.6.
    EXPECT_LT(Channel(At(opaque, Reflection()), 8), 0.35f);
    // Works out to about (0.40, 0.60, 0.23) in red, green and blue.
    EXPECT_TRUE(NearColour(seen, At(translucent, Reflection()), 3, true));
}

TEST_F(Scenes, ACubeCastsItsShadowOnTheFloorAndFogReplacesTheBackground) {
    LookAt({0, -6, 4}, {0, 0, 0}, 0.8f);
    Object_* floor = Place(Floor(-3, -3, 3, 3, 0, Unlit(0.6f, 0.6f, 0.6f)));
    Object_* cube = Place(Box({-0.5f, -0.5f, 1}, {0.5f, 0.5f, 2}, Unlit(1, 0, 0)));
    Light_* sun = Directional({0, 0, -1});
    // The light is in the fixture's list and in the cube's shadow list, so the second entry needs
    // its own reference.
    QVLightAddRef(sun);
    cube->shadowLights.push_back(sun);
    // Planes go with shadowLights by index. This one is z = 0.01, just above the floor, so the
    // shadow doesn't compete with the floor at equal depth.
    cube->shadowPlanes.push_back(D3DXPLANE(0, 0, 1, -0.01f));
    // Below the cube but seen past its front: at the height of the cube's underside the line of
    // sight is at y = -1.7, ahead of the face at -0.5.
    const POINT under = PixelOf({0, -0.3f, 0});
    const POINT away = PixelOf({2, -2, 0});
    const Picture plain = Render({floor, cube});
    EXPECT_TRUE(NearColour(0xFF999999, At(plain, under), 1, true));
    request.shadows = 1;
    // Half-opaque black over the 0.6 grey gives 0.3, or 0x4D.
    const Picture shadowed = Render({floor, cube});
    shadowed.Save("shadow.png", 4);
    // A white light's shadow colour is black at half opacity.
    EXPECT_TRUE(NearColour(0xFF4D4D4D, At(shadowed, under), 2, true));
    EXPECT_TRUE(NearColour(0xFF999999, At(shadowed, away), 1, true));

    // A fog that replaces the background clears with its colour.
    const float colour[4] = {0.2f, 0.8f, 0.3f, 1};
    Fog_ fog(1, 5, colour, 1, 0);
    request.fog = &fog;
    request.shadows = 0;
    // The floor is left out, so the picture's corners show nothing but the cleared background.
    const Picture fogged = Render({cube});
    fogged.Save("fog.png", 4);
    EXPECT_TRUE(NearColour(wq5test::ColourOf(0.2f, 0.8f, 0.3f), fogged.At(0, 0), 1, true));
    EXPECT_TRUE(NearColour(wq5test::ColourOf(0.2f, 0.8f, 0.3f), fogged.At(kWidth - 1, kHeight - 1), 1, true));
    // The fog object is local, so the request lets go of it before it is destroyed.
    request.fog = nullptr;
}

TEST_F(Scenes, OutlineModesShowTheHexagonInTheEdgeColour) {
    Object_* cube = Place(Box({-1, -1, -1}, {1, 1, 1}, Plain(0.9f, 0.1f, 0.1f)));
    LookAt({4, -5, 3}, {0, 0, 0}, 0.7f);
    // A colour found neither in the cube, nor in the white fill, nor in the background.
    request.edgeColour = 0xFFFF00FF;
    std::vector<D3DXVECTOR2> corners;
    for (const D3DXVECTOR3& c : wq5test::CubeCorners()) {
        const D3DXVECTOR3 p = wq5test::ProjectToPixel(view, c, kWidth, kHeight);
        corners.push_back({p.x, p.y});
    }
    const std::vector<D3DXVECTOR2> hull = Hull(corners);
    auto isEdge = [](D3DCOLOR c) { return NearColour(0xFFFF00FF, c, 8, true); };
    for (uint32_t mode : {256u, 258u}) {
        SCOPED_TRACE(mode);
        request.flags = mode;
        const Picture picture = Render({cube});
        picture.Save(mode == 256 ? "outline_256.png" : "outline_258.png", 4);
        // Edge pixels lie on the hull's border, and the border is drawn all round.
        int stray = 0, interiorWrong = 0;
        for (UINT y = 0; y < picture.height; ++y)
            for (UINT x = 0; x < picture.width; ++x) {
                const float d = InsideBy(hull, {static_cast<float>(x), static_cast<float>(y)});
                // Outline pixels must hug the silhouette. The cube's inner edges, which meet well
                // inside the hexagon, would be counted here as stray.
                if (isEdge(picture.At(x, y)) && std::fabs(d) > 1.5f) ++stray;
                // In mode 258 the inside must be white; for 256 the inside isn't checked beyond
                // the absence of edge pixels.
                if (mode == 258 && d > 2 && !NearColour(0xFFFFFFFF, picture.At(x, y), 2, true))
                    ++interiorWrong;
            }
        EXPECT_EQ(stray, 0);
        EXPECT_EQ(interiorWrong, 0);
        int samples = 0, found = 0;
        // Ten samples per side, at t = 0.05 to 0.95, avoid the corners themselves. Six sides make
        // 60 samples, of which 54 must be found.
        for (size_t i = 0; i < hull.size(); ++i)
            for (float t = 0.05f; t < 1; t += 0.1f) {
                const D3DXVECTOR2 q = hull[i] + (hull[(i + 1) % hull.size()] - hull[i]) * t;
                ++samples;
                bool near = false;
                // A sample counts if one of the 3 x 3 pixels around it has the edge colour. The
                // bounds are tested before the picture is read.
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int x = static_cast<int>(std::lround(q.x)) + dx,
                                  y = static_cast<int>(std::lround(q.y)) + dy;
                        near = x >= 0 && y >= 0 && x < kWidth && y < kHeight &&
                               isEdge(picture.At(static_cast<UINT>(x), static_cast<UINT>(y)));
                    }
                found += near ? 1 : 0;
            }
        EXPECT_GE(found, samples * 9 / 10);
    }
}

// Offers a fixed list of keys in the order given. Key returns a pointer into the list, so it stays
// good for the selector's lifetime, and the index must be below Count().
class Selector final : public AlternativeSelector {
public:
    explicit Selector(std::vector<uint32_t> keys) : keys_(std::move(keys)) {}
    uint32_t Count() const override { return static_cast<uint32_t>(keys_.size()); }
    const uint32_t* Key(uint32_t index) const override { return &keys_[index]; }

private:
    std::vector<uint32_t> keys_;
};

TEST_F(Scenes, LevelsOfDetailSwitchAtTheirThresholdsAndAlternativesFollowTheMask) {
    LookAt({0, -10, 0}, {0, 0, 0}, 0.6f);
    auto box = [&](float r, float g, float b) {
        return Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, Unlit(r, g, b));
    };
    Model_* full = box(1, 0, 0);
    Model_* coarse = box(0, 1, 0);
    Model_* middle = box(0, 0, 1);
    // Box leaves one reference with the fixture; the entries in levelsOfDetail need another.
    for (Model_* m : {coarse, middle})
        m->AddRef();
    const float small = 12, large = 24;
    // Ordered by threshold: below 12 pixels the coarse model, from there to 24 the middle one,
    // above that the full model.
    full->levelsOfDetail = {{coarse, small}, {middle, large}};
    Object_* object = Place(full);
    // Moves the object along the line of sight and returns how large it then appears in pixels.
    auto at = [&](float y) {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, 0, y, 0);
        object->SetWorldMatrix(&m, 0);
        return object->ProjectedDiameter(kWidth, kHeight, view);
    };
    // The position along the line of sight where the object is `size` pixels across.
    auto where = [&](float size) {
        // Bisection, relying on the size shrinking with distance: nearY stays where the object is
        // too large, farY where it is not. Forty halvings of the 88 units go down to the
        // resolution of a float.
        float nearY = -8, farY = 80;
        for (int i = 0; i < 40; ++i) {
            const float mid = (nearY + farY) / 2;
            (at(mid) > size ? nearY : farY) = mid;
        }
        return nearY;
    };
    struct Case {
        float size;
        D3DCOLOR colour;
    };
    // Sizes 10 % either side of each threshold: 26.4, 21.6, 13.2 and 10.8 pixels.
    const Case cases[] = {{large * 1.1f, 0xFFFF0000},
                          {large * 0.9f, 0xFF0000FF},
                          {small * 1.1f, 0xFF0000FF},
                          {small * 0.9f, 0xFF00FF00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The outer call is needed because the search leaves the object at its last trial
        // position.
        at(where(c.size));
        const Picture picture = Render({object});
        EXPECT_TRUE(NearColour(c.colour, picture.At(kWidth / 2, kHeight / 2), 1, true));
    }

    // Alternatives by key, then by the selector's masks.
    Model_* first = box(1, 1, 0);
    Model_* second = box(0, 1, 1);
    for (Model_* m : {first, second})
        m->AddRef();
    full->levelsOfDetail.clear();
    // Clearing the list doesn't give back the references taken for its entries, so that is done by
    // hand.
    coarse->Release();
    middle->Release();
    full->alternatives = {{first, 1}, {second, 2}};
    at(0);
    Selector selector({2});
    struct Key {
        uint32_t mask;
        AlternativeSelector* selector;
        D3DCOLOR colour;
    };
    // Masks 0 and 4 match neither key, so the full red model is drawn. Mask 6 shares bit 2 with
    // the second alternative and with the selector's single key.
    const Key keys[] = {{0, nullptr, 0xFFFF0000},
                        {1, nullptr, 0xFFFFFF00},
                        {2, nullptr, 0xFF00FFFF},
                        {4, nullptr, 0xFFFF0000},
                        {6, &selector, 0xFF00FFFF}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.mask);
        request.alternativeMask = k.mask;
        request.alternativeSelector = k.selector;
        const Picture picture = Render({object});
        EXPECT_TRUE(NearColour(k.colour, picture.At(kWidth / 2, kHeight / 2), 1, true));
    }
    // The selector dies with this test, so the request drops it first.
    request.alternativeSelector = nullptr;
}

TEST_F(Scenes, RenderToTextureGivesTheCapturedFrame) {
    LookAt({4, -5, 3}, {0, 0, 0}, 0.7f);
    Object_* cube = Place(Box({-1, -1, -1}, {1, 1, 1}, Plain(0.2f, 0.7f, 0.3f)));
    request.headlight = 1;
    // The captured picture is the reference for both kinds of texture.
    const Picture captured = Render({cube});
    for (BYTE managed : {0, 1}) {
        SCOPED_TRACE(managed);
        Texture_* texture = nullptr;
        request.outTexture = &texture;
        request.managedTextureCopy = managed;
        ASSERT_EQ(RenderScene(&request, 1, &cube, 0, nullptr), S_OK);
        // texture is local to the loop, so the request must not write through its address again.
        request.outTexture = nullptr;
        ASSERT_NE(texture, nullptr);
        IDirect3DTexture9* d3d = texture->DefaultTexture();
        IDirect3DSurface9* level = nullptr;
        ASSERT_EQ(d3d->GetSurfaceLevel(0, &level), D3D_OK);
        IDirect3DSurface9* copy = nullptr;
        ASSERT_EQ(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                      &copy, nullptr),
                  D3D_OK);
        // GetRenderTargetData needs a render target as its source and a system memory surface of
        // the same size and format. The managed copy is no render target, so D3DX copies it.
        if (managed)
            ASSERT_EQ(D3DXLoadSurfaceFromSurface(copy, nullptr, nullptr, level, nullptr, nullptr,
                                                 D3DX_FILTER_NONE, 0),
                      D3D_OK);
        else
            ASSERT_EQ(device->GetRenderTargetData(level, copy), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        Picture read;
        read.width = kWidth;
        read.height = kHeight;
        // Rows are found by the pitch, which may exceed the width. Alpha is set to opaque, as in
        // the captured picture.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                read.pixels.push_back(reinterpret_cast<const D3DCOLOR*>(
                                          static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x] |
                                      0xFF000000);
        copy->UnlockRect();
        copy->Release();
        level->Release();
        texture->Release();
        if (!managed) read.Save("render_to_texture.png", 4);
        // A share of 1 allows no pixel to differ by more than the tolerance of 1.
        EXPECT_GE(SameShare(read, captured, 1), 1.0);
    }
}

TEST_F(Scenes, ATurnedModelIsDrawnRotatedByPiAboutZ) {
    // CreateView writes into view, so the default one is released first.
    QVReleaseView(&view);
    const D3DXVECTOR3 eye(0, 0, 10), at(0, 0, 0), up(0, 1, 0);
    // The opening of 8 by 6 has the window's 4 : 3 proportions.
    ASSERT_EQ(CreateView(&eye, &at, &up, 1, 8, 6, 1, 100, &view), S_OK);
    request.view = view;
    Model_* model = Box({0.5f, 0.5f, -0.5f}, {2.5f, 1.5f, 0.5f}, Unlit(1, 1, 0));
    // Set before CreateObject receives the model, so the new object can take it into account.
    model->modelFlags[0] = 1;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    Object_* object = nullptr;
    ASSERT_EQ(CreateObject(model, &object, &identity), S_OK);
    held.objects.push_back(object);
    const Picture picture = Render({object});
    picture.Save("turned.png", 4);
    // Half a turn about z takes (x, y) to (-x, -y), so the box's middle moves from (1.5, 1) to
    // (-1.5, -1), and its old place shows the background.
    EXPECT_TRUE(NearColour(0xFFFFFF00, At(picture, PixelOf({-1.5f, -1, 0})), 1, true));
    EXPECT_TRUE(NearColour(kDefaultBackground, At(picture, PixelOf({1.5f, 1, 0})), 1, true));
}

} // namespace
