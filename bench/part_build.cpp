// The 3D build of a plate with square through-cuts, each cut with a sketch of its own: with the host's
// shape evaluation off (features recorded, no kernel), and with the kernel beside the same kernel
// calls made directly (the plate's prism, then one prism and one subtraction per cut). Each reports
// features per second (the evaluated build asks for the body's volume, so the kernel replays the
// history), the peak of live heap bytes of a build and the process's peak resident size.
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "tests/support/run_folder.h"

#include "bench/catalog_installation.h"
#include "bench/heap_accounting.h"
#include "bench/meta_bench.h"
#include "bench/part_volume.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS_Shape.hxx>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using meta_bench::Num;
using meta_bench::TheStore;

constexpr int kColumns = 40;
constexpr double kPitch = 10, kHole = 4, kThickness = 5;

double Width() {
    return kColumns * kPitch;
}
double Height(int holes) {
    return ((holes + kColumns - 1) / kColumns) * kPitch;
}

std::string Rectangle(double x0, double x1, double y0, double y1, double z) {
    auto p = [](double x, double y) { return "POINT{" + Num(x) + " " + Num(y) + "}"; };
    return "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 " + Num(z) + " 1.0} LOOP{LINE{" +
           p(x0, y0) + " " + p(x1, y0) + "} LINE{" + p(x1, y0) + " " + p(x1, y1) + "} LINE{" + p(x1, y1) +
           " " + p(x0, y1) + "} LINE{" + p(x0, y1) + " " + p(x0, y0) + "}}";
}

void HoleCorner(int i, double& x, double& y) {
    x = (i % kColumns) * kPitch + (kPitch - kHole) / 2;
    y = (i / kColumns) * kPitch + (kPitch - kHole) / 2;
}

const std::string& Pool() {
    return wq5test::RunFolder("bench_part_build");
}

std::string Plate(int holes) {
    std::string items = "SKETCH{NAME{\"P\"} " + Rectangle(0, Width(), 0, Height(holes), 0) +
                        "} BASE{NAME{\"PLATE\"} USED{\"P\"} TYP{EXTRUDE} PARAM{" + Num(kThickness) +
                        " 0.0 0.0}} ";
    for (int i = 0; i < holes; ++i) {
        double x = 0, y = 0;
        HoleCorner(i, x, y);
        const std::string n = std::to_string(i);
        items += "SKETCH{NAME{\"S" + n + "\"} " + Rectangle(x, x + kHole, y, y + kHole, kThickness) +
                 "} CUT{NAME{\"H" + n + "\"} USED{\"S" + n + "\"} TYP{EXTRUDE} PARAM{" + Num(kThickness) +
                 " 1.0 0.0}} ";
    }
    return "PART{NAME{\"plate\"} DESIGNUNITBASE{1.0} CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"FILENAME\"} "
           "VAL{\"plate.prt\"}} CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"" +
           Pool() + "\"}}}} ITEMS{" + items + "}}";
}

double PeakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Build(benchmark::State& state, bool shapes) {
    // Without the catalog core every value the events pass would report the missing core in a
    // message box, which is no cost of a build.
    static const Wq5CoreControl* core = wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
    benchmark::DoNotOptimize(core);
    TheStore();
    const int holes = static_cast<int>(state.range(0));
    const std::string text = Plate(holes);
    double peakMB = 0;
    // What one build reads and writes. It lives past its iteration so that freeing it, like
    // resetting the host, happens while the timing is paused: the figure is of building only.
    struct Run {
        metaObjectC document;
        nxCreation3dS options;
        localData3dC local;
        explicit Run(const std::string& text) : document(text.c_str(), 1, 0), local(options) {}
    };
    std::optional<Run> run;
    for (auto _ : state) {
        state.PauseTiming();
        run.reset();
        nxopen::test::Reset();
        nxopen::test::SetShapeEvaluation(shapes);
        // An existing part would be opened, not built.
        std::error_code ignored;
        std::filesystem::remove(Pool() + "/plate.prt", ignored);
        metaObjectC& document = run.emplace(text).document;
        nxCreation3dS& options = run->options;
        localData3dC& local = run->local;
        heap_accounting::PeakS peak;
        peak.start();
        state.ResumeTiming();
        if (build3dPrepared(document.getNode(), local) != 1) state.SkipWithError("the build failed");
        // The kernel evaluates the history when the shape is asked for.
        try {
            if (shapes) benchmark::DoNotOptimize(wq5bench::PartVolume(options.resultFile));
        } catch (const NXOpen::NXException& e) {
            state.SkipWithError(e.Message());
            break;
        }
        state.PauseTiming();
        peakMB = peak.stopMB();
        state.ResumeTiming();
    }
    // The timer stops with the loop: the last build is freed untimed.
    run.reset();
    state.counters["features_per_s"] =
        benchmark::Counter(static_cast<double>(holes + 1), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_heap_MB"] = peakMB;
    state.counters["peak_rss_MB"] = PeakResidentMB();
}

void BM_PlateCutsRecorded(benchmark::State& state) {
    Build(state, false);
}
void BM_PlateCutsEvaluated(benchmark::State& state) {
    Build(state, true);
}

TopoDS_Shape Prism(double x0, double x1, double y0, double y1, double z0, double depth) {
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y0, z0), gp_Pnt(x1, y1, z0),
                                       gp_Pnt(x0, y1, z0), Standard_True);
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(outline.Wire()).Face(), gp_Vec(0, 0, depth)).Shape();
}

// The kernel's share of a build: the same prisms and subtractions, made directly.
void BM_PlateCutsKernelOnly(benchmark::State& state) {
    const int holes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TopoDS_Shape body = Prism(0, Width(), 0, Height(holes), 0, kThickness);
        for (int i = 0; i < holes; ++i) {
            double x = 0, y = 0;
            HoleCorner(i, x, y);
            body = BRepAlgoAPI_Cut(body, Prism(x, x + kHole, y, y + kHole, kThickness, -kThickness)).Shape();
        }
        benchmark::DoNotOptimize(body);
    }
    state.counters["features_per_s"] =
        benchmark::Counter(static_cast<double>(holes + 1), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_PlateCutsRecorded)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlateCutsEvaluated)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlateCutsKernelOnly)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
