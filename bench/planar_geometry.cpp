// Planar geometry: two wavy 5 000-edge polygons intersected by the overlay, and 100 000 points
// triangulated as a point set (the first four the outline), in random and in spatial order.
#include "engine/scene/model_constructor.h"
#include "engine/scene/polygon_overlay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Builds fixed inputs in memory and hands them to the engine's polygon intersection and point-set
// triangulation, reporting the size of each result beside its time. Wavy samples a closed outline
// counter-clockwise around (cx, cy), its radius swinging between 0.9 and 1.1; the last point does
// not repeat the first. Inputs are prepared before the timed loops, while results are built anew
// in each pass.
std::vector<PolygonPoint> Wavy(int edges, double cx, double cy, int waves, double phase) {
    std::vector<PolygonPoint> out;
    for (int i = 0; i < edges; ++i) {
        const double a = 2 * M_PI * i / edges;
        const double r = 1 + 0.1 * std::sin(waves * a + phase);
        out.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return out;
}

void BM_IntersectTwo5000EdgePolygons(benchmark::State& state) {
    std::vector<PolygonPoint> a = Wavy(5000, 0, 0, 37, 0), b = Wavy(5000, 0.5, 0.2, 41, 1);
    uint32_t sa = 5000, sb = 5000;
    PolygonWithHoles subject, clip;
    // The sets only point into a, b, sa and sb, so those locals must outlive the loop.
    subject.points = a.data(), subject.loopCount = 1, subject.loopSizes = &sa;
    clip.points = b.data(), clip.loopCount = 1, clip.loopSizes = &sb;
    uint32_t points = 0;
    for (auto _ : state) {
        PolygonWithHoles* out = nullptr;
        uint32_t count = 0;
        IntersectPolygonSets(&subject, 1, &clip, 1, nullptr, &out, &count, -0.00001f);
        points = 0;
        for (uint32_t i = 0; i < count; ++i)
            for (uint32_t l = 0; l < out[i].loopCount; ++l)
                points += out[i].loopSizes[l];
        // The points are counted before this call because it releases the loop sizes being read.
        FreePolygonWithHolesArray(&out, count);
    }
    state.counters["result_points"] = points;
}
BENCHMARK(BM_IntersectTwo5000EdgePolygons)->Unit(benchmark::kMillisecond);

// arg 0: random order, 1: spatial order (rows of 100 cells, alternating direction).
void BM_PointSet100000(benchmark::State& state) {
    // The fixed seed gives both orders the same points, so only their sequence differs.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(1, 999);
    std::vector<std::pair<float, float>> inner(100000 - 4);
    for (auto& p : inner)
        p = {coordinate(random), coordinate(random)};
    if (state.range(0) == 1)
        std::sort(inner.begin(), inner.end(), [](const auto& p, const auto& q) {
            // Rows are 10 units high: y = 25 is in row 2, sorted by rising x, and y = 35 in row 3,
            // sorted by falling x, so neighbours in the list stay close across a row change.
            const int rp = static_cast<int>(p.second / 10), rq = static_cast<int>(q.second / 10);
            if (rp != rq) return rp < rq;
            return rp % 2 ? p.first > q.first : p.first < q.first;
        });
    // The corners must come first, as the call below takes the first 4 points as the outline; the
    // others lie inside it.
    std::vector<float> points = {0, 0, 1000, 0, 1000, 1000, 0, 1000};
    for (const auto& p : inner)
        points.insert(points.end(), {p.first, p.second});
    size_t triangles = 0;
    for (auto _ : state) {
        ModelConstructor_ c;
        ModelConstructorAddPointSet(&c, points.data(), 100000, 4, nullptr);
        triangles = c.faces.size();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_PointSet100000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
