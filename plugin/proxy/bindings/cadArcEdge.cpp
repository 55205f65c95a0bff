// The arc edge: origin, axes, angles and radius.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadArcEdgeC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kArcEdgeRows[] = {
#include "plugin/proxy/bindings/members/cadArcEdge.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kArcEdgeTable, kArcEdgeRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadArcEdgeC, kArcEdgeTable.data());

template <> ProxyPtrT<cadArcEdgeC> dispatchToProxy<cadArcEdgeC>(const mzIDispatchC& object) {
    return kindToProxy<cadArcEdgeC, cadArcEdgeVBST>(object);
}

} // namespace TviaCadProxies
