// The cone face: its frame, radius, length, angle and orientation.
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadConeFaceC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadConeFace.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadConeFaceC, cadConeFaceVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
