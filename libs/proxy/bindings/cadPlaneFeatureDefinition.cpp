// The plane feature: its normal, the two directions in the plane and its offset.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/model_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kPlaneFeatureDefinitionTable[] = {
    methodRow<thunkT<&cadPlaneFeatureDefinitionC::GetNormal>>("GetNormal"),
    methodRow<thunkT<&cadPlaneFeatureDefinitionC::GetUDirection>>("GetUDirection"),
    methodRow<thunkT<&cadPlaneFeatureDefinitionC::GetVDirection>>("GetVDirection"),
    methodRow<thunkT<&cadPlaneFeatureDefinitionC::GetOffset>>("GetOffset"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadPlaneFeatureDefinitionC, kPlaneFeatureDefinitionTable);

template <>
ProxyPtrT<cadPlaneFeatureDefinitionC>
dispatchToProxy<cadPlaneFeatureDefinitionC>(const mzIDispatchC& object) {
    return featureKindToProxy<cadPlaneFeatureDefinitionC, cadPlaneFeatureDefinitionVBST>(object);
}

} // namespace TviaCadProxies
