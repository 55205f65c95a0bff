// Building the impostor atlas of one object through the OpenGL back end (llvmpipe where there is
// no GPU): 40 views of a 1 200-triangle sphere at 128 x 128, copied into the 512 x 256 atlas.
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "platform/d3d9/gl/opengl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

void ImpostorAtlas(benchmark::State& state) {
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
        state.SkipWithError(("no OpenGL: " + reason).c_str());
        return;
    }
    platform::d3d9::gl::UseOpenGlBackend();
    EngineStartParams params{};
    params.createTinyBackBuffers = 1;
    if (InitEngine(&params) != S_OK) {
        state.SkipWithError("the engine does not start");
        return;
    }
    {
        // 20 rings of 30 quads with two triangles each make 1,200 triangles over 21 x 31 = 651
        // vertices.
        constexpr int kRings = 20, kSegments = 30;
        std::vector<ShortVertex> v;
        std::vector<uint32_t> t;
        const float pi = std::numbers::pi_v<float>;
        for (int i = 0; i <= kRings; ++i)
            for (int j = 0; j <= kSegments; ++j) {
                // Angle a runs from pole to pole and b once around. Both loops include their end
                // value, so the last column repeats the positions of the first and the index
                // arithmetic below needs no wrap-around.
                const float a = pi * static_cast<float>(i) / kRings,
                            b = 2 * pi * static_cast<float>(j) / kSegments;
                v.push_back({{std::sin(a) * std::cos(b), std::sin(a) * std::sin(b), std::cos(a)}, 0, 0});
            }
        for (uint32_t i = 0; i < kRings; ++i)
            for (uint32_t j = 0; j < kSegments; ++j) {
                // A row holds kSegments + 1 = 31 vertices. For i = 1, j = 2, k is 33 and the quad
                // becomes the triangles 33, 64, 34 and 34, 64, 65. At the poles one triangle of
                // each quad collapses to practically no area.
                const uint32_t k = i * (kSegments + 1) + j;
                t.insert(t.end(), {k, k + kSegments + 1, k + 1, k + 1, k + kSegments + 1, k + kSegments + 2});
            }
        auto* material = new Material_(0.8f, 0.4f, 0.2f, 1.0f, 0);
        ModelPartEntry part;
        part.material = material;
        Model_* model = BuildOnePartModel(v, t, part);
        auto* object = new Object_(model, nullptr, nullptr, 0);
        object->BuildImpostor(0); // sizes the device
        for (auto _ : state) {
            object->BuildImpostor(0);
            // Leaves by break, not return, so that the releases and ExitEngine below still run.
            if (!object->impostorAtlas) {
                state.SkipWithError("no atlas");
                break;
            }
        }
        // The scene goes before ExitEngine, users first: the object, then its model, then the
        // material.
        object->Release();
        model->Release();
        QVReleaseMaterial(&material);
    }
    ExitEngine();
}
// Wall time is measured because rendering work done on a GPU or on other threads does not show in
// the CPU time of this thread.
BENCHMARK(ImpostorAtlas)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
