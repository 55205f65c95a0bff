// The line edge: its two end points.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadLineEdgeC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kLineEdgeRows[] = {
#include "plugin/proxy/bindings/members/cadLineEdge.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kLineEdgeTable, kLineEdgeRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadLineEdgeC, kLineEdgeTable.data());

template <> ProxyPtrT<cadLineEdgeC> dispatchToProxy<cadLineEdgeC>(const mzIDispatchC& object) {
    return kindToProxy<cadLineEdgeC, cadLineEdgeVBST>(object);
}

} // namespace TviaCadProxies
