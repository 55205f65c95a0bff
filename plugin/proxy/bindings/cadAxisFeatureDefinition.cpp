// The axis feature: its point and direction.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/model_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadAxisFeatureDefinitionC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kAxisFeatureDefinitionRows[] = {
#include "plugin/proxy/bindings/members/cadAxisFeatureDefinition.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kAxisFeatureDefinitionTable, kAxisFeatureDefinitionRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadAxisFeatureDefinitionC, kAxisFeatureDefinitionTable.data());

template <>
ProxyPtrT<cadAxisFeatureDefinitionC> dispatchToProxy<cadAxisFeatureDefinitionC>(const mzIDispatchC& object) {
    return featureKindToProxy<cadAxisFeatureDefinitionC, cadAxisFeatureDefinitionVBST>(object);
}

} // namespace TviaCadProxies
