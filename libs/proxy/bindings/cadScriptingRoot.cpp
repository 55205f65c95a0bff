// The scripting root's identifier, descriptor and conversion; its operations and table come with
// the root's own binding.
#include "libs/proxy/bindings/forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"

namespace TviaCadProxies {

TVIA_CAD_DEFINE_INTERFACE(cadScriptingRootC, kNoMethodRows);

// A native root is used directly; any other object is wrapped without a type query.
template <> ProxyPtrT<cadScriptingRootC> dispatchToProxy<cadScriptingRootC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadScriptingRootC>();
    if (cadScriptingRootC* native = nativeProxy<cadScriptingRootC>(object.get()))
        return ProxyPtrT<cadScriptingRootC>(native);
    return ProxyPtrT<cadScriptingRootC>(new cadScriptingRootVBST<cadScriptingRootC>(object));
}

} // namespace TviaCadProxies
