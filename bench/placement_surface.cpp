// The point-on-surface strategy placing a bolt at every pick on a plate's top face, the picks made
// in NX's selection dialog and confirmed with OK: one Execute per iteration with 10, 50 or 100
// picks, each a component inserted, moved, constrained and recorded in the run's state backup,
// the network applied once at the end (target: 100 picks under 1 s, the time per pick flat in the
// number of picks).
#include "TviaCadComm/TviaCadComm.h"
#include "TviaCadComm/TviaCadCommVBS.h"
#include "TviaCadXchg/base/TviaCadXchg.h"
#include "bench/catalog_installation.h"
#include "cadlink/myAppProxy.h"
#include "cadlink/nxplacementmanager.h"
#include "cadlink/placementSelection.h"
#include "libs/TviaMetaApi/metaread/metaobject.h"
#include "libs/cdlklib/uggeomtools.h"
#include "libs/geomcore/helpers.h"
#include "libs/meta/auxiliary/creaopts.h"
#include "libs/proxy/online/prxOnlineScriptingRoot.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_modl.h"
#include "tests/platform/nxopen/fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

mzComVariantC Invoke(const mzIDispatchC& object, const char* method,
                     std::initializer_list<mzComVariantC> arguments = {}) {
    mzComVariantArrayC list;
    for (const mzComVariantC& a : arguments)
        list.append(a);
    return object.invokeWith(mzComStringC(method), list);
}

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
        const Wq5CoreControl* core = wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE, &out->root);
        core->addMetaObjectClass("PART");
        fs::copy_file(WQ5_BENCH_METATREE_MODULE, out->root / "bin" / "x86" / "64" / "TviaMetaApi.dll");
        const fs::path setup = out->root / "setup";
        fs::copy(WQ5_BENCH_CADLINK_SETUP, setup, fs::copy_options::recursive);
        fs::create_directories(setup / "scripts");
        fs::copy(WQ5_BENCH_PACKAGE_DIR, setup / "scripts" / "package", fs::copy_options::recursive);
        setenv("VELTRA_SETUP", setup.c_str(), 1);
        setenv("VELTRA_USER", out->root.c_str(), 1);
        if (!TviaCadComm::TviaCadCommInit(1)) std::abort();
        auto* proxy = new myAppProxy;
        proxy->addRef();
        if (!TviaCadComm::setUserApplication(
                mzComPtrT<mzIDispatch>::queryFrom(static_cast<mzIDispatch*>(proxy)), mzComStringC("cadlink"),
                TviaCadComm::versionText(11, 0, 0, 185135)) ||
            !TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")) ||
            !TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.placemanager"),
                                        mzComStringC("placemanager")))
            std::abort();
        const auto scriptingRoot = TviaCadProxies::RIVU::OnlineScriptingRoot::InitInstance();
        const ProxyPtrT<TviaCadProxies::cadDialogC> placeManager =
            scriptingRoot ? scriptingRoot->GetDialogManager()->CreateDialog(mzComStringC("PlaceManager"))
                          : ProxyPtrT<TviaCadProxies::cadDialogC>();
        out->dialog = placeManager ? placeManager->getDispatch() : mzIDispatchC();
        if (!scriptingRoot || !out->dialog) std::abort();
        Invoke(out->dialog, "Open", {mzComVariantC(mzComPtrT<mzIDispatch>(scriptingRoot.get()))});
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

// A placement record that answers its parameters by name as they were given (the framework's
// working placement objects do not keep native values in this installation).
class parameterC : public mzComBaseImplT<mzIDispatch> {
public:
    explicit parameterC(mzComVariantC value) : value_(std::move(value)) {}
    mzStatus invokeByName(const mzComStringC& name, uint32_t, const mzComVariantArrayC&,
                          mzComVariantC& result, mzComPtrT<mzIException>&) override {
        if (name.toUtf8() != "GetValue") return 1;
        result = value_;
        return mzStatusOk;
    }

private:
    mzComVariantC value_;
};
class placementC : public mzComBaseImplT<mzIDispatch> {
public:
    mzStatus invokeByName(const mzComStringC& name, uint32_t, const mzComVariantArrayC& args,
                          mzComVariantC& result, mzComPtrT<mzIException>&) override {
        const std::string method = name.toUtf8();
        if (method == "GetCountComponentPathEntries") {
            result = mzComVariantC(int32_t{0});
            return mzStatusOk;
        }
        if (method != "GetParameterByName" || args.count() != 1) return 1;
        mzComStringC key;
        args.at(0).toString(key);
        const auto found = values.find(key.toUtf8());
        if (found == values.end()) return 1;
        result =
            mzComVariantC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new parameterC(found->second))));
        return mzStatusOk;
    }
    std::map<std::string, mzComVariantC> values;
};

TviaCadXchg::cadPlacementC Record() {
    auto* placement = new placementC;
    const mzComPtrT<mzIDispatch> held(static_cast<mzIDispatch*>(placement));
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    placement->values["DirectionNegative"] = mzComVariantC(int32_t{1});
    placement->values["PointName"] = mzComVariantC(mzComStringC("pre,CP1"));
    placement->values["DirectionName"] = mzComVariantC(mzComStringC("Z"));
    placement->values["ConnectionPointPositionInWorld"] = PlacementStrategies::nativeMatrixVariant(identity);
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
