// The attribute interface: identifier, descriptor, method table and the conversion of script
// objects that answer "cadAttributeC".
#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

// Expands the member table for cadAttributeC and turns a dispatch object into a proxy: null stays
// null, a native object is used directly, and a script object is wrapped if it names the right
// type.
#define TVIA_CAD_SELF cadAttributeC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadAttribute.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

template <> ProxyPtrT<cadAttributeC> dispatchToProxy<cadAttributeC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadAttributeC>();
    // Tried before the type question, so a native object is not wrapped in a second, forwarding
    // proxy.
    if (cadAttributeC* native = nativeProxy<cadAttributeC>(object.get()))
        return ProxyPtrT<cadAttributeC>(native);
    mzComStringC type;
    if (TviaCadXchg::invokeDispatchMethod0String(object, mzComStringC("GetObjectType"), kInvokeMethod,
                                                 type) != 0)
        type = mzComStringC();
    // Needs an exact match; a failed call left the type empty and so ends in the exception below.
    if (type == cadAttributeC::className())
        return ProxyPtrT<cadAttributeC>(new cadAttributeVBST<cadAttributeC>(object));
    throw cadExceptionC(mzComStringC(kUnknownDispatchType));
}

} // namespace TviaCadProxies
