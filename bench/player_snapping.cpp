// The snap test of a dragged cube against 10, 100 and 1,000 target cubes laid out on a floor
// (spaced 1.5 apart, the dragged one hovering over a corner of the layout), with 8 or 32 magnets
// on every cube, with and without a snap area on every target, and with the overlap filter sorting
// out the magnet snaps that sink the dragged cube into a target; and
// the distance along a ray from a cube to 10, 100 and 1,000 obstacles. The snap test runs on every
// mouse move of a drag: 1,000 targets must take under 10 ms.
#include "bench/scene_window.h"
#include "engine/render/all_globals.h"
#include "engine/scene/model_api.h"
#include "engine/scene/object.h"
#include "player/engine/snapping.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

Model_* UnitCube() {
    std::vector<ShortVertex> v;
    for (int i = 0; i < 8; ++i) {
        const D3DXVECTOR3 p(static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1),
                            static_cast<float>((i >> 2) & 1));
        v.push_back({p, p.x, p.y});
    }
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<uint32_t> t;
    for (const auto& q : quads)
        t.insert(t.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    return bench::OnePartModel(v, t, nullptr);
}

// Magnets on the cube's surface, codes 1 to 4 in turn, polarity 0.
struct Magnets {
    std::vector<uint32_t> codes;
    std::vector<PointRecord> records;
    explicit Magnets(int count) : codes(static_cast<size_t>(count)) {
        for (int i = 0; i < count; ++i) {
            codes[static_cast<size_t>(i)] = 1 + i % 4;
            PointRecord r{};
            r.point[0] = static_cast<float>(i % 4) / 3;
            r.point[1] = static_cast<float>((i / 4) % 4) / 3;
            r.point[2] = static_cast<float>(i % 2);
            r.directions[0][2] = i % 2 ? 1.0f : -1.0f;
            r.directionValid[0] = 1;
            r.flag = 1; // every snap is subject to the overlap filter when it is on
            r.indexCount = 1;
            records.push_back(r);
        }
        for (size_t i = 0; i < records.size(); ++i)
            records[i].indices = &codes[i];
    }
};

struct Scene {
    Model_* model = nullptr;
    std::vector<Object_*> objects;
    Object_* moving = nullptr;
    bool started = false;
    Scene(int count, int magnets, bool areas, D3DXVECTOR3 movingAt) {
        EngineStartParams params{};
        params.createTinyBackBuffers = 1;
        started = InitEngine(&params) == S_OK;
        if (!started) return;
        model = UnitCube();
        Magnets m(magnets);
        ModelSetPointList(model, m.records.data(), static_cast<UINT>(m.records.size()));
        const int side = count < 100 ? count : count < 1000 ? 10 : 32;
        const PolygonPoint square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        uint32_t size = 4;
        PolygonWithHoles area{};
        area.points = const_cast<PolygonPoint*>(square);
        area.loopCount = 1;
        area.loopSizes = &size;
        D3DXMATRIX top;
        D3DXMatrixTranslation(&top, 0, 0, 1);
        for (int n = 0; n < count; ++n) {
            D3DXMATRIX at;
            D3DXMatrixTranslation(&at, 1.5f * static_cast<float>(n % side),
                                  1.5f * static_cast<float>(n / side), 0);
            Object_* o = new Object_(model, &at, nullptr, 0);
            if (areas) o->SetNamedEntries(&area, &top, 1);
            objects.push_back(o);
        }
        D3DXMATRIX at;
        D3DXMatrixTranslation(&at, movingAt.x, movingAt.y, movingAt.z);
        moving = new Object_(model, &at, nullptr, 0);
    }
    ~Scene() {
        for (Object_* o : objects)
            o->Release();
        if (moving) moving->Release();
        if (model) model->Release();
        while (CurrentEngine())
            ExitEngine();
    }
};

// Arguments: targets, magnets per cube, snap areas (0/1).
void ObjectSnapTestAgainstTargets(benchmark::State& state) {
    const int targets = static_cast<int>(state.range(0));
    Scene scene(targets, static_cast<int>(state.range(1)), state.range(2) != 0, {0.2f, 0.1f, 1.3f});
    if (!scene.started) {
        state.SkipWithError("the engine does not start");
        return;
    }
    SnapParameters p;
    p.SnapOnPoints = p.SnapOnEdges = p.SnapOnMagnets = 1;
    p.turnBackToWall = 0;
    qornVector<D3DXMATRIX> matrices;
    qornVector<Object_*> objects;
    size_t results = 0;
    for (auto _ : state) {
        objects.Clear();
        ObjectSnapTestForObject(scene.moving, scene.objects.data(), static_cast<UINT>(targets), &p, &matrices,
                                &objects);
        results = matrices.Size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(ObjectSnapTestAgainstTargets)
    ->ArgNames({"targets", "magnets", "areas"})
    ->ArgsProduct({{10, 100, 1000}, {8, 32}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The overlap filter at work: with a reach of 1.5 the dragged cube's magnets pair with those of
// the targets below it, and most of those snaps would sink it into a target. Arguments: targets,
// magnets per cube, filter (0: MaxBBVolIntersect 1, 1: 0.5). "unfiltered" counts the results
// before filtering, "results" what is left.
void ObjectSnapTestFilteringOverlaps(benchmark::State& state) {
    const int targets = static_cast<int>(state.range(0));
    Scene scene(targets, static_cast<int>(state.range(1)), true, {0.2f, 0.1f, 1.3f});
    if (!scene.started) {
        state.SkipWithError("the engine does not start");
        return;
    }
    SnapParameters p;
    p.SnapOnPoints = p.SnapOnEdges = p.SnapOnMagnets = 1;
    p.turnBackToWall = 0;
    p.MaxSnapDist = 1.5f;
    qornVector<D3DXMATRIX> matrices;
    qornVector<Object_*> objects;
    ObjectSnapTestForObject(scene.moving, scene.objects.data(), static_cast<UINT>(targets), &p, &matrices,
                            &objects);
    const size_t unfiltered = matrices.Size();
    if (state.range(2)) p.MaxBBVolIntersect = 0.5f;
    size_t results = 0;
    for (auto _ : state) {
        objects.Clear();
        ObjectSnapTestForObject(scene.moving, scene.objects.data(), static_cast<UINT>(targets), &p, &matrices,
                                &objects);
        results = matrices.Size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["unfiltered"] = static_cast<double>(unfiltered);
    state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(ObjectSnapTestFilteringOverlaps)
    ->ArgNames({"targets", "magnets", "filter"})
    ->ArgsProduct({{10, 100, 1000}, {8, 32}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The moving cube beside the first row of the layout, travelling along it.
void GetObjectDistanceAlongRayAmongObjects(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene(count, 0, false, {-2.5f, 0, 0});
    if (!scene.started) {
        state.SkipWithError("the engine does not start");
        return;
    }
    const D3DXVECTOR3 along(1, 0, 0);
    float distance = 0;
    for (auto _ : state) {
        GetObjectDistanceAlongRay(scene.moving, scene.objects.data(), static_cast<UINT>(count), &along,
                                  &distance);
        benchmark::DoNotOptimize(distance);
    }
    state.counters["distance"] = distance;
}
BENCHMARK(GetObjectDistanceAlongRayAmongObjects)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
