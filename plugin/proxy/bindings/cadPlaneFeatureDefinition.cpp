// The plane feature: its normal, the two directions in the plane and its offset.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/model_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadPlaneFeatureDefinitionC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadPlaneFeatureDefinition.inc"
#define TVIA_CAD_CONVERSION featureKindToProxy<cadPlaneFeatureDefinitionC, cadPlaneFeatureDefinitionVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
