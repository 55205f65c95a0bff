// A 4096 x 3072 picture of the COLLADA duck (Debian's assimp-testmodels) through the OpenGL back
// end (llvmpipe where there is no GPU): the picture is larger than the largest back buffer, so it
// is rendered in tiles and put together in a GDI+ bitmap. The target is 40 megapixels a second.
#include "api/wrappers/scene_to_bitmap.h"
#include "bench/gl_duck.h"
#include "platform/gdiplus/gdiplus.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace qornvis;

constexpr int kWidth = 4096, kHeight = 3072;

void TiledDuckPicture(benchmark::State& state) {
    wq5bench::GlDuckScene scene(state, float(kWidth) / float(kHeight));
    if (!scene.Ready()) return;
    RenderRequest request{};
    request.view = scene.View();
    request.edgeColour = 0xFF000000;
    request.lineAmbient = 0xFFFFFFFF;
    request.tintColour = 0xFFFFFFFF;
    request.headlight = 1;
    Gdiplus::Bitmap picture(kWidth, kHeight, Gdiplus::PixelFormat32bppARGB);
    CQVSceneDrawerUser user(1, scene.Objects(), 0, nullptr);
    for (auto _ : state) {
        CQVSceneToBitmap drawer(&user, request, &picture, nullptr);
        if (!drawer.Render()) {
            state.SkipWithError("the picture failed");
            break;
        }
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(scene.Renderer());
}
BENCHMARK(TiledDuckPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
