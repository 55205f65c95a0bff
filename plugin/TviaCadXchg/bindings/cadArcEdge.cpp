// The arc edge: origin, axes, angles and radius.
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadArcEdgeC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadArcEdge.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadArcEdgeC, cadArcEdgeVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
