// The edge: its kind, faces and vertices, and the conversion that chooses the kind by the script's edge type
// answer.
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadEdgeC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadEdge.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

namespace {

template <class T> ProxyPtrT<cadEdgeC> As(const mzIDispatchC& object) {
    return ProxyPtrT<cadEdgeC>(dispatchToProxy<T>(object).get());
}

} // namespace

// Every other answer, an empty or failed one included, is the unknown kind.
template <> ProxyPtrT<cadEdgeC> dispatchToProxy<cadEdgeC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadEdgeC>();
    if (cadEdgeC* native = nativeProxy<cadEdgeC>(object.get())) return ProxyPtrT<cadEdgeC>(native);
    const mzComStringC type = queryTypeAnswer(object, "GetEdgeType");
    if (type == cadLineEdgeC::className()) return As<cadLineEdgeC>(object);
    if (type == cadArcEdgeC::className()) return As<cadArcEdgeC>(object);
    return As<cadUnknownEdgeC>(object);
}

} // namespace TviaCadProxies
