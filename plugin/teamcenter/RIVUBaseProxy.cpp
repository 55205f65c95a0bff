#include "plugin/teamcenter/RIVUBaseProxy.h"

#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/teamcenter/prxNxManager.h"

namespace {

constexpr char kTraceFile[] = "RIVUBaseProxy";

#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

#define WQ5_TEXT(x) #x
#define WQ5_RELEASE_TEXT(x) WQ5_TEXT(x)

proxyAutoRegisterT<RIVUBaseProxyC> registration;

} // namespace

RIVUBaseProxyC::RIVUBaseProxyC() {
    TRACE(kTraceLevelInfo, "RIVUBaseProxyC ctor");
}

RIVUBaseProxyC::~RIVUBaseProxyC() {
    TRACE(kTraceLevelInfo, "RIVUBaseProxyC dtor");
}

const proxyTypeDescriptorC* RIVUBaseProxyC::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {TviaCadComm::cadApplicationProxyC::staticTypeInfo(),
                                                        nullptr};
    static const proxyTypeDescriptorC descriptor{
        "RIVUBaseProxyC", &proxyCastT<RIVUBaseProxyC>, bases, nullptr, nullptr, 0, nullptr};
    return &descriptor;
}

mzStatus RIVUBaseProxyC::getObject(const mzComStringC& name, mzComPtrT<mzIDispatch>& out) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "RIVUBaseProxyC::getObject"};
    return traceRoutine(site, [&]() -> mzStatus {
        if (name.compare(mzComStringC("iface.teamcenter"), 0) != 0)
            return TviaCadComm::cadApplicationProxyC::getObject(name, out);
        auto* bridge = new prxNxManagerC;
        out = mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(bridge));
        return mzStatusOk;
    });
}

int RIVUBaseProxyC::getCadSystemName(mzComStringC& text) {
    text = mzComStringC("RIVU");
    return 0;
}

int RIVUBaseProxyC::getCadSystemVersion(mzComStringC& text) {
    text = mzComStringC(WQ5_RELEASE_TEXT(NX_RELEASE));
    return 0;
}

mzComStringC RIVUBaseProxyC::CadName() {
    mzComStringC text;
    getCadSystemName(text);
    return text;
}

mzComStringC RIVUBaseProxyC::CadVersion() {
    mzComStringC text;
    getCadSystemVersion(text);
    return text;
}
