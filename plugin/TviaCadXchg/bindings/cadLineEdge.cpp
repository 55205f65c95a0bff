// The line edge: its two end points.
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadLineEdgeC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadLineEdge.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadLineEdgeC, cadLineEdgeVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
