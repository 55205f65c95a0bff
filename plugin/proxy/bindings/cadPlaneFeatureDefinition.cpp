// The plane feature: its normal, the two directions in the plane and its offset.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/model_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadPlaneFeatureDefinitionC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadPlaneFeatureDefinition.inc"
#include "plugin/proxy/bindings/member_table.inc"

template <>
ProxyPtrT<cadPlaneFeatureDefinitionC>
dispatchToProxy<cadPlaneFeatureDefinitionC>(const mzIDispatchC& object) {
    return featureKindToProxy<cadPlaneFeatureDefinitionC, cadPlaneFeatureDefinitionVBST>(object);
}

} // namespace TviaCadProxies
