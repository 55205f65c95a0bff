// The parametric build of a family of 100 members with 8 primitives each (one of every kind, each
// member its own sizes): with the host's shape evaluation off, and with the kernel evaluating the
// applied member. Reports members per second.
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/parametric/buildnxparam.h"
#include "tests/support/pdoc_writer.h"
#include "tests/support/run_folder.h"

#include "bench/catalog_installation.h"
#include "bench/meta_bench.h"
#include "bench/part_volume.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Family writes this folder into the document as the pool path and Build deletes the old part from
// it, so both must get the same folder.
const std::string& Pool() {
    return wq5test::RunFolder("bench_parametric_build");
}

std::string Family(int members) {
    std::vector<pdoctest::Member> family;
    for (int m = 0; m < members; ++m) {
        const double s = 1 + 0.01 * m;
        auto at = [](pdoctest::Primitive p, double x) {
            p.x = x;
            return p;
        };
        family.push_back(
            {"M" + std::to_string(m),
             {at({"Cone", "Cone", 5 * s, 10 * s}, 0), at({"Cylinder", "Cylinder", 4 * s, 12 * s}, 30),
              at({"Sphere", "Sphere", 6 * s}, 60), at({"Frustum", "TruncatedCone", 6 * s, 3 * s, 8}, 90),
              at({"Ring", "Torus", 1.5 * s, 8 * s}, 120),
              at({"Arc", "TorusSegment", 1.5 * s, 8 * s, 90}, 150), at({"Cube", "Cube", 10 * s}, 180),
              at({"Brick", "Cuboid", 12 * s, 8 * s, 4 * s}, 210)},
             {{"Size", 1, std::to_string(s)}}});
    }
    return pdoctest::Pdoc(family, "M0", {{"FileName", "family.prt"}, {"poolpath", Pool()}});
}

void Build(benchmark::State& state, bool shapes) {
    // A static local, so the core is installed once although the library calls Build several
    // times, for both benchmarks.
    static const Wq5CoreControl* core = wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
    benchmark::DoNotOptimize(core);
    meta_bench::TheStore();
    const int members = static_cast<int>(state.range(0));
    const std::string text = Family(members);
    // Keeps a build's input and results together, so that one reset of the optional frees both at
    // a moment the loop chooses.
    struct Run {
        metaObjectC document;
        nxCreation3dS options;
        explicit Run(const std::string& text) : document(text.c_str(), 1, 0) {}
    };
    std::optional<Run> run;
    for (auto _ : state) {
        // Freeing the previous run, resetting the host, deleting the old part file and parsing the
        // document all happen with the clock stopped; only the build, and the volume if asked for,
        // is timed.
        state.PauseTiming();
        run.reset();
        nxopen::test::Reset();
        nxopen::test::SetShapeEvaluation(shapes);
        std::error_code ignored;
        std::filesystem::remove(Pool() + "/family.prt", ignored);
        Run& r = run.emplace(text);
        state.ResumeTiming();
        try {
            nxParametricDocument::CreatePrepared(r.options, r.document);
            // The kernel's share: the applied member's solid, asked for as a caller would.
            if (shapes) benchmark::DoNotOptimize(wq5bench::PartVolume(r.options.resultFile));
        } catch (const errorC& e) {
            state.SkipWithError(e.getMessage().toUtf8().c_str());
            break;
        } catch (const NXOpen::NXException& e) {
            state.SkipWithError(e.Message());
            break;
        } catch (const cadExceptionC& e) {
            state.SkipWithError(e.getText().toUtf8().c_str());
            break;
        } catch (...) {
            state.SkipWithError("the build failed");
            break;
        }
    }
    // The loop has ended and the timer with it, so the last run is freed untimed.
    run.reset();
    // The library multiplies this by the iterations and divides by the time: 100 members built 3
    // times in 6 seconds give 50 per second.
    state.counters["members_per_s"] =
        benchmark::Counter(static_cast<double>(members), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FamilyRecorded(benchmark::State& state) {
    Build(state, false);
}
void BM_FamilyEvaluated(benchmark::State& state) {
    Build(state, true);
}

BENCHMARK(BM_FamilyRecorded)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyEvaluated)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
