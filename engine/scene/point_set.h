// Planar point sets: an incremental Delaunay triangulation on the quad-edge structure. Every point
// is inserted in the given order, located by walking from the edge the previous insertion left.
#pragma once

#include "platform/base/windows_types.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// One input point or one corner of the enclosing triangle.
struct PointSetRecord {
    float x, y, z;
    float u, v;
};

class Subdivision2D {
public:
    struct QuadEdge;
    struct Edge {
        int index = 0;                  // rotation index 0 to 3
        Edge* next = nullptr;           // the next edge counter-clockwise around the origin
        PointSetRecord* data = nullptr; // the origin, for the primal edges 0 and 2
        QuadEdge* owner = nullptr;
    };
    struct QuadEdge {
        Edge e[4];
        size_t position = 0;               // in the edge list
        unsigned char visited[2] = {0, 0}; // of the primal edges 0 and 2
    };

    // The triangle a -> b -> c as the first subdivision.
    Subdivision2D(PointSetRecord* a, PointSetRecord* b, PointSetRecord* c);
    // Adds the point as a vertex; a point equal to an existing vertex is ignored. The walk and
    // the flips are bounded, so that input the predicates cannot order consistently ends.
    void InsertSite(PointSetRecord* x);
    // Walks start from an edge left by an earlier insertion into the point's cell of a grid over
    // the box, when there is one (else from the previous insertion's): the same triangle is found
    // in far fewer steps when the points do not come in spatial order.
    void SetLocateGrid(double minX, double minY, double maxX, double maxY, size_t points);
    // Every face once (the outer face comes out empty), in the order of the edge list.
    template <class Visit> void Faces(Visit visit);

    static Edge* Rot(Edge* e) { return e->index < 3 ? e + 1 : e - 3; }
    static Edge* InvRot(Edge* e) { return e->index > 0 ? e - 1 : e + 3; }
    static Edge* Sym(Edge* e) { return e->index < 2 ? e + 2 : e - 2; }
    static Edge* Onext(Edge* e) { return e->next; }
    static Edge* Oprev(Edge* e) { return Rot(Rot(e)->next); }
    static Edge* Dprev(Edge* e) { return InvRot(InvRot(e)->next); }
    static Edge* Lnext(Edge* e) { return Rot(InvRot(e)->next); }
    static Edge* Lprev(Edge* e) { return Sym(e->next); }
    static PointSetRecord* Org(Edge* e) { return e->data; }
    static PointSetRecord* Dest(Edge* e) { return Sym(e)->data; }

    size_t EdgeCount() const { return live_; }

private:
    Edge* MakeEdge();
    static void Splice(Edge* a, Edge* b);
    Edge* Connect(Edge* a, Edge* b);
    void DeleteEdge(Edge* e);
    static void Swap(Edge* e);
    Edge* Locate(const PointSetRecord& x, bool& found);
    size_t CellOf(const PointSetRecord& x, size_t side) const;
    bool Live(const Edge* e) const { return list_[e->owner->position] != nullptr; }
    void CollectFace(Edge* e, std::vector<PointSetRecord*>& out);

    std::deque<QuadEdge> storage_;
    std::vector<QuadEdge*> list_; // creation order; a deleted edge leaves null
    Edge* starting_ = nullptr;
    size_t live_ = 0;
    // Per cell, an edge of an insertion there; each level has half the cells of the one before,
    // so that a point whose cell is still empty starts from a coarser neighbour.
    std::vector<std::vector<Edge*>> grids_;
    size_t side_ = 0;
    double minX_ = 0, minY_ = 0, cellX_ = 1, cellY_ = 1;
};

template <class Visit> void Subdivision2D::Faces(Visit visit) {
    std::vector<PointSetRecord*> face;
    for (size_t i = 0; i < list_.size(); ++i) {
        QuadEdge* q = list_[i];
        if (!q) continue;
        for (int k = 0; k < 2; ++k) {
            if (q->visited[k]) continue;
            CollectFace(&q->e[k * 2], face);
            visit(face);
        }
    }
}

class ModelConstructor_;
struct PolygonPoint;

// Adds the parts of one triangulation face (its records in walking order) that lie inside the
// outline. outlineValues point to the outline points' texture coordinates, or null when the set
// has none (the default rule applies then); every vertex made on a cut gets its interpolated pair.
HRESULT AddClippedPointSetFace(ModelConstructor_& constructor, const std::vector<PointSetRecord*>& face,
                               const PolygonPoint* outline, const uintptr_t* outlineValues,
                               UINT outlineCount);
