// The geometry collections of feature definitions (a feature or component tag) and of model
// representations (a part tag): their faces, edges and vertices as geometry-item proxies, asked of
// NX anew on every call. The collection's tag is the owner tag of every item it makes.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/proxy/core/geometry/prxGeometryTemplates.h"

#include <vector>

namespace TviaCadProxies::RIVU {

// The distinct vertices of edges, in the order of their first appearance: a vertex is dropped when
// the sum of its squared coordinate differences to one kept before is below 1e-5. Shared by both
// collections; the same answer as comparing with every vertex kept so far.
pageMemC<ProxyPtrT<cadVertexC>> distinctVertices(const pageMemC<ProxyPtrT<cadEdgeC>>& edges);
// The same for the edges of those tags whose proxies would carry owner, making a proxy only for an
// edge whose vertices depend on its class and for each vertex kept: what both collections answer.
pageMemC<ProxyPtrT<cadVertexC>> distinctVertices(tag_t owner, const std::vector<tag_t>& edges);

class NXFeatureDefinitionGeometryC : public cadFeatureDefinitionGeometryImplT<cadFeatureDefinitionGeometryC> {
public:
    explicit NXFeatureDefinitionGeometryC(const tag_t& tag) : m_tag(tag) {}
    tag_t tag() const { return m_tag; }

    // The feature definitions' factory, which the feature-definition proxies install: the
    // definition of an object tag reached from an owner tag. Without one GetOwner is empty.
    using ownerFactoryF = ProxyPtrT<cadObjectC> (*)(tag_t owner, tag_t object);
    static void setOwnerFactory(ownerFactoryF factory);

protected:
    CAD_GEOMETRY_HANDLERS
    ProxyPtrT<cadObjectC> onGetOwner() override;
    pageMemC<ProxyPtrT<cadGeometryItemC>> onGetItems() override;
    pageMemC<ProxyPtrT<cadVertexC>> onGetVertices() override;
    pageMemC<ProxyPtrT<cadEdgeC>> onGetEdges() override;
    pageMemC<ProxyPtrT<cadFaceC>> onGetFaces() override;

private:
    tag_t m_tag;
};

class NXModelRepresentationGeometryC
    : public cadModelRepresentationGeometryImplT<cadModelRepresentationGeometryC> {
public:
    explicit NXModelRepresentationGeometryC(const tag_t& tag) : m_tag(tag) {}
    tag_t tag() const { return m_tag; }

protected:
    CAD_GEOMETRY_HANDLERS
    ProxyPtrT<cadObjectC> onGetOwner() override;
    pageMemC<ProxyPtrT<cadGeometryItemC>> onGetItems() override;
    pageMemC<ProxyPtrT<cadVertexC>> onGetVertices() override;
    pageMemC<ProxyPtrT<cadEdgeC>> onGetEdges() override;
    pageMemC<ProxyPtrT<cadFaceC>> onGetFaces() override;

private:
    tag_t m_tag;
};

} // namespace TviaCadProxies::RIVU
