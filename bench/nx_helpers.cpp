// The NX helper library's hot paths: a succeeding user-function call through the checked form
// with tracing off against the bare call; rays over a 500-body assembly through
// getAllObjOccsAlongVector; loading and saving the 400-hole plate through loadPart and savePart.
//
// The plate's file is written to $WQ5_BENCH_TMP (else /tmp) as helpers_plate400.prt.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace NXOpen;

// Small NX parts are built in the session and the helper library is timed on them: a checked call
// against a bare one, rays through an assembly, and loading and saving a plate. Two globals carry
// state from one benchmark to a later one, so the order of registration matters: the bare query
// leaves the body for the checked query, and the load benchmark leaves the plate's file for the
// save benchmark. Each of the others resets the session and makes its own parts.
std::string TempFolder() {
    const char* folder = std::getenv("WQ5_BENCH_TMP");
    return folder && *folder ? folder : "/tmp";
}

// Makes a cube, as one size expression serves for all three edges, with a corner at the given
// point. The body is taken from the committed feature before the builder is destroyed, and front()
// relies on the commit having produced at least one body.
Body* Block(Part* part, double x, double y, double z, const char* size) {
    auto* block = part->Features()->CreateBlockFeatureBuilder(nullptr);
    block->SetOriginAndLengths({x, y, z}, size, size, size);
    Body* body = block->CommitFeature()->GetBodies().front();
    block->Destroy();
    return body;
}

// Set by BM_BareQuery and read by BM_CheckedQuery. The tag belongs to a part of the current
// session, so no reset may come between the two.
tag_t g_body = 0;

void BM_BareQuery(benchmark::State& state) {
    nxopen::test::Reset();
    Part* part = Session::GetSession()->Parts()->NewDisplay("query", BasePart::UnitsMillimeters);
    g_body = Block(part, 0, 0, 0, "10")->Tag();
    int type = 0, subtype = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UF_OBJ_ask_type_and_subtype(g_body, &type, &subtype));
        // The output is marked as used as well as the return code, so the compiler cannot drop the
        // writes to it.
        benchmark::DoNotOptimize(type);
    }
}
BENCHMARK(BM_BareQuery);

void BM_CheckedQuery(benchmark::State& state) {
    // Tracing off, as the log service leaves the channel when its level is silent.
    g_traceDefault.level.store(kTraceLevelSilent);
    int type = 0, subtype = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UF_CALL(UF_OBJ_ask_type_and_subtype(g_body, &type, &subtype)));
        benchmark::DoNotOptimize(type);
    }
}
BENCHMARK(BM_CheckedQuery);

// 500 components of a 10 mm cube on a 25 × 20 grid at a pitch of 20 mm; each ray goes along +Z
// through the middle of one cube.
void BM_RaysOver500BodyAssembly(benchmark::State& state) {
    // Closes the part that the two query benchmarks worked on; g_body must not be used after this.
    nxopen::test::Reset();
    const std::string cube = TempFolder() + "/helpers_cube.prt";
    Part* piece = Session::GetSession()->Parts()->NewDisplay(cube, BasePart::UnitsMillimeters);
    Block(piece, 0, 0, 0, "10");
    piece->SaveAs(cube)->Dispose();
    Part* assembly = Session::GetSession()->Parts()->NewDisplay("assembly500", BasePart::UnitsMillimeters);
    // 25 components to a row: number 30 goes to x = 20 x 5 = 100, y = 20 x 1 = 20.
    for (int i = 0; i < 500; ++i) {
        PartLoadStatus* status = nullptr;
        assembly->ComponentAssembly()->AddComponent(
            piece, "", "CUBE", Point3d(20.0 * (i % 25), 20.0 * (i / 25), 0), Matrix3x3(), -1, &status);
        if (status) status->Dispose();
    }
    int ray = 0;
    size_t hits = 0;
    for (auto _ : state) {
        // Rays go through the grid in turn and begin again after 500, so a long run spreads evenly
        // over the cubes.
        const int i = ray++ % 500;
        // A cube has its corner at the grid point, so 5 is added to reach its middle, and the ray
        // starts 5 mm below it. For number 30 that is (105, 25, -5). Cubes are 10 mm wide at a
        // pitch of 20, so a ray along +Z meets just one.
        hits += getAllObjOccsAlongVector(assembly->Tag(), {20.0 * (i % 25) + 5, 20.0 * (i / 25) + 5, -5},
                                         {0, 0, 1}, 100, 1, 1, 0)
                    .size();
    }
    state.counters["rays_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hits_per_ray"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaysOver500BodyAssembly)->Unit(benchmark::kMicrosecond);

// Path of the saved plate, set by BuildPlate and read by both plate benchmarks.
std::string g_plate;

void BuildPlate() {
    nxopen::test::Reset();
    g_plate = TempFolder() + "/helpers_plate400.prt";
    Part* part = Session::GetSession()->Parts()->NewDisplay(g_plate, BasePart::UnitsMillimeters);
    Body* plate = nullptr;
    {
        auto* block = part->Features()->CreateBlockFeatureBuilder(nullptr);
        block->SetOriginAndLengths({0, 0, 0}, "200", "200", "10");
        plate = block->CommitFeature()->GetBodies().front();
        block->Destroy();
    }
    // Hole centres run from 5 to 195 in both directions. With a diameter of 4, that leaves 6 mm
    // between neighbouring holes and 3 mm to the edge of the 200 mm plate.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            auto* b = part->Features()->CreateCylinderBuilder(nullptr);
            b->Diameter()->SetRightHandSide("4");
            // Starting at z = -1, a height of 12 ends at z = 11. The cylinder passes both faces of
            // the 10 mm plate by 1 mm, so no end face coincides with a plate face in the
            // subtraction.
            b->Height()->SetRightHandSide("12");
            const double x = 5 + 10 * i, y = 5 + 10 * j;
            Point* p = part->Points()->CreatePoint({x, y, -1});
            Direction* d = part->Directions()->CreateDirection({x, y, -1}, {0, 0, 1},
                                                               SmartObject::UpdateOptionWithinModeling);
            b->SetAxis(part->Axes()->CreateAxis(p, d, SmartObject::UpdateOptionWithinModeling));
            b->BooleanOption()->SetType(GeometricUtilities::BooleanOperation::BooleanTypeSubtract);
            // The same plate body is the target of all 400 subtractions, so each hole is cut into
            // the result of those before it.
            b->BooleanOption()->SetTargetBodies({plate});
            b->CommitFeature();
            b->Destroy();
        }
    part->SaveAs(g_plate)->Dispose();
}

void BM_LoadPlate(benchmark::State& state) {
    BuildPlate();
    for (auto _ : state) {
        state.PauseTiming();
        // Without the reset the plate would still be open from BuildPlate or from the previous
        // iteration, and the load would not start from a session without it.
        nxopen::test::Reset();
        state.ResumeTiming();
        int error = 0;
        benchmark::DoNotOptimize(loadPart(mzComStringC::fromUtf8(g_plate.c_str()), error));
        if (error != 0) state.SkipWithError("the plate did not load");
    }
}
BENCHMARK(BM_LoadPlate)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SavePlate(benchmark::State& state) {
    nxopen::test::Reset();
    int error = 0;
    // Loaded once outside the timing. The path comes from BuildPlate, which only BM_LoadPlate
    // calls, so that benchmark has to run first in the same process.
    loadPart(mzComStringC::fromUtf8(g_plate.c_str()), error);
    for (auto _ : state)
        if (savePart(mDocumentCreationOptionsC()) != 0) state.SkipWithError("the plate did not save");
}
BENCHMARK(BM_SavePlate)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
