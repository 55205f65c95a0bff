// The geometry item: its kind, and the conversion that chooses a vertex, an edge or a face by the
// script's item type answer.
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadGeometryItemC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadGeometryItem.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

namespace {

template <class T> ProxyPtrT<cadGeometryItemC> AsItem(const mzIDispatchC& object) {
    return ProxyPtrT<cadGeometryItemC>(dispatchToProxy<T>(object).get());
}

} // namespace

// An item of a type not known here, or whose type query fails, is null: no exception.
template <> ProxyPtrT<cadGeometryItemC> dispatchToProxy<cadGeometryItemC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadGeometryItemC>();
    if (cadGeometryItemC* native = nativeProxy<cadGeometryItemC>(object.get()))
        return ProxyPtrT<cadGeometryItemC>(native);
    const mzComStringC type = queryTypeAnswer(object, "GetGeometryItemType");
    if (type == cadVertexC::className()) return AsItem<cadVertexC>(object);
    if (type == cadEdgeC::className()) return AsItem<cadEdgeC>(object);
    if (type == cadFaceC::className()) return AsItem<cadFaceC>(object);
    return ProxyPtrT<cadGeometryItemC>();
}

} // namespace TviaCadProxies
