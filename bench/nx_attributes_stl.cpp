// A part's data written by the NX helper library: 10^6 facets of a detail model collected
// (findFacets, with the peak of the heap per facet) and written as a binary STL file
// (putFacetsStl, collection included; the written bytes per second), and 10 000 attributes
// written through mapAttribute with directives.
//
// The STL file is written to $WQ5_BENCH_TMP (else /tmp) as attributes_stl_bench.stl and removed.
#include "bench/heap_accounting.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_facet.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/cdlklib/ugattributes.h"
#include "plugin/geomcore/cdlklib/ugstl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace NXOpen;
using heap_accounting::PeakS;

constexpr int kFacets = 1000000;

std::string TempFolder() {
    const char* folder = std::getenv("WQ5_BENCH_TMP");
    return folder && *folder ? folder : "/tmp";
}

// A part with one block and a visible detail model of kFacets triangles, made once.
tag_t FacetedPart() {
    static tag_t part = [] {
        g_traceDefault.level.store(kTraceLevelSilent);
        nxopen::test::Reset();
        Part* p = Session::GetSession()->Parts()->NewDisplay("facets", BasePart::UnitsMillimeters);
        auto* block = p->Features()->CreateBlockFeatureBuilder(nullptr);
        block->SetOriginAndLengths({0, 0, 0}, "10", "10", "10");
        block->CommitFeature();
        block->Destroy();
        tag_t model = 0;
        UF_FACET_create_model(p->Tag(), &model);
        for (int i = 0; i < kFacets; ++i) {
            const double x = (i % 1000) * 0.01, y = (i / 1000) * 0.01;
            double tri[3][3] = {{x, y, 0}, {x + 0.01, y, 0}, {x, y + 0.01, 0}};
            UF_FACET_add_facet_to_model(model, 3, tri, nullptr, nullptr, nullptr);
        }
        UF_FACET_model_edits_done(model);
        UF_OBJ_set_name(model, "VLT_LOD_1");
        return p->Tag();
    }();
    return part;
}

void BM_CollectFacets(benchmark::State& state) {
    const tag_t part = FacetedPart();
    double peak = 0;
    uint64_t count = 0;
    for (auto _ : state) {
        PeakS p;
        p.start();
        {
            stlFacetsT facets;
            findFacets(part, facets, matrixC4x4<double>::identity(), 0);
            count = facets.count();
            peak = p.stopMB();
        }
    }
    state.counters["facets"] = static_cast<double>(count);
    state.counters["peak_bytes_per_facet"] = count ? peak * 1e6 / static_cast<double>(count) : 0;
}
BENCHMARK(BM_CollectFacets)->Unit(benchmark::kMillisecond);

void BM_PutFacetsStl(benchmark::State& state) {
    const tag_t part = FacetedPart();
    const std::string path = TempFolder() + "/attributes_stl_bench.stl";
    double peak = 0;
    for (auto _ : state) {
        PeakS p;
        p.start();
        benchmark::DoNotOptimize(putFacetsStl(mzComStringC::fromUtf8(path.c_str()), part));
        peak = p.stopMB();
    }
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    std::filesystem::remove(path, ec);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_PutFacetsStl)->Unit(benchmark::kMillisecond);

// 10 000 attributes of several shapes onto one part: new ones each iteration.
void BM_MapAttribute10000(benchmark::State& state) {
    g_traceDefault.level.store(kTraceLevelSilent);
    const char* customs[] = {"", "units.mm", "type.integer", "type.boolean,category.Flags", "category.Sizes"};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nxopen::test::Reset();
        Part* p = Session::GetSession()->Parts()->NewDisplay("attrs" + std::to_string(round++),
                                                             BasePart::UnitsMillimeters);
        const unsigned int tag = p->Tag();
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) {
            const std::string name = "ATTR_" + std::to_string(i);
            benchmark::DoNotOptimize(mapAttribute(mzComStringC(name.c_str()),
                                                  mzComStringC::number(static_cast<int32_t>(i % 7)),
                                                  mzComStringC(customs[i % 5]), tag));
        }
    }
}
BENCHMARK(BM_MapAttribute10000)->Unit(benchmark::kMillisecond);

} // namespace
