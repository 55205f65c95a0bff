// The online scripting root: the NX root of an interactive session and the plug-in's one root
// object. It supplies the managers, the CAD state, the windows and the running CAD processes; its
// static operations create it at plug-in start-up, register it as the engine's active object
// "iface.rivu" with the command, option, selection and event managers, and at shut-down tear the
// managers down in reverse order and revoke it again.
#pragma once

#include "plugin/proxy/core/prxScriptingRoot.h"

namespace TviaCadProxies::RIVU {

class OnlineScriptingRoot : public ScriptingRoot {
public:
    // The root: made and registered on the first call, answered with a new reference afterwards.
    static ProxyPtrT<ScriptingRoot> InitInstance();
    // The root with a new reference; empty before InitInstance and after Teardown.
    static ProxyPtrT<ScriptingRoot> Instance();
    // Drops the managers (event, selection, option, command), revokes the active object and drops
    // the root; nothing without a root.
    static void Teardown();

    // "OnlineScriptingRoot" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;

protected:
    ProxyPtrT<cadSelectionManagerC> onGetSelectionManager() override;
    ProxyPtrT<cadCommandManagerC> onGetCommandManager() override;
    ProxyPtrT<cadEventManagerC> onGetEventManager() override;
    int32_t onGetCadState() override;
    ProxyPtrT<cadWindowC> onGetActiveWindow() override;
    mzComVariantArrayC onGetWindows() override;
    ProxyPtrT<cadDocumentC> onGetDocumentByWindow(ProxyPtrT<cadWindowC> windowProxy) override;
    ProxyPtrT<cadWindowC> onGetWindowByDocument(ProxyPtrT<cadDocumentC> document) override;
    mzComVariantArrayC onGetRunningProcesses() override;
};

} // namespace TviaCadProxies::RIVU
