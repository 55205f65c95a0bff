// The cylinder face: its frame, radius, length and orientation.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadCylinderFaceC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadCylinderFace.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadCylinderFaceC, cadCylinderFaceVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
