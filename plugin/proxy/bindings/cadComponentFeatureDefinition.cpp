// The component feature: the referenced model, its representation and its position.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/model_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadComponentFeatureDefinitionC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadComponentFeatureDefinition.inc"
#define TVIA_CAD_CONVERSION                                                                                  \
    featureKindToProxy<cadComponentFeatureDefinitionC, cadComponentFeatureDefinitionVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
