// The remote CAD connection's wait: 10 000 polls (100 ms each on the engine's virtual clock) of one
// connected connection until a server application inserts a part. Each poll asks the connection
// for its server count by name and reads the owner's counters; the target is under 10 ms of
// processor time for the 10 000.
#include "bench/catalog_installation.h"
#include "plugin/TviaCadXchg/TviaCadXchgRemote.h"
#include "plugin/TviaCore/mzcomengine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr uint64_t kPolls = 10000;

const Wq5CoreControl* Installation() {
    static const Wq5CoreControl* control = [] {
        std::filesystem::path root;
        const Wq5CoreControl* c = wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE, &root);
        // No time-out, so that the wait runs all its polls.
        std::filesystem::create_directories(root / "setup");
        std::ofstream(root / "setup" / "cadlink.cfg") << "[INTERFACE]\nRemoteCadWaitSeconds = 0\n";
        setenv("VELTRA_SETUP", (root / "setup").c_str(), 1);
        mzComEngineStartup();
        c->recordCalls(0);
        return c;
    }();
    return control;
}

void BM_RemoteWaitTenThousandPolls(benchmark::State& state) {
    const Wq5CoreControl* control = Installation();
    // Every run makes a connection of its own, numbered on from the last.
    static int run = 0;
    const int number = ++run;
    const std::string server = "A" + std::to_string(number);
    control->addServerApplication(server.c_str(), number, 0);
    TviaCadXchg::remoteCadConnectionCallbackC connection;
    if (!connection.initCadConnection(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"), 0)) {
        state.SkipWithError("the connection was not registered");
        return;
    }
    std::vector<TviaCadXchg::remoteCadConnectionCallbackC*> list{&connection};
    for (auto _ : state) {
        state.PauseTiming();
        control->useVirtualClock(0);
        control->useVirtualClock(1);
        control->scheduleServerEvent(kPolls * 100, server.c_str(), number, "insert nofile");
        state.ResumeTiming();
        const int found = TviaCadXchg::remoteCadConnectionCallbackC::waitRemoteCadConnectionComplete(list);
        benchmark::DoNotOptimize(found);
        if (found != 0 || control->virtualClock() != kPolls * 100) {
            state.SkipWithError(("the wait ended early: " + std::to_string(found) + " at " +
                                 std::to_string(control->virtualClock()) + " ms")
                                    .c_str());
            break;
        }
    }
    state.counters["polls"] =
        benchmark::Counter(static_cast<double>(kPolls), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RemoteWaitTenThousandPolls)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
