// The placement dialog asks every strategy whether it supports the part at hand each time the
// user picks one in the catalog: Supports of the six strategies, one call each per iteration, on
// a work part with a solid body, with the catalog's dialog (the script package's) answering the
// placed document (target: under 10 µs per call), and for a type no strategy has.
#include "bench/cadlink_installation.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/cadlink/myAppProxy.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/proxy/online/prxOnlineScriptingRoot.h"
#include "tests/platform/nxopen/fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using wq5bench::Invoke;

// The framework with the plug-in's setup and the catalog package, the online scripting root with
// the place-manager dialog placing an ordinary part, a work part with a solid body, and the
// manager with its six strategies; made once.
nxPlacementManager& Installation() {
    static nxPlacementManager* const manager = [] {
        static const mzIDispatchC dialog =
            wq5bench::OpenPlaceManager(WQ5_BENCH_CORE_MODULE, WQ5_BENCH_METATREE_MODULE,
                                       WQ5_BENCH_CADLINK_SETUP, WQ5_BENCH_PACKAGE_DIR)
                .dialog;
        static metaObjectC document("PART{NAME{\"P\"} MTYP{STD}}", 1, 0);
        Invoke(dialog, "SetPlacedDocument",
               {mzComVariantC(mzComStringC("MetaDocument")),
                mzComVariantC(TviaCadXchg::getDispatchFromMetaObject(document.getNode(), 0))});
        NXOpen::Part* target = nxtest::NewPart("/w/target.prt");
        nxtest::Block(target, 0, 0, 0, 10, 10, 10);
        NXOpen::Session::GetSession()->Parts()->SetWork(target);
        const ProxyPtrT<nxPlacementManager> made = nxPlacementManager::InitInstance();
        if (made->m_strategies.count() != 6) std::abort();
        return made.get();
    }();
    return *manager;
}

// One Supports call of each strategy per iteration for a placement of the type.
void SupportsOfTheSix(benchmark::State& state, const char* type, int expected) {
    nxPlacementManager& manager = Installation();
    const mzIDispatchC placement = mzIDispatchC::create("vuredoru.placement");
    Invoke(placement, "SetType", {mzComVariantC(mzComStringC(type))});
    const TviaCadXchg::cadPlacementC record(mzComPtrT<mzIDispatch>(placement.get()));
    int supporting = 0;
    for (auto _ : state) {
        supporting = 0;
        for (int64_t i = 0; i < 6; ++i) {
            bool supports = false;
            manager.m_strategies[i]->Supports(record, supports);
            supporting += supports ? 1 : 0;
        }
    }
    if (supporting != expected) state.SkipWithError("unexpected answers");
    // Seconds per Supports call.
    state.counters["per_call"] =
        benchmark::Counter(6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Four of the six match the type and ask the dialog whether the part is a negative one.
void BM_SupportsPlacedPart(benchmark::State& state) {
    SupportsOfTheSix(state, "VLT_CP_PLACE_PA", 2);
}
BENCHMARK(BM_SupportsPlacedPart)->Unit(benchmark::kMicrosecond)->Iterations(5000);

// No strategy matches: the strategies' own work (type, work part, solid body) without the dialog.
void BM_SupportsOtherType(benchmark::State& state) {
    SupportsOfTheSix(state, "Unknown", 0);
}
BENCHMARK(BM_SupportsOtherType)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace
