// The component feature: the referenced model, its representation and its position.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/model_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadComponentFeatureDefinitionC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kComponentFeatureDefinitionRows[] = {
#include "plugin/proxy/bindings/members/cadComponentFeatureDefinition.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kComponentFeatureDefinitionTable, kComponentFeatureDefinitionRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadComponentFeatureDefinitionC, kComponentFeatureDefinitionTable.data());

template <>
ProxyPtrT<cadComponentFeatureDefinitionC>
dispatchToProxy<cadComponentFeatureDefinitionC>(const mzIDispatchC& object) {
    return featureKindToProxy<cadComponentFeatureDefinitionC, cadComponentFeatureDefinitionVBST>(object);
}

} // namespace TviaCadProxies
