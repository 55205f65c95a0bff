// The 3D build of an assembly: a stack of N block members (one part file, built once and then
// found loaded) joined by 2 (N - 1) mates, a distance and an angle with its axis constraint between
// each member and the next, with the host's shape evaluation off and, for a smaller stack, on.
// Reports the build time per mate (which must not grow with the assembly) and mates per second;
// each run removes the saved files first, since an existing assembly is opened, not built. The
// mechatronics variant builds the same stack with "EnableMCD": a rigid body per member and a
// cylindrical joint per pair of mates on top of the constraints.
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "tests/support/run_folder.h"

#include "bench/catalog_installation.h"
#include "bench/meta_bench.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using meta_bench::Num;
using meta_bench::TheStore;

const std::string& Pool() {
    return wq5test::RunFolder("bench_assembly_build");
}

std::string Settings(const std::string& file, bool mates, bool mcd = false) {
    return "CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"FILENAME\"} VAL{\"" + file +
           "\"}} CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"" + Pool() + "\"}}" +
           (mates ? " CREAOPTSET{KEY{\"USEASMMATES\"} VAL{\"1\"}}" : "") +
           (mcd ? " CREAOPTSET{KEY{\"ENABLEMCD\"} VAL{\"1\"}}" : "") + "}}";
}

// A 10 mm cube with TOP on its top face (Z up) and BOT on its bottom face (Z down).
std::string Block() {
    return "PART{NAME{\"block\"} DESIGNUNITBASE{1.0} " + Settings("block.prt", false) +
           " ITEMS{SKETCH{NAME{\"S1\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} "
           "LOOP{LINE{POINT{0.0 0.0} POINT{10.0 0.0}} LINE{POINT{10.0 0.0} POINT{10.0 10.0}} LINE{POINT{10.0 "
           "10.0} POINT{0.0 10.0}} LINE{POINT{0.0 10.0} POINT{0.0 0.0}}}} BASE{NAME{\"B1\"} USED{\"S1\"} "
           "TYP{EXTRUDE} PARAM{10.0 0.0 0.0}}} CONNECT{CONNPOINT{NAME{\"TOP\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 "
           "0.0 "
           "0.0 0.0 0.0 1.0 0.0 5.0 5.0 10.0 1.0}} CONNPOINT{NAME{\"BOT\"} MAT{1.0 0.0 0.0 0.0 0.0 -1.0 0.0 "
           "0.0 "
           "0.0 0.0 -1.0 0.0 5.0 5.0 0.0 1.0}}}}";
}

std::string Stack(int members, bool mcd) {
    std::string text =
        "ASSEMBLY{NAME{\"stack\"} DESIGNUNITBASE{1.0} " + Settings("stack.prt", true, mcd) + " ";
    const std::string block = Block();
    for (int i = 0; i < members; ++i)
        text += "MEMBER{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 " + Num(20.0 * i) + " 0.0 " +
                Num(20.0 * i) + " 1.0} CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"DISPLAYNAME\"} VAL{\"M" +
                std::to_string(i + 1) + "\"}}}} " + block + "} ";
    text += "MATES{";
    for (int i = 1; i < members; ++i) {
        const std::string pair =
            "MEMBER{\"TOP@" + std::to_string(i) + "\" \"BOT@" + std::to_string(i + 1) + "\"}";
        text +=
            "TRANSZ{" + pair + " FREEVAL{5.0} MINVAL{0.0} MAXVAL{20.0}} ROTATEZ{" + pair + " VALUE{15.0}} ";
    }
    return text + "}}";
}

void Build(benchmark::State& state, bool shapes, bool mcd = false) {
    // Without the catalog core every value the events pass would report the missing core in a
    // message box, which is no cost of a build.
    static const Wq5CoreControl* core = wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
    benchmark::DoNotOptimize(core);
    TheStore();
    const int members = static_cast<int>(state.range(0));
    const std::string text = Stack(members, mcd);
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
        std::error_code ignored;
        std::filesystem::remove(Pool() + "/stack.prt", ignored);
        std::filesystem::remove(Pool() + "/block.prt", ignored);
        run.emplace(text);
        state.ResumeTiming();
        if (build3dPrepared(run->document.getNode(), run->local) != 1)
            state.SkipWithError("the build failed");
    }
    // The timer stops with the loop: the last build is freed untimed.
    run.reset();
    const double mates = 2.0 * (members - 1);
    state.counters["mates"] = mates;
    state.counters["mates_per_s"] = benchmark::Counter(mates, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["s_per_mate"] = benchmark::Counter(mates, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}

void BM_AssemblyShapesOff(benchmark::State& state) {
    Build(state, false);
}
void BM_AssemblyShapesOn(benchmark::State& state) {
    Build(state, true);
}
void BM_AssemblyMechatronicsShapesOff(benchmark::State& state) {
    Build(state, false, true);
}

BENCHMARK(BM_AssemblyShapesOff)->Arg(10)->Arg(100)->Arg(501)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssemblyMechatronicsShapesOff)->Arg(10)->Arg(100)->Arg(501)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssemblyShapesOn)->Arg(51)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
