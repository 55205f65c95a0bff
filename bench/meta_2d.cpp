// The 2D model's heavy operations: the figure update over 1 000 ellipses, 1 000 elliptic arcs and
// 100 hatches with ellipse loops; the arc fit at two sizes (its cost must grow linearly); the merge of
// 5 000 centre lines across 50 figures. The update also reports its peak of live heap bytes against
// the figure's own.
#include "plugin/meta/m2d/document.h"

#include "bench/heap_accounting.h"
#include "bench/meta_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

using meta_bench::Num;
using meta_bench::TheStore;

std::string Ellipse(const char* tag, double x, double y, double a, double b, double angle, bool arc) {
    std::string s = std::string(tag) + "{POINT{" + Num(x) + " " + Num(y) + "} RAD1{" + Num(a) + "} RAD2{" +
                    Num(b) + "} ANGLE{" + Num(angle) + "}";
    if (arc)
        s += " ANGLE1{" + Num(std::fmod(angle * 7, 360)) + "} ANGLE2{" +
             Num(std::fmod(angle * 7 + 200, 360)) + "}";
    return s + "}";
}

std::string FigureText() {
    std::string s = "FIGURE{FIGURITEMS{";
    for (int i = 0; i < 1000; ++i)
        s += Ellipse("ELLIPSE", i % 40 * 30.0, i / 40 * 30.0, 12 + i % 7, 5 + i % 3, i * 3.7, false) + " ";
    for (int i = 0; i < 1000; ++i)
        s += Ellipse("ELLIPSEARC", i % 40 * 30.0, i / 40 * 30.0 + 15, 10 + i % 5, 4 + i % 4, i * 1.3, true) +
             " ";
    s += "} M2DHATCHES{";
    for (int i = 0; i < 100; ++i)
        s += "M2DHATCH{M2DHATCHLINES{LINE{POINT{0.0 0.0} POINT{1.0 1.0}}} M2DHATCHLOOPS{M2DHATCHLOOP{"
             "M2DHATCHLOOPGEOM{" +
             Ellipse("ELLIPSE", i * 30.0, 0, 12, 5, i, false) + "}}}} ";
    return s + "}}";
}

metaObjectC Parse(const std::string& text) {
    return metaObjectC(text.c_str(), 1, 0);
}

void BM_FigureUpdate(benchmark::State& state) {
    TheStore();
    const std::string text = FigureText();
    tagListT tags;
    tags.push(mzComStringC("ELLIPSE"));
    tags.push(mzComStringC("ELLIPSEARC"));
    for (auto _ : state) {
        state.PauseTiming();
        metaObjectC figure = Parse(text);
        state.ResumeTiming();
        benchmark::DoNotOptimize(m2dDocumentC(figure.getNode(), 0).update(0, tags));
        state.PauseTiming();
        figure.reset();
        state.ResumeTiming();
    }
    // One run with the heap counted (everything made while the text is parsed and updated is freed
    // with the figure, so live bytes measure the figure): the peak against the figure before and after.
    metaObjectC figure;
    heap_accounting::counting = true;
    const long long base = heap_accounting::live.load();
    figure = Parse(text);
    const long long before = heap_accounting::live.load() - base;
    heap_accounting::peak = heap_accounting::live.load();
    m2dDocumentC(figure.getNode(), 0).update(0, tags);
    const long long after = heap_accounting::live.load() - base, peak = heap_accounting::peak.load() - base;
    figure.reset();
    heap_accounting::counting = false;
    state.counters["figure_MB_before"] = static_cast<double>(before) / 1e6;
    state.counters["figure_MB_after"] = static_cast<double>(after) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_vs_updated_figure"] = static_cast<double>(peak) / static_cast<double>(after);
}
BENCHMARK(BM_FigureUpdate)->Unit(benchmark::kMillisecond);

// A slowly widening spiral sampled at the update's step: the same curve at both sizes, ten times as
// long at the second.
void BM_Fit(benchmark::State& state) {
    TheStore();
    const auto n = state.range(0);
    point2dListT points;
    for (int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * 0.01, r = 100 + 0.05 * t;
        points.push({r * std::cos(t), r * std::sin(t)});
    }
    for (auto _ : state) {
        metaObjectC out = metaObjectC::createNamed("OUT", 1);
        benchmark::DoNotOptimize(fitPointsToShapes(points, 1e-5, out.getNode()));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Fit)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_MergeCentreLines(benchmark::State& state) {
    TheStore();
    std::string text = "DRAWING{DRAWINGITEMS{";
    for (int f = 0; f < 50; ++f) {
        text += "FIGURE{FIGURITEMS{SHAPEATTR{SHAPETYP{2}} ";
        // 100 lines a figure on 20 rows: neighbours along a row overlap across figures.
        for (int i = 0; i < 100; ++i) {
            const double y = i % 20, x = f * 10.0 + i / 20 * 2.0;
            text += "LINE{POINT{" + Num(x) + " " + Num(y) + "} POINT{" + Num(x + 3) + " " + Num(y) + "}} ";
        }
        text += "}} ";
    }
    text += "}}";
    for (auto _ : state) {
        state.PauseTiming();
        metaObjectC drawing = Parse(text);
        state.ResumeTiming();
        m2dDrawingC(drawing.getNode(), 0).mergeCentreLines();
    }
}
BENCHMARK(BM_MergeCentreLines)->Unit(benchmark::kMillisecond);

} // namespace
