/*
 * Turns NX edges into script proxies and answers questions about their geometry. createEdge picks
 * the proxy class from the edge's kind; after that the proxy holds just the owner's tag and the
 * edge's tag, and its geometry getters go back to NX with the latter. Faces and vertices made from
 * an edge receive its owner tag, and a vertex also stores its coordinates, so it needs no further
 * call to NX. When NX cannot answer, an arc's centre raises an exception, whereas faces and
 * vertices come back as empty lists and an arc's axes, angles and radius as zeros.
 */
#include "plugin/proxy/core/geometry/NXEdge.h"

#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxGeometryItem.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <cmath>
#include <limits>

namespace TviaCadProxies::RIVU {

namespace {

// Passed by the code the edge classes share, while their own handlers pass traceFile(). Reading an
// arc's faces therefore runs through two handlers, first as NXArcEdge and then as NXEdge.
constexpr char kEdgeTrace[] = "NXEdge";
constexpr char kVertexTrace[] = "NXVertex";

vectorC3d<double> V(const NXOpen::Point3d& p) {
    return {p.X, p.Y, p.Z};
}

// ok tells a real arc from the zeros of a failed read, which the numbers alone cannot do: a start
// angle of 0 is an ordinary value.
struct ArcData {
    UF_CURVE_arc_t arc{};
    bool ok = false;
};

// The arc data of the edge; zeros when NX cannot give them.
ArcData AskArc(tag_t edge) {
    ArcData a;
    // The tag is tested first, so UF is not called for a proxy that was built without an edge.
    a.ok = edge != 0 && UF_CURVE_ask_arc_data(edge, &a.arc) == 0;
    // Clears whatever a failed call may have written, so that getters which do not look at ok,
    // such as onGetRadius, return 0.
    if (!a.ok) a.arc = {};
    return a;
}

// Row row of the arc's matrix; zeros when NX cannot give it.
vectorC3d<double> ArcAxis(tag_t edge, int row) {
    // The nine values lie row by row, so row 1 is m[3], m[4], m[5]; row must stay within 0 to 2.
    const ArcData a = AskArc(edge);
    double m[9] = {};
    // matrix_tag means something only once the arc has been read, so ok has to be tested before
    // the matrix is asked for.
    if (!a.ok || UF_CSYS_ask_matrix_values(a.arc.matrix_tag, m) != 0) return {0, 0, 0};
    return {m[3 * row], m[3 * row + 1], m[3 * row + 2]};
}

} // namespace

NXOpen::Edge* NXEdgeC::getEdge() const {
    return resolveAs<NXOpen::Edge>(m_edgeTag);
}

ProxyPtrT<cadEdgeC> NXEdgeC::createEdge(const tag_t& owner, NXOpen::Edge* edge) {
    // The kind is read once, here. A proxy keeps its class for life, even if the edge behind the
    // tag later changes shape.
    PRX_HANDLER(kEdgeTrace, "createEdge(pOwner, pEdge)", {
        if (!edge) return ProxyPtrT<cadEdgeC>();
        switch (edge->SolidEdgeType()) {
        case NXOpen::Edge::EdgeTypeLinear:
            return ProxyPtrT<cadEdgeC>(new NXLineEdgeC(owner, edge));
        case NXOpen::Edge::EdgeTypeCircular:
            return ProxyPtrT<cadEdgeC>(new NXArcEdgeC(owner, edge));
        default:
            // Ellipses, splines and other kinds still get a proxy that can list faces and
            // vertices.
            return ProxyPtrT<cadEdgeC>(new NXUnknownEdgeC(owner, edge));
        }
    });
}

tag_t NXEdgeC::getNativeHandle(const ProxyPtrT<cadEdgeC>& proxy) {
    // A cross-cast: cadEdgeC and NXEdgeC are separate bases of the proxy, so only dynamic_cast can
    // get from one to the other, and it yields null for a foreign proxy.
    PRX_HANDLER(kEdgeTrace, "getNativeHandle(pProxy)", {
        const NXEdgeC* edge = dynamic_cast<const NXEdgeC*>(proxy.get());
        return edge ? edge->edgeTag() : tag_t(0);
    });
}

pageMemC<ProxyPtrT<cadFaceC>> NXEdgeC::onGetFaces() const {
    // UF allocates the list and the caller must release it, hence the delete before the return.
    // The result has one slot per list item, filled by index, so the order of NX's list is kept.
    PRX_HANDLER(kEdgeTrace, "onGetFaces()", {
        pageMemC<ProxyPtrT<cadFaceC>> result;
        uf_list_p_t list = nullptr;
        int count = 0;
        if (m_edgeTag == 0 || UF_MODL_ask_edge_faces(m_edgeTag, &list) != 0) return result;
        UF_MODL_ask_list_count(list, &count);
        result.resize(count);
        tag_t owner = getOwner();
        for (int i = 0; i < count; ++i) {
            // Reset for each item, so a failed read cannot repeat the previous face's tag.
            tag_t face = 0;
            UF_MODL_ask_list_item(list, i, &face);
            result[i] = NXGeometryItemC::createFace(
                owner, dynamic_cast<NXOpen::Face*>(NXOpen::NXObjectManager::Get(face)));
        }
        UF_MODL_delete_list(&list);
        return result;
    });
}

bool NXEdgeC::endsApart(const double p1[3], const double p2[3]) {
    // Sums the coordinate differences instead of taking a root. The limit is about 2.2e-16, so
    // this is close to an exact comparison: ends 1e-9 apart count as two points, identical ends
    // give 0 and count as one.
    const double apart = std::fabs(p1[0] - p2[0]) + std::fabs(p1[1] - p2[1]) + std::fabs(p1[2] - p2[2]);
    return apart > std::numeric_limits<double>::epsilon();
}

pageMemC<ProxyPtrT<cadVertexC>> NXEdgeC::vertices(bool closedCollapses) const {
    pageMemC<ProxyPtrT<cadVertexC>> result;
    // The end points by the edge's tag: one call both tests that NX still holds the edge and reads
    // the points NXOpen's Edge::GetVertices gives (collections list them for thousands of edges).
    double p1[3] = {}, p2[3] = {};
    int count = 0;
    if (m_edgeTag == 0 || UF_MODL_ask_edge_verts(m_edgeTag, p1, p2, &count) != 0) return result;
    result.push(ProxyPtrT<cadVertexC>(new NXVertexC(getOwner(), {p1[0], p1[1], p1[2]})));
    // The points decide whether the edge is closed; the count NX returned is not consulted. A full
    // circle starting and ending at (5, 0, 0) yields one vertex when closedCollapses is true and
    // two when it is false.
    if (!closedCollapses || endsApart(p1, p2))
        result.push(ProxyPtrT<cadVertexC>(new NXVertexC(getOwner(), {p2[0], p2[1], p2[2]})));
    return result;
}

// The handlers every edge class shares.

template <class Leaf> ProxyPtrT<cadScriptingRootC> NXEdgeProxyT<Leaf>::onGetScriptingRoot() {
    return getNXScriptingRoot();
}

template <class Leaf> bool NXEdgeProxyT<Leaf>::onIsValid() {
    PRX_HANDLER(traceFile(), "onIsValid()", { return getEdge() != nullptr; });
}

template <class Leaf> mzComStringC NXEdgeProxyT<Leaf>::onGetName() {
    PRX_HANDLER(traceFile(), "onGetName()", {
        NXOpen::Edge* edge = getEdge();
        return edge ? NXStr2Str(edge->Name()) : mzComStringC();
    });
}

template <class Leaf> mzComVariantArrayC NXEdgeProxyT<Leaf>::onGetAttributes() {
    PRX_HANDLER(traceFile(), "onGetAttributes()", { return mzComVariantArrayC(); });
}

template <class Leaf>
ProxyPtrT<cadAttributeC> NXEdgeProxyT<Leaf>::onAddAttribute(mzComStringC, uint32_t, int32_t, mzComVariantC) {
    PRX_HANDLER(traceFile(), "onAddAttribute(name, attributeClass, attributeType, value)", {
        throw cadExceptionC(mzComStringC(className()), mzComStringC("Cannot add attributes to edges."));
        return ProxyPtrT<cadAttributeC>();
    });
}

// The template's members are defined in this source file, so other files can link against them
// only for the leaf types instantiated here. A new edge class with another leaf needs its own
// line.
template class NXEdgeProxyT<cadArcEdgeImplT<cadArcEdgeC>>;
template class NXEdgeProxyT<cadLineEdgeImplT<cadLineEdgeC>>;
template class NXEdgeProxyT<cadUnknownEdgeImplT<cadUnknownEdgeC>>;

// Arcs.

pageMemC<ProxyPtrT<cadFaceC>> NXArcEdgeC::onGetFaces() {
    // The qualification matters: an unqualified call would find this override again and recurse
    // without end.
    PRX_HANDLER(traceFile(), "onGetFaces()", { return NXEdgeC::onGetFaces(); });
}

pageMemC<ProxyPtrT<cadVertexC>> NXArcEdgeC::onGetVertices() {
    return vertices(true);
}

vectorC3d<double> NXArcEdgeC::onGetOrigin() {
    // getCircularEdgeCenter signals failure with 0, the reverse of the UF calls, where 0 is
    // success. Unlike the arc's other getters this one throws, so a script cannot mistake a failed
    // read for a centre at the origin.
    PRX_HANDLER(traceFile(), "onGetOrigin()", {
        tag_t edge = edgeTag();
        vectorC3d<double> centre{0, 0, 0};
        if (edge == 0 || getCircularEdgeCenter(edge, centre) == 0)
            throw cadExceptionC(mzComStringC(className()),
                                mzComStringC("Failed to read the centre of the arc edge '") + GetName() +
                                    mzComStringC("'."));
        return centre;
    });
}

vectorC3d<double> NXArcEdgeC::onGetAxis1() {
    PRX_HANDLER(traceFile(), "onGetAxis1()", { return ArcAxis(edgeTag(), 0); });
}

vectorC3d<double> NXArcEdgeC::onGetAxis2() {
    PRX_HANDLER(traceFile(), "onGetAxis2()", { return ArcAxis(edgeTag(), 1); });
}

double NXArcEdgeC::onGetAngle1() {
    // The angle is in radians, as UF stores it, and is measured in the plane spanned by the two
    // axes above.
    PRX_HANDLER(traceFile(), "onGetAngle1()", { return AskArc(edgeTag()).arc.start_angle; });
}

double NXArcEdgeC::onGetAngle2() {
    PRX_HANDLER(traceFile(), "onGetAngle2()", { return AskArc(edgeTag()).arc.end_angle; });
}

double NXArcEdgeC::onGetRadius() {
    PRX_HANDLER(traceFile(), "onGetRadius()", { return AskArc(edgeTag()).arc.radius; });
}

mzComStringC NXArcEdgeC::onGetEdgeType() {
    PRX_HANDLER(traceFile(), "onGetEdgeType()", { return mzComStringC("cadArcEdgeC"); });
}

// Lines.

pageMemC<ProxyPtrT<cadFaceC>> NXLineEdgeC::onGetFaces() {
    PRX_HANDLER(traceFile(), "onGetFaces()", { return NXEdgeC::onGetFaces(); });
}

pageMemC<ProxyPtrT<cadVertexC>> NXLineEdgeC::onGetVertices() {
    // A line lists both ends in every case, even if they coincide.
    return vertices(false);
}

vectorC3d<double> NXLineEdgeC::onGetEndPoint1() {
    // GetVertices delivers both ends at once, so the unwanted one is read and dropped. If the edge
    // is gone the call is skipped and no error is raised.
    PRX_HANDLER(traceFile(), "onGetEndPoint1()", {
        NXOpen::Point3d p1, p2;
        if (NXOpen::Edge* edge = getEdge()) edge->GetVertices(&p1, &p2);
        return V(p1);
    });
}

vectorC3d<double> NXLineEdgeC::onGetEndPoint2() {
    PRX_HANDLER(traceFile(), "onGetEndPoint2()", {
        NXOpen::Point3d p1, p2;
        if (NXOpen::Edge* edge = getEdge()) edge->GetVertices(&p1, &p2);
        return V(p2);
    });
}

mzComStringC NXLineEdgeC::onGetEdgeType() {
    PRX_HANDLER(traceFile(), "onGetEdgeType()", { return mzComStringC("cadLineEdgeC"); });
}

mzComStringC NXUnknownEdgeC::onGetEdgeType() {
    PRX_HANDLER(traceFile(), "onGetEdgeType()", { return mzComStringC("cadUnknownEdgeC"); });
}

// Vertices.

ProxyPtrT<cadScriptingRootC> NXVertexC::onGetScriptingRoot() {
    return getNXScriptingRoot();
}

bool NXVertexC::onIsValid() {
    // Only the owner tag is tested. A vertex stays valid after its edge has been deleted or moved,
    // and keeps the old coordinates.
    PRX_HANDLER(kVertexTrace, "onIsValid()", { return m_owner != 0; });
}

mzComStringC NXVertexC::onGetName() {
    PRX_HANDLER(kVertexTrace, "onGetName()", { return mzComStringC("Vertex"); });
}

mzComVariantArrayC NXVertexC::onGetAttributes() {
    PRX_HANDLER(kVertexTrace, "onGetAttributes()", { return mzComVariantArrayC(); });
}

ProxyPtrT<cadAttributeC> NXVertexC::onAddAttribute(mzComStringC, uint32_t, int32_t, mzComVariantC) {
    PRX_HANDLER(kVertexTrace, "onAddAttribute(name, attributeClass, attributeType, value)", {
        throw cadExceptionC(mzComStringC("NXVertexC"), mzComStringC("Cannot add attributes to vertices."));
        return ProxyPtrT<cadAttributeC>();
    });
}

double NXVertexC::onGetX() {
    PRX_HANDLER(kVertexTrace, "onGetX()", { return m_point.x; });
}
double NXVertexC::onGetY() {
    PRX_HANDLER(kVertexTrace, "onGetY()", { return m_point.y; });
}
double NXVertexC::onGetZ() {
    PRX_HANDLER(kVertexTrace, "onGetZ()", { return m_point.z; });
}

} // namespace TviaCadProxies::RIVU
