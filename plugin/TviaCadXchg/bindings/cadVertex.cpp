// The vertex: its coordinates; any script object converted as a vertex becomes one.
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadVertexC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadVertex.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadVertexC, cadVertexVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
