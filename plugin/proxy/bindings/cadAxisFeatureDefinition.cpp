// The axis feature: its point and direction.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/model_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

// Hands the shared table include the axis feature's class, member list and script-object
// conversion; the include reads all three macros, so they must be defined before it.
#define TVIA_CAD_SELF cadAxisFeatureDefinitionC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadAxisFeatureDefinition.inc"
#define TVIA_CAD_CONVERSION featureKindToProxy<cadAxisFeatureDefinitionC, cadAxisFeatureDefinitionVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
