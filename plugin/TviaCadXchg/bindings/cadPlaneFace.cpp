// The plane face: origin, normal and the two directions in the plane.
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadPlaneFaceC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadPlaneFace.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadPlaneFaceC, cadPlaneFaceVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
