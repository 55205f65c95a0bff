// The scripting root that any thread may call: it holds no NX state and forwards nearly every
// operation by name to the registered NX root ("iface.rivu"), whose own call dispatch moves the
// work onto NX's main thread. The plug-in hands it to the catalog framework through
// "iface.cadinstanceref" so the framework can address the running CAD instance.
#pragma once

#include "plugin/proxy/core/prxScriptingRoot.h"

namespace TviaCadProxies::RIVU {

class MTScriptingRootAdapterC : public cadScriptingRootImplT<cadScriptingRootC> {
public:
    // Marks the object thread safe: calls by name are taken on any thread without marshalling.
    MTScriptingRootAdapterC();

    // The process-wide adapter: made on first use and kept; Instance never makes one.
    static ProxyPtrT<cadScriptingRootC> InitInstance();
    static ProxyPtrT<cadScriptingRootC> Instance();
    // Releases the adapter when the module unloads.
    static void Teardown();
    // Hands the adapter to "iface.cadinstanceref" (SetRef, then Enable) and takes it back (Disable,
    // then an empty SetRef, then the framework object is let go). Failing calls are ignored; an
    // answer that is no integer raises the conversion error.
    static void publishInstanceRef(const ProxyPtrT<cadScriptingRootC>& adapter);
    static void revokeInstanceRef(const ProxyPtrT<cadScriptingRootC>& adapter);

    // "MTScriptingRootAdapterC" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;

protected:
    ProxyPtrT<cadSelectionManagerC> onGetSelectionManager() override;
    ProxyPtrT<cadOptionManagerC> onGetOptionManager() override;
    ProxyPtrT<cadCommandManagerC> onGetCommandManager() override;
    ProxyPtrT<cadEventManagerC> onGetEventManager() override;
    int32_t onGetCadProcessId() override;
    mzComStringC onGetCadName() override;
    int32_t onGetCadState() override;
    int32_t onConfigure(mzIDispatchC object) override;
    bool onHasFileExtension(int32_t modelType) override;
    mzComStringC onGetFileExtension(int32_t modelType) override;
    mzComStringC onGetFileExtensions(int32_t modelType) override;
    bool onHasActiveDocument() override;
    mzComStringC onGetActiveDocumentName() override;
    ProxyPtrT<cadDocumentC> onGetActiveDocument() override;
    bool onIsDocumentExisting(mzComStringC filename) override;
    bool onIsDocumentOpened(mzComStringC filename) override;
    pageMemC<ProxyPtrT<cadDocumentC>> onGetDocuments() override;
    ProxyPtrT<cadDocumentC> onGetDocumentByName(mzComStringC docName) override;
    ProxyPtrT<cadDocumentC> onOpenDocument(mzComStringC mFileName,
                                           TviaComApi::DictionaryObj pParamsDictionary) override;
    ProxyPtrT<cadDocumentC> onOpenDocument(mzComStringC mFileName) override;
    int32_t onCloseDocument(ProxyPtrT<cadDocumentC> document) override;
    int32_t onCloseAllDocuments() override;
    ProxyPtrT<cadWindowC> onGetActiveWindow() override;
    mzComVariantArrayC onGetWindows() override;
    ProxyPtrT<cadDocumentC> onGetDocumentByWindow(ProxyPtrT<cadWindowC> windowProxy) override;
    ProxyPtrT<cadWindowC> onGetWindowByDocument(ProxyPtrT<cadDocumentC> document) override;
    ProxyPtrT<cadWindowC> onCreateDocumentWindow(ProxyPtrT<cadDocumentC> document,
                                                 ProxyPtrT<cadModelDefinitionC> definition,
                                                 ProxyPtrT<cadModelRepresentationC> representation,
                                                 mzIDispatchC object) override;
    mzComVariantArrayC onGetRunningProcesses() override;
    int32_t onTerminate() override;
};

} // namespace TviaCadProxies::RIVU
