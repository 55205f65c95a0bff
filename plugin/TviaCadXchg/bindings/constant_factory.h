// The framework's constant factory as a proxy: every operation calls the framework object
// "iface.cadconstantfactory" by the operation's name. The plug-in keeps none of the codes.
#pragma once

#include "plugin/TviaCadXchg/bindings/TviaCadProxiesCPP.h"

namespace TviaCadProxies {

class cadConstantFactoryVBSC : public cadConstantFactoryC {
public:
    // Asks the engine for the framework object; without one every call fails with
    // "Call on NULL object".
    cadConstantFactoryVBSC();
    // Over a given framework object (a null one behaves as a missing object).
    explicit cadConstantFactoryVBSC(const mzIDispatchC& factory) : m_dispatch(factory) {}
    ~cadConstantFactoryVBSC() override = default;

    mzIDispatchC getDispatch() override { return m_dispatch; }
    // A code is read leniently: an answer that is no number is 0, without an error.
    int32_t GetAttributeClassConstant(const mzComStringC& name) override;
    int32_t GetAttributeTypeConstant(const mzComStringC& name) override;
    int32_t GetFeatureStatusConstant(const mzComStringC& name) override;
    int32_t GetModelTypeConstant(const mzComStringC& name) override;
    int32_t GetRepresentationTypeConstant(const mzComStringC& name) override;
    // A list must be an array; its elements are read as texts, empty ones as empty strings.
    pageMemC<mzComStringC> GetAttributeClasses() override;
    pageMemC<mzComStringC> GetAttributeTypes() override;
    pageMemC<mzComStringC> GetFeatureStates() override;
    pageMemC<mzComStringC> GetModelTypes() override;
    pageMemC<mzComStringC> GetRepresentationTypes() override;

private:
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
