// Models from caller arrays: a grid of n x n quads (2n² triangles) in four parts built into device
// sections (the one-section path below 0xE000 vertices and triangles, the splitting path above),
// and the crease-angle rebuild of the same model.
#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A height field of quads is generated in memory, described to the model constructor by raw
// pointers, and timed either while it is built or while its normals are recomputed. The vectors of
// the grid must stay alive and unchanged during Build, since the descriptor only points into them.
// Each benchmark starts the engine before the first model and shuts it down after the last
// release.
struct Grid {
    std::vector<ShortVertex> vertices;
    std::vector<uint32_t> triangles;
    std::vector<ModelPartEntry> parts;
};

Grid MakeGrid(uint32_t n) {
    Grid g;
    for (uint32_t y = 0; y <= n; ++y)
        for (uint32_t x = 0; x <= n; ++x) {
            const float fx = float(x) / n, fy = float(y) / n;
            g.vertices.push_back({{fx, fy, 0.1f * std::sin(8 * fx) * std::cos(8 * fy)}, fx, fy});
        }
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            // The corners of one quad, with n + 1 vertices to a row. For n = 2, x = 1, y = 1 they
            // are a = 4, b = 5, c = 7, d = 8, giving triangles 4 5 8 and 4 8 7, which share the
            // diagonal and the winding.
            const uint32_t a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            g.triangles.insert(g.triangles.end(), {a, b, d, a, d, c});
        }
    const uint32_t faces = static_cast<uint32_t>(g.triangles.size() / 3);
    for (uint32_t p = 0; p < 4; ++p) {
        ModelPartEntry part;
        part.firstTriangle = faces / 4 * p;
        // The last part takes what the division leaves over, so the parts cover every face once:
        // 18 faces (n = 3) split into 4, 4, 4 and 6.
        part.triangleCount = p == 3 ? faces - part.firstTriangle : faces / 4;
        g.parts.push_back(part);
    }
    return g;
}

Model_* Build(const Grid& g) {
    ModelBuildDesc desc;
    desc.shortVertices = g.vertices.data();
    desc.vertexCount = static_cast<UINT>(g.vertices.size());
    desc.indices = g.triangles.data();
    desc.faceCount = static_cast<UINT>(g.triangles.size() / 3);
    desc.parts = g.parts.data();
    desc.partCount = static_cast<UINT>(g.parts.size());
    HRESULT hr = E_FAIL;
    // A constructor returns no value, so the outcome comes back through this pointer. It is preset
    // to E_FAIL, so the check below passes only if success was written.
    desc.result = &hr;
    auto* model = new Model_(desc, nullptr);
    if (FAILED(hr)) std::abort();
    return model;
}

void BM_Build(benchmark::State& state) {
    if (FAILED(InitEngine(nullptr))) std::abort();
    const Grid g = MakeGrid(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        Model_* model = Build(g);
        benchmark::DoNotOptimize(model->SectionCount());
        model->Release();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(g.triangles.size() / 3));
    ExitEngine();
}
// 2 x 160² = 51 200 triangles fit one section; 2 x 512² = 524 288 are split.
BENCHMARK(BM_Build)->Arg(160)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_CreaseAngle(benchmark::State& state) {
    if (FAILED(InitEngine(nullptr))) std::abort();
    const Grid g = MakeGrid(static_cast<uint32_t>(state.range(0)));
    Model_* model = Build(g);
    for (auto _ : state) {
        Model_* split = nullptr;
        if (!model->RecomputeNormals(0.5f, &split) || !split) std::abort();
        split->Release();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(g.triangles.size() / 3));
    model->Release();
    ExitEngine();
}
BENCHMARK(BM_CreaseAngle)->Arg(160)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace
