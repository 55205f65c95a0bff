// The 2D outline list: 10 000 polygons with holes (an outline of 8 points and a hole of 4, with
// edge and contour values) join one CQVPolHolList; the target is under 50 ms. Each addition copies
// only the new record.
#include "api/wrappers/polygon_list.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_AddTenThousandRecords(benchmark::State& state) {
    const auto records = static_cast<uint32_t>(state.range(0));
    std::vector<PolygonPoint> points;
    for (int i = 0; i < 8; ++i)
        points.push_back({static_cast<float>(i % 3), static_cast<float>(i / 3)});
    for (int i = 0; i < 4; ++i)
        points.push_back({0.5f + 0.1f * static_cast<float>(i), 0.5f});
    std::vector<uint32_t> sizes{8, 4};
    std::vector<uintptr_t> edges(12, 1), loops{3, 4};
    PolygonWithHoles record;
    record.points = points.data();
    record.loopCount = 2;
    record.loopSizes = sizes.data();
    record.edgeValues = edges.data();
    record.loopValues = loops.data();
    for (auto _ : state) {
        qornvis::CQVPolHolList list;
        for (uint32_t i = 0; i < records; ++i)
            list.Add(record);
        benchmark::DoNotOptimize(list.GetEntries());
        state.PauseTiming();
        list.Clear(); // freeing is not part of joining
        state.ResumeTiming();
    }
    state.counters["records"] = records;
}
BENCHMARK(BM_AddTenThousandRecords)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
