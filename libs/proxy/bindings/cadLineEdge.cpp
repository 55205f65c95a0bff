// The line edge: its two end points.
#include "libs/proxy/bindings/geometry_forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kLineEdgeTable[] = {
    methodRow<thunkT<&cadLineEdgeC::GetEndPoint1>>("GetEndPoint1"),
    methodRow<thunkT<&cadLineEdgeC::GetEndPoint2>>("GetEndPoint2"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadLineEdgeC, kLineEdgeTable);

template <> ProxyPtrT<cadLineEdgeC> dispatchToProxy<cadLineEdgeC>(const mzIDispatchC& object) {
    return kindToProxy<cadLineEdgeC, cadLineEdgeVBST>(object);
}

} // namespace TviaCadProxies
