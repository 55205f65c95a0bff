// The proxy model's hot paths: the representations of a part family of 200 loaded members (the
// family table's column read once, one representation per member), and the attribute list of a
// document whose part has 100 user attributes. Both run on the host stand-in with shape
// evaluation off; nothing of the kernel is measured.
#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "tests/support/part_family.h"
#include "tests/support/run_folder.h"

#include "bench/catalog_installation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace TviaCadProxies;

void Install() {
    static const bool installed = [] {
        wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
        return true;
    }();
    (void)installed;
}

// A template of the members' count, every member's part made and loaded.
tag_t LoadedFamily(int members) {
    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(false);
    NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->NewDisplay(
        wq5test::RunFolder("bench_proxy_model") + "/template.prt", NXOpen::BasePart::UnitsMillimeters);
    part->Expressions()->CreateExpression("Number", "width=5");
    std::vector<std::string> names;
    for (int i = 0; i < members; ++i)
        names.push_back("member" + std::to_string(i));
    wq5test::MakeFamilyMembers(wq5test::MakePartFamily(part, names), members);
    return part->Tag();
}

void RepresentationsOfALoadedFamily(benchmark::State& state) {
    Install();
    const int members = static_cast<int>(state.range(0));
    const ProxyPtrT<cadModelDefinitionC> definition(new RIVU::ModelDefinition(LoadedFamily(members)));
    for (auto _ : state) {
        const mzComVariantArrayC list = definition->GetRepresentations();
        if (list.count() != members + 1) std::abort();
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * members);
}

void AttributeListOfADocument(benchmark::State& state) {
    Install();
    nxopen::test::Reset();
    NXOpen::Part* part =
        NXOpen::Session::GetSession()->Parts()->NewDisplay("attributes", NXOpen::BasePart::UnitsMillimeters);
    const int attributes = static_cast<int>(state.range(0));
    for (int i = 0; i < attributes; ++i) {
        const std::string title = "A" + std::to_string(i);
        if (i % 3 == 0)
            part->SetUserAttribute(title, -1, i, 0);
        else if (i % 3 == 1)
            part->SetUserAttribute(title, -1, i * 0.5, 0);
        else
            part->SetUserAttribute(title, -1, "text " + title, 0);
    }
    const ProxyPtrT<cadDocumentC> document(new RIVU::Document(part->Tag()));
    for (auto _ : state) {
        const mzComVariantArrayC list = document->GetAttributes();
        if (list.count() != attributes + 2) std::abort();
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * attributes);
}

} // namespace

BENCHMARK(RepresentationsOfALoadedFamily)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(AttributeListOfADocument)->Arg(100)->Unit(benchmark::kMicrosecond);
