// Every face that is neither a plane, a cylinder nor a cone.
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

// No rows of its own: scripts reach the base's rows.
TVIA_CAD_DEFINE_INTERFACE(cadUnknownFaceC, kNoMethodRows);

template <> ProxyPtrT<cadUnknownFaceC> dispatchToProxy<cadUnknownFaceC>(const mzIDispatchC& object) {
    return kindToProxy<cadUnknownFaceC, cadUnknownFaceVBST>(object);
}

} // namespace TviaCadProxies
