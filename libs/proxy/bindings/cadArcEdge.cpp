// The arc edge: origin, axes, angles and radius.
#include "libs/proxy/bindings/geometry_forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kArcEdgeTable[] = {
    methodRow<thunkT<&cadArcEdgeC::GetOrigin>>("GetOrigin"),
    methodRow<thunkT<&cadArcEdgeC::GetAxis1>>("GetAxis1"),
    methodRow<thunkT<&cadArcEdgeC::GetAxis2>>("GetAxis2"),
    methodRow<thunkT<&cadArcEdgeC::GetAngle1>>("GetAngle1"),
    methodRow<thunkT<&cadArcEdgeC::GetAngle2>>("GetAngle2"),
    methodRow<thunkT<&cadArcEdgeC::GetRadius>>("GetRadius"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadArcEdgeC, kArcEdgeTable);

template <> ProxyPtrT<cadArcEdgeC> dispatchToProxy<cadArcEdgeC>(const mzIDispatchC& object) {
    return kindToProxy<cadArcEdgeC, cadArcEdgeVBST>(object);
}

} // namespace TviaCadProxies
