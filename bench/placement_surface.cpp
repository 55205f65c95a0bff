// The point-on-surface strategy placing a bolt at every pick on a plate's top face, the picks made
// in NX's selection dialog and confirmed with OK: one Execute per iteration with 10, 50 or 100
// picks, each a component inserted, moved, constrained and recorded in the run's state backup,
// the network applied once at the end (target: 100 picks under 1 s, the time per pick flat in the
// number of picks).
#include "bench/cadlink_installation.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/cadlink/myAppProxy.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/cadlink/placementSelection.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/proxy/online/prxOnlineScriptingRoot.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/cadlink/placement_record.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using wq5bench::Invoke;

struct installationS {
    nxPlacementManager* manager = nullptr;
    mzIDispatchC dialog;
    fs::path root;
};

// The framework with the plug-in's setup and the catalog package, the online scripting root with
// the place-manager dialog, and the manager with its six strategies; made once.
installationS& Installation() {
    static installationS* const made = [] {
        auto* out = new installationS;
        const wq5bench::placeManagerS opened = wq5bench::OpenPlaceManager(
            WQ5_BENCH_CORE_MODULE, WQ5_BENCH_METATREE_MODULE, WQ5_BENCH_CADLINK_SETUP, WQ5_BENCH_PACKAGE_DIR);
        out->root = opened.root;
        out->dialog = opened.dialog;
        static metaObjectC document("PART{NAME{\"P\"} MTYP{STD}}", 1, 0);
        const mDocumentCreationOptionSettingC name = getCreationOptions(document).getSettings().add();
        name.setKey(mzComStringC("DisplayName"));
        name.setValue("BOLT");
        Invoke(out->dialog, "SetPlacedDocument",
               {mzComVariantC(mzComStringC("MetaDocument")),
                mzComVariantC(TviaCadXchg::getDispatchFromMetaObject(document.getNode(), 0))});
        const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::InitInstance();
        if (manager->m_strategies.count() != 6) std::abort();
        out->manager = manager.get();
        return out;
    }();
    return *made;
}

// A new NX session: the bolt file with its connection point, the plate as work and display part;
// the tag of the plate's top face.
tag_t NewScene(const installationS& installation) {
    nxopen::test::Reset();
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    const std::string boltPath = (installation.root / "bolt.prt").string();
    NXOpen::Part* bolt = nxtest::NewPart(boltPath);
    nxtest::Cylinder(bolt, 0, 0, 0, 8, 20);
    parts->SetWork(bolt);
    createNXDatumPlane(mzComStringC("CP1_AP"), {0, 0, 0}, {0, 0, 1});
    createNXDatumAxis(mzComStringC("CP1_RA"), {0, 0, 0}, {0, 0, 1});
    bolt->SaveAs(boltPath)->Dispose();
    NXOpen::Part* plate = nxtest::NewPart((installation.root / "plate.prt").string());
    nxtest::Plate(plate, 1000, 1000, 10);
    parts->SetDisplay(plate, false, false, nullptr);
    parts->SetWork(plate);
    Invoke(installation.dialog, "SetPlacedDocument",
           {mzComVariantC(mzComStringC("CadDocumentFileName")),
            mzComVariantC(mzComStringC::fromUtf8(boltPath.c_str()))});
    uf_list_p_t faces = nullptr;
    UF_MODL_ask_body_faces(nxtest::FirstBody(plate)->Tag(), &faces);
    int count = 0;
    UF_MODL_ask_list_count(faces, &count);
    tag_t top = 0;
    for (int i = 0; i < count && top == 0; ++i) {
        tag_t face = 0;
        UF_MODL_ask_list_item(faces, i, &face);
        int type = 0, sense = 0;
        double point[3], dir[3], box[6], radius, radData;
        UF_MODL_ask_face_data(face, &type, point, dir, box, &radius, &radData, &sense);
        if (type == 22 && dir[2] > 0.5 && std::abs(point[2] - 10) < 1e-9) top = face;
    }
    UF_MODL_delete_list(&faces);
    return top;
}

// The placement record as the catalog's dialog hands it to the strategy, in the placement tests'
// small record (the framework's own placement objects answer the same).
TviaCadXchg::cadPlacementC Record() {
    auto* placement = new cadlinktest::placementRecordC;
    const mzComPtrT<mzIDispatch> held(static_cast<mzIDispatch*>(placement));
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    placement->type = "VLT_CP_PLACE_PA";
    placement->add("DirectionNegative", mzComVariantC(int32_t{1}));
    placement->add("PointName", mzComVariantC(mzComStringC("pre,CP1")));
    placement->add("DirectionName", mzComVariantC(mzComStringC("Z")));
    placement->add("ConnectionPointPositionInWorld", PlacementStrategies::nativeMatrixVariant(identity));
    return TviaCadXchg::cadPlacementC(held);
}

// One run of the strategy with state.range(0) picks on the top face, 10 apart.
void BM_PointOnSurfacePicks(benchmark::State& state) {
    installationS& installation = Installation();
    TviaCadXchg::cadPlacementStrategyC* strategy = installation.manager->m_strategies[2].get();
    const int picks = static_cast<int>(state.range(0));
    const TviaCadXchg::cadPlacementC record = Record();
    size_t placed = 0;
    std::string failure;
    for (auto _ : state) {
        state.PauseTiming();
        const tag_t top = NewScene(installation);
        for (int i = 0; i < picks; ++i)
            nxopen::test::QueuePick(4, top, {5.0 + 10 * (i % 90), 5.0 + 10 * (i / 90), 10});
        nxopen::test::QueuePick(3);
        state.ResumeTiming();
        mzComStringC errors;
        const unsigned int result = strategy->Execute(record, errors);
        state.PauseTiming();
        if (result != 0) {
            failure = "Execute failed: " + errors.toUtf8();
            state.ResumeTiming();
            break;
        }
        NXOpen::Assemblies::Component* root =
            NXOpen::Session::GetSession()->Parts()->Work()->ComponentAssembly()->RootComponent();
        placed = root ? root->GetChildren().size() : 0;
        state.ResumeTiming();
    }
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    if (placed != static_cast<size_t>(picks)) state.SkipWithError("not every pick was placed");
    // Seconds per pick.
    state.counters["per_pick"] = benchmark::Counter(picks, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_PointOnSurfacePicks)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
