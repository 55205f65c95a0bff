// Every edge that is neither an arc nor a line.
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

// No rows of its own: scripts reach the base's rows.
TVIA_CAD_DEFINE_INTERFACE(cadUnknownEdgeC, kNoMethodRows);

template <> ProxyPtrT<cadUnknownEdgeC> dispatchToProxy<cadUnknownEdgeC>(const mzIDispatchC& object) {
    return kindToProxy<cadUnknownEdgeC, cadUnknownEdgeVBST>(object);
}

} // namespace TviaCadProxies
