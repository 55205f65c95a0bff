// RenderViewToBitmap of the COLLADA duck (Debian's assimp-testmodels) at 4096 x 4096 and
// supersampling factor 2 through the OpenGL back end (llvmpipe where there is no GPU), into a
// BMP and a JPEG file: the time of a real export and the resident memory it adds at its peak.
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/scene/model.h"
#include "engine/wrappers/object_wrappers.h"
#include "engine/wrappers/view_fitting.h"
#include "formats/importers/model_loader.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "player/engine/player_engine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace qornvis;

constexpr uint16_t kSide = 4096;
constexpr const char* kDuck = "/usr/share/assimp/models/Collada/duck.dae";

double StatusMiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024;
    return 0;
}

void DuckExport(benchmark::State& state) {
    const int32_t kind = static_cast<int32_t>(state.range(0));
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
        desc.extents = desc.baseExtents = {-1.0f, 1.0f, 1.0f, -1.0f};
        qvhViewWrapper view(desc);
        Object_* objects[1] = {object.Get()};
        const D3DXVECTOR3 direction = DefaultViewDirection();
        if (!object.IsValid() || !view.FitToObjects(1, objects, &direction)) {
            state.SkipWithError("the duck does not load or frame");
        } else {
            RenderRequest request{};
            request.view = view.Get();
            request.tintColour = 0xFFFFFFFF;
            request.headlight = 1;
            const std::string file = (std::filesystem::temp_directory_path() /
                                      (kind == kPictureTargetBmp ? "duck.bmp" : "duck.jpg"))
                                         .string();
            PictureTarget target{};
            target.width = target.height = kSide;
            target.supersampling = 2;
            target.fileName = file.c_str();
            target.kind = kind;
            target.jpegQuality = 0.8f;
            double peak = 0;
            for (auto _ : state) {
                const double before = StatusMiB("VmRSS:");
                std::ofstream("/proc/self/clear_refs") << "5";
                if (RenderViewToBitmap(&request, 1, objects, 0, nullptr, &target) != S_OK) {
                    state.SkipWithError("the export failed");
                    break;
                }
                peak = std::max(peak, StatusMiB("VmHWM:") - before);
            }
            std::remove(file.c_str());
            state.counters["peak_added_MiB"] = peak;
            state.counters["final_MPix_per_s"] = benchmark::Counter(
                double(kSide) * kSide / 1e6, benchmark::Counter::kIsIterationInvariantRate);
            state.SetLabel(platform::d3d9::gl::RendererOf(CurrentEngine()->MainDevice()));
        }
    }
    ExitEngine();
    CoUninitialize();
}
BENCHMARK(DuckExport)
    ->Arg(kPictureTargetBmp)
    ->Arg(kPictureTargetJpeg)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
