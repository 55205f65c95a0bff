// The plug-in's benchmarks in a catalog installation: the framework with the plug-in's setup and
// the catalog's script package, the plug-in as the user application with the script proxies
// loaded, and the online scripting root's place-manager dialog opened on that root.
#pragma once

#include "bench/catalog_installation.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/cadlink/myAppProxy.h"
#include "plugin/proxy/online/prxOnlineScriptingRoot.h"
#include "tests/plugin/cadlink/invoke.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>

namespace wq5bench {

using cadlinktest::Invoke;

struct placeManagerS {
    std::filesystem::path root;
    mzIDispatchC dialog;
};

// The installation made from the built modules and folders (parts known to the core as "PART",
// then each of the extra meta object classes in order), with the place-manager dialog open; aborts
// when any step fails.
inline placeManagerS OpenPlaceManager(const char* coreModule, const char* metatreeModule,
                                      const char* cadlinkSetup, const char* packageDir,
                                      std::initializer_list<const char*> extraMetaObjectClasses = {}) {
    namespace fs = std::filesystem;
    placeManagerS out;
    const Wq5CoreControl* core = InstallCatalogCore(coreModule, &out.root);
    core->addMetaObjectClass("PART");
    for (const char* metaObjectClass : extraMetaObjectClasses)
        core->addMetaObjectClass(metaObjectClass);
    fs::copy_file(metatreeModule, out.root / "bin" / "x86" / "64" / "TviaMetaApi.dll");
    const fs::path setup = out.root / "setup";
    fs::copy(cadlinkSetup, setup, fs::copy_options::recursive);
    fs::create_directories(setup / "scripts");
    fs::copy(packageDir, setup / "scripts" / "package", fs::copy_options::recursive);
    setenv("VELTRA_SETUP", setup.c_str(), 1);
    setenv("VELTRA_USER", out.root.c_str(), 1);
    if (!TviaCadComm::TviaCadCommInit(1)) std::abort();
    auto* proxy = new myAppProxy;
    proxy->addRef();
    if (!TviaCadComm::setUserApplication(mzComPtrT<mzIDispatch>::queryFrom(static_cast<mzIDispatch*>(proxy)),
                                         mzComStringC("cadlink"),
                                         TviaCadComm::versionText(11, 0, 0, 185135)) ||
        !TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")) ||
        !TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.placemanager"),
                                    mzComStringC("placemanager")))
        std::abort();
    const auto scriptingRoot = TviaCadProxies::RIVU::OnlineScriptingRoot::InitInstance();
    const ProxyPtrT<TviaCadProxies::cadDialogC> placeManager =
        scriptingRoot ? scriptingRoot->GetDialogManager()->CreateDialog(mzComStringC("PlaceManager"))
                      : ProxyPtrT<TviaCadProxies::cadDialogC>();
    out.dialog = placeManager ? placeManager->getDispatch() : mzIDispatchC();
    if (!scriptingRoot || !out.dialog) std::abort();
    Invoke(out.dialog, "Open", {mzComVariantC(mzComPtrT<mzIDispatch>(scriptingRoot.get()))});
    return out;
}

} // namespace wq5bench
