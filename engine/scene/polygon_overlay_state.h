// The working state of one polygon overlay: edges from the input loops, their crossings, the planar
// graph of nodes and half-edges, and the faces traced on it. polygon_overlay.cpp builds everything
// up to the graph, polygon_overlay_faces.cpp the faces, their classification and the result.
#pragma once

#include "engine/scene/polygon_overlay.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace overlay {

struct Vec {
    double x = 0, y = 0;
};

struct Box {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    bool Empty() const { return minX > maxX || minY > maxY; }
    void Add(double x, double y) {
        minX = std::min(minX, x), minY = std::min(minY, y);
        maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
    void Add(const Box& b) {
        if (!b.Empty()) Add(b.minX, b.minY), Add(b.maxX, b.maxY);
    }
    // Overlap of both boxes, each widened by t.
    bool Overlaps(const Box& b, double t) const {
        return !Empty() && !b.Empty() && minX - t <= b.maxX + t && b.minX - t <= maxX + t &&
               minY - t <= b.maxY + t && b.minY - t <= maxY + t;
    }
    // This box lies inside `outer` widened by t.
    bool Within(const Box& outer, double t) const {
        return minX >= outer.minX - t && maxX <= outer.maxX + t && minY >= outer.minY - t &&
               maxY <= outer.maxY + t;
    }
    bool Contains(double x, double y, double t) const {
        return x >= minX - t && x <= maxX + t && y >= minY - t && y <= maxY + t;
    }
};

struct Source {
    uint32_t set = 0, polygon = 0, loop = 0;
};

struct Edge;

struct Crossing {
    Edge* other = nullptr;
    double param = 0, otherParam = 0;  // along this edge (0 start, 1 end) and along the other
    uintptr_t data = 0, otherData = 0; // vertex data on this edge's side and the other's
    Vec point;
    size_t node = 0;
};

struct Edge {
    Box box;
    std::vector<Crossing> crossings;
    std::vector<Edge*> duplicates;       // coinciding edges of other loops or polygons
    Vec start, end;                      // sorted: towards larger x, nearly vertical ones upwards
    const PolygonPoint* first = nullptr; // the edge's points in loop order
    const PolygonPoint* second = nullptr;
    Vec direction, normal;
    double length = 0;
    uint32_t startIndex = 0, endIndex = 0;      // within the polygon's point array
    uint32_t firstLocal = 0, secondLocal = 0;   // within the loop, in loop order
    uint32_t firstGlobal = 0, secondGlobal = 0; // within the polygon's point array, in loop order
    uintptr_t startData = 0, endData = 0;
    uintptr_t edgeValue = 0;
    Source source;
    bool flipped = false;
    const PolygonWithHoles* polygon = nullptr;
    size_t listIndex = SIZE_MAX; // position in the edge list, when listed
};

// A loop as read from the input, for membership tests.
struct Loop {
    uint32_t loop = 0, polygon = 0;
    uint32_t loopCount = 0; // 0: the loop was dropped
    const PolygonPoint* points = nullptr;
    uint32_t pointCount = 0;
    double halfArea = 0;
    Box box;
};

struct NodeRecord {
    Edge* edge;
    const Crossing* crossing;
};

struct Node {
    Vec position;
    std::vector<NodeRecord> records;
    std::vector<size_t> out; // outgoing half-edges
};

enum class EdgeState : uint8_t { Inactive, Boundary, Interior };

struct HalfEdge {
    Edge* source = nullptr;
    size_t from = 0, to = 0;
    Vec direction;
    size_t twin = 0;
    Source owner, classified;
    bool visited = false, discarded = false, outside = false;
    EdgeState state = EdgeState::Inactive;
    uintptr_t vertexValue = 0;
};

struct Face {
    std::vector<size_t> halfEdges;
    double sum = 0; // twice the signed area
    Box box;
    double Area() const { return sum * 0.5; }
};

class PolygonOverlay {
public:
    PolygonOverlay(OverlayVertexCallback callback) : callback_(callback) {}
    // The whole pipeline; the result records (caller-owned) or an empty vector.
    std::vector<PolygonWithHoles> Run(const PolygonWithHoles* subjects, uint32_t subjectCount,
                                      const PolygonWithHoles* clips, uint32_t clipCount, float tolerance);

    // Inspection for tests: the edge list, the nodes and half-edges after the graph is built.
    const std::vector<Edge*>& Edges() const { return listed_; }
    const std::vector<Node>& Nodes() const { return nodes_; }
    const std::vector<HalfEdge>& HalfEdges() const { return halfEdges_; }
    double Tolerance() const { return t_; }

private:
    // Up to the graph (polygon_overlay.cpp).
    bool Prepare(const PolygonWithHoles* subjects, uint32_t subjectCount, const PolygonWithHoles* clips,
                 uint32_t clipCount, float tolerance);
    void ReadSet(uint32_t set, const PolygonWithHoles* polygons, uint32_t count, const Box& other,
                 bool otherPresent, Box& accepted);
    void ReadPolygon(uint32_t set, uint32_t index, const PolygonWithHoles& polygon);
    void Insert(Edge* edge);
    void SetEndpoint(Edge* edge, bool atStart, Vec point, const Edge* from, bool fromStart,
                     const Edge* crossing);
    Edge* Copy(const Edge* edge);
    void Derive(Edge* edge);
    uintptr_t CallbackValue(const Edge* edge, Vec point, const Edge* crossing) const;
    uintptr_t EndpointData(const Edge* edge, const Edge* from, bool fromStart, Vec point,
                           const Edge* crossing) const;
    void FindCrossings();
    void Test(Edge* a, Edge* b);
    void Record(Edge* a, double s, uintptr_t da, Edge* b, double r, uintptr_t db, Vec point);
    void BuildGraph();
    size_t NodeAt(Vec point);
    struct CellRange {
        size_t x0, x1, y0, y1;
        bool wide; // too many cells: the edge is a candidate everywhere
    };
    CellRange CellsOf(const Edge* edge) const;
    void IndexEdge(Edge* edge);
    void CandidatesOf(const Edge* edge, std::vector<Edge*>& out) const;

    // Faces and the result (polygon_overlay_faces.cpp).
    void Trace(bool second, std::vector<Face>& faces);
    void AddToFace(Face& face, size_t h) const;
    bool InsideFace(Vec p, const Face& face) const;
    void Classify();
    bool Member(Vec probe, Source& owner) const;
    void DissolveInterior();
    uintptr_t VertexValue(const HalfEdge& h) const;
    uintptr_t EdgeValue(const HalfEdge& h) const;
    bool ValueFor(const HalfEdge& h, const Source& owner, uintptr_t& value) const;
    std::vector<PolygonWithHoles> Assemble();

    OverlayVertexCallback callback_;
    const PolygonWithHoles* sets_[2] = {};
    double t_ = 0, t2_ = 0;
    Box subjectBox_, clipBox_;
    bool clipsGiven_ = false;
    std::deque<Edge> storage_;
    std::vector<Edge*> listed_;
    std::vector<Loop> loops_[2];
    std::vector<Node> nodes_;
    std::vector<HalfEdge> halfEdges_;
    std::vector<Face> faces_;
    std::vector<Face> result_;

    // Edges by grid cell, for the collinear comparison; long edges are always candidates.
    Box gridBox_;
    double cell_ = 1;
    size_t cells_ = 1;
    std::vector<std::vector<Edge*>> grid_;
    std::vector<Edge*> wide_;
    // Nodes by cell of the tolerance's size, and the node pairs that have half-edges.
    std::unordered_map<uint64_t, std::vector<size_t>> nodeCells_;
    std::unordered_set<uint64_t> linked_;
};

// Non-zero winding of the closed point sequence around p; outside when p is outside the box
// widened by t.
template <class PointAt> bool InsideLoop(Vec p, size_t count, PointAt at, const Box& box, double t) {
    if (!box.Contains(p.x, p.y, t)) return false;
    const Vec r{box.maxX + 1.2343434, box.maxY + 1.5687985};
    const Vec seg{r.x - p.x, r.y - p.y};
    int winding = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vec a = at(i), b = at(i + 1 == count ? 0 : i + 1);
        const Vec edge{b.x - a.x, b.y - a.y};
        const double d = seg.x * edge.y - seg.y * edge.x;
        if (d == 0) continue;
        const double s = ((a.x - p.x) * edge.y - (a.y - p.y) * edge.x) / d;
        const double u = ((a.x - p.x) * seg.y - (a.y - p.y) * seg.x) / d;
        if (s < 0 || s > 1 || u < 0 || u > 1) continue;
        winding += d > 0 ? 1 : -1;
    }
    return winding != 0;
}

} // namespace overlay
