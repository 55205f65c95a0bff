// The walk of the bolted plate as catalog-script --host runs it: a script gets "iface.rivu", opens
// the catalog model file (the build of a plate and two bolts with a mate), walks its documents,
// definitions, representations, attributes, features, faces, edges, vertices and a face mesh,
// subscribes to ModelSaved and saves. One session of the plug-in for the program; every walk
// builds into a fresh folder, and its documents are closed again outside the timing. Once on NX's
// thread, once from a second thread through the plug-in's thread adapter.
#include "bench/catalog_host.h"
#include "tools/catalog-script/host_session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

catalogscript::HostSession& Session() {
    static catalogscript::HostSession* const session = [] {
        wq5bench::InstallCatalogHost(WQ5_BENCH_CORE_MODULE, WQ5_BENCH_METATREE_MODULE,
                                     WQ5_BENCH_CADLINK_SETUP, WQ5_BENCH_PACKAGE_DIR);
        auto* made = new catalogscript::HostSession;
        if (!made->started()) std::abort();
        return made;
    }();
    return *session;
}

void Walk(benchmark::State& state, bool secondThread) {
    catalogscript::HostSession& session = Session();
    const std::string walk = Slurp(WQ5_BENCH_WALK_SCRIPT);
    const platform::catalog::script::Services services = catalogscript::ScriptServices(
        [](std::string_view) {}, secondThread ? session.adapter() : mzComPtrT<mzIDispatch>());
    const fs::path targets = fs::path(std::getenv("VELTRA_USER")) / "targets";
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path target = targets / std::to_string(run++);
        fs::create_directories(target);
        state.ResumeTiming();
        std::string error;
        std::optional<std::string> result;
        auto once = [&] {
            error = catalogscript::RunScript(services, walk, "walk.lua",
                                             {WQ5_BENCH_WALK_FIXTURE, target.string()}, result);
        };
        if (secondThread)
            session.runOnSecondThread(once);
        else
            once();
        state.PauseTiming();
        if (!error.empty() ||
            !catalogscript::RunScript(services, "GetObject('iface.rivu'):CloseAllDocuments()", "close", {},
                                      result)
                 .empty())
            std::abort();
        fs::remove_all(target);
        state.ResumeTiming();
    }
}

void WalkOnNxThread(benchmark::State& state) {
    Walk(state, false);
}
void WalkThroughTheAdapter(benchmark::State& state) {
    Walk(state, true);
}

} // namespace

BENCHMARK(WalkOnNxThread)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkThroughTheAdapter)->Unit(benchmark::kMillisecond);
