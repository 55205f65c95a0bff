// Warm zTR lookups (a text of the English catalogue, a text without entry, and the error text made
// of two lookups) with the module's bundles registered and the server running, and the size of
// the two bundles (reported as counters of the first benchmark).
#include "bench/catalog_installation.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void Started() {
    static const bool started = [] {
        setenv("LC_ALL", "en_US.UTF-8", 1);
        wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
        registerModuleTranslations();
        return mzComEngineStartup() == 0 && zTR("Fehler in ").toUtf8() == "Error in ";
    }();
    if (!started) std::abort();
}

double BundleBytes(const translationBundleS& b) {
    return static_cast<double>(b.treeSize + b.namesSize + b.payloadSize);
}

void BM_zTR_Translated(benchmark::State& state) {
    Started();
    for (auto _ : state)
        benchmark::DoNotOptimize(zTR("Kein gültiger Sketch"));
    state.SetItemsProcessed(state.iterations());
    state.counters["module_bundle_bytes"] = BundleBytes(moduleTranslationBundle());
    state.counters["vororu_bundle_bytes"] = BundleBytes(vorOruTranslationBundle());
}
BENCHMARK(BM_zTR_Translated);

void BM_zTR_WithoutEntry(benchmark::State& state) {
    Started();
    for (auto _ : state)
        benchmark::DoNotOptimize(zTR("Ein Text ohne Übersetzung"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_zTR_WithoutEntry);

void BM_FormatErrorText(benchmark::State& state) {
    Started();
    const mzComStringC message("x");
    for (auto _ : state)
        benchmark::DoNotOptimize(formatErrorText(message, "build3dpart", 7));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatErrorText);

} // namespace
