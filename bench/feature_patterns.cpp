// Feature patterns: a plate whose square hole is patterned 30 × 30 by the 3D build beside the same
// kernel calls made directly (the plate's prism, then one prism and one subtraction per copy), and
// the detection of a sparse grid of 1 000 points with the cells it leaves empty.
#include "platform/nxopen/testing.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/buildfeatures3d/pattern3d.h"
#include "plugin/meta/features/pattern.h"
#include "tests/support/run_folder.h"

#include "bench/catalog_installation.h"
#include "bench/meta_bench.h"
#include "bench/part_volume.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS_Shape.hxx>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using meta_bench::Num;
using meta_bench::TheStore;

// Shared by the document text and the direct kernel calls, so that both make the same solid: holes
// 4 wide at a pitch of 10 leave 6 of material between neighbours.
constexpr double kPitch = 10, kHole = 4, kThickness = 5;

const std::string& Pool() {
    return wq5test::RunFolder("bench_feature_patterns");
}

// Gives the content of a sketch, an identity matrix and four lines, each starting where the one
// before ended and the last returning to (x0, y0). The caller supplies the enclosing SKETCH
// braces.
std::string Rectangle(double x0, double x1, double y0, double y1) {
    auto p = [](double x, double y) { return "POINT{" + Num(x) + " " + Num(y) + "}"; };
    return "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} LOOP{LINE{" + p(x0, y0) +
           " " + p(x1, y0) + "} LINE{" + p(x1, y0) + " " + p(x1, y1) + "} LINE{" + p(x1, y1) + " " +
           p(x0, y1) + "} LINE{" + p(x0, y1) + " " + p(x0, y0) + "}}";
}

// Describes an n × n pattern on a square plate. For n = 30 the side is 300 and the hole centres
// run from 5 to 295 in both directions; the first hole spans 3 to 7.
std::string Plate(int n) {
    const double side = n * kPitch, c = kPitch / 2;
    std::string points;
    // The first point, (5, 5), is the place of the original hole, so the n² points include it and
    // the plate ends up with n² holes in total.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            points += "POINT{" + Num(c + i * kPitch) + " " + Num(c + j * kPitch) + "} ";
    // The parts are linked by name: BASE uses sketch P, CUT H uses sketch S, and the pattern
    // repeats H from its reference point. Renaming one means changing its user as well. The cut is
    // as deep as the plate is thick, so the holes go through.
    const std::string items = "SKETCH{NAME{\"P\"} " + Rectangle(0, side, 0, side) +
                              "} BASE{NAME{\"PLATE\"} USED{\"P\"} TYP{EXTRUDE} PARAM{" + Num(kThickness) +
                              " 0.0 0.0}} SKETCH{NAME{\"S\"} " +
                              Rectangle(c - kHole / 2, c + kHole / 2, c - kHole / 2, c + kHole / 2) +
                              "} CUT{NAME{\"H\"} USED{\"S\"} TYP{EXTRUDE} PARAM{" + Num(kThickness) +
                              " 0.0 0.0}} FEATPATTERN{NAME{\"GRID\"} FPBASEFEAT{NAME{\"H\"} POINT3D{" +
                              Num(c) + " " + Num(c) +
                              " 0.0}} FPSKETCH{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 "
                              "0.0 1.0} FPSKETCHPOINTS{" +
                              points + "}}}";
    return "PART{NAME{\"plate\"} DESIGNUNITBASE{1.0} CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"FILENAME\"} "
           "VAL{\"plate.prt\"}} CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"" +
           Pool() + "\"}}}} ITEMS{" + items + "}}";
}

void BM_PatternedPlateBuilt(benchmark::State& state) {
    // A static local, so the installation happens once for all plate sizes, before any timing.
    static const Wq5CoreControl* core = wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
    benchmark::DoNotOptimize(core);
    TheStore();
    const int n = static_cast<int>(state.range(0));
    const std::string text = Plate(n);
    // The order of the members matters: local is constructed from options, so options has to be
    // declared before it.
    struct Run {
        metaObjectC document;
        nxCreation3dS options;
        localData3dC local;
        explicit Run(const std::string& text) : document(text.c_str(), 1, 0), local(options) {}
    };
    // Optional, so that a pass can destroy the previous document and build data at a chosen
    // moment, while the timer is paused.
    std::optional<Run> run;
    for (auto _ : state) {
        state.PauseTiming();
        // The old run goes before the NXOpen session is reset, so its destructors still run
        // against the session it was built in.
        run.reset();
        nxopen::test::Reset();
        std::error_code ignored;
        // The file does not exist before the first build. The error_code overload reports that
        // without throwing, and the result is ignored.
        std::filesystem::remove(Pool() + "/plate.prt", ignored);
        run.emplace(text);
        state.ResumeTiming();
        if (build3dPrepared(run->document.getNode(), run->local) != 1)
            state.SkipWithError("the build failed");
        // The volume is computed inside the timed part, so the reported time covers the build and
        // this measurement of its result.
        benchmark::DoNotOptimize(wq5bench::PartVolume(run->options.resultFile));
    }
    run.reset();
    state.counters["holes"] = n * n;
}

// The last argument of the polygon closes it, so four corners give four edges. The face is then
// swept along +z by the depth.
TopoDS_Shape Prism(double x0, double x1, double y0, double y1, double depth) {
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(x0, y0, 0), gp_Pnt(x1, y0, 0), gp_Pnt(x1, y1, 0),
                                       gp_Pnt(x0, y1, 0), Standard_True);
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(outline.Wire()).Face(), gp_Vec(0, 0, depth)).Shape();
}

// Cuts one hole at a time, each from the result of the cut before: for n = 30 that is 901 prisms
// and 900 subtractions.
void BM_PatternedPlateKernelOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double c = kPitch / 2;
    for (auto _ : state) {
        TopoDS_Shape body = Prism(0, n * kPitch, 0, n * kPitch, kThickness);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const double x = c + i * kPitch, y = c + j * kPitch;
                body = BRepAlgoAPI_Cut(body, Prism(x - kHole / 2, x + kHole / 2, y - kHole / 2, y + kHole / 2,
                                                   kThickness))
                           .Shape();
            }
        benchmark::DoNotOptimize(body);
    }
    state.counters["holes"] = n * n;
}

// 2 500 of the cells of a 100 × 100 grid, its two far corners among them: the grid is found and
// the 7 500 cells it leaves empty listed. That is as sparse as a grid gets before the build
// resolves it into single features (four cells per point); a sparser one would list nothing.
void BM_SparseGridDetection(benchmark::State& state) {
    TheStore();
    constexpr int kSide = 100, kPoints = 2500;
    // Holds 1 to 9998 after the fill. The corner cells 0 and 9999 are left out here because they
    // are added by hand below, and each cell may occur only once.
    std::vector<int> cells(kSide * kSide - 2);
    std::iota(cells.begin(), cells.end(), 1);
    // The fixed seed repeats the same choice of cells in every run with the same standard library.
    std::shuffle(cells.begin(), cells.end(), std::mt19937(7));
    // Keeps 2498 cells, so that the two corners bring the count to 2500.
    cells.resize(kPoints - 2);
    // The corners (0, 0) and (99, 99) fix the extent of the grid at 100 × 100 whatever the shuffle
    // picked; without them the outer rows could be missing and the number of empty cells would
    // change.
    cells.push_back(0);
    cells.push_back(kSide * kSide - 1);
    std::string points;
    // The remainder is the column and the quotient the row: cell 1234 becomes the point (34, 12).
    for (int cell : cells)
        points += "POINT{" + Num(static_cast<double>(cell % kSide)) + " " +
                  Num(static_cast<double>(cell / kSide)) + "} ";
    const std::string text =
        "FEATPATTERN{NAME{\"P\"} FPBASEFEAT{NAME{\"B\"} POINT3D{0.0 0.0 0.0}} FPSKETCH{MAT{1.0 "
        "0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} FPSKETCHPOINTS{" +
        points + "}}}";
    // Parsed once before the loop, so only the detection and the listing of empty cells are timed.
    metaObjectC document(text.c_str(), 1, 0);
    const m3dFeatPatternC pattern(document.getNode(), 0);
    size_t empty = 0;
    for (auto _ : state) {
        // Made anew in each pass, so that detect works from the pattern and not from an earlier
        // result.
        featPatternGeomLinearC linear(pattern, 1);
        if (!linear.detect() || !gridWithinBounds(linear)) {
            state.SkipWithError("no grid that is walked cell by cell");
            return;
        }
        empty = emptyGridCells(linear).size();
        benchmark::DoNotOptimize(empty);
    }
    state.counters["empty_cells"] = static_cast<double>(empty);
}

// The argument is the number of holes along one side, so these runs cut 100, 225, 400 and 900
// holes. The kernel benchmark has to keep the same list for the two to be compared size by size.
BENCHMARK(BM_PatternedPlateBuilt)
    ->Arg(10)
    ->Arg(15)
    ->Arg(20)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PatternedPlateKernelOnly)
    ->Arg(10)
    ->Arg(15)
    ->Arg(20)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SparseGridDetection)->Unit(benchmark::kMillisecond);

} // namespace
