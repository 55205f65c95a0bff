// The component feature: the referenced model, its representation and its position.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/model_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kComponentFeatureDefinitionTable[] = {
    methodRow<thunkT<&cadComponentFeatureDefinitionC::GetReferencedModel>>("GetReferencedModel"),
    methodRow<thunkT<&cadComponentFeatureDefinitionC::GetRepresentationName>>("GetRepresentationName"),
    methodRow<thunkT<&cadComponentFeatureDefinitionC::GetPosition>>("GetPosition"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadComponentFeatureDefinitionC, kComponentFeatureDefinitionTable);

template <>
ProxyPtrT<cadComponentFeatureDefinitionC>
dispatchToProxy<cadComponentFeatureDefinitionC>(const mzIDispatchC& object) {
    return featureKindToProxy<cadComponentFeatureDefinitionC, cadComponentFeatureDefinitionVBST>(object);
}

} // namespace TviaCadProxies
