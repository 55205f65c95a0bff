// The plane feature: its normal, the two directions in the plane and its offset.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/model_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadPlaneFeatureDefinitionC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kPlaneFeatureDefinitionRows[] = {
#include "plugin/proxy/bindings/members/cadPlaneFeatureDefinition.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kPlaneFeatureDefinitionTable, kPlaneFeatureDefinitionRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadPlaneFeatureDefinitionC, kPlaneFeatureDefinitionTable.data());

template <>
ProxyPtrT<cadPlaneFeatureDefinitionC>
dispatchToProxy<cadPlaneFeatureDefinitionC>(const mzIDispatchC& object) {
    return featureKindToProxy<cadPlaneFeatureDefinitionC, cadPlaneFeatureDefinitionVBST>(object);
}

} // namespace TviaCadProxies
