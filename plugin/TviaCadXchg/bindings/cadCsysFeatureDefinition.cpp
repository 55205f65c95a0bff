// The coordinate-system feature: its position.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadCsysFeatureDefinitionC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadCsysFeatureDefinition.inc"
// The result is converted to a cadFeatureDefinitionC pointer when the general feature conversion
// delegates here, so the proxy type must keep deriving from that class.
#define TVIA_CAD_CONVERSION featureKindToProxy<cadCsysFeatureDefinitionC, cadCsysFeatureDefinitionVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
