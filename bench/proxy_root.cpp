// A script's call by name into the NX scripting root with the trace off: the method-table look-up,
// the argument conversion, the call through the handler frame and the answer as a value. Three
// calls: the CAD name (no argument), the CAD state (an integer answer) and a representation name
// (three text arguments).
#include "platform/nxopen/testing.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommProxy.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/proxy/core/prxScriptingRoot.h"

#include "bench/catalog_installation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace TviaCadProxies;

namespace fs = std::filesystem;

// The plug-in's application as the connection needs one; it ignores every signal.
class benchApplicationC : public TviaCadComm::cadApplicationProxyC {
public:
    mzComStringC CadName() override { return mzComStringC("rivu"); }
    mzComStringC CadVersion() override { return mzComStringC("1.0"); }
    int OnCommandLineInitialized() override { return 0; }
    int OnGuiInitialized() override { return 0; }
    int OnScriptingInitialized() override { return 0; }
    int OnApplicationInitialized() override { return 0; }
    int OnApplicationTerminated() override { return 0; }
};

// The core, the catalog's sample setup with the catalog package (whose constant factory the root
// reads when it is made), the connection started with the application.
void Install() {
    static const bool installed = [] {
        fs::path root;
        wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE, &root);
        const fs::path setup = root / "setup";
        fs::copy(WQ5_BENCH_SETUP, setup, fs::copy_options::recursive);
        fs::create_directories(setup / "scripts");
        fs::copy(WQ5_BENCH_PACKAGE_DIR, setup / "scripts" / "package", fs::copy_options::recursive);
        setenv("VELTRA_SETUP", setup.c_str(), 1);
        setenv("VELTRA_USER", root.c_str(), 1);
        if (!TviaCadComm::TviaCadCommInit(1)) std::abort();
        const mzComPtrT<mzIDispatch> application(static_cast<mzIDispatch*>(new benchApplicationC));
        if (!TviaCadComm::setUserApplication(application, mzComStringC("cadlink"),
                                             TviaCadComm::versionText(1, 0, 0, 0)) ||
            !TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")))
            std::abort();
        return true;
    }();
    (void)installed;
}

// The root as the online layer completes it, without managers or windows.
class BenchRoot : public RIVU::ScriptingRoot {
protected:
    ProxyPtrT<cadSelectionManagerC> onGetSelectionManager() override { return {}; }
    ProxyPtrT<cadCommandManagerC> onGetCommandManager() override { return {}; }
    ProxyPtrT<cadEventManagerC> onGetEventManager() override { return {}; }
    int32_t onGetCadState() override { return 2; }
    ProxyPtrT<cadWindowC> onGetActiveWindow() override { return {}; }
    mzComVariantArrayC onGetWindows() override { return {}; }
    ProxyPtrT<cadDocumentC> onGetDocumentByWindow(ProxyPtrT<cadWindowC>) override { return {}; }
    ProxyPtrT<cadWindowC> onGetWindowByDocument(ProxyPtrT<cadDocumentC>) override { return {}; }
    mzComVariantArrayC onGetRunningProcesses() override { return {}; }
};

void CallByName(benchmark::State& state, const char* method, const mzComVariantArrayC& arguments) {
    Install();
    nxopen::test::Reset();
    ProxyPtrT<cadScriptingRootC> root;
    root = ProxyPtrT<cadScriptingRootC>(new BenchRoot);
    mzIDispatch* dispatch = static_cast<mzIDispatch*>(root.get());
    const mzComStringC name(method);
    for (auto _ : state) {
        mzComVariantC result;
        mzComPtrT<mzIException> error;
        if (dispatch->invokeByName(name, kInvokeMethod, arguments, result, error) != mzStatusOk) {
            std::abort();
        }
        benchmark::DoNotOptimize(result);
    }
}

// Each installs the core before it makes a value: the runtime finds the core module once.
void GetCadName(benchmark::State& state) {
    Install();
    CallByName(state, "GetCadName", {});
}
void GetCadState(benchmark::State& state) {
    Install();
    CallByName(state, "GetCadState", {});
}
void CreateRepresentationName(benchmark::State& state) {
    Install();
    mzComVariantArrayC arguments;
    arguments.append(mzComVariantC("A"));
    arguments.append(mzComVariantC("B"));
    arguments.append(mzComVariantC("C"));
    CallByName(state, "CreateRepresentationName", arguments);
}

} // namespace

BENCHMARK(GetCadName)->Unit(benchmark::kNanosecond);
BENCHMARK(GetCadState)->Unit(benchmark::kNanosecond);
BENCHMARK(CreateRepresentationName)->Unit(benchmark::kNanosecond);
