// The geometry container of a feature definition; its rows are the container's.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

// No rows of its own: scripts reach the base's rows.
TVIA_CAD_DEFINE_INTERFACE(cadFeatureDefinitionGeometryC, kNoMethodRows);

template <>
ProxyPtrT<cadFeatureDefinitionGeometryC>
dispatchToProxy<cadFeatureDefinitionGeometryC>(const mzIDispatchC& object) {
    return kindToProxy<cadFeatureDefinitionGeometryC, cadFeatureDefinitionGeometryVBST>(object);
}

} // namespace TviaCadProxies
