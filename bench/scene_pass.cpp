// CPU time of one scene pass on the null back end: 10,000 objects of 10 models (small boxes in a
// grid, all in view) culled, grouped into instance batches and drawn, with their per-draw device
// calls validated by the Direct3D 9 layer. The target is well under a 33 ms frame: under 5 ms.
#include "bench/scene_window.h"
#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "engine/render/render_scene.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Builds a grid of boxes in a freshly started engine and times RenderScene over the whole of it.
// Box makes the ten models, each with a material of its own, and the benchmark spreads them over
// the objects, sets up one view and one back buffer and passes the same request for every frame.
// The scene is released before the engine is shut down.
constexpr int kModels = 10;
constexpr int kSide = 100; // 100 x 100 objects

// Size is half the edge, so 0.2 gives a box 0.4 wide. The bits of a vertex number choose the signs
// of x, y and z: vertex 5 (binary 101) lies at +x, -y, +z. The caller releases the model.
Model_* Box(float size, Material_* material) {
    std::vector<ShortVertex> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({{(i & 1) ? size : -size, (i & 2) ? size : -size, (i & 4) ? size : -size}, 0, 0});
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<uint32_t> t;
    // Cuts each quad along its first diagonal: 0, 2, 3, 1 becomes 0, 2, 3 and 0, 3, 1. All are
    // wound counter-clockwise seen from outside.
    for (const auto& q : quads)
        t.insert(t.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    ModelPartEntry part;
    part.triangleCount = 12;
    part.material = material;
    HRESULT result = E_FAIL;
    ModelBuildDesc desc;
    desc.shortVertices = v.data();
    desc.vertexCount = 8;
    desc.indices = t.data();
    desc.faceCount = 12;
    desc.parts = &part;
    desc.partCount = 1;
    desc.result = &result;
    return new Model_(desc, nullptr);
}

void ScenePassOfTenThousandObjects(benchmark::State& state) {
    EngineStartParams params{};
    params.createTinyBackBuffers = 1;
    if (InitEngine(&params) != S_OK) {
        state.SkipWithError("the engine does not start");
        return;
    }
    {
        std::vector<Material_*> materials;
        std::vector<Model_*> models;
        for (int m = 0; m < kModels; ++m) {
            materials.push_back(new Material_(0.1f * m, 0.5f, 0.5f, 1, 0));
            models.push_back(Box(0.2f + 0.02f * m, materials.back()));
        }
        std::vector<Object_*> objects;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                D3DXMATRIX m;
                D3DXMatrixTranslation(&m, static_cast<float>(x - kSide / 2),
                                      static_cast<float>(y - kSide / 2), 0);
                // Every model gets 1000 objects, but no two consecutive objects share one: x = 3,
                // y = 9 takes model 2 and its right neighbour model 3. Boxes stand 1 apart and are
                // at most 0.76 wide, so they do not overlap.
                objects.push_back(
                    new Object_(models[static_cast<size_t>((x + y) % kModels)], &m, nullptr, 0));
            }
        View_* view = nullptr;
        const D3DXVECTOR3 eye(0, -60, 80), at(0, 0, 0), up(0, 0, 1);
        CreateView(&eye, &at, &up, 0, 240, 180, 1, 500, &view);
        BackBuffer_* backBuffer = bench::SceneBackBuffer("BenchScenePass", 64, 48);
        RenderRequest request{};
        request.backBuffer = backBuffer;
        request.view = view;
        request.headlight = 1;
        const auto count = static_cast<UINT>(objects.size());
        RenderScene(&request, count, objects.data(), 0, nullptr); // sizes the device
        for (auto _ : state)
            if (RenderScene(&request, count, objects.data(), 0, nullptr) != S_OK) {
                // Leaves only the loop, so that the releases below still run.
                state.SkipWithError("a frame failed");
                break;
            }
        state.counters["objects"] = count;
        QVReleaseBackBuffer(&backBuffer);
        QVReleaseView(&view);
        for (Object_* o : objects)
            o->Release();
        for (Model_* m : models)
            m->Release();
        for (Material_* m : materials)
            m->Release();
    }
    // Exits until no engine is current, however many starts are outstanding.
    while (CurrentEngine())
        ExitEngine();
}
BENCHMARK(ScenePassOfTenThousandObjects)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
