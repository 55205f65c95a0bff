// The selection manager's identifier, descriptor and conversion. Its forwarding class and table come
// with the selection model's binding; until then only a native manager converts, and a script
// manager reads as none.
#include "libs/proxy/bindings/forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"

namespace TviaCadProxies {

TVIA_CAD_DEFINE_INTERFACE(cadSelectionManagerC, kNoMethodRows);

template <>
ProxyPtrT<cadSelectionManagerC> dispatchToProxy<cadSelectionManagerC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadSelectionManagerC>();
    return ProxyPtrT<cadSelectionManagerC>(nativeProxy<cadSelectionManagerC>(object.get()));
}

} // namespace TviaCadProxies
