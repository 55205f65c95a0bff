// Model assembly: a terrain of 707 x 707 quads (about one million triangles) added as indexed
// faces in 16 parts, then sorted, welded and grouped into the arrays the model is made from.
#include "engine/scene/model_constructor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A terrain is fed to a model constructor band by band, and either this feeding or the assembly
// after it is timed. Points and quads are prepared once per benchmark, while each iteration gets a
// new constructor, so nothing piles up between iterations. Fill must run before PrepareModelData,
// which works on the faces it added.
constexpr uint32_t kSide = 707;
constexpr uint32_t kBands = 16; // parts, as rows of the terrain

void Fill(ModelConstructor_& c, const std::vector<float>& points, const std::vector<uint32_t>& faces) {
    // 707 x 707 = 499 849 quads over 16 bands gives 31 240 each. That is about 44.2 rows, so a
    // band may begin in the middle of a row.
    const uint32_t facesPerBand = kSide * kSide / kBands;
    for (uint32_t band = 0; band < kBands; ++band) {
        SetModelConstructorMode(&c, static_cast<int32_t>(band), 0);
        const uint32_t first = band * facesPerBand;
        // The last band also takes the 9 quads left by the division: 499 849 - 15 x 31 240 = 31
        // 249.
        const uint32_t count = band + 1 == kBands ? kSide * kSide - first : facesPerBand;
        // The whole point array goes in with each band, so the face indices need no rebasing. A
        // face has four indices, hence the factor 4 on the offset.
        ModelConstructorAddIndexedFaces(&c, points.data(), (kSide + 1) * (kSide + 1),
                                        faces.data() + 4 * first, count, nullptr);
    }
}

void BM_AssembleTerrain(benchmark::State& state) {
    std::vector<float> points;
    for (uint32_t y = 0; y <= kSide; ++y)
        for (uint32_t x = 0; x <= kSide; ++x)
            points.insert(points.end(), {static_cast<float>(x), static_cast<float>(y),
                                         std::sin(0.05f * static_cast<float>(x)) *
                                             std::cos(0.03f * static_cast<float>(y))});
    std::vector<uint32_t> faces;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            // The corners run around the quad, not row by row: for i = 0 they are 0, 1, 709, 708.
            const uint32_t i = y * (kSide + 1) + x;
            faces.insert(faces.end(), {i, i + 1, i + kSide + 2, i + kSide + 1});
        }
    size_t welded = 0;
    for (auto _ : state) {
        // Only the assembly is meant to be measured here, so the filling runs with the clock
        // stopped.
        state.PauseTiming();
        ModelConstructor_ c;
        Fill(c, points, faces);
        state.ResumeTiming();
        benchmark::DoNotOptimize(c.PrepareModelData());
        welded = c.weldedVertices.size();
    }
    state.counters["triangles"] = static_cast<double>(2u * kSide * kSide);
    state.counters["welded"] = static_cast<double>(welded);
}
BENCHMARK(BM_AssembleTerrain)->Unit(benchmark::kMillisecond);

void BM_AddIndexedFaces(benchmark::State& state) {
    std::vector<float> points;
    for (uint32_t y = 0; y <= kSide; ++y)
        for (uint32_t x = 0; x <= kSide; ++x)
            points.insert(points.end(), {static_cast<float>(x), static_cast<float>(y), 0.0f});
    std::vector<uint32_t> faces;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            const uint32_t i = y * (kSide + 1) + x;
            faces.insert(faces.end(), {i, i + 1, i + kSide + 2, i + kSide + 1});
        }
    for (auto _ : state) {
        ModelConstructor_ c;
        Fill(c, points, faces);
        benchmark::DoNotOptimize(c.vertices.data());
    }
}
BENCHMARK(BM_AddIndexedFaces)->Unit(benchmark::kMillisecond);

} // namespace
