// The edges of NX solid bodies as script proxies (arcs, lines, every other kind) and the end points
// of edges as vertices. An edge proxy keeps the edge's tag and asks NX for the edge on every call, so
// a proxy outlives an undo or a deleted body without reading a dead object: a tag NX no longer
// holds answers as an edge NX cannot query.
#pragma once

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf.h"
#include "plugin/proxy/core/geometry/prxGeometryTemplates.h"

namespace TviaCadProxies::RIVU {

// What the three edge classes share: the owner tag handed on to the faces and vertices they make,
// and the edge's tag.
class NXEdgeC {
public:
    NXEdgeC(const tag_t& owner, NXOpen::Edge* edge) : m_owner(owner), m_edgeTag(edge ? edge->Tag() : 0) {}
    virtual ~NXEdgeC() = default;
    // The edge while NX holds it; null otherwise.
    virtual NXOpen::Edge* getEdge() const;
    virtual tag_t getOwner() const { return m_owner; }
    tag_t edgeTag() const { return m_edgeTag; }

    // A line, arc or other edge proxy by the edge's kind; empty for a null edge.
    static ProxyPtrT<cadEdgeC> createEdge(const tag_t& owner, NXOpen::Edge* edge);
    // The edge's tag; 0 for an empty pointer or a proxy that is none of these edges.
    static tag_t getNativeHandle(const ProxyPtrT<cadEdgeC>& proxy);
    // The faces of the edge in NX's order, carrying the owner tag.
    pageMemC<ProxyPtrT<cadFaceC>> onGetFaces() const;
    // Ends that lie apart are two vertices for every edge class; only ends that meet depend on the
    // class (a closed arc has one).
    static bool endsApart(const double p1[3], const double p2[3]);

protected:
    // The start and, unless closed (only when closedCollapses), the end point.
    pageMemC<ProxyPtrT<cadVertexC>> vertices(bool closedCollapses) const;

private:
    tag_t m_owner;
    tag_t m_edgeTag;
};

// The common handlers of one edge class; Interface is its interface, Leaf its leaf template.
template <class Leaf> class NXEdgeProxyT : public Leaf, public NXEdgeC {
public:
    NXEdgeProxyT(const tag_t& owner, NXOpen::Edge* edge) : NXEdgeC(owner, edge) {}

protected:
    CAD_GEOMETRY_HANDLERS
    virtual const char* traceFile() const = 0;
    virtual const char* className() const = 0;
};

class NXArcEdgeC : public NXEdgeProxyT<cadArcEdgeImplT<cadArcEdgeC>> {
public:
    using NXEdgeProxyT::NXEdgeProxyT;

protected:
    pageMemC<ProxyPtrT<cadFaceC>> onGetFaces() override;
    pageMemC<ProxyPtrT<cadVertexC>> onGetVertices() override;
    vectorC3d<double> onGetOrigin() override;
    vectorC3d<double> onGetAxis1() override;
    vectorC3d<double> onGetAxis2() override;
    double onGetAngle1() override;
    double onGetAngle2() override;
    double onGetRadius() override;
    mzComStringC onGetEdgeType() override;
    const char* traceFile() const override { return "NXArcEdge"; }
    const char* className() const override { return "NXArcEdgeC"; }
};

class NXLineEdgeC : public NXEdgeProxyT<cadLineEdgeImplT<cadLineEdgeC>> {
public:
    using NXEdgeProxyT::NXEdgeProxyT;

protected:
    pageMemC<ProxyPtrT<cadFaceC>> onGetFaces() override;
    pageMemC<ProxyPtrT<cadVertexC>> onGetVertices() override;
    vectorC3d<double> onGetEndPoint1() override;
    vectorC3d<double> onGetEndPoint2() override;
    mzComStringC onGetEdgeType() override;
    const char* traceFile() const override { return "NXLineEdge"; }
    const char* className() const override { return "NXLineEdgeC"; }
};

class NXUnknownEdgeC : public NXEdgeProxyT<cadUnknownEdgeImplT<cadUnknownEdgeC>> {
public:
    using NXEdgeProxyT::NXEdgeProxyT;

protected:
    pageMemC<ProxyPtrT<cadFaceC>> onGetFaces() override { return NXEdgeC::onGetFaces(); }
    pageMemC<ProxyPtrT<cadVertexC>> onGetVertices() override { return vertices(true); }
    mzComStringC onGetEdgeType() override;
    const char* traceFile() const override { return "NXUnknownEdge"; }
    const char* className() const override { return "NXUnknownEdgeC"; }
};

// An end point of an edge: NX has no object for it, so it keeps the coordinates read when its edge
// listed it, and the edge's owner tag, which makes it valid.
class NXVertexC : public cadVertexImplT<cadVertexC> {
public:
    NXVertexC(tag_t owner, const vectorC3d<double>& point) : m_owner(owner), m_point(point) {}
    tag_t getOwner() const { return m_owner; }

protected:
    CAD_GEOMETRY_HANDLERS
    double onGetX() override;
    double onGetY() override;
    double onGetZ() override;

private:
    tag_t m_owner;
    vectorC3d<double> m_point;
};

} // namespace TviaCadProxies::RIVU
