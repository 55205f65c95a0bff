// Start information: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/TviaCadXchg/bindings/info_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadStartInfoC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadStartInfo.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

// A native start information is used itself; any other object is wrapped without a type query.
template <> ProxyPtrT<cadStartInfoC> dispatchToProxy<cadStartInfoC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadStartInfoC>();
    if (cadStartInfoC* native = nativeProxy<cadStartInfoC>(object.get()))
        return ProxyPtrT<cadStartInfoC>(native);
    return ProxyPtrT<cadStartInfoC>(new cadStartInfoVBSC(object));
}

} // namespace TviaCadProxies
