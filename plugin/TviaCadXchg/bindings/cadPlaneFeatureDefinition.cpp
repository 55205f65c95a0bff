// The plane feature: its normal, the two directions in the plane and its offset.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadPlaneFeatureDefinitionC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadPlaneFeatureDefinition.inc"
#define TVIA_CAD_CONVERSION featureKindToProxy<cadPlaneFeatureDefinitionC, cadPlaneFeatureDefinitionVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
