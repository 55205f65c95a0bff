// The ceiling of the drawing benchmarks on its own, of each kind (bench/gl_ceiling.h): plain,
// RenderScene's texture and two lights, the texture alone, the two lights alone.
#include "bench/gl_ceiling.h"

#include <benchmark/benchmark.h>

namespace {

void GlCeiling(benchmark::State& state) {
    bench::Ceiling ceiling(static_cast<int>(state.range(0)));
    if (!ceiling.error.empty()) {
        state.SkipWithError(ceiling.error.c_str());
        return;
    }
    ceiling.Frame();
    ceiling.Frame();
    for (auto _ : state)
        ceiling.Frame();
    ceiling.gl.Finish();
    state.SetLabel(ceiling.renderer);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(GlCeiling)
    ->ArgName("kind")
    ->DenseRange(bench::Ceiling::kPlain, bench::Ceiling::kTwoLights)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

} // namespace
