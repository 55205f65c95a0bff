// The component feature: the referenced model, its representation and its position.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadComponentFeatureDefinitionC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadComponentFeatureDefinition.inc"
#define TVIA_CAD_CONVERSION                                                                                  \
    featureKindToProxy<cadComponentFeatureDefinitionC, cadComponentFeatureDefinitionVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
