// The plane face: origin, normal and the two directions in the plane.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadPlaneFaceC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadPlaneFace.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadPlaneFaceC, cadPlaneFaceVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
