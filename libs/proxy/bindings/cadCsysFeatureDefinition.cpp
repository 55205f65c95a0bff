// The coordinate-system feature: its position.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/model_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kCsysFeatureDefinitionTable[] = {
    methodRow<thunkT<&cadCsysFeatureDefinitionC::GetPosition>>("GetPosition"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadCsysFeatureDefinitionC, kCsysFeatureDefinitionTable);

template <>
ProxyPtrT<cadCsysFeatureDefinitionC> dispatchToProxy<cadCsysFeatureDefinitionC>(const mzIDispatchC& object) {
    return featureKindToProxy<cadCsysFeatureDefinitionC, cadCsysFeatureDefinitionVBST>(object);
}

} // namespace TviaCadProxies
