// A model built through the constructor entries, placed, drawn with a light and a background into
// a new back buffer on the null back end and asked for its copies, with each allocation of the
// whole path failing in turn.
#include "tests/support/failing_allocations.h"

#include "engine/render/render_scene.h"
#include "engine/scene/background.h"
#include "engine/scene/light.h"
#include "engine/scene/model_api.h"
#include "engine/scene/model_constructor.h"
#include "engine/scene/view.h"
#include "tests/support/engine_fixture.h"

#include <vector>

namespace {

HWND Window(int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "EngineOutOfMemory";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "EngineOutOfMemory", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                           nullptr, nullptr);
}

// A unit cube as eight corners and twelve triangles.
const std::vector<float> kCorners{-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1,
                                  -1, -1, 1,  1, -1, 1,  1, 1, 1,  -1, 1, 1};
const std::vector<uint32_t> kTriangles{0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                       3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};

class EngineOutOfMemory : public ::testing::Test {
protected:
    void SetUp() override {
        EngineStartParams params{};
        params.createTinyBackBuffers = 1;
        ASSERT_EQ(InitEngine(&params), S_OK);
        window = Window(32, 24);
        const D3DXVECTOR3 eye(0, -10, 4), at(0, 0, 0), up(0, 0, 1);
        ASSERT_EQ(CreateView(&eye, &at, &up, 0, 8, 6, 0.5f, 100, &view), S_OK);
        request.view = view;
        request.headlight = 1;
        // Released parts would wait in the release cache, which the count of live allocations
        // would take for leaks.
        CurrentEngine()->releaseCache.enabled = 0;
    }
    void TearDown() override {
        if (view) QVReleaseView(&view);
        wq5test::StopEngine();
    }

    // Builds, places, draws and copies out; gives everything back and answers the first failure.
    HRESULT Run() {
        ModelConstructor_* constructor = nullptr;
        HRESULT hr = CreateModelConstructor(&constructor);
        if (SUCCEEDED(hr))
            hr = ModelConstructorAddIndexedTriangles(constructor, kCorners.data(), 8, kTriangles.data(), 12,
                                                     nullptr);
        Model_* model = nullptr;
        if (constructor) {
            const HRESULT built = CreateModelFromConstructor(&constructor, &model, 0);
            if (SUCCEEDED(hr)) hr = built;
        }
        Object_* object = nullptr;
        if (SUCCEEDED(hr)) hr = CreateObject(model, &object, nullptr);
        if (SUCCEEDED(hr)) {
            const D3DXPLANE plane(0, 0, 1, 1);
            hr = ObjectSetPrimaryFacePlane(object, 0, 0, &plane, 1);
        }
        Light_* light = nullptr;
        if (SUCCEEDED(hr)) {
            LightDesc desc{};
            desc.light.Type = D3DLIGHT_DIRECTIONAL;
            desc.light.Diffuse = {1, 1, 1, 1};
            desc.light.Direction = {0, 1, -1};
            hr = CreateLight(&desc, &light);
        }
        Background_* background = nullptr;
        if (SUCCEEDED(hr)) {
            BackgroundDesc desc{};
            desc.kind = kBackgroundColor;
            desc.colorA = {0.2f, 0.3f, 0.4f, 1};
            hr = CreateBackground(&desc, &background);
        }
        request.background = background;
        BackBuffer_* backBuffer = nullptr;
        if (SUCCEEDED(hr)) hr = CreateBackBuffer(window, &backBuffer, nullptr);
        request.backBuffer = backBuffer;
        if (SUCCEEDED(hr)) hr = RenderScene(&request, 1, &object, 1, &light);
        request.backBuffer = nullptr;
        if (backBuffer) QVReleaseBackBuffer(&backBuffer);
        request.background = nullptr;
        if (background) ReleaseBackground(&background);
        if (light) QVReleaseLight(&light);
        if (SUCCEEDED(hr)) {
            // A draw that answers success has drawn the cube.
            BYTE drawn = 0;
            hr = ObjectWasDrawn(object, &drawn);
            if (SUCCEEDED(hr) && !drawn) hr = E_FAIL;
        }
        if (SUCCEEDED(hr)) {
            UINT count = 0;
            uint32_t* parts = nullptr;
            int32_t* faces = nullptr;
            BYTE* flags = nullptr;
            hr = ObjectGetPrimaryFacePlanes(object, &count, &parts, &faces, &flags);
            delete[] parts;
            delete[] faces;
            delete[] flags;
        }
        if (object) QVReleaseObject(&object);
        if (model) model->Release();
        return hr;
    }

    HWND window = nullptr;
    View_* view = nullptr;
    RenderRequest request{};
};

TEST_F(EngineOutOfMemory, EveryFailedAllocationEndsTheBuildAndTheDrawCleanly) {
    wq5test::FailEachAllocation([&] { return Run(); });
}

} // namespace
