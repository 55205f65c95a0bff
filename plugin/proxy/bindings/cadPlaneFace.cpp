// The plane face: origin, normal and the two directions in the plane.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadPlaneFaceC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kPlaneFaceRows[] = {
#include "plugin/proxy/bindings/members/cadPlaneFace.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kPlaneFaceTable, kPlaneFaceRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadPlaneFaceC, kPlaneFaceTable.data());

template <> ProxyPtrT<cadPlaneFaceC> dispatchToProxy<cadPlaneFaceC>(const mzIDispatchC& object) {
    return kindToProxy<cadPlaneFaceC, cadPlaneFaceVBST>(object);
}

} // namespace TviaCadProxies
