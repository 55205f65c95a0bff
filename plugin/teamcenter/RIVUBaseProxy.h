// The NX layer of the framework's application proxy: the CAD system's name and release, and the
// Teamcenter bridge under "iface.teamcenter". The plug-in's application proxy derives from it.
#pragma once

#include "plugin/TviaCadComm/TviaCadCommProxy.h"

class RIVUBaseProxyC : public TviaCadComm::cadApplicationProxyC {
public:
    RIVUBaseProxyC();
    ~RIVUBaseProxyC() override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

    // "iface.teamcenter" (any case): a new bridge object each time; other names go to the base.
    mzStatus getObject(const mzComStringC& name, mzComPtrT<mzIDispatch>& out) override;
    // "RIVU".
    int getCadSystemName(mzComStringC& text);
    // The NX release of the build, "1872" in the reference build.
    int getCadSystemVersion(mzComStringC& text);
    mzComStringC CadName() override;
    mzComStringC CadVersion() override;
};
