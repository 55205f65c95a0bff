// The plane face: origin, normal and the two directions in the plane.
#include "libs/proxy/bindings/geometry_forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kPlaneFaceTable[] = {
    methodRow<thunkT<&cadPlaneFaceC::GetOrigin>>("GetOrigin"),
    methodRow<thunkT<&cadPlaneFaceC::GetNormal>>("GetNormal"),
    methodRow<thunkT<&cadPlaneFaceC::GetUDirection>>("GetUDirection"),
    methodRow<thunkT<&cadPlaneFaceC::GetVDirection>>("GetVDirection"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadPlaneFaceC, kPlaneFaceTable);

template <> ProxyPtrT<cadPlaneFaceC> dispatchToProxy<cadPlaneFaceC>(const mzIDispatchC& object) {
    return kindToProxy<cadPlaneFaceC, cadPlaneFaceVBST>(object);
}

} // namespace TviaCadProxies
