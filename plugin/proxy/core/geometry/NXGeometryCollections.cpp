#include "plugin/proxy/core/geometry/NXGeometryCollections.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/geometry/NXEdge.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxGeometryItem.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <atomic>
#include <cmath>
#include <cstdint>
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

// Cells eight times as wide as the duplicate distance: the points closer than that distance to a
// point lie in its own cell or, near a cell's side, in the neighbour beyond it, so mostly one cell
// and at most eight are searched, and a cell holds few distinct points. The cells are kept in an
// open-addressing table (a collection of 20 000 edges makes no allocation per cell). Coordinates too
// large for a cell index (or not finite) are kept apart and compared with each other only: no
// vertex of ordinary size can lie within the distance of one of them, since doubles that large lie
// farther apart than the distance.
class VertexGridC {
public:
    explicit VertexGridC(size_t expected) {
        size_t slots = 16;
        while (slots < expected * 2)
            slots *= 2;
        m_slots.assign(slots, Slot{});
        m_points.reserve(expected);
    }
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
                    const Slot& slot = m_slots[Find(KeyS{cx, cy, cz})];
                    for (int32_t k = slot.head; k >= 0; k = m_points[k].next)
                        if (Same(m_points[k], x, y, z)) return false;
                }
        if ((m_used + 1) * 2 > m_slots.size()) Grow();
        const KeyS key{Cell(x), Cell(y), Cell(z)};
        Slot& slot = m_slots[Find(key)];
        if (slot.head < 0) {
            slot.key = key;
            ++m_used;
        }
        m_points.push_back({x, y, z, slot.head});
        slot.head = static_cast<int32_t>(m_points.size() - 1);
        return true;
    }

private:
    struct Point {
        double x, y, z;
        int32_t next; // the next point of the same cell, -1 for none
    };
    struct KeyS {
        int64_t x, y, z;
        bool operator==(const KeyS&) const = default;
    };
    struct Slot {
        KeyS key{};
        int32_t head = -1; // the cell's last point kept; -1: an empty slot
    };
    // Slightly more than the distance, so that rounding never leaves a cell out.
    static inline const double kReach = std::sqrt(kSameVertex) * (1 + 1e-9);
    static inline const double kSize = 8 * kReach;
    static constexpr double kLimit = 1e15;
    static int64_t Cell(double c) { return static_cast<int64_t>(std::floor(c / kSize)); }
    static bool Same(const Point& p, double x, double y, double z) {
        const double dx = p.x - x, dy = p.y - y, dz = p.z - z;
        return dx * dx + dy * dy + dz * dz < kSameVertex;
    }
    static size_t Hash(const KeyS& k) {
        uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h ^ (h >> 29));
    }
    // The key's slot, or the empty slot where it would go.
    size_t Find(const KeyS& key) const {
        const size_t mask = m_slots.size() - 1;
        size_t i = Hash(key) & mask;
        while (m_slots[i].head >= 0 && !(m_slots[i].key == key))
            i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<Slot> old(m_slots.size() * 2, Slot{});
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.head >= 0) m_slots[Find(slot.key)] = slot;
    }
    std::vector<Slot> m_slots; // a power of two of them, at most half used
    size_t m_used = 0;
    std::vector<Point> m_points;
    std::vector<Point> m_apart;
};

} // namespace

namespace {
// The vertices the edge proxy lists that are no duplicates, appended to result.
void KeepVertices(VertexGridC& grid, cadEdgeC& edge, pageMemC<ProxyPtrT<cadVertexC>>& result) {
    const pageMemC<ProxyPtrT<cadVertexC>> vertices = edge.GetVertices();
    for (int64_t v = 0; v < vertices.count(); ++v) {
        cadVertexC* vertex = vertices[v].get();
        if (!vertex) continue;
        const double x = vertex->GetX(), y = vertex->GetY(), z = vertex->GetZ();
        if (grid.keep(x, y, z)) result.push(vertices[v]);
    }
}
} // namespace

pageMemC<ProxyPtrT<cadVertexC>> distinctVertices(const pageMemC<ProxyPtrT<cadEdgeC>>& edges) {
    pageMemC<ProxyPtrT<cadVertexC>> result;
    VertexGridC grid(static_cast<size_t>(edges.count()) * 2);
    for (int64_t e = 0; e < edges.count(); ++e)
        if (edges[e]) KeepVertices(grid, *edges[e].get(), result);
    return result;
}

pageMemC<ProxyPtrT<cadVertexC>> distinctVertices(tag_t owner, const std::vector<tag_t>& edges) {
    pageMemC<ProxyPtrT<cadVertexC>> result;
    VertexGridC grid(edges.size() * 2);
    for (const tag_t edge : edges) {
        // The end points read as the edge proxy reads them, in one host call and without the proxy.
        double p1[3] = {}, p2[3] = {};
        int count = 0;
        if (edge != 0 && UF_MODL_ask_edge_verts(edge, p1, p2, &count) == 0 && NXEdgeC::endsApart(p1, p2)) {
            for (const double* p : {p1, p2})
                if (grid.keep(p[0], p[1], p[2]))
                    result.push(ProxyPtrT<cadVertexC>(new NXVertexC(owner, {p[0], p[1], p[2]})));
            continue;
        }
        const pageMemC<ProxyPtrT<cadEdgeC>> proxy = Edges(owner, {edge});
        if (proxy[0]) KeepVertices(grid, *proxy[0].get(), result);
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

namespace {
// Only a feature that makes or changes a body has edges of its own.
std::vector<tag_t> FeatureEdges(tag_t tag) {
    auto* feature = resolveAs<NXOpen::Features::Feature>(tag);
    if (!feature || feature->GetBodies().empty()) return {};
    uf_list_p_t list = nullptr;
    if (UF_MODL_ask_feat_edges(tag, &list) != 0) return {};
    return ListTags(list);
}
} // namespace

// Both collections read the vertices from the edges' tags: a part of 20 000 edges needs no edge proxy.
pageMemC<ProxyPtrT<cadVertexC>> NXFeatureDefinitionGeometryC::onGetVertices() {
    PRX_HANDLER(kFeatureTrace, "onGetVertices()", { return distinctVertices(m_tag, FeatureEdges(m_tag)); });
}

pageMemC<ProxyPtrT<cadEdgeC>> NXFeatureDefinitionGeometryC::onGetEdges() {
    PRX_HANDLER(kFeatureTrace, "onGetEdges()", { return Edges(m_tag, FeatureEdges(m_tag)); });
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

pageMemC<ProxyPtrT<cadVertexC>> NXModelRepresentationGeometryC::onGetVertices() {
    PRX_HANDLER(kModelTrace, "onGetVertices()",
                { return distinctVertices(m_tag, BodyTopology(m_tag, false)); });
}

pageMemC<ProxyPtrT<cadEdgeC>> NXModelRepresentationGeometryC::onGetEdges() {
    PRX_HANDLER(kModelTrace, "onGetEdges()", { return Edges(m_tag, BodyTopology(m_tag, false)); });
}

pageMemC<ProxyPtrT<cadFaceC>> NXModelRepresentationGeometryC::onGetFaces() {
    PRX_HANDLER(kModelTrace, "onGetFaces()", { return Faces<cadFaceC>(m_tag, BodyTopology(m_tag, true)); });
}

} // namespace TviaCadProxies::RIVU
