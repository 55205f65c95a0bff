// The coordinate-system feature: its position.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/model_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadCsysFeatureDefinitionC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kCsysFeatureDefinitionRows[] = {
#include "plugin/proxy/bindings/members/cadCsysFeatureDefinition.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kCsysFeatureDefinitionTable, kCsysFeatureDefinitionRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadCsysFeatureDefinitionC, kCsysFeatureDefinitionTable.data());

template <>
ProxyPtrT<cadCsysFeatureDefinitionC> dispatchToProxy<cadCsysFeatureDefinitionC>(const mzIDispatchC& object) {
    return featureKindToProxy<cadCsysFeatureDefinitionC, cadCsysFeatureDefinitionVBST>(object);
}

} // namespace TviaCadProxies
