// The arc edge: origin, axes, angles and radius.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadArcEdgeC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadArcEdge.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadArcEdgeC, cadArcEdgeVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
