// The NX scripting root: the object from which the catalog's scripts reach the NX session (its
// documents, opening, importing and closing parts, catalog model files, file extensions, the CAD
// name and the managers). The implementation template turns every operation into a call of its
// handler; the NX class answers the handlers that need NX and leaves the online ones (managers,
// windows, CAD state, running processes) to the online scripting root, the one instance.
#pragma once

#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/proxy/core/prxFrame.h"

#include <memory>
#include <string>

namespace TviaCadProxies {

// The scripting-root layer. A handler without a body is the NX class's; onGetDocuments,
// onCreateDocumentWindow and onTerminate refuse with "Override me in a derived class!"
// ("CadScriptingRootImplT"); onConfigure answers 1, onGetFileExtensions the single extension, and
// the process id is the framework's "vuredoru.process" CurrentPID.
template <class I> class cadScriptingRootImplT : public I, public proxyServerStateHookC {
public:
    cadScriptingRootImplT() : proxyServerStateHookC(proxyServerStateKindE::ScriptingRoot) {}

    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    ProxyPtrT<cadSelectionManagerC> GetSelectionManager() override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetSelectionManager);
    }
    ProxyPtrT<cadOptionManagerC> GetOptionManager() override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetOptionManager);
    }
    ProxyPtrT<cadCommandManagerC> GetCommandManager() override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetCommandManager);
    }
    ProxyPtrT<cadEventManagerC> GetEventManager() override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetEventManager);
    }
    mzComStringC GetCadUniqueIdentifier() override {
        const mzComStringC name = this->GetCadName();
        return name + "_" + mzComStringC::number(this->GetCadProcessId());
    }
    int32_t GetCadProcessId() override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetCadProcessId);
    }
    mzComStringC GetCadName() override { return callProxyMember(this, &cadScriptingRootImplT::onGetCadName); }
    int32_t GetCadState() override { return callProxyMember(this, &cadScriptingRootImplT::onGetCadState); }
    int32_t Configure(mzIDispatchC object) override {
        return callProxyMember(this, &cadScriptingRootImplT::onConfigure, object);
    }
    bool HasFileExtension(int32_t modelType) override {
        return callProxyMember(this, &cadScriptingRootImplT::onHasFileExtension, modelType);
    }
    mzComStringC GetFileExtension(int32_t modelType) override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetFileExtension, modelType);
    }
    mzComStringC GetFileExtensions(int32_t modelType) override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetFileExtensions, modelType);
    }
    bool HasActiveDocument() override {
        return callProxyMember(this, &cadScriptingRootImplT::onHasActiveDocument);
    }
    mzComStringC GetActiveDocumentName() override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetActiveDocumentName);
    }
    ProxyPtrT<cadDocumentC> GetActiveDocument() override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetActiveDocument);
    }
    bool IsDocumentExisting(mzComStringC filename) override {
        return callProxyMember(this, &cadScriptingRootImplT::onIsDocumentExisting, filename);
    }
    bool IsDocumentOpened(mzComStringC filename) override {
        return callProxyMember(this, &cadScriptingRootImplT::onIsDocumentOpened, filename);
    }
    pageMemC<ProxyPtrT<cadDocumentC>> GetDocuments() override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetDocuments);
    }
    ProxyPtrT<cadDocumentC> GetDocumentByName(mzComStringC docName) override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetDocumentByName, docName);
    }
    ProxyPtrT<cadDocumentC> OpenDocument(mzComStringC mFileName,
                                         TviaComApi::DictionaryObj pParamsDictionary) override {
        using H = ProxyPtrT<cadDocumentC> (cadScriptingRootImplT::*)(mzComStringC, TviaComApi::DictionaryObj);
        return callProxyMember(this, static_cast<H>(&cadScriptingRootImplT::onOpenDocument), mFileName,
                               pParamsDictionary);
    }
    ProxyPtrT<cadDocumentC> OpenDocument(mzComStringC mFileName) override {
        using H = ProxyPtrT<cadDocumentC> (cadScriptingRootImplT::*)(mzComStringC);
        return callProxyMember(this, static_cast<H>(&cadScriptingRootImplT::onOpenDocument), mFileName);
    }
    int32_t CloseDocument(ProxyPtrT<cadDocumentC> document) override {
        return callProxyMember(this, &cadScriptingRootImplT::onCloseDocument, document);
    }
    int32_t CloseAllDocuments() override {
        return callProxyMember(this, &cadScriptingRootImplT::onCloseAllDocuments);
    }
    ProxyPtrT<cadWindowC> GetActiveWindow() override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetActiveWindow);
    }
    mzComVariantArrayC GetWindows() override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetWindows);
    }
    ProxyPtrT<cadDocumentC> GetDocumentByWindow(ProxyPtrT<cadWindowC> windowProxy) override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetDocumentByWindow, windowProxy);
    }
    ProxyPtrT<cadWindowC> GetWindowByDocument(ProxyPtrT<cadDocumentC> document) override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetWindowByDocument, document);
    }
    ProxyPtrT<cadWindowC> CreateDocumentWindow(ProxyPtrT<cadDocumentC> document,
                                               ProxyPtrT<cadModelDefinitionC> definition,
                                               ProxyPtrT<cadModelRepresentationC> representation,
                                               mzIDispatchC object) override {
        return callProxyMember(this, &cadScriptingRootImplT::onCreateDocumentWindow, document, definition,
                               representation, object);
    }
    mzComVariantArrayC GetRunningProcesses() override {
        return callProxyMember(this, &cadScriptingRootImplT::onGetRunningProcesses);
    }
    int32_t Terminate() override { return callProxyMember(this, &cadScriptingRootImplT::onTerminate); }
    // base[second](first), base(first), base[second] or base.
    mzComStringC CreateRepresentationName(mzComStringC base, mzComStringC first,
                                          mzComStringC second) override;

protected:
    virtual ProxyPtrT<cadSelectionManagerC> onGetSelectionManager() = 0;
    virtual ProxyPtrT<cadOptionManagerC> onGetOptionManager() = 0;
    virtual ProxyPtrT<cadCommandManagerC> onGetCommandManager() = 0;
    virtual ProxyPtrT<cadEventManagerC> onGetEventManager() = 0;
    virtual int32_t onGetCadProcessId();
    virtual mzComStringC onGetCadName() = 0;
    virtual int32_t onGetCadState() = 0;
    virtual int32_t onConfigure(mzIDispatchC) { return 1; }
    virtual bool onHasFileExtension(int32_t modelType) = 0;
    virtual mzComStringC onGetFileExtension(int32_t modelType) = 0;
    virtual mzComStringC onGetFileExtensions(int32_t modelType) { return onGetFileExtension(modelType); }
    virtual bool onHasActiveDocument() = 0;
    virtual mzComStringC onGetActiveDocumentName() = 0;
    virtual ProxyPtrT<cadDocumentC> onGetActiveDocument() = 0;
    virtual bool onIsDocumentExisting(mzComStringC filename) = 0;
    virtual bool onIsDocumentOpened(mzComStringC filename) = 0;
    virtual pageMemC<ProxyPtrT<cadDocumentC>> onGetDocuments() { overrideMe(); }
    virtual ProxyPtrT<cadDocumentC> onGetDocumentByName(mzComStringC docName) = 0;
    virtual ProxyPtrT<cadDocumentC> onOpenDocument(mzComStringC mFileName,
                                                   TviaComApi::DictionaryObj pParamsDictionary) = 0;
    virtual ProxyPtrT<cadDocumentC> onOpenDocument(mzComStringC mFileName) = 0;
    virtual int32_t onCloseDocument(ProxyPtrT<cadDocumentC> document) = 0;
    virtual int32_t onCloseAllDocuments() = 0;
    virtual ProxyPtrT<cadWindowC> onGetActiveWindow() = 0;
    virtual mzComVariantArrayC onGetWindows() = 0;
    virtual ProxyPtrT<cadDocumentC> onGetDocumentByWindow(ProxyPtrT<cadWindowC> windowProxy) = 0;
    virtual ProxyPtrT<cadWindowC> onGetWindowByDocument(ProxyPtrT<cadDocumentC> document) = 0;
    virtual ProxyPtrT<cadWindowC> onCreateDocumentWindow(ProxyPtrT<cadDocumentC>,
                                                         ProxyPtrT<cadModelDefinitionC>,
                                                         ProxyPtrT<cadModelRepresentationC>, mzIDispatchC) {
        overrideMe();
    }
    virtual mzComVariantArrayC onGetRunningProcesses() = 0;
    virtual int32_t onTerminate() { overrideMe(); }

private:
    [[noreturn]] static void overrideMe() {
        throw cadExceptionC(mzComStringC("CadScriptingRootImplT"),
                            mzComStringC("Override me in a derived class!"));
    }
};

// The template's representation name: base[second](first) and its shorter forms.
mzComStringC templateRepresentationName(const mzComStringC& base, const mzComStringC& first,
                                        const mzComStringC& second);
// The process id that the framework's "vuredoru.process" reads as CurrentPID; the process's own id
// when the object cannot be made or the property read fails.
int32_t frameworkProcessId();
// The running CAD processes for an executable file name: ["ugraf.exe"] for ugraf.exe, the name
// itself for the catalog's own viewer executable (both without regard to case), else none.
mzComVariantArrayC runningProcessesOf(const mzComStringC& executableFileName);
// The same for the executable of this process.
mzComVariantArrayC runningProcesses();

template <class I>
mzComStringC cadScriptingRootImplT<I>::CreateRepresentationName(mzComStringC base, mzComStringC first,
                                                                mzComStringC second) {
    return templateRepresentationName(base, first, second);
}

template <class I> int32_t cadScriptingRootImplT<I>::onGetCadProcessId() {
    return frameworkProcessId();
}

namespace RIVU {

// The NX root: documents of the session, opening (NX parts, imports of neutral formats, catalog
// model files through the LoadTRV3 command), closing, file extensions and the CAD name. Abstract:
// the online scripting root supplies the managers, windows, CAD state and running processes.
class ScriptingRoot : public cadScriptingRootImplT<cadScriptingRootC> {
public:
    // Fills the cached proxy constants from a new constant factory.
    ScriptingRoot();
    ~ScriptingRoot() override;

    // "ScriptingRoot" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;

    // base|second|<first>, base<first>, base|second| or base.
    mzComStringC CreateRepresentationName(mzComStringC base, mzComStringC first,
                                          mzComStringC second) override;

protected:
    ProxyPtrT<cadOptionManagerC> onGetOptionManager() override;
    mzComStringC onGetCadName() override;
    bool onHasFileExtension(int32_t modelType) override;
    mzComStringC onGetFileExtension(int32_t modelType) override;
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
    int32_t onTerminate() override;

private:
    // The catalog model file completed with the target and built by the LoadTRV3 command.
    ProxyPtrT<cadDocumentC> openModelFile(const mzComStringC& fileName, const mzComStringC& targetDirectory,
                                          const mzComStringC& targetFileName);
};

// The catalog model file read as a meta tree (an empty view for a file that cannot be read, holds
// no document or is larger than the tree takes), with the target file name (when not empty) in the
// root document's creation option "FileName" and the target directory in "PoolPath" of every
// document node. With an empty view, why (when asked for): the file is missing, empty, too large,
// unreadable or holds no model document.
std::unique_ptr<metaObjectC> completedCatalogModel(const mzComStringC& fileName,
                                                   const mzComStringC& targetDirectory,
                                                   const mzComStringC& targetFileName,
                                                   std::string* why = nullptr);

// The NX root's representation name: base|second|<first> and its shorter forms.
mzComStringC nxRepresentationName(const mzComStringC& base, const mzComStringC& first,
                                  const mzComStringC& second);

} // namespace RIVU

} // namespace TviaCadProxies
