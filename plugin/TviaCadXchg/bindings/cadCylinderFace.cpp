// The cylinder face: its frame, radius, length and orientation.
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadCylinderFaceC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadCylinderFace.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadCylinderFaceC, cadCylinderFaceVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
