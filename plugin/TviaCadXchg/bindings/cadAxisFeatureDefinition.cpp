// The axis feature: its point and direction.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

// These names have to be defined ahead of the include below, because its text can only use macros
// already set at that point.
#define TVIA_CAD_SELF cadAxisFeatureDefinitionC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadAxisFeatureDefinition.inc"
// The cadFeatureDefinitionC conversion calls this one once GetFeatureType has answered this
// class's className().
#define TVIA_CAD_CONVERSION featureKindToProxy<cadAxisFeatureDefinitionC, cadAxisFeatureDefinitionVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
