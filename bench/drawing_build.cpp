// The 2D build of a drawing of 1 000 figures that all bear one NAME, each with ten lines, an arc and
// a note: 10 000 lines, 1 000 arcs and 1 000 notes on a sheet of the work part. Every figure's group
// needs a unique name, so a name search that starts from the front each time would grow with the
// square of the figures. Reports curves and notes per second and the peak of live heap bytes.
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "plugin/geomcore/build2d/build2d.h"

#include "bench/catalog_installation.h"
#include "bench/heap_accounting.h"
#include "bench/meta_bench.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using meta_bench::Num;
using meta_bench::TheStore;

std::string Drawing(int figures) {
    auto p = [](double x, double y) { return "POINT{" + Num(x) + " " + Num(y) + "}"; };
    std::string items;
    for (int f = 0; f < figures; ++f) {
        const double x = (f % 40) * 10.0, y = (f / 40) * 10.0;
        items += "FIGURE{NAME{\"Detail\"} INSERTPOINT{" + p(x, y) + " ROTATION{15.0}} FIGURITEMS{";
        items += "SHAPEATTR{SHAPETYP{1} SHAPEWIDTH{2}} ";
        for (int k = 0; k < 10; ++k)
            items += "LINE{" + p(0, k * 0.5) + " " + p(8, k * 0.5) + "} ";
        items += "ARC{" + p(0, 0) + " " + p(2, 2) + " " + p(4, 0) + "} ";
        items += "TEXT{TEXT{\"D" + std::to_string(f) + "\"} " + p(1, 6) + " HEIGHT{2.5} TEXTBW{10.0}}}} ";
    }
    return "DRAWING{NAME{\"Details\"} DRAWINGPREFS{DESIGNUNITBASE{1.0}} CREAOPTS{CREAOPTSETS{CREAOPTSET{"
           "KEY{\"FILENAME\"} VAL{\"details.prt\"}}}} DRAWINGITEMS{" +
           items + "}}";
}

void BM_DrawingOfOneName(benchmark::State& state) {
    static const Wq5CoreControl* core = wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
    benchmark::DoNotOptimize(core);
    TheStore();
    const int figures = static_cast<int>(state.range(0));
    const std::string text = Drawing(figures);
    double peakMB = 0;
    struct Run {
        metaObjectC document;
        nxCreation3dS options;
        explicit Run(const std::string& text) : document(text.c_str(), 1, 0) {}
    };
    std::optional<Run> run;
    for (auto _ : state) {
        state.PauseTiming();
        run.reset();
        nxopen::test::Reset();
        NXOpen::Session::GetSession()->Parts()->NewDisplay("sheets", 1);
        nxopen::ui::ScreenPick pick;
        pick.position = {20, 20, 0};
        nxopen::test::UserInterface().picks.push_back(pick);
        Run& r = run.emplace(text);
        heap_accounting::PeakS peak;
        peak.start();
        state.ResumeTiming();
        mzComStringC file;
        if (startCreation2DPrepared(m2dDocumentC(r.document.getNode(), 0), file, r.options) != 1)
            state.SkipWithError("the build failed");
        state.PauseTiming();
        peakMB = peak.stopMB();
        state.ResumeTiming();
    }
    run.reset();
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(figures * 12), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_heap_MB"] = peakMB;
}

BENCHMARK(BM_DrawingOfOneName)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
