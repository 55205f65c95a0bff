// The cylinder face: its frame, radius, length and orientation.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadCylinderFaceC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kCylinderFaceRows[] = {
#include "plugin/proxy/bindings/members/cadCylinderFace.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kCylinderFaceTable, kCylinderFaceRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadCylinderFaceC, kCylinderFaceTable.data());

template <> ProxyPtrT<cadCylinderFaceC> dispatchToProxy<cadCylinderFaceC>(const mzIDispatchC& object) {
    return kindToProxy<cadCylinderFaceC, cadCylinderFaceVBST>(object);
}

} // namespace TviaCadProxies
