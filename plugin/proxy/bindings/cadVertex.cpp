// The vertex: its coordinates; any script object converted as a vertex becomes one.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadVertexC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kVertexRows[] = {
#include "plugin/proxy/bindings/members/cadVertex.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kVertexTable, kVertexRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadVertexC, kVertexTable.data());

template <> ProxyPtrT<cadVertexC> dispatchToProxy<cadVertexC>(const mzIDispatchC& object) {
    return kindToProxy<cadVertexC, cadVertexVBST>(object);
}

} // namespace TviaCadProxies
