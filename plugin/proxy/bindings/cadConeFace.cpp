// The cone face: its frame, radius, length, angle and orientation.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadConeFaceC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadConeFace.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadConeFaceC, cadConeFaceVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
