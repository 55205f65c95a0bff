// The factory of the geometry-item proxies: NX face and edge tags or objects to proxies, and
// proxies back to their tags.
#pragma once

#include "plugin/proxy/core/geometry/NXEdge.h"
#include "plugin/proxy/core/geometry/NXFace.h"

namespace TviaCadProxies::RIVU {

class NXGeometryItemC {
public:
    NXGeometryItemC() = delete;
    // The face or edge proxy of a solid face or edge tag, owned by its part; empty for anything
    // else (a body, a datum, a curve, a part, a tag NX does not know).
    static ProxyPtrT<cadGeometryItemC> createGeometryItem(tag_t& tag);
    static ProxyPtrT<cadEdgeC> createEdge(tag_t& owner, NXOpen::Edge* edge);
    static ProxyPtrT<cadFaceC> createFace(tag_t& owner, NXOpen::Face* face);
    // The tag of a face or edge proxy; 0 for a vertex, an empty pointer or a foreign item.
    static tag_t getNativeHandle(const ProxyPtrT<cadGeometryItemC>& item);
};

} // namespace TviaCadProxies::RIVU
