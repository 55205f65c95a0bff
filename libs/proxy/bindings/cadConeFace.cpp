// The cone face: its frame, radius, length, angle and orientation.
#include "libs/proxy/bindings/geometry_forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kConeFaceTable[] = {
    methodRow<thunkT<&cadConeFaceC::GetOrigin>>("GetOrigin"),
    methodRow<thunkT<&cadConeFaceC::GetXDirection>>("GetXDirection"),
    methodRow<thunkT<&cadConeFaceC::GetYDirection>>("GetYDirection"),
    methodRow<thunkT<&cadConeFaceC::GetZDirection>>("GetZDirection"),
    methodRow<thunkT<&cadConeFaceC::GetRadius>>("GetRadius"),
    methodRow<thunkT<&cadConeFaceC::GetLength>>("GetLength"),
    methodRow<thunkT<&cadConeFaceC::GetAngle>>("GetAngle"),
    methodRow<thunkT<&cadConeFaceC::GetOrientation>>("GetOrientation"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadConeFaceC, kConeFaceTable);

template <> ProxyPtrT<cadConeFaceC> dispatchToProxy<cadConeFaceC>(const mzIDispatchC& object) {
    return kindToProxy<cadConeFaceC, cadConeFaceVBST>(object);
}

} // namespace TviaCadProxies
