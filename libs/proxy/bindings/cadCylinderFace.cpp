// The cylinder face: its frame, radius, length and orientation.
#include "libs/proxy/bindings/geometry_forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kCylinderFaceTable[] = {
    methodRow<thunkT<&cadCylinderFaceC::GetOrigin>>("GetOrigin"),
    methodRow<thunkT<&cadCylinderFaceC::GetXDirection>>("GetXDirection"),
    methodRow<thunkT<&cadCylinderFaceC::GetYDirection>>("GetYDirection"),
    methodRow<thunkT<&cadCylinderFaceC::GetZDirection>>("GetZDirection"),
    methodRow<thunkT<&cadCylinderFaceC::GetRadius>>("GetRadius"),
    methodRow<thunkT<&cadCylinderFaceC::GetLength>>("GetLength"),
    methodRow<thunkT<&cadCylinderFaceC::GetOrientation>>("GetOrientation"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadCylinderFaceC, kCylinderFaceTable);

template <> ProxyPtrT<cadCylinderFaceC> dispatchToProxy<cadCylinderFaceC>(const mzIDispatchC& object) {
    return kindToProxy<cadCylinderFaceC, cadCylinderFaceVBST>(object);
}

} // namespace TviaCadProxies
