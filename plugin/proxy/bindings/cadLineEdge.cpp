// The line edge: its two end points.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadLineEdgeC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadLineEdge.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadLineEdgeC, cadLineEdgeVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
