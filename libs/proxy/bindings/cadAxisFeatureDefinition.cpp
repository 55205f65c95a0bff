// The axis feature: its point and direction.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/model_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kAxisFeatureDefinitionTable[] = {
    methodRow<thunkT<&cadAxisFeatureDefinitionC::GetPoint>>("GetPoint"),
    methodRow<thunkT<&cadAxisFeatureDefinitionC::GetDirection>>("GetDirection"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadAxisFeatureDefinitionC, kAxisFeatureDefinitionTable);

template <>
ProxyPtrT<cadAxisFeatureDefinitionC> dispatchToProxy<cadAxisFeatureDefinitionC>(const mzIDispatchC& object) {
    return featureKindToProxy<cadAxisFeatureDefinitionC, cadAxisFeatureDefinitionVBST>(object);
}

} // namespace TviaCadProxies
