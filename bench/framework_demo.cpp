// The framework demo's start: from the application's start to the first painted main frame with
// ten managed toolbars and the docked dialog container with its pages, a floater and the selector
// bar (at most 300 ms), without the start-up splash, whose minimum display time would be all of it. "rss_mb"
// is the process's resident memory right after the start, before the demo stops again; each run starts a
// fresh application in the same process.
#include "tests/framework/demo/demo.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// VmRSS of /proc/self/status in MB; 0 when it cannot be read.
double ResidentMegabytes() {
    FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) return 0;
    char line[256];
    double mb = 0;
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, "VmRSS:", 6) == 0) mb = std::strtod(line + 6, nullptr) / 1024.0;
    std::fclose(file);
    return mb;
}

void BM_DemoStartToFirstPaint(benchmark::State& state) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("wq5_bench_demo_" + std::to_string(getpid()));
    double rss = 0;
    for (auto _ : state) {
        framedemo::Options options;
        options.bundles = WQ5_FRAMEWORK_BUNDLES;
        options.dataFolder = data.string();
        options.documents = false;
        options.toolbars = 10;
        options.splash = false; // its minimum display time of 2.5 s would be all the figure
        framedemo::Demo demo;
        const auto start = std::chrono::steady_clock::now();
        const bool started = demo.Start(options) && demo.PaintOnce();
        const auto end = std::chrono::steady_clock::now();
        if (!started) {
            state.SkipWithError(demo.Error().c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        rss = ResidentMegabytes();
        state.counters["toolbars"] = static_cast<double>(demo.Frame()->toolbars.size());
        demo.Stop();
    }
    state.counters["rss_mb"] = rss;
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}
BENCHMARK(BM_DemoStartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
