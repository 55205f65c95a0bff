#include "libs/proxy/core/geometry/NXGeometryCollections.h"

#include "libs/geomcore/helpers.h"
#include "libs/proxy/core/prxConstants.h"
#include "libs/proxy/core/prxGeometryItem.h"
#include "libs/proxy/core/prxModelRepresentation.h"
#include "libs/proxy/core/prxNxObjects.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kFeatureTrace[] = "NXFeatureDefinitionGeometry";
constexpr char kModelTrace[] = "NXModelRepresentationGeometry";
constexpr int kComponentType = 63;
constexpr int kFeatureType = 205;
constexpr double kSameVertex = 1e-5;

std::atomic<NXFeatureDefinitionGeometryC::ownerFactoryF> g_ownerFactory{nullptr};

// The tags of an NX list, the list freed.
std::vector<tag_t> ListTags(uf_list_p_t list) {
    std::vector<tag_t> tags;
    int count = 0;
    UF_MODL_ask_list_count(list, &count);
    tags.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) {
        tag_t t = 0;
        UF_MODL_ask_list_item(list, i, &t);
        tags.push_back(t);
    }
    UF_MODL_delete_list(&list);
    return tags;
}

template <class T> pageMemC<ProxyPtrT<T>> Faces(tag_t owner, const std::vector<tag_t>& tags) {
    pageMemC<ProxyPtrT<T>> result;
    result.resize(static_cast<int64_t>(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i)
        result[i] = NXGeometryItemC::createFace(
            owner, dynamic_cast<NXOpen::Face*>(NXOpen::NXObjectManager::Get(tags[i])));
    return result;
}

pageMemC<ProxyPtrT<cadEdgeC>> Edges(tag_t owner, const std::vector<tag_t>& tags) {
    pageMemC<ProxyPtrT<cadEdgeC>> result;
    result.resize(static_cast<int64_t>(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i)
        result[i] = NXGeometryItemC::createEdge(
            owner, dynamic_cast<NXOpen::Edge*>(NXOpen::NXObjectManager::Get(tags[i])));
    return result;
}

// Faces, then edges, then vertices of the collection, each through its own interface operation.
pageMemC<ProxyPtrT<cadGeometryItemC>> AllItems(cadGeometryC& collection) {
    pageMemC<ProxyPtrT<cadGeometryItemC>> items;
    const pageMemC<ProxyPtrT<cadFaceC>> faces = collection.GetFaces();
    const pageMemC<ProxyPtrT<cadEdgeC>> edges = collection.GetEdges();
    const pageMemC<ProxyPtrT<cadVertexC>> vertices = collection.GetVertices();
    for (int64_t i = 0; i < faces.count(); ++i)
        items.push(ProxyPtrT<cadGeometryItemC>(faces[i]));
    for (int64_t i = 0; i < edges.count(); ++i)
        items.push(ProxyPtrT<cadGeometryItemC>(edges[i]));
    for (int64_t i = 0; i < vertices.count(); ++i)
        items.push(ProxyPtrT<cadGeometryItemC>(vertices[i]));
    return items;
}

// Cells twice as wide as the duplicate distance: the points closer than that distance to a point
// lie in at most two cells per axis, the point's own and the neighbour on its nearer side, so at
// most eight cells are searched. Coordinates too large for a cell index (or not finite) are kept
// apart and compared with each other only: no vertex of ordinary size can lie within the distance
// of one of them, since doubles that large lie farther apart than the distance.
class VertexGridC {
public:
    explicit VertexGridC(size_t expected) { m_heads.reserve(expected); }
    // True when the point is kept (a duplicate of no point kept before).
    bool keep(double x, double y, double z) {
        if (!(std::fabs(x) < kLimit && std::fabs(y) < kLimit && std::fabs(z) < kLimit)) {
            for (const Point& p : m_apart)
                if (Same(p, x, y, z)) return false;
            m_apart.push_back({x, y, z, -1});
            return true;
        }
        const int64_t x0 = Cell(x - kReach), x1 = Cell(x + kReach), y0 = Cell(y - kReach),
                      y1 = Cell(y + kReach), z0 = Cell(z - kReach), z1 = Cell(z + kReach);
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy)
                for (int64_t cz = z0; cz <= z1; ++cz) {
                    const auto it = m_heads.find(KeyS{cx, cy, cz});
                    if (it == m_heads.end()) continue;
                    for (int32_t k = it->second; k >= 0; k = m_points[k].next)
                        if (Same(m_points[k], x, y, z)) return false;
                }
        int32_t& head = m_heads.try_emplace(KeyS{Cell(x), Cell(y), Cell(z)}, -1).first->second;
        m_points.push_back({x, y, z, head});
        head = static_cast<int32_t>(m_points.size() - 1);
        return true;
    }

private:
    struct Point {
        double x, y, z;
        int32_t next; // the next point of the same cell, -1 for none
    };
    // Slightly more than the distance, so that rounding never leaves a cell out.
    static inline const double kReach = std::sqrt(kSameVertex) * (1 + 1e-9);
    static inline const double kSize = 2 * kReach;
    static constexpr double kLimit = 1e15;
    static int64_t Cell(double c) { return static_cast<int64_t>(std::floor(c / kSize)); }
    static bool Same(const Point& p, double x, double y, double z) {
        const double dx = p.x - x, dy = p.y - y, dz = p.z - z;
        return dx * dx + dy * dy + dz * dz < kSameVertex;
    }
    struct KeyS {
        int64_t x, y, z;
        bool operator==(const KeyS&) const = default;
    };
    struct HashS {
        size_t operator()(const KeyS& k) const {
            uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
            h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };
    std::unordered_map<KeyS, int32_t, HashS> m_heads;
    std::vector<Point> m_points;
    std::vector<Point> m_apart;
};

} // namespace

pageMemC<ProxyPtrT<cadVertexC>> distinctVertices(const pageMemC<ProxyPtrT<cadEdgeC>>& edges) {
    pageMemC<ProxyPtrT<cadVertexC>> result;
    VertexGridC grid(static_cast<size_t>(edges.count()) * 2);
    for (int64_t e = 0; e < edges.count(); ++e) {
        if (!edges[e]) continue;
        const pageMemC<ProxyPtrT<cadVertexC>> vertices = edges[e]->GetVertices();
        for (int64_t v = 0; v < vertices.count(); ++v) {
            cadVertexC* vertex = vertices[v].get();
            if (!vertex) continue;
            const double x = vertex->GetX(), y = vertex->GetY(), z = vertex->GetZ();
            if (grid.keep(x, y, z)) result.push(vertices[v]);
        }
    }
    return result;
}

// Feature definitions' geometry.

void NXFeatureDefinitionGeometryC::setOwnerFactory(ownerFactoryF factory) {
    g_ownerFactory.store(factory);
}

ProxyPtrT<cadScriptingRootC> NXFeatureDefinitionGeometryC::onGetScriptingRoot() {
    return getNXScriptingRoot();
}

bool NXFeatureDefinitionGeometryC::onIsValid() {
    PRX_HANDLER(kFeatureTrace, "onIsValid()", {
        if (m_tag == 0) return false;
        int type = -3, subtype = 0;
        UF_OBJ_ask_type_and_subtype(m_tag, &type, &subtype);
        return type == kComponentType || type == kFeatureType;
    });
}

mzComStringC NXFeatureDefinitionGeometryC::onGetName() {
    PRX_HANDLER(kFeatureTrace, "onGetName()", {
        if (!IsValid()) return mzComStringC();
        mzComStringC name;
        if (auto* feature = resolveAs<NXOpen::Features::Feature>(m_tag))
            name = NXStr2Str(feature->GetFeatureName());
        else if (auto* component = resolveAs<NXOpen::Assemblies::Component>(m_tag))
            name = NXStr2Str(component->DisplayName());
        return name + "::FeatureGeometry";
    });
}

mzComVariantArrayC NXFeatureDefinitionGeometryC::onGetAttributes() {
    PRX_HANDLER(kFeatureTrace, "onGetAttributes()", { return mzComVariantArrayC(); });
}

ProxyPtrT<cadAttributeC> NXFeatureDefinitionGeometryC::onAddAttribute(mzComStringC, uint32_t, int32_t,
                                                                      mzComVariantC) {
    PRX_HANDLER(kFeatureTrace, "onAddAttribute(name, attributeClass, attributeType, value)", {
        throw cadExceptionC(mzComStringC("NXFeatureDefinitionGeometryC"),
                            mzComStringC("Cannot add attributes to feature definition geometries."));
        return ProxyPtrT<cadAttributeC>();
    });
}

ProxyPtrT<cadObjectC> NXFeatureDefinitionGeometryC::onGetOwner() {
    PRX_HANDLER(kFeatureTrace, "onGetOwner()", {
        const ownerFactoryF factory = g_ownerFactory.load();
        return factory ? factory(m_tag, m_tag) : ProxyPtrT<cadObjectC>();
    });
}

pageMemC<ProxyPtrT<cadGeometryItemC>> NXFeatureDefinitionGeometryC::onGetItems() {
    PRX_HANDLER(kFeatureTrace, "onGetItems()", { return AllItems(*this); });
}

pageMemC<ProxyPtrT<cadVertexC>> NXFeatureDefinitionGeometryC::onGetVertices() {
    PRX_HANDLER(kFeatureTrace, "onGetVertices()", { return distinctVertices(GetEdges()); });
}

// Only a feature that makes or changes a body has edges of its own.
pageMemC<ProxyPtrT<cadEdgeC>> NXFeatureDefinitionGeometryC::onGetEdges() {
    PRX_HANDLER(kFeatureTrace, "onGetEdges()", {
        auto* feature = resolveAs<NXOpen::Features::Feature>(m_tag);
        if (!feature || feature->GetBodies().empty()) return pageMemC<ProxyPtrT<cadEdgeC>>();
        uf_list_p_t list = nullptr;
        if (UF_MODL_ask_feat_edges(m_tag, &list) != 0) return pageMemC<ProxyPtrT<cadEdgeC>>();
        return Edges(m_tag, ListTags(list));
    });
}

pageMemC<ProxyPtrT<cadFaceC>> NXFeatureDefinitionGeometryC::onGetFaces() {
    PRX_HANDLER(kFeatureTrace, "onGetFaces()", {
        uf_list_p_t list = nullptr;
        if (!resolveTag(m_tag) || UF_MODL_ask_feat_faces(m_tag, &list) != 0)
            return pageMemC<ProxyPtrT<cadFaceC>>();
        return Faces<cadFaceC>(m_tag, ListTags(list));
    });
}

// Model representations' geometry.

ProxyPtrT<cadScriptingRootC> NXModelRepresentationGeometryC::onGetScriptingRoot() {
    return getNXScriptingRoot();
}

bool NXModelRepresentationGeometryC::onIsValid() {
    PRX_HANDLER(kModelTrace, "onIsValid()", {
        if (resolveAs<NXOpen::NXObject>(m_tag)) return true;
        if (m_tag == 0) return false;
        tag_t family = 0;
        int member = 0;
        UF_FAM_ask_instance_data(m_tag, &family, &member);
        return family != 0;
    });
}

mzComStringC NXModelRepresentationGeometryC::onGetName() {
    PRX_HANDLER(kModelTrace, "onGetName()", {
        if (!IsValid()) return mzComStringC();
        char name[UF_OBJ_NAME_BUFSIZE + 1] = {};
        if (UF_OBJ_ask_name(m_tag, name) != 0) name[0] = 0;
        name[UF_OBJ_NAME_BUFSIZE] = 0;
        return mzComStringC::fromUtf8(name) + "::ModelGeometry";
    });
}

mzComVariantArrayC NXModelRepresentationGeometryC::onGetAttributes() {
    PRX_HANDLER(kModelTrace, "onGetAttributes()", { return mzComVariantArrayC(); });
}

ProxyPtrT<cadAttributeC> NXModelRepresentationGeometryC::onAddAttribute(mzComStringC, uint32_t, int32_t,
                                                                        mzComVariantC) {
    PRX_HANDLER(kModelTrace, "onAddAttribute(name, attributeClass, attributeType, value)", {
        throw cadExceptionC(mzComStringC("NXModelRepresentationGeometryC"),
                            mzComStringC("Cannot add attributes to model representation geometries."));
        return ProxyPtrT<cadAttributeC>();
    });
}

ProxyPtrT<cadObjectC> NXModelRepresentationGeometryC::onGetOwner() {
    PRX_HANDLER(kModelTrace, "onGetOwner()",
                { return ProxyPtrT<cadObjectC>(new ModelRepresentation(m_tag)); });
}

pageMemC<ProxyPtrT<cadGeometryItemC>> NXModelRepresentationGeometryC::onGetItems() {
    PRX_HANDLER(kModelTrace, "onGetItems()", { return AllItems(*this); });
}

pageMemC<ProxyPtrT<cadVertexC>> NXModelRepresentationGeometryC::onGetVertices() {
    PRX_HANDLER(kModelTrace, "onGetVertices()", { return distinctVertices(GetEdges()); });
}

namespace {
// The edges or faces of every body of the part, body by body; nothing for a tag that is no part.
std::vector<tag_t> BodyTopology(tag_t part, bool faces) {
    std::vector<tag_t> all;
    auto* p = resolveAs<NXOpen::Part>(part);
    if (!p) return all;
    for (NXOpen::Body* body : p->Bodies()->ToArray()) {
        uf_list_p_t list = nullptr;
        const int rc =
            faces ? UF_MODL_ask_body_faces(body->Tag(), &list) : UF_MODL_ask_body_edges(body->Tag(), &list);
        if (rc != 0) continue;
        for (tag_t t : ListTags(list))
            all.push_back(t);
    }
    return all;
}
} // namespace

pageMemC<ProxyPtrT<cadEdgeC>> NXModelRepresentationGeometryC::onGetEdges() {
    PRX_HANDLER(kModelTrace, "onGetEdges()", { return Edges(m_tag, BodyTopology(m_tag, false)); });
}

pageMemC<ProxyPtrT<cadFaceC>> NXModelRepresentationGeometryC::onGetFaces() {
    PRX_HANDLER(kModelTrace, "onGetFaces()", { return Faces<cadFaceC>(m_tag, BodyTopology(m_tag, true)); });
}

} // namespace TviaCadProxies::RIVU
