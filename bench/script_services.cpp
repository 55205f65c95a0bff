// The catalog services over their Lua stand-ins: a native command manager over the Lua command
// registry registering and finding a thousand commands, one forwarded call into a Lua command, a
// GetScriptingRoot forwarder (a new root wrapper, and the matrix object every root makes, per
// call, beside the matrix's creation alone) and the scripting root's five service getters, each a
// new wrapper and engine lookup; and a Lua query's thousand selections read by native code, the
// list and a selection wrapper for each.
#include "bench/catalog_installation.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCadXchg/bindings/attribute_utils.h"
#include "plugin/TviaCadXchg/bindings/command_forwarding.h"
#include "plugin/TviaCadXchg/bindings/constant_factory.h"
#include "plugin/TviaCadXchg/bindings/dialog_forwarding.h"
#include "plugin/TviaCadXchg/bindings/factory_forwarding.h"
#include "plugin/TviaCadXchg/bindings/selection_forwarding.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "plugin/TviaCore/mzcombase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace TviaCadProxies;

namespace {

// The core installed with the catalog package in its setup folder, the engine started and the
// package loaded, as the plug-in finds them.
void Installation() {
    static const bool done = [] {
        namespace fs = std::filesystem;
        fs::path root;
        wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE, &root);
        const fs::path setup = root / "setup";
        fs::create_directories(setup / "scripts");
        fs::copy(WQ5_BENCH_PACKAGE_DIR, setup / "scripts" / "package", fs::copy_options::recursive);
        setenv("VELTRA_SETUP", setup.c_str(), 1);
        if (!TviaCadComm::TviaCadCommInit(1)) std::abort();
        if (!TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")))
            std::abort();
        return true;
    }();
    (void)done;
}

std::vector<ProxyPtrT<cadCommandC>> BuildCommands(int count) {
    cadObjectFactoryVBSC factory;
    std::vector<ProxyPtrT<cadCommandC>> commands;
    for (int i = 0; i < count; ++i) {
        const mzIDispatchC made = factory.Build(mzComStringC("iface.cadcommandbase"));
        ProxyPtrT<cadCommandC> command = dispatchToProxy<cadCommandC>(made);
        command->SetName(mzComStringC(("command" + std::to_string(i)).c_str()));
        commands.push_back(command);
    }
    return commands;
}

void CommandManagerRegistersAndFindsAThousand(benchmark::State& state) {
    Installation();
    constexpr int kCommands = 1000;
    const std::vector<ProxyPtrT<cadCommandC>> commands = BuildCommands(kCommands);
    cadCommandManagerVBST<cadCommandManagerC> manager(
        createDispatchByName(mzComStringC("iface.cadcommandmanager")));
    std::vector<mzComStringC> names;
    for (const auto& command : commands)
        names.push_back(command->GetName());
    for (auto _ : state) {
        state.PauseTiming();
        forwardRaw(manager.getDispatch(), "Clear");
        state.ResumeTiming();
        for (const auto& command : commands)
            benchmark::DoNotOptimize(manager.RegisterCommand({}, command));
        for (const mzComStringC& name : names)
            benchmark::DoNotOptimize(manager.GetCommand({}, name));
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
}

void ForwardedCallIntoLuaCommand(benchmark::State& state) {
    Installation();
    const ProxyPtrT<cadCommandC> command = BuildCommands(1).front();
    for (auto _ : state)
        benchmark::DoNotOptimize(command->GetName());
    state.SetItemsProcessed(state.iterations());
}

// A script object whose GetScriptingRoot answers one fixed script root.
class Holder : public mzComDispatchBaseC {
public:
    explicit Holder(const mzIDispatchC& root) : root_(variantFromDispatchPtr(root)) {}
    mzStatus invokeByName(const mzComStringC&, uint32_t, const mzComVariantArrayC&, mzComVariantC& result,
                          mzComPtrT<mzIException>&) override {
        result = root_;
        return 0;
    }

private:
    mzComVariantC root_;
};

void GetScriptingRootForwarder(benchmark::State& state) {
    Installation();
    const mzIDispatchC root = createDispatchByName(mzComStringC("iface.cadscriptingroot"));
    const mzComPtrT<mzIDispatch> holder(static_cast<mzIDispatch*>(new Holder(root)));
    cadObjectVBST<cadObjectC> object{mzIDispatchC(holder)};
    for (auto _ : state)
        benchmark::DoNotOptimize(object.GetScriptingRoot());
    state.SetItemsProcessed(state.iterations());
}

// What every root's construction asks of the engine, alone: the forwarder's difference to it is
// the binding's own share.
void MatrixCreationAlone(benchmark::State& state) {
    Installation();
    for (auto _ : state)
        benchmark::DoNotOptimize(createDispatchByName(mzComStringC("vuredoru.matrix4x4")));
    state.SetItemsProcessed(state.iterations());
}

// The root's own getters, on a script root.
template <class R, ProxyPtrT<R> (cadScriptingRootC::*Getter)()> void ServiceGetter(benchmark::State& state) {
    Installation();
    const ProxyPtrT<cadScriptingRootC> root =
        dispatchToProxy<cadScriptingRootC>(createDispatchByName(mzComStringC("iface.cadscriptingroot")));
    for (auto _ : state)
        benchmark::DoNotOptimize((root.get()->*Getter)());
    state.SetItemsProcessed(state.iterations());
}

void QueryReturnsAThousandSelections(benchmark::State& state) {
    Installation();
    constexpr int kSelections = 1000;
    const ProxyPtrT<cadSelectionManagerC> manager = dispatchToProxy<cadSelectionManagerC>(
        createDispatchByName(mzComStringC("iface.cadselectionmanagerbase")));
    const ProxyPtrT<cadSelectionQueryC> query = manager->CreateSelectionQuery();
    for (int i = 0; i < kSelections; ++i)
        query->AddSelection(manager->CreateSelection());
    if (query->GetCountSelections() != kSelections) std::abort();
    for (auto _ : state) {
        const pageMemC<ProxyPtrT<cadSelectionC>> selections =
            proxyList<cadSelectionC>(query->GetSelections());
        benchmark::DoNotOptimize(selections.size());
    }
    state.SetItemsProcessed(state.iterations() * kSelections);
}

} // namespace

BENCHMARK(QueryReturnsAThousandSelections)->Unit(benchmark::kMillisecond);
BENCHMARK(CommandManagerRegistersAndFindsAThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(ForwardedCallIntoLuaCommand);
BENCHMARK(GetScriptingRootForwarder);
BENCHMARK(MatrixCreationAlone);
BENCHMARK(ServiceGetter<cadConstantFactoryC, &cadScriptingRootC::GetConstantFactory>)
    ->Name("GetConstantFactory");
BENCHMARK(ServiceGetter<cadObjectFactoryC, &cadScriptingRootC::GetObjectFactory>)->Name("GetObjectFactory");
BENCHMARK(ServiceGetter<cadAttributeUtilsC, &cadScriptingRootC::GetAttributeUtils>)
    ->Name("GetAttributeUtils");
BENCHMARK(ServiceGetter<cadDialogManagerC, &cadScriptingRootC::GetDialogManager>)->Name("GetDialogManager");
BENCHMARK(ServiceGetter<cadExportManagerC, &cadScriptingRootC::GetExportManager>)->Name("GetExportManager");
