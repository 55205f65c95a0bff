// The cone face: its frame, radius, length, angle and orientation.
#include "plugin/proxy/bindings/geometry_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadConeFaceC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kConeFaceRows[] = {
#include "plugin/proxy/bindings/members/cadConeFace.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kConeFaceTable, kConeFaceRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadConeFaceC, kConeFaceTable.data());

template <> ProxyPtrT<cadConeFaceC> dispatchToProxy<cadConeFaceC>(const mzIDispatchC& object) {
    return kindToProxy<cadConeFaceC, cadConeFaceVBST>(object);
}

} // namespace TviaCadProxies
