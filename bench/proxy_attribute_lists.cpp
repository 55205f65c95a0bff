// The attribute list of a model definition whose part has 500 expressions, 100 user attributes and
// a solid block: warm (the mass properties already fetched by this definition) and cold (a new
// definition each time, so the mass properties are established again under an undo mark).
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxModelDefinition.h"

#include "bench/catalog_installation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace TviaCadProxies;

constexpr int kExpressions = 500, kUserAttributes = 100;
// The lists hold the expressions (the block's own too), the user attributes, the sixteen mass
// properties and the colour.
int g_listed = 0;

tag_t Part() {
    static const bool installed = [] {
        wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
        return true;
    }();
    (void)installed;
    nxopen::test::Reset();
    cachedProxyConstantsS& c = cachedProxyConstants();
    c.attributeClass_CAD = 0x1, c.attributeClass_PARAMETER = 0x10, c.attributeClass_DIMENSION = 0x20;
    c.attributeClass_TVIA = 0x40, c.attributeClass_PROPERTY = 0x200, c.attributeClass_FAMILY = 0x800;
    c.attributeClass_PLM = 0x4, c.attributeClass_SPECIAL = 0x2000, c.attributeClass_FILEINFO = 0x8000;
    c.attributeClass_PHYSICAL = 0x10000;
    NXOpen::Part* part =
        NXOpen::Session::GetSession()->Parts()->NewDisplay("attributes", NXOpen::BasePart::UnitsMillimeters);
    for (int i = 0; i < kExpressions; ++i) {
        const std::string name = "e" + std::to_string(i);
        if (i % 4 == 0)
            part->Expressions()->CreateExpression("Integer", name + "=" + std::to_string(i));
        else if (i % 4 == 1)
            part->Expressions()->CreateExpression("String", name + "=\"text\"");
        else
            part->Expressions()->CreateExpression("Number", name + "=" + std::to_string(i) + ".5 // width");
    }
    for (int i = 0; i < kUserAttributes; ++i)
        part->SetUserAttribute("A" + std::to_string(i), -1, i * 0.5, 0);
    NXOpen::Features::BlockFeatureBuilder* block = part->Features()->CreateBlockFeatureBuilder(nullptr);
    block->SetOriginAndLengths(NXOpen::Point3d(), "10", "20", "30");
    block->CommitFeature();
    block->Destroy();
    g_listed = static_cast<int>(part->Expressions()->ToArray().size()) + kUserAttributes + 16 + 3;
    return part->Tag();
}

void Check(const mzComVariantArrayC& list) {
    if (list.count() != g_listed) std::abort();
}

void AttributeListWarm(benchmark::State& state) {
    const ProxyPtrT<cadModelDefinitionC> definition(new RIVU::ModelDefinition(Part()));
    Check(definition->GetAttributes());
    for (auto _ : state) {
        const mzComVariantArrayC list = definition->GetAttributes();
        Check(list);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * g_listed);
}

void AttributeListCold(benchmark::State& state) {
    const tag_t part = Part();
    for (auto _ : state) {
        const ProxyPtrT<cadModelDefinitionC> definition(new RIVU::ModelDefinition(part));
        const mzComVariantArrayC list = definition->GetAttributes();
        Check(list);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * g_listed);
}

} // namespace

BENCHMARK(AttributeListWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(AttributeListCold)->Unit(benchmark::kMillisecond);
