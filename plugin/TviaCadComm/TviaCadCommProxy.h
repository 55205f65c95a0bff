// The CAD application as the framework and its scripts see it: a proxy registered with the
// framework by setUserApplication, receiving the five lifecycle signals, naming its CAD system,
// handing out framework objects by class name and offering the framework a message interface. The
// NX application proxy derives from it.
#pragma once

#include "platform/catalog/api/application.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCore/loader/proxyobj.h"

namespace TviaCadComm {

class cadApplicationProxyC : public proxyObjectC,
                             public mzComServerStateEventC,
                             public mzIComAppMessageIface {
public:
    cadApplicationProxyC();

    // mzIComAppMessageIface is the object's own; every other identifier is proxyObjectC's.
    mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) override;
    uint32_t addRef() override { return proxyObjectC::addRef(); }
    uint32_t release() override { return proxyObjectC::release(); }
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    ~cadApplicationProxyC() override;

    // A framework object of the class name: created in the extended form (getObject) or plainly
    // (createObject); 0 when the out pointer holds an object, 1 otherwise.
    virtual mzStatus getObject(const mzComStringC& name, mzComPtrT<mzIDispatch>& out);
    virtual mzStatus createObject(const mzComStringC& name, mzComPtrT<mzIDispatch>& out);
    // The lifecycle signals; 0 here.
    virtual int OnApplicationInitialized() { return 0; }
    virtual int OnGuiInitialized() { return 0; }
    virtual int OnScriptingInitialized() { return 0; }
    virtual int OnCommandLineInitialized() { return 0; }
    virtual int OnApplicationTerminated() { return 0; }
    virtual mzComStringC CadName() = 0;
    virtual mzComStringC CadVersion() = 0;

    // The server-state part does nothing.
    mzStatus serverInit() override { return mzStatusOk; }
    mzStatus serverDone() override { return mzStatusOk; }

    // Nothing is shown here (1); the CAD system's proxy shows the text.
    mzStatus showMessageBox(const mzComStringC& message, int32_t buttons, int32_t& reply) override;
    mzStatus showWindowMessage(const mzComStringC& message) override;

    // The framework's loops and its count of external connections; 1 while not connected.
    unsigned eventLoop();
    unsigned serviceLoop();
    unsigned getExternalConnectionCount(int& count);

    static const proxyTypeDescriptorC* staticTypeInfo();
};

} // namespace TviaCadComm
