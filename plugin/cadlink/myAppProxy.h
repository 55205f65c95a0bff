// The plug-in's application proxy: what the framework registers as the CAD application, answering
// its requests for named objects, its messages and the scripts' calls.
#pragma once

#include "platform/nxopen/nxopen/menubar.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/cadlink/measureproxy.h"
#include "plugin/teamcenter/RIVUBaseProxy.h"

class myAppProxy : public RIVUBaseProxyC {
public:
    myAppProxy();
    ~myAppProxy() override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

    // "iface.placement", "iface.cadapplication", "iface.measure" (any case; 0 also when the object
    // is missing), the rest through the base.
    mzStatus getObject(const mzComStringC& name, mzComPtrT<mzIDispatch>& out) override;
    int OnApplicationInitialized() override { return 0; }

    // The end of a complete start-up: the scripting root, the CAD instance's registration, the
    // adapter and the placement manager, inside an active local context. 1.
    int AfterSetUserApp();
    // Undoes it, after unregistering the context menu; only that when there is no scripting root.
    void shutdownCadConnection();

    // The assembly context menu: the framework's "context" entries in modules 40 and 48.
    int configureContextMenu(NXOpen::MenuBar::ContextMenu* menu,
                             NXOpen::MenuBar::ContextMenuProperties* properties);
    // Keeps the framework's "context" list and registers the context menu.
    void registerContextMenu(const TviaCadComm::cadIfaceUIEntriesC& list);
    int contextMenuRegistration() const { return contextMenuId_; }

    // The message in NX's listing window followed by a line end; the reply is OK (1). 0.
    mzStatus showMessageBox(const mzComStringC& message, int32_t buttons, int32_t& reply) override;
    // The message as one full line of the listing window. 0.
    mzStatus showWindowMessage(const mzComStringC& message) override;

    int Foo() { return 42; }
    // The mass calculation of the loaded part of the name (UTF-8).
    int PELLIKMassCalc(const mzComStringC& name);
    mzComPtrT<mzIDispatch> GetScriptingRoot();
    // Ends NX (1), unless a loaded part has unsaved changes: then a listing line and 0.
    int Terminate();

    // The batch conversion of the argument record's "source" in its "command" format ("META3DV2"
    // or "NATIVE"); 1 on success, else 0 with "errors" added to the record.
    int ConvertFile(mzComVariantC& arguments);
    // A neutral model document built into NX parts in the "target" pool folder.
    int ConvertMeta(const mzComVariantC& arguments, mzComStringC& errorText);
    // An NX part handed to the catalog's native check-in, with "target" as its output file.
    int ConvertNative(const mzComVariantC& arguments, mzComStringC& errorText);

    // The user picks a neutral model file; a drawing is built, a part goes to the catalog's export
    // handler. The drawing build's result, otherwise 0.
    int loadTRV3();
    // The catalog's stored selections read in export mode 1. 0.
    int ReplaceAsmPart();
    // The catalog's native check-in of what NX has loaded, every change it made taken back. 1.
    int nativeCheckIn();
    // The catalog's embedded window in a tab of NX's resource bar. 1.
    int startSeamless();
    // The tab's activation: the window is made once per process. 1 when it exists afterwards.
    int seamlessTabActivated(int tab);

private:
    int seamlessTab_ = 0;
    int contextMenuId_ = 0;
    TviaCadComm::cadIfaceUIEntriesC contextList_;
};
