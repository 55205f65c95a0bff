// The vertex: its coordinates; any script object converted as a vertex becomes one.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadVertexC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadVertex.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadVertexC, cadVertexVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
