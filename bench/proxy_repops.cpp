// SearchComponents of a model representation over an assembly of 1 000 components: 990 of one part
// and 10 of the target's part, the whole tree searched (depth -1). The selections are made by a
// scripting root written in Lua, as a catalog script would hand one in; shape evaluation is off, so
// nothing of the kernel is measured.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "tests/support/lua_script_objects.h"
#include "tests/support/run_folder.h"

#include "bench/catalog_installation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace TviaCadProxies;

// The static's initialiser runs on the first call alone, so however often the benchmark function
// is entered, the core is installed once per process.
void Install() {
    static const bool installed = [] {
        wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
        return true;
    }();
    (void)installed;
}

// The part is written to its path at once because the assembly later adds it by FullPath. SaveAs
// returns a status object that the caller has to dispose.
NXOpen::Part* SavedPart(const std::string& path) {
    NXOpen::Part* part =
        NXOpen::Session::GetSession()->Parts()->NewDisplay(path, NXOpen::BasePart::UnitsMillimeters);
    part->SaveAs(path)->Dispose();
    return part;
}

void SearchComponentsOfAThousand(benchmark::State& state) {
    // The core comes first, since the Lua objects and variant lists below are built on it.
    Install();
    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(false);
    const std::string dir = wq5test::RunFolder("bench_proxy_repops");
    NXOpen::Part* other = SavedPart(dir + "/other.prt");
    NXOpen::Part* target = SavedPart(dir + "/target.prt");
    NXOpen::Part* assembly = SavedPart(dir + "/assembly.prt");
    const int components = static_cast<int>(state.range(0));
    for (int i = 0; i < components; ++i) {
        NXOpen::PartLoadStatus* status = nullptr;
        // Indices 0, 100, ..., 900 take the target, which gives 10 of 1000 components; the count
        // checked in the timed loop depends on this spacing.
        const bool isTarget = i % 100 == 0;
        assembly->ComponentAssembly()->AddComponent(isTarget ? target->FullPath() : other->FullPath(), "",
                                                    "C" + std::to_string(i), NXOpen::Point3d(),
                                                    NXOpen::Matrix3x3(), -1, &status);
        // The load status belongs to the caller and is released per component.
        if (status) status->Dispose();
    }
    // Declared before the root, so it is destroyed after it.
    wq5test::LuaScripts lua;
    // Each CreateSelection call gets its own table s, so selections share no state, and one is
    // valid only once SetObject has stored an object. CreateRepresentationName returns its first
    // argument and ignores the other two.
    const mzComPtrT<mzIDispatch> root = lua.object(
        "local function Selection() local s = {} "
        "  return Dispatch{GetObjectType = function(self) return 'cadSelectionC' end, "
        "    SetContext = function(self, c) return 1 end, "
        "    SetComponentPath = function(self, p) s.path = p return 1 end, "
        "    SetObject = function(self, o) s.object = o return 1 end, "
        "    IsValid = function(self) return s.object ~= nil end} end "
        "local manager = Dispatch{GetObjectType = function(self) return 'cadSelectionManagerC' end, "
        "  CreateSelection = function(self) return Selection() end} "
        "return Dispatch{GetObjectType = function(self) return 'cadScriptingRootC' end, "
        "  GetSelectionManager = function(self) return manager end, "
        "  CreateRepresentationName = function(self, m, l, v) return m end}");
    uint32_t cookie = 0;
    // SearchComponents is handed no root, so this one is registered by name before the first
    // search. The cookie identifies the entry for the revocation at the end.
    if (!root || registerRunningObject(root.get(), "iface.rivu", 0, cookie) != mzStatusOk) std::abort();
    const ProxyPtrT<cadModelRepresentationC> rep(new RIVU::ModelRepresentation(assembly->Tag()));
    const ProxyPtrT<cadModelRepresentationC> wanted(new RIVU::ModelRepresentation(target->Tag()));
    for (auto _ : state) {
        const mzComVariantArrayC found = rep->SearchComponents({}, wanted, -1, {});
        // Rounds up to match the spacing above: 1000 gives 1099 / 100 = 10, and 101 gives 2
        // (indices 0 and 100).
        if (found.count() != (components + 99) / 100) std::abort();
        benchmark::DoNotOptimize(found);
    }
    // Items are components searched, not matches found.
    state.SetItemsProcessed(state.iterations() * components);
    // Withdrawn while root and lua still exist; both go at the end of the scope.
    revokeRunningObject(cookie);
}

} // namespace

BENCHMARK(SearchComponentsOfAThousand)->Arg(1000)->Unit(benchmark::kMillisecond);
