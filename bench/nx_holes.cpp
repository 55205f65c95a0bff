// Hole features and face names: 100 simple holes made with the hole package builder on a plate
// against the same 100 cuts made directly with Open CASCADE (target: within 1.3 times), and
// createFaceNames over a part of 10 002 faces (target: under 0.5 s).
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/holes.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "plugin/geomcore/cdlklib/ugfacenames.h"
#include "plugin/geomcore/cdlklib/ugtools.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <benchmark/benchmark.h>

namespace {

using namespace NXOpen;

// The same grid of through holes is cut twice, once as NX hole features and once with plain Open
// CASCADE cuts, so that the two times can be compared; a third benchmark names the faces of many
// small blocks. The sizes and positions in Hole and in BM_HoleCutsOcct must be kept equal, or the
// comparison loses its meaning. All three run a fixed three iterations and report wall time.
constexpr int kGrid = 10; // 10 × 10 holes of 4 mm at a pitch of 10 mm in a 100 × 100 × 10 plate

// Unlike a cube helper, it takes an expression for each edge. The body is read from the committed
// feature before the builder goes.
Body* Block(Part* part, double x, double y, double z, const char* dx, const char* dy, const char* dz) {
    auto* block = part->Features()->CreateBlockFeatureBuilder(nullptr);
    block->SetOriginAndLengths({x, y, z}, dx, dy, dz);
    Body* body = block->CommitFeature()->GetBodies().front();
    block->Destroy();
    return body;
}

void Hole(Part* part, Body* plate, double x, double y) {
    using B = Features::HolePackageBuilder;
    B* b = part->Features()->CreateHolePackageBuilder(nullptr);
    b->SetType(B::TypesGeneralHole);
    b->SetGeneralHoleForm(B::HoleFormsSimple);
    b->SetStartExtensionEnabled(false);
    // Measured downwards from the start point at z = 10, a depth of 12 ends at z = -2, so the hole
    // goes right through the 10 mm plate.
    b->GeneralSimpleHoleDepth()->SetValue(12);
    b->GeneralSimpleHoleDiameter()->SetValue(4);
    // With no tip cone the tool is a plain cylinder, the same shape that BM_HoleCutsOcct
    // subtracts.
    b->GeneralTipAngle()->SetValue(0);
    b->BooleanOperation()->SetTargetBodies({plate});
    b->BooleanOperation()->SetType(GeometricUtilities::BooleanOperation::BooleanTypeSubtract);
    b->ProjectionDirection()->SetProjectDirectionMethod(
        GeometricUtilities::ProjectionDirection::ProjectDirectionMethodVector);
    // Points down from the top face into the plate; the opposite direction would lead away from
    // it.
    b->ProjectionDirection()->SetProjectVector(
        part->Directions()->CreateDirection({x, y, 10}, {0, 0, -1}, SmartObject::UpdateOptionWithinModeling));
    Point* p = part->Points()->CreatePoint({x, y, 10});
    // The position is given as a section, so the single point is first wrapped in a curve rule.
    b->HolePosition()->AddToSection({part->ScRuleFactory()->CreateRuleCurveDumbFromPoints({p})}, nullptr,
                                    nullptr, nullptr, {0, 0, 0}, Section::ModeCreate, false);
    b->CommitFeature();
    b->Destroy();
}

void BM_HoleFeatures(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        nxopen::test::Reset();
        Part* part = Session::GetSession()->Parts()->NewDisplay("holes", BasePart::UnitsMillimeters);
        // A whole plate for each iteration, made with the clock stopped; otherwise later
        // iterations would drill where holes already are.
        Body* plate = Block(part, 0, 0, 0, "100", "100", "10");
        state.ResumeTiming();
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j)
                Hole(part, plate, 5 + 10 * i, 5 + 10 * j);
    }
    state.counters["holes"] = kGrid * kGrid;
}
BENCHMARK(BM_HoleFeatures)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HoleCutsOcct(benchmark::State& state) {
    for (auto _ : state) {
        TopoDS_Shape s = BRepPrimAPI_MakeBox(100, 100, 10).Shape();
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                // Radius 2 and height 12 from z = -2 give the same 4 mm hole, ending level with
                // the top face at z = 10.
                const TopoDS_Shape c = BRepPrimAPI_MakeCylinder(
                                           gp_Ax2(gp_Pnt(5 + 10 * i, 5 + 10 * j, -2), gp_Dir(0, 0, 1)), 2, 12)
                                           .Shape();
                BRepAlgoAPI_Cut cut(s, c);
                // Each cut works on the result of the last, as the hole features do, so the shape
                // gains faces along the way. A single cut with 100 tools would measure something
                // else.
                s = cut.Shape();
            }
        benchmark::DoNotOptimize(s);
    }
    state.counters["holes"] = kGrid * kGrid;
}
BENCHMARK(BM_HoleCutsOcct)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CreateFaceNames(benchmark::State& state) {
    g_traceDefault.level.store(kTraceLevelSilent);
    nxopen::test::Reset();
    Part* part = Session::GetSession()->Parts()->NewDisplay("faces", BasePart::UnitsMillimeters);
    constexpr int kBlocks = 1667; // 10 002 faces
    // Unit cubes at a pitch of 2 do not touch, so each keeps its own 6 faces, and 1667 x 6 = 10
    // 002. Block 41 stands at x = 2, y = 2.
    for (int i = 0; i < kBlocks; ++i)
        Block(part, 2.0 * (i % 40), 2.0 * (i / 40), 0, "1", "1", "1");
    tag_t tag = part->Tag();
    createFaceNames(tag); // faces get their tags once, as after any build
    // The loop therefore times naming on a part that has been through createFaceNames once
    // already.
    for (auto _ : state)
        createFaceNames(tag);
    state.counters["faces"] = kBlocks * 6;
}
BENCHMARK(BM_CreateFaceNames)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
