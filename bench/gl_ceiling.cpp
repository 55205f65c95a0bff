// The ceiling of the drawing benchmarks on its own, plain and textured (bench/gl_ceiling.h).
#include "bench/gl_ceiling.h"

#include <benchmark/benchmark.h>

namespace {

void GlCeiling(benchmark::State& state) {
    bench::Ceiling ceiling(state.range(0) != 0);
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
    ->ArgName("textured")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

} // namespace
