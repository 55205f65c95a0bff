// The event manager: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/service_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using M = cadEventManagerC;

// The event's script object, or its native event itself.
int32_t RegisterRow(M& manager, const mzComStringC& name, const mzIDispatchC& event) {
    return manager.RegisterEvent(name, dispatchToProxy<cadEventC>(event));
}
int32_t RegisterOptionsRow(M& manager, const mzComVariantC& options) {
    return manager.RegisterCadOptions(variantToProxy<cadOptionManagerC>(options));
}

// No row for GetEventNames.
#define TVIA_CAD_SELF cadEventManagerC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kEventManagerRows[] = {
#include "plugin/proxy/bindings/members/cadEventManager.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kEventManagerTable, kEventManagerRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadEventManagerC, kEventManagerTable.data());

template <> ProxyPtrT<cadEventManagerC> dispatchToProxy<cadEventManagerC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadEventManagerC>();
    if (cadEventManagerC* native = nativeProxy<cadEventManagerC>(object.get()))
        return ProxyPtrT<cadEventManagerC>(native);
    return ProxyPtrT<cadEventManagerC>(new cadEventManagerVBST<cadEventManagerC>(object));
}

} // namespace TviaCadProxies
