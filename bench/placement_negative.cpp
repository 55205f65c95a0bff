// Negative parts at placement: whether a placed assembly of 10 000 members has a negative part
// (target: under 50 ms; the walk HasModelNegativeParts runs on the dialog's document), the negative
// members of the same assembly as the negative-part build collects them (getNegativeMembers), and 20
// negative members with drillings cut into an assembly of 200 plate bodies (time reported).
#include "bench/meta_bench.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_assem.h"
#include "plugin/TviaCadXchg/TviaCadXchgPlacementManager.h"
#include "plugin/geomcore/cdlklib/ugnegative.h"
#include "plugin/meta/m3d/part.h"
#include "tests/platform/nxopen/fixture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char kIdentity[] = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";

// 10 000 plain members, the only negative part in the last one: the whole list is walked.
std::string TenThousandMembers() {
    std::string text = "ASSEMBLY{NAME{\"A\"}";
    for (int i = 0; i < 10000; ++i)
        text += std::string(" MEMBER{") + kIdentity + " PART{NAME{\"P" + std::to_string(i) + "\"} MTYP{" +
                (i == 9999 ? "NEG" : "STD") + "}}}";
    return text + "}";
}

void BM_HasModelNegativeParts10000Members(benchmark::State& state) {
    meta_bench::TheStore();
    metaObjectC document(TenThousandMembers().c_str(), 1, 0);
    const ProxyPtrT<TviaCadXchg::cadPlacementManager2C> manager(new TviaCadXchg::cadPlacementManager2C);
    const m3dDocumentC placed(document.getNode(), 0);
    for (auto _ : state) {
        bool has = false;
        manager->InternalHasModelNegativeParts(placed, has);
        if (!has) state.SkipWithError("the negative part was not found");
    }
    state.counters["members"] = 10000;
}
BENCHMARK(BM_HasModelNegativeParts10000Members)->Unit(benchmark::kMillisecond);

void BM_GetNegativeMembers10000Members(benchmark::State& state) {
    meta_bench::TheStore();
    metaObjectC document(TenThousandMembers().c_str(), 1, 0);
    const m3dMembersC members = m3dAsmC(document.getNode(), 0).getMembers();
    for (auto _ : state) {
        pageMemC<negMemberS> found;
        if (getNegativeMembers(members, found) != 1) state.SkipWithError("the negative member was not found");
    }
    state.counters["members"] = 10000;
}
BENCHMARK(BM_GetNegativeMembers10000Members)->Unit(benchmark::kMillisecond);

// A top assembly of 200 plate parts (10 x 10 x 5, on a grid of pitch 20) and the inserted catalog
// component; its 20 negative members drill 3 mm holes into the first 20 plates.
void BM_CreateNegativeParts20MembersOn200Bodies(benchmark::State& state) {
    meta_bench::TheStore();
    std::string text = "ASSEMBLY{NAME{\"A\"} SHORTNAME{\"Holes\"}";
    for (int i = 0; i < 20; ++i)
        text += std::string(" MEMBER{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 ") +
                std::to_string(20.0 * i) + " 0.0 0.0 1.0} PART{NAME{\"N" + std::to_string(i) +
                "\"} MTYP{NEG} ITEMS{DRILLING{NAME{\"D\"} STARTPOINT{5.0 5.0 5.0} DIRECTION{0.0 0.0 -1.0} "
                "ORIENTATION{1.0 0.0 0.0} DEPTH{4.0} DIAMETER{3.0}}}}}";
    text += "}";
    metaObjectC document(text.c_str(), 1, 0);
    int result = -2;
    for (auto _ : state) {
        state.PauseTiming();
        nxopen::test::Reset();
        std::vector<NXOpen::Part*> plates;
        for (int i = 0; i < 200; ++i) {
            plates.push_back(nxtest::NewPart("plate" + std::to_string(i)));
            nxtest::Block(plates.back(), 0, 0, 0, 10, 10, 5);
        }
        NXOpen::Part* catalog = nxtest::NewPart("catalog");
        NXOpen::Part* top = nxtest::NewPart("top");
        for (int i = 0; i < 200; ++i)
            top->ComponentAssembly()->AddComponent(plates[i], "", "PLATE",
                                                   {20.0 * (i % 20), 20.0 * (i / 20), 0}, {}, -1, nullptr);
        NXOpen::Assemblies::Component* inserted =
            top->ComponentAssembly()->AddComponent(catalog, "", "CAT", {}, {}, -1, nullptr);
        UF_ASSEM_set_work_part(top->Tag());
        state.ResumeTiming();
        result =
            createNegativeParts(m3dDocumentC(document.getNode(), 0), inserted->Tag(), {0, 0, 0}, {0, 0, 0});
    }
    if (result != 0) state.SkipWithError("not every member made its hole");
    state.counters["members"] = 20;
    state.counters["bodies"] = 200;
}
BENCHMARK(BM_CreateNegativeParts20MembersOn200Bodies)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
