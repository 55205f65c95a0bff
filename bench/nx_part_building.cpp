// The part-building helpers' searches and the sketch of a long loop: 100 face queries on a part of
// 1 000 faces, the "thread" and "pattern" kinds over 10 000 features, and an NX sketch of a loop
// of 10 000 lines.
#include "bench/meta_bench.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/meta/auxiliary/creaopts.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using namespace NXOpen;

Part* NewPart(const char* name) {
    nxopen::test::Reset();
    return Session::GetSession()->Parts()->NewDisplay(name, BasePart::UnitsMillimeters);
}

// 167 blocks of six faces: 1 002 faces; the point lies on the last block's top face.
void BM_QueryFace100Times(benchmark::State& state) {
    Part* part = NewPart("faces");
    for (int i = 0; i < 167; ++i) {
        auto* block = part->Features()->CreateBlockFeatureBuilder(nullptr);
        block->SetOriginAndLengths({20.0 * i, 0, 0}, "10", "10", "10");
        block->CommitFeature();
        block->Destroy();
    }
    const vectorC3d<double> point{20.0 * 166 + 5, 5, 10};
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(queryFaceFromPart(part->Tag(), point, 22, 0));
}
BENCHMARK(BM_QueryFace100Times)->Unit(benchmark::kMillisecond);

// 10 000 datum features (no shapes needed), filtered by kinds none of them has.
void BM_ThreadAndPatternOver10000Features(benchmark::State& state) {
    Part* part = NewPart("features");
    nxopen::test::SetShapeEvaluation(false);
    for (int i = 0; i < 10000; ++i) {
        auto* plane = part->Features()->CreateDatumPlaneBuilder(nullptr);
        plane->SetOriginAndNormal({0, 0, static_cast<double>(i)}, {0, 0, 1});
        plane->CommitFeature();
        plane->Destroy();
    }
    for (auto _ : state) {
        pageMemC<unsigned int> threads, patterns;
        benchmark::DoNotOptimize(getObjectsByType(part->Tag(), mzComStringC("thread"), threads));
        benchmark::DoNotOptimize(getObjectsByType(part->Tag(), mzComStringC("pattern"), patterns));
    }
    nxopen::test::SetShapeEvaluation(true);
}
BENCHMARK(BM_ThreadAndPatternOver10000Features)->Unit(benchmark::kMillisecond);

// A closed loop of 10 000 lines on a datum plane.
void BM_SketchOf10000Lines(benchmark::State& state) {
    meta_bench::TheStore();
    std::string text = "PART{NAME{\"P\"} SKETCH{NAME{\"S\"} LOOP{";
    const int n = 10000;
    auto point = [&](int i) {
        const double a = 2 * M_PI * i / n;
        return "POINT{" + std::to_string(100 * std::cos(a)) + " " + std::to_string(100 * std::sin(a)) + "}";
    };
    for (int i = 0; i < n; ++i)
        text += "LINE{" + point(i) + " " + point((i + 1) % n) + "}";
    text += "}}}";
    metaObjectC document(text.c_str(), 1, 0);
    const m3dSketchC sketch(document.getChild("SKETCH"), 0);
    mDocumentCreationOptionSettingsC settings(
        mDocumentCreationOptionsC(document.getChild("CREAOPTS"), 0).getSettings());
    for (auto _ : state) {
        state.PauseTiming();
        NewPart("sketch");
        nxopen::test::SetShapeEvaluation(false);
        NXOpen::DatumPlane* plane = createNXDatumPlane(mzComStringC("XY"), {0, 0, 0}, {0, 0, 1});
        int counter = 0;
        pageMemC<unsigned int> items;
        state.ResumeTiming();
        benchmark::DoNotOptimize(nxCreateSketch(sketch, plane, 0, settings, counter, items, nullptr));
    }
    nxopen::test::SetShapeEvaluation(true);
}
BENCHMARK(BM_SketchOf10000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
