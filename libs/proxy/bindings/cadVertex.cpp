// The vertex: its coordinates; any script object converted as a vertex becomes one.
#include "libs/proxy/bindings/geometry_forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kVertexTable[] = {
    methodRow<thunkT<&cadVertexC::GetX>>("GetX"),
    methodRow<thunkT<&cadVertexC::GetY>>("GetY"),
    methodRow<thunkT<&cadVertexC::GetZ>>("GetZ"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadVertexC, kVertexTable);

template <> ProxyPtrT<cadVertexC> dispatchToProxy<cadVertexC>(const mzIDispatchC& object) {
    return kindToProxy<cadVertexC, cadVertexVBST>(object);
}

} // namespace TviaCadProxies
