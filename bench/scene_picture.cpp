// A 4096 x 3072 picture of the COLLADA duck (Debian's assimp-testmodels) through the OpenGL back
// end (llvmpipe where there is no GPU): the picture is larger than the largest back buffer, so it
// is rendered in tiles and put together in a GDI+ bitmap. The target is 40 megapixels a second.
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/wrappers/scene_to_bitmap.h"
#include "engine/wrappers/view_fitting.h"
#include "formats/importers/model_loader.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/gdiplus/gdiplus.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace qornvis;

constexpr int kWidth = 4096, kHeight = 3072;
constexpr const char* kDuck = "/usr/share/assimp/models/Collada/duck.dae";

void TiledDuckPicture(benchmark::State& state) {
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
        state.SkipWithError(("no OpenGL: " + reason).c_str());
        return;
    }
    if (!std::filesystem::exists(kDuck)) {
        state.SkipWithError("the duck is missing (make deps installs assimp-testmodels)");
        return;
    }
    platform::d3d9::gl::UseOpenGlBackend();
    CoInitialize(nullptr);
    EngineStartParams params{};
    params.createTinyBackBuffers = 1;
    if (InitEngine(&params) != S_OK) {
        state.SkipWithError("the engine does not start");
        CoUninitialize();
        return;
    }
    InstallModelImporters();
    {
        Model_* model = nullptr;
        LoadModelEx(kDuck, 0, 1, 0, &model, 1, 1);
        qvhObjectWrapper object(model, nullptr);
        if (model) QVReleaseModel(&model);
        ViewDesc desc;
        InitViewDesc(&desc, 0, 0);
        const float aspect = float(kWidth) / float(kHeight);
        desc.extents = desc.baseExtents = {-aspect, aspect, 1.0f, -1.0f};
        qvhViewWrapper view(desc);
        Object_* objects[1] = {object.Get()};
        const D3DXVECTOR3 direction = DefaultViewDirection();
        if (!object.IsValid() || !view.FitToObjects(1, objects, &direction)) {
            state.SkipWithError("the duck does not load or frame");
        } else {
            RenderRequest request{};
            request.view = view.Get();
            request.edgeColour = 0xFF000000;
            request.lineAmbient = 0xFFFFFFFF;
            request.tintColour = 0xFFFFFFFF;
            request.headlight = 1;
            Gdiplus::Bitmap picture(kWidth, kHeight, Gdiplus::PixelFormat32bppARGB);
            CQVSceneDrawerUser user(1, objects, 0, nullptr);
            for (auto _ : state) {
                CQVSceneToBitmap drawer(&user, request, &picture, nullptr);
                if (!drawer.Render()) {
                    state.SkipWithError("the picture failed");
                    break;
                }
            }
            state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6,
                                                         benchmark::Counter::kIsIterationInvariantRate);
            state.SetLabel(platform::d3d9::gl::RendererOf(CurrentEngine()->MainDevice()));
        }
    }
    ExitEngine();
    CoUninitialize();
}
BENCHMARK(TiledDuckPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
