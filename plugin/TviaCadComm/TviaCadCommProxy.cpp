#include "plugin/TviaCadComm/TviaCadCommProxy.h"

#include "plugin/TviaCore/loader/proxy_factory.h"

namespace TviaCadComm {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

using Self = cadApplicationProxyC;

mzComVariantC DispatchValue(const mzComPtrT<mzIDispatch>& made) {
    mzComVariantC value;
    value = mzComPtrT<mzIDispatch>::queryFrom(made.get());
    return value;
}

PROXY_THUNK(ApplicationInitialized, result.value = self->OnApplicationInitialized(), &typeid(int*))
PROXY_THUNK(GuiInitialized, result.value = self->OnGuiInitialized(), &typeid(int*))
PROXY_THUNK(ScriptingInitialized, result.value = self->OnScriptingInitialized(), &typeid(int*))
PROXY_THUNK(CommandLineInitialized, result.value = self->OnCommandLineInitialized(), &typeid(int*))
PROXY_THUNK(ApplicationTerminated, result.value = self->OnApplicationTerminated(), &typeid(int*))
PROXY_THUNK(Name, result.value = self->CadName(), &typeid(mzComStringC*))
PROXY_THUNK(Version, result.value = self->CadVersion(), &typeid(mzComStringC*))
PROXY_THUNK(
    GetObjectEntry,
    {
        mzComPtrT<mzIDispatch> made;
        self->getObject(args.at(0).toString(flag), made);
        result.value = DispatchValue(made);
    },
    &typeid(mzComPtrT<mzIDispatch>*), &typeid(mzComStringC*))
PROXY_THUNK(
    CreateObjectEntry,
    {
        mzComPtrT<mzIDispatch> made;
        self->createObject(args.at(0).toString(flag), made);
        result.value = DispatchValue(made);
    },
    &typeid(mzComPtrT<mzIDispatch>*), &typeid(mzComStringC*))

const proxyMethodEntryS kMethods[] = {
    {"OnApplicationInitialized", kProxyCall, 0, &ApplicationInitialized},
    {"OnGuiInitialized", kProxyCall, 0, &GuiInitialized},
    {"OnScriptingInitialized", kProxyCall, 0, &ScriptingInitialized},
    {"OnCommandLineInitialized", kProxyCall, 0, &CommandLineInitialized},
    {"OnApplicationTerminated", kProxyCall, 0, &ApplicationTerminated},
    {"CadName", kProxyGet, 0, &Name},
    {"CadVersion", kProxyGet, 0, &Version},
    {"GetObject", kProxyCall, 1, &GetObjectEntry},
    {"CreateObject", kProxyCall, 1, &CreateObjectEntry},
    {nullptr, 0, 0, nullptr},
};

proxyAutoRegisterT<cadApplicationProxyC> registration;

mzStatus Created(const mzIDispatchC& made, mzComPtrT<mzIDispatch>& out) {
    out = made;
    return out ? mzStatusOk : mzStatusFailed;
}

} // namespace

cadApplicationProxyC::cadApplicationProxyC() : mzComServerStateEventC(kServerStatePriorityDefault) {
    TRACE(kTraceLevelInfo, "INIT CADAPPLICATIONPROXYC");
}

cadApplicationProxyC::~cadApplicationProxyC() {
    TRACE(kTraceLevelInfo, "DONE CADAPPLICATIONPROXYC");
}

const proxyTypeDescriptorC* cadApplicationProxyC::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "cadApplicationProxyC", &proxyCastT<cadApplicationProxyC>, bases, kMethods, nullptr, 0, nullptr};
    return &descriptor;
}

mzStatus cadApplicationProxyC::queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) {
    if (iid == mzIComAppMessageIface::iid()) {
        out = static_cast<mzIComAppMessageIface*>(this);
        return mzStatusOk;
    }
    return proxyObjectC::queryInterface(iid, out);
}

mzStatus cadApplicationProxyC::getObject(const mzComStringC& name, mzComPtrT<mzIDispatch>& out) {
    TRACE(kTraceLevelInfo, "cadApplicationProxyC::getObject");
    return Created(mzIDispatchC::create(name.toNarrowString().c_str(), 0), out);
}

mzStatus cadApplicationProxyC::createObject(const mzComStringC& name, mzComPtrT<mzIDispatch>& out) {
    TRACE(kTraceLevelInfo, "cadApplicationProxyC::createObject");
    return Created(mzIDispatchC::create(name.toNarrowString().c_str()), out);
}

mzStatus cadApplicationProxyC::showMessageBox(const mzComStringC&, int32_t, int32_t&) {
    return mzStatusFailed;
}

mzStatus cadApplicationProxyC::showWindowMessage(const mzComStringC&) {
    return mzStatusFailed;
}

unsigned cadApplicationProxyC::eventLoop() {
    TRACE(kTraceLevelInfo, "eventLoop");
    const mzIDispatchC framework = getFramework();
    if (!framework) return 1;
    framework._invoke(mzComStringC("EventLoop"), mzComVariantArrayC());
    return 0;
}

unsigned cadApplicationProxyC::serviceLoop() {
    TRACE(kTraceLevelInfo, "serviceLoop");
    const mzIDispatchC framework = getFramework();
    if (!framework) return 1;
    framework._invoke(mzComStringC("ServiceLoop"), mzComVariantArrayC());
    return 0;
}

unsigned cadApplicationProxyC::getExternalConnectionCount(int& count) {
    TRACE(kTraceLevelInfo, "getExternalConnectionCount");
    const mzIDispatchC framework = getFramework();
    if (!framework) return 1;
    int32_t number = 0;
    if (framework.getProperty(mzComStringC("externalConnectionCount")).toInt(number) != mzStatusOk)
        number = 0;
    count = number;
    TRACE(kTraceLevelInfo, mzComStringC("Connections:") + mzComStringC::number(int64_t{number}, 10));
    return 0;
}

} // namespace TviaCadComm
