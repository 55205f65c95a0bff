// The ANNOTATIONSETS command colouring faces of a plate with 124 slots (502 faces): 1 000 face
// annotations, each on a slot wall, each found by a ray through the kernel's shape of the plate.
// The plate is built once, outside the timing; reports annotations per second.
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/build3d/buildannotations.h"
#include "plugin/geomcore/cdlklib/ugpart.h"

#include "bench/catalog_installation.h"
#include "bench/meta_bench.h"

#include "tests/support/run_folder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using meta_bench::Num;
using meta_bench::TheStore;

constexpr int kSlots = 124, kPerRow = 31;
constexpr double kWidth = 3, kLength = 10, kThickness = 5;

void SlotCorner(int i, double& x, double& y) {
    x = (i % kPerRow) * 6.0 + 5;
    y = (i / kPerRow) * 18.0 + 5;
}

std::string Loop(double x0, double x1, double y0, double y1) {
    auto p = [](double x, double y) { return "POINT{" + Num(x) + " " + Num(y) + "}"; };
    return "LOOP{LINE{" + p(x0, y0) + " " + p(x1, y0) + "} LINE{" + p(x1, y0) + " " + p(x1, y1) + "} LINE{" +
           p(x1, y1) + " " + p(x0, y1) + "} LINE{" + p(x0, y1) + " " + p(x0, y0) + "}}";
}

// One extrusion of a sketch whose inner loops are the slots.
std::string Plate(const std::string& pool) {
    std::string loops = Loop(0, 200, 0, 80);
    for (int i = 0; i < kSlots; ++i) {
        double x = 0, y = 0;
        SlotCorner(i, x, y);
        loops += " " + Loop(x, x + kWidth, y, y + kLength);
    }
    return "PART{NAME{\"slotted\"} DESIGNUNITBASE{1.0} CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"FILENAME\"} "
           "VAL{\"slotted.prt\"}} CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"" +
           pool +
           "\"}}}} ITEMS{SKETCH{NAME{\"S\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 "
           "1.0} " +
           loops + "} BASE{NAME{\"B\"} USED{\"S\"} TYP{EXTRUDE} PARAM{" + Num(kThickness) + " 0.0 0.0}}}}";
}

// Annotation i lies on one of the four walls of slot i % 124 and looks into the material.
std::string Annotations(int count) {
    std::string out = "ANNOTATIONSETS{ANNOTATIONSETFACE{";
    const std::string facd = "FACD{\"RCCINS{NAME{\\\"SYS_FACEATTRIBUTECOLOR\\\"} RCIPL{RCIPD{NAME{\\\"R\\\"} "
                             "VALUE{1.0}} RCIPD{NAME{\\\"G\\\"} VALUE{0.5}}}}\"}";
    for (int i = 0; i < count; ++i) {
        double x = 0, y = 0;
        SlotCorner(i % kSlots, x, y);
        const double z = 0.5 + (i / kSlots) * 0.5;
        double px = x + kWidth / 2, py = y + kLength / 2, dx = 0, dy = 0;
        switch ((i / kSlots) % 4) {
        case 0:
            px = x, dx = -1;
            break;
        case 1:
            px = x + kWidth, dx = 1;
            break;
        case 2:
            py = y, dy = -1;
            break;
        default:
            py = y + kLength, dy = 1;
        }
        out += "ANNOTATIONFACE{POINT3D{" + Num(px) + " " + Num(py) + " " + Num(z) + "} VEC3D{" + Num(dx) +
               " " + Num(dy) + " 0.0} " + facd + "} ";
    }
    return out + "}}";
}

void BM_FaceAnnotationsByRay(benchmark::State& state) {
    static const Wq5CoreControl* core = wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
    benchmark::DoNotOptimize(core);
    TheStore();
    const std::string& pool = wq5test::RunFolder("bench_annotation_sets");
    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(true);
    metaObjectC part(Plate(pool).c_str(), 1, 0);
    nxCreation3dS options;
    localData3dC local(options);
    if (build3dPrepared(part.getNode(), local) != 1) {
        state.SkipWithError("the plate was not built");
        return;
    }
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    NXOpen::Part* plate = dynamic_cast<NXOpen::Part*>(parts->FindObject(options.resultFile.toUtf8().c_str()));
    parts->SetWork(plate);
    const int count = static_cast<int>(state.range(0));
    metaObjectC document(("PART{NAME{\"slotted\"} " + Annotations(count) + "}").c_str(), 1, 0);
    ugPartC context(document.getNode(), 0);
    context.ugActivePart = plate->Tag();
    metaReaderC reader;
    meta3dComAnnotationSetsC command;
    const metaTreePtrT sets = document.getChild("ANNOTATIONSETS");
    // A face that the ray misses costs warnings and the search through every face.
    TviaCadXchg::creationWarningRecorderC warnings;
    for (auto _ : state)
        command.execute(reader, metaObjectC(sets, 0).findChildByNumber(0), &context);
    if (!warnings.warnings().empty()) state.SkipWithError("a ray missed its face");
    state.counters["annotations_per_s"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_FaceAnnotationsByRay)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
