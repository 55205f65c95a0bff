// Picks per second of PickScene over 1,000 objects of a 1,000-triangle model (a bumpy sheet of
// 500 quads, one-sided, so the hit list and the back-face test are in play) spread over the view,
// at random points of the window. Target: at least 2,000 picks per second.
#include "bench/scene_window.h"
#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "engine/render/render_scene.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 32; // objects per row: 32 x 32 > 1,000, the first 1,000 used
constexpr int kObjects = 1000;
constexpr int kCells = 25; // 25 x 20 quads: 1,000 triangles

// Builds 26 x 21 = 546 vertices. The sheet is 0.8 wide and high, so sheets placed one unit apart
// leave gaps of 0.2 where a pick can miss.
Model_* Sheet(Material_* material) {
    std::vector<ShortVertex> v;
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= kCells; ++i) {
            const float x = static_cast<float>(i) / kCells - 0.5f, y = static_cast<float>(j) / 20 - 0.5f;
            v.push_back({{x * 0.8f, y * 0.8f, 0.05f * std::sin(9 * x) * std::cos(7 * y)}, x, y});
        }
    std::vector<uint32_t> t;
    for (uint32_t j = 0; j < 20; ++j)
        for (uint32_t i = 0; i < kCells; ++i) {
            // k is the quad's first corner and k + kCells + 1 the one in the next row. Quad 0
            // gives triangles 0, 1, 27 and 0, 27, 26, both wound the same way, which matters for a
            // one-sided sheet.
            const uint32_t k = j * (kCells + 1) + i;
            t.insert(t.end(), {k, k + 1, k + kCells + 2, k, k + kCells + 2, k + kCells + 1});
        }
    return bench::OnePartModel(v, t, material);
}

void PickSceneOfAThousandObjects(benchmark::State& state) {
    EngineStartParams params{};
    params.createTinyBackBuffers = 1;
    if (InitEngine(&params) != S_OK) {
        state.SkipWithError("the engine does not start");
        return;
    }
    {
        Material_* material = new Material_(0.5f, 0.5f, 0.5f, 1, 0);
        Model_* model = Sheet(material);
        std::vector<Object_*> objects;
        for (int n = 0; n < kObjects; ++n) {
            D3DXMATRIX m;
            // Centres the grid near the origin: object 0 lies at (-16, -16), object 999 at (-9,
            // 15). The last row has only 8 objects.
            D3DXMatrixTranslation(&m, static_cast<float>(n % kSide - kSide / 2),
                                  static_cast<float>(n / kSide - kSide / 2), 0);
            objects.push_back(new Object_(model, &m, nullptr, 0));
        }
        View_* view = nullptr;
        const D3DXVECTOR3 eye(0, -20, 40), at(0, 0, 0), up(0, 0, 1);
        CreateView(&eye, &at, &up, 0, 48, 36, 1, 500, &view);
        BackBuffer_* backBuffer = bench::SceneBackBuffer("BenchPickScene", 640, 480);
        RenderRequest request{};
        request.backBuffer = backBuffer;
        request.view = view;
        // The fixed seed repeats the same sequence of points in each run, so results can be
        // compared. Both bounds are inclusive, hence 639 and 479.
        std::mt19937 random(5);
        std::uniform_int_distribution<LONG> x(0, 639), y(0, 479);
        int64_t hits = 0;
        for (auto _ : state) {
            const POINT at{x(random), y(random)};
            // Cleared for each pick, so a result left unwritten counts as a miss and not as the
            // previous hit.
            BYTE hit = 0;
            int32_t object = 0;
            PickScene(&request, kObjects, objects.data(), &at, 0, &hit, &object, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr);
            hits += hit;
        }
        state.counters["picks/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        // Shows how many picks met an object; a changed share means that the picks per second
        // measure a different mix of work.
        state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
        // Everything made from the engine is released before the engine is shut down below.
        QVReleaseBackBuffer(&backBuffer);
        QVReleaseView(&view);
        for (Object_* o : objects)
            o->Release();
        model->Release();
        material->Release();
    }
    // Repeats until no engine is left, so the library's next call of this function starts a new
    // one.
    while (CurrentEngine())
        ExitEngine();
}
BENCHMARK(PickSceneOfAThousandObjects)->Unit(benchmark::kMicrosecond);

} // namespace
