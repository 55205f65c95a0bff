// Events: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/service_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

// No row for NotifySubscribers: only the forwarding layer has it.
#define TVIA_CAD_SELF cadEventC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kEventRows[] = {
#include "plugin/proxy/bindings/members/cadEvent.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kEventTable, kEventRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadEventC, kEventTable.data());

template <> ProxyPtrT<cadEventC> dispatchToProxy<cadEventC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadEventC>();
    if (cadEventC* native = nativeProxy<cadEventC>(object.get())) return ProxyPtrT<cadEventC>(native);
    return ProxyPtrT<cadEventC>(new cadEventVBST<cadEventC>(object));
}

} // namespace TviaCadProxies
