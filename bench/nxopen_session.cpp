// The CAD session on the part the plug-in's hot paths meet: a 200 × 200 × 10 plate cut by
// 400 holes as 400 features, against the same cuts made directly with OCCT; then mass queries
// and rays on the unchanged result, an undo mark and undo, a UF query with the log off, and the
// same history recorded with shape evaluation off (checked against the evaluated one).
//
// The plate's part file is written to $WQ5_BENCH_TMP (else /tmp) as plate400.prt, for nxshot.
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_undo.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using namespace NXOpen;

// Builds one drilled plate through the session, through OCCT directly, and through the session
// with shape evaluation off, and times queries on the first of them. BuildPlate makes the block
// and calls Hole for each grid cell; BM_PlateSession leaves the part's tag, the body's tag and the
// history dump in globals. The mass, ray, undo and type queries read that body tag, and the last
// benchmark compares its own dump with the stored one, so BM_PlateSession has to run first.
// Benchmarks run in the order of their registration, which the BENCHMARK lines rely on.
constexpr int kGrid = 20; // 20 × 20 holes of 4 mm at a pitch of 10 mm

double PeakMiB() {
    // On Linux ru_maxrss is in KiB, hence the division by 1024. It is the peak of the whole
    // process and never falls, so a later benchmark reports at least the figure of an earlier one.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

std::string Num(double v) {
    return std::to_string(v);
}

Features::Feature* Hole(Part* part, Body* plate, double x, double y) {
    auto* b = part->Features()->CreateCylinderBuilder(nullptr);
    b->Diameter()->SetRightHandSide("4");
    b->Height()->SetRightHandSide("12");
    // The axis starts 1 mm below the plate and the cylinder is 12 mm high, so it spans z = -1 to
    // 11 around the plate's 0 to 10. The overshoot keeps its end caps off the plate's faces, where
    // the cut would meet coincident planes.
    Point* p = part->Points()->CreatePoint({x, y, -1});
    Direction* d =
        part->Directions()->CreateDirection({x, y, -1}, {0, 0, 1}, SmartObject::UpdateOptionWithinModeling);
    b->SetAxis(part->Axes()->CreateAxis(p, d, SmartObject::UpdateOptionWithinModeling));
    b->BooleanOption()->SetType(GeometricUtilities::BooleanOperation::BooleanTypeSubtract);
    b->BooleanOption()->SetTargetBodies({plate});
    Features::Feature* f = b->CommitFeature();
    b->Destroy();
    return f;
}

Part* BuildPlate() {
    Part* part = Session::GetSession()->Parts()->NewDisplay("plate400", BasePart::UnitsMillimeters);
    auto* block = part->Features()->CreateBlockFeatureBuilder(nullptr);
    block->SetOriginAndLengths({0, 0, 0}, "200", "200", "10");
    // This one body is the target of all 400 subtractions, so the code counts on it staying the
    // same object while its shape changes.
    Body* plate = block->CommitFeature()->GetBodies().front();
    block->Destroy();
    // Centres run from 5 to 5 + 10 * 19 = 195 in both directions. With a radius of 2 mm that
    // leaves 3 mm to the plate's edge and 6 mm between neighbours, so no two holes meet.
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j)
            Hole(part, plate, 5 + 10 * i, 5 + 10 * j);
    return part;
}

// The evaluated plate, built once by the first benchmark and kept for the queries.
tag_t g_plate = 0, g_body = 0;
// Empty until BM_PlateSession has run.
std::string g_history;

void BM_PlateSession(benchmark::State& state) {
    for (auto _ : state) {
        nxopen::test::Reset();
        Part* part = BuildPlate();
        g_plate = part->Tag();
        g_body = part->Bodies()->ToArray().front()->Tag();
    }
    // The dump and the part file are made after the loop and so stay out of the measured time.
    g_history = nxopen::test::Dump(g_plate, false);
    const char* tmp = std::getenv("WQ5_BENCH_TMP");
    std::string error;
    nxopen::model::SavePartFile(g_plate, std::string(tmp ? tmp : "/tmp") + "/plate400.prt", &error);
    state.counters["features"] = kGrid * kGrid + 1;
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_PlateSession)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PlateOcct(benchmark::State& state) {
    for (auto _ : state) {
        TopoDS_Shape s = BRepPrimAPI_MakeBox(200, 200, 10).Shape();
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                // Radius 2 is the 4 mm diameter used in Hole, and start and height match it too.
                // Each cut takes the previous result, so later cuts work on a shape with more
                // faces.
                const TopoDS_Shape c = BRepPrimAPI_MakeCylinder(
                                           gp_Ax2(gp_Pnt(5 + 10 * i, 5 + 10 * j, -1), gp_Dir(0, 0, 1)), 2, 12)
                                           .Shape();
                BRepAlgoAPI_Cut cut(s, c);
                s = cut.Shape();
            }
        benchmark::DoNotOptimize(s);
    }
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_PlateOcct)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_MassQuery(benchmark::State& state) {
    tag_t body = g_body;
    double acc[11] = {0.99}, props[47], stats[13];
    for (auto _ : state) {
        UF_MODL_ask_mass_props_3d(&body, 1, 1, 4, 7850, 1, acc, props, stats);
        benchmark::DoNotOptimize(props[1]);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_MassQuery);

void BM_Rays(benchmark::State& state) {
    tag_t body = g_body;
    double dir[3] = {0, 0, -1};
    int hits = 0;
    for (auto _ : state) {
        // k % 100 picks the column and k / 100 the row, from 1 to 1 + 99 * 1.98 = 197.02 each way.
        // Ray 202 starts at (4.96, 4.96) and drops through the hole at (5, 5); ray 250 starts at
        // (100, 4.96) and meets the top face between two holes.
        for (int k = 0; k < 10000; ++k) {
            // A grid of rays over the plate: some through the holes, most onto the top face.
            double origin[3] = {1 + (k % 100) * 1.98, 1 + (k / 100) * 1.98, 50};
            int n = 0;
            UF_MODL_ray_hit_point_info_t* list = nullptr;
            UF_MODL_trace_a_ray(1, &body, origin, dir, nullptr, 4, &n, &list);
            hits += n;
            UF_free(list);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    state.counters["hits_per_10000"] = double(hits) / state.iterations();
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_Rays)->Unit(benchmark::kMillisecond);

void BM_MarkAndUndo(benchmark::State& state) {
    for (auto _ : state) {
        int mark = 0;
        UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark);
        UF_OBJ_set_color(g_body, 186);
        // Undoing brings the old colour back, so each iteration starts from the same model;
        // deleting the mark keeps marks from piling up.
        UF_UNDO_undo_to_mark(mark, nullptr);
        UF_UNDO_delete_mark(mark, nullptr);
    }
    state.counters["objects"] = double(nxopen::test::Model().size());
}
BENCHMARK(BM_MarkAndUndo)->Unit(benchmark::kMicrosecond);

void BM_UfQueryLogOff(benchmark::State& state) {
    int type, subtype;
    for (auto _ : state) {
        UF_OBJ_ask_type_and_subtype(g_body, &type, &subtype);
        benchmark::DoNotOptimize(type);
    }
}
BENCHMARK(BM_UfQueryLogOff);

void BM_HistoryEvaluationOff(benchmark::State& state) {
    std::string recorded;
    uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nxopen::test::Reset();
        nxopen::test::SetShapeEvaluation(false);
        // The count is cleared after Reset and read before Dump, so kernel_calls covers BuildPlate
        // alone.
        nxopen::test::ResetKernelCalls();
        state.ResumeTiming();
        Part* part = BuildPlate();
        state.PauseTiming();
        calls = nxopen::test::KernelCalls();
        recorded = nxopen::test::Dump(part->Tag(), false);
        // The library stops the timer when the loop ends and expects it to be running then, so the
        // pause must not be left open.
        state.ResumeTiming();
    }
    state.counters["kernel_calls"] = double(calls);
    state.counters["same_history"] = recorded == g_history ? 1 : 0;
}
BENCHMARK(BM_HistoryEvaluationOff)->Unit(benchmark::kMillisecond);

} // namespace
