// RenderViewToBitmap of the COLLADA duck at 4096 x 4096 and supersampling factor 2 through the
// OpenGL back end, into a BMP and a JPEG file: the time of a real export and the resident memory
// it adds at its peak.
#include "bench/gl_duck.h"
#include "bench/resident_memory.h"
#include "player/engine/player_engine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr uint16_t kSide = 4096;

void DuckExport(benchmark::State& state) {
    const auto kind = static_cast<int32_t>(state.range(0));
    wq5bench::GlDuckScene scene(state, 1.0f);
    if (!scene.Ready()) return;
    RenderRequest request{};
    request.view = scene.View();
    request.tintColour = 0xFFFFFFFF;
    request.headlight = 1;
    const std::string file =
        (std::filesystem::temp_directory_path() / (kind == kPictureTargetBmp ? "duck.bmp" : "duck.jpg"))
            .string();
    PictureTarget target{};
    target.width = target.height = kSide;
    target.supersampling = 2;
    target.fileName = file.c_str();
    target.kind = kind;
    target.jpegQuality = 0.8f;
    double peak = 0;
    for (auto _ : state) {
        const double before = wq5bench::ProcStatusMiB("VmRSS:");
        wq5bench::ResetPeakResident();
        if (RenderViewToBitmap(&request, 1, scene.Objects(), 0, nullptr, &target) != S_OK) {
            state.SkipWithError("the export failed");
            break;
        }
        peak = std::max(peak, wq5bench::ProcStatusMiB("VmHWM:") - before);
    }
    std::remove(file.c_str());
    state.counters["peak_added_MiB"] = peak;
    state.counters["final_MPix_per_s"] =
        benchmark::Counter(double(kSide) * kSide / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(scene.Renderer());
}
BENCHMARK(DuckExport)
    ->Arg(kPictureTargetBmp)
    ->Arg(kPictureTargetJpeg)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
