/*
 * Converts between NX tags and geometry item proxies, for faces and edges only. Towards the
 * script, the NX type and subtype choose the proxy class; on the way back, the proxy's own type
 * text chooses which class reads the tag. A new kind of item therefore needs a branch in both
 * directions.
 */
#include "plugin/proxy/core/prxGeometryItem.h"

#include "platform/nxopen/uf_obj.h"

namespace TviaCadProxies::RIVU {

namespace {
constexpr char kTraceFile[] = "prxGeometryItem";
constexpr int kSolidType = 70;
constexpr int kFaceSubtype = 2;
constexpr int kEdgeSubtype = 3;
} // namespace

// The start value -3 matches neither test, so a type query that sets nothing ends in the empty
// proxy. Type 70 with subtype 3 goes to createEdge; the dynamic_cast there passes null on if the
// object found is not an edge.
ProxyPtrT<cadGeometryItemC> NXGeometryItemC::createGeometryItem(tag_t& tag) {
    PRX_HANDLER(kTraceFile, "createGeometryItem(pGeomitem)", {
        tag_t owner = 0;
        UF_OBJ_ask_owning_part(tag, &owner);
        int type = -3, subtype = -3;
        UF_OBJ_ask_type_and_subtype(tag, &type, &subtype);
        if (type == kSolidType && subtype == kFaceSubtype)
            return ProxyPtrT<cadGeometryItemC>(
                createFace(owner, dynamic_cast<NXOpen::Face*>(NXOpen::NXObjectManager::Get(tag))));
        if (type == kSolidType && subtype == kEdgeSubtype)
            return ProxyPtrT<cadGeometryItemC>(
                createEdge(owner, dynamic_cast<NXOpen::Edge*>(NXOpen::NXObjectManager::Get(tag))));
        return ProxyPtrT<cadGeometryItemC>();
    });
}

ProxyPtrT<cadEdgeC> NXGeometryItemC::createEdge(tag_t& owner, NXOpen::Edge* edge) {
    PRX_HANDLER(kTraceFile, "createEdge(pOwner, pEdge)", { return NXEdgeC::createEdge(owner, edge); });
}

ProxyPtrT<cadFaceC> NXGeometryItemC::createFace(tag_t& owner, NXOpen::Face* face) {
    PRX_HANDLER(kTraceFile, "createFace(pOwner, pSurface)", { return NXFaceC::createFace(owner, face); });
}

// An empty proxy and an unknown type text both give 0, so callers cannot tell them apart.
tag_t NXGeometryItemC::getNativeHandle(const ProxyPtrT<cadGeometryItemC>& item) {
    if (!item) return 0;
    const mzComStringC type = item->GetGeometryItemType();
    if (type == mzComStringC("cadEdgeC"))
        return NXEdgeC::getNativeHandle(ProxyPtrT<cadEdgeC>(dynamic_cast<cadEdgeC*>(item.get())));
    if (type == mzComStringC("cadFaceC")) return NXFaceC::getNativeHandle(item);
    return 0;
}

} // namespace TviaCadProxies::RIVU
