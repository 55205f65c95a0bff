// The part preparation passes: the resolution of one pattern of 1 000 instance points after 500
// earlier items (250 of them planes that no copy lies on, so every instance looks at all of them and
// at the planes made so far) for the body, sweep and drilling kinds, and prepare (sweeps, copies,
// sketch placements, patterns) on a part of 2 000 features with 50 patterns. Each reports its peak of
// live heap bytes; prepare also the peak over the bytes the final document holds (the store counts no
// nodes, and nodes with their names and values are what the heap holds here), the final node count
// and the process's peak resident size.
#include "plugin/meta/m3d/document.h"

#include "bench/heap_accounting.h"
#include "bench/meta_bench.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

namespace {

using meta_bench::CountNodes;
using meta_bench::Num;
using meta_bench::TheStore;

const std::string kId = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";

std::string Up(double z) {
    return "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 " + Num(z) + " 1.0}";
}

std::string Circle(const std::string& name, const std::string& plane, double z, double x) {
    return "SKETCH{NAME{\"" + name + "\"} " + Up(z) + " SKETCHON{PLANE{\"" + plane +
           "\"}} LOOP{CIRCLE{POINT{" + Num(x) + " 0.0} RAD{1.0}}}} ";
}

// 250 planes at heights no copy takes, and 125 sketches with their bodies.
std::string EarlierItems() {
    std::string items;
    for (int i = 0; i < 250; ++i)
        items += "PLANE{NAME{\"E" + std::to_string(i) + "\"} TYP{ABS_PLANE} " + Up(-1 - i) + "} ";
    for (int i = 0; i < 125; ++i) {
        const std::string n = std::to_string(i);
        items += Circle("ES" + n, "E0", -1, i) + "BASE{NAME{\"EB" + n + "\"} TYP{EXTRUDE} USED{\"ES" + n +
                 "\"} PARAM{1.0 0.0 0.0}} ";
    }
    return items;
}

// The base feature of kind 0 (body), 1 (sweep) or 2 (drilling), named "X".
std::string BaseFeature(int kind) {
    switch (kind) {
    case 0:
        return Circle("S", "XY", 0, 0) + "BASE{NAME{\"X\"} TYP{EXTRUDE} USED{\"S\"} PARAM{3.0 0.0 0.0}} ";
    case 1:
        return Circle("K1", "XY", 0, 0) + Circle("K2", "XY", 5, 0) +
               "SWEEP{NAME{\"X\"} SWEEPSKLIST{\"K1\" \"K2\"}} ";
    default:
        return "DRILLING{NAME{\"X\"} STARTPOINT{0.0 0.0 0.0} DIRECTION{0.0 0.0 -1.0} ORIENTATION{1.0 0.0 "
               "0.0} "
               "DEPTH{3.0} DIAMETER{1.0} HISTORY{" +
               Circle("DS", "XY", 0, 0) + "CUT{NAME{\"DC\"} TYP{EXTRUDE} USED{\"DS\"} PARAM{3.0 1.0 0.0}}}} ";
    }
}

// A pattern whose sketch stands on the YZ plane: every instance lifts the copy to its own height,
// so no two copies share a plane.
std::string Pattern(const std::string& name, const std::string& base, int points, double spacing) {
    std::string list;
    for (int i = 0; i < points; ++i)
        list += "POINT{" + Num(i % 10 * spacing) + " " + Num(i * spacing) + "} ";
    return "FEATPATTERN{NAME{\"" + name + "\"} FPBASEFEAT{NAME{\"" + base +
           "\"} POINT3D{0.0 0.0 0.0}} FPSKETCH{MAT{0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 1.0 0.0 0.0 0.0 0.0 0.0 "
           "0.0 "
           "1.0} FPSKETCHPOINTS{" +
           list + "}}} ";
}

long long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ExpandPattern(benchmark::State& state) {
    TheStore();
    const int kind = static_cast<int>(state.range(0));
    const std::string text =
        "PART{ITEMS{" + EarlierItems() + BaseFeature(kind) + Pattern("P", "X", 1000, 0.5) + "}}";
    long long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        metaObjectC part(text.c_str(), 1, 0);
        m3dDocumentC document(part.getNode(), 0);
        heap_accounting::counting = true;
        const long long base = heap_accounting::live.load();
        heap_accounting::peak = base;
        state.ResumeTiming();
        const int32_t resolved = document.resolveFeaturePatterns();
        state.PauseTiming();
        peak = heap_accounting::peak.load() - base;
        heap_accounting::counting = false;
        if (resolved != 1) state.SkipWithError("the pattern was not resolved");
        state.ResumeTiming();
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.SetLabel(kind == 0 ? "body" : kind == 1 ? "sweep" : "drilling");
}
BENCHMARK(BM_ExpandPattern)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// 2 000 features: a plane, a spare sketch and 199 sketches with plain bodies, then 50 groups of a plane, 12
// sketches with bodies (every third two-sided, every sixth of those drafted), a drilling, a sweep through
// three sketches and a pattern of four instances (every other one rotating, one instance at its centre) of
// the group's first body.
std::string PreparePart() {
    std::string items = "PLANE{NAME{\"XY\"} TYP{XY} " + kId + "} " + Circle("Spare", "XY", 0, 0);
    int count = 2;
    for (int i = 0; count < 400; ++i, count += 2) {
        const std::string n = std::to_string(i);
        items += Circle("A" + n, "XY", 0, i) + "BASE{NAME{\"AB" + n + "\"} TYP{EXTRUDE} USED{\"A" + n +
                 "\"} PARAM{2.0 0.0 0.0}} ";
    }
    for (int g = 0; g < 50; ++g) {
        const std::string gn = std::to_string(g), plane = "G" + gn;
        items += "PLANE{NAME{\"" + plane + "\"} TYP{ABS_PLANE} " + Up(g) + "} ";
        ++count;
        for (int k = 0; k < 12; ++k, count += 2) {
            const std::string n = gn + "_" + std::to_string(k);
            const bool twoSided = k % 3 == 0, drafted = k % 6 == 0;
            items += Circle("S" + n, plane, g, k * 3) + "BASE{NAME{\"B" + n + "\"} TYP{EXTRUDE} USED{\"S" +
                     n + "\"} PARAM{2.0 0.0 " + (twoSided ? "1.0" : "0.0") + "}" +
                     (drafted ? " EXTDFTANGLE{2.0}" : "") + "} ";
        }
        items += "DRILLING{NAME{\"D" + gn + "\"} STARTPOINT{0.0 5.0 " + Num(g) +
                 "} DIRECTION{0.0 0.0 -1.0} ORIENTATION{1.0 0.0 0.0} DEPTH{2.0} DIAMETER{1.0} HISTORY{" +
                 Circle("DS" + gn, plane, g, 0) + "CUT{NAME{\"DC" + gn + "\"} TYP{EXTRUDE} USED{\"DS" + gn +
                 "\"} PARAM{2.0 1.0 0.0}}}} ";
        items += Circle("W" + gn + "a", plane, g, 40) + Circle("W" + gn + "b", plane, g + 0.3, 40) +
                 Circle("W" + gn + "c", plane, g + 0.6, 40) + "SWEEP{NAME{\"W" + gn + "\"} SWEEPSKLIST{\"W" +
                 gn + "a\" \"W" + gn + "b\" \"W" + gn + "c\"}} ";
        const std::string centre = g % 2 ? " FPSKETCHROTCP{20.0 20.0}" : "";
        items += "FEATPATTERN{NAME{\"P" + gn + "\"} FPBASEFEAT{NAME{\"B" + gn + "_1\"} POINT3D{3.0 0.0 " +
                 Num(g) + "}} FPSKETCH{" + Up(g) +
                 " FPSKETCHPOINTS{POINT{3.0 0.0} POINT{3.0 10.0} POINT{13.0 10.0} " + "POINT{20.0 20.0}}" +
                 centre + "}} ";
        count += 1 + 1 + 4 + 1;
    }
    if (count != 2000) return "";
    return "PART{ITEMS{" + items +
           "} PARTLOD{PARTLODENTS{PARTLODENT{NAME{\"L\"} PARTLODEXCFEATLST{\"P1\" \"P7\"}}}}}";
}

void BM_Prepare(benchmark::State& state) {
    TheStore();
    const std::string text = PreparePart();
    if (text.empty()) {
        state.SkipWithError("the part does not hold 2 000 features");
        return;
    }
    double ratio = 0, finalBytes = 0, nodes = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        heap_accounting::counting = true;
        const long long base = heap_accounting::live.load();
        {
            metaObjectC part(text.c_str(), 1, 0);
            m3dDocumentC document(part.getNode(), 0);
            heap_accounting::peak = heap_accounting::live.load();
            state.ResumeTiming();
            document.expandSweeps(true);
            document.expandCopies(true);
            document.resolveSketchPlacements(true);
            document.expandPatterns(true);
            state.PauseTiming();
            const long long held = heap_accounting::live.load() - base;
            peak = static_cast<double>(heap_accounting::peak.load() - base);
            finalBytes = static_cast<double>(held);
            ratio = peak / finalBytes;
            nodes = static_cast<double>(CountNodes(part.getNode()));
        }
        heap_accounting::counting = false;
        state.ResumeTiming();
    }
    state.counters["peak_bytes"] = peak;
    state.counters["final_doc_bytes"] = finalBytes;
    state.counters["peak_over_final"] = ratio;
    state.counters["final_nodes"] = nodes;
    state.counters["max_rss_kib"] = static_cast<double>(PeakResidentKiB());
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);

} // namespace
