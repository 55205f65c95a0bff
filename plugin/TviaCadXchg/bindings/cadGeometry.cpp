// The geometry container: its kind, owner and item lists, and the conversion that chooses the kind
// by the script's kind code.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadGeometryC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadGeometry.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

// Code 1 and 2 are the two kinds; any other code, or a failed query, is the plain container.
template <> ProxyPtrT<cadGeometryC> dispatchToProxy<cadGeometryC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadGeometryC>();
    if (cadGeometryC* native = nativeProxy<cadGeometryC>(object.get()))
        return ProxyPtrT<cadGeometryC>(native);
    int32_t code = 0;
    if (TviaCadXchg::invokeDispatchMethod(object, mzComStringC("GetGeometryType"), kInvokeMethod, code) != 0)
        code = 0;
    if (code == 1)
        return ProxyPtrT<cadGeometryC>(dispatchToProxy<cadModelRepresentationGeometryC>(object).get());
    if (code == 2)
        return ProxyPtrT<cadGeometryC>(dispatchToProxy<cadFeatureDefinitionGeometryC>(object).get());
    return ProxyPtrT<cadGeometryC>(new cadGeometryVBST<cadGeometryC>(object));
}

} // namespace TviaCadProxies
