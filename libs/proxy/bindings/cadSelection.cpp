// Selections: identifier, descriptor and the conversion of script objects. The selection's table
// comes with the selection model's binding.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/selection_forwarding.h"

namespace TviaCadProxies {

TVIA_CAD_DEFINE_INTERFACE(cadSelectionC, kNoMethodRows);

// A native selection is used itself; any other object is wrapped without a type query.
template <> ProxyPtrT<cadSelectionC> dispatchToProxy<cadSelectionC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadSelectionC>();
    if (cadSelectionC* native = nativeProxy<cadSelectionC>(object.get()))
        return ProxyPtrT<cadSelectionC>(native);
    return ProxyPtrT<cadSelectionC>(new cadSelectionVBST<cadSelectionC>(object));
}

} // namespace TviaCadProxies
