// The feature model's hot paths: the transform of 10 000 sketches of 10 shapes (half of the motions
// mirror, which rewrites the shapes), mergeCollinearLines on loops of 10 000 to 100 000 lines (linear:
// the complexity fit), and appendNameSuffix over 2 000 items with histories. Each reports its peak of
// live heap bytes; the transform also the nodes it made (none).
#include "plugin/meta/features/sketch/sketch.h"
#include "plugin/meta/m3d/document.h"

#include "bench/heap_accounting.h"
#include "bench/meta_bench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using meta_bench::CountNodes;
using meta_bench::Num;
using meta_bench::TheStore;

// Coordinates are rounded to six decimals by Num, so ends that should meet do so in the text only
// if they round alike.
std::string P(double x, double y) {
    return "POINT{" + Num(x) + " " + Num(y) + "}";
}

// 10 000 sketches, each a loop of 8 lines, an arc and a circle loop.
std::string Sketches() {
    std::string items = "ITEMS{";
    for (int i = 0; i < 10000; ++i) {
        const double o = i % 100;
        std::string loop = "LOOP{";
        // Nine points give eight lines, so k + 1 stops at index 8. The lines run from (0, 0) along
        // the bottom, up the side x = 6 and back to (0, 4). The arc's points (0, 4), (-2, 2) and
        // (0, 0) lie on a circle of radius 2 about (0, 2) and close the loop. All x values are
        // shifted by o.
        const double xs[] = {0, 2, 4, 6, 6, 6, 4, 2, 0};
        const double ys[] = {0, 0, 0, 0, 2, 4, 4, 4, 4};
        for (int k = 0; k < 8; ++k)
            loop += "LINE{" + P(o + xs[k], ys[k]) + " " + P(o + xs[k + 1], ys[k + 1]) + "} ";
        loop += "ARC{" + P(o, 4) + " " + P(o - 2, 2) + " " + P(o, 0) + "}}";
        items += "SKETCH{NAME{\"S" + std::to_string(i) +
                 "\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} "
                 "SKETCHON{PLANE{\"P\"}} " +
                 loop + " LOOP{CIRCLE{" + P(o + 3, 2) + " RAD{1.0}}}} ";
    }
    return items + "}";
}

void BM_TransformSketches(benchmark::State& state) {
    TheStore();
    metaObjectC items(Sketches().c_str(), 1, 0);
    std::vector<metaTreePtrT> sketches;
    for (int32_t i = 0; metaTreePtrT s = items.findChildByNumber(i); ++i)
        sketches.push_back(s);
    matrixC4x4<double> turn, mirror;
    const double c = std::cos(0.3), s = std::sin(0.3);
    // Elements 0, 1, 4 and 5 turn about z, and 12 to 14 hold the move. The mirror flips x through
    // element 0 and moves y by 3. Only these elements are set, so the others must come from the
    // default constructor.
    turn[0] = c, turn[1] = s, turn[4] = -s, turn[5] = c, turn[12] = 5;
    mirror[0] = -1, mirror[13] = 3;
    // Even sketches are turned and odd ones mirrored. Nothing is restored between runs, so each
    // run moves the result of the one before.
    const auto run = [&] {
        for (size_t i = 0; i < sketches.size(); ++i) {
            m3dGeomOpBaseC view(sketches[i], 0);
            view.transform(i % 2 ? mirror : turn);
        }
    };
    run(); // members a transform reads
    // Taken after the warm-up run, so that members made by the first transform do not show up in
    // nodes_made.
    const int64_t nodes = CountNodes(items.getNode());
    for (auto _ : state)
        run();
    heap_accounting::counting = true;
    const long long base = heap_accounting::live.load();
    heap_accounting::peak = base;
    run();
    state.counters["peak_bytes"] = static_cast<double>(heap_accounting::peak.load() - base);
    heap_accounting::counting = false;
    // CountNodes keeps its own vector of nodes to visit, so it is called only after counting is
    // off.
    state.counters["nodes_made"] = static_cast<double>(CountNodes(items.getNode()) - nodes);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sketches.size()));
}
BENCHMARK(BM_TransformSketches)->Unit(benchmark::kMillisecond);

// A rectangle whose four sides come in n / 4 collinear pieces each.
std::string SplitRectangle(int64_t n) {
    std::string loop = "LOOP{";
    // Integer division: n = 10 000 gives 2 500 lines a side, while an n that is no multiple of 4
    // gives fewer than n lines. For the sizes registered below, the pieces are 0.4 to 0.02 long,
    // which six decimals hold exactly, so rounding neither bends a side nor opens a gap.
    const int64_t side = n / 4;
    const double corners[5][2] = {{0, 0}, {1000, 0}, {1000, 500}, {0, 500}, {0, 0}};
    for (int k = 0; k < 4; ++k)
        for (int64_t i = 0; i < side; ++i) {
            // The end of piece i is computed by the same expression as the start of piece i + 1,
            // so both give the same text and the loop stays connected.
            const double t0 = static_cast<double>(i) / side, t1 = static_cast<double>(i + 1) / side;
            const double* a = corners[k];
            const double* b = corners[k + 1];
            loop += "LINE{" + P(a[0] + t0 * (b[0] - a[0]), a[1] + t0 * (b[1] - a[1])) + " " +
                    P(a[0] + t1 * (b[0] - a[0]), a[1] + t1 * (b[1] - a[1])) + "} ";
        }
    return loop + "}";
}

void BM_MergeCollinearLines(benchmark::State& state) {
    TheStore();
    const std::string text = SplitRectangle(state.range(0));
    long long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The merge rewrites the loop, so every iteration parses the split rectangle again with
        // the timer paused.
        metaObjectC loop(text.c_str(), 1, 0);
        heap_accounting::counting = true;
        // Read after parsing, so the peak shows only what the merge needs beyond the loop itself.
        const long long base = heap_accounting::live.load();
        heap_accounting::peak = base;
        state.ResumeTiming();
        m3dLoopC(loop.getNode(), 0).mergeCollinearLines();
        state.PauseTiming();
        peak = heap_accounting::peak.load() - base;
        heap_accounting::counting = false;
        // Four lines must remain, one per side. The check keeps a merge that did too little or too
        // much from passing as a fast one.
        if (loop.getChildCount() != 4) state.SkipWithError("the rectangle did not come back");
        state.ResumeTiming();
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
    // The linear fit requested at registration needs the line count of each run from here.
    state.SetComplexityN(state.range(0));
}
// The multiplier must be set before Range, which uses it at once: 10 yields the sizes 10 000 and
// 100 000, and Arg adds 50 000 as a third point for the fit.
BENCHMARK(BM_MergeCollinearLines)
    ->RangeMultiplier(10)
    ->Range(10000, 100000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// 2 000 items: sketches on planes and body features with a history each, referring to each other.
std::string Items() {
    std::string items = "PART{ITEMS{PLANE{NAME{\"P\"}} ";
    for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string(i);
        // For i = 7, body B7 uses sketch S7, and its history holds sketch H7 and a cut C7 that
        // uses H7. Both sketches lie on plane P, so there are references at the top level and
        // inside histories.
        items += "SKETCH{NAME{\"S" + n + "\"} SKETCHON{PLANE{\"P\"}}} BASE{NAME{\"B" + n +
                 "\"} TYP{EXTRUDE} USED{\"S" + n + "\"} HISTORY{SKETCH{NAME{\"H" + n +
                 "\"} SKETCHON{PLANE{\"P\"}}} CUT{NAME{\"C" + n + "\"} USED{\"H" + n + "\"}}}} ";
    }
    // This list names B1 and S7 from outside ITEMS, so a rename also meets references beyond the
    // items themselves.
    return items + "} PARTLOD{PARTLODENTS{PARTLODENT{PARTLODEXCFEATLST{\"B1\" \"S7\"}}}}}";
}

void BM_AppendNameSuffix(benchmark::State& state) {
    TheStore();
    const std::string text = Items();
    long long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh part each time: on a reused one the names would grow by another suffix with
        // every iteration, and the work with them.
        metaObjectC part(text.c_str(), 1, 0);
        const m3dPartItemsC items = m3dPartC(part.getNode(), 0).getItems();
        heap_accounting::counting = true;
        const long long base = heap_accounting::live.load();
        heap_accounting::peak = base;
        state.ResumeTiming();
        items.appendNameSuffix(mzComStringC("_ALT_X"));
        state.PauseTiming();
        peak = heap_accounting::peak.load() - base;
        heap_accounting::counting = false;
        state.ResumeTiming();
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
    // 2 001 is the plane plus 1 000 sketches and 1 000 bodies; the 2 000 history entries are
    // renaming work too but are not counted as items.
    state.SetItemsProcessed(state.iterations() * 2001);
}
BENCHMARK(BM_AppendNameSuffix)->Unit(benchmark::kMillisecond);

} // namespace
