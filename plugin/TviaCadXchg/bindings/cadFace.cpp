// The face: its kind, edges and mesh, and the conversion that chooses the kind by the script's face type
// answer.
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadFaceC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadFace.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

namespace {

template <class T> ProxyPtrT<cadFaceC> As(const mzIDispatchC& object) {
    return ProxyPtrT<cadFaceC>(dispatchToProxy<T>(object).get());
}

} // namespace

// Every other answer, an empty or failed one included, is the unknown kind.
template <> ProxyPtrT<cadFaceC> dispatchToProxy<cadFaceC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadFaceC>();
    if (cadFaceC* native = nativeProxy<cadFaceC>(object.get())) return ProxyPtrT<cadFaceC>(native);
    const mzComStringC type = queryTypeAnswer(object, "GetFaceType");
    if (type == cadPlaneFaceC::className()) return As<cadPlaneFaceC>(object);
    if (type == cadCylinderFaceC::className()) return As<cadCylinderFaceC>(object);
    if (type == cadConeFaceC::className()) return As<cadConeFaceC>(object);
    return As<cadUnknownFaceC>(object);
}

} // namespace TviaCadProxies
