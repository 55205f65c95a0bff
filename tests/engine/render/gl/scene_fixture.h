// Scenes rendered by RenderScene on the OpenGL back end: a window and its back buffer, a request
// whose capture callback stitches the parts into one picture, and small models (quads, boxes) in
// plain materials.
#pragma once

#include "engine/render/render_scene.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"
#include "platform/user32/user32.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/support/pixel_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace wq5test {

// The default background's colour.
constexpr D3DCOLOR kDefaultBackground = 0xFF3A6EA5;

inline HWND SceneWindow(int x, int y, int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ScenePixels";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "ScenePixels", "", WS_POPUP, x, y, width, height, nullptr, nullptr, nullptr,
                           nullptr);
}

// The parts a capture callback handed over, put together as one picture of the back buffer.
struct Stitched {
    Picture picture;
    int parts = 0;
    bool seen[16] = {};

    static void WINAPI Take(void* context, CaptureInfo* info) {
        auto* self = static_cast<Stitched*>(context);
        Picture& p = self->picture;
        const LONG w = info->backBufferRect.right - info->backBufferRect.left;
        const LONG h = info->backBufferRect.bottom - info->backBufferRect.top;
        if (p.width != static_cast<UINT>(w) || p.height != static_cast<UINT>(h)) {
            p.width = static_cast<UINT>(w);
            p.height = static_cast<UINT>(h);
            p.pixels.assign(static_cast<size_t>(w) * h, 0);
        }
        const LONG x0 = info->partRect.left - info->backBufferRect.left;
        const LONG y0 = info->partRect.top - info->backBufferRect.top;
        for (LONG y = 0; y < info->partRect.bottom - info->partRect.top; ++y) {
            const auto* row = reinterpret_cast<const D3DCOLOR*>(static_cast<const BYTE*>(info->bits) +
                                                                static_cast<size_t>(y) * info->pitch);
            for (LONG x = 0; x < info->partRect.right - info->partRect.left; ++x)
                if (x0 + x >= 0 && x0 + x < w && y0 + y >= 0 && y0 + y < h)
                    p.pixels[static_cast<size_t>(y0 + y) * w + x0 + x] = row[x] | 0xFF000000;
        }
        ++self->parts;
        if (info->partIndex >= 0 && info->partIndex < 16) self->seen[info->partIndex] = true;
    }
};

class SceneFixture : public GlEngineTest {
protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(CreateDefaultView(&view), S_OK);
        request.view = view;
        request.mirrorLevel = 3;
        request.minMirrorReflectivity = 0.05f;
        request.minTranslucentMirrorReflectivity = 0.2f;
        request.tintColour = 0xFFFFFFFF;
        request.edgeColour = 0xFF000000;
        request.lineAmbient = 0xFFFFFFFF;
    }
    void TearDown() override {
        ReleaseScene();
        if (view) QVReleaseView(&view);
        if (backBuffer) QVReleaseBackBuffer(&backBuffer);
        GlEngineTest::TearDown();
    }
    void ReleaseScene() {
        held.ReleaseAll();
        for (Light_*& l : lights)
            QVReleaseLight(&l);
        lights.clear();
    }

    // A back buffer for a new window at (x, y) on the screen.
    void OpenWindow(int width, int height, int x = 0, int y = 0) {
        if (backBuffer) QVReleaseBackBuffer(&backBuffer);
        window = SceneWindow(x, y, width, height);
        ASSERT_EQ(CreateBackBuffer(window, &backBuffer, nullptr), S_OK);
        request.backBuffer = backBuffer;
    }
    // A perspective view of the given vertical opening (radians) for the window's aspect.
    void LookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, float opening, float nearPlane = 0.5f,
                float farPlane = 100.0f, D3DXVECTOR3 up = {0, 0, 1}) {
        const D3DXVECTOR3 d = at - eye;
        const float distance = D3DXVec3Length(&d);
        const float height = 2 * distance * std::tan(opening / 2);
        const float aspect = static_cast<float>(backBuffer->screenRect.right - backBuffer->screenRect.left) /
                             static_cast<float>(backBuffer->screenRect.bottom - backBuffer->screenRect.top);
        View_* made = nullptr;
        ASSERT_EQ(CreateView(&eye, &at, &up, 0, height * aspect, height, nearPlane, farPlane, &made), S_OK);
        QVReleaseView(&view);
        view = made;
        request.view = view;
    }
    // Draws the objects (and lights) in the request's mode and returns the stitched parts.
    Picture Render(const std::vector<Object_*>& drawn, HRESULT expected = S_OK) {
        Stitched stitched;
        request.captureCallback = &Stitched::Take;
        request.captureContext = &stitched;
        EXPECT_EQ(RenderScene(&request, static_cast<UINT>(drawn.size()), drawn.data(),
                              static_cast<UINT>(lights.size()), lights.empty() ? nullptr : lights.data()),
                  expected);
        request.captureCallback = nullptr;
        request.captureContext = nullptr;
        partsSeen = stitched.parts;
        return stitched.picture;
    }

    Material_* Plain(float r, float g, float b, float a = 1.0f, uint32_t flags = 0) {
        const D3DMATERIAL9 colours{{r, g, b, a}, {r, g, b, a}, {0, 0, 0, 1}, {0, 0, 0, 1}, 10};
        auto* m = new Material_(&colours, nullptr, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0);
        m->flags |= flags;
        held.materials.push_back(m);
        return m;
    }
    // A material that shows its colour whatever the lights: emissive only, opacity a.
    Material_* Unlit(float r, float g, float b, float a = 1.0f, uint32_t flags = 0) {
        const D3DMATERIAL9 colours{{0, 0, 0, a}, {0, 0, 0, a}, {0, 0, 0, 1}, {r, g, b, 1}, 10};
        auto* m = new Material_(&colours, nullptr, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0);
        m->flags |= flags;
        held.materials.push_back(m);
        return m;
    }
    Model_* Keep(Model_* model) {
        held.models.push_back(model);
        return model;
    }
    // An axis-aligned box from lo to hi, one part in the material, faces wound for the outside.
    Model_* Box(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, Material_* material) {
        std::vector<D3DXVECTOR3> corners;
        for (const D3DXVECTOR3& c : CubeCorners())
            corners.push_back({c.x < 0 ? lo.x : hi.x, c.y < 0 ? lo.y : hi.y, c.z < 0 ? lo.z : hi.z});
        return Keep(BuildModel(ShortVertices(corners), CubeTriangles(), {Part(0, 12, material)}));
    }
    // A horizontal quad from (x0, y0) to (x1, y1) at height z, facing up.
    Model_* Floor(float x0, float y0, float x1, float y1, float z, Material_* material) {
        const std::vector<D3DXVECTOR3> p{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
        return Keep(BuildModel(ShortVertices(p), {0, 1, 2, 0, 2, 3}, {Part(0, 2, material)}));
    }
    // A quad facing -y (towards a viewer on the negative y axis) at depth y.
    Model_* Wall(float x0, float z0, float x1, float z1, float y, Material_* material) {
        const std::vector<D3DXVECTOR3> p{{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
        return Keep(BuildModel(ShortVertices(p), {0, 1, 2, 0, 2, 3}, {Part(0, 2, material)}));
    }
    Object_* Place(Model_* model, const D3DXMATRIX* world = nullptr) {
        auto* o = new Object_(model, world, nullptr, 0);
        held.objects.push_back(o);
        return o;
    }
    Light_* Directional(const D3DXVECTOR3& direction, float intensity = 1.0f) {
        LightDesc desc{};
        desc.light.Type = D3DLIGHT_DIRECTIONAL;
        desc.light.Diffuse = {intensity, intensity, intensity, 1};
        desc.light.Direction = direction;
        desc.useDiffuse = desc.useSpecular = desc.useAmbient = 1;
        desc.colorScale = 1;
        Light_* light = nullptr;
        EXPECT_EQ(CreateLight(&desc, &light), S_OK);
        D3DXMATRIX m;
        const D3DXVECTOR3 origin(0, 0, 0);
        MatrixFromDirection(&origin, &direction, &m);
        SetLightTransform(light, &m);
        lights.push_back(light);
        return light;
    }

    HWND window = nullptr;
    BackBuffer_* backBuffer = nullptr;
    View_* view = nullptr;
    RenderRequest request{};
    HeldParts held;
    std::vector<Light_*> lights;
    int partsSeen = 0;
};

// Where a world point lands in the picture: pixel coordinates (Direct3D samples pixel centres at
// integer screen coordinates) and the projected depth. The view's view-projection matrix gives
// the window's top edge y = -1 (the convention picking relies on).
inline D3DXVECTOR3 ProjectToPixel(View_* view, const D3DXVECTOR3& p, UINT width, UINT height) {
    D3DXMATRIX vp;
    view->GetViewProjection(&vp);
    D3DXVECTOR3 ndc;
    D3DXVec3TransformCoord(&ndc, &p, &vp);
    return {(ndc.x + 1) * 0.5f * static_cast<float>(width), (ndc.y + 1) * 0.5f * static_cast<float>(height),
            ndc.z};
}

} // namespace wq5test
