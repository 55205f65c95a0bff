// Translating a message identifier through the framework: each call enters the API context (a
// context service and a fresh context), creates the menu service and asks it for the text of the
// module in the user's language, from the resource texts of the installation's setup folder.
// Reports calls per second and what one call creates.
#include "bench/catalog_installation.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const Wq5CoreControl* Installation() {
    static const Wq5CoreControl* control = [] {
        fs::path root;
        const Wq5CoreControl* c = wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE, &root);
        fs::create_directories(root / "setup");
        std::ofstream(root / "setup" / "cadlink.texts")
            << "[de]\nMsg_placement_014 = Bitte eine Baugruppe\n"
               "[en]\nMsg_placement_014 = Please choose an assembly\n";
        setenv("VELTRA_SETUP", (root / "setup").c_str(), 1);
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        TviaCadComm::TviaCadCommInit(1);
        return c;
    }();
    return control;
}

size_t JournalLines(const Wq5CoreControl* control, size_t from, const std::string& prefix) {
    size_t n = 0;
    for (size_t i = from; i < control->journalCount(); ++i)
        n += std::string(control->journalEntry(i)).starts_with(prefix);
    return n;
}

void TranslateResourceText(benchmark::State& state) {
    const Wq5CoreControl* control = Installation();
    const mzComStringC id("Msg_placement_014"), module("cadlink");
    // One call with the journal on: what it creates.
    control->recordCalls(1);
    const size_t from = control->journalCount();
    if (TviaCadComm::translateResourceText(id, module).toUtf8() != "Bitte eine Baugruppe")
        state.SkipWithError("wrong translation");
    const size_t services = JournalLines(control, from, "create ");
    const size_t contexts = JournalLines(control, from, "call contextservice CreateContext");
    control->recordCalls(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(TviaCadComm::translateResourceText(id, module));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["services_created_per_call"] = static_cast<double>(services);
    state.counters["contexts_created_per_call"] = static_cast<double>(contexts);
}

} // namespace

BENCHMARK(TranslateResourceText);
